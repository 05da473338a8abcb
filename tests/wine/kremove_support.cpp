/*
 * Sets up throwaway installations of the suite on drive C:, drives the uninstaller's dialog from
 * outside its process, and makes and removes Unix links and registry links. A FAKE_INSTALL lays
 * out the directory, record() must then write UNINST.LST before a run that is to remove something,
 * and the destructor clears the tree. The clean-up batches outlive the uninstaller, so their
 * effects are polled for with eventually(). Unix commands go through unix_run(), on which the link
 * and removal helpers rest, with names converted by Wine itself.
 */
#include "kremove_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "inst/urec.h"

const char KRM_BATCH[] = "C:\\~VXLRMV~.BAT";

const char KRM_START_TEXT[] =
    " Tento program VYMAŽE všechny soubory a adresáře vytvořené systémem Korvan\n při instalaci. Pokud byla "
    "struktura adresářů změněna, odinstalace\n nemusí být úspěšná. Soubory vytvořené po instalaci uživatelem "
    "nebudou dotčeny.";
const char KRM_DONE_TEXT[] = "Návrhový systém pro elektroniku Korvan byl úspěšně odinstalován¨.";

FAKE_INSTALL::FAKE_INSTALL(const std::string& name, const std::string& exe_name)
    : target("C:\\" + name), exe(target + "\\" + exe_name) {
    remove_tree(target);
    make_dirs(target);
    make_dirs(exe);
    // A removal deletes the program it was started from, so the test gives it a copy of the built
    // KREMOVE.exe.
    EXPECT_TRUE(CopyFileW((build_dir() + L"KREMOVE.exe").c_str(), W(program()).c_str(), FALSE));
}

FAKE_INSTALL::~FAKE_INSTALL() {
    remove_tree(target);
}

void FAKE_INSTALL::record(const std::function<void()>& adds, const std::string& dir) {
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    // The record writer is given no path and works in the current directory, so that is switched
    // while adds() runs. A failed ASSERT leaves only record(), not the test that called it.
    ASSERT_TRUE(SetCurrentDirectoryW(W(dir.empty() ? target : dir).c_str()));
    INST_open_uninstall_record();
    adds();
    INST_close_uninstall_record();
    // Windows does not remove a directory that is some process's current one, so staying there
    // would keep the target from being deleted.
    SetCurrentDirectoryW(old);
}

std::vector<std::string> krm_batches() {
    std::vector<std::string> names;
    for (char c : std::string("V123456789"))
        names.push_back(std::string("C:\\~VXLRM") + c + "~.BAT");
    return names;
}

bool krm_batch_done(const std::string& kept) {
    return eventually([&] {
        for (const std::string& name : krm_batches())
            if (name != kept && exists(name)) return false;
        return true;
    });
}

void krm_remove_via_temp_batch(const std::string& name) {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    std::wstring temp_batch = std::wstring(temp) + L"~VXLRMV~.BAT";
    FAKE_INSTALL inst(name);
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
    });
    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(eventually([&] { return !exists(inst.target); }));
    EXPECT_TRUE(eventually([&] { return GetFileAttributesW(temp_batch.c_str()) == INVALID_FILE_ATTRIBUTES; }));
}

DIALOG::DIALOG(const std::string& exe, const wchar_t* args) : program(W(exe), args, L"") {
    window = (HWND)program.wait_window(W("Odinstalování Korvan"), 30000);
}

std::string DIALOG::text(int id) const {
    HWND item = GetDlgItem(window, id);
    // Messages, not GetWindowText: an edit control of another process keeps its own text.
    std::vector<wchar_t> buf(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0) + 1);
    SendMessageW(item, WM_GETTEXT, buf.size(), (LPARAM)buf.data());
    std::wstring shown(buf.data());
    std::wstring plain;
    for (wchar_t c : shown)
        if (c != 0x200B) plain += c;
    return WIDE_n(plain.c_str());
}

std::string DIALOG::log() const {
    return text(RM_ID_LOG);
}

typedef char*(CDECL* UNIX_NAME)(LPCWSTR);
typedef WCHAR*(CDECL* DOS_NAME)(LPCSTR);

std::string unix_path(const std::string& windows_path) {
    // This export exists in Wine's kernel32; elsewhere the lookup gives null and the path comes
    // back empty.
    UNIX_NAME f = (UNIX_NAME)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (!f) return "";
    char* name = f(W(windows_path).c_str());
    if (!name) return "";
    std::string out = name;
    // Wine allocates the name on the process heap and leaves it to the caller to free.
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

static std::wstring utf8_w(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    // For empty text the sizing call gives 0 and w stays empty, so there is nothing to convert.
    if (n) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), &w[0], n);
    return w;
}

