// The table control: a scrolling grid of typed cells in rows identified by caller-chosen
// keys, with header and footer rows, a cell cursor, selection, multi-key sorting, keyboard
// search, column resizing with stored widths, tooltips for cut-off cells, and
// notifications of every user action to its parent.
//
// The data model (rows, cells, columns, sorting, search matching) needs no Windows API and
// builds natively too; the window part below it is the Windows tree's.
#pragma once
#include <cstddef>
#include <cstdint>

// Cell types.
enum {
    TAB_TEXT = 1,
    TAB_PICTURE = 2,
    TAB_SWATCH = 3,
    TAB_CHECK = 4,
    TAB_RADIO = 5,
    TAB_PATTERN = 6,
    TAB_PICTURE_TEXT = 7,
    TAB_SWATCH_TEXT = 8,
    TAB_CHECK_TEXT = 9,
    TAB_RADIO_TEXT = 10,
    TAB_PATTERN_TEXT = 11
};

// Sort types of a column.
enum {
    TAB_SORT_CZ = 1,        // ST_compare_cz
    TAB_SORT_CZ_AMP = 2,    // ST_compare_cz_amp
    TAB_SORT_NUMBERED = 3,  // ST_compare_numbered
    TAB_SORT_COLOUR = 4,    // colour value ascending
    TAB_SORT_CHECKED = 5,   // checked before unchecked
    TAB_SORT_INTEGER = 6,   // texts read as integers
    TAB_SORT_RESERVED = 7,  // an internal error when met
    TAB_SORT_NAME_DATE_TIME = 8,
    TAB_SORT_DATE_TIME = 9,
    TAB_SORT_NAME_DATE = 10,
    TAB_SORT_DATE = 11,
    TAB_SORT_TIME = 12,
    TAB_SORT_PICTURE = 13   // cells with a picture first
};

enum {
    TAB_HEADER_KEY = 0xFFFF,
    TAB_FOOTER_KEY = 0xFFFE,
    TAB_SEARCH_MAX = 80,     // characters of a search text, and of a cell text compared with it
    TAB_SECTION_MAX = 80,    // characters of the width section's name
    TAB_MIN_WIDTH = 10,      // a column is never made narrower by the mouse
    TAB_MAX_WIDTH = 0x7FFF,  // nor wider by anything: 65,535 such columns still sum within 32 bits
    TAB_NEW_WIDTH = 10
};

// One cell, made when something is first set in it.
struct C_TABLE_ITEM {
    int16_t type;   // 0 until set: drawn as nothing
    uint8_t enabled;
    char* text;     // owned; null until set
    uint32_t colour;
    int32_t palette_index; // -1 when the colour was given directly
    void* picture;         // bitmap handle, owned by the cell
    int32_t picture_width, picture_height;
    uint8_t check;
    uint32_t background;
    uint8_t use_background;
    uint32_t text_colour;
    uint8_t use_text_colour;
    uint8_t selected, cursor, emphasized;
};

struct C_UCC_TABLE_ROW {
    uint32_t key;
    int32_t top, bottom, height; // content coordinates
    C_TABLE_ITEM** cells;        // indexed by column; null where no cell is
    int32_t cell_capacity;
    int32_t cell_count;          // highest column with a cell + 1
};

struct TAB_COLUMN {
    int16_t alignment; // 0 left, 1 centre, 2 right
    int32_t width;
    double real_width; // for proportional fitting
    int32_t left, right;
    int16_t sort_type;
    int32_t sort_priority; // 1 the first key, 2 the second, ...; 0 not a key
};

// Rows, columns and the index of rows by key.
struct TAB_MODEL {
    C_UCC_TABLE_ROW** rows; // display order
    int32_t row_count, row_capacity;
    C_UCC_TABLE_ROW* header;
    C_UCC_TABLE_ROW* footer;
    int16_t show_header, show_footer;
    TAB_COLUMN* columns;
    int32_t used_columns, column_capacity;
    C_UCC_TABLE_ROW** index; // open hash of rows by key
    int32_t index_capacity;
    void (*release_picture)(void* picture); // the window part's; null natively
    int16_t reserved_reported; // a reserved sort type was reported; again after a type is set
};

