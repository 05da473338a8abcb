// The table control's window: messages, layout and scroll bars, keyboard, search, mouse,
// tooltip popup and painting.
#include "swin/ucc_tab.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/key.h"
#include "swin/ucc.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "win/we.h"

// Runs a grid control's window: it turns messages into changes to the row and cell model and draws
// the result. Messages that set cells or columns only mark the layout dirty; the next paint, input
// event or position query then sorts, places rows and sets the scroll bars. Keyboard, mouse, wheel
// and search share one routine that moves the cursor, notifies the parent and scrolls. Painting
// goes through a back buffer kept between paints. The state sits in one object per window, which
// the tooltip popup also uses, so the popup is unbound before it is destroyed.
static const char SRC[] = "..\\swin\\ucc_tab";
static const char SECTION[] = "UCC_TAB_table_window";

// EDGE_GRIP is how many pixels away from a column edge the mouse still grabs it. TIP_MARGIN is
// added to a measured content width both when columns are sized to their content and when a
// tooltip is considered, so the two must stay the same value.
enum { EDGE_GRIP = 5, TIP_MARGIN = 4, SEARCH_GREEN = RGB(0, 255, 0), EMPHASIS = RGB(166, 202, 240) };
enum { AREA_NONE = TAB_AREA_NONE, AREA_HEADER = TAB_AREA_HEADER, AREA_DATA = TAB_AREA_DATA, AREA_FOOTER = TAB_AREA_FOOTER };
// How far a cursor move may scroll: not at all, just enough to show the row whole, or so that the
// row comes to the top. A row that already shows whole is never scrolled by any of the three.
enum { VIEW_NONE, VIEW_NEAREST, VIEW_TOP };

typedef TAB_HIT HIT;

C_UCC_TABLE* UCC_TABLE_of(HWND w) { return UCC_object<C_UCC_TABLE>(w); }

// The tooltip popup is bound to the table's object, as its tooltip.
typedef WINDOW_BINDING<C_UCC_TABLE, &C_UCC_TABLE::tooltip> TOOLTIP_BINDING;

// Handed to the model as a callback, because the model owns the cells' bitmaps but has no Windows
// call to free them with.
static void release_picture(void* p) { DeleteObject((HGDIOBJ)p); }

// SendMessageW is synchronous: the parent's handler runs before this returns and may query or
// change the table from inside it. Callers therefore store their new state before they notify.
static void notify(C_UCC_TABLE* t, int code) {
    HWND parent = GetParent(t->window);
    if (!parent) return;
    WPARAM id = (WPARAM)(GetDlgCtrlID(t->window) & 0xFFFF);
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)t->window);
}

// Invalidates once until paint clears the flag, so filling thousands of cells costs one call to
// the system. No background erase is asked for, since paint fills the whole client area itself.
static void repaint(C_UCC_TABLE* t) {
    if (t->paint_pending) return;
    t->paint_pending = 1;
    InvalidateRect(t->window, nullptr, FALSE);
}

// For changes that can alter order, sizes or column count. The layout is not run here but by the
// next ensure_layout, so a run of setting messages is sorted and placed once.
static void changed(C_UCC_TABLE* t) {
    t->layout_dirty = 1;
    repaint(t);
}

// Falls back to the stock GUI font until WM_SETFONT supplies one. Measuring and drawing both ask
// here, so widths always belong to the font that is drawn.
static HFONT font_of(const C_UCC_TABLE* t) {
    return t->font ? t->font.get() : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// Must run again whenever the font changes. The metrics start zeroed and the result is at least 1,
// so a failed measurement still leaves a usable height for rows, check boxes, swatches and scroll
// steps.
static void measure_line(C_UCC_TABLE* t) {
    WINDOW_DC dc(t->window);
    SELECT_SCOPE f(dc.get(), font_of(t));
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc.get(), &tm);
    t->line_height = std::max<int32_t>(1, tm.tmHeight + tm.tmExternalLeading);
}

// On entry the value must already hold the default. A stored setting replaces it; when the store
// lacks the key, the default is written there, so the setting becomes visible for editing. Without
// a store the default stands.
static void read_flag(const char* key, int16_t* value) {
    if (!WCO_store) return;
    int16_t v = 0;
    if (WCO_get_yes_no_in(WCO_store, SECTION, key, &v))
        *value = v ? 1 : 0;
    else
        WCO_put_yes_no_in(WCO_store, SECTION, key, *value);
}

// ---------------------------------------------------------------------------
// Cells and their content.

static bool shows_text(int16_t type) { return type == TAB_TEXT || type >= TAB_PICTURE_TEXT; }
static bool shows_picture(int16_t type) { return TAB_shows_picture(type); }
static bool shows_swatch(int16_t type) { return type == TAB_SWATCH || type == TAB_SWATCH_TEXT; }
static bool shows_box(int16_t type) {
    return type == TAB_CHECK || type == TAB_RADIO || type == TAB_CHECK_TEXT || type == TAB_RADIO_TEXT;
}

// The text as drawn: line breaks as spaces, trimmed.
static std::wstring shown_text(const C_TABLE_ITEM* c) {
    if (!c->text) return std::wstring();
    std::string s(c->text);
    // Both characters of a CR LF pair are replaced, so a line break inside a text shows as two
    // spaces: "a\r\nb" has the same length as before. Breaks at either end are trimmed away below.
    for (char& ch : s)
        if (ch == '\r' || ch == '\n') ch = ' ';
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    // A text of blanks alone counts as empty. That covers the single space which TAB_set_text
    // stores for a null text, so such a cell measures as having no text.
    if (a == std::string::npos) return std::wstring();
    return WIDE_w(s.substr(a, b - a + 1).c_str());
}

// Measuring and drawing must use the same flags, or computed widths would not match what is drawn.
// In accel_mode "&" underlines the next character and takes no room; otherwise it is drawn as an
// ordinary character.
static UINT text_format(const C_UCC_TABLE* t) {
    return DT_SINGLELINE | DT_VCENTER | (t->accel_mode ? 0 : DT_NOPREFIX);
}

// Room taken in front of the text. Swatches, check boxes and radio buttons are squares of the line
// height; a picture type without a bitmap takes nothing. draw_content places the text by this same
// value.
static int32_t prefix_width(const C_UCC_TABLE* t, const C_TABLE_ITEM* c) {
    if (shows_picture(c->type)) return c->picture ? c->picture_width : 0;
    if (shows_swatch(c->type) || shows_box(c->type)) return t->line_height;
    return 0;
}

// The DC must already have the table's font selected. The gap of 2 pixels is counted only between
// a prefix and a text that is not empty: a check box with line height 16 and a text 40 wide gives
// 16 + 2 + 40 = 58, and without text just 16.
static int32_t content_width(HDC dc, const C_UCC_TABLE* t, const C_TABLE_ITEM* c) {
    int32_t w = prefix_width(t, c);
    if (!shows_text(c->type)) return w;
    std::wstring s = shown_text(c);
    if (s.empty()) return w;
    RECT r = {0, 0, 0, 0};
    DrawTextW(dc, s.c_str(), (int)s.size(), &r, text_format(t) | DT_CALCRECT);
    return w + (w ? 2 : 0) + r.right;
}

// ---------------------------------------------------------------------------
// Layout and scrolling.

