// The window presenter of the programs.
#include <windows.h>

#include <string>
#include <vector>

#include "common/wide.h"
#include "win/we.h"

void* (*WE_owner_hook)() = nullptr;
void (*WE_message_hook)(const char* text) = nullptr;

namespace {

BOOL CALLBACK collect_window(HWND w, LPARAM list) {
    if (IsWindowEnabled(w)) ((std::vector<HWND>*)list)->push_back(w);
    return TRUE;
}

// While a box is up, none of the thread's windows takes input, whichever one owns the box.
class DISABLED_WINDOWS {
public:
    DISABLED_WINDOWS() {
        EnumThreadWindows(GetCurrentThreadId(), collect_window, (LPARAM)&windows);
        for (HWND w : windows) EnableWindow(w, FALSE);
    }
    ~DISABLED_WINDOWS() {
        for (HWND w : windows)
            if (IsWindow(w)) EnableWindow(w, TRUE);
    }

private:
    std::vector<HWND> windows;
};

HWND owner() {
    HWND w = WE_owner_hook ? (HWND)WE_owner_hook() : nullptr;
    return w && IsWindow(w) ? w : nullptr;
}

class C_WEP_WINDOW : public C_WEP {
public:
    void box(WE_BOX kind, const char* title, const char* text) override {
        UINT icon = kind == WE_BOX_ERROR ? MB_ICONWARNING : MB_ICONSTOP;
        HWND o = owner();
        DISABLED_WINDOWS disabled;
        MessageBoxW(o, WIDE_w(text).c_str(), WIDE_w(title).c_str(), MB_OK | icon | MB_TASKMODAL | MB_SETFOREGROUND);
    }

    // Until the program's own message dialogs exist, questions are system message boxes;
    // the box has no "all" button, so yes/no/all/cancel offers yes, no and cancel.
    int16_t ask(WE_ASK kind, const char* title, const char* text) override {
        UINT type = kind == WE_ASK_YES_NO       ? MB_YESNO | MB_ICONQUESTION
                    : kind == WE_ASK_NOTICE     ? MB_OK | MB_ICONINFORMATION
                                                : MB_YESNOCANCEL | MB_ICONQUESTION;
        HWND o = owner();
        int r = MessageBoxW(o, WIDE_w(text).c_str(), WIDE_w(title).c_str(), type | MB_TASKMODAL | MB_SETFOREGROUND);
        switch (r) {
        case IDYES:
        case IDOK: return WE_RES_OK;
        case IDNO: return WE_RES_NO;
        case IDCANCEL: return WE_RES_CANCEL;
        default: return 0;
        }
    }

    void message(const char* text) override {
        if (WE_message_hook) WE_message_hook(text);
    }

    void beep(int hz, int ms) override { Beep((DWORD)hz, (DWORD)ms); }
};

} // namespace

C_WEP* WE_window_presenter() {
    static C_WEP_WINDOW window;
    return &window;
}
