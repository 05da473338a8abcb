// Dialog base: the modal run, binding windows to their objects, placement, commands.
#include "swin/dialog.h"

#include "common/wide.h"
#include "swin/wgd.h"
#include "swin/wrc.h"
#include "win/we.h"

// Runs a dialog modally and leads its window's messages back to the C_DIALOG behind it. run_modal
// puts the object into an open-dialog slot and marks it pending; the first message to reach
// DIALOG_procedure lets dialog_of bind the new window to it, and later ones find it by handle.
// WM_INITDIALOG fills and places the window, so the placement has to be chosen before run_modal.
// Commands go to the message map first, and end_dialog supplies the value that run_modal returns.
static const char SRC[] = "..\\swin\\dialog";

C_DIALOG::C_DIALOG(HWND o) : owner(o ? o : WGD_top_window()) {}

void C_DIALOG::place_over_parent() {
    at_position = in_parent = on_screen = 0;
    over_parent = 1;
}

void C_DIALOG::place_on_screen() {
    at_position = in_parent = over_parent = 0;
    on_screen = 1;
}

void C_DIALOG::place_at(int32_t x, int32_t y) {
    in_parent = over_parent = on_screen = 0;
    at_position = 1;
    position_x = x;
    position_y = y;
}

void C_DIALOG::place_in_parent(int32_t x, int32_t y) {
    at_position = over_parent = on_screen = 0;
    in_parent = 1;
    position_x = x;
    position_y = y;
}

int32_t C_DIALOG::run_modal() {
    if (!WGD_add_open_dialog(this)) {
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    const void* t = WRC_dialog_template(template_id);
    if (!t) {
        // The slot must not keep an object its caller is about to destroy.
        WGD_remove_open_dialog(this);
        return 0;
    }
    // Set before the call, because the first messages arrive while the window is being created,
    // when dialog_of has only this mark to go by.
    pending_bind = 1;
    INT_PTR r;
    {
        WGD_MODAL modal;
        r = DialogBoxIndirectParamW(WGD_app->instance, (LPCDLGTEMPLATEW)t, owner, DIALOG_procedure, 0);
    }
    // Still set if creation failed before any message reached the procedure.
    pending_bind = 0;
    window = nullptr;
    if (!WGD_remove_open_dialog(this)) {
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    // Windows gives -1 when it cannot make the window; a negative result given to end_dialog would
    // be taken for the same failure.
    if (r < 0) {
        WE_internal_error(SRC, __LINE__);
        return WE_RES_ABORT;
    }
    return (int32_t)r;
}

int16_t C_DIALOG::set_title(const char* text) {
    if (WE_BROKEN(!text)) return 0;
    return window && SetWindowTextW(window, WIDE_w(text).c_str()) ? 1 : 0;
}

void C_DIALOG::end_dialog(int32_t result) {
    if (result == WE_RES_CANCEL) cancelled = 1;
    // EndDialog only marks the dialog as finished; the window is destroyed after the current
    // handler returns.
    if (window) EndDialog(window, result);
}

int16_t C_DIALOG::on_message(UINT message, WPARAM wparam, LPARAM) {
    const DIALOG_MAP_ROW* row = message_map();
    if (!row) return 0;
    // The first match wins. A click on button 101 has notification 0 and matches wparam 101;
    // notification 1 from it matches 65637 (1 << 16 | 101).
    for (; row->flags; row++)
        if ((row->flags & DIALOG_ROW_LIVE) == DIALOG_ROW_LIVE && row->message == message &&
            row->wparam == (uint32_t)wparam) {
            row->handler(this);
            return 1;
        }
    return 0;
}

POINT DIALOG_keep_on(const RECT& work, SIZE size, POINT p) {
    // On a work area from 0 to 1920, a window 400 wide wanted at 1700 moves to 1520; one 2000 wide
    // would go to -80 and is then set to 0.
    if (p.x + size.cx > work.right) p.x = work.right - size.cx;
    if (p.x < work.left) p.x = work.left;
    if (p.y + size.cy > work.bottom) p.y = work.bottom - size.cy;
    if (p.y < work.top) p.y = work.top;
    return p;
}

namespace {

// The object of a dialog window: the one bound to it, else the oldest one whose window is
// being made, which is bound now.
C_DIALOG* dialog_of(HWND w) {
    if (!WGD_app) return nullptr;
    // Bound windows are looked up first, so that a message to an outer dialog does not bind its
    // window to an inner one still being made.
    for (C_DIALOG* d : WGD_app->open_dialogs)
        if (d && d->window == w) return d;
    for (C_DIALOG* d : WGD_app->open_dialogs)
        if (d && d->pending_bind) {
            d->window = w;
            d->pending_bind = 0;
            return d;
        }
    return nullptr;
}

// The centre of `r` less half the size; each halving truncates toward zero.
POINT centred(const RECT& r, SIZE size) {
    return {(r.left + r.right) / 2 - size.cx / 2, (r.top + r.bottom) / 2 - size.cy / 2};
}

void place(C_DIALOG* d) {
    RECT work, r;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(d->window, &r);
    SIZE size = {r.right - r.left, r.bottom - r.top};
    bool owned = d->owner && IsWindow(d->owner);
    POINT p;
    if (d->at_position) {
        p = {d->position_x, d->position_y};
    } else if (d->in_parent) {
        p = {d->position_x, d->position_y};
        // Without a valid owner the coordinates are taken as screen ones.
        if (owned) ClientToScreen(d->owner, &p);
    } else if (d->over_parent && owned) {
        RECT o;
        GetWindowRect(d->owner, &o);
        p = centred(o, size);
    } else {
        p = centred(work, size);
    }
    p = DIALOG_keep_on(work, size, p);
    SetWindowPos(d->window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void open(C_DIALOG* d) {
    if (!d->init_dialog()) {
        // A refused start leaves through the ordinary cancel command, without after_show.
        PostMessageW(d->window, WM_COMMAND, WE_RES_CANCEL, 0);
        return;
    }
    PostMessageW(d->window, WMU_DIALOG_SHOWN, 0, 0);
    // Placed after init_dialog, so that a size changed there counts in the centring.
    place(d);
}

} // namespace

INT_PTR CALLBACK DIALOG_procedure(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    C_DIALOG* d = dialog_of(w);
    if (!d) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        open(d);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        // A matching row replaces the default closing below; can_close is asked for OK and ALL,
        // not for cancel.
        int16_t matched = d->on_message(message, wparam, lparam);
        switch (id) {
        case WE_RES_OK:
        case WE_RES_ALL:
            if (!matched && d->can_close()) d->end_dialog(id);
            return TRUE;
        case WE_RES_CANCEL:
            if (!matched) d->end_dialog(WE_RES_CANCEL);
            return TRUE;
        default: return matched;
        }
    }
    case WM_CHAR: return d->on_message(message, wparam, lparam);
    case WM_SIZE: d->on_resize(wparam, lparam); return FALSE;
    case WM_RBUTTONDOWN: WE_beep_rising(); return TRUE;
    case WMU_DIALOG_SHOWN: d->after_show(); return TRUE;
    default: return FALSE;
    }
}