// The view as the arithmetic of the model takes it: the client size and the offsets. The
// one place that asks for the client size; an operation takes it once.
static TAB_VIEW view(const C_UCC_TABLE* t) {
    RECT c;
    GetClientRect(t->window, &c);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {c.right,     c.bottom,    t->header_height,  t->footer_height,
            t->scroll_x, t->scroll_y, t->content_width, t->content_height};
}
static RECT rect(const TAB_RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

static int32_t data_height(const C_UCC_TABLE* t) { return TAB_data_height(view(t)); }
static int32_t row_below(const C_UCC_TABLE* t, int32_t y) { return TAB_row_below(&t->model, y); }
static int32_t row_from(const C_UCC_TABLE* t, int32_t y) { return TAB_row_from(&t->model, y); }

// Column edges are kept in client coordinates with the horizontal offset already taken off, so
// this must follow any change of scroll_x or of a width. With scroll_x 30 and widths 50 and 40,
// the columns lie at -30..20 and 20..60. The second bound covers a column array that could not
// grow to the used count.
static void place_columns(C_UCC_TABLE* t) {
    TAB_MODEL* m = &t->model;
    int32_t x = -t->scroll_x;
    for (int32_t i = 0; i < m->used_columns && i < m->column_capacity; i++) {
        m->columns[i].left = x;
        x += m->columns[i].width;
        m->columns[i].right = x;
    }
}

// The bars are drawn with the next paint, not at once: drawing one costs tens of
// milliseconds under some systems, and a run of cursor moves needs it once.
static void bars_changed(C_UCC_TABLE* t) {
    RedrawWindow(t->window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Clamps the offsets, snaps the first partly visible row to the top and sets the bars.
static void apply_scroll(C_UCC_TABLE* t) {
    TAB_VIEW v = view(t);
    TAB_clamp_scroll(&t->model, &v);
    t->scroll_x = v.scroll_x;
    t->scroll_y = v.scroll_y;
    // Inside a layout the bars are left alone, because layout calls set_bars itself once the
    // offsets are settled. Outside it, only a bar whose position really differs is set, so a
    // cursor move that does not scroll redraws no bar.
    if (!t->in_layout) {
        bool moved = false;
        for (int bar : {SB_HORZ, SB_VERT}) {
            int32_t pos = bar == SB_HORZ ? t->scroll_x : t->scroll_y;
            if (GetScrollPos(t->window, bar) == pos) continue;
            SetScrollPos(t->window, bar, pos, FALSE);
            moved = true;
        }
        if (moved) bars_changed(t);
    }
    // Has to come after the clamp, since the edges are computed from the final scroll_x.
    place_columns(t);
    repaint(t);
}

// The bars for the content and offsets and the client size of `v`.
static void set_bars(C_UCC_TABLE* t, const TAB_VIEW& v) {
    SCROLLINFO s = {};
    s.cbSize = sizeof s;
    s.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // A scroll range includes its upper end, hence the minus 1: content 200 wide in a client area
    // 200 wide gives range 0..199 and page 200, which covers everything, and the system hides the
    // bar.
    s.nMax = std::max(0, t->content_width - 1);
    s.nPage = (UINT)std::max<int32_t>(0, v.width);
    s.nPos = t->scroll_x;
    SetScrollInfo(t->window, SB_HORZ, &s, FALSE);
    // A page of whole first-row heights (plus one), so that a table that fits shows no bar.
    int32_t h = TAB_data_height(v);
    int32_t first = t->model.row_count ? t->model.rows[0]->height : t->line_height;
    s.nMax = std::max(0, t->content_height - 1);
    // With a data height of 105 and a first row of 20 the page is 105 / 20 * 20 + 1 = 101. Content
    // of 100 (range 0..99) then shows no bar and content of 120 (range 0..119) does. scroll_bar
    // takes the extra 1 off again when it pages.
    s.nPage = (UINT)(first > 0 ? h / first * first + 1 : h + 1);
    s.nPos = t->scroll_y;
    SetScrollInfo(t->window, SB_VERT, &s, FALSE);
}

static void layout(C_UCC_TABLE* t) {
    // Setting a bar can change the client size and send WM_SIZE from within the rounds below. This
    // flag stops a nested layout, and the WM_SIZE handler checks it too so that the layout is not
    // marked dirty again.
    if (t->in_layout) return;
    t->in_layout = 1;
    TAB_MODEL* m = &t->model;
    // Sorting comes first because positions, tops and the cursor row all depend on the order.
    // Afterwards the cursor row is found again by the cell carrying the cursor mark, so the cursor
    // stays with its row's data rather than with its number; without a marked cell the number is
    // kept.
    if (TAB_sort(m)) {
        int32_t p = TAB_cursor_position(m);
        if (p >= 0) t->cursor_row = p;
    }
    TAB_count_columns(m);
    // A cell can exist in a column that never had a width or alignment set. Growing the array to
    // the last used column gives such columns a record before the loops below index it.
    if (m->used_columns > 0) TAB_make_column(m, m->used_columns - 1);
    t->content_height = TAB_place_rows(m, t->line_height);
    t->header_height = m->show_header ? m->header->height : 0;
    t->footer_height = m->show_footer ? m->footer->height : 0;
    // One bar appearing can make the other necessary: three rounds settle it. The bars are
    // drawn once, with the next paint.
    for (int round = 0; round < 3; round++) {
        TAB_VIEW v = view(t); // afresh each round: a bar takes its room from the client area
        // Fitting stops for good once the user has dragged a column edge; otherwise the next
        // layout would undo the drag.
        if (t->fit_to_window && !t->user_sized) TAB_fit_columns(m, v.width);
        t->content_width = 0;
        for (int32_t i = 0; i < m->used_columns; i++) t->content_width += m->columns[i].width;
        set_bars(t, v);
    }
    t->layout_dirty = 0;
    apply_scroll(t);
    // apply_scroll may just have clamped the offsets and does not touch the bars during a layout,
    // so they are set once more with the final positions.
    set_bars(t, view(t));
    bars_changed(t);
    t->in_layout = 0;
}

// Call this before using display positions, row tops or column edges. While the layout is dirty
// these still describe the table before the last changes.
static void ensure_layout(C_UCC_TABLE* t) {
    if (t->layout_dirty) layout(t);
}

// Takes values out of range: apply_scroll clamps them. Callers rely on that, passing the whole
// content width to mean the far right end, or an offset below 0 when paging up.
static void scroll_to(C_UCC_TABLE* t, int32_t x, int32_t y) {
    t->scroll_x = x;
    t->scroll_y = y;
    apply_scroll(t);
}

static void scroll_into_view(C_UCC_TABLE* t, int32_t position, int how) {
    const C_UCC_TABLE_ROW* r = TAB_row_at(&t->model, position);
    if (!r || how == VIEW_NONE) return;
    TAB_VIEW v = view(t);
    if (TAB_fully_visible(&t->model, v, position)) return;
    if (how == VIEW_TOP || r->top < t->scroll_y) {
        scroll_to(t, t->scroll_x, r->top);
    } else {
        // The row at the bottom: from the first row that lets it show whole, or from the
        // row itself when it is taller than the data area.
        int32_t p = std::min(row_from(t, r->bottom - TAB_data_height(v)), position);
        // With rows 20 high, a data height of 100 and row 7 wanted (140..160), the first row
        // starting at or below 160 - 100 = 60 is row 3, so rows 3 to 7 show. For a row taller than
        // the area the search would land past it, and the minimum brings it back to the row
        // itself.
        scroll_to(t, t->scroll_x, TAB_row_at(&t->model, p)->top);
    }
}

// ---------------------------------------------------------------------------
// Geometry of cells and hit tests.

static RECT cell_rect(const C_UCC_TABLE* t, int32_t position, int32_t column) {
    return rect(TAB_cell_rect(&t->model, view(t), position, column));
}
static HIT hit(const C_UCC_TABLE* t, int x, int y) { return TAB_hit(&t->model, view(t), x, y); }

// The column whose right edge is within reach of x in the header, -1 when none.
static int32_t edge_at(const C_UCC_TABLE* t, int x) {
    // The distance starts one above the limit, so an edge exactly EDGE_GRIP pixels away still
    // counts. The comparison is strict, so of equally near edges the leftmost wins: next to a
    // column of width 0, which shares its neighbour's right edge, the neighbour is the one
    // resized. Callers check first that the point is in the header.
    int32_t best = -1, distance = EDGE_GRIP + 1;
    for (int32_t i = 0; i < t->model.used_columns; i++) {
        int32_t d = abs(x - t->model.columns[i].right);
        if (d < distance) best = i, distance = d;
    }
    return best;
}

// Can be null: a point in the data area below the last row has no row.
static C_UCC_TABLE_ROW* row_of_hit(C_UCC_TABLE* t, const HIT& h) {
    if (h.area == AREA_HEADER) return t->model.header;
    if (h.area == AREA_FOOTER) return t->model.footer;
    return TAB_row_at(&t->model, h.row);
}

// ---------------------------------------------------------------------------
// Cursor and selection.

// How the cursor marks cells now: the emphasis only while the control has the focus.
static TAB_CURSOR_MODE cursor_mode(const C_UCC_TABLE* t) {
    return {t->row_mode != 0, t->multi_select != 0, t->emphasize_cursor_line && t->has_focus};
}

static bool cursor_enabled(C_UCC_TABLE* t) {
    const C_TABLE_ITEM* c = TAB_cursor_cell(&t->model, cursor_mode(t), t->cursor_row, t->cursor_column);
    return c && c->enabled;
}

// Takes the column before the position, the opposite of TAB_move_cursor. It returns 0 with nothing
// changed and nobody notified when the cursor cannot stand there, so callers pass cursor_row - 1
// or + 1 without checking for the first or last row.
static int16_t move_cursor(C_UCC_TABLE* t, int32_t column, int32_t position, int how) {
    if (!TAB_move_cursor(&t->model, cursor_mode(t), t->cursor_row, t->cursor_column, position, column)) return 0;
    // Stored before the notification, because the parent may ask for the cursor's key or column
    // from its handler.
    t->cursor_row = position;
    t->cursor_column = column;
    repaint(t);
    notify(t, UCC_TAB_CURSOR_MOVED);
    scroll_into_view(t, position, how);
    return 1;
}

static void toggle_selection(C_UCC_TABLE* t, int32_t position, int32_t column) {
    if (TAB_toggle_selection(&t->model, t->row_mode, position, column)) repaint(t);
}

// Shift+Up/Down: unless multi_select the cursor first moves as Up/Down; then the selection
// extends to the next row and the cursor goes there.
static void extend_selection(C_UCC_TABLE* t, int32_t step) {
    if (!t->multi_select) move_cursor(t, t->cursor_column, t->cursor_row + step, VIEW_NEAREST);
    if (!TAB_extend_selection(&t->model, t->cursor_row, t->cursor_row + step)) return;
    move_cursor(t, t->cursor_column, t->cursor_row + step, VIEW_NEAREST);
}

// ---------------------------------------------------------------------------
// Keyboard search.

static void end_search(C_UCC_TABLE* t) {
    // Keys, mouse presses, row removal and destruction all call this without knowing whether a
    // search is running.
    if (!t->search_active) return;
    t->search_active = 0;
    t->search[0] = 0;
    C_TABLE_ITEM* h = TAB_cell(t->model.header, t->search_column);
    if (h) {
        // The saved text passes back into the cell's ownership; when the cell is gone it is freed
        // instead. The pointer is cleared below in both cases, so that the text has one owner
        // only.
        TAB_take_text(h, t->saved_header_text);
        TAB_set_background(h, t->saved_header_background);
        TAB_set_type(h, t->saved_header_type);
        TAB_use_background(h, false);
    } else {
        ST_free(t->saved_header_text);
    }
    t->saved_header_text = nullptr;
    changed(t);
}

// The header cell gets its own copy, since it frees its text and the search buffer goes on
// changing. Without memory for the copy the header keeps the previous text and the search itself
// continues.
static void show_search(C_UCC_TABLE* t) {
    C_TABLE_ITEM* h = TAB_cell(t->model.header, t->search_column);
    char* copy = nullptr;
    if (h && ST_dup(t->search, &copy)) TAB_take_text(h, copy);
    changed(t);
}

// The header cell of the cursor's column serves as the search field, so there is no search without
// a shown header. The cell's text, colour and type are put aside here for end_search to bring
// back. Returns 0 with no search started when the cell cannot be made.
static int16_t start_search(C_UCC_TABLE* t) {
    if (!t->model.show_header) return 0;
    C_TABLE_ITEM* h = TAB_make_cell(&t->model, t->model.header, t->cursor_column);
    if (!h) return 0;
    t->search_active = 1;
    t->search_column = t->cursor_column;
    t->search[0] = 0;
    // The text is moved out, not copied. TAB_take_text frees what the cell holds, so the first
    // show_search would otherwise destroy the header's own text.
    t->saved_header_text = TAB_give_text(h);
    t->saved_header_background = h->background;
    t->saved_header_use_background = h->use_background;
    t->saved_header_type = h->type;
    TAB_set_type(h, TAB_TEXT);
    TAB_set_background(h, SEARCH_GREEN);
    TAB_use_background(h, true);
    return 1;
}

// Extends or shortens the search text, then moves the cursor to the first row that begins with it.
// A character that leads nowhere is taken back: with rows "Adam" and "Brno", "B" goes to Brno, and
// a following "x" finds nothing and leaves the text at "B". When the very first character finds
// nothing, the search ends at once.
static void typed(C_UCC_TABLE* t, char ch) {
    unsigned char u = (unsigned char)ch;
    bool back = u == '\b';
    if (u < ' ' && !back) return;
    // Backspace edits a running search but never starts one. Other control characters, such as
    // those Enter and Escape produce, were dropped above.
    if (back && !t->search_active) return;
    if (!t->search_active && !start_search(t)) return;
    size_t n = strlen(t->search);
    if (back) {
        if (n) t->search[--n] = 0;
        if (!n) return end_search(t);
    } else {
        if (n >= TAB_SEARCH_MAX) return; // the text is kept at its limit; more is ignored
        t->search[n++] = ch;
        t->search[n] = 0;
    }
    // The search returns a display position, so a pending sort has to be done before it and not
    // between it and the cursor move.
    ensure_layout(t);
    int32_t p = TAB_search(&t->model, t->search_column, t->search, t->accel_mode, t->case_sensitive_search,
                           t->czech_sensitive_search);
    if (p >= 0) {
        move_cursor(t, t->search_column, p, VIEW_TOP);
    } else if (!back) {
        // Only a newly typed character is undone. After Backspace the shortened text stays even if
        // no row matches it.
        t->search[--n] = 0;
        if (!n) return end_search(t);
    }
    show_search(t);
}

// ---------------------------------------------------------------------------
// Keyboard.

static int32_t last_fully_visible(const C_UCC_TABLE* t) {
    TAB_VIEW v = view(t);
    // The first row ending below the data area's bottom, less one, is the last row that ends
    // inside it. With rows of 20, offset 0 and height 100, that first row is 5 (100..120), giving
    // 4.
    int32_t p = row_below(t, v.scroll_y + TAB_data_height(v)) - 1;
    if (p + 1 < t->model.row_count && TAB_fully_visible(&t->model, v, p + 1)) p++;
    return p;
}

// Scrolls by a data height first, then chooses the cursor row from what shows. Up takes the last
// whole row: with rows of 20, height 100, offset 200 and the cursor on 12, the offset becomes 100
// and the cursor goes to 9. Down takes the top row. When that would not bring the cursor further
// in the wanted direction, the table's end is reached and the cursor goes to the first or last
// row.
static void page_vertical(C_UCC_TABLE* t, int32_t step) {
    int32_t h = std::max<int32_t>(t->line_height, data_height(t));
    scroll_to(t, t->scroll_x, t->scroll_y + step * h);
    int32_t last = t->model.row_count - 1;
    if (step < 0) {
        int32_t p = last_fully_visible(t);
        move_cursor(t, t->cursor_column, p < t->cursor_row ? p : 0, VIEW_NONE);
    } else {
        int32_t top = row_below(t, t->scroll_y);
        move_cursor(t, t->cursor_column, top > t->cursor_row ? top : last, VIEW_NONE);
    }
}

static void step_column(C_UCC_TABLE* t, int32_t step) {
    const TAB_MODEL* m = &t->model;
    int32_t c = t->cursor_column;
    if (c < 0 || c >= m->used_columns) return;
    TAB_VIEW v = view(t);
    int32_t first, last;
    TAB_visible_columns(m, v, &first, &last);
    // Stepping off the outermost visible column first scrolls by a whole client width, clamped at
    // the ends. Inside the visible columns the view stays as it is.
    if ((step < 0 && c == first) || (step > 0 && c == last))
        scroll_to(t, v.scroll_x + step * std::max<int32_t>(1, v.width), v.scroll_y);
    // The cursor stays inside the used columns (row_mode would accept any column).
    if (c + step >= 0 && c + step < m->used_columns) move_cursor(t, c + step, t->cursor_row, VIEW_NONE);
}

// Works in two passes: the first switch picks the keys the table handles and ends a search for
// them, the second acts on a current layout. Enter, Escape and Delete appear only in the first, so
// here they do nothing beyond ending the search.
static void key_down(C_UCC_TABLE* t, WPARAM vk) {
    KEY_MODIFIERS held = KEY_modifiers_held();
    // Combinations of two or more modifiers are left alone, and do not end a search either.
    if (held.count() > 1) return;
    bool shift = held.shift, ctrl = held.ctrl;
    switch (vk) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_DELETE:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
        // The keys of the table end a search; letters and Backspace go on to WM_CHAR.
        end_search(t);
        break;
    // Space does not end a search, because it may be part of the text searched for. In that case
    // the WM_CHAR that follows adds it.
    case VK_SPACE:
        break;
    default:
        return;
    }
    ensure_layout(t);
    switch (vk) {
    case VK_UP:
    case VK_DOWN: {
        int32_t step = vk == VK_UP ? -1 : 1;
        if (shift) extend_selection(t, step);
        else move_cursor(t, t->cursor_column, t->cursor_row + step, VIEW_NEAREST);
        break;
    }
    case VK_LEFT:
    case VK_RIGHT:
        step_column(t, vk == VK_LEFT ? -1 : 1);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        page_vertical(t, vk == VK_PRIOR ? -1 : 1);
        break;
    case VK_HOME:
        scroll_to(t, 0, t->scroll_y);
        break;
    case VK_END:
        scroll_to(t, t->content_width, t->scroll_y);
        break;
    case VK_SPACE:
        if (t->search_active) return; // a space typed into the search text
        if (t->multi_select) toggle_selection(t, t->cursor_row, t->cursor_column);
        if (cursor_enabled(t)) notify(t, UCC_TAB_SPACE);
        break;
    case VK_INSERT:
        if (!shift && !ctrl && cursor_enabled(t)) notify(t, UCC_TAB_INSERT);
        break;
    default:
        return;
    }
    // Home, End and paging move the view without regard to the cursor, so its row is brought back
    // into sight here.
    scroll_into_view(t, t->cursor_row, VIEW_NEAREST);
}

// ---------------------------------------------------------------------------
// Tooltip.

static void hide_tooltip(C_UCC_TABLE* t) {
    if (t->tooltip_shown && t->tooltip) ShowWindow(t->tooltip, SW_HIDE);
    t->tooltip_shown = 0;
    // -3 means no row: -1 and -2 already stand for the header and footer, and 0 upwards for data
    // rows.
    t->tooltip_row = -3;
    t->tooltip_column = -1;
}

static int32_t tip_row(const HIT& h) {
    return h.area == AREA_HEADER ? -1 : h.area == AREA_FOOTER ? -2 : h.row;
}

// Covers a cell that is too narrow with a popup showing its whole content. It is called on plain
// mouse moves, so the same cell returns early and the popup does not flicker; another cell hides
// the old popup before it is decided whether a new one is needed.
static void show_tooltip(C_UCC_TABLE* t, const HIT& h) {
    if (!t->use_tooltips || !t->tooltip) return;
    if (t->tooltip_shown && t->tooltip_row == tip_row(h) && t->tooltip_column == h.column) return;
    hide_tooltip(t);
    if (h.area == AREA_NONE || h.column < 0) return;
    C_UCC_TABLE_ROW* r = row_of_hit(t, h);
    C_TABLE_ITEM* c = TAB_cell(r, h.column);
    if (!c) return;
    int32_t width;
    {
        WINDOW_DC dc(t->window);
        SELECT_SCOPE f(dc.get(), font_of(t));
        width = content_width(dc.get(), t, c) + TIP_MARGIN;
    }
    // A content of 50 gives 54 with the margin: a column 54 wide shows no tip, one of 53 does.
    // Columns sized to their content therefore get none.
    if (width <= t->model.columns[h.column].width) return;
    RECT cell = cell_rect(t, tip_row(h), h.column);
    POINT at = {cell.left, cell.top};
    ClientToScreen(t->window, &at);
    t->tooltip_row = tip_row(h);
    t->tooltip_column = h.column;
    t->tooltip_shown = 1;
    // Shown without activation, so that the table keeps the keyboard focus while the tip is up.
    SetWindowPos(t->tooltip, HWND_TOPMOST, at.x, at.y, width, cell.bottom - cell.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(t->tooltip, nullptr, TRUE);
}

static void create_tooltip(C_UCC_TABLE* t) {
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrW(t->window, GWLP_HINSTANCE);
    // The table's object travels as the creation parameter for the popup's window procedure. A
    // failed creation leaves a null handle, and show_tooltip then does nothing.
    t->tooltip = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"TABLE_TOOLTIP_CLASS_NAME", L"",
                                 WS_POPUP | WS_BORDER, 0, 0, 0, 0, t->window, nullptr, instance, t);
}

// ---------------------------------------------------------------------------
// Painting.

static void draw_text(HDC dc, const C_UCC_TABLE* t, const std::wstring& s, RECT r, COLORREF colour) {
    SetTextColor(dc, colour);
    DrawTextW(dc, s.c_str(), (int)s.size(), &r, text_format(t) | DT_END_ELLIPSIS | DT_LEFT);
}

static void draw_picture(HDC dc, const C_TABLE_ITEM* c, int x, int y, bool enabled) {
    if (!c->picture) return;
    HBITMAP bmp = (HBITMAP)c->picture;
    int w = c->picture_width, h = c->picture_height;
    if (c->type == TAB_PATTERN || c->type == TAB_PATTERN_TEXT) {
        MEMORY_DC src(dc);
        SELECT_SCOPE s(src.get(), bmp);
        // Copying a monochrome bitmap to a colour DC paints its 0 bits in the text colour and its
        // 1 bits in the background colour, so both are set here. Bits set by pattern_bitmap come
        // out white. A pattern looks the same whether enabled or not.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        BitBlt(dc, x, y, w, h, src.get(), 0, 0, SRCCOPY);
    } else if (!enabled) {
        DrawStateW(dc, nullptr, nullptr, (LPARAM)bmp, 0, x, y, w, h, DST_BITMAP | DSS_DISABLED);
    } else {
        MEMORY_DC src(dc);
        SELECT_SCOPE s(src.get(), bmp);
        // Light grey (192, 192, 192) in the bitmap is left out, so the cell's own background or
        // its selection shows through.
        TransparentBlt(dc, x, y, w, h, src.get(), 0, 0, w, h, RGB(192, 192, 192));
    }
}

// The cell's content inside r by the column's alignment, vertically centred.
static void draw_content(HDC dc, const C_UCC_TABLE* t, const C_TABLE_ITEM* c, RECT r, int16_t align, bool enabled,
                         COLORREF normal_text) {
    int32_t w = content_width(dc, t, c);
    // In a cell from 0 to 100 a content 40 wide starts at 1 when left aligned, at 30 when centred
    // and at 59 when right aligned. The clamp after this matters for content wider than the cell:
    // centred at 120 wide it would start at -10, and starting at 1 shows its beginning instead.
    int32_t x = align == 1 ? r.left + (r.right - r.left - w) / 2 : align == 2 ? r.right - 1 - w : r.left + 1;
    x = std::max<int32_t>(x, r.left + 1);
    int32_t mid = (r.top + r.bottom) / 2, line = t->line_height;
    int saved = SaveDC(dc);
    // A picture can be larger than its cell; the clip keeps it off the neighbours. Intersecting
    // respects the clip that paint has already set for the data area, and RestoreDC brings that
    // one back.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    int32_t prefix = prefix_width(t, c);
    if (shows_swatch(c->type)) {
        RECT s = {x, mid - line / 2, x + line, mid - line / 2 + line};
        WGD_fill_rect(dc, &s, c->colour);
        FrameRect(dc, &s, (HBRUSH)GetStockObject(BLACK_BRUSH));
    } else if (shows_box(c->type)) {
        RECT s = {x, mid - line / 2, x + line, mid - line / 2 + line};
        bool radio = c->type == TAB_RADIO || c->type == TAB_RADIO_TEXT;
        UINT state = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (c->check == 1 ? DFCS_CHECKED : 0) |
                     (enabled ? 0 : DFCS_INACTIVE);
        DrawFrameControl(dc, &s, DFC_BUTTON, state);
    } else if (shows_picture(c->type)) {
        draw_picture(dc, c, x, mid - c->picture_height / 2, enabled);
    }
    if (shows_text(c->type)) {
        std::wstring s = shown_text(c);
        RECT tr = {x + prefix + (prefix ? 2 : 0), r.top, r.right - 1, r.bottom};
        if (!enabled) {
            // Disabled text is drawn in a light colour one pixel down and right, then in grey on
            // top, for an engraved look. On a selected cell the light copy is left out.
            if (!c->selected) {
                RECT shade = tr;
                OffsetRect(&shade, 1, 1);
                draw_text(dc, t, s, shade, GetSysColor(COLOR_BTNHIGHLIGHT));
            }
            draw_text(dc, t, s, tr, GetSysColor(COLOR_GRAYTEXT));
        } else {
            COLORREF colour = c->selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : c->use_text_colour ? c->text_colour
                                                                                                 : normal_text;
            draw_text(dc, t, s, tr, colour);
        }
    }
    RestoreDC(dc, saved);
}

static void draw_cell(HDC dc, const C_UCC_TABLE* t, const C_TABLE_ITEM* c, RECT r, int16_t align) {
    // The order is the precedence: selection hides emphasis, and emphasis hides the cell's own
    // background. A cell with none of them shows the window colour paint has filled in.
    if (c->selected) WGD_fill_rect(dc, &r, GetSysColor(COLOR_HIGHLIGHT));
    else if (c->emphasized) WGD_fill_rect(dc, &r, EMPHASIS);
    else if (c->use_background) WGD_fill_rect(dc, &r, c->background);
    draw_content(dc, t, c, r, align, c->enabled && t->enabled, GetSysColor(COLOR_WINDOWTEXT));
    // In row_mode draw_row frames the whole row instead. A focus rectangle is drawn by inverting,
    // so drawing the same one twice would erase it.
    if (c->cursor && !t->row_mode) DrawFocusRect(dc, &r);
}

static void draw_row(HDC dc, const C_UCC_TABLE* t, const C_UCC_TABLE_ROW* row, RECT band, bool buttons) {
    const TAB_MODEL* m = &t->model;
    bool cursor = false;
    for (int32_t i = 0; i < m->used_columns; i++) {
        RECT r = {m->columns[i].left, band.top, m->columns[i].right, band.bottom};
        if (r.right <= 0 || r.left >= band.right) continue;
        const C_TABLE_ITEM* c = TAB_cell(row, i);
        if (buttons) {
            // The button face is drawn even where no cell exists, so the header has no gaps.
            // Header cells show neither selection nor cursor.
            DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (t->enabled ? 0 : DFCS_INACTIVE));
            if (!c) continue;
            RECT inside = r;
            InflateRect(&inside, -2, -2);
            if (c->use_background) WGD_fill_rect(dc, &inside, c->background);
            // Clear of the bevel at the sides; the full height, as the row is one line high.
            RECT text = {r.left + 1, r.top, r.right - 1, r.bottom};
            draw_content(dc, t, c, text, m->columns[i].alignment, c->enabled && t->enabled, GetSysColor(COLOR_BTNTEXT));
            continue;
        }
        if (!c) continue;
        draw_cell(dc, t, c, r, m->columns[i].alignment);
        // Only visible columns are looked at. That is enough in row_mode, where the cursor mark is
        // set on the row's cells together.
        cursor = cursor || c->cursor;
    }
    if (cursor && t->row_mode) {
        RECT r = {m->used_columns ? m->columns[0].left : 0, band.top,
                  m->used_columns ? m->columns[m->used_columns - 1].right : band.right, band.bottom};
        DrawFocusRect(dc, &r);
    }
}

static void paint(C_UCC_TABLE* t) {
    if (t->first_paint) {
        // The bars are set up afresh; a row scrolled to before the first paint stays on top.
        t->first_paint = 0;
        t->layout_dirty = 1;
    }
    // Laid out before BeginPaint, so that what the layout invalidates is painted now, not
    // a second time.
    ensure_layout(t);
    PAINT_SCOPE p(t->window);
    // Cleared once painting has begun, so a later change invalidates again. The paint scope is
    // opened before the early returns below, because an update region left unvalidated would bring
    // WM_PAINT back endlessly.
    t->paint_pending = 0;
    TAB_VIEW v = view(t);
    RECT c = {0, 0, v.width, v.height};
    if (c.right <= 0 || c.bottom <= 0) return;
    // The bitmap is kept from paint to paint and replaced only when the client size changes. If it
    // cannot be made, this paint draws nothing and the next one tries again.
    if (!t->back_buffer || t->back_width != c.right || t->back_height != c.bottom) {
        t->back_buffer.reset(CreateCompatibleBitmap(p.get(), c.right, c.bottom));
        t->back_width = c.right;
        t->back_height = c.bottom;
    }
    if (!t->back_buffer) return;
    MEMORY_DC mem(p.get());
    SELECT_SCOPE bitmap(mem.get(), t->back_buffer.get());
    PALETTE_SCOPE palette(mem.get(), WGD_palette(), FALSE);
    if (WGD_palette()) RealizePalette(mem.get());
    HDC dc = mem.get();
    FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
    SELECT_SCOPE font(dc, font_of(t));
    SetBkMode(dc, TRANSPARENT);
    const TAB_MODEL* m = &t->model;
    int32_t data_bottom = c.bottom - v.footer_height;
    {
        int saved = SaveDC(dc);
        // The last row often shows only in part; the clip keeps it from running over the footer.
        IntersectClipRect(dc, 0, v.header_height, c.right, data_bottom);
        // Starts at the first row not wholly above the view and stops at the first one past the
        // bottom, so the cost depends on the visible rows and not on the table's length.
        for (int32_t i = row_below(t, v.scroll_y); i < m->row_count; i++) {
            RECT band = rect(TAB_row_rect(m, v, i));
            if (band.top >= data_bottom) break;
            band.right = c.right;
            draw_row(dc, t, m->rows[i], band, false);
        }
        RestoreDC(dc, saved);
    }
    if (m->show_header) draw_row(dc, t, m->header, rect(TAB_row_rect(m, v, TAB_HEADER_POSITION)), true);
    if (m->show_footer) draw_row(dc, t, m->footer, rect(TAB_row_rect(m, v, TAB_FOOTER_POSITION)), false);
    BitBlt(p.get(), 0, 0, c.right, c.bottom, dc, 0, 0, SRCCOPY);
}

static void paint_tooltip(C_UCC_TABLE* t, HWND w) {
    PAINT_SCOPE p(w);
    RECT c;
    GetClientRect(w, &c);
    FillRect(p.get(), &c, GetSysColorBrush(COLOR_INFOBK));
    // Only the position is remembered, so the row is looked up afresh at each paint. When its cell
    // is gone, the empty tip background is all that shows.
    C_UCC_TABLE_ROW* r = t->tooltip_row == -1   ? t->model.header
                         : t->tooltip_row == -2 ? t->model.footer
                                                : TAB_row_at(&t->model, t->tooltip_row);
    const C_TABLE_ITEM* cell = TAB_cell(r, t->tooltip_column);
    if (!cell) return;
    SELECT_SCOPE font(p.get(), font_of(t));
    SetBkMode(p.get(), TRANSPARENT);
    // A shallow copy: its text and picture still belong to the real cell, so the copy must not be
    // released or kept after this call.
    C_TABLE_ITEM shown = *cell;
    shown.selected = 0; // the tip shows the content, not the cell's state
    draw_content(p.get(), t, &shown, c, 0, cell->enabled && t->enabled, GetSysColor(COLOR_INFOTEXT));
}

// ---------------------------------------------------------------------------
// Mouse.

static void button_down(C_UCC_TABLE* t, int button, int x, int y) {
    end_search(t);
    hide_tooltip(t);
    SetFocus(t->window);
    // With the capture, the release and the moves of a drag arrive even when the mouse leaves the
    // window. button_up gives it back.
    SetCapture(t->window);
    t->button = (int16_t)button;
    // The right and middle buttons do not move the cursor; the parent hears of them when they are
    // released.
    if (button != 1) return;
    ensure_layout(t);
    HIT h = hit(t, x, y);
    if (h.area == AREA_HEADER) {
        int32_t edge = edge_at(t, x);
        if (edge >= 0) {
            t->resize_column = edge;
            t->resize_x = std::max(x, (int)EDGE_GRIP);
            return;
        }
    }
    if (h.area != AREA_DATA || h.row < 0 || h.column < 0) return;
    // With multi_select the cursor move leaves the selection alone, so the press toggles the cell
    // itself.
    if (t->multi_select) toggle_selection(t, h.row, h.column);
    move_cursor(t, h.column, h.row, VIEW_NEAREST);
}

static const int CLICKS[3][3] = {
    // data, header, footer; by button
    {UCC_TAB_CLICK, UCC_TAB_HEADER_CLICK, UCC_TAB_FOOTER_CLICK},
    {UCC_TAB_RIGHT_CLICK, UCC_TAB_HEADER_RIGHT_CLICK, UCC_TAB_FOOTER_RIGHT_CLICK},
    {UCC_TAB_MIDDLE_CLICK, UCC_TAB_HEADER_MIDDLE_CLICK, UCC_TAB_FOOTER_MIDDLE_CLICK}};
// Arranged like CLICKS, because clicked takes one line of either and reads its entries as data,
// header and footer.
static const int DOUBLE_CLICKS[3][3] = {
    {UCC_TAB_DOUBLE_CLICK, UCC_TAB_HEADER_DOUBLE_CLICK, UCC_TAB_FOOTER_DOUBLE_CLICK},
    {UCC_TAB_RIGHT_DOUBLE_CLICK, UCC_TAB_HEADER_RIGHT_DOUBLE_CLICK, UCC_TAB_FOOTER_RIGHT_DOUBLE_CLICK},
    {UCC_TAB_MIDDLE_DOUBLE_CLICK, UCC_TAB_HEADER_MIDDLE_DOUBLE_CLICK, UCC_TAB_FOOTER_MIDDLE_DOUBLE_CLICK}};

// Header and footer clicks notify with their column; data clicks only for enabled cells.
static void clicked(C_UCC_TABLE* t, const int codes[3], const HIT& h, bool on_cursor) {
    // The column is stored before the notification, so that the parent can ask for it with
    // UCC_TAB_CLICKED_HEADER from inside its handler.
    if (h.area == AREA_HEADER && h.column >= 0) {
        t->clicked_header_column = h.column;
        notify(t, codes[1]);
    } else if (h.area == AREA_FOOTER && h.column >= 0) {
        t->clicked_footer_column = h.column;
        notify(t, codes[2]);
    } else if (on_cursor) {
        // Used for double clicks: the cursor's cell decides, since the first press has already
        // moved the cursor. A single click is judged by the cell under the mouse instead.
        if (cursor_enabled(t)) notify(t, codes[0]);
    } else if (h.area == AREA_DATA) {
        C_TABLE_ITEM* c = TAB_cell(TAB_row_at(&t->model, h.row), h.column);
        if (c && c->enabled) notify(t, codes[0]);
    }
}

static void button_up(C_UCC_TABLE* t, int button, int x, int y) {
    bool resized = t->resize_column >= 0; // releasing the capture ends the resize
    if (GetCapture() == t->window) ReleaseCapture();
    t->button = 0;
    t->resize_column = -1;
    // The end of a column resize is not reported as a click on the header.
    if (resized) return;
    ensure_layout(t);
    clicked(t, CLICKS[button - 1], hit(t, x, y), false);
}

// The second press of a pair comes as this message instead of a button-down, and its release still
// goes through button_up. On an enabled cell the parent therefore gets click, double click and
// click again.
static void double_click(C_UCC_TABLE* t, int button, int x, int y) {
    SetFocus(t->window);
    SetCapture(t->window);
    t->button = (int16_t)button;
    ensure_layout(t);
    clicked(t, DOUBLE_CLICKS[button - 1], hit(t, x, y), true);
}

static void mouse_move(C_UCC_TABLE* t, WPARAM keys, int x, int y) {
    ensure_layout(t);
    if (t->resize_column >= 0 && (keys & MK_LBUTTON)) {
        x = std::max(x, (int)EDGE_GRIP);
        TAB_COLUMN* col = &t->model.columns[t->resize_column];
        // The width changes by the distance since the last move: width 50 with the mouse going
        // from 100 to 130 gives 80, and going from there to 20 would give -30, which is raised to
        // 10. The sum is taken in 64 bits so that it cannot overflow before the limits apply.
        TAB_set_width(col, std::max<int64_t>(TAB_MIN_WIDTH, (int64_t)col->width + (x - t->resize_x)));
        t->resize_x = x;
        // Set before the layout below, which would otherwise fit the columns to the window and
        // undo the drag. From here on UCC_TAB_SET_WIDTH and sizing to content are refused or
        // skipped as well.
        t->user_sized = 1;
        SetCursor(t->resize_cursor);
        layout(t);
        return;
    }
    // The held button must have been pressed in this table; one pressed elsewhere and moved over
    // it does not drag the cursor. Above or below the data area the cursor goes one row further
    // with each mouse move, scrolling the table.
    if ((keys & MK_LBUTTON) && t->button == 1) {
        TAB_VIEW v = view(t);
        if (y < v.header_height || y >= v.height - v.footer_height) {
            int32_t step = y < v.header_height ? -1 : 1;
            move_cursor(t, t->cursor_column, t->cursor_row + step, VIEW_NEAREST);
            return;
        }
        HIT h = hit(t, x, y);
        // Acts only when another cell is reached, so moving within one cell does not notify the
        // parent over and over.
        if (h.area == AREA_DATA && h.row >= 0 && h.column >= 0 &&
            (h.row != t->cursor_row || h.column != t->cursor_column))
            move_cursor(t, h.column, h.row, VIEW_NEAREST);
        return;
    }
    HIT h = hit(t, x, y);
    SetCursor(h.area == AREA_HEADER && edge_at(t, x) >= 0 ? t->resize_cursor : t->arrow_cursor);
    show_tooltip(t, h);
}

static void wheel(C_UCC_TABLE* t, int delta) {
    // Turning back drops what was left over from the other direction: after +80 a turn of -40
    // counts as -40, not as +40.
    if ((delta > 0) != (t->wheel_remainder > 0) && t->wheel_remainder) t->wheel_remainder = 0;
    t->wheel_remainder += delta;
    ensure_layout(t);
    // Fine wheels send parts of a notch, which add up: three deltas of 40 make one WHEEL_DELTA of
    // 120 and move the cursor one row. The wheel moves the cursor, and the view follows only as
    // needed to show it.
    for (; t->wheel_remainder >= WHEEL_DELTA; t->wheel_remainder -= WHEEL_DELTA)
        move_cursor(t, t->cursor_column, t->cursor_row - 1, VIEW_NEAREST);
    for (; t->wheel_remainder <= -WHEEL_DELTA; t->wheel_remainder += WHEEL_DELTA)
        move_cursor(t, t->cursor_column, t->cursor_row + 1, VIEW_NEAREST);
}

static void scroll_bar(C_UCC_TABLE* t, int bar, WORD code) {
    ensure_layout(t);
    SCROLLINFO s = {};
    s.cbSize = sizeof s;
    s.fMask = SIF_ALL;
    GetScrollInfo(t->window, bar, &s);
    bool vertical = bar == SB_VERT;
    int32_t pos = vertical ? t->scroll_y : t->scroll_x;
    int32_t line = vertical ? t->line_height : 10;
    // For the vertical bar the 1 added by set_bars comes off again, so a page of 101 scrolls by
    // 100, which is five rows of 20. At least one pixel is scrolled.
    int32_t page = (int32_t)std::max<UINT>(1, s.nPage ? s.nPage - (vertical ? 1 : 0) : 1);
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: {
        // A line down is the next row, whatever its height.
        int32_t p = vertical ? row_below(t, pos) : -1;
        pos = p >= 0 && p < t->model.row_count ? t->model.rows[p]->bottom : pos + line;
        break;
    }
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    // The message carries only 16 bits of the thumb position; the scroll information has all 32,
    // which long tables need.
    case SB_THUMBPOSITION: pos = s.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = vertical ? t->content_height : t->content_width; break;
    default: return;
    }
    if (vertical && code == SB_LINEUP) {
        // Going up ends on the start of a row: from 150 with a line of 20 the offset 130 falls
        // inside a row lying at 100..150, and the view goes to 100.
        int32_t p = row_below(t, pos);
        if (p < t->model.row_count) pos = t->model.rows[p]->top;
    }
    if (vertical) scroll_to(t, t->scroll_x, pos);
    else scroll_to(t, pos, t->scroll_y);
}

