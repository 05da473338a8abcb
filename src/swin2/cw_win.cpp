// The client window: creation, scrolling and its timer.
#include "swin2/cw.h"

#include <initializer_list>

#include "common/st.h"
#include "swin2/scroll.h"
#include "swin2/umain.h"
#include "win/we.h"

// Keeps a window's scroll bars in step with its content and gives it a regular timer tick. Size
// changes, scrolling and posted requests lead to CW_update_scroll_bars, which asks
// get_content_extent where the content lies and sets both bars from what SCROLL_decide returns. A
// derived window supplies get_content_extent and scroll_content, and the two must agree, because
// positions are worked out again from the extent after each move.
static const char SRC[] = "..\\swin2\\cw";

C_CW::C_CW(C_UMAIN* o) : owner(o) {
    ST_copy(class_name, "IBS_CLIENT_AREA_WINDOW", BW_NAME_MAX);
    title[0] = 0;
    window_class.hbrBackground = (HBRUSH)(COLOR_MENU + 1);
    style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    static_assert((WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN) == 0x56000000, "client style");
    ex_style = WS_EX_CLIENTEDGE;
    // Read once, so the owner's window must exist by now; only a framed child reads it again, in
    // CW_create.
    parent = o ? o->window : nullptr;
}

C_CW::~C_CW() {
    // The timer is stopped while the handle is still valid, as the base destructor destroys the
    // window next.
    if (window) KillTimer(window, BW_TIMER);
}

LRESULT C_CW::on_paint(WPARAM wparam, LPARAM lparam) { return C_BW::on_paint(wparam, lparam); }

LRESULT C_CW::on_size(int32_t w, int32_t h, WPARAM) {
    // Both are -1 until the first WM_SIZE, which has nothing to compare with and only records the
    // size.
    if (last_width >= 0 && last_height >= 0) {
        // Content scrolled off the left or top edge comes back as the window grows, so no
        // empty band opens at the right or bottom.
        RECT e;
        get_content_extent(&e);
        MapWindowPoints(nullptr, window, (POINT*)&e, 2);
        // Growing from 300 to 400 with the content's left edge at -60 gives 100, which is then cut
        // to 60, so the edge lands exactly on 0.
        int32_t dx = w > last_width && e.left < 0 ? w - last_width : 0;
        int32_t dy = h > last_height && e.top < 0 ? h - last_height : 0;
        // Never further than the content is off the edge.
        if (dx > -e.left) dx = -e.left;
        if (dy > -e.top) dy = -e.top;
        if (dx || dy) scroll_content(dx, dy);
    }
    // Recorded before the bars are updated: showing or hiding a bar changes the client area and
    // sends another WM_SIZE into this method, which must compare with the present size.
    last_width = w;
    last_height = h;
    CW_update_scroll_bars(this);
    return 0;
}

LRESULT C_CW::on_enter_size_move() { return 0; }
LRESULT C_CW::on_exit_size_move() {
    CW_update_scroll_bars(this);
    return 0;
}
void C_CW::on_init(WPARAM, LPARAM) {}
int16_t C_CW::on_key(uint16_t) { return 1; }
LRESULT C_CW::on_query_end_session(LPARAM) { return 1; }
int16_t C_CW::on_close_request() { return 1; }
LRESULT C_CW::on_command(WPARAM wparam, LPARAM) {
    on_control_command(LOWORD(wparam), HIWORD(wparam));
    return 0;
}
LRESULT C_CW::on_notify(WPARAM wparam, LPARAM lparam) {
    NMHDR* n = (NMHDR*)lparam;
    on_control_notify((int32_t)wparam, n ? (int32_t)n->code : 0, n);
    return 0;
}
LRESULT C_CW::on_destroy(WPARAM, LPARAM) { return 0; }
// 1 makes the window procedure drop SC_MOVE, so a window that is not movable stays in place.
LRESULT C_CW::on_system_move() { return movable ? 0 : 1; }

LRESULT C_CW::on_scroll(int16_t vertical, int32_t code, int32_t) {
    int bar = vertical ? SB_VERT : SB_HORZ;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &si);
    // The end of a drag lifts the block on updates, and the posted message then recomputes the
    // bars once.
    if (code == SCROLL_END) {
        tracking = 0;
        PostMessageW(window, WMU_UPDATE_SCROLL_BARS, 0, 0);
        return 0;
    }
    if (code == SCROLL_THUMB_TRACK) tracking = 1;
    SCROLL_AXIS a = {si.nMin, si.nMax, (int32_t)si.nPage, si.nPos};
    int32_t old = si.nPos;
    // The position from the message has only 16 bits, so the 32-bit nTrackPos is used for the
    // thumb.
    int32_t now = SCROLL_position(a, code, si.nTrackPos);
    // Content moves against the position: going from 40 to 55 shifts it by -15, up or to the left.
    if (vertical)
        scroll_content(0, old - now);
    else
        scroll_content(old - now, 0);
    si.fMask = SIF_POS;
    si.nPos = now;
    SetScrollInfo(window, bar, &si, TRUE);
    // While the thumb is dragged the range stays as it is; the update waits for SCROLL_END.
    if (!tracking) CW_update_scroll_bars(this);
    return 0;
}

