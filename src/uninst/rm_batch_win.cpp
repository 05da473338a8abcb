// The clean-up batch: deletes the uninstaller's own file once it has ended, then the
// directories that were still occupied, then itself.
#include <windows.h>

#include <string>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "uninst/rm.h"

// The batch's name, and the names taken when it exists already: a batch of that name may be
// another removal's that is still running (the previous one's last lines, or an installation
// elsewhere on the drive), so an existing one is never replaced nor removed. Replacing it would
// hand that batch other lines, and its last line would delete this batch by name.
static const wchar_t* const BATCH_NAMES[] = {L"~VXLRMV~.BAT", L"~VXLRM1~.BAT", L"~VXLRM2~.BAT", L"~VXLRM3~.BAT",
                                             L"~VXLRM4~.BAT", L"~VXLRM5~.BAT", L"~VXLRM6~.BAT", L"~VXLRM7~.BAT",
                                             L"~VXLRM8~.BAT", L"~VXLRM9~.BAT"};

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

// Creates the batch as a new file in `dir` under the first free name, which it gives; an
// existing file of a name (or a link, even a dangling one) is never written through.
static HANDLE new_batch(const std::wstring& dir, std::wstring& name) {
    for (const wchar_t* candidate : BATCH_NAMES) {
        std::wstring path = dir + candidate;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            name = candidate;
            return h;
        }
        DWORD e = GetLastError();
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS && e != ERROR_ACCESS_DENIED) break;
    }
    return INVALID_HANDLE_VALUE;
}

// Creates the batch in the root of the program's drive, else in the temporary directory;
// gives its directory, its name and an open handle.
static HANDLE create_batch(std::wstring& dir, std::wstring& name) {
    const std::wstring& program = RM_job.program;
    if (program.size() >= 3 && program[1] == L':') {
        dir = program.substr(0, 2) + L"\\";
        HANDLE h = new_batch(dir, name);
        if (h != INVALID_HANDLE_VALUE) return h;
    }
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return INVALID_HANDLE_VALUE;
    dir = temp;
    if (dir.back() != L'\\') dir += L'\\';
    return new_batch(dir, name);
}

int16_t RM_write_batch() {
    std::wstring dir, name;
    HOLD_FILE h(create_batch(dir, name));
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
        text += "if not exist \"" + record + "\" goto Gone\r\n";
        text += "set /a KRMWAIT+=1\r\nif %KRMWAIT% lss 20000 goto Record\r\ngoto End\r\n:Gone\r\n";
    }
    // Under Wine a deletion through a link deletes its target: a linked program stays.
    // The deletion is repeated until the program has ended, a bounded number of times: a
    // file that never goes (another process holding it) must not keep the batch running.
    if (!RM_job.program_linked && program_deletable(RM_job.program) && oem_text(RM_job.program, path)) {
        text += "set /a KRMDEL=0\r\n:Repeat\r\n";
        text += "del \"" + path + "\"\r\n";
        text += "if not exist \"" + path + "\" goto Deleted\r\n";
        text += "set /a KRMDEL+=1\r\nif %KRMDEL% lss 20000 goto Repeat\r\n:Deleted\r\n";
    } else {
        RM_log_f("Program %s nelze zrušit, zrušte jej ručně", RM_text(RM_job.program).c_str());
    }
    // The directories left, longest first (the lower slot on a tie). Where the system lets
    // a running program's file go before the program has ended, the program's directory is
    // not empty yet when the batch gets there: the removals are then repeated, a bounded
    // number of times, until that directory is gone.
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
        text += "if not exist \"" + program_dir_line + "\" goto End\r\n";
        text += "set /a KRMRMV+=1\r\nif %KRMRMV% lss 1000 goto Dirs\r\n";
    }
    // The batch runs in its own directory and deletes itself last.
    text += ":End\r\n";
    std::string own_name(name.begin(), name.end()); // the names are ASCII
    text += (in_root ? "del \\" : "del ") + own_name + "\r\n";

    DWORD written = 0;
    bool ok = WriteFile(h.get(), text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
    h.reset();
    std::wstring batch = dir + name;
    if (!ok) {
        DeleteFileW(batch.c_str()); // a cut batch could do something else than its lines say
        return 0;
    }

    // Leave the installation: a current directory inside it would keep the batch from
    // removing it.
    SetCurrentDirectoryW(dir.c_str());

    // The system's own command interpreter, never one found beside the program.
    wchar_t system[MAX_PATH + 1] = {};
    UINT sn = GetSystemDirectoryW(system, MAX_PATH + 1);
    if (sn == 0 || sn > MAX_PATH) return 1;
    std::wstring interpreter = std::wstring(system) + L"\\cmd.exe";
    std::wstring line = L"\"" + interpreter + L"\" /d /c " + (in_root ? L"\\" : L"") + name;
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
    // The program's own file, held without delete sharing until this process has ended (the
    // system closes the handle then): the batch's deletion of it is its wait for that end,
    // also where the system lets a running program's file go (Wine). Only after the end are
    // the program's handles on the installation's directories closed, so that none of them
    // is still waiting to go when its parent's turn comes.
    if (!RM_job.program_linked)
        CreateFileW(RM_job.program.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                    nullptr);
    // This program must end before the batch gets the processor.
    SetThreadPriority(thread.get(), THREAD_PRIORITY_IDLE);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    ResumeThread(thread.get());
    return 1;
}
