// The table control's template: thin wrappers over the control's messages. A cell is
// addressed by its row key and column; "at" operations take the row's display position.
#include "swin/ucc_tab.h"
#include "swin/wgd.h"
#include "swin2/scr1.h"
#include "win/we.h"

// Turns calls on a table template into messages to the table control and its answers into plain
// results. Most calls go through send, which answers 0 when there is no window; setters then
// reduce the answer to 0 or 1 with flag, while getters cast it. Cells that carry a value go
// through typed, and text and selections are copied out by the TAB_ helpers. The template keeps no
// cell data here, so a setting made before the window exists is not remembered. How a row is
// packed into WPARAM differs between messages and must be kept as it is for each.
static const char SRC[] = "..\\swin2\\wt_table";

C_WT_TABLE::C_WT_TABLE(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_TABLE, i, px, py, w, h, "TABLE_CLASS_NAME", WT_STYLE_TAB) {}

namespace {

// The control's answer; 0 without a window.
LRESULT send(C_WT_TABLE* t, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    // A null template and a missing window both give 0, which a caller cannot tell from a real
    // answer of 0. Functions that need the difference test the window themselves and return -1.
    if (WE_BROKEN(!t)) return 0;
    return t->window ? SendMessageW(t->window, message, wparam, lparam) : 0;
}

// Compares with zero instead of narrowing: an answer of 0x10000 cast straight to int16_t would
// become 0.
int16_t flag(LRESULT answer) { return answer ? 1 : 0; }

// Sets a typed cell: its type from what is given, the text when there is one, then the
// value through its own message.
int16_t typed(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t plain_type, int16_t text_type, const char* text,
              UINT value_message, LPARAM value) {
    if (WE_BROKEN(!t)) return 0;
    return TAB_set_typed(t->window, TAB_CELL(key, column), plain_type, text_type, text, value_message, value);
}

// The control's four values (left, right, top, bottom) as a rectangle.
int16_t rect_of(C_WT_TABLE* t, UINT message, RECT* r) {
    if (WE_BROKEN(!r)) return 0;
    // The control gets the array's address in WPARAM and fills it in its own order, not that of
    // RECT. For example {10, 110, 20, 40} becomes left 10, top 20, right 110, bottom 40. If the
    // answer is 0, *r is left as it was.
    int32_t v[4] = {};
    if (!send(t, message, (WPARAM)v)) return 0;
    *r = RECT{v[0], v[2], v[1], v[3]};
    return 1;
}

// Moves the low 16 bits into the upper word and leaves the lower word zero: 5 becomes 0x50000.
// Higher bits are dropped, so 0x12345 gives 0x23450000.
WPARAM high(uint32_t value) { return (WPARAM)((value & 0xFFFF) << 16); }

} // namespace

int16_t TABLE_set_text(C_WT_TABLE* t, uint32_t key, int32_t column, const char* text) {
    // The two types are the same because a text cell has no form without text, and the zeros stand
    // where a value message would go.
    return typed(t, key, column, TAB_TEXT, TAB_TEXT, text ? text : " ", 0, 0); // a null text is a blank
}

int16_t TABLE_set_colour(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t colour, const char* text) {
    return typed(t, key, column, TAB_SWATCH, TAB_SWATCH_TEXT, text, UCC_TAB_SET_COLOUR, (LPARAM)WGD_colour(colour));
}

int16_t TABLE_set_palette_colour(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t index) {
    // No text is passed, yet the cell still gets TAB_SWATCH_TEXT, since that type is given for
    // both cases.
    return typed(t, key, column, TAB_SWATCH_TEXT, TAB_SWATCH_TEXT, nullptr, UCC_TAB_SET_PALETTE_COLOUR, index);
}

int16_t TABLE_set_picture(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t resource, const char* text) {
    // The resource number itself travels as the value, whereas TABLE_get_picture returns a bitmap
    // handle.
    return typed(t, key, column, TAB_PICTURE, TAB_PICTURE_TEXT, text, UCC_TAB_SET_PICTURE, (LPARAM)resource);
}

int16_t TABLE_set_check(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t checked, const char* text) {
    return typed(t, key, column, TAB_CHECK, TAB_CHECK_TEXT, text, UCC_TAB_SET_CHECK, (LPARAM)checked);
}

