// The uninstaller's entry point, its dialog window and its log.
#include <windows.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "common/dll_search.h"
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

int16_t RM_auto_mode = 0;
void* RM_window = nullptr;

static char* log_buffer = nullptr;
static int32_t log_used = 0;
static int16_t removed = 0; // a removal ran through

std::string RM_text(const std::wstring& path) {
    return WIDE_n(path.c_str());
}

void RM_log(const char* text) {
    if (!text) return;
    if (!log_buffer) {
        log_buffer = (char*)calloc(RM_LOG_SIZE, 1);
        if (!log_buffer) return;
    }
    int32_t n = ST_len(text);
    if (n + log_used + 3 >= RM_LOG_SIZE) return;
    ST_copy(log_buffer + log_used, text, n);
    log_used += n;
    log_buffer[log_used++] = '\r';
    log_buffer[log_used++] = '\n';
    log_buffer[log_used] = 0;
    if (!RM_window) return;
    HWND w = (HWND)RM_window;
    SetDlgItemTextW(w, RM_ID_LOG, WIDE_w(log_buffer).c_str());
    SendDlgItemMessageW(w, RM_ID_LOG, EM_LINESCROLL, 0, 5000);
    // The removal runs without a message loop; show each line as it comes.
    UpdateWindow(GetDlgItem(w, RM_ID_LOG));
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
    free(log_buffer);
    log_buffer = nullptr;
    log_used = 0;
}

static void set_state(const char* text) {
    SetDlgItemTextW((HWND)RM_window, RM_ID_STATE, WIDE_w(text).c_str());
}

static void enable(int id, bool on) {
    EnableWindow(GetDlgItem((HWND)RM_window, id), on);
}

void RM_start() {
    HWND w = (HWND)RM_window;
    set_state(RUNNING_TEXT);
    enable(RM_ID_OK, false);
    enable(RM_ID_END, false);
    UpdateWindow(w);
    if (RM_run()) {
        removed = 1;
        set_state(DONE_TEXT);
        if (RM_auto_mode) {
            PostMessageW(w, WM_COMMAND, MAKEWPARAM(RM_ID_END, 0), 0);
            return;
        }
    } else {
        set_state(START_TEXT);
        enable(RM_ID_OK, true);
    }
    enable(RM_ID_END, true);
}

static LRESULT CALLBACK window_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wp) != 0) return 0;
        if (LOWORD(wp) == RM_ID_END) {
            PostQuitMessage(0);
            return 0;
        }
        if (LOWORD(wp) == RM_ID_OK) {
            RM_start();
            return 0;
        }
        break;
    }
    return DefDlgProcW(w, message, wp, lp);
}

static bool auto_mode_requested() {
    int n = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &n);
    bool on = args && n == 2 && wcsncmp(args[1], L"-r", 2) == 0;
    if (args) LocalFree(args);
    return on;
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
// unattended run that ends without removing gives 1, so that the installer that started it
// does not take the old installation for gone.
static int exit_code(int quit_code) {
    return RM_auto_mode && !removed ? 1 : quit_code;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    DLL_restrict_search();
    RM_auto_mode = auto_mode_requested() ? 1 : 0;

    if (!register_class(instance)) {
        MessageBoxW(nullptr, WIDE_w("Chyba při registraci okna").c_str(), CLASS_NAME, MB_OK | MB_ICONERROR);
        return exit_code(0);
    }
    HWND w = CreateDialogW(instance, MAKEINTRESOURCEW(1), nullptr, nullptr);
    if (!w) {
        MessageBoxW(nullptr, WIDE_w("Chyba při vytvoření okna").c_str(), CLASS_NAME, MB_OK | MB_ICONERROR);
        return exit_code(0);
    }
    RM_window = w;
    SendDlgItemMessageW(w, RM_ID_LOG, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(w, WIDE_w("Odinstalování Korvan").c_str());
    set_state(START_TEXT);
    RM_log("UNINSTALL program - Korvan");
    centre(w);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    if (RM_auto_mode) PostMessageW(w, WM_COMMAND, MAKEWPARAM(RM_ID_OK, 0), 0);

    MSG m = {};
    int quit_code = 0;
    for (;;) {
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0) {
            quit_code = (int)m.wParam;
            break;
        }
        if (got < 0) break;
        if (!IsDialogMessageW(w, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    RM_window = nullptr;
    if (IsWindow(w)) DestroyWindow(w);
    RM_log_release();
    return exit_code(quit_code);
}
