// The uninstaller's entry point, its dialog window and its log.
#include <windows.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "common/dll_search.h"
#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "uninst/rm.h"

static const wchar_t CLASS_NAME[] = L"UNINSTALL_CLASS_NAME";

static const char START_TEXT[] =
    " Tento program VYMAŽE všechny soubory a adresáře vytvořené systémem Korvan\n při instalaci. Pokud byla "
    "struktura adresářů změněna, odinstalace\n nemusí být úspěšná. Soubory vytvořené po instalaci uživatelem "
    "nebudou dotčeny.";
static const char RUNNING_TEXT[] = "Probíhá odinstalování Korvan ...";
static const char DONE_TEXT[] = "Návrhový systém pro elektroniku Korvan byl úspěšně odinstalován¨.";
static const char INCOMPLETE_TEXT[] =
    " Odinstalace Korvan NEBYLA DOKONČENA: některé soubory nebo klíče registru nelze\n odstranit (viz záznam). "
    "Ukončete program Korvan a programy, které je používají,\n a spusťte odinstalaci znovu.";
static const char BUSY_TEXT[] =
    " Záznam odinstalace UNINST.LST právě používá jiný program (instalace nebo\n odinstalace Korvan). Počkejte na "
    "jeho konec a spusťte odinstalaci znovu.";

enum { END_TIMER = 1, SHOW_TIMER = 2, END_DELAY_MS = 1500, SHOW_INTERVAL_MS = 250 };

int16_t RM_auto_mode = 0;

// The log is written by the removal (in an unattended run a thread of its own) and shown by
// the dialog's thread in the dialog's log field.
static CRITICAL_SECTION log_lock;
static DWORD dialog_thread = 0;
static HWND log_view = nullptr; // the log field while the dialog exists
static char* log_buffer = nullptr;
static int32_t log_used = 0;
static std::wstring pending; // lines not shown yet
static DWORD last_shown = 0;

// The uninstaller's dialog (of the program's own window class) and what it keeps of a
// removal; bound to its window from its creation to WM_NCDESTROY.
struct RM_MAIN {
    HWND window = nullptr;
    int16_t result = RM_NOT_DONE; // how the last removal ended
    HOLD_HANDLE removal;          // the unattended removal's thread while it runs
};
typedef WINDOW_BINDING<RM_MAIN> MAIN_BINDING;

std::string RM_text(const std::wstring& path) {
    return WIDE_n(path.c_str());
}

// The form of a log line for the dialog's edit control. Wine's edit control lays out each
// shown line through its Uniscribe, whose positioning code reads before its glyph buffer and
// crashes when a spacing diacritic that the font's positioning table treats as a mark
// (CP1250's caron, ogonek and double acute: U+02C7, U+02DB, U+02DD) is the first glyph of a
// script run: at the start of a shown line, or after anything but a Latin letter (a
// backslash, a digit, punctuation, a blank, the micro sign, another diacritic). So:
// - every log line begins with a fixed word, and the control never wraps (ES_AUTOHSCROLL):
//   a wrapped path can put such a diacritic at the start of a shown line;
// - control characters (a record's text may hold them) become '?', so no line breaks inside;
// - a zero-width space goes before such a diacritic that does not follow a Latin letter,
//   which keeps it inside a run (tried under Wine 8 with every CP1250 character before each
//   of the three, in one text and line by line).
// The text read back from the control holds those zero-width spaces; the log buffer does not.
std::wstring RM_display_form(const std::wstring& line) {
    std::wstring out;
    out.reserve(line.size() + 4);
    for (size_t i = 0; i < line.size(); i++) {
        wchar_t c = line[i];
        if (c < 0x20 || c == 0x7F) c = L'?';
        wchar_t before = i ? line[i - 1] : 0;
        bool latin_letter = (before >= L'A' && before <= L'Z') || (before >= L'a' && before <= L'z') ||
                            (before >= 0xC0 && before <= 0x24F && before != 0xD7 && before != 0xF7);
        if ((c == 0x02C7 || c == 0x02DB || c == 0x02DD) && !latin_letter) out += (wchar_t)0x200B;
        out += c;
    }
    return out;
}