// ---------------------------------------------------------------------------
// Column widths.


static int16_t width_to_content(C_UCC_TABLE* t) {
    ensure_layout(t);
    // Widths the user has dragged are respected; the message still counts as done.
    if (t->user_sized) return 1;
    TAB_MODEL* m = &t->model;
    WINDOW_DC dc(t->window);
    SELECT_SCOPE f(dc.get(), font_of(t));
    for (int32_t i = 0; i < m->used_columns; i++) {
        int32_t w = 0;
        // Only data rows are measured, each with the tooltip margin added. Text is measured for
        // every cell, so the cost grows with rows times columns.
        for (int32_t r = 0; r < m->row_count; r++)
            if (const C_TABLE_ITEM* c = TAB_cell(m->rows[r], i)) w = std::max(w, content_width(dc.get(), t, c) + TIP_MARGIN);
        TAB_set_width(&m->columns[i], std::max<int32_t>(TAB_MIN_WIDTH, w));
    }
    changed(t);
    return 1;
}

// The buffer must hold 32 bytes. Column 3 gives "column_width_03" and column 120 gives
// "column_width_120"; changing the format would lose widths already stored.
static void width_key(int32_t column, char* key) { snprintf(key, 32, "column_width_%02d", (int)column); }

static int16_t read_widths(C_UCC_TABLE* t) {
    if (!t->width_section[0] || !WCO_store) return 0;
    TAB_MODEL* m = &t->model;
    // Only columns in use now are read, so the cells should be there before the parent asks. A
    // column without a stored width keeps its own and makes the result 0, while the others are
    // still applied.
    TAB_count_columns(m);
    int16_t all = 1;
    for (int32_t i = 0; i < m->used_columns; i++) {
        char key[32];
        width_key(i, key);
        int32_t w = 0;
        if (!WCO_get_int_in(WCO_store, t->width_section, key, &w)) {
            all = 0;
            continue;
        }
        TAB_COLUMN* c = TAB_make_column(m, i);
        if (!c) continue;
        TAB_set_width(c, std::max<int32_t>(TAB_MIN_WIDTH, w));
    }
    changed(t);
    return all;
}