int16_t TAB_model_create(TAB_MODEL* m);
void TAB_model_destroy(TAB_MODEL* m);
// Removes the data rows (and empties the header and footer rows when `all`).
void TAB_clear(TAB_MODEL* m, bool all);

// The row of a key: the header and footer keys give those rows. Null when none has it.
C_UCC_TABLE_ROW* TAB_row(TAB_MODEL* m, uint32_t key);
// The row of a key, appended at the end when there is none; null without memory.
C_UCC_TABLE_ROW* TAB_make_row(TAB_MODEL* m, uint32_t key);
// Display position of the row with a key, -1 when none.
int32_t TAB_position(const TAB_MODEL* m, uint32_t key);
// The row at a display position, null out of range.
C_UCC_TABLE_ROW* TAB_row_at(const TAB_MODEL* m, int32_t position);
// A cell, null when it is not there.
C_TABLE_ITEM* TAB_cell(const C_UCC_TABLE_ROW* r, int32_t column);
// The cell, made when missing (the row's array grows); null without memory.
C_TABLE_ITEM* TAB_make_cell(TAB_MODEL* m, C_UCC_TABLE_ROW* r, int32_t column);
// The column record, the array grown to hold it; null without memory.
TAB_COLUMN* TAB_make_column(TAB_MODEL* m, int32_t column);
// Sets a cell's text (a null text is one space); 0 without memory.
int16_t TAB_set_text(TAB_MODEL* m, uint32_t key, int32_t column, const char* text);
// A cell's fields, as the control's messages set them.
void TAB_set_colour(C_TABLE_ITEM* c, uint32_t colour, int32_t palette_index); // -1: given directly
// The picture (owned by the cell from here on) and its size; the one before is released.
void TAB_set_picture(const TAB_MODEL* m, C_TABLE_ITEM* c, void* picture, int32_t width, int32_t height);
// Gives the cell an allocated text (ST_dup), freeing the one before; null leaves none.
void TAB_take_text(C_TABLE_ITEM* c, char* text);
void TAB_set_check(C_TABLE_ITEM* c, bool checked);
void TAB_set_type(C_TABLE_ITEM* c, int16_t type);
void TAB_set_enabled(C_TABLE_ITEM* c, bool enabled);
void TAB_use_background(C_TABLE_ITEM* c, bool use);
void TAB_set_background(C_TABLE_ITEM* c, uint32_t colour);
void TAB_set_text_colour(C_TABLE_ITEM* c, uint32_t colour); // and uses it
// Gives the cell's text to the caller (ST_free), leaving the cell without one.
char* TAB_give_text(C_TABLE_ITEM* c);
// A column's width (and the real width that fitting distributes by), within 0 and TAB_MAX_WIDTH.
void TAB_set_width(TAB_COLUMN* c, int64_t width);
// Recomputes the used column count (the header and footer count when shown).
int32_t TAB_count_columns(TAB_MODEL* m);

// The cells' marks: the cursor, the selection and the emphasis of the cursor line.
enum TAB_MARK { TAB_MARK_CURSOR, TAB_MARK_SELECTED, TAB_MARK_EMPHASIZED };
// How the cursor marks cells: in row_mode it stands on the whole row; unless multi_select
// the selection goes with it; with `emphasize` its row is emphasized.
struct TAB_CURSOR_MODE {
    bool row_mode, multi_select, emphasize;
};
// Sets a mark on every cell of a row (null: nothing).
void TAB_mark_row(C_UCC_TABLE_ROW* r, TAB_MARK mark, bool on);
// The row's first cell, null when it has none.
C_TABLE_ITEM* TAB_first_cell(const C_UCC_TABLE_ROW* r);
// The cell the cursor stands on at (position, column): in row_mode the row's first cell
// when that column has none. Null when there is none.
C_TABLE_ITEM* TAB_cursor_cell(const TAB_MODEL* m, TAB_CURSOR_MODE mode, int32_t position, int32_t column);
// Moves the cursor's marks from (from, from_column) to (to, to_column); false, with nothing
// changed, when the cursor cannot stand there (no cell; in row_mode a row without cells).
bool TAB_move_cursor(TAB_MODEL* m, TAB_CURSOR_MODE mode, int32_t from, int32_t from_column, int32_t to,
                     int32_t to_column);