int16_t TABLE_set_radio(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t checked, const char* text) {
    // Radio cells share the value message of check cells; only the cell type sets them apart.
    return typed(t, key, column, TAB_RADIO, TAB_RADIO_TEXT, text, UCC_TAB_SET_CHECK, (LPARAM)checked);
}

int16_t TABLE_set_pattern(C_WT_TABLE* t, uint32_t key, int32_t column, const TAB_PATTERN_RECORD* pattern,
                          const char* text) {
    // Checked here because typed tests only the template and would pass a null pattern on as the
    // value.
    if (WE_BROKEN(!pattern)) return 0;
    return typed(t, key, column, TAB_PATTERN, TAB_PATTERN_TEXT, text, UCC_TAB_SET_PATTERN, (LPARAM)pattern);
}

int16_t TABLE_set_type(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t type) {
    return flag(send(t, UCC_TAB_SET_TYPE, TAB_CELL(key, column), type));
}

int16_t TABLE_enable_cell(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t enabled) {
    return flag(send(t, UCC_TAB_SET_ENABLED, TAB_CELL(key, column), enabled));
}

int16_t TABLE_set_check_at(C_WT_TABLE* t, int32_t position, int32_t column, int16_t checked) {
    // The position takes the key's place in the packed cell, and the AT message is what makes the
    // control read it as a position. With the plain message the same number would be taken as a
    // key.
    return flag(send(t, UCC_TAB_SET_CHECK_AT, TAB_CELL((uint32_t)position, column), checked));
}

int16_t TABLE_set_background(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t colour) {
    WPARAM cell = TAB_CELL(key, column);
    // Use of the background is switched on first, and the colour is sent only if that was
    // accepted. The result is 1 only when both messages succeed.
    return flag(send(t, UCC_TAB_USE_BACKGROUND, cell, 1) &&
                send(t, UCC_TAB_SET_BACKGROUND, cell, (LPARAM)WGD_colour(colour)));
}

int16_t TABLE_clear_background(C_WT_TABLE* t, uint32_t key, int32_t column) {
    // Only the use of the background is switched off; no colour is sent.
    return flag(send(t, UCC_TAB_USE_BACKGROUND, TAB_CELL(key, column), 0));
}

int16_t TABLE_set_row_background(C_WT_TABLE* t, uint32_t key, int32_t colour) {
    // Row messages take the key in the upper word with no column, hence high instead of TAB_CELL.
    // The order is the same as for a cell.
    return flag(send(t, UCC_TAB_ROW_USE_BACKGROUND, high(key), 1) &&
                send(t, UCC_TAB_ROW_BACKGROUND, high(key), (LPARAM)WGD_colour(colour)));
}

int16_t TABLE_set_text_colour(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t colour) {
    return flag(send(t, UCC_TAB_SET_TEXT_COLOUR, TAB_CELL(key, column), (LPARAM)WGD_colour(colour)));
}

int16_t TABLE_set_row_text_colour(C_WT_TABLE* t, uint32_t key, int32_t colour) {
    return flag(send(t, UCC_TAB_ROW_TEXT_COLOUR, high(key), (LPARAM)WGD_colour(colour)));
}

int16_t TABLE_get_text(C_WT_TABLE* t, uint32_t key, int32_t column, char* buffer, int32_t size) {
    // The size must be positive before the cast below, as a negative one would turn into a huge
    // size_t.
    if (WE_BROKEN(!t || !buffer || size <= 0)) return 0;
    return TAB_copy_text(t->window, key, column, buffer, (size_t)size, false);
}

int16_t TABLE_get_text_at(C_WT_TABLE* t, int32_t position, int32_t column, char* buffer, int32_t size) {
    if (WE_BROKEN(!t || !buffer || size <= 0)) return 0;
    // The last argument tells the helper that the row is a position; TABLE_get_text passes false
    // for a key.
    return TAB_copy_text(t->window, (uint32_t)position, column, buffer, (size_t)size, true);
}

int32_t TABLE_text_length(C_WT_TABLE* t, uint32_t key, int32_t column) {
    return (int32_t)send(t, UCC_TAB_GET_TEXT_LENGTH, TAB_CELL(key, column));
}

