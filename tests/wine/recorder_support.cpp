/*
 * A window property carries the recorder's pointer from the constructor to the static procedure,
 * which logs each message and hands it to the procedure it replaced. The destructor or
 * WM_NCDESTROY, whichever comes first, undoes both.
 */
#include "wine/recorder_support.h"

#include <algorithm>

#include "wine/frame_support.h"

static const wchar_t PROPERTY[] = L"KORVAN_TEST_RECORDER";

MESSAGE_RECORDER::MESSAGE_RECORDER(HWND w) : window(w) {
    // Set before the procedure is swapped: without the property, proc records nothing and bypasses
    // the original procedure.
    SetPropW(w, PROPERTY, (HANDLE)this);
    original = (WNDPROC)SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)proc);
}

MESSAGE_RECORDER::~MESSAGE_RECORDER() {
    if (!IsWindow(window)) return;
    SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)original);
    RemovePropW(window, PROPERTY);
}

LRESULT CALLBACK MESSAGE_RECORDER::proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    MESSAGE_RECORDER* r = (MESSAGE_RECORDER*)GetPropW(w, PROPERTY);
    if (!r) return DefWindowProcW(w, message, wparam, lparam);
    r->messages.push_back(message);
    WNDPROC next = r->original;
    if (message == WM_NCDESTROY) { // the window goes: the recorder lets go of it
        SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)next);
        RemovePropW(w, PROPERTY);
    }
    return CallWindowProcW(next, w, message, wparam, lparam);
}

int MESSAGE_RECORDER::count(UINT message) const {
    return (int)std::count(messages.begin(), messages.end(), message);
}

bool MESSAGE_RECORDER::invalidates(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    drain();
    // Empties the update region, so that one found after the send comes from this message.
    UpdateWindow(window);
    LRESULT r = SendMessageW(window, message, wparam, lparam);
    if (result) *result = r;
    return GetUpdateRect(window, nullptr, FALSE) != FALSE;
}

int MESSAGE_RECORDER::paints() {
    // Counted as a difference, so paints recorded earlier do not add in.
    int before = count(WM_PAINT);
    drain();
    return count(WM_PAINT) - before;
}