// Runs on request and also when a table with a named section is destroyed. Without a section name
// or a store nothing is written and the result is 0.
static int16_t write_widths(C_UCC_TABLE* t) {
    if (!t->width_section[0] || !WCO_store) return 0;
    TAB_MODEL* m = &t->model;
    TAB_count_columns(m);
    for (int32_t i = 0; i < m->used_columns && i < m->column_capacity; i++) {
        char key[32];
        width_key(i, key);
        WCO_put_int_in(WCO_store, t->width_section, key, m->columns[i].width);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Messages.

// The rectangle of a cell in the parent's client coordinates, as left, right, top, bottom.
static int16_t give_rect(C_UCC_TABLE* t, WPARAM out, int32_t position, int32_t column) {
    int32_t* v = (int32_t*)out;
    if (!v) return 0;
    RECT r = cell_rect(t, position, column);
    HWND parent = GetParent(t->window);
    // The rectangle is passed as its two corner points. When there is no parent, the null window
    // makes the result screen coordinates.
    MapWindowPoints(t->window, parent, (POINT*)&r, 2);
    v[0] = r.left;
    v[1] = r.right;
    v[2] = r.top;
    v[3] = r.bottom;
    return 1;
}

// Takes apart what TAB_CELL put together: key 5 and column 2 travel as 0x00050002. Keys are
// therefore limited to 16 bits here.
static C_UCC_TABLE_ROW* row_by_key(C_UCC_TABLE* t, WPARAM wparam) { return TAB_row(&t->model, HIWORD(wparam)); }
static C_TABLE_ITEM* cell_by_key(C_UCC_TABLE* t, WPARAM wparam) {
    return TAB_cell(row_by_key(t, wparam), LOWORD(wparam));
}
static C_TABLE_ITEM* cell_by_position(C_UCC_TABLE* t, WPARAM wparam) {
    return TAB_cell(TAB_row_at(&t->model, HIWORD(wparam)), LOWORD(wparam));
}
// The cell of a setting message, made when missing; the layout is dirty afterwards.
static C_TABLE_ITEM* cell_to_set(C_UCC_TABLE* t, WPARAM wparam) {
    // An unknown key appends a row, so setting any cell is also how rows are added. The layout is
    // marked dirty even when the cell could not be made, because the row may already be there.
    C_UCC_TABLE_ROW* r = TAB_make_row(&t->model, HIWORD(wparam));
    C_TABLE_ITEM* c = r ? TAB_make_cell(&t->model, r, LOWORD(wparam)) : nullptr;
    changed(t);
    return c;
}

// Every used column's cell of a row, for the row-wide settings.
template <class F> static int16_t each_in_row(C_UCC_TABLE* t, WPARAM wparam, F set) {
    C_UCC_TABLE_ROW* r = TAB_make_row(&t->model, HIWORD(wparam));
    if (!r) return 0;
    // Counted afresh, since the count from the last layout may be out of date. Missing cells are
    // made, so the setting covers the row's gaps too; columns that come into use later are not
    // affected.
    int32_t n = TAB_count_columns(&t->model);
    for (int32_t i = 0; i < n; i++)
        if (C_TABLE_ITEM* c = TAB_make_cell(&t->model, r, i)) set(c);
    changed(t);
    return 1;
}

// Takes over the bitmap in every case: it goes to the cell, or is deleted when there is no cell to
// own it.
static int16_t set_picture(C_UCC_TABLE* t, C_TABLE_ITEM* c, HBITMAP bmp) {
    if (!c || !bmp) {
        if (bmp) DeleteObject(bmp);
        return 0;
    }
    BITMAP info = {};
    GetObjectW(bmp, sizeof info, &info);
    TAB_set_picture(&t->model, c, bmp, info.bmWidth, info.bmHeight);
    changed(t);
    return 1;
}

// A square monochrome swatch of the line height from a pattern record.
static HBITMAP pattern_bitmap(const C_UCC_TABLE* t, const TAB_PATTERN_RECORD* p) {
    if (!p || p->rows <= 0 || p->bytes_per_row <= 0 || p->bytes_per_row > 32) return nullptr;
    // CreateBitmap expects rows padded to 16 bits: a side of 16 takes 2 bytes and a side of 17
    // takes 4. The highest bit of a byte is the leftmost pixel, so x = 10 is bit 0x20 of the
    // second byte.
    int32_t side = t->line_height, stride = (side + 15) / 16 * 2;
    std::string bits((size_t)(stride * side), '\0');
    for (int32_t y = 0; y < side; y++)
        for (int32_t x = 0; x < side; x++)
            if (TAB_pattern_pixel(p, x, y)) bits[(size_t)(y * stride + x / 8)] |= (char)(0x80 >> (x % 8));
    return CreateBitmap(side, side, 1, 1, bits.data());
}

static void remove_rows(C_UCC_TABLE* t, bool all) {
    // Comes before the rows are cleared, while the header cell is still there to take its own text
    // back.
    end_search(t);
    hide_tooltip(t);
    TAB_clear(&t->model, all);
    t->cursor_row = t->cursor_column = 0;
    t->scroll_x = t->scroll_y = 0;
    changed(t);
}

static int32_t text_length(const C_TABLE_ITEM* c) { return c ? ST_len(c->text) : 0; }
static LRESULT copy_text(const C_TABLE_ITEM* c, LPARAM buffer) {
    // A missing cell gives 0 and leaves the buffer alone, while a cell without text gives 1 and an
    // empty string. The buffer must have room for the length and the terminator, which
    // TAB_copy_text makes sure of by asking for the length first.
    if (!c || !buffer) return 0;
    strcpy((char*)buffer, c->text ? c->text : "");
    return 1;
}

static int32_t top_position(C_UCC_TABLE* t) {
    ensure_layout(t);
    int32_t p = row_below(t, t->scroll_y);
    return p < t->model.row_count ? p : -1;
}

static LRESULT table_message(C_UCC_TABLE* t, UINT message, WPARAM wparam, LPARAM lparam) {
    TAB_MODEL* m = &t->model;
    switch (message) {
    case UCC_TAB_SET_TEXT: {
        int16_t ok = TAB_set_text(m, HIWORD(wparam), LOWORD(wparam), (const char*)lparam);
        changed(t);
        return ok;
    }
    case UCC_TAB_SET_COLOUR:
        if (C_TABLE_ITEM* c = cell_to_set(t, wparam)) {
            TAB_set_colour(c, (uint32_t)lparam, -1);
            return 1;
        }
        return 0;
    case UCC_TAB_SET_PICTURE: {
        HBITMAP bmp = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW((WORD)lparam));
        // The cell is looked up only after the bitmap has loaded, so a wrong resource number does
        // not add an empty row.
        return bmp ? set_picture(t, cell_to_set(t, wparam), bmp) : 0;
    }
    case UCC_TAB_SET_PATTERN: {
        HBITMAP bmp = pattern_bitmap(t, (const TAB_PATTERN_RECORD*)lparam);
        return bmp ? set_picture(t, cell_to_set(t, wparam), bmp) : 0;
    }
    case UCC_TAB_SET_CHECK:
    case UCC_TAB_SET_TYPE:
    case UCC_TAB_SET_ENABLED:
    case UCC_TAB_USE_BACKGROUND:
    case UCC_TAB_SET_BACKGROUND:
    case UCC_TAB_SET_TEXT_COLOUR: {
        C_TABLE_ITEM* c = cell_to_set(t, wparam);
        if (!c) return 0;
        if (message == UCC_TAB_SET_CHECK) TAB_set_check(c, lparam != 0);
        if (message == UCC_TAB_SET_TYPE) TAB_set_type(c, (int16_t)lparam);
        if (message == UCC_TAB_SET_ENABLED) TAB_set_enabled(c, lparam != 0);
        if (message == UCC_TAB_USE_BACKGROUND) TAB_use_background(c, lparam != 0);
        if (message == UCC_TAB_SET_BACKGROUND) TAB_set_background(c, (uint32_t)lparam);
        if (message == UCC_TAB_SET_TEXT_COLOUR) TAB_set_text_colour(c, (uint32_t)lparam);
        return 1;
    }
    case UCC_TAB_SET_CHECK_AT:
        // Settings by position apply to existing cells only: unlike the messages by key, this one
        // adds neither row nor cell.
        if (C_TABLE_ITEM* c = cell_by_position(t, wparam)) {
            TAB_set_check(c, lparam != 0);
            changed(t);
            return 1;
        }
        return 0;
    case UCC_TAB_SET_PALETTE_COLOUR: {
        // The index is checked before any cell is made. The cell takes the palette entry's colour,
        // its index and a copy of its name as text; without memory for the name the earlier text
        // stays and the message still succeeds.
        if (!WGD_app || lparam < 0 || lparam >= COL_COUNT) return 0;
        C_TABLE_ITEM* c = cell_to_set(t, wparam);
        if (!c) return 0;
        TAB_set_colour(c, COL_get(WGD_app->colour_table, (int32_t)lparam), (int32_t)lparam);
        char* name = nullptr;
        if (ST_dup(WGD_app->colour_table[lparam].name, &name)) TAB_take_text(c, name);
        return 1;
    }
    case UCC_TAB_ROW_USE_BACKGROUND:
        return each_in_row(t, wparam, [&](C_TABLE_ITEM* c) { TAB_use_background(c, lparam != 0); });
    case UCC_TAB_ROW_BACKGROUND:
        return each_in_row(t, wparam, [&](C_TABLE_ITEM* c) { TAB_set_background(c, (uint32_t)lparam); });
    case UCC_TAB_ROW_TEXT_COLOUR:
        return each_in_row(t, wparam, [&](C_TABLE_ITEM* c) { TAB_set_text_colour(c, (uint32_t)lparam); });
    case UCC_TAB_SET_ALIGNMENT:
    case UCC_TAB_SET_SORT_TYPE:
    case UCC_TAB_SET_SORT_PRIORITY:
    case UCC_TAB_SET_WIDTH: {
        // Once the user has dragged a column edge, widths from the program are refused. The
        // alignment and sort settings that share this code are not.
        if (message == UCC_TAB_SET_WIDTH && t->user_sized) return 0;
        TAB_COLUMN* c = TAB_make_column(m, (int32_t)wparam);
        if (!c) return 0;
        if (message == UCC_TAB_SET_ALIGNMENT) c->alignment = (int16_t)lparam;
        if (message == UCC_TAB_SET_SORT_TYPE) c->sort_type = (int16_t)lparam, m->reserved_reported = 0;
        if (message == UCC_TAB_SET_SORT_PRIORITY) c->sort_priority = (int32_t)lparam;
        if (message == UCC_TAB_SET_WIDTH) TAB_set_width(c, (int32_t)lparam);
        changed(t);
        return 1;
    }
    case UCC_TAB_SHOW_HEADER:
    case UCC_TAB_SHOW_FOOTER:
    case UCC_TAB_ROW_MODE:
    case UCC_TAB_MULTI_SELECT:
    case UCC_TAB_ACCEL_MODE: {
        int16_t on = wparam ? 1 : 0;
        if (message == UCC_TAB_SHOW_HEADER) m->show_header = on;
        if (message == UCC_TAB_SHOW_FOOTER) m->show_footer = on;
        if (message == UCC_TAB_ROW_MODE) t->row_mode = on;
        if (message == UCC_TAB_MULTI_SELECT) t->multi_select = on;
        if (message == UCC_TAB_ACCEL_MODE) t->accel_mode = on;
        changed(t);
        return 1;
    }
    case UCC_TAB_WIDTHS_TO_CONTENT:
        return width_to_content(t);
    case UCC_TAB_FIT_TO_WINDOW:
        t->fit_to_window = 1;
        changed(t);
        return 1;
    case UCC_TAB_GET_CURSOR_KEY: {
        ensure_layout(t);
        const C_UCC_TABLE_ROW* r = TAB_row_at(m, t->cursor_row);
        return r ? (LRESULT)(r->key & 0xFFFF) : 0;
    }
    case UCC_TAB_GET_CURSOR_COLUMN:
        return t->cursor_column;
    case UCC_TAB_CURSOR_TO_KEY: {
        ensure_layout(t);
        // The key is in the low 16 bits here, while UCC_TAB_TOP_TO_KEY takes it from the high 16.
        // An unknown key sends the cursor to the first row.
        int32_t p = TAB_position(m, (uint32_t)wparam & 0xFFFF);
        if (p < 0) {
            if (!move_cursor(t, t->cursor_column, 0, VIEW_NEAREST)) t->cursor_row = 0;
            return 1;
        }
        // When no cell can carry the cursor, for example in a column this row has not filled, the
        // row number is stored all the same, without marks or a notification.
        if (!move_cursor(t, t->cursor_column, p, VIEW_NEAREST)) t->cursor_row = p;
        return 1;
    }
    case UCC_TAB_CURSOR_TO_COLUMN:
        ensure_layout(t);
        if ((int32_t)wparam >= 0 && (int32_t)wparam < m->used_columns &&
            move_cursor(t, (int32_t)wparam, t->cursor_row, VIEW_NONE))
            return 1;
        // A column outside the used ones puts the cursor column back to 0, yet the message still
        // reports failure.
        if ((int32_t)wparam >= m->used_columns || (int32_t)wparam < 0) t->cursor_column = 0;
        return 0;
    case UCC_TAB_CURSOR_TO_POSITION:
        ensure_layout(t);
        if ((int32_t)wparam < 0 || (int32_t)wparam >= m->row_count) return 0;
        if (!move_cursor(t, t->cursor_column, (int32_t)wparam, VIEW_NEAREST)) {
            t->cursor_row = (int32_t)wparam;
            scroll_into_view(t, t->cursor_row, VIEW_NEAREST);
        }
        return 1;
    case UCC_TAB_GET_CURSOR_POSITION:
        return t->cursor_row;
    case UCC_TAB_GET_CURSOR_RECT:
        ensure_layout(t);
        if (!TAB_row_at(m, t->cursor_row)) return 0;
        return give_rect(t, wparam, t->cursor_row, t->cursor_column);
    case UCC_TAB_GET_HEADER_RECT:
        ensure_layout(t);
        return give_rect(t, wparam, -1, t->clicked_header_column);
    case UCC_TAB_GET_FOOTER_RECT:
        ensure_layout(t);
        return give_rect(t, wparam, -2, t->clicked_footer_column);
    case UCC_TAB_RESET:
        remove_rows(t, true);
        return 1;
    case UCC_TAB_REMOVE_ROWS:
        remove_rows(t, false);
        // Multiple selection has to be switched on again after this message; UCC_TAB_RESET leaves
        // it as it was.
        t->multi_select = 0;
        return 1;
    case UCC_TAB_GET_TEXT_LENGTH:
        return text_length(cell_by_key(t, wparam));
    case UCC_TAB_GET_TEXT_LENGTH_AT:
        // A position depends on the sort order, so a pending sort is done first. Lookups by key do
        // not need that.
        ensure_layout(t);
        return text_length(cell_by_position(t, wparam));
    case UCC_TAB_GET_TEXT:
        return copy_text(cell_by_key(t, wparam), lparam);
    case UCC_TAB_GET_TEXT_AT:
        ensure_layout(t);
        return copy_text(cell_by_position(t, wparam), lparam);
    case UCC_TAB_GET_COLOUR: {
        const C_TABLE_ITEM* c = cell_by_key(t, wparam);
        return c ? (LRESULT)c->colour : 0;
    }
    case UCC_TAB_GET_CHECK:
    case UCC_TAB_GET_CHECK_AT: {
        if (message == UCC_TAB_GET_CHECK_AT) ensure_layout(t);
        const C_TABLE_ITEM* c = message == UCC_TAB_GET_CHECK ? cell_by_key(t, wparam) : cell_by_position(t, wparam);
        return c ? c->check : 0;
    }
    case UCC_TAB_GET_PICTURE: {
        const C_TABLE_ITEM* c = cell_by_key(t, wparam);
        return c ? (LRESULT)c->picture : 0;
    }
    case UCC_TAB_GET_PALETTE_INDEX: {
        const C_TABLE_ITEM* c = cell_by_key(t, wparam);
        return c ? c->palette_index : -1;
    }
    case UCC_TAB_GET_WIDTH:
        TAB_count_columns(m);
        return (int32_t)wparam >= 0 && (int32_t)wparam < m->used_columns ? m->columns[wparam].width : 5;
    case UCC_TAB_TOP_TO_KEY:
    case UCC_TAB_TOP_TO_POSITION: {
        ensure_layout(t);
        int32_t p = message == UCC_TAB_TOP_TO_KEY ? TAB_position(m, HIWORD(wparam)) : (int32_t)HIWORD(wparam);
        const C_UCC_TABLE_ROW* r = TAB_row_at(m, p);
        if (!r) return 0;
        scroll_to(t, t->scroll_x, r->top);
        return 1;
    }
    case UCC_TAB_SELECTED_COUNT:
        // The count is the same in any order, so no layout is needed; listing the selection, which
        // goes in row order, does one first.
        return TAB_selection(m, t->row_mode, nullptr, nullptr);
    case UCC_TAB_GET_SELECTION:
        ensure_layout(t);
        TAB_selection(m, t->row_mode, (int32_t*)wparam, t->row_mode ? nullptr : (int32_t*)lparam);
        return 1;
    case UCC_TAB_GET_TOP_KEY: {
        int32_t p = top_position(t);
        return p < 0 ? -1 : (LRESULT)(m->rows[p]->key & 0xFFFF);
    }
    case UCC_TAB_GET_TOP_POSITION:
        return top_position(t);
    case UCC_TAB_ROW_COUNT:
    case UCC_TAB_COLUMN_COUNT:
        // Laid out only when something changed: a query neither sorts nor paints again.
        ensure_layout(t);
        return message == UCC_TAB_ROW_COUNT ? m->row_count : m->used_columns;
    case UCC_TAB_CLICKED_HEADER:
        return t->clicked_header_column;
    case UCC_TAB_CLICKED_FOOTER:
        return t->clicked_footer_column;
    case UCC_TAB_SET_WIDTH_SECTION:
        // Naming a section also makes the table store its widths by itself when it is destroyed.
        if (!wparam) return 0;
        ST_copy(t->width_section, (const char*)wparam, TAB_SECTION_MAX);
        return 1;
    case UCC_TAB_READ_WIDTHS:
        return read_widths(t);
    case UCC_TAB_WRITE_WIDTHS:
        return write_widths(t);
    }
    return DefWindowProcW(t->window, message, wparam, lparam);
}

static LRESULT handle(C_UCC_TABLE* t, UINT message, WPARAM wparam, LPARAM lparam) {
    // A new table message with a number above WM_USER + 64 needs this range widened, or it never
    // reaches table_message.
    if (message >= WM_USER + 2 && message <= WM_USER + 64) return table_message(t, message, wparam, lparam);
    // These macros keep the sign: with the mouse captured, points left of or above the window are
    // negative. For messages without a point the values are unused.
    int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    switch (message) {
    case WM_PAINT:
        paint(t);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without doing it, because paint covers the whole client
        // area and an erase in between would flicker.
        return 1;
    case WM_SETFONT:
        t->font = BORROWED_FONT((HFONT)wparam);
        measure_line(t);
        t->layout_dirty = 1;
        if (LOWORD(lparam) == 1) repaint(t);
        return 0;
    case WM_GETFONT:
        return (LRESULT)t->font.get();
    case WM_GETDLGCODE:
        // In a dialog this brings arrow keys and characters to the table, while Tab and Enter stay
        // with the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
        t->enabled = wparam ? 1 : 0;
        repaint(t);
        return 0;
    case WM_SIZE:
        if (!t->in_layout) changed(t);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        hide_tooltip(t);
        scroll_bar(t, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wparam));
        return 0;
    case WM_KEYDOWN:
        hide_tooltip(t);
        key_down(t, wparam);
        return 0;
    case WM_CHAR:
        typed(t, KEY_typed_char(wparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        button_down(t, message == WM_LBUTTONDOWN ? 1 : message == WM_RBUTTONDOWN ? 2 : 3, x, y);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        button_up(t, message == WM_LBUTTONUP ? 1 : message == WM_RBUTTONUP ? 2 : 3, x, y);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        hide_tooltip(t);
        double_click(t, message == WM_LBUTTONDBLCLK ? 1 : message == WM_RBUTTONDBLCLK ? 2 : 3, x, y);
        return 0;
    case WM_MOUSEMOVE:
        mouse_move(t, wparam, x, y);
        return 0;
    case WM_MOUSEWHEEL:
        hide_tooltip(t);
        wheel(t, GET_WHEEL_DELTA_WPARAM(wparam));
        return 0;
    case WM_CAPTURECHANGED:
        // The capture can end by release or because another window takes it; either way a resize
        // or drag must not go on.
        if ((HWND)lparam != t->window) t->resize_column = -1, t->button = 0;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        t->has_focus = message == WM_SETFOCUS;
        // The cursor does not move when the focus changes, so the emphasis of its row is set or
        // removed directly.
        if (t->emphasize_cursor_line)
            TAB_mark_row(TAB_row_at(&t->model, t->cursor_row), TAB_MARK_EMPHASIZED, t->has_focus);
        repaint(t);
        notify(t, t->has_focus ? UCC_TAB_FOCUS_IN : UCC_TAB_FOCUS_OUT);
        return 0;
    }
    case WM_TIMER:
        // No mouse move arrives once the mouse has left the window, so the one-second timer checks
        // whether the tip should go.
        if (wparam == UCC_TAB_TIMER && t->tooltip_shown) {
            POINT at;
            RECT r;
            GetCursorPos(&at);
            GetWindowRect(t->window, &r);
            if (!PtInRect(&r, at)) hide_tooltip(t);
        }
        return 0;
    }
    return DefWindowProcW(t->window, message, wparam, lparam);
}

static int16_t create(C_UCC_TABLE* t) {
    t->model.release_picture = release_picture;
    if (!TAB_model_create(&t->model)) return 0; // no memory for the model
    t->model.release_picture = release_picture;
    t->arrow_cursor = LoadCursorW(nullptr, IDC_ARROW);
    t->resize_cursor = LoadCursorW(nullptr, IDC_SIZEWE);
    t->layout_dirty = 1;
    t->first_paint = 1;
    t->enabled = IsWindowEnabled(t->window) ? 1 : 0;
    t->resize_column = -1;
    t->tooltip_row = -3;
    t->tooltip_column = -1;
    // These are the defaults that read_flag keeps, or writes to the store when a key is missing,
    // so they have to be set before the reads below.
    t->use_tooltips = 1;
    t->case_sensitive_search = 1;
    t->czech_sensitive_search = 1;
    read_flag("emphasize_cursor_line", &t->emphasize_cursor_line);
    read_flag("use_tooltips", &t->use_tooltips);
    read_flag("case_sensitive_keyboard_search", &t->case_sensitive_search);
    read_flag("czech_sensitive_keyboard_search", &t->czech_sensitive_search);
    measure_line(t);
    create_tooltip(t);
    SetTimer(t->window, UCC_TAB_TIMER, 1000, nullptr);
    return 1;
}

static void destroy(C_UCC_TABLE* t) {
    // The order matters: ending the search returns the header's text to its cell, so the model
    // frees it with the rest, and the widths are written while the columns still exist.
    end_search(t);
    if (t->width_section[0]) write_widths(t);
    KillTimer(t->window, UCC_TAB_TIMER);
    TAB_model_destroy(&t->model);
    t->back_buffer.reset();
    if (t->tooltip) {
        HWND tooltip = t->tooltip;
        // After unbinding, messages the popup gets during its destruction go to the default
        // procedure instead of reaching an object that is being taken down.
        TOOLTIP_BINDING::unbind(tooltip);
        DestroyWindow(tooltip);
    }
    t->tooltip = nullptr;
}

static const UCC_KIND<C_UCC_TABLE> KIND = {SRC, create, destroy, handle};

LRESULT CALLBACK UCC_TABLE_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return UCC_procedure<C_UCC_TABLE, KIND>(w, message, wparam, lparam);
}

