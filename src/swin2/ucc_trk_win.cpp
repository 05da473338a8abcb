// The two track controls: one design, the axis apart.
#include "swin2/ucc_trk.h"

#include <windowsx.h>

#include "common/hold.h"
#include "swin/ucc.h"
#include "swin/wgd.h"

// Runs both draggable bars from one message handler, with a flag set at creation choosing the x or
// y axis. A mouse message becomes a screen coordinate, the step since the last accepted one is
// added to the position, and the clamped result is stored and sent to the parent. The handler
// leaves moving the window to others, so a bar follows the mouse only if the parent acts on the
// notification.
static const char SRC_H[] = "..\\swin2\\ucc_htr";
static const char SRC_V[] = "..\\swin2\\ucc_vtr";

TRK_track* UCC_TRACK_of(HWND w) { return UCC_object<TRK_track>(w); }

static void notify(TRK_track* t) {
    HWND parent = GetParent(t->window);
    if (!parent) return;
    WPARAM id = (WPARAM)(GetDlgCtrlID(t->window) & 0xFFFF);
    // SendMessageW returns only after the parent has handled the change, so callers store the
    // position first; a parent that asks for it meanwhile gets the new one.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, UCC_TRACK_CHANGED), (LPARAM)t->window);
}

static int32_t clamp(const TRK_track* t, int32_t p) {
    return p < t->minimum ? t->minimum : p > t->maximum ? t->maximum : p;
}

// Stores a new position and tells the parent; nothing when it is the same.
static void move_to(TRK_track* t, int32_t p) {
    p = clamp(t, p);
    // This also lets the parent send the same position back from its handler without starting an
    // endless exchange.
    if (p == t->position) return;
    t->position = p;
    notify(t);
}

// The cursor of a mouse message, in client coordinates.
static POINT cursor_of(LPARAM lparam) {
    // The signed macros matter: under capture the cursor can be left of or above the control, and
    // -5 read as an unsigned word would be 65531.
    return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

// The cursor's screen coordinate on the control's axis.
static int32_t cursor_on_axis(const TRK_track* t, LPARAM lparam) {
    POINT c = cursor_of(lparam);
    // Screen coordinates stay comparable when the parent moves the control during a drag; client
    // coordinates would shift with it.
    ClientToScreen(t->window, &c);
    return t->vertical ? c.x : c.y;
}

static void hover(TRK_track* t, LPARAM lparam) {
    POINT c = cursor_of(lparam);
    RECT r;
    GetClientRect(t->window, &r);
    if (PtInRect(&r, c)) {
        // Without capture no mouse move would arrive once the cursor has left, and the release
        // below would never run.
        if (GetCapture() != t->window) SetCapture(t->window);
        SetCursor(t->drag_cursor);
    } else if (GetCapture() == t->window) {
        ReleaseCapture();
        SetCursor(t->arrow_cursor);
    }
}

static void paint(TRK_track* t) {
    PAINT_SCOPE p(t->window);
    RECT c;
    GetClientRect(t->window, &c);
    WGD_fill_rect(p.get(), &c, t->bar_colour);
}

static LRESULT handle(TRK_track* t, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        paint(t);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, since painting fills the whole client area; this avoids
        // flicker.
        return 1;
    case UCC_TRACK_SET_FIRST_COLOUR:
        t->first_colour = (COLORREF)wparam;
        InvalidateRect(t->window, nullptr, TRUE);
        return 0;
    case UCC_TRACK_SET_BAR_COLOUR:
        t->bar_colour = (COLORREF)wparam;
        InvalidateRect(t->window, nullptr, TRUE);
        return 0;
    case UCC_TRACK_SET_RANGE: {
        int32_t low = (int32_t)wparam, high = (int32_t)lparam;
        // An empty or reversed range leaves the old one in force.
        if (high <= low) return 0;
        t->minimum = low;
        t->maximum = high;
        if (t->position < low) {
            t->position = low;
            notify(t);
        }
        if (t->position > high) {
            t->position = high;
            notify(t);
        }
        return 1;
    }
    case UCC_TRACK_SET_POSITION: {
        int32_t p = (int32_t)wparam;
        if (p < t->minimum || p > t->maximum) {
            // Outside the range: clamped and told even when nothing changed.
            t->position = clamp(t, p);
            notify(t);
        } else {
            move_to(t, p);
        }
        return 1;
    }
    case UCC_TRACK_GET_POSITION:
        return t->position;
    case WM_MOUSEMOVE: {
        if (!t->dragging) {
            hover(t, lparam);
            return 0;
        }
        SetCursor(t->drag_cursor);
        int32_t c = cursor_on_axis(t, lparam);
        // A step outside the bounds leaves the last coordinate alone, so coming back inside
        // measures from the last accepted step.
        if (c < t->drag_low || c > t->drag_high) return 0;
        int32_t delta = c - t->last;
        t->last = c;
        if (delta) move_to(t, t->position + delta);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetCapture(t->window);
        t->dragging = 1;
        t->last = cursor_on_axis(t, lparam);
        // The cursor coordinates at which the position would reach its limits: pressed at 500 with
        // position 300 in 0 to 600, they are 200 and 800.
        t->drag_low = t->last + (t->minimum - t->position);
        t->drag_high = t->last + (t->maximum - t->position);
        return 0;
    case WM_LBUTTONUP:
        if (t->dragging) {
            // The bounds of a move do not apply: the rest of the way is taken, clamped.
            int32_t c = cursor_on_axis(t, lparam);
            // With position 590 at coordinate 790, a release at 850 gives 650, clamped to 600.
            if (c != t->last) move_to(t, t->position + (c - t->last));
        }
        t->dragging = 0;
        hover(t, lparam);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture passing to another window, or to none, ends the drag; the position reached
        // stays.
        if ((HWND)lparam != t->window) t->dragging = 0;
        return 0;
    }
    return DefWindowProcW(t->window, message, wparam, lparam);
}

static void create(TRK_track* t, int16_t vertical) {
    t->vertical = vertical;
    t->bar_colour = GetSysColor(COLOR_MENU);
    t->arrow_cursor = LoadCursorW(nullptr, IDC_ARROW);
    t->drag_cursor = LoadCursorW(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS);
    // Set directly, so the parent gets no notification for the starting position.
    t->position = 300;
    t->minimum = 0;
    t->maximum = 600;
}
static int16_t create_horizontal(TRK_track* t) {
    create(t, 0);
    return 1;
}
static int16_t create_vertical(TRK_track* t) {
    create(t, 1);
    return 1;
}

static const UCC_KIND<TRK_track> HORIZONTAL = {SRC_H, create_horizontal, nullptr, handle};
static const UCC_KIND<TRK_track> VERTICAL = {SRC_V, create_vertical, nullptr, handle};

LRESULT CALLBACK UCC_HTRACK_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return UCC_procedure<TRK_track, HORIZONTAL>(w, message, wparam, lparam);
}
LRESULT CALLBACK UCC_VTRACK_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return UCC_procedure<TRK_track, VERTICAL>(w, message, wparam, lparam);
}