// Toggles the selection of a cell (in row_mode of the row, by its first cell); false without one.
bool TAB_toggle_selection(TAB_MODEL* m, bool row_mode, int32_t position, int32_t column);
// Shift+Up/Down: each cell of the row at `here` takes the inverse of the selection of the
// cell in its column of the row at `next`, and the next row is selected; false, with
// nothing changed, when either row is missing.
bool TAB_extend_selection(TAB_MODEL* m, int32_t here, int32_t next);
// The selected cells in row order (in row_mode the rows whose first cell is selected):
// their keys and columns into the arrays when given. The count.
int32_t TAB_selection(const TAB_MODEL* m, bool row_mode, int32_t* keys, int32_t* columns);

// -1, 0, +1 for two rows by the columns' sort keys.
int TAB_compare_rows(const TAB_MODEL* m, const C_UCC_TABLE_ROW* a, const C_UCC_TABLE_ROW* b);
// Stable sort by the sort keys; a reserved sort type is skipped, reported the first time.
// 1 when a key column was there to sort by.
int16_t TAB_sort(TAB_MODEL* m);
// Display position of the row whose cell carries the cursor flag, -1 when none.
int32_t TAB_cursor_position(const TAB_MODEL* m);

// The text of a cell as the search compares it: at most 80 characters, trimmed, "&"
// removed in accel_mode, upper-cased unless case-sensitive, plain letters unless
// Czech-sensitive. `out` holds TAB_SEARCH_MAX + 1 bytes.
void TAB_search_form(const char* text, bool accel_mode, bool case_sensitive, bool czech_sensitive, char* out);
// First display position whose cell in `column` begins with the search text, -1 when none.
int32_t TAB_search(const TAB_MODEL* m, int32_t column, const char* search, bool accel_mode, bool case_sensitive,
                   bool czech_sensitive);

// Types that show a picture (a bitmap or a pattern swatch).
bool TAB_shows_picture(int16_t type);
// The row height: the highest cell, a text line at least for texts, checks and radios.
int32_t TAB_row_height(const C_UCC_TABLE_ROW* r, int32_t line_height);
// Row tops and bottoms in content coordinates; the total height.
int32_t TAB_place_rows(TAB_MODEL* m, int32_t line_height);
// Distributes `width` - 1 over the used columns by their real widths.
void TAB_fit_columns(TAB_MODEL* m, int32_t width);

// The view: what the control's client size and offsets show of the placed rows and columns
// (TAB_place_rows, and the columns' left and right edges, which already take the
// horizontal offset). The header lies at the top of the client area, the footer at its
// bottom, the data rows between them.
struct TAB_VIEW {
    int32_t width, height;                 // the client area
    int32_t header_height, footer_height;  // 0 for a row not shown
    int32_t scroll_x, scroll_y;            // offsets into the content
    int32_t content_width, content_height; // the columns' widths and the rows' heights summed
};
struct TAB_RECT {
    int32_t left, top, right, bottom;
};
enum { TAB_AREA_NONE, TAB_AREA_HEADER, TAB_AREA_DATA, TAB_AREA_FOOTER };
struct TAB_HIT {
    int area;            // TAB_AREA_NONE outside the client area
    int32_t column, row; // -1 when none; row: display position in the data area
};
enum { TAB_HEADER_POSITION = -1, TAB_FOOTER_POSITION = -2 };

