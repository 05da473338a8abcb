// Control templates: one object per control of a screen. A template keeps what its window
// needs (class, styles, text, pixel rectangle, font), creates the window on request and
// applies again what was set before the window existed.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <cstdint>

#include "common/hold.h"

class C_SCR1;
struct TW_window;
struct TAB_PATTERN_RECORD;

// Kind numbers, used by the screen's navigation and typed finders.
enum {
    WT_BUTTON = 1,
    WT_CHECK = 2,
    WT_RADIO = 3,
    WT_STATIC = 4,
    WT_EDIT = 5,
    WT_COMBO = 6,
    WT_LIST = 7,
    WT_TABLE = 8,
    WT_TW = 9,
    WT_BMP = 10,
    WT_TITLE = 11,
    WT_ROT = 12,
    WT_HTRACK = 13,
    WT_VTRACK = 14,
    WT_TREE = 15,
    WT_KEY = 16
};

// The templates' window styles in the SDK's names; each must stay the documented number.
constexpr DWORD WT_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD WT_STYLE_TAB = WT_STYLE | WS_TABSTOP;
constexpr DWORD WT_STYLE_FIELD = WT_STYLE_TAB | WS_BORDER;
constexpr DWORD WT_STYLE_BUTTON = WT_STYLE_TAB | BS_OWNERDRAW | BS_CENTER | BS_VCENTER;
constexpr DWORD WT_STYLE_CHECK = WT_STYLE_TAB | BS_CHECKBOX | BS_VCENTER;
constexpr DWORD WT_STYLE_RADIO = WT_STYLE | BS_RADIOBUTTON;
constexpr DWORD WT_STYLE_COMBO = WT_STYLE_FIELD | CBS_HASSTRINGS;
constexpr DWORD WT_STYLE_LIST = WT_STYLE_FIELD | LBS_HASSTRINGS;
constexpr DWORD WT_STYLE_TREE = WT_STYLE_FIELD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
static_assert(WT_STYLE == 0x54000000, "static, bitmap, title, rotating text, tracks");
static_assert(WT_STYLE_TAB == 0x54010000, "table, key entry");
static_assert(WT_STYLE_FIELD == 0x54810000, "edit");
static_assert(WT_STYLE_BUTTON == 0x54010F0B, "button");
static_assert(WT_STYLE_CHECK == 0x54010C02, "check box");
static_assert(WT_STYLE_RADIO == 0x54000004, "radio button");
static_assert(WT_STYLE_COMBO == 0x54810200, "combo box");
static_assert(WT_STYLE_LIST == 0x54810040, "list box");
static_assert(WT_STYLE_TREE == 0x54810007, "tree");
static_assert(WS_EX_CLIENTEDGE == 0x200, "edit, tree");

enum { WT_CLASS_MAX = 80, WT_TEXT_MAX = 250, WT_NAME_MAX = 80, WT_EDIT_MAX = 1024, WT_NO_COLOUR = 255 };

class C_WT_UNI {
public:
    C_SCR1* screen;
    int16_t kind;
    uint16_t hot_key_1 = 0, hot_key_2 = 0, hot_key_3 = 0;
    BORROWED_FONT font; // the control's own font; null: the screen's
    HWND window = nullptr;
    int32_t id;
    int32_t x, y, width, height; // pixels of the screen's client area, origin included
    DWORD style, ex_style;
    char class_name[WT_CLASS_MAX + 1];
    char text[WT_TEXT_MAX + 1] = {};

    C_WT_UNI(C_SCR1* screen, int16_t kind, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
             const char* class_name, DWORD style, DWORD ex_style = 0);
    virtual ~C_WT_UNI();

    virtual int16_t font_changed(HFONT font);
    virtual int16_t create_window();
    virtual int16_t after_create();
    virtual int16_t set_text(const char* text);
    virtual int16_t get_text(char* buffer, int32_t size);
    virtual int16_t set_colour_a(int32_t index);
    virtual int16_t set_colour_b(int32_t index);
    virtual int16_t spare_template_op(int32_t value);
    virtual int16_t focus();
    virtual int16_t draw_item(DRAWITEMSTRUCT* item);
};

