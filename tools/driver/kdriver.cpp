// KDRIVER.EXE: drives a windowed program from outside, as a person at the screen would
// (test material). It reads one command a line from a script file (argument 1) or from
// standard input, UTF-8, words separated by blanks, "quoted" words may hold blanks:
//
//   start PROGRAM [ARGUMENTS...]     starts the program in the current directory
//   window CLASS [MS]                waits for its visible top-level window of that class
//   set ID TEXT                      clicks the control (so it takes the focus) and sets its text
//   click ID                         clicks an enabled button (posted: a click may run long)
//   key KEY...                       keys to the window, e.g. Alt+Z Tab Shift+Tab Enter Esc
//   box TEXT [MS]                    waits for a question box whose texts hold TEXT
//   answer TEXT BUTTON [MS]          waits for that box and presses the button: its text
//                                    ("Ano|Yes", & ignored) or #ID; the words yes, no, ok,
//                                    cancel name the usual buttons
//   wait ID TEXT [MS]                waits until the control's text holds TEXT
//   expect ID TEXT                   the control's text is TEXT
//   ping ID TEXT [MS]                as wait, timing each read of the text (a message the
//                                    window's thread must answer) and printing "ping: N
//                                    answers, p99 X ms, max Y ms, peak working set K KiB,
//                                    Z ms after the last click"
//   print ID                         prints the control's text
//   focus ID                         the control has the keyboard focus (within 5 s)
//   enabled ID 0|1                   the control is enabled or not (within 5 s)
//   close                            the system close of the window
//   suspend | resume                 stops the program's threads or lets them go on
//   pause NAME                       waits for whoever runs the driver (below)
//   sleep MS
//   exit [MS]                        waits for the program's end and prints "exit N, cpu S s"
//   expect-exit N                    the exit code was N
//
// ID is a control id of the window, or "status" for field 0 of its status bar. A command
// that fails prints "FAIL line N: ..." and ends the driver with 1, killing the program; at
// the end of the script the driver waits for the program and ends with 0. Every question
// box answered is printed as "box: TEXT -> BUTTON (N ms after the last click or close)".
//
// Every longest wait (not "sleep") is stretched by the whole factor KORVAN_TIME_SCALE when it is
// set, as the test command does where programs run many times slower (under emulation).
//
// Pauses: "pause NAME" makes NAME.want in the directory KDRIVER_PAUSES names (the current
// one when unset) and waits, at most 60 s, until whoever runs the driver has done what the
// name asks (a screenshot, a diskette swap) and removed the file.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// A longest wait in milliseconds, stretched by KORVAN_TIME_SCALE.
static DWORD limit(long ms) {
    static const long factor = [] {
        const char* text = getenv("KORVAN_TIME_SCALE");
        long f = text ? strtol(text, nullptr, 10) : 1;
        return f >= 1 && f <= 100 ? f : 1L;
    }();
    return ms <= 0 ? 0 : (DWORD)ms > 0xFFFFFFFEu / (DWORD)factor ? 0xFFFFFFFEu : (DWORD)ms * (DWORD)factor;
}

