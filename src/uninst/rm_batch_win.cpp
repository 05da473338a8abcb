// The clean-up batch: deletes the uninstaller's own file once it has ended, then the
// directories that were still occupied, then itself.
#include <windows.h>

#include <string>
#include <vector>

#include "common/wide.h"
#include "uninst/rm.h"
#include "win/hold.h"

static const wchar_t BATCH_NAME[] = L"~VXLRMV~.BAT";

// The command interpreter reads a batch file in the system's OEM code page. A path that
// code page cannot hold exactly (a best-fit or default character could name another file)
// is tried in its short form; false if that does not help either.
static bool oem_text(const std::wstring& path, std::string& out) {
    UINT cp = GetOEMCP();
    std::wstring forms[2] = {path, L""};
    std::vector<wchar_t> shortened(32768);
    DWORD n = GetShortPathNameW(path.c_str(), shortened.data(), (DWORD)shortened.size());
    if (n > 0 && n < shortened.size()) forms[1].assign(shortened.data(), n);
    for (const std::wstring& form : forms) {
        if (form.empty()) continue;
        BOOL lossy = FALSE;
        DWORD flags = cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
        BOOL* lossy_p = cp == CP_UTF8 ? nullptr : &lossy;
        int size = WideCharToMultiByte(CP_OEMCP, flags, form.c_str(), (int)form.size(), nullptr, 0, nullptr, lossy_p);
        if (size <= 0 || lossy) continue;
        std::string bytes((size_t)size, '\0');
        WideCharToMultiByte(CP_OEMCP, flags, form.c_str(), (int)form.size(), &bytes[0], size, nullptr, lossy_p);
        if (lossy) continue;
        out.clear();
        for (char c : bytes) {
            out += c;
            if (c == '%') out += '%'; // a literal per cent sign in a batch file
        }
        return true;
    }
    return false;
}

