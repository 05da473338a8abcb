// The window presenter of the programs.
#include <windows.h>

#include <string>
#include <vector>

#include "common/mm.h"
#include "common/wide.h"
#include "swin/wgd.h"
#include "win/dw_wm.h"
#include "win/we.h"

// Same text as in we.cpp, so internal errors from the two files differ only in their line number.
static const char SRC[] = "..\\win\\we";

// While a hook is null, boxes and dialogs get no owner and progress lines are dropped.
void* (*WE_owner_hook)() = nullptr;
void (*WE_message_hook)(const char* text) = nullptr;

namespace {

BOOL CALLBACK collect_window(HWND w, LPARAM list) {
    // Windows already disabled are left out, so the destructor does not enable what someone else
    // had disabled.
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
        // A window may have been destroyed while the box was up, so its handle is checked before
        // use.
        for (HWND w : windows)
            if (IsWindow(w)) EnableWindow(w, TRUE);
    }

private:
    std::vector<HWND> windows;
};

HWND owner() {
    HWND w = WE_owner_hook ? (HWND)WE_owner_hook() : nullptr;
    // A handle whose window has gone counts as no owner.
    return w && IsWindow(w) ? w : nullptr;
}

class C_WEP_WINDOW : public C_WEP {
public:
    void box(WE_BOX kind, const char* title, const char* text) override {
        UINT icon = kind == WE_BOX_ERROR ? MB_ICONWARNING : MB_ICONSTOP;
        HWND o = owner();
        DISABLED_WINDOWS disabled;
        WGD_MODAL modal;
        // The converted strings are temporaries that live until the call returns, which is as long
        // as the box is up.
        MessageBoxW(o, WIDE_w(text).c_str(), WIDE_w(title).c_str(), MB_OK | icon | MB_TASKMODAL | MB_SETFOREGROUND);
    }

    // Questions and notices are the program's own message dialogs; questions are centred
    // in the work area, the notice over its owner.
    int16_t ask(WE_ASK kind, const char* title, const char* text) override {
        HWND o = owner();
        C_DIALOG* d = nullptr;
        switch (kind) {
        case WE_ASK_YES_NO: d = new (SRC, __LINE__) C_DW_WM_YES_NO(o, title, text); break;
        case WE_ASK_YES_NO_ALL: d = new (SRC, __LINE__) C_DW_WM_YES_NO_ALL(o, title, text); break;
        case WE_ASK_YES_NO_CANCEL: d = new (SRC, __LINE__) C_DW_WM_YES_NO_CANCEL(o, title, text); break;
        case WE_ASK_NOTICE:
            // The title is not used for a notice.
            d = new (SRC, __LINE__) C_DW_WM_ANY_KEY(o, text);
            if (d) d->place_over_parent();
            break;
        }
        // Also reached for a kind outside the four cases. The error appears as a box of its own,
        // and the 0 tells the caller that nothing was asked.
        if (!d) {
            WE_internal_error(SRC, __LINE__);
            return 0;
        }
        int32_t result;
        {
            // The inner scope enables the thread's windows again before the dialog object is
            // destroyed.
            DISABLED_WINDOWS disabled;
            result = d->run_modal();
        }
        MM_destroy(d, SRC, __LINE__);
        return (int16_t)result;
    }

    void message(const char* text) override {
        if (WE_message_hook) WE_message_hook(text);
    }

    // Beep returns only when the tone has ended, so successive tones play in order and the calling
    // thread waits for them.
    void beep(int hz, int ms) override { Beep((DWORD)hz, (DWORD)ms); }
};

} // namespace

C_WEP* WE_window_presenter() {
    // Built on the first call and kept until the program ends; callers must not delete it.
    static C_WEP_WINDOW window;
    return &window;
}