int16_t WT_set_font(C_WT_UNI* t, HFONT font);
int16_t WT_move(C_WT_UNI* t);
int16_t WT_enable(C_WT_UNI* t);
int16_t WT_disable(C_WT_UNI* t);
int16_t WT_is_enabled(C_WT_UNI* t);
int16_t WT_is_visible(C_WT_UNI* t);
int16_t WT_show(C_WT_UNI* t);
int16_t WT_hide(C_WT_UNI* t);
int16_t WT_set_style(C_WT_UNI* t, DWORD style);
int16_t WT_add_style(C_WT_UNI* t, DWORD style);
DWORD WT_get_style(C_WT_UNI* t);
int16_t WT_set_ex_style(C_WT_UNI* t, DWORD style);
int16_t WT_add_ex_style(C_WT_UNI* t, DWORD style);
DWORD WT_get_ex_style(C_WT_UNI* t);
int16_t WT_set_hot_key_1(C_WT_UNI* t, uint16_t key);
int16_t WT_set_hot_key_2(C_WT_UNI* t, uint16_t key);
int16_t WT_set_hot_key_3(C_WT_UNI* t, uint16_t key);
uint16_t WT_get_hot_key_1(C_WT_UNI* t);
uint16_t WT_get_hot_key_2(C_WT_UNI* t);
uint16_t WT_get_hot_key_3(C_WT_UNI* t);
// The window's text read into a CP1250 buffer of `size` bytes; 0 without window or for an empty text.
int16_t WT_window_text(HWND w, char* buffer, int32_t size);

// Kind 1: an owner-drawn push button with its own face colour.
class C_WT_BUTTON : public C_WT_UNI {
public:
    int16_t face_colour_index = 0;
    uint32_t face_colour;
    int16_t is_default = 0;