// The program's file can be deleted once it has ended; without that the batch's loop would
// never end, so it is then left out.
static bool program_deletable(const std::wstring& program) {
    DWORD a = GetFileAttributesW(program.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    if (a & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(program.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
    HOLD_FILE h(CreateFileW(program.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    return (bool)h;
}

// Creates the batch as a new file in `dir`. An old batch of that name is removed first when
// it is a plain file of its own; anything else there (a link, a file with other names, a
// directory) is never written through nor removed: false.
static HANDLE new_batch(const std::wstring& dir) {
    std::wstring path = dir + BATCH_NAME;
    for (int attempt = 0; attempt < 2; attempt++) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || attempt > 0) return h;
        DWORD e = GetLastError();
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS && e != ERROR_ACCESS_DENIED) return h;
        RM_OBJECT old, dir_object;
        if (RM_open(dir, 0, dir_object) != RM_OPEN_OK) return INVALID_HANDLE_VALUE;
        if (RM_open(path, DELETE | FILE_WRITE_ATTRIBUTES, old) != RM_OPEN_OK || old.directory() ||
            old.reparse_point() ||
            !RM_same_path(old.final, dir_object.final + (dir_object.final.back() == L'\\' ? L"" : L"\\") + BATCH_NAME))
            return INVALID_HANDLE_VALUE;
        FILE_STANDARD_INFO standard = {};
        if (!GetFileInformationByHandleEx((HANDLE)old.handle, FileStandardInfo, &standard, sizeof standard) ||
            standard.NumberOfLinks != 1 || !RM_delete(old, false))
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

// Creates the batch in the root of the program's drive, else in the temporary directory;
// gives its directory and an open handle.
static HANDLE create_batch(std::wstring& dir) {
    const std::wstring& program = RM_job.program;
    if (program.size() >= 3 && program[1] == L':') {
        dir = program.substr(0, 2) + L"\\";
        HANDLE h = new_batch(dir);
        if (h != INVALID_HANDLE_VALUE) return h;
    }
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return INVALID_HANDLE_VALUE;
    dir = temp;
    if (dir.back() != L'\\') dir += L'\\';
    return new_batch(dir);
}

int16_t RM_write_batch() {
    std::wstring dir;
    HOLD_FILE h(create_batch(dir));
    if (!h) {
        RM_log_f("Dávkový soubor %s nelze vytvořit", "~VXLRMV~.BAT");
        return 0;
    }
    bool in_root = dir.size() == 3;

    std::string text, path;
    // The uninstaller deletes the record once the batch is under way, as its last act: the
    // batch waits for that (under Wine it may run at once, before the uninstaller's end).
    // A record that stays means the uninstaller was stopped before: then the uninstaller
    // stays too, for a later run to finish the removal, and the batch only deletes itself.
    std::string record;
    if (!RM_job.record_file.empty() && oem_text(RM_job.record_file, record)) {
        text += "set /a KRMWAIT=0\r\n:Record\r\n";
        text += "if not exist \"" + record + "\" goto Repeat\r\n";
        text += "set /a KRMWAIT+=1\r\nif %KRMWAIT% lss 20000 goto Record\r\ngoto End\r\n";
    }
    text += ":Repeat\r\n";
    // Under Wine a deletion through a link deletes its target: a linked program stays.
    if (!RM_job.program_linked && program_deletable(RM_job.program) && oem_text(RM_job.program, path)) {
        text += "del \"" + path + "\"\r\n";
        text += "if exist \"" + path + "\" goto Repeat\r\n";
    } else {
        RM_log_f("Program %s nelze zrušit, zrušte jej ručně", RM_text(RM_job.program).c_str());
    }
    // The directories left, longest first (the lower slot on a tie). Where the system lets
    // a running program's file go before the program has ended (Wine), the program's
    // directory is not empty yet when the batch gets there: the removals are then repeated,
    // a bounded number of times, until that directory is gone.
    std::wstring program_dir = RM_job.program.substr(0, RM_job.program.find_last_of(L'\\'));
    std::string dirs, program_dir_line;
    int16_t taken[RM_DIR_SLOTS] = {};
    for (;;) {
        int best = -1;
        size_t best_len = 0;
        for (int i = 0; i < RM_dirs.count; i++) {
            size_t len = wcslen(RM_dirs.slot[i]);
            if (RM_dirs.failed[i] && !taken[i] && len > best_len) {
                best = i;
                best_len = len;
            }
        }
        if (best < 0) break;
        taken[best] = 1;
        std::wstring d = RM_dirs.slot[best];
        if (oem_text(d, path)) {
            dirs += "rmdir \"" + path + "\"\r\n";
            if (_wcsicmp(d.c_str(), program_dir.c_str()) == 0) program_dir_line = path;
            RM_log_f("Adresář %s bude pravděpodobně zrušen", RM_text(d).c_str());
        } else {
            RM_log_f("Adresář %s nelze zrušit dávkovým souborem, zrušte jej ručně", RM_text(d).c_str());
        }
    }
    if (program_dir_line.empty()) {
        text += dirs;
    } else {
        text += "set /a KRMRMV=0\r\n:Dirs\r\n" + dirs;
        text += "if not exist \"" + program_dir_line + "\" goto Done\r\n";
        text += "set /a KRMRMV+=1\r\nif %KRMRMV% lss 1000 goto Dirs\r\n:Done\r\n";
    }
    // The batch runs in its own directory and deletes itself last.
    text += ":End\r\n";
    text += in_root ? "del \\~VXLRMV~.BAT\r\n" : "del ~VXLRMV~.BAT\r\n";

    DWORD written = 0;
    bool ok = WriteFile(h.get(), text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
    h.reset();
    std::wstring batch = dir + BATCH_NAME;
    if (!ok) {
        DeleteFileW(batch.c_str()); // a cut batch could do something else than its lines say
        return 0;
    }

    // Leave the installation: a current directory inside it would keep the batch from
    // removing it (Wine also lets the running program's file go at once, so the batch's
    // wait for it is no wait for this program's end there).
    SetCurrentDirectoryW(dir.c_str());

    // The system's own command interpreter, never one found beside the program.
    wchar_t system[MAX_PATH + 1] = {};
    UINT sn = GetSystemDirectoryW(system, MAX_PATH + 1);
    if (sn == 0 || sn > MAX_PATH) return 1;
    std::wstring interpreter = std::wstring(system) + L"\\cmd.exe";
    std::wstring line = L"\"" + interpreter + L"\" /d /c " + (in_root ? L"\\" : L"") + BATCH_NAME;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(interpreter.c_str(), &line[0], nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED | IDLE_PRIORITY_CLASS | CREATE_NO_WINDOW, nullptr, dir.c_str(), &si, &pi)) {
        DeleteFileW(batch.c_str());
        return 1;
    }
    HOLD_HANDLE process(pi.hProcess), thread(pi.hThread);
    // This program must end before the batch gets the processor.
    SetThreadPriority(thread.get(), THREAD_PRIORITY_IDLE);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    ResumeThread(thread.get());
    return 1;
}