// The height between the header and the footer, never below 0.
int32_t TAB_data_height(const TAB_VIEW& v);
// The first row whose bottom lies below content y, row_count when none.
int32_t TAB_row_below(const TAB_MODEL* m, int32_t y);
// The first row whose top lies at or below content y, row_count when none.
int32_t TAB_row_from(const TAB_MODEL* m, int32_t y);
// The largest vertical offset: the top of the first row from which the last row shows
// whole (a last row taller than the data area shows its top); 0 when everything fits.
int32_t TAB_max_scroll_y(const TAB_MODEL* m, const TAB_VIEW& v);
// The offsets within their ranges, the vertical one moved to the top of the first row
// that is not wholly above it.
void TAB_clamp_scroll(const TAB_MODEL* m, TAB_VIEW* v);
// Whether the row at a display position shows whole in the data area.
bool TAB_fully_visible(const TAB_MODEL* m, const TAB_VIEW& v, int32_t position);
// The client rectangle of a row across the whole width: a display position, or the header
// or footer position; empty (top = bottom = 0) for a position without a row.
TAB_RECT TAB_row_rect(const TAB_MODEL* m, const TAB_VIEW& v, int32_t position);
// The cell of a column in that row; a column outside the used ones gives the whole row.
TAB_RECT TAB_cell_rect(const TAB_MODEL* m, const TAB_VIEW& v, int32_t position, int32_t column);
// The first and last columns at least partly inside the client width; -1 when none.
void TAB_visible_columns(const TAB_MODEL* m, const TAB_VIEW& v, int32_t* first, int32_t* last);
// What lies at client point (x, y). The column is found by x even outside the area.
TAB_HIT TAB_hit(const TAB_MODEL* m, const TAB_VIEW& v, int32_t x, int32_t y);

// A fill-pattern record: the two counts, the rest of a 66-byte header, then the pattern's
// rows of 32 bytes each.
struct TAB_PATTERN_RECORD {
    int16_t rows;
    int16_t bytes_per_row;
    unsigned char reserved[62];
    unsigned char bits[1][32]; // `rows` of them
};
// Pixel (x, y) of a square pattern swatch: the pattern repeated, its bits inverted.
bool TAB_pattern_pixel(const TAB_PATTERN_RECORD* p, int32_t x, int32_t y);

#ifdef _WIN32
#include <windows.h>

#include "common/hold.h"