LRESULT CALLBACK UCC_TABLE_TOOLTIP_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    C_UCC_TABLE* t = TOOLTIP_BINDING::on(w, message, lparam);
    if (!t || t->tooltip != w) return DefWindowProcW(w, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint_tooltip(t, w);
        return 0;
    case WM_MOUSEACTIVATE:
        // A click on the popup does not activate it, but the click itself is still delivered and
        // passed on below.
        return MA_NOACTIVATE;
    }
    // The wheel is left out because its coordinates are relative to the screen, not to the popup,
    // and must not be mapped like the others.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL) {
        // The popup lies over the cell: the control handles the mouse as if it were there.
        POINT at = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        MapWindowPoints(w, t->window, &at, 1);
        return SendMessageW(t->window, message, wparam, MAKELPARAM(at.x, at.y));
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

int16_t TAB_set_typed(HWND table, WPARAM cell, int16_t plain_type, int16_t text_type, const char* text,
                      UINT value_message, LPARAM value) {
    // Stops at the first refusal, so a result of 0 can leave the cell with its type or text
    // already changed.
    if (!table || !SendMessageW(table, UCC_TAB_SET_TYPE, cell, text ? text_type : plain_type)) return 0;
    if (text && !SendMessageW(table, UCC_TAB_SET_TEXT, cell, (LPARAM)text)) return 0;
    return value_message && !SendMessageW(table, value_message, cell, value) ? 0 : 1;
}

