/*
 * Starts built programs as child processes, waits for them and finds their windows. A start leaves
 * a process handle and id behind; waits use the handle, while window searches compare the id too,
 * so an equal title in another program is not taken. Time limits from callers are stretched by
 * scaled_wait inside the function that waits, so callers pass them unscaled.
 */
#include <windows.h>

#include "common/hold.h"
#include "support/run.h"

unsigned scaled_wait(unsigned ms) {
    // Read once, at the first call. A value that is absent, too long for the buffer, not a number
    // or outside 1 to 100 counts as 1.
    static const unsigned factor = [] {
        wchar_t text[16] = {};
        DWORD n = GetEnvironmentVariableW(L"KORVAN_TIME_SCALE", text, 16);
        long f = n > 0 && n < 16 ? wcstol(text, nullptr, 10) : 1;
        return f >= 1 && f <= 100 ? (unsigned)f : 1u;
    }();
    // Dividing first detects overflow: with factor 10, 500000000 would wrap, so it becomes
    // 0xFFFFFFFE, one below INFINITE, and stays a finite wait.
    return ms > 0xFFFFFFFFu / factor ? 0xFFFFFFFEu : ms * factor;
}

std::wstring build_dir() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L'\\') + 1);
}

long run_program(const std::wstring& exe, const std::wstring& args, const std::wstring& dir, unsigned timeout_ms) {
    // CreateProcessW may write into its command line, so it gets a modifiable string.
    std::wstring line = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                        &si, &pi))
        return -1;
    HOLD_HANDLE process(pi.hProcess), thread(pi.hThread);
    // Stays -1 after a timeout; the 99 given to TerminateProcess is not returned.
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(process.get(), scaled_wait(timeout_ms)) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.get(), &code);
    else
        TerminateProcess(process.get(), 99);
    return (long)code;
}

RUNNING_PROGRAM::RUNNING_PROGRAM(const std::wstring& exe, const std::wstring& args, const std::wstring& dir) {
    std::wstring line = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                        &si, &pi))
        return;
    HOLD_HANDLE thread(pi.hThread);
    process = pi.hProcess;
    id = pi.dwProcessId;
}

RUNNING_PROGRAM::~RUNNING_PROGRAM() {
    if (!process) return;
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process, 99);
        // Termination can finish after the call returns; the wait gives the program time to let go
        // of its files.
        WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
}

namespace {
struct FIND {
    DWORD id;
    const std::wstring* title;
    HWND found;
    bool by_class;
};

BOOL CALLBACK find_window(HWND w, LPARAM param) {
    FIND* f = (FIND*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->id || !IsWindowVisible(w)) return TRUE;
    wchar_t text[512] = {};
    if (f->by_class)
        GetClassNameW(w, text, 512);
    else
        GetWindowTextW(w, text, 512);
    if (*f->title != text) return TRUE;
    f->found = w;
    return FALSE;
}
} // namespace

static void* wait_for(void* process, DWORD id, const std::wstring& name, bool by_class, unsigned timeout_ms) {
    FIND f = {id, &name, nullptr, by_class};
    timeout_ms = scaled_wait(timeout_ms);
    // The wait on the process is also the 50 ms pause, so an early exit ends the search. A limit
    // of 0 still searches once; 100 searches at 0, 50 and 100.
    for (unsigned waited = 0; process && waited <= timeout_ms; waited += 50) {
        EnumWindows(find_window, (LPARAM)&f);
        if (f.found) return f.found;
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) break;
    }
    return nullptr;
}

void* RUNNING_PROGRAM::wait_window(const std::wstring& title, unsigned timeout_ms) {
    return wait_for(process, id, title, false, timeout_ms);
}

void* RUNNING_PROGRAM::wait_window_of_class(const std::wstring& class_name, unsigned timeout_ms) {
    return wait_for(process, id, class_name, true, timeout_ms);
}

bool RUNNING_PROGRAM::wait_idle(unsigned timeout_ms) {
    return process && WaitForInputIdle(process, scaled_wait(timeout_ms)) == 0;
}

long RUNNING_PROGRAM::wait_exit(unsigned timeout_ms) {
    if (!process || WaitForSingleObject(process, scaled_wait(timeout_ms)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return (long)code;
}

std::wstring child_text(void* window, const wchar_t* class_name) {
    // The texts are joined without a separator, each cut at 1023 characters.
    std::wstring all;
    for (HWND c = FindWindowExW((HWND)window, nullptr, class_name, nullptr); c;
         c = FindWindowExW((HWND)window, c, class_name, nullptr)) {
        wchar_t text[1024] = {};
        GetWindowTextW(c, text, 1024);
        all += text;
    }
    return all;
}
