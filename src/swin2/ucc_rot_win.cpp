// The rotating-text control.
#include "swin2/ucc_rot.h"

#include <string>

#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/ucc.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "swin2/ucc_titl.h"
#include "win/we.h"

// Scrolls a line of text by drawing it once into an off-screen strip and copying that strip to the
// window at a moving offset. A change of text, face or size fits the font to the height, measures
// the text with that font and rebuilds the strip, in that order, since each step uses the result
// of the one before. The timer advances the offset and draws straight to the window, while
// WM_PAINT copies the same strip. Text that fits the width is drawn once, centred, and copied
// without an offset.
static const char SRC[] = "..\\swin2\\ucc_rot";
static const char SECTION[] = "UCC_ROT_robot_text_window";

C_UCC_ROT* UCC_ROT_of(HWND w) { return UCC_object<C_UCC_ROT>(w); }

// Runs after create has set the defaults: a value the store does not have is written there as the
// object holds it, and without a store the defaults stay.
static void read_settings(C_UCC_ROT* r) {
    if (!WCO_store) return;
    if (!WCO_get_text_in(WCO_store, SECTION, "font_name", r->face, UCC_ROT_FACE_MAX))
        WCO_put_text_in(WCO_store, SECTION, "font_name", r->face);
    if (!WCO_get_int_in(WCO_store, SECTION, "pixel_shift", &r->pixel_shift))
        WCO_put_int_in(WCO_store, SECTION, "pixel_shift", r->pixel_shift);
    if (!WCO_get_int_in(WCO_store, SECTION, "timer_period", &r->timer_period))
        WCO_put_int_in(WCO_store, SECTION, "timer_period", r->timer_period);
}

static RECT client(C_UCC_ROT* r) {
    RECT c;
    GetClientRect(r->window, &c);
    return c;
}

static int16_t fit_height(C_UCC_ROT* r) {
    WINDOW_DC dc(r->window);
    if (!dc) return 0;
    return UCC_TITLE_fit_height(dc.get(), r->face, client(r).bottom, &r->font, &r->points);
}

static void measure(C_UCC_ROT* r) {
    r->text_width = 0;
    if (!r->text || !r->font) return;
    WINDOW_DC dc(r->window);
    // The extent depends on the selected font, so this must follow the fitting; with no text or
    // font the width stays 0 and the control counts as standing still.
    SELECT_SCOPE selected(dc.get(), r->font.get());
    std::wstring w = WIDE_w(r->text);
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc.get(), w.c_str(), (int)w.size(), &size);
    r->text_width = size.cx;
}

// Text exactly as wide as the client stands still. The client size is read anew on each call, so a
// strip must be rebuilt after a resize to match the answer.
static bool scrolls(C_UCC_ROT* r) { return client(r).right < r->text_width; }

static void draw_text(HDC dc, const std::wstring& text, int32_t left, int32_t right, int32_t height) {
    RECT box = {left, 0, right, height};
    DrawTextW(dc, text.c_str(), (int)text.size(), &box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

static void rebuild(C_UCC_ROT* r) {
    r->strip.reset();
    RECT c = client(r);
    bool moving = scrolls(r);
    // A moving strip holds two copies and the gap: 405 pixels for a text of 200. The largest
    // offset is then 204, which leaves 201 pixels to show, more than a client narrower than the
    // text can need, so no bare edge appears.
    r->strip_width = moving ? 2 * r->text_width + UCC_ROT_GAP : c.right;
    r->strip_height = c.bottom;
    if (r->strip_width <= 0 || r->strip_height <= 0) return;
    WINDOW_DC screen(r->window);
    MEMORY_DC dc(screen.get());
    r->strip.reset(CreateCompatibleBitmap(screen.get(), r->strip_width, r->strip_height));
    if (!r->strip || !dc) return;
    // GDI allows a bitmap in only one memory context at a time, so the scope must end here before
    // draw can select the strip.
    SELECT_SCOPE strip(dc.get(), r->strip.get());
    RECT all = {0, 0, r->strip_width, r->strip_height};
    // The background is filled before the test for text, so a cleared control gets an empty strip
    // that covers the old words.
    WGD_fill_rect(dc.get(), &all, r->back_colour);
    if (!r->text || (!r->font && !fit_height(r))) return;
    SELECT_SCOPE font(dc.get(), r->font.get());
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), r->text_colour);
    std::wstring text = WIDE_w(r->text);
    if (!moving) {
        draw_text(dc.get(), text, 0, c.right, c.bottom);
        return;
    }
    draw_text(dc.get(), text, 0, r->text_width, c.bottom);
    if (r->second_set) SetTextColor(dc.get(), r->second_colour);
    // The second copy starts one text width and a gap along, at 205 for a text of 200, exactly
    // where the offset wraps to 0; the wrap is therefore seamless when both colours are equal.
    draw_text(dc.get(), text, r->text_width + UCC_ROT_GAP, 2 * r->text_width + UCC_ROT_GAP, c.bottom);
}

