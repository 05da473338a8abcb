// The status bar's window: layout, painting, texts and progress bars.
#include <cstdarg>
#include <cstdio>

#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/sbar.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "win/we.h"

// Keeps the texts and progress values of a four-field bar and draws them in a child window.
// SBAR_create makes the object and SBAR_open_window its window and height; each WM_SIZE then works
// out the field edges from the settings. Setting a text stores it and repaints the field at once.
// Progress bars are XORed over field 0, and each record's `right` says how far its bar is drawn,
// so an update paints only the difference. Code that moves the bars must therefore repaint the
// window.
static const char SRC[] = "..\\swin\\sbar";
static const wchar_t CLASS_NAME[] = L"SBAR_CLASS_NAME";
static const char SETTINGS[] = "SBAR_status_bar_settings";

namespace {

// The mode is read through the pointer at each call, so a change takes effect without notice and
// the value must outlive the bar. A maximised parent cannot be resized by a corner and shows no
// grip either.
bool grip_shown(const C_SBAR* bar) {
    if (bar->context && (*bar->context == 2 || *bar->context == 3)) return false;
    HWND parent = GetParent(bar->window);
    return !(parent && IsZoomed(parent));
}

int32_t grip_width(const C_SBAR* bar) {
    return grip_shown(bar) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
}

// A size setting; a missing one is written back with its default. The named-section forms
// leave the store's current section alone: a size change can arrive while other code is
// working in a section (messages are pumped during long operations).
int32_t setting(const char* key, int32_t fallback) {
    int32_t v = fallback;
    // Without a store the default serves and nothing is written.
    if (!WCO_store) return fallback;
    if (!WCO_get_int_in(WCO_store, SETTINGS, key, &v)) {
        v = fallback;
        WCO_put_int_in(WCO_store, SETTINGS, key, fallback);
    }
    return v;
}

// The frame lies one margin inside the field's edges: with a margin of 1 and edges at 100 and 200,
// field 1 runs from 101 to 199. Field 0 has no edge before it and starts at the margin.
RECT field_frame(const C_SBAR* bar, int i) {
    const int32_t edges[SBAR_FIELDS] = {bar->edge_1, bar->edge_2, bar->edge_3, bar->edge_4};
    RECT r;
    r.left = i == 0 ? bar->margin : edges[i - 1] + bar->margin;
    r.right = edges[i] - bar->margin;
    r.top = 2 * bar->margin;
    r.bottom = bar->height - 1;
    return r;
}

RECT text_rect(const C_SBAR* bar, int i) {
    RECT f = field_frame(bar, i);
    return {f.left + 1, f.top + 1, f.right - 1, f.bottom};
}

// Stacks the active bars in equal strips of field 0. The division drops the remainder: 3 bars in
// 20 pixels get 6 each and 2 stay free. `right` is set here without drawing, so the caller must
// repaint the whole window, or later updates would XOR against pixels that are not there.
void layout_progress(C_SBAR* bar) {
    RECT t = text_rect(bar, 0);
    int n = 0;
    for (const SBAR_PROGRESS_RECORD& p : bar->progress)
        n += p.active ? 1 : 0;
    if (!n) return;
    int32_t each = (t.bottom - t.top) / n;
    int32_t width = t.right - t.left;
    int k = 0;
    for (SBAR_PROGRESS_RECORD& p : bar->progress) {
        if (!p.active) continue;
        p.top = t.top + k * each;
        p.bottom = p.top + each;
        k++;
        p.left = t.left;
        if (p.minimum < p.maximum) {
            p.scale = SBAR_scale(p.minimum, p.maximum, width);
            p.right = p.left + SBAR_fill_width(p.minimum, p.maximum, p.current, p.scale, width);
        } else {
            p.right = p.left;
        }
    }
}

// XOR makes drawing its own undo: the same strip painted twice restores what was below, text
// included. Yellow over a grey of 240, 240, 240 gives 15, 15, 240, a blue. Empty or reversed
// strips are skipped.
void xor_strip(C_SBAR* bar, HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right <= left || bottom <= top) return;
    SELECT_SCOPE brush(dc, bar->progress_brush.get());
    PatBlt(dc, left, top, right - left, bottom - top, PATINVERT);
}