void RM_log(const char* text) {
    if (!text) return;
    EnterCriticalSection(&log_lock);
    if (!log_buffer) log_buffer = (char*)calloc(RM_LOG_SIZE, 1);
    int32_t n = ST_len(text);
    bool kept = log_buffer && n + log_used + 3 < RM_LOG_SIZE;
    if (kept) {
        ST_copy(log_buffer + log_used, text, n);
        log_used += n;
        log_buffer[log_used++] = '\r';
        log_buffer[log_used++] = '\n';
        log_buffer[log_used] = 0;
        pending += RM_display_form(WIDE_w(text)) + L"\r\n";
    }
    LeaveCriticalSection(&log_lock);
    // The removal runs without a message loop: the lines are shown as they come, though at
    // most a few times a second (each change of an edit control costs milliseconds, and
    // under Wine the layout of every new line). An unattended removal's thread leaves that
    // to the dialog's timer.
    if (kept && GetCurrentThreadId() == dialog_thread && GetTickCount() - last_shown >= SHOW_INTERVAL_MS) RM_log_show();
}

void RM_log_show() {
    if (!log_view || GetCurrentThreadId() != dialog_thread) return;
    std::wstring lines;
    EnterCriticalSection(&log_lock);
    lines.swap(pending);
    LeaveCriticalSection(&log_lock);
    last_shown = GetTickCount();
    if (lines.empty()) return;
    // Only the new lines go to the control, appended at its end: sending the whole log
    // for every line made a long removal quadratic.
    HWND log = log_view;
    int end = GetWindowTextLengthW(log);
    SendMessageW(log, EM_SETSEL, end, end);
    SendMessageW(log, EM_REPLACESEL, FALSE, (LPARAM)lines.c_str());
    UpdateWindow(log);
}

void RM_log_f(const char* format, ...) {
    char line[1028];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    RM_log(line);
}

void RM_log_release() {
    EnterCriticalSection(&log_lock);
    free(log_buffer);
    log_buffer = nullptr;
    log_used = 0;
    pending.clear();
    LeaveCriticalSection(&log_lock);
}

static void set_state(RM_MAIN* self, const char* text) {
    SetDlgItemTextW(self->window, RM_ID_STATE, WIDE_w(text).c_str());
}

static void enable(RM_MAIN* self, int id, bool on) {
    EnableWindow(GetDlgItem(self->window, id), on);
}

// The end of a removal, in the dialog's thread.
static void finish(RM_MAIN* self, int16_t ended) {
    self->result = ended;
    if (ended == RM_DONE) {
        // An unattended run that removed ends at once: the last lines would not be seen.
        if (RM_auto_mode) {
            PostMessageW(self->window, WM_COMMAND, MAKEWPARAM(RM_ID_END, 0), 0);
            return;
        }
        RM_log_show();
        set_state(self, DONE_TEXT);
    } else {
        RM_log_show();
        set_state(self, ended == RM_INCOMPLETE ? INCOMPLETE_TEXT : ended == RM_BUSY ? BUSY_TEXT : START_TEXT);
        enable(self, RM_ID_OK, !RM_auto_mode);
        // Unattended, nobody is there to press "Konec": the log's last line stays in view
        // for a moment, then the program ends by itself (its code says why, see exit_code).
        if (RM_auto_mode) SetTimer(self->window, END_TIMER, END_DELAY_MS, nullptr);
    }
    enable(self, RM_ID_END, true);
}

// The removal shows it runs: the buttons wait for its end.
static void show_running(RM_MAIN* self) {
    set_state(self, RUNNING_TEXT);
    enable(self, RM_ID_OK, false);
    enable(self, RM_ID_END, false);
}

// The user's start of a removal.
static void start(RM_MAIN* self) {
    show_running(self);
    UpdateWindow(self->window);
    finish(self, RM_run());
}

// An unattended removal starts at once in a thread of its own: the window system's start-up
// costs about as much as the removal of a whole installation.
static DWORD WINAPI removal_thread(void*) {
    return (DWORD)RM_run();
}

static LRESULT CALLBACK window_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    RM_MAIN* self = MAIN_BINDING::on_dialog(w, message, lp);
    if (!self) return DefDlgProcW(w, message, wp, lp);
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        if (wp == END_TIMER) {
            KillTimer(w, END_TIMER);
            PostQuitMessage(0);
        }
        if (wp == SHOW_TIMER) RM_log_show();
        return 0;
    case WM_COMMAND:
        if (HIWORD(wp) != 0) return 0;
        if (LOWORD(wp) == RM_ID_END) {
            // Never while a removal runs (also not by the window's close box, which sends this).
            if (!self->removal) PostQuitMessage(0);
            return 0;
        }
        if (LOWORD(wp) == RM_ID_OK) {
            start(self);
            return 0;
        }
        break;
    }
    return DefDlgProcW(w, message, wp, lp);
}