static std::wstring dos_name(const std::string& unix_name) {
    DOS_NAME f = (DOS_NAME)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    WCHAR* dos = f ? f(unix_name.c_str()) : nullptr;
    if (!dos) return L"";
    std::wstring out = dos;
    HeapFree(GetProcessHeap(), 0, dos);
    return out;
}

// Wine starts a Unix program without waiting for it or giving its exit code: the command
// runs from a script that writes its exit code to a file last, and the file is awaited.
long unix_run(const std::string& program, const std::string& args) {
    static int serial = 0;
    // Process 1234 uses /tmp/krm_unix_1234_1, then /tmp/krm_unix_1234_2, so a second call or a
    // parallel process does not mistake another's .done file for its own.
    std::string base = "/tmp/krm_unix_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    std::wstring script = dos_name(base + ".sh"), done = dos_name(base + ".done");
    if (script.empty() || done.empty()) return -1;
    // The code goes to .tmp first and is then renamed, so .done never appears half written: atol()
    // on an empty file would give 0, the code of success.
    put(script, "#!/bin/sh\n" + program + " " + args + "\necho $? > " + base + ".tmp && mv " + base + ".tmp " + base +
                    ".done\n");
    std::wstring line = L"\"" + dos_name("/bin/sh") + L"\" " + utf8_w(base + ".sh");
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    HOLD_HANDLE thread(pi.hThread), process(pi.hProcess);
    // Stays -1 if .done does not show up within 30 seconds.
    long code = -1;
    if (eventually([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000))
        code = atol(slurp(done).c_str());
    DeleteFileW(done.c_str());
    DeleteFileW(script.c_str());
    return code;
}

std::string sh_quote(const std::string& s) {
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void unix_symlink(const std::string& target, const std::string& link, const char* file, int line) {
    long rc = unix_run("ln", "-s " + sh_quote(target) + " " + sh_quote(unix_path(link)));
    if (rc != 0) ADD_FAILURE_AT(file, line) << "ln -s " << target << " " << unix_path(link) << ": " << rc;
}

void unix_remove(const std::string& windows_path) {
    std::string p = unix_path(windows_path);
    // With a trailing slash a link to a directory would be resolved to the directory itself, and
    // rm would not take the link.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (!p.empty()) unix_run("rm", "-rf " + sh_quote(p));
}

std::string unix_dosdevices() {
    std::string c = unix_path("C:\\");
    // ".../dosdevices/c:/"
    size_t cut = c.rfind("/c:");
    return cut == std::string::npos ? "" : c.substr(0, cut);
}

void reg_make_link(HKEY root, const std::wstring& key, const std::wstring& target, const char* file, int line) {
    HOLD_KEY h;
    LONG rc = RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS | KEY_CREATE_LINK,
                              nullptr, h.out(), nullptr);
    if (rc != ERROR_SUCCESS) {
        ADD_FAILURE_AT(file, line) << "cannot create the link key, error " << rc;
        return;
    }
    // REG_LINK data carries no terminating null: a target of 20 characters is stored as 40 bytes.
    rc = RegSetValueExW(h.get(), L"SymbolicLinkValue", 0, REG_LINK, (const BYTE*)target.c_str(),
                        (DWORD)(target.size() * sizeof(wchar_t)));
    if (rc != ERROR_SUCCESS) ADD_FAILURE_AT(file, line) << "cannot set the link's target, error " << rc;
}

typedef LONG(NTAPI* NT_DELETE_KEY)(HANDLE);

void reg_delete_link(HKEY root, const std::wstring& key) {
    HOLD_KEY h;
    // Without REG_OPTION_OPEN_LINK the open would follow the link and the delete would hit the
    // target key.
    if (RegOpenKeyExW(root, key.c_str(), REG_OPTION_OPEN_LINK, DELETE | KEY_QUERY_VALUE, h.out()) != ERROR_SUCCESS)
        return;
    NT_DELETE_KEY del = (NT_DELETE_KEY)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey");
    if (del) del(h.get());
}

bool reg_is_link(HKEY root, const std::wstring& key) {
    HOLD_KEY h;
    if (RegOpenKeyExW(root, key.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, h.out()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    return RegQueryValueExW(h.get(), L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_LINK;
}