    C_WT_BUTTON(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    int16_t set_colour_b(int32_t index) override;
    int16_t draw_item(DRAWITEMSTRUCT* item) override;
};
int16_t BUTTON_set_face(C_WT_BUTTON* t, int32_t index);
int16_t BUTTON_make_default(C_WT_BUTTON* t);
int16_t BUTTON_is_default(C_WT_BUTTON* t);

// Kinds 2 and 3: check box and radio button; neither changes its state by itself.
class C_WT_CHECK : public C_WT_UNI {
public:
    C_WT_CHECK(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
class C_WT_RADIO : public C_WT_UNI {
public:
    C_WT_RADIO(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
// 1 checked, 0 unchecked, anything else indeterminate; of a check or radio template.
int16_t CHECK_set(C_WT_UNI* t, int16_t value);
// 1 checked, 0 unchecked, -1 otherwise.
int16_t CHECK_get(C_WT_UNI* t);

// Kind 4: a static text; owner-drawn when its style says so, in its own colours.
class C_WT_STATIC : public C_WT_UNI {
public:
    uint32_t text_colour = 0;
    int16_t text_colour_set = 0;
    uint32_t back_colour = 0;
    int16_t back_colour_set = 0;

    C_WT_STATIC(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    int16_t set_colour_a(int32_t index) override;
    int16_t set_colour_b(int32_t index) override;
    int16_t draw_item(DRAWITEMSTRUCT* item) override;
};
int16_t STATIC_clear(C_WT_STATIC* t);

// Kind 5: an edit. It holds up to 1024 characters, enough for a whole path.
class C_WT_EDIT : public C_WT_UNI {
public:
    char edit_text[WT_EDIT_MAX + 1] = {};

    C_WT_EDIT(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    int16_t font_changed(HFONT font) override;
    int16_t after_create() override;
    int16_t set_text(const char* text) override;
    int16_t get_text(char* buffer, int32_t size) override;
    int16_t focus() override;
};
int16_t EDIT_clear(C_WT_EDIT* t);
int16_t EDIT_limit(C_WT_EDIT* t, int32_t n);
int32_t EDIT_get_limit(C_WT_EDIT* t);

// Kind 6: a combo box of texts.
class C_WT_COMBO : public C_WT_UNI {
public:
    C_WT_COMBO(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
int16_t COMBO_reset(C_WT_COMBO* t);
int16_t COMBO_add(C_WT_COMBO* t, const char* text);
// The item into a buffer of `size` bytes; too small a buffer is an internal error.
int16_t COMBO_get_item(C_WT_COMBO* t, int32_t index, char* buffer, int32_t size);
int16_t COMBO_count(C_WT_COMBO* t, int32_t* count);
int16_t COMBO_get_selection(C_WT_COMBO* t, int32_t* index);
int16_t COMBO_get_top(C_WT_COMBO* t, int32_t* index);
int16_t COMBO_select(C_WT_COMBO* t, int32_t index);
int16_t COMBO_select_text(C_WT_COMBO* t, const char* text);
int16_t COMBO_set_top(C_WT_COMBO* t, int32_t index);
int16_t COMBO_get_selected_text(C_WT_COMBO* t, char* buffer, int32_t size);

// Kind 7: a list box of texts.
class C_WT_LIST : public C_WT_UNI {
public:
    C_WT_LIST(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
int16_t LIST_reset(C_WT_LIST* t);
int16_t LIST_add(C_WT_LIST* t, const char* text);
int16_t LIST_get_item(C_WT_LIST* t, int32_t index, char* buffer, int32_t size);
int16_t LIST_count(C_WT_LIST* t, int32_t* count);
int16_t LIST_get_selection(C_WT_LIST* t, int32_t* index);
int16_t LIST_selected_count(C_WT_LIST* t, int32_t* count);
int16_t LIST_get_top(C_WT_LIST* t, int32_t* index);
int16_t LIST_select(C_WT_LIST* t, int32_t index);
int16_t LIST_set_top(C_WT_LIST* t, int32_t index);
int16_t LIST_selected_items(C_WT_LIST* t, int32_t* items, int32_t capacity);

// Kind 8: the table control. Its operations need the window (0, or -1 where -1 means none,
// without it). A cell is addressed by row key and column; "_at" takes the row's display
// position. Colours are indexes into the application's colour table; a text given with a
// value makes the cell show both.
class C_WT_TABLE : public C_WT_UNI {
public:
    C_WT_TABLE(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
int16_t TABLE_set_text(C_WT_TABLE* t, uint32_t key, int32_t column, const char* text);
int16_t TABLE_set_colour(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t colour, const char* text = nullptr);
// A palette colour with its name as the text.
int16_t TABLE_set_palette_colour(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t index);
// A bitmap of the program's resources.
int16_t TABLE_set_picture(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t resource, const char* text = nullptr);
int16_t TABLE_set_check(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t checked, const char* text = nullptr);
int16_t TABLE_set_radio(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t checked, const char* text = nullptr);
int16_t TABLE_set_pattern(C_WT_TABLE* t, uint32_t key, int32_t column, const TAB_PATTERN_RECORD* pattern,
                          const char* text = nullptr);
int16_t TABLE_set_type(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t type);
int16_t TABLE_enable_cell(C_WT_TABLE* t, uint32_t key, int32_t column, int16_t enabled);
int16_t TABLE_set_check_at(C_WT_TABLE* t, int32_t position, int32_t column, int16_t checked);
int16_t TABLE_set_background(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t colour);
int16_t TABLE_clear_background(C_WT_TABLE* t, uint32_t key, int32_t column);
int16_t TABLE_set_row_background(C_WT_TABLE* t, uint32_t key, int32_t colour);
int16_t TABLE_set_text_colour(C_WT_TABLE* t, uint32_t key, int32_t column, int32_t colour);
int16_t TABLE_set_row_text_colour(C_WT_TABLE* t, uint32_t key, int32_t colour);
// The text into a buffer of `size` bytes; 0 without the cell or when it does not fit.
int16_t TABLE_get_text(C_WT_TABLE* t, uint32_t key, int32_t column, char* buffer, int32_t size);
int16_t TABLE_get_text_at(C_WT_TABLE* t, int32_t position, int32_t column, char* buffer, int32_t size);
int32_t TABLE_text_length(C_WT_TABLE* t, uint32_t key, int32_t column);
int32_t TABLE_text_length_at(C_WT_TABLE* t, int32_t position, int32_t column);
COLORREF TABLE_get_colour(C_WT_TABLE* t, uint32_t key, int32_t column);
int32_t TABLE_get_palette_index(C_WT_TABLE* t, uint32_t key, int32_t column);
int16_t TABLE_get_check(C_WT_TABLE* t, uint32_t key, int32_t column);
int16_t TABLE_get_check_at(C_WT_TABLE* t, int32_t position, int32_t column);
HBITMAP TABLE_get_picture(C_WT_TABLE* t, uint32_t key, int32_t column);
// Columns: alignment 0 left, 1 centre, 2 right; sort priority 1 the first key, 0 none.
int16_t TABLE_set_alignment(C_WT_TABLE* t, int32_t column, int16_t alignment);
int16_t TABLE_set_width(C_WT_TABLE* t, int32_t column, int32_t width);
int32_t TABLE_get_width(C_WT_TABLE* t, int32_t column);
int16_t TABLE_widths_to_content(C_WT_TABLE* t);
int16_t TABLE_fit_to_window(C_WT_TABLE* t);
int16_t TABLE_set_sort_type(C_WT_TABLE* t, int32_t column, int16_t type);
int16_t TABLE_set_sort_priority(C_WT_TABLE* t, int32_t column, int32_t priority);
int16_t TABLE_show_header(C_WT_TABLE* t, int16_t shown);
int16_t TABLE_show_footer(C_WT_TABLE* t, int16_t shown);
int16_t TABLE_row_mode(C_WT_TABLE* t, int16_t on);
int16_t TABLE_multi_select(C_WT_TABLE* t, int16_t on);
int16_t TABLE_accel_mode(C_WT_TABLE* t, int16_t on);
// Every row gone, the header and footer emptied / the data rows gone.
int16_t TABLE_reset(C_WT_TABLE* t);
int16_t TABLE_remove_rows(C_WT_TABLE* t);
int32_t TABLE_row_count(C_WT_TABLE* t);
int32_t TABLE_column_count(C_WT_TABLE* t);
uint32_t TABLE_cursor_key(C_WT_TABLE* t);
int32_t TABLE_cursor_column(C_WT_TABLE* t);
int32_t TABLE_cursor_position(C_WT_TABLE* t);
int16_t TABLE_cursor_to_key(C_WT_TABLE* t, uint32_t key);
int16_t TABLE_cursor_to_column(C_WT_TABLE* t, int32_t column);
int16_t TABLE_cursor_to_position(C_WT_TABLE* t, int32_t position);
// Rectangles in the screen's client coordinates.
int16_t TABLE_cursor_rect(C_WT_TABLE* t, RECT* r);
int16_t TABLE_header_rect(C_WT_TABLE* t, RECT* r);
int16_t TABLE_footer_rect(C_WT_TABLE* t, RECT* r);
int16_t TABLE_top_to_key(C_WT_TABLE* t, uint32_t key);
int16_t TABLE_top_to_position(C_WT_TABLE* t, int32_t position);
int32_t TABLE_top_key(C_WT_TABLE* t);
int32_t TABLE_top_position(C_WT_TABLE* t);
int32_t TABLE_selected_count(C_WT_TABLE* t);
// The selected cells' keys and columns (in row mode keys only, columns may be null) into
// arrays of `capacity`; their count, -1 when they do not fit.
int32_t TABLE_get_selection(C_WT_TABLE* t, int32_t* keys, int32_t* columns, int32_t capacity);
int32_t TABLE_clicked_header(C_WT_TABLE* t);
int32_t TABLE_clicked_footer(C_WT_TABLE* t);
// Column widths kept in a section of the settings.
int16_t TABLE_set_width_section(C_WT_TABLE* t, const char* section);
int16_t TABLE_read_widths(C_WT_TABLE* t);
int16_t TABLE_write_widths(C_WT_TABLE* t);

// Kind 10: a picture from a .BMP file, stretched to the control.
class C_WT_BMP : public C_WT_UNI {
public:
    char image_name[WT_NAME_MAX + 1] = {};
    C_WT_BMP(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    int16_t after_create() override;
};
// 1 when the file was shown; 0 when the default picture stands in for it.
int16_t BMP_set_image(C_WT_BMP* t, const char* name);
int16_t BMP_clear_image(C_WT_BMP* t);
int16_t BMP_keep_aspect(C_WT_BMP* t, int16_t flag);

// Kind 12: a line of text that scrolls sideways when it is wider than the control.
class C_WT_ROT : public C_WT_UNI {
public:
    char* owned_text = nullptr;
    char face_name[WT_NAME_MAX + 1] = {};
    unsigned char text_colour_index = WT_NO_COLOUR, second_colour_index = WT_NO_COLOUR,
                  back_colour_index = WT_NO_COLOUR;
    int32_t pixel_shift = -1, timer_period = -1; // -1: not set

    C_WT_ROT(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    ~C_WT_ROT() override;
    int16_t after_create() override;
    int16_t set_text(const char* text) override;
    int16_t set_colour_a(int32_t index) override;
    int16_t set_colour_b(int32_t index) override;
};
int16_t ROT_clear(C_WT_ROT* t);
int16_t ROT_set_second_colour(C_WT_ROT* t, int32_t index);
int16_t ROT_set_face(C_WT_ROT* t, const char* name);
int16_t ROT_set_shift(C_WT_ROT* t, int32_t pixels);
int16_t ROT_set_period(C_WT_ROT* t, int32_t ms);

// Kinds 13 and 14: the tracks, a bar dragged up and down or left and right.
class C_WT_TRACK : public C_WT_UNI {
public:
    unsigned char first_colour_index = WT_NO_COLOUR, bar_colour_index = WT_NO_COLOUR;
    int32_t range_min = -1, range_max = -1, position = -1; // -1: not set

    C_WT_TRACK(C_SCR1* screen, int16_t kind, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    int16_t after_create() override;
    int16_t set_colour_b(int32_t index) override;
};
class C_WT_HTRACK : public C_WT_TRACK {
public:
    C_WT_HTRACK(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
class C_WT_VTRACK : public C_WT_TRACK {
public:
    C_WT_VTRACK(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
int16_t TRACK_set_first_colour(C_WT_TRACK* t, int32_t index);
// The control's answer, or 1 without window.
int16_t TRACK_set_range(C_WT_TRACK* t, int32_t minimum, int32_t maximum);
int16_t TRACK_set_position(C_WT_TRACK* t, int32_t position);
int32_t TRACK_get_position(C_WT_TRACK* t);

// Kind 16: the key-entry control.
class C_WT_KEY : public C_WT_UNI {
public:
    C_WT_KEY(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
};
int16_t KEY_set(C_WT_KEY* t, uint16_t code);
uint16_t KEY_get(C_WT_KEY* t);

// Kind 11: the title control (one line in a font fitted to the control).
class C_WT_TITLE : public C_WT_UNI {
public:
    char face_name[WT_NAME_MAX + 1] = {};
    unsigned char text_colour_index = WT_NO_COLOUR, back_colour_index = WT_NO_COLOUR;

    C_WT_TITLE(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    int16_t after_create() override;
    int16_t set_text(const char* text) override;
    int16_t set_colour_a(int32_t index) override;
    int16_t set_colour_b(int32_t index) override;
};
int16_t TITLE_clear(C_WT_TITLE* t);
int16_t TITLE_set_face(C_WT_TITLE* t, const char* name);

// Kind 15: a tree view whose items the caller names by its own ids.
struct WT_TREE_ITEM {
    int32_t id;
    HTREEITEM item;
};
class C_WT_TREE : public C_WT_UNI {
public:
    WT_TREE_ITEM* items = nullptr;
    int32_t count = 0, capacity = 0;

    C_WT_TREE(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    ~C_WT_TREE() override;
};
int16_t TREE_clear(C_WT_TREE* t);
// Parent -1: the root.
int16_t TREE_add(C_WT_TREE* t, int32_t parent, int32_t id, const char* text);
int16_t TREE_remove(C_WT_TREE* t, int32_t id);
int16_t TREE_select(C_WT_TREE* t, int32_t id);
int16_t TREE_ensure_visible(C_WT_TREE* t, int32_t id);
int16_t TREE_expand(C_WT_TREE* t, int32_t id);
int16_t TREE_collapse(C_WT_TREE* t, int32_t id);
int16_t TREE_toggle(C_WT_TREE* t, int32_t id);
int16_t TREE_scroll_to(C_WT_TREE* t, int32_t id);
int16_t TREE_selected(C_WT_TREE* t, int32_t* id);
int16_t TREE_first_visible(C_WT_TREE* t, int32_t* id);
int16_t TREE_root(C_WT_TREE* t, int32_t* id);
int16_t TREE_first_child(C_WT_TREE* t, int32_t id, int32_t* child);
int16_t TREE_next(C_WT_TREE* t, int32_t id, int32_t* next);
int16_t TREE_previous(C_WT_TREE* t, int32_t id, int32_t* previous);
int16_t TREE_parent(C_WT_TREE* t, int32_t id, int32_t* parent);
int16_t TREE_get_text(C_WT_TREE* t, int32_t id, char* buffer, int32_t size);
int16_t TREE_set_text(C_WT_TREE* t, int32_t id, const char* text);
int16_t TREE_item_rect(C_WT_TREE* t, int32_t id, RECT* rect);
int16_t TREE_count(C_WT_TREE* t, int32_t* count);
int16_t TREE_visible_count(C_WT_TREE* t, int32_t* count);

// Kind 9: a message text window embedded in the screen.
class C_WT_TW : public C_WT_UNI {
public:
    TW_window* text_window = nullptr;
    C_WT_TW(C_SCR1* screen, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    ~C_WT_TW() override;
    int16_t create_window() override;
};
void TW_T_add_line(C_WT_TW* t, const char* text);
void TW_T_add_line_f(C_WT_TW* t, const char* format, ...);
void TW_T_clear(C_WT_TW* t);
int16_t TW_T_save(C_WT_TW* t, const char* name);
int16_t TW_T_load(C_WT_TW* t, const char* name);
int16_t TW_T_print(C_WT_TW* t);