int32_t TABLE_text_length_at(C_WT_TABLE* t, int32_t position, int32_t column) {
    return (int32_t)send(t, UCC_TAB_GET_TEXT_LENGTH_AT, TAB_CELL((uint32_t)position, column));
}

COLORREF TABLE_get_colour(C_WT_TABLE* t, uint32_t key, int32_t column) {
    // The answer is returned as a COLORREF and is not turned back through WGD_colour, so it need
    // not equal the number given to TABLE_set_colour.
    return (COLORREF)send(t, UCC_TAB_GET_COLOUR, TAB_CELL(key, column));
}

int32_t TABLE_get_palette_index(C_WT_TABLE* t, uint32_t key, int32_t column) {
    // Without a window send would give 0, which would look like an index, so -1 is returned
    // instead.
    return t && t->window ? (int32_t)send(t, UCC_TAB_GET_PALETTE_INDEX, TAB_CELL(key, column)) : -1;
}

int16_t TABLE_get_check(C_WT_TABLE* t, uint32_t key, int32_t column) {
    // The answer is passed on without flag, so values other than 0 and 1 reach the caller.
    return (int16_t)send(t, UCC_TAB_GET_CHECK, TAB_CELL(key, column));
}

int16_t TABLE_get_check_at(C_WT_TABLE* t, int32_t position, int32_t column) {
    return (int16_t)send(t, UCC_TAB_GET_CHECK_AT, TAB_CELL((uint32_t)position, column));
}

HBITMAP TABLE_get_picture(C_WT_TABLE* t, uint32_t key, int32_t column) {
    return (HBITMAP)send(t, UCC_TAB_GET_PICTURE, TAB_CELL(key, column));
}

int16_t TABLE_set_alignment(C_WT_TABLE* t, int32_t column, int16_t alignment) {
    // Column messages take the bare column in WPARAM, not a packed cell.
    return flag(send(t, UCC_TAB_SET_ALIGNMENT, (WPARAM)column, alignment));
}

int16_t TABLE_set_width(C_WT_TABLE* t, int32_t column, int32_t width) {
    return flag(send(t, UCC_TAB_SET_WIDTH, (WPARAM)column, width));
}

int32_t TABLE_get_width(C_WT_TABLE* t, int32_t column) {
    return (int32_t)send(t, UCC_TAB_GET_WIDTH, (WPARAM)column);
}

int16_t TABLE_widths_to_content(C_WT_TABLE* t) { return flag(send(t, UCC_TAB_WIDTHS_TO_CONTENT)); }
int16_t TABLE_fit_to_window(C_WT_TABLE* t) { return flag(send(t, UCC_TAB_FIT_TO_WINDOW)); }

int16_t TABLE_set_sort_type(C_WT_TABLE* t, int32_t column, int16_t type) {
    return flag(send(t, UCC_TAB_SET_SORT_TYPE, (WPARAM)column, type));
}

int16_t TABLE_set_sort_priority(C_WT_TABLE* t, int32_t column, int32_t priority) {
    return flag(send(t, UCC_TAB_SET_SORT_PRIORITY, (WPARAM)column, priority));
}

// Settings of the whole table travel in WPARAM, as there is no cell or column to address.
int16_t TABLE_show_header(C_WT_TABLE* t, int16_t shown) { return flag(send(t, UCC_TAB_SHOW_HEADER, shown)); }
int16_t TABLE_show_footer(C_WT_TABLE* t, int16_t shown) { return flag(send(t, UCC_TAB_SHOW_FOOTER, shown)); }
int16_t TABLE_row_mode(C_WT_TABLE* t, int16_t on) { return flag(send(t, UCC_TAB_ROW_MODE, on)); }
int16_t TABLE_multi_select(C_WT_TABLE* t, int16_t on) { return flag(send(t, UCC_TAB_MULTI_SELECT, on)); }
int16_t TABLE_accel_mode(C_WT_TABLE* t, int16_t on) { return flag(send(t, UCC_TAB_ACCEL_MODE, on)); }
int16_t TABLE_reset(C_WT_TABLE* t) { return flag(send(t, UCC_TAB_RESET)); }
int16_t TABLE_remove_rows(C_WT_TABLE* t) { return flag(send(t, UCC_TAB_REMOVE_ROWS)); }
int32_t TABLE_row_count(C_WT_TABLE* t) { return (int32_t)send(t, UCC_TAB_ROW_COUNT); }
int32_t TABLE_column_count(C_WT_TABLE* t) { return (int32_t)send(t, UCC_TAB_COLUMN_COUNT); }