static bool auto_mode_requested() {
    int n = 0;
    HOLD_LOCAL held(CommandLineToArgvW(GetCommandLineW(), &n));
    LPWSTR* args = (LPWSTR*)held.get();
    return args && n == 2 && wcsncmp(args[1], L"-r", 2) == 0;
}

static bool register_class(HINSTANCE instance) {
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = window_proc;
    c.cbWndExtra = DLGWINDOWEXTRA;
    c.hInstance = instance;
    c.hIcon = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(3), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
    c.hIconSm = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(4), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), 0);
    c.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    c.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    c.lpszClassName = CLASS_NAME;
    return RegisterClassExW(&c) != 0;
}

// Centred on the work area's size (not its origin).
static void centre(HWND w) {
    RECT area = {}, r = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(w, &r);
    int left = (area.right - area.left) / 2 - (r.right - r.left) / 2;
    int top = (area.bottom - area.top) / 2 - (r.bottom - r.top) / 2;
    SetWindowPos(w, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The exit code is 0 after a removal, and for an interactive run whatever happened; an
// unattended run that ends without removing all gives its RM_RESULT, so that the installer
// that started it does not take the old installation for gone, and can say why.
static int exit_code(const RM_MAIN& self, int quit_code) {
    return RM_auto_mode && self.result != RM_DONE ? self.result : quit_code;
}

// Waits for the unattended removal's thread, if any; how it ended.
static int16_t removal_result(RM_MAIN* self) {
    if (!self->removal) return RM_NOT_DONE;
    WaitForSingleObject(self->removal.get(), INFINITE);
    DWORD code = RM_NOT_DONE;
    GetExitCodeThread(self->removal.get(), &code);
    self->removal.reset();
    return (int16_t)code;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    DLL_restrict_search();
    InitializeCriticalSection(&log_lock);
    dialog_thread = GetCurrentThreadId();
    RM_auto_mode = auto_mode_requested() ? 1 : 0;
    RM_log("UNINSTALL program - Korvan");
    RM_MAIN self;
    if (RM_auto_mode) self.removal.reset(CreateThread(nullptr, 0, removal_thread, nullptr, 0, nullptr));

    HWND w = nullptr;
    const char* failure =
        !register_class(instance) ? "Chyba při registraci okna"
        : !(w = CreateDialogW(instance, MAKEINTRESOURCEW(1), nullptr, nullptr)) ? "Chyba při vytvoření okna"
                                                                                 : nullptr;
    if (failure) {
        // Unattended, nobody would press the box's button: the removal's result is the answer.
        if (RM_auto_mode) {
            if (!self.removal) return exit_code(self, 0);
            self.result = removal_result(&self);
            return exit_code(self, 0);
        }
        MessageBoxW(nullptr, WIDE_w(failure).c_str(), CLASS_NAME, MB_OK | MB_ICONERROR);
        return exit_code(self, 0);
    }
    // A dialog without a dialog procedure gets no WM_INITDIALOG: bound as soon as it is made
    // (nothing before needs the object).
    MAIN_BINDING::bind(w, &self);
    log_view = GetDlgItem(w, RM_ID_LOG);
    SendMessageW(log_view, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(w, WIDE_w("Odinstalování Korvan").c_str());
    set_state(&self, START_TEXT);
    RM_log_show();
    if (RM_auto_mode) {
        show_running(&self);
        SetTimer(w, SHOW_TIMER, SHOW_INTERVAL_MS, nullptr);
        // The thread could not start: the removal runs here, as an interactive one does.
        if (!self.removal) PostMessageW(w, WM_COMMAND, MAKEWPARAM(RM_ID_OK, 0), 0);
    }
    centre(w);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);

    MSG m = {};
    int quit_code = 0;
    for (bool quit = false; !quit;) {
        HANDLE thread = self.removal.get();
        DWORD waited = MsgWaitForMultipleObjects(self.removal ? 1 : 0, &thread, FALSE, INFINITE, QS_ALLINPUT);
        if (self.removal && waited == WAIT_OBJECT_0) {
            KillTimer(w, SHOW_TIMER);
            finish(&self, removal_result(&self));
            continue;
        }
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                quit_code = (int)m.wParam;
                quit = true;
                break;
            }
            if (!IsDialogMessageW(w, &m)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
    }
    if (self.removal) self.result = removal_result(&self);
    log_view = nullptr;
    if (self.window) DestroyWindow(self.window);
    RM_log_release();
    return exit_code(self, quit_code);
}