LRESULT C_CW::default_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        on_timer(wparam);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return (LRESULT)on_control_colour((HDC)wparam, (HWND)lparam);
    case WMU_UPDATE_SCROLL_BARS:
        CW_update_scroll_bars(this);
        return 0;
    }
    // Nonzero means the derived window has dealt with the message, and the default handling is
    // skipped.
    if (on_other_message(message, wparam, lparam)) return 0;
    return DefWindowProcW(w, message, wparam, lparam);
}

LRESULT C_CW::on_control_command(int32_t, int32_t) { return 0; }
LRESULT C_CW::on_control_notify(int32_t, int32_t, NMHDR*) { return 0; }
int16_t C_CW::scroll_content(int32_t, int32_t) { return 1; }
int16_t C_CW::get_content_extent(RECT* extent) {
    if (extent) SetRectEmpty(extent);
    return 1;
}
int16_t C_CW::on_other_message(UINT, WPARAM, LPARAM) { return 0; }
int16_t C_CW::on_timer(WPARAM) { return 1; }
HBRUSH C_CW::on_control_colour(HDC, HWND) { return nullptr; }
int32_t C_CW::char_width() { return 1; }
int32_t C_CW::line_height() { return 1; }
int16_t C_CW::pretranslate(MSG*) { return 0; }
int16_t C_CW::may_close() { return 1; }
int16_t C_CW::spare_op_d() { return 1; }

int16_t CW_create(C_CW* cw) {
    if (WE_BROKEN(!cw)) return 0;
    // A framed window replaces the constructor's styles completely, so flags a derived class added
    // to them earlier are lost.
    if (cw->own_frame) {
        cw->style = WS_VISIBLE | WS_CLIPCHILDREN;
        cw->ex_style = WS_EX_DLGMODALFRAME;
        if (cw->caption) cw->style |= WS_CAPTION;
        if (cw->system_menu) cw->style |= WS_SYSMENU;
        if (cw->sizable) cw->style |= WS_THICKFRAME;
        if (cw->child) {
            cw->style |= WS_CHILD | WS_CLIPSIBLINGS;
            cw->parent = cw->owner ? cw->owner->window : nullptr;
        } else {
            cw->parent = nullptr;
        }
    }
    if (!BW_register_class_once(cw)) return 0;
    if (!BW_create(cw)) return 0;
    // The system does not activate child windows, so the frame is told to draw its title bar as
    // active.
    if (cw->own_frame) SendMessageW(cw->window, WM_NCACTIVATE, TRUE, 0);
    SetWindowPos(cw->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetFocus(cw->window);
    // Each tick arrives as WM_TIMER in default_message and goes on to on_timer.
    SetTimer(cw->window, BW_TIMER, BW_TIMER_MS, nullptr);
    return 1;
}

void CW_update_scroll_bars(C_CW* cw) {
    if (!cw || !cw->window || cw->tracking || cw->updating_scroll_bars) return;
    RECT e;
    cw->get_content_extent(&e);
    MapWindowPoints(nullptr, cw->window, (POINT*)&e, 2);
    RECT c;
    GetClientRect(cw->window, &c);
    // A minimised window has an empty client area, which says nothing about the bars it needs.
    if (!c.left && !c.top && !c.right && !c.bottom) return;
    SCROLL_BARS b = SCROLL_decide({e.left, e.top, e.right, e.bottom}, {c.left, c.top, c.right, c.bottom},
                                  cw->hbar_shown, cw->vbar_shown, GetSystemMetrics(SM_CYHSCROLL),
                                  GetSystemMetrics(SM_CXVSCROLL));
    cw->hbar_shown = b.hbar_shown;
    cw->vbar_shown = b.vbar_shown;
    // SetScrollInfo can send WM_SIZE and so lead back here through on_size; the flag turns that
    // inner call away.
    cw->updating_scroll_bars = 1;
    for (int bar : {SB_VERT, SB_HORZ}) {
        const SCROLL_AXIS& a = bar == SB_VERT ? b.vertical : b.horizontal;
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        // Without SIF_DISABLENOSCROLL a bar vanishes when its page covers the whole range, as with
        // 0 to 99 and a page of 100.
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = a.minimum;
        si.nMax = a.maximum;
        si.nPage = (UINT)a.page;
        si.nPos = a.position;
        SetScrollInfo(cw->window, bar, &si, TRUE);
    }
    cw->updating_scroll_bars = 0;
}