// Messages. Cell messages take the row key in the high 16 bits of wparam and the column in
// the low 16 bits (TAB_CELL); "by position" ones the row's display position instead.
enum {
    UCC_TAB_SET_TEXT = WM_USER + 2,
    UCC_TAB_SET_COLOUR = WM_USER + 3,
    UCC_TAB_SET_PICTURE = WM_USER + 4, // bitmap resource number
    UCC_TAB_SET_CHECK = WM_USER + 5,
    UCC_TAB_SET_TYPE = WM_USER + 6,
    UCC_TAB_SET_ENABLED = WM_USER + 7,
    UCC_TAB_SET_ALIGNMENT = WM_USER + 9,
    UCC_TAB_SET_WIDTH = WM_USER + 10,
    UCC_TAB_SHOW_HEADER = WM_USER + 11,
    UCC_TAB_WIDTHS_TO_CONTENT = WM_USER + 12,
    UCC_TAB_FIT_TO_WINDOW = WM_USER + 13,
    UCC_TAB_ROW_MODE = WM_USER + 14,
    UCC_TAB_GET_CURSOR_KEY = WM_USER + 15,
    UCC_TAB_GET_CURSOR_COLUMN = WM_USER + 16,
    UCC_TAB_CURSOR_TO_KEY = WM_USER + 17,
    UCC_TAB_CURSOR_TO_COLUMN = WM_USER + 18,
    UCC_TAB_GET_CURSOR_RECT = WM_USER + 19,
    UCC_TAB_RESET = WM_USER + 20,
    UCC_TAB_REMOVE_ROWS = WM_USER + 21,
    UCC_TAB_GET_TEXT_LENGTH = WM_USER + 22,
    UCC_TAB_GET_TEXT = WM_USER + 23, // lparam: a buffer of +22's length + 1 (TAB_copy_text asks it)
    UCC_TAB_GET_COLOUR = WM_USER + 24,
    UCC_TAB_GET_CHECK = WM_USER + 25,
    UCC_TAB_GET_PICTURE = WM_USER + 26,
    UCC_TAB_GET_WIDTH = WM_USER + 27,
    UCC_TAB_SET_SORT_TYPE = WM_USER + 28,
    UCC_TAB_SET_SORT_PRIORITY = WM_USER + 29,
    UCC_TAB_MULTI_SELECT = WM_USER + 30,
    UCC_TAB_TOP_TO_KEY = WM_USER + 31,
    UCC_TAB_SELECTED_COUNT = WM_USER + 32,
    UCC_TAB_GET_SELECTION = WM_USER + 33, // wparam: int32_t keys[], lparam: int32_t columns[], each of +32's count
    UCC_TAB_GET_TOP_KEY = WM_USER + 34,
    UCC_TAB_GET_TEXT_LENGTH_AT = WM_USER + 35,
    UCC_TAB_GET_TEXT_AT = WM_USER + 36, // lparam: a buffer of +35's length + 1
    UCC_TAB_ROW_COUNT = WM_USER + 37,
    UCC_TAB_COLUMN_COUNT = WM_USER + 38,
    UCC_TAB_CURSOR_TO_POSITION = WM_USER + 39,
    UCC_TAB_GET_CURSOR_POSITION = WM_USER + 40,
    UCC_TAB_CLICKED_HEADER = WM_USER + 41,
    UCC_TAB_GET_HEADER_RECT = WM_USER + 42,
    UCC_TAB_GET_TOP_POSITION = WM_USER + 43,
    UCC_TAB_TOP_TO_POSITION = WM_USER + 44, // position in the high 16 bits of wparam
    UCC_TAB_SET_PALETTE_COLOUR = WM_USER + 45,
    UCC_TAB_GET_PALETTE_INDEX = WM_USER + 46,
    UCC_TAB_SET_PATTERN = WM_USER + 47, // lparam: const TAB_PATTERN_RECORD*
    UCC_TAB_GET_CHECK_AT = WM_USER + 48,
    UCC_TAB_SET_CHECK_AT = WM_USER + 49,
    UCC_TAB_SHOW_FOOTER = WM_USER + 50,
    UCC_TAB_CLICKED_FOOTER = WM_USER + 51,
    UCC_TAB_GET_FOOTER_RECT = WM_USER + 52,
    UCC_TAB_USE_BACKGROUND = WM_USER + 53,
    UCC_TAB_SET_BACKGROUND = WM_USER + 54,
    UCC_TAB_ROW_USE_BACKGROUND = WM_USER + 55, // row key in the high 16 bits of wparam
    UCC_TAB_ROW_BACKGROUND = WM_USER + 56,
    UCC_TAB_SET_WIDTH_SECTION = WM_USER + 57,
    UCC_TAB_READ_WIDTHS = WM_USER + 58,
    UCC_TAB_WRITE_WIDTHS = WM_USER + 59,
    UCC_TAB_SET_TEXT_COLOUR = WM_USER + 62,
    UCC_TAB_ROW_TEXT_COLOUR = WM_USER + 63,
    UCC_TAB_ACCEL_MODE = WM_USER + 64
};

