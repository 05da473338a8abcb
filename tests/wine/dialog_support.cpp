/*
 * Answers modal dialogs from inside the thread that runs them. The constructor starts a thread
 * timer, and the modal loop itself dispatches its ticks, so a step runs while the test is still
 * blocked in the dialog's run. A tick finds the top dialog, lets one tick pass, records a
 * snapshot, then takes the oldest queued step and runs it. Steps must be queued before the dialog
 * runs, or by an earlier step.
 */
#include "wine/dialog_support.h"

#include <gtest/gtest.h>

#include "common/wide.h"

namespace {

// A timer callback gets no user pointer, so tick finds its object here; only one answerer can be
// served at a time.
ANSWERER* active = nullptr;

BOOL CALLBACK find_dialog(HWND w, LPARAM out) {
    wchar_t cls[16] = L"";
    GetClassNameW(w, cls, 16);
    if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(w) && IsWindowEnabled(w)) {
        *(HWND*)out = w;
        return FALSE;
    }
    return TRUE;
}

std::string text_of(HWND w) {
    wchar_t buf[512] = L"";
    GetWindowTextW(w, buf, 512);
    return WIDE_n(buf);
}

struct KIDS {
    HWND dialog;
    std::vector<HWND> list;
};

BOOL CALLBACK collect_child(HWND w, LPARAM kids) {
    KIDS* k = (KIDS*)kids;
    // EnumChildWindows also visits deeper descendants; only direct children are kept.
    if (GetParent(w) == k->dialog) k->list.push_back(w);
    return TRUE;
}

std::vector<HWND> children(HWND d) {
    KIDS k = {d, {}};
    EnumChildWindows(d, collect_child, (LPARAM)&k);
    return k.list;
}

std::wstring class_of(HWND w) {
    wchar_t cls[64] = L"";
    GetClassNameW(w, cls, 64);
    return cls;
}

// The key as the dialog's own loop gets it from the queue.
void post_key(HWND d, UINT message, WPARAM key, LPARAM flags) {
    HWND focus = GetFocus();
    HWND to = focus && IsChild(d, focus) ? focus : d;
    // Posted, not sent: the key must pass through the modal loop, which turns Enter and Esc into
    // commands. The low bit is a repeat count of 1.
    PostMessageW(to, message, key, flags | 1);
}

// Set KORVAN_DIALOG_SHOTS to a directory to have every dialog photographed: the answerer
// leaves NN.ready there and waits until a screenshot taker outside removes it.
bool shooting = false; // the answerer's own ticks wait meanwhile

void offer_shot(HWND d, int n) {
    wchar_t dir[MAX_PATH];
    if (!GetEnvironmentVariableW(L"KORVAN_DIALOG_SHOTS", dir, MAX_PATH)) return;
    // Painted, and shown by the window manager: Wine flushes its drawing while it pumps.
    shooting = true;
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 400;) {
        MSG m;
        // This loop dispatches the answerer's timer too, so tick is re-entered here and returns
        // because of the flag.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(20);
    }
    shooting = false;
    wchar_t name[MAX_PATH + 16];
    swprintf(name, MAX_PATH + 16, L"%ls\\%02d.ready", dir, n);
    HANDLE f = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    CloseHandle(f);
    UpdateWindow(d);
    // Gives up after about 10 seconds (100 waits of 100 ms), so an absent screenshot taker cannot
    // hang the test.
    for (int i = 0; i < 100 && GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES; i++)
        Sleep(100);
}

} // namespace

HWND top_dialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog, (LPARAM)&found);
    return found;
}

SEEN look_at(HWND d) {
    SEEN s = {d,  text_of(d), {}, {}, {}, GetWindow(d, GW_OWNER), {}, {}, (DWORD)GetWindowLongW(d, GWL_STYLE),
              (DWORD)GetWindowLongW(d, GWL_EXSTYLE)};
    GetWindowRect(d, &s.rect);
    if (s.owner) {
        GetWindowRect(s.owner, &s.owner_rect);
        // The point starts as 0,0, so this yields the client origin in screen coordinates.
        ClientToScreen(s.owner, &s.owner_client);
    }
    for (HWND c : children(d)) {
        std::wstring cls = class_of(c);
        if (_wcsicmp(cls.c_str(), L"Button") == 0) s.buttons.push_back(text_of(c));
        if (_wcsicmp(cls.c_str(), L"Static") == 0) s.statics.push_back(text_of(c));
    }
    return s;
}

std::string control_text(HWND d, int id) {
    return text_of(GetDlgItem(d, id));
}

void set_control_text(HWND d, int id, const char* text) {
    SetDlgItemTextW(d, id, WIDE_w(text).c_str());
}

ANSWERER::ANSWERER() {
    active = this;
    timer = SetTimer(nullptr, 0, 30, tick);
}

ANSWERER::~ANSWERER() {
    KillTimer(nullptr, timer);
    // A tick already queued can outlive KillTimer; it then finds null and returns.
    active = nullptr;
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
}

ANSWERER& ANSWERER::then(std::function<void(HWND)> step) {
    steps.push_back(std::move(step));
    return *this;
}

ANSWERER& ANSWERER::input(const std::string& what) {
    return then([what](HWND d) {
        if (what == "Enter" || what == "Esc") {
            post_key(d, WM_KEYDOWN, what == "Enter" ? VK_RETURN : VK_ESCAPE, 0);
        } else if (what.rfind("Alt+", 0) == 0) {
            // Setting 0x20 makes the letter lower case ('A' 0x41 becomes 'a' 0x61); bit 29 says
            // that Alt is held.
            post_key(d, WM_SYSCHAR, (WPARAM)(what[4] | 0x20), 1 << 29);
        } else if (what == "close") {
            PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (what == "double click") {
            SendDlgItemMessageW(d, 100, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
        } else {
            for (HWND c : children(d))
                if (_wcsicmp(class_of(c).c_str(), L"Button") == 0 && text_of(c) == what) {
                    SendMessageW(c, BM_CLICK, 0, 0);
                    return;
                }
            ADD_FAILURE() << "no button " << WIDE_to_utf8(what.c_str()) << " in "
                          << WIDE_to_utf8(text_of(d).c_str());
            // Ends the run, so a wrong button text fails the test instead of blocking it.
            EndDialog(d, 998);
        }
    });
}

void CALLBACK ANSWERER::tick(HWND, UINT, UINT_PTR, DWORD) {
    ANSWERER* a = active;
    if (!a || shooting) return;
    HWND d = top_dialog();
    if (!d) return;
    DWORD now = GetTickCount();
    if (d != a->last) { // let it paint first
        a->last = d;
        a->last_since = now;
        return;
    }
    if (a->steps.empty()) {
        // Counted from when the dialog was first noticed or from the last step.
        if (now - a->last_since > 8000) { // nobody answers it: end it so that the test goes on
            ADD_FAILURE() << "unanswered dialog: " << WIDE_to_utf8(text_of(d).c_str());
            EndDialog(d, 999);
        }
        return;
    }
    // Recorded before the step, which may destroy the window.
    a->seen.push_back(look_at(d));
    static int shots = 0;
    offer_shot(d, ++shots);
    std::function<void(HWND)> step = std::move(a->steps.front());
    // Removed before it runs: a nested dialog re-enters tick, which must find the next step in
    // front, not this one again.
    a->steps.pop_front();
    a->last_since = now;
    step(d); // may run a nested dialog, which this timer answers too
}