static void draw(C_UCC_ROT* r, HDC dc) {
    if (!r->strip) return;
    MEMORY_DC source(dc);
    SELECT_SCOPE selected(source.get(), r->strip.get());
    // A growing offset moves the strip to the left, so a positive shift scrolls left and a
    // negative one right.
    int32_t x = scrolls(r) ? -r->offset : 0;
    BitBlt(dc, x, 0, r->strip_width, r->strip_height, source.get(), 0, 0, SRCCOPY);
}

static void start_timer(C_UCC_ROT* r) {
    if (r->timer_period < UCC_ROT_MIN_PERIOD) r->timer_period = UCC_ROT_MIN_PERIOD;
    // Setting a timer with the same window and number replaces the running one, so a new period
    // needs no KillTimer first.
    SetTimer(r->window, UCC_ROT_TIMER, (UINT)r->timer_period, nullptr);
}

static void tick(C_UCC_ROT* r) {
    if (r->running) {
        // A negative shift moves the text the other way and wraps at the other end, so the
        // text never leaves the control; the sum is taken wide for any shift.
        int64_t period = (int64_t)r->text_width + UCC_ROT_GAP, next = (int64_t)r->offset + r->pixel_shift;
        if (next >= period) next = 0;
        // The remainder keeps the sign, so the period is added: with a text of 200, offset 0 and
        // shift -3 give 202. The second remainder turns an exact multiple such as -205 into 0
        // instead of 205. The period is at least 5, so it is never a zero divisor.
        if (next < 0) next = (next % period + period) % period;
        r->offset = (int32_t)next;
    }
    WINDOW_DC dc(r->window);
    if (dc) draw(r, dc.get());
}

// A new text or face: fitted, measured and drawn again from the start.
static void restart(C_UCC_ROT* r, bool erase) {
    fit_height(r);
    measure(r);
    rebuild(r);
    r->offset = 0;
    InvalidateRect(r->window, nullptr, erase);
}

static void recolour(C_UCC_ROT* r) {
    // Colours are part of the strip, so repainting alone would show the old ones. Sizes do not
    // change, and the offset is kept so that scrolling goes on from its place.
    rebuild(r);
    InvalidateRect(r->window, nullptr, TRUE);
}

static LRESULT handle(C_UCC_ROT* r, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SIZE:
        if (fit_height(r)) {
            measure(r);
            rebuild(r);
            InvalidateRect(r->window, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT: {
        PAINT_SCOPE p(r->window);
        draw(r, p.get());
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the strip covers the control
    case WM_TIMER:
        if (wparam == UCC_ROT_TIMER) tick(r);
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double click pauses or resumes the scrolling; while paused, tick still redraws at the
        // same offset. The message arrives only when the window class has CS_DBLCLKS.
        r->running = !r->running;
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case UCC_ROT_SET_TEXT:
        ST_free(r->text);
        if (lparam) ST_dup((const char*)lparam, &r->text);
        r->running = 1;
        restart(r, false);
        break;
    case UCC_ROT_CLEAR:
        ST_free(r->text);
        measure(r);
        rebuild(r);
        r->offset = 0;
        r->running = 1;
        InvalidateRect(r->window, nullptr, TRUE);
        break;
    case UCC_ROT_SET_TEXT_COLOUR:
        r->text_colour = (COLORREF)wparam;
        recolour(r);
        break;
    case UCC_ROT_SET_SECOND_COLOUR:
        r->second_colour = (COLORREF)wparam;
        r->second_set = 1;
        recolour(r);
        break;
    case UCC_ROT_SET_BACK_COLOUR:
        r->back_colour = (COLORREF)wparam;
        recolour(r);
        break;
    case UCC_ROT_SET_FACE:
        ST_copy(r->face, lparam ? (const char*)lparam : "", UCC_ROT_FACE_MAX);
        restart(r, true);
        break;
    case UCC_ROT_SET_SHIFT:
        // The cast keeps the low 32 bits, so a negative shift passed through wparam comes out
        // negative again.
        if (wparam) r->pixel_shift = (int32_t)wparam;
        break;
    case UCC_ROT_SET_PERIOD:
        r->timer_period = (int32_t)wparam;
        start_timer(r);
        break;
    }
    return DefWindowProcW(r->window, message, wparam, lparam);
}

static int16_t create(C_UCC_ROT* r) {
    r->back_colour = GetSysColor(COLOR_MENU);
    ST_copy(r->face, "Arial", UCC_ROT_FACE_MAX);
    r->pixel_shift = 1;
    r->timer_period = 100;
    r->running = 1;
    read_settings(r);
    // The timer starts after the settings are read, so that it uses the stored period, raised to
    // 10 milliseconds if shorter. There is no strip yet, and draw does nothing until one is built.
    start_timer(r);
    return 1;
}

static void destroy(C_UCC_ROT* r) {
    KillTimer(r->window, UCC_ROT_TIMER);
    ST_free(r->text);
}

static const UCC_KIND<C_UCC_ROT> KIND = {SRC, create, destroy, handle};

LRESULT CALLBACK UCC_ROT_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return UCC_procedure<C_UCC_ROT, KIND>(w, message, wparam, lparam);
}