// Notification codes (WM_COMMAND to the parent, code in the high 16 bits).
enum {
    UCC_TAB_CLICK = 1,
    UCC_TAB_DOUBLE_CLICK = 2,
    UCC_TAB_SPACE = 3,
    UCC_TAB_CURSOR_MOVED = 4,
    UCC_TAB_HEADER_CLICK = 5,
    UCC_TAB_HEADER_DOUBLE_CLICK = 6,
    UCC_TAB_FOOTER_CLICK = 7,
    UCC_TAB_FOOTER_DOUBLE_CLICK = 8,
    UCC_TAB_INSERT = 9,
    UCC_TAB_RIGHT_CLICK = 10,
    UCC_TAB_RIGHT_DOUBLE_CLICK = 11,
    UCC_TAB_MIDDLE_CLICK = 12,
    UCC_TAB_MIDDLE_DOUBLE_CLICK = 13,
    UCC_TAB_HEADER_RIGHT_CLICK = 14,
    UCC_TAB_HEADER_RIGHT_DOUBLE_CLICK = 15,
    UCC_TAB_FOOTER_RIGHT_CLICK = 16,
    UCC_TAB_FOOTER_RIGHT_DOUBLE_CLICK = 17,
    UCC_TAB_HEADER_MIDDLE_CLICK = 18,
    UCC_TAB_HEADER_MIDDLE_DOUBLE_CLICK = 19,
    UCC_TAB_FOOTER_MIDDLE_CLICK = 20,
    UCC_TAB_FOOTER_MIDDLE_DOUBLE_CLICK = 21,
    UCC_TAB_FOCUS_IN = 22,
    UCC_TAB_FOCUS_OUT = 23
};

enum { UCC_TAB_TIMER = 1 };

// The wparam of a cell message.
inline WPARAM TAB_CELL(uint32_t key, int32_t column) {
    return (WPARAM)(((key & 0xFFFF) << 16) | ((uint32_t)column & 0xFFFF));
}

// Sets a typed cell: its type (`text_type` when a text is given, else `plain_type`), the
// text when there is one, then the value through `value_message` (none when 0). 1 when the
// control took all of them.
int16_t TAB_set_typed(HWND table, WPARAM cell, int16_t plain_type, int16_t text_type, const char* text,
                      UINT value_message, LPARAM value);

// Copies a cell's text (by key, or by display position) into `buffer` of `size` bytes:
// the length is asked first and a text that does not fit with its terminator is refused.
// 1 copied; 0 without the cell, or when it does not fit (the buffer is then untouched).
int16_t TAB_copy_text(HWND table, uint32_t key_or_position, int32_t column, char* buffer, size_t size,
                      bool by_position);

// Copies the selected cells' keys and columns (in row_mode only keys; `columns` may then be
// null) into arrays of `capacity` entries: the count is asked first and a selection that
// does not fit is refused. The count copied, -1 when it does not fit.
int32_t TAB_copy_selection(HWND table, int32_t* keys, int32_t* columns, int32_t capacity);

// The control's object.
struct C_UCC_TABLE {
    HWND window, tooltip;
    HCURSOR arrow_cursor, resize_cursor;
    BORROWED_FONT font; // given with WM_SETFONT
    HOLD_BITMAP back_buffer;
    int32_t back_width, back_height;
    TAB_MODEL model;
    int32_t cursor_column, cursor_row;
    int16_t row_mode, multi_select, accel_mode;
    int16_t fit_to_window, user_sized;
    int16_t layout_dirty, first_paint;
    int16_t has_focus, enabled;
    int32_t resize_column, resize_x;
    int32_t clicked_header_column, clicked_footer_column;
    int16_t search_active;
    int32_t search_column;
    char search[TAB_SEARCH_MAX + 1];
    char* saved_header_text;
    uint32_t saved_header_background;
    uint8_t saved_header_use_background;
    int16_t saved_header_type;
    char width_section[TAB_SECTION_MAX + 1];
    int32_t wheel_remainder;
    int16_t emphasize_cursor_line, use_tooltips, case_sensitive_search, czech_sensitive_search;
    int16_t tooltip_shown;
    int32_t tooltip_row, tooltip_column; // row position (-1 header, -2 footer) and column
    int32_t scroll_x, scroll_y;          // content offsets of the data area
    int32_t line_height;
    int32_t header_height, footer_height;
    int32_t content_width, content_height;
    int16_t in_layout;
    int16_t paint_pending; // invalidated and not painted since: filling asks the system once
    int16_t button; // mouse button held: 1 left, 2 right, 3 middle
};

LRESULT CALLBACK UCC_TABLE_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK UCC_TABLE_TOOLTIP_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
C_UCC_TABLE* UCC_TABLE_of(HWND w);
#endif