namespace {

std::wstring wide(const std::string& s) {
    if (s.empty()) return L"";
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return w;
}

std::string utf8(const std::wstring& w) {
    if (w.empty()) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

FILE* log_file = nullptr;

void say(const std::string& line) {
    fwrite(line.data(), 1, line.size(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
    if (log_file) {
        fprintf(log_file, "%s\n", line.c_str());
        fflush(log_file);
    }
}

struct FAILED {
    std::string why;
};

[[noreturn]] void fail(const std::string& why) { throw FAILED{why}; }

std::wstring class_of(HWND w) {
    wchar_t c[128] = L"";
    GetClassNameW(w, c, 128);
    return c;
}

// A window's text without waiting forever on a program that is busy; one message, so that
// a program that only now and then takes messages answers at its first chance.
std::wstring text_of(HWND w) {
    std::vector<wchar_t> buffer(4096, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXT, buffer.size(), (LPARAM)buffer.data(), SMTO_ABORTIFHUNG, 5000, &got))
        return L"";
    return std::wstring(buffer.data());
}

// A button's text as read: without the mnemonic marks, folded to lower case.
std::wstring plain(std::wstring t) {
    std::wstring out;
    for (wchar_t c : t)
        if (c != L'&') out += c;
    while (!out.empty() && out.back() == L' ') out.pop_back();
    if (!out.empty()) CharLowerBuffW(&out[0], (DWORD)out.size());
    return out;
}

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

class DRIVER {
public:
    PROCESS_INFORMATION program = {};
    HWND main = nullptr;
    long exit_code = -1;
    bool ended = false;

    ~DRIVER() {
        if (program.hProcess) {
            if (!ended && WaitForSingleObject(program.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(program.hProcess, 1);
            CloseHandle(program.hThread);
            CloseHandle(program.hProcess);
        }
    }

    void run(const std::vector<std::string>& w) {
        const std::string& c = w[0];
        if (c == "start") start(w);
        else if (c == "window") find_window(wide(arg(w, 1)), number(w, 2, 30000));
        else if (c == "set") set(w);
        else if (c == "click") click(arg(w, 1));
        else if (c == "key") keys(w);
        else if (c == "box") find_box(wide(arg(w, 1)), number(w, 2, 60000));
        else if (c == "answer") answer(wide(arg(w, 1)), arg(w, 2), number(w, 3, 60000));
        else if (c == "wait") wait_text(arg(w, 1), wide(arg(w, 2)), number(w, 3, 60000));
        else if (c == "expect") expect_text(arg(w, 1), wide(arg(w, 2)));
        else if (c == "ping") ping(arg(w, 1), wide(arg(w, 2)), number(w, 3, 600000));
        else if (c == "print") say(arg(w, 1) + ": " + utf8(read(arg(w, 1))));
        else if (c == "focus") expect_focus(arg(w, 1));
        else if (c == "enabled") expect_enabled(arg(w, 1), number(w, 2, -1));
        else if (c == "close") {
            clicked_at = GetTickCount();
            PostMessageW(need_main(), WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        else if (c == "suspend") SuspendThread(need_program().hThread);
        else if (c == "resume") ResumeThread(need_program().hThread);
        else if (c == "pause") pause(arg(w, 1));
        else if (c == "sleep") Sleep((DWORD)number(w, 1, 0));
        else if (c == "exit") wait_exit(number(w, 1, 120000));
        else if (c == "expect-exit") expect_exit(number(w, 1, 0));
        else fail("unknown command " + c);
    }

    void finish() {
        if (program.hProcess && !ended) wait_exit(120000);
    }

private:
    static const std::string& arg(const std::vector<std::string>& w, size_t i) {
        if (i >= w.size()) fail(w[0] + ": argument " + std::to_string(i) + " missing");
        return w[i];
    }
    static long number(const std::vector<std::string>& w, size_t i, long fallback) {
        if (i >= w.size()) {
            if (fallback < 0) fail(w[0] + ": argument " + std::to_string(i) + " missing");
            return fallback;
        }
        char* end = nullptr;
        long n = strtol(w[i].c_str(), &end, 10);
        if (!end || *end) fail(w[0] + ": not a number: " + w[i]);
        return n;
    }

    const PROCESS_INFORMATION& need_program() {
        if (!program.hProcess) fail("no program started");
        return program;
    }
    HWND need_main() {
        if (!main || !IsWindow(main)) fail("no window");
        return main;
    }

    void start(const std::vector<std::string>& w) {
        std::wstring line = L"\"" + wide(arg(w, 1)) + L"\"";
        for (size_t i = 2; i < w.size(); i++)
            line += L" " + wide(w[i]);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &program))
            fail("cannot start " + w[1] + " (error " + std::to_string(GetLastError()) + ")");
    }

    struct SEARCH {
        DWORD process;
        std::wstring class_name;
        std::vector<HWND> found;
    };
    static BOOL CALLBACK top_level(HWND w, LPARAM p) {
        SEARCH* s = (SEARCH*)p;
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == s->process && IsWindowVisible(w) && (s->class_name.empty() || class_of(w) == s->class_name))
            s->found.push_back(w);
        return TRUE;
    }
    std::vector<HWND> windows_of(const std::wstring& class_name) {
        SEARCH s{need_program().dwProcessId, class_name, {}};
        EnumWindows(top_level, (LPARAM)&s);
        return s.found;
    }

    void find_window(const std::wstring& class_name, long ms) {
        DWORD until = GetTickCount() + limit(ms);
        do {
            std::vector<HWND> found = windows_of(class_name);
            if (!found.empty()) {
                main = found[0];
                WaitForInputIdle(program.hProcess, 5000);
                return;
            }
            if (WaitForSingleObject(program.hProcess, 100) == WAIT_OBJECT_0) fail("the program ended without a window");
        } while ((int)(until - GetTickCount()) > 0);
        fail("no window of class " + utf8(class_name));
    }

    static BOOL CALLBACK collect(HWND w, LPARAM p) {
        ((std::vector<HWND>*)p)->push_back(w);
        return TRUE;
    }
    static std::vector<HWND> descendants(HWND w) {
        std::vector<HWND> all;
        EnumChildWindows(w, collect, (LPARAM)&all);
        return all;
    }

    // A control by its id among the window's descendants that hold no windows themselves
    // (the screens that carry the controls have ids of their own); null when there is none.
    HWND find_control(const std::string& id) {
        HWND m = need_main();
        if (id == "status") {
            for (HWND w : descendants(m)) {
                std::wstring c = class_of(w);
                if (c == L"SBAR_CLASS_NAME" || c == L"msctls_statusbar32") return w;
            }
            return nullptr;
        }
        char* end = nullptr;
        long n = strtol(id.c_str(), &end, 10);
        if (!end || *end) fail("not a control id: " + id);
        for (HWND w : descendants(m))
            if (GetDlgCtrlID(w) == n && !GetWindow(w, GW_CHILD)) return w;
        return nullptr;
    }
    HWND control(const std::string& id) {
        HWND w = find_control(id);
        if (!w) fail("no control " + id);
        return w;
    }

    // Field 0 of a status bar answers WM_GETTEXT, the program's own bar as the common one.
    std::wstring read(const std::string& id) { return text_of(control(id)); }

    void set(const std::vector<std::string>& w) {
        HWND c = control(arg(w, 1));
        std::wstring text = wide(arg(w, 2));
        PostMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        PostMessageW(c, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutW(c, WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_ABORTIFHUNG, 10000, &r) || !r)
            fail("cannot set the text of " + w[1]);
        if (text_of(c) != text) fail("control " + w[1] + " did not take the whole text (" + utf8(text_of(c)) + ")");
    }

    DWORD clicked_at = 0;

    void click(const std::string& id) {
        HWND c = control(id);
        if (!IsWindowEnabled(c)) fail("control " + id + " is disabled");
        clicked_at = GetTickCount();
        PostMessageW(c, BM_CLICK, 0, 0);
    }

    struct KEY_NAME {
        const char* name;
        WORD key;
    };
    static WORD key_code(const std::string& name) {
        static const KEY_NAME names[] = {{"Tab", VK_TAB},     {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE},
                                         {"Space", VK_SPACE}, {"Left", VK_LEFT},    {"Right", VK_RIGHT},
                                         {"Up", VK_UP},       {"Down", VK_DOWN},    {"F1", VK_F1}};
        for (const KEY_NAME& k : names)
            if (name == k.name) return k.key;
        if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
            return (WORD)name[0];
        fail("unknown key " + name);
    }
    static void push(std::vector<INPUT>& in, WORD key, bool up) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
        i.ki.wScan = (WORD)MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
        i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    }

    // Each key with its modifiers pressed around it, sent as input to the window brought
    // to the front; the keys reach whatever has the focus there.
    void keys(const std::vector<std::string>& w) {
        HWND m = need_main();
        for (size_t k = 1; k < w.size(); k++) {
            SetForegroundWindow(m);
            std::vector<WORD> mods;
            std::string rest = w[k];
            for (;;) {
                size_t plus = rest.find('+');
                if (plus == std::string::npos || plus + 1 == rest.size()) break;
                std::string mod = rest.substr(0, plus);
                rest = rest.substr(plus + 1);
                if (mod == "Alt") mods.push_back(VK_MENU);
                else if (mod == "Shift") mods.push_back(VK_SHIFT);
                else if (mod == "Ctrl") mods.push_back(VK_CONTROL);
                else fail("unknown modifier " + mod);
            }
            std::vector<INPUT> in;
            for (WORD m : mods)
                push(in, m, false);
            WORD key = key_code(rest);
            push(in, key, false);
            push(in, key, true);
            for (size_t i = mods.size(); i-- > 0;)
                push(in, mods[i], true);
            if (SendInput((UINT)in.size(), in.data(), sizeof(INPUT)) != in.size()) fail("keys not sent: " + w[k]);
            settle();
        }
    }

    // Until the program has taken what was sent (it may be busy installing).
    void settle() {
        Sleep(50);
        WaitForInputIdle(program.hProcess, 2000);
        DWORD_PTR r;
        if (main && IsWindow(main)) SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &r);
    }

    // A question box: a visible top-level window of the program, other than its main
    // window, that holds buttons; its texts are its title and its other controls' texts.
    struct BOX {
        HWND window;
        std::wstring text;
        std::vector<HWND> buttons;
    };
    std::vector<BOX> boxes() {
        std::vector<BOX> out;
        for (HWND w : windows_of(L"")) {
            if (w == main) continue;
            BOX b{w, text_of(w), {}};
            for (HWND c : descendants(w)) {
                if (plain(class_of(c)) == L"button") b.buttons.push_back(c);
                else b.text += L"\n" + text_of(c);
            }
            if (!b.buttons.empty()) out.push_back(b);
        }
        return out;
    }

    static std::wstring expand(const std::string& button) {
        if (button == "yes") return L"ano|yes|#6";
        if (button == "no") return L"ne|no|#7";
        if (button == "ok") return L"ok|#1";
        if (button == "cancel") return L"storno|zrušit|cancel|#2";
        return plain(wide(button));
    }

    HWND find_button(const BOX& b, const std::string& button) {
        std::wstring choices = expand(button) + L"|";
        for (size_t at = 0, bar; (bar = choices.find(L'|', at)) != std::wstring::npos; at = bar + 1) {
            std::wstring choice = choices.substr(at, bar - at);
            for (HWND c : b.buttons) {
                if (choice[0] == L'#' ? GetDlgCtrlID(c) == _wtoi(choice.c_str() + 1) : plain(text_of(c)) == choice)
                    return c;
            }
        }
        return nullptr;
    }

    BOX find_box(const std::wstring& part, long ms) {
        DWORD until = GetTickCount() + limit(ms);
        std::wstring seen;
        do {
            for (const BOX& b : boxes()) {
                seen = b.text;
                if (contains(b.text, part)) return b;
            }
            if (WaitForSingleObject(need_program().hProcess, 10) == WAIT_OBJECT_0)
                fail("the program ended before the box: " + utf8(part));
        } while ((int)(until - GetTickCount()) > 0);
        fail("no box with " + utf8(part) + (seen.empty() ? std::string() : " (there is one with: " + utf8(seen) + ")"));
    }

    void answer(const std::wstring& part, const std::string& button, long ms) {
        BOX b = find_box(part, ms);
        HWND c = find_button(b, button);
        if (!c) fail("no button " + button + " in the box: " + utf8(b.text));
        std::wstring flat = b.text;
        for (wchar_t& ch : flat)
            if (ch == L'\n' || ch == L'\r') ch = L' ';
        say("box: " + utf8(flat) + " -> " + utf8(text_of(c)) + " (" + std::to_string(GetTickCount() - clicked_at) +
            " ms after the last click)");
        PostMessageW(c, BM_CLICK, 0, 0);
        // Until the box has gone.
        DWORD until = GetTickCount() + limit(30000);
        while (IsWindow(b.window) && IsWindowVisible(b.window) && (int)(until - GetTickCount()) > 0)
            Sleep(20);
    }

    void wait_text(const std::string& id, const std::wstring& part, long ms) {
        DWORD until = GetTickCount() + limit(ms);
        std::wstring t;
        do {
            // The control may come with a screen that is still being made.
            HWND c = find_control(id);
            t = c ? text_of(c) : L"";
            if (c && contains(t, part)) return;
            if (WaitForSingleObject(need_program().hProcess, 10) == WAIT_OBJECT_0) break;
        } while ((int)(until - GetTickCount()) > 0);
        fail(id + " never held " + utf8(part) + " (it holds " + utf8(t) + ")");
    }

    static double now_ms() {
        LARGE_INTEGER t, f;
        QueryPerformanceCounter(&t);
        QueryPerformanceFrequency(&f);
        return t.QuadPart * 1000.0 / f.QuadPart;
    }

    void ping(const std::string& id, const std::wstring& part, long ms) {
        DWORD until = GetTickCount() + (DWORD)ms;
        std::vector<double> answers;
        std::wstring t;
        for (;;) {
            HWND c = find_control(id);
            double before = now_ms();
            t = c ? text_of(c) : L"";
            if (c) answers.push_back(now_ms() - before);
            if (c && contains(t, part)) break;
            if (WaitForSingleObject(need_program().hProcess, 10) == WAIT_OBJECT_0 || (int)(until - GetTickCount()) <= 0)
                fail(id + " never held " + utf8(part) + " (it holds " + utf8(t) + ")");
        }
        DWORD since = GetTickCount() - clicked_at;
        // Read while the program still runs: an ended process has no working set.
        PROCESS_MEMORY_COUNTERS memory = {};
        K32GetProcessMemoryInfo(program.hProcess, &memory, sizeof memory);
        std::sort(answers.begin(), answers.end());
        char line[160];
        snprintf(line, sizeof line,
                 "ping: %u answers, p99 %.1f ms, max %.1f ms, peak working set %lu KiB, %lu ms after the last click",
                 (unsigned)answers.size(), answers[answers.size() * 99 / 100], answers.back(),
                 (unsigned long)(memory.PeakWorkingSetSize / 1024), (unsigned long)since);
        say(line);
    }

    void expect_text(const std::string& id, const std::wstring& text) {
        std::wstring t = read(id);
        if (t != text) fail(id + " holds " + utf8(t) + ", not " + utf8(text));
    }

    // Polls for a state that follows a key or a click a little later.
    static bool soon(const std::function<bool()>& holds) { return soon_within(5000, holds); }
    static bool soon_within(DWORD ms, const std::function<bool()>& holds) {
        for (DWORD until = GetTickCount() + limit((long)ms); !holds();) {
            if ((int)(until - GetTickCount()) <= 0) return false;
            Sleep(20);
        }
        return true;
    }

    void expect_focus(const std::string& id) {
        HWND want = control(id);
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        settle();
        if (!soon([&] { return GetGUIThreadInfo(program.dwThreadId, &info) && info.hwndFocus == want; }))
            fail("the focus is on " + std::to_string(info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : -1) + ", not " +
                 id);
    }

    void expect_enabled(const std::string& id, long on) {
        HWND c = control(id);
        if (!soon([&] { return (IsWindowEnabled(c) != 0) == (on != 0); }))
            fail("control " + id + (on ? " is disabled" : " is enabled"));
    }

    void pause(const std::string& name) {
        wchar_t dir[MAX_PATH] = L".";
        GetEnvironmentVariableW(L"KDRIVER_PAUSES", dir, MAX_PATH);
        std::wstring want = std::wstring(dir) + L"\\" + wide(name) + L".want";
        HANDLE f = CreateFileW(want.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) fail("cannot make " + utf8(want));
        CloseHandle(f);
        if (!soon_within(60000, [&] { return GetFileAttributesW(want.c_str()) == INVALID_FILE_ATTRIBUTES; }))
            fail("nobody answered the pause " + name);
    }

    void wait_exit(long ms) {
        if (WaitForSingleObject(need_program().hProcess, limit(ms)) != WAIT_OBJECT_0) fail("the program did not end");
        DWORD code = 0;
        GetExitCodeProcess(program.hProcess, &code);
        exit_code = (long)code;
        ended = true;
        FILETIME created, exited, kernel, user;
        double cpu = 0;
        if (GetProcessTimes(program.hProcess, &created, &exited, &kernel, &user))
            cpu = ((ULARGE_INTEGER{{kernel.dwLowDateTime, kernel.dwHighDateTime}}.QuadPart +
                    ULARGE_INTEGER{{user.dwLowDateTime, user.dwHighDateTime}}.QuadPart) /
                   1e7);
        char line[80];
        snprintf(line, sizeof line, "exit %ld, cpu %.2f s", exit_code, cpu);
        say(line);
    }

    void expect_exit(long code) {
        if (!ended) wait_exit(120000);
        if (exit_code != code) fail("exit code " + std::to_string(exit_code) + ", not " + std::to_string(code));
    }
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) i++;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            for (i++; i < line.size() && line[i] != '"'; i++)
                w += line[i];
            i++;
        } else {
            for (; i < line.size() && !blank(line[i]); i++)
                w += line[i];
        }
        out.push_back(w);
    }
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    FILE* in = stdin;
    for (int i = 1; i < argc; i++) {
        if (std::wstring(argv[i]) == L"--log" && i + 1 < argc) {
            log_file = _wfopen(argv[++i], L"w");
        } else {
            in = _wfopen(argv[i], L"r");
            if (!in) {
                say("FAIL: cannot read " + utf8(argv[i]));
                return 1;
            }
        }
    }
    DRIVER driver;
    char buffer[8192];
    int number = 0;
    try {
        while (fgets(buffer, sizeof buffer, in)) {
            number++;
            std::vector<std::string> w = words(buffer[0] == '\xEF' && number == 1 ? buffer + 3 : buffer);
            if (w.empty() || w[0][0] == '#') continue;
            driver.run(w);
        }
        driver.finish();
    } catch (const FAILED& f) {
        say("FAIL line " + std::to_string(number) + ": " + f.why);
        return 1;
    }
    return 0;
}