void on_size(C_SBAR* bar, int32_t width) {
    int32_t grip = grip_width(bar);
    // The field sizes are pixels at 96 dots per inch; the texts grow with the screen's.
    int32_t dpi = WGD_screen_dpi();
    int32_t coord = WGD_scale(setting("coord_field_size", 160), dpi);
    int32_t status = WGD_scale(setting("status_field_size", 100), dpi);
    int32_t info = WGD_scale(setting("info_field_size", 100), dpi);
    // The sizes are taken off from the right. At 96 dots per inch a width of 1000, a grip of 17
    // and the defaults give 983, 823, 723 and 623. Field 0 gets what is left, which may be
    // negative in a narrow window.
    SBAR_EDGES e = SBAR_layout_edges(width, coord, status, info, grip);
    bar->edge_1 = e.edge[0];
    bar->edge_2 = e.edge[1];
    bar->edge_3 = e.edge[2];
    bar->edge_4 = e.edge[3];
    layout_progress(bar);
    InvalidateRect(bar->window, nullptr, TRUE);
}

// LineTo leaves out its end point, so the callers pass a last point one pixel beyond the last one
// wanted.
void line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2, int x3, int y3) {
    SELECT_SCOPE selected(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    LineTo(dc, x3, y3);
}

void paint(C_SBAR* bar) {
    PAINT_SCOPE paint(bar->window);
    HDC dc = paint.get();
    BORROWED_GDI<HFONT> font((HFONT)GetStockObject(DEFAULT_GUI_FONT));
    SELECT_SCOPE selected_font(dc, font.get());
    if (grip_shown(bar)) {
        RECT g = {bar->edge_4, 0, bar->edge_4 + GetSystemMetrics(SM_CXVSCROLL), bar->height};
        DrawFrameControl(dc, &g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    HOLD_PEN shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    HOLD_PEN light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    for (int i = 0; i < SBAR_FIELDS; i++) {
        RECT f = field_frame(bar, i);
        // Shadow on the left and top, light on the bottom and right, give a sunken frame. The
        // light line ends at top - 1 so that the corner pixel at top is drawn.
        line(dc, shadow.get(), f.left, f.bottom - 1, f.left, f.top, f.right - 1, f.top);
        line(dc, light.get(), f.left, f.bottom, f.right - 1, f.bottom, f.right - 1, f.top - 1);
        bar->text_rect[i] = text_rect(bar, i);
        if (!bar->field_text[i][0]) continue;
        std::wstring text = WIDE_w(bar->field_text[i]);
        DrawTextW(dc, text.c_str(), (int)text.size(), &bar->text_rect[i],
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // Last, because the XOR needs the finished background and text below it. Painting is clipped
    // to the invalid part, so bars outside it are not flipped.
    for (const SBAR_PROGRESS_RECORD& p : bar->progress)
        if (p.active) xor_strip(bar, dc, p.left, p.top, p.right, p.bottom);
}

// Field 0 as the window's text, so that other programs can read the messages.
LRESULT get_text(C_SBAR* bar, WPARAM size, wchar_t* buffer) {
    std::wstring text = WIDE_w(bar->field_text[0]);
    if (!buffer || !size) return 0;
    // The size counts the terminating zero: 5 leaves room for 4 characters.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(buffer, n);
    buffer[n] = 0;
    return (LRESULT)n;
}

LRESULT CALLBACK window_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    C_SBAR* bar = WINDOW_BINDING<C_SBAR>::on(w, message, lparam);
    // Messages that come before the object is bound or after SBAR_destroy has unbound it get the
    // default handling.
    if (!bar || bar->window != w) return DefWindowProcW(w, message, wparam, lparam);
    switch (message) {
    case WM_SIZE:
        on_size(bar, LOWORD(lparam));
        return 0;
    case WM_PAINT:
        paint(bar);
        return 0;
    case WM_NCHITTEST: {
        if (grip_shown(bar)) {
            RECT r;
            GetWindowRect(w, &r);
            // The casts keep the sign: on a screen left of the main one x can be -10, which
            // arrives as 0xFFF6.
            POINT p = {(int16_t)LOWORD(lparam), (int16_t)HIWORD(lparam)};
            int32_t grip_left = r.right - GetSystemMetrics(SM_CXVSCROLL);
            if (p.x > grip_left && p.x < r.right && p.y > r.top && p.y < r.bottom) return HTBOTTOMRIGHT;
        }
        return DefWindowProcW(w, message, wparam, lparam);
    }
    case WM_MOUSEMOVE:
        // The window class is registered without a cursor, so the arrow is set here.
        SetCursor(bar->cursor);
        return 0;
    case WM_GETTEXT:
        return get_text(bar, wparam, (wchar_t*)lparam);
    case WM_GETTEXTLENGTH:
        return (LRESULT)WIDE_w(bar->field_text[0]).size();
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

// UpdateWindow paints at once instead of waiting for the message loop, so a text shows even during
// a long operation. Before the window exists the text is just stored.
void repaint_field(C_SBAR* bar, int16_t field) {
    if (!bar->window) return;
    RECT r = text_rect(bar, field);
    InvalidateRect(bar->window, &r, TRUE);
    UpdateWindow(bar->window);
}

void repaint(C_SBAR* bar) {
    if (!bar->window) return;
    InvalidateRect(bar->window, nullptr, TRUE);
    UpdateWindow(bar->window);
}

} // namespace

int16_t SBAR_create(C_SBAR*& bar, const int16_t* context) {
    bar = new (SRC, __LINE__) C_SBAR;
    if (!bar) {
        WE_no_memory();
        return 0;
    }
    bar->context = context;
    return 1;
}

void SBAR_destroy(C_SBAR*& bar) {
    if (!bar) return;
    // The window goes with its parent; from here on it must not reach the object.
    if (bar->window && IsWindow(bar->window)) WINDOW_BINDING<C_SBAR>::unbind(bar->window);
    MM_destroy(bar, SRC, __LINE__);
}

int16_t SBAR_open_window(C_SBAR* bar, HWND parent) {
    if (WE_BROKEN(!bar || !parent)) return 0;
    HINSTANCE instance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    // The class is registered once per instance; later bars find it and skip this. The structure
    // is cleared again because the failed query may have written to it.
    if (!GetClassInfoExW(instance, CLASS_NAME, &c)) {
        c = {};
        c.cbSize = sizeof c;
        c.lpfnWndProc = window_proc;
        c.hInstance = instance;
        c.hbrBackground = (HBRUSH)(COLOR_MENU + 1);
        c.lpszClassName = CLASS_NAME;
        if (!RegisterClassExW(&c)) return 0;
    }
    // Created with no size: the fields get their places when a WM_SIZE brings the width. The bar
    // goes along as the creation parameter for the window's binding.
    HWND w = CreateWindowExW(0, CLASS_NAME, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                             instance, bar);
    if (!w) return 0;
    {
        WINDOW_DC dc(w);
        BORROWED_GDI<HFONT> font((HFONT)GetStockObject(DEFAULT_GUI_FONT));
        // The same font as in paint, so that the measured height fits the texts drawn.
        SELECT_SCOPE selected(dc.get(), font.get());
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc.get(), &tm);
        bar->text_height = tm.tmHeight + tm.tmExternalLeading;
    }
    // With the default pad and margin a text height of 13 gives 4 + 13 + 2 = 19. SBAR_height
    // returns 0 until this has run.
    bar->height = 2 * bar->pad + bar->text_height + 2 * bar->margin;
    bar->cursor = LoadCursorW(nullptr, IDC_ARROW);
    bar->progress_brush.reset(CreateSolidBrush(RGB(255, 255, 0)));
    ShowWindow(w, SW_SHOW);
    return 1;
}

int32_t SBAR_height(const C_SBAR* bar) {
    return bar ? bar->height : 0;
}

// Bad arguments are ignored, yet the result is still 1. The limit of 250 leaves the last of the
// field's 251 bytes for the terminator.
int16_t SBAR_set_text(C_SBAR* bar, int16_t field, const char* text) {
    if (!bar || field < 0 || field >= SBAR_FIELDS || !text) return 1;
    ST_copy(bar->field_text[field], text, SBAR_TEXT_MAX);
    repaint_field(bar, field);
    return 1;
}

int16_t SBAR_set_text_f(C_SBAR* bar, int16_t field, const char* format, ...) {
    char buf[252];
    va_list args;
    va_start(args, format);
    // A longer result is cut to 251 characters and still terminated.
    vsnprintf(buf, sizeof buf, format ? format : "", args);
    va_end(args);
    return SBAR_set_text(bar, field, buf);
}

void SBAR_clear(C_SBAR* bar, int16_t field) {
    if (!bar || field < 0 || field >= SBAR_FIELDS) return;
    bar->field_text[field][0] = 0;
    repaint_field(bar, field);
}

void SBAR_message(C_SBAR* bar, const char* text) {
    SBAR_set_text(bar, 0, text);
}

void SBAR_clear_message(C_SBAR* bar) {
    SBAR_clear(bar, 0);
}

// Takes the first free slot and returns its index for the later calls, or -1 when all ten are in
// use; updating or ending -1 does nothing. Equal limits ask for a running clock in place of a bar.
int16_t SBAR_progress_start(C_SBAR* bar, int32_t minimum, int32_t maximum) {
    if (WE_BROKEN(!bar)) return -1;
    for (int16_t i = 0; i < SBAR_PROGRESS; i++) {
        SBAR_PROGRESS_RECORD& p = bar->progress[i];
        if (p.active) continue;
        p = {};
        p.active = 1;
        p.minimum = minimum;
        p.maximum = maximum;
        p.current = minimum;
        p.start_tick = p.update_tick = WE_ticks();
        // Nothing is drawn yet: the first update draws, however soon it comes (a caller that
        // updates once per period would otherwise leave the bar empty for a whole period).
        p.drawn_tick = p.start_tick - 10;
        // One more bar makes the strips of the others thinner, so all are laid out and repainted.
        layout_progress(bar);
        repaint(bar);
        return i;
    }
    return -1;
}

void SBAR_progress_update(C_SBAR* bar, int16_t index, int32_t value) {
    if (!bar || index < 0 || index >= SBAR_PROGRESS || !bar->progress[index].active) return;
    SBAR_PROGRESS_RECORD& p = bar->progress[index];
    p.current = value;
    uint32_t now = WE_ticks();
    p.update_tick = now;
    // At most one drawing per 10 ticks; the value is already stored. Unsigned subtraction survives
    // the counter's wrap: from 4294967290 to 4 is 10.
    if (now - p.drawn_tick < 10) return;
    p.drawn_tick = now;
    // No range to measure against, so field 0 shows minutes, seconds and hundredths since the
    // start: 83450 ms gives 01:23:45. Hours are left out.
    if (p.minimum == p.maximum) {
        int16_t h, m, s, ms;
        WE_split_ms(now - p.start_tick, &h, &m, &s, &ms);
        SBAR_set_text_f(bar, 0, "%02d:%02d:%02d", m, s, ms / 10);
        return;
    }
    RECT t = text_rect(bar, 0);
    int32_t right = p.left + SBAR_fill_width(p.minimum, p.maximum, p.current, p.scale, t.right - t.left);
    if (right == p.right || !bar->window) {
        p.right = right;
        return;
    }
    WINDOW_DC dc(bar->window);
    // Going from 100 to 120 fills 100 to 120; going back to 80 paints 80 to 100 again, which
    // erases it.
    if (right > p.right)
        xor_strip(bar, dc.get(), p.right, p.top, right, p.bottom);
    else
        xor_strip(bar, dc.get(), right, p.top, p.right, p.bottom);
    p.right = right;
}

void SBAR_progress_end(C_SBAR* bar, int16_t index) {
    if (!bar || index < 0 || index >= SBAR_PROGRESS || !bar->progress[index].active) return;
    SBAR_PROGRESS_RECORD& p = bar->progress[index];
    p.drawn_tick = WE_ticks() - 10; // the end is always drawn
    SBAR_progress_update(bar, index, p.maximum);
    // Holds the calling thread for a tenth of a second so that the full bar can be seen.
    Sleep(100);
    // Frees the slot, so the index may go to the next bar started and must not be used again.
    p = {};
    layout_progress(bar);
    repaint(bar);
}

// Drops all bars at once, without the final drawing and pause of SBAR_progress_end. With none
// active there is nothing to lay out.
void SBAR_progress_clear(C_SBAR* bar) {
    if (!bar) return;
    for (SBAR_PROGRESS_RECORD& p : bar->progress)
        p = {};
    repaint(bar);
}