uint32_t TABLE_cursor_key(C_WT_TABLE* t) { return (uint32_t)send(t, UCC_TAB_GET_CURSOR_KEY); }
int32_t TABLE_cursor_column(C_WT_TABLE* t) { return (int32_t)send(t, UCC_TAB_GET_CURSOR_COLUMN); }
int32_t TABLE_cursor_position(C_WT_TABLE* t) { return (int32_t)send(t, UCC_TAB_GET_CURSOR_POSITION); }
// Cursor messages take the whole key or position in WPARAM. The top-row messages below want it in
// the upper word, so the two forms must not be mixed.
int16_t TABLE_cursor_to_key(C_WT_TABLE* t, uint32_t key) { return flag(send(t, UCC_TAB_CURSOR_TO_KEY, key)); }

int16_t TABLE_cursor_to_column(C_WT_TABLE* t, int32_t column) {
    return flag(send(t, UCC_TAB_CURSOR_TO_COLUMN, (WPARAM)column));
}

int16_t TABLE_cursor_to_position(C_WT_TABLE* t, int32_t position) {
    return flag(send(t, UCC_TAB_CURSOR_TO_POSITION, (WPARAM)position));
}

int16_t TABLE_cursor_rect(C_WT_TABLE* t, RECT* r) { return rect_of(t, UCC_TAB_GET_CURSOR_RECT, r); }

int16_t TABLE_top_to_key(C_WT_TABLE* t, uint32_t key) { return flag(send(t, UCC_TAB_TOP_TO_KEY, high(key))); }

int16_t TABLE_top_to_position(C_WT_TABLE* t, int32_t position) {
    return flag(send(t, UCC_TAB_TOP_TO_POSITION, high((uint32_t)position)));
}

// Returns -1 without a window, so that a missing table is not mistaken for row key 0.
int32_t TABLE_top_key(C_WT_TABLE* t) { return t && t->window ? (int32_t)send(t, UCC_TAB_GET_TOP_KEY) : -1; }

int32_t TABLE_top_position(C_WT_TABLE* t) {
    return t && t->window ? (int32_t)send(t, UCC_TAB_GET_TOP_POSITION) : -1;
}

int32_t TABLE_selected_count(C_WT_TABLE* t) { return (int32_t)send(t, UCC_TAB_SELECTED_COUNT); }

int32_t TABLE_get_selection(C_WT_TABLE* t, int32_t* keys, int32_t* columns, int32_t capacity) {
    // Only keys is required here; columns goes to the helper unchecked. The error answer is -1,
    // which keeps it apart from an empty selection.
    if (WE_BROKEN(!t || !keys)) return -1;
    return TAB_copy_selection(t->window, keys, columns, capacity);
}

int32_t TABLE_clicked_header(C_WT_TABLE* t) { return (int32_t)send(t, UCC_TAB_CLICKED_HEADER); }
int32_t TABLE_clicked_footer(C_WT_TABLE* t) { return (int32_t)send(t, UCC_TAB_CLICKED_FOOTER); }
int16_t TABLE_header_rect(C_WT_TABLE* t, RECT* r) { return rect_of(t, UCC_TAB_GET_HEADER_RECT, r); }
int16_t TABLE_footer_rect(C_WT_TABLE* t, RECT* r) { return rect_of(t, UCC_TAB_GET_FOOTER_RECT, r); }

int16_t TABLE_set_width_section(C_WT_TABLE* t, const char* section) {
    if (WE_BROKEN(!section)) return 0;
    // The address of the narrow string travels in WPARAM. The read and write messages below carry
    // no section of their own.
    return flag(send(t, UCC_TAB_SET_WIDTH_SECTION, (WPARAM)section));
}

int16_t TABLE_read_widths(C_WT_TABLE* t) { return flag(send(t, UCC_TAB_READ_WIDTHS)); }
int16_t TABLE_write_widths(C_WT_TABLE* t) { return flag(send(t, UCC_TAB_WRITE_WIDTHS)); }