int16_t TAB_copy_text(HWND table, uint32_t key_or_position, int32_t column, char* buffer, size_t size,
                      bool by_position) {
    if (!table || !buffer || !size) return 0;
    WPARAM cell = TAB_CELL(key_or_position, column);
    LRESULT n = SendMessageW(table, by_position ? UCC_TAB_GET_TEXT_LENGTH_AT : UCC_TAB_GET_TEXT_LENGTH, cell, 0);
    // A text of 9 characters needs a size of 10. A missing cell answers with length 0 just like an
    // empty one; it is the second message that tells them apart by returning 0.
    if (n < 0 || (size_t)n + 1 > size) return 0;
    return (int16_t)SendMessageW(table, by_position ? UCC_TAB_GET_TEXT_AT : UCC_TAB_GET_TEXT, cell, (LPARAM)buffer);
}

int32_t TAB_copy_selection(HWND table, int32_t* keys, int32_t* columns, int32_t capacity) {
    if (!table || !keys || capacity < 0) return -1;
    LRESULT n = SendMessageW(table, UCC_TAB_SELECTED_COUNT, 0, 0);
    // Checked before anything is written, because the message that fills the arrays is not told
    // their capacity.
    if (n < 0 || n > capacity) return -1;
    C_UCC_TABLE* t = UCC_TABLE_of(table);
    if (!columns && t && !t->row_mode) return -1; // cells need their columns
    SendMessageW(table, UCC_TAB_GET_SELECTION, (WPARAM)keys, (LPARAM)columns);
    return (int32_t)n;
}
