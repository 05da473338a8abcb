// The table control under Wine: its messages, sorting and search through the window,
// keyboard, mouse and wheel with their notifications, column resizing with stored widths,
// the tooltip for cut-off cells, scroll bars, and a painted sample for the eye.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "swin/ucc_tab.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "wine/form_support.h"
#include "wine/recorder_support.h"

namespace {
enum { TABLE_ID = 31 };
typedef std::vector<int32_t> CODES;

// A table control on a test form that records its notifications.
struct TABLE {
    FRAME f;
    FORM_SCREEN* s;
    HWND w;
    C_UCC_TABLE* t;

    explicit TABLE(int width = 320, int height = 200, DWORD style = 0) {
        s = open_form(f);
        create(width, height, style);
    }
    void create(int width = 320, int height = 200, DWORD style = 0) {
        w = CreateWindowExW(0, L"TABLE_CLASS_NAME", L"", WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                            s->window, (HMENU)(INT_PTR)TABLE_ID, GetModuleHandleW(nullptr), nullptr);
        t = UCC_TABLE_of(w);
        drain();
    }
    LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
        return SendMessageW(w, message, wparam, lparam);
    }
    void text(uint32_t key, int32_t column, const char* s) const {
        EXPECT_EQ(1, send(UCC_TAB_SET_TEXT, TAB_CELL(key, column), (LPARAM)s));
        EXPECT_EQ(1, send(UCC_TAB_SET_TYPE, TAB_CELL(key, column), TAB_TEXT));
    }
    std::string text_at(int32_t position, int32_t column) const {
        char b[100] = {};
        TAB_copy_text(w, (uint32_t)position, column, b, sizeof b, true);
        return b;
    }
    CODES codes() const { return s->codes(TABLE_ID); }
    // Rows of n keys 1..n with "Rnn" in column 0 and the number in column 1.
    void fill(int n) const {
        for (int k = 1; k <= n; k++) {
            char a[16], b[16];
            snprintf(a, sizeof a, "R%02d", k);
            snprintf(b, sizeof b, "%d", k);
            text((uint32_t)k, 0, a);
            text((uint32_t)k, 1, b);
        }
        send(UCC_TAB_SET_WIDTH, 0, 80);
        send(UCC_TAB_SET_WIDTH, 1, 60);
    }
    // A key typed as the system delivers it: WM_KEYDOWN, then WM_CHAR.
    void type(wchar_t c) const {
        send(WM_KEYDOWN, c == L'\b' ? VK_BACK : (WPARAM)(VkKeyScanW(c) & 0xFF));
        send(WM_CHAR, c);
    }
    void mouse(UINT message, int x, int y, WPARAM keys = 0) const { send(message, keys, MAKELPARAM(x, y)); }
    RECT client() const {
        RECT c;
        GetClientRect(w, &c);
        return c;
    }
};
} // namespace

// Each message with its arguments and result, in order: the state builds up step by step.
TEST(Table, MessagesAndResults) {
    TABLE x;
    ASSERT_NE(nullptr, x.t);
    static char name[] = "Odpor";
    static char empty_section[] = "";
    int32_t rect[4] = {};
    const struct {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        LRESULT result;
    } steps[] = {
        {UCC_TAB_ROW_COUNT, 0, 0, 0},
        {UCC_TAB_GET_TOP_KEY, 0, 0, -1},
        {UCC_TAB_GET_TOP_POSITION, 0, 0, -1},
        {UCC_TAB_GET_CURSOR_RECT, (WPARAM)rect, 0, 0}, // no cursor row yet
        {UCC_TAB_SET_TEXT, TAB_CELL(7, 2), (LPARAM)name, 1},
        {UCC_TAB_ROW_COUNT, 0, 0, 1},
        {UCC_TAB_COLUMN_COUNT, 0, 0, 3},
        {UCC_TAB_GET_TEXT_LENGTH, TAB_CELL(7, 2), 0, 5},
        {UCC_TAB_GET_TEXT_LENGTH, TAB_CELL(7, 0), 0, 0},
        {UCC_TAB_GET_TEXT_LENGTH_AT, TAB_CELL(0, 2), 0, 5},
        {UCC_TAB_GET_TEXT, TAB_CELL(7, 1), (LPARAM)rect, 0}, // no cell
        {UCC_TAB_GET_WIDTH, 2, 0, TAB_NEW_WIDTH},
        {UCC_TAB_GET_WIDTH, 3, 0, 5}, // not a used column
        {UCC_TAB_SET_WIDTH, 2, 90, 1},
        {UCC_TAB_GET_WIDTH, 2, 0, 90},
        {UCC_TAB_SET_ALIGNMENT, 2, 2, 1},
        {UCC_TAB_SET_COLOUR, TAB_CELL(7, 0), RGB(1, 2, 3), 1},
        {UCC_TAB_GET_COLOUR, TAB_CELL(7, 0), 0, RGB(1, 2, 3)},
        {UCC_TAB_GET_PALETTE_INDEX, TAB_CELL(7, 0), 0, -1},
        {UCC_TAB_SET_PALETTE_COLOUR, TAB_CELL(7, 1), 4, 1},
        {UCC_TAB_GET_PALETTE_INDEX, TAB_CELL(7, 1), 0, 4},
        {UCC_TAB_GET_PALETTE_INDEX, TAB_CELL(8, 1), 0, -1}, // no such row
        {UCC_TAB_SET_PALETTE_COLOUR, TAB_CELL(7, 1), 65, 0},
        {UCC_TAB_SET_CHECK, TAB_CELL(7, 0), 1, 1},
        {UCC_TAB_GET_CHECK, TAB_CELL(7, 0), 0, 1},
        {UCC_TAB_SET_CHECK_AT, TAB_CELL(0, 0), 0, 1},
        {UCC_TAB_GET_CHECK_AT, TAB_CELL(0, 0), 0, 0},
        {UCC_TAB_SET_CHECK_AT, TAB_CELL(5, 0), 1, 0}, // no row at position 5
        {UCC_TAB_SET_TYPE, TAB_CELL(7, 0), TAB_SWATCH_TEXT, 1},
        {UCC_TAB_SET_ENABLED, TAB_CELL(7, 2), 0, 1},
        {UCC_TAB_GET_PICTURE, TAB_CELL(7, 0), 0, 0},
        {UCC_TAB_SET_PICTURE, TAB_CELL(7, 0), 30999, 0}, // no such bitmap
        {UCC_TAB_SET_TEXT, TAB_CELL(3, 0), (LPARAM)name, 1},
        {UCC_TAB_ROW_COUNT, 0, 0, 2},
        {UCC_TAB_CURSOR_TO_KEY, 3, 0, 1},
        {UCC_TAB_GET_CURSOR_KEY, 0, 0, 3},
        {UCC_TAB_GET_CURSOR_POSITION, 0, 0, 1},
        {UCC_TAB_GET_CURSOR_RECT, (WPARAM)rect, 0, 1},
        {UCC_TAB_CURSOR_TO_COLUMN, 2, 0, 0}, // row 3 has no cell in column 2
        {UCC_TAB_CURSOR_TO_COLUMN, 9, 0, 0}, // not used: column 0
        {UCC_TAB_GET_CURSOR_COLUMN, 0, 0, 0},
        {UCC_TAB_CURSOR_TO_KEY, 99, 0, 1}, // a key no row has: row 0
        {UCC_TAB_GET_CURSOR_POSITION, 0, 0, 0},
        {UCC_TAB_CURSOR_TO_POSITION, 1, 0, 1},
        {UCC_TAB_CURSOR_TO_POSITION, 2, 0, 0},
        {UCC_TAB_TOP_TO_KEY, TAB_CELL(3, 0), 0, 1},
        {UCC_TAB_TOP_TO_KEY, TAB_CELL(4, 0), 0, 0},
        {UCC_TAB_TOP_TO_POSITION, MAKEWPARAM(0, 1), 0, 1},
        {UCC_TAB_TOP_TO_POSITION, MAKEWPARAM(0, 2), 0, 0},
        {UCC_TAB_GET_TOP_KEY, 0, 0, 7}, // everything fits: the first row stays on top
        {UCC_TAB_SELECTED_COUNT, 0, 0, 1}, // the cursor cell
        {UCC_TAB_CLICKED_HEADER, 0, 0, 0},
        {UCC_TAB_SET_WIDTH_SECTION, 0, 0, 0},
        {UCC_TAB_SET_WIDTH_SECTION, (WPARAM)empty_section, 0, 1},
        {UCC_TAB_READ_WIDTHS, 0, 0, 0}, // no section
        {UCC_TAB_WRITE_WIDTHS, 0, 0, 0},
        {UCC_TAB_SET_SORT_TYPE, 0, TAB_SORT_CZ, 1},
        {UCC_TAB_SET_SORT_PRIORITY, 0, 1, 1},
        {UCC_TAB_ROW_MODE, 1, 0, 1},
        {UCC_TAB_MULTI_SELECT, 1, 0, 1},
        {UCC_TAB_ACCEL_MODE, 1, 0, 1},
        {UCC_TAB_SHOW_HEADER, 1, 0, 1},
        {UCC_TAB_SHOW_FOOTER, 1, 0, 1},
        {UCC_TAB_FIT_TO_WINDOW, 0, 0, 1},
        {UCC_TAB_WIDTHS_TO_CONTENT, 0, 0, 1},
        {UCC_TAB_ROW_USE_BACKGROUND, MAKEWPARAM(0, 7), 1, 1},
        {UCC_TAB_ROW_BACKGROUND, MAKEWPARAM(0, 7), RGB(9, 9, 9), 1},
        {UCC_TAB_ROW_TEXT_COLOUR, MAKEWPARAM(0, 7), RGB(200, 0, 0), 1},
        {UCC_TAB_USE_BACKGROUND, TAB_CELL(TAB_FOOTER_KEY, 1), 1, 1},
        {UCC_TAB_SET_BACKGROUND, TAB_CELL(TAB_FOOTER_KEY, 1), RGB(0, 0, 200), 1},
        {UCC_TAB_SET_TEXT_COLOUR, TAB_CELL(TAB_HEADER_KEY, 0), RGB(0, 90, 0), 1},
        {UCC_TAB_REMOVE_ROWS, 0, 0, 1},
        {UCC_TAB_ROW_COUNT, 0, 0, 0},
        {UCC_TAB_GET_CURSOR_POSITION, 0, 0, 0},
        {WM_GETDLGCODE, 0, 0, 0x81},
        {WM_ERASEBKGND, 0, 0, 1},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.result, x.send(s.message, s.wparam, s.lparam)) << "WM_USER+" << (s.message - WM_USER);
    EnableWindow(x.w, FALSE);
    EXPECT_EQ(0, x.t->enabled);
    EnableWindow(x.w, TRUE);
    EXPECT_EQ(1, x.t->enabled);
    // What the steps left behind.
    EXPECT_EQ(0, x.t->multi_select); // removing the rows ends multi_select
    EXPECT_EQ(1, x.t->row_mode);
    EXPECT_EQ(1, x.t->model.show_header);
    C_TABLE_ITEM* footer = TAB_cell(x.t->model.footer, 1);
    ASSERT_NE(nullptr, footer);
    EXPECT_EQ(RGB(0, 0, 200), footer->background);
    C_TABLE_ITEM* header = TAB_cell(x.t->model.header, 0);
    ASSERT_NE(nullptr, header);
    EXPECT_TRUE(header->use_text_colour);
    // Everything goes, the header and footer rows emptied.
    EXPECT_EQ(1, x.send(UCC_TAB_RESET));
    EXPECT_EQ(nullptr, TAB_cell(x.t->model.footer, 1));
    EXPECT_EQ(0, x.send(UCC_TAB_COLUMN_COUNT));
}

// The palette colour comes with its name; texts are copied only into a buffer that holds them.
TEST(Table, PaletteNamesAndSafeCopies) {
    TABLE x;
    EXPECT_EQ(1, x.send(UCC_TAB_SET_PALETTE_COLOUR, TAB_CELL(1, 0), 4));
    EXPECT_EQ((LRESULT)COL_get(WGD_app->colour_table, 4), x.send(UCC_TAB_GET_COLOUR, TAB_CELL(1, 0)));
    const char* colour_name = WGD_app->colour_table[4].name;
    char exact[COL_NAME_MAX + 1];
    ASSERT_EQ(1, TAB_copy_text(x.w, 1, 0, exact, strlen(colour_name) + 1, false));
    EXPECT_STREQ(colour_name, exact);
    ASSERT_GT(strlen(colour_name), 0u);
    char small[COL_NAME_MAX + 1];
    memset(small, 'x', sizeof small);
    EXPECT_EQ(0, TAB_copy_text(x.w, 1, 0, small, strlen(colour_name), false)); // no room for the end
    EXPECT_EQ('x', small[0]);
    EXPECT_EQ(0, TAB_copy_text(x.w, 2, 0, exact, sizeof exact, false)); // no cell
    EXPECT_EQ(colour_name, x.text_at(0, 0)); // by position
}

// Sorting happens at layout; the cursor stays with its row.
TEST(Table, SortsStablyAndTheCursorKeepsItsRow) {
    TABLE x;
    const struct {
        uint32_t key;
        const char *group, *name;
    } rows[] = {{1, "b", "2"}, {2, "a", "9"}, {3, "b", "1"}, {4, "a", "9"}, {5, "b", "1"}};
    for (const auto& r : rows) {
        x.text(r.key, 0, r.group);
        x.text(r.key, 1, r.name);
    }
    EXPECT_EQ(1, x.send(UCC_TAB_CURSOR_TO_KEY, 5));
    x.send(UCC_TAB_SET_SORT_TYPE, 0, TAB_SORT_CZ);
    x.send(UCC_TAB_SET_SORT_PRIORITY, 0, 1);
    x.send(UCC_TAB_SET_SORT_TYPE, 1, TAB_SORT_INTEGER);
    x.send(UCC_TAB_SET_SORT_PRIORITY, 1, 2);
    EXPECT_EQ(5, x.send(UCC_TAB_ROW_COUNT));
    std::vector<uint32_t> keys;
    for (int32_t i = 0; i < x.t->model.row_count; i++) keys.push_back(x.t->model.rows[i]->key);
    EXPECT_EQ((std::vector<uint32_t>{2, 4, 3, 5, 1}), keys);
    EXPECT_EQ(5, x.send(UCC_TAB_GET_CURSOR_KEY));
    EXPECT_EQ(3, x.send(UCC_TAB_GET_CURSOR_POSITION));
    EXPECT_EQ("b", x.text_at(3, 0));
}

TEST(Table, KeyboardSearchInTheHeader) {
    TABLE x;
    const char* names[] = {"Odpor", "  abeceda", "Kondenzátor", "abc", "Cívka"};
    for (uint32_t k = 0; k < 5; k++) x.text(k + 1, 0, names[k]);
    x.text(9, 0, std::string(100, 'q').c_str());
    // Without a shown header typing does nothing.
    x.send(WM_CHAR, L'a');
    EXPECT_EQ(0, x.t->search_active);
    x.text(TAB_HEADER_KEY, 0, "Název");
    x.send(UCC_TAB_SHOW_HEADER, 1);
    x.type(L'a');
    x.type(L'b');
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_POSITION)); // trimmed "abeceda"
    EXPECT_STREQ("ab", x.t->search);
    C_TABLE_ITEM* h = TAB_cell(x.t->model.header, 0);
    ASSERT_NE(nullptr, h);
    EXPECT_STREQ("ab", h->text);
    EXPECT_EQ(RGB(0, 255, 0), h->background);
    EXPECT_EQ(1, h->use_background);
    // A letter that matches nothing is dropped: the text and the cursor stay.
    x.s->commands.clear();
    x.type(L'x');
    EXPECT_STREQ("ab", x.t->search);
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_POSITION));
    EXPECT_EQ(CODES{}, x.codes());
    x.type(L'c');
    EXPECT_EQ(3, x.send(UCC_TAB_GET_CURSOR_POSITION));
    x.type(L'\b');
    EXPECT_STREQ("ab", x.t->search);
    // Space while typing is part of the text, not a toggle; Esc ends the search.
    x.send(WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(1, x.t->search_active);
    x.send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(0, x.t->search_active);
    EXPECT_STREQ("Název", h->text);
    EXPECT_EQ(0, h->use_background);
    // Control characters are ignored; the text never grows beyond 80 characters.
    x.send(WM_CHAR, 1);
    EXPECT_EQ(0, x.t->search_active);
    for (int i = 0; i < 90; i++) x.send(WM_CHAR, L'q');
    EXPECT_EQ(80u, strlen(x.t->search));
    EXPECT_EQ(5, x.send(UCC_TAB_GET_CURSOR_POSITION));
    x.send(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 100)); // a click ends it too
    EXPECT_EQ(0, x.t->search_active);
    EXPECT_STREQ("Název", h->text);
}

// Keys move the cursor (and scroll it into view); every move is told with code 4.
TEST(Table, KeyboardNavigationAndSelection) {
    TABLE x;
    x.fill(100);
    const int32_t line = x.t->line_height, visible = 12;
    SetWindowPos(x.w, nullptr, 0, 0, 320, visible * line, SWP_NOMOVE | SWP_NOZORDER); // whole rows
    x.send(UCC_TAB_ROW_COUNT);
    x.send(UCC_TAB_CURSOR_TO_POSITION, 0);
    const struct {
        WPARAM vk;
        std::vector<int> held;
        int32_t cursor; // position afterwards
        int32_t top;    // top row afterwards
    } steps[] = {
        {VK_DOWN, {}, 1, 0},
        {VK_DOWN, {VK_CONTROL}, 2, 0},
        {VK_UP, {}, 1, 0},
        {VK_UP, {}, 0, 0},
        {VK_UP, {}, 0, 0}, // nothing above
        {VK_NEXT, {}, 12, 12},  // a page down; the cursor to the new top row
        {VK_NEXT, {}, 24, 24},
        {VK_PRIOR, {}, 23, 12}, // a page up; the cursor to the last row in view
        {VK_PRIOR, {}, 11, 0},
        {VK_PRIOR, {}, 0, 0},   // nothing more above: the first row
        {VK_DOWN, {VK_SHIFT, VK_CONTROL}, 0, 0}, // two modifiers: ignored
        {VK_END, {}, 0, 0},                     // End and Home scroll sideways only
    };
    for (const auto& s : steps) {
        x.s->commands.clear();
        int32_t before = (int32_t)x.send(UCC_TAB_GET_CURSOR_POSITION);
        {
            KEYS_HELD held(s.held);
            x.send(WM_KEYDOWN, s.vk);
        }
        EXPECT_EQ(s.cursor, x.send(UCC_TAB_GET_CURSOR_POSITION)) << s.vk;
        EXPECT_EQ(s.top, x.send(UCC_TAB_GET_TOP_POSITION)) << s.vk;
        if (s.cursor != before) {
            EXPECT_EQ(CODES{UCC_TAB_CURSOR_MOVED}, x.codes()) << s.vk;
        }
    }
    // Down past the view scrolls one row.
    for (int i = 0; i < visible; i++) x.send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(visible, x.send(UCC_TAB_GET_CURSOR_POSITION));
    EXPECT_EQ(1, x.send(UCC_TAB_GET_TOP_POSITION));
    // Right and Left change the column.
    x.send(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_COLUMN));
    x.send(WM_KEYDOWN, VK_RIGHT); // no column 2
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_COLUMN));
    x.send(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(0, x.send(UCC_TAB_GET_CURSOR_COLUMN));
    // Single selection follows the cursor.
    EXPECT_EQ(1, x.send(UCC_TAB_SELECTED_COUNT));
    // Multiple selection: Shift+Down selects as it goes, Shift+Up takes it back, Space toggles.
    x.send(UCC_TAB_MULTI_SELECT, 1);
    x.send(UCC_TAB_ROW_MODE, 1);
    x.send(UCC_TAB_CURSOR_TO_POSITION, 0);
    EXPECT_EQ(1, x.send(UCC_TAB_SELECTED_COUNT)); // the old cursor row keeps its selection
    {
        KEYS_HELD shift({VK_SHIFT});
        x.send(WM_KEYDOWN, VK_DOWN);
        x.send(WM_KEYDOWN, VK_DOWN);
    }
    EXPECT_EQ(2, x.send(UCC_TAB_GET_CURSOR_POSITION));
    EXPECT_EQ(4, x.send(UCC_TAB_SELECTED_COUNT)); // rows 0, 1, 2 and the row left behind
    int32_t keys[4] = {};
    EXPECT_EQ(-1, TAB_copy_selection(x.w, keys, nullptr, 3)); // four do not fit in three
    EXPECT_EQ(0, keys[0]);
    EXPECT_EQ(4, TAB_copy_selection(x.w, keys, nullptr, 4));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 13}), std::vector<int32_t>(keys, keys + 4));
    {
        KEYS_HELD shift({VK_SHIFT});
        x.send(WM_KEYDOWN, VK_UP);
    }
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_POSITION));
    EXPECT_EQ(3, x.send(UCC_TAB_SELECTED_COUNT)); // row 2 given back
    x.s->commands.clear();
    x.send(WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(2, x.send(UCC_TAB_SELECTED_COUNT));
    x.send(WM_KEYDOWN, VK_INSERT);
    EXPECT_EQ((CODES{UCC_TAB_SPACE, UCC_TAB_INSERT}), x.codes());
    // A disabled cursor cell tells nothing.
    x.send(UCC_TAB_SET_ENABLED, TAB_CELL(2, 0), 0);
    x.send(UCC_TAB_SET_ENABLED, TAB_CELL(2, 1), 0);
    x.s->commands.clear();
    x.send(WM_KEYDOWN, VK_SPACE);
    x.send(WM_KEYDOWN, VK_INSERT);
    EXPECT_EQ(CODES{}, x.codes());
}

// Clicks and double clicks in the header, the data and the footer, with each button.
TEST(Table, MouseNotificationsAndFocus) {
    TABLE x;
    x.fill(5);
    x.text(TAB_HEADER_KEY, 0, "Název");
    x.text(TAB_HEADER_KEY, 1, "Číslo");
    x.text(TAB_FOOTER_KEY, 1, "Součet");
    x.send(UCC_TAB_SHOW_HEADER, 1);
    x.send(UCC_TAB_SHOW_FOOTER, 1);
    x.send(UCC_TAB_SET_ENABLED, TAB_CELL(3, 1), 0);
    x.send(UCC_TAB_ROW_COUNT);
    const int32_t line = x.t->line_height, bottom = x.client().bottom;
    const int head = x.t->header_height / 2, foot = bottom - x.t->footer_height / 2;
    const int row0 = x.t->header_height + line / 2, row2 = row0 + 2 * line;
    const int col0 = 20, col1 = 80 + 20;
    const struct {
        UINT down, up;  // up: 0 for a double click (no up sent)
        int x, y;
        CODES codes;
        int32_t cursor; // position afterwards
    } clicks[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, col0, row2, {UCC_TAB_CURSOR_MOVED, UCC_TAB_CLICK}, 2},
        {WM_LBUTTONDBLCLK, 0, col0, row2, {UCC_TAB_DOUBLE_CLICK}, 2},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, col1, row2, {UCC_TAB_CURSOR_MOVED}, 2}, // disabled cell
        {WM_LBUTTONDBLCLK, 0, col1, row2, {}, 2},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, col0, row0, {UCC_TAB_RIGHT_CLICK}, 2}, // no cursor move
        {WM_RBUTTONDBLCLK, 0, col0, row0, {}, 2},                             // for the cursor cell
        {WM_MBUTTONDOWN, WM_MBUTTONUP, col0, row0, {UCC_TAB_MIDDLE_CLICK}, 2},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, col1, head, {UCC_TAB_HEADER_CLICK}, 2},
        {WM_LBUTTONDBLCLK, 0, col1, head, {UCC_TAB_HEADER_DOUBLE_CLICK}, 2},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, col0, head, {UCC_TAB_HEADER_RIGHT_CLICK}, 2},
        {WM_RBUTTONDBLCLK, 0, col0, head, {UCC_TAB_HEADER_RIGHT_DOUBLE_CLICK}, 2},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, col0, head, {UCC_TAB_HEADER_MIDDLE_CLICK}, 2},
        {WM_MBUTTONDBLCLK, 0, col0, head, {UCC_TAB_HEADER_MIDDLE_DOUBLE_CLICK}, 2},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, col1, foot, {UCC_TAB_FOOTER_CLICK}, 2},
        {WM_LBUTTONDBLCLK, 0, col1, foot, {UCC_TAB_FOOTER_DOUBLE_CLICK}, 2},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, col1, foot, {UCC_TAB_FOOTER_RIGHT_CLICK}, 2},
        {WM_RBUTTONDBLCLK, 0, col1, foot, {UCC_TAB_FOOTER_RIGHT_DOUBLE_CLICK}, 2},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, col1, foot, {UCC_TAB_FOOTER_MIDDLE_CLICK}, 2},
        {WM_MBUTTONDBLCLK, 0, col1, foot, {UCC_TAB_FOOTER_MIDDLE_DOUBLE_CLICK}, 2},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, col0, row0, {UCC_TAB_CURSOR_MOVED, UCC_TAB_CLICK}, 0},
        {WM_RBUTTONDBLCLK, 0, col1, row2, {UCC_TAB_RIGHT_DOUBLE_CLICK}, 0},
        {WM_MBUTTONDBLCLK, 0, col1, row2, {UCC_TAB_MIDDLE_DOUBLE_CLICK}, 0},
    };
    SetFocus(x.w);
    for (const auto& c : clicks) {
        x.s->commands.clear();
        x.mouse(c.down, c.x, c.y);
        if (c.up) x.mouse(c.up, c.x, c.y);
        else ReleaseCapture();
        EXPECT_EQ(c.codes, x.codes()) << c.down << " at " << c.x << "," << c.y;
        EXPECT_EQ(c.cursor, x.send(UCC_TAB_GET_CURSOR_POSITION)) << c.down;
    }
    EXPECT_EQ(1, x.send(UCC_TAB_CLICKED_FOOTER));
    EXPECT_EQ(0, x.send(UCC_TAB_CLICKED_HEADER));
    // The clicked header cell's rectangle, in the parent's coordinates (the control sits at 10, 10).
    int32_t r[4] = {};
    EXPECT_EQ(1, x.send(UCC_TAB_GET_HEADER_RECT, (WPARAM)r));
    EXPECT_EQ((std::vector<int32_t>{10, 10 + 80, 10, 10 + x.t->header_height}), std::vector<int32_t>(r, r + 4));
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_RECT, (WPARAM)r));
    EXPECT_EQ((std::vector<int32_t>{10, 90, 10 + x.t->header_height, 10 + x.t->header_height + line}),
              std::vector<int32_t>(r, r + 4));
    // Focus comes and goes with notifications 22 and 23.
    SetFocus(x.s->window);
    x.s->commands.clear();
    SetFocus(x.w);
    SetFocus(x.s->window);
    EXPECT_EQ((CODES{UCC_TAB_FOCUS_IN, UCC_TAB_FOCUS_OUT}), x.codes());
    // Dragging with the button held moves the cursor with the mouse.
    x.mouse(WM_LBUTTONDOWN, col0, row0);
    x.mouse(WM_MOUSEMOVE, col1, row2, MK_LBUTTON);
    EXPECT_EQ(2, x.send(UCC_TAB_GET_CURSOR_POSITION));
    x.mouse(WM_LBUTTONUP, col1, row2);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST(Table, WheelMovesTheCursorByWholeNotches) {
    TABLE x;
    x.fill(10);
    x.send(UCC_TAB_CURSOR_TO_POSITION, 5);
    const struct {
        int delta;
        int32_t cursor;
    } turns[] = {
        {120, 4}, {-240, 6}, {60, 6}, {60, 5}, {60, 5}, {-60, 5}, // the other way starts afresh
        {-60, 6}, {-600, 9},
    };
    for (const auto& t : turns) {
        x.send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)t.delta), 0);
        EXPECT_EQ(t.cursor, x.send(UCC_TAB_GET_CURSOR_POSITION)) << t.delta;
    }
}

// The scroll bars show only when the content does not fit.
TEST(Table, ScrollBarsOnlyWhenNeeded) {
    TABLE x(320, 200);
    x.fill(3);
    x.send(UCC_TAB_ROW_COUNT);
    LONG style = GetWindowLongW(x.w, GWL_STYLE);
    EXPECT_FALSE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);
    x.fill(40);
    x.send(UCC_TAB_SET_WIDTH, 1, 400);
    x.send(UCC_TAB_ROW_COUNT);
    style = GetWindowLongW(x.w, GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & WS_HSCROLL);
    SCROLLINFO v = {};
    v.cbSize = sizeof v;
    v.fMask = SIF_ALL;
    GetScrollInfo(x.w, SB_VERT, &v);
    EXPECT_EQ(40 * x.t->line_height - 1, v.nMax);
    int32_t data = x.client().bottom;
    EXPECT_EQ((UINT)(data / x.t->line_height * x.t->line_height + 1), v.nPage);
    SCROLLINFO h = {};
    h.cbSize = sizeof h;
    h.fMask = SIF_ALL;
    GetScrollInfo(x.w, SB_HORZ, &h);
    EXPECT_EQ(480 - 1, h.nMax);
    EXPECT_EQ((UINT)x.client().right, h.nPage);
    // Scrolling by the bar snaps to whole rows; End scrolls fully right.
    x.send(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(1, x.send(UCC_TAB_GET_TOP_POSITION));
    x.send(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(40 - data / x.t->line_height, x.send(UCC_TAB_GET_TOP_POSITION));
    x.send(WM_KEYDOWN, VK_END);
    EXPECT_EQ(480 - x.client().right, x.t->scroll_x);
    x.send(WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(0, x.t->scroll_x);
}

// A column resized with the mouse keeps its width against messages and fitting; the widths
// go to the width section and come back from it.
TEST(Table, UserResizeBlocksWidthChanges) {
    TABLE x;
    x.fill(3);
    x.text(TAB_HEADER_KEY, 0, "Název");
    x.send(UCC_TAB_SHOW_HEADER, 1);
    x.send(UCC_TAB_ROW_COUNT);
    const int y = x.t->header_height / 2;
    SetFocus(x.w);
    drain();
    // The edge of column 0 is at 80: grab it 2 pixels left of it and pull 30 to the right.
    PostMessageW(x.w, WM_MOUSEMOVE, 0, MAKELPARAM(78, y));
    PostMessageW(x.w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(78, y));
    PostMessageW(x.w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(98, y));
    PostMessageW(x.w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(108, y));
    PostMessageW(x.w, WM_LBUTTONUP, 0, MAKELPARAM(108, y));
    x.s->commands.clear();
    drain();
    EXPECT_EQ(110, x.send(UCC_TAB_GET_WIDTH, 0));
    EXPECT_EQ(1, x.t->user_sized);
    EXPECT_EQ(CODES{}, x.codes()); // a resize is no header click
    EXPECT_EQ(0, x.send(UCC_TAB_SET_WIDTH, 0, 40));
    x.send(UCC_TAB_FIT_TO_WINDOW);
    x.send(UCC_TAB_ROW_COUNT);
    EXPECT_EQ(110, x.send(UCC_TAB_GET_WIDTH, 0));
    EXPECT_EQ(60, x.send(UCC_TAB_GET_WIDTH, 1));
    // Never narrower than 10 pixels, and x below 5 counts as 5.
    x.mouse(WM_LBUTTONDOWN, 110, y, MK_LBUTTON);
    x.mouse(WM_MOUSEMOVE, -50, y, MK_LBUTTON);
    x.mouse(WM_LBUTTONUP, -50, y);
    EXPECT_EQ(TAB_MIN_WIDTH, x.send(UCC_TAB_GET_WIDTH, 0));

    // Widths to the section and back; a section lacking a key gives 0 but applies the rest.
    static char section[] = "TEST_table_widths";
    EXPECT_EQ(1, x.send(UCC_TAB_SET_WIDTH_SECTION, (WPARAM)section));
    EXPECT_EQ(1, x.send(UCC_TAB_WRITE_WIDTHS));
    int32_t v = 0;
    EXPECT_TRUE(WCO_get_int_in(WCO_store, section, "column_width_00", &v));
    EXPECT_EQ(TAB_MIN_WIDTH, v);
    EXPECT_TRUE(WCO_get_int_in(WCO_store, section, "column_width_01", &v));
    EXPECT_EQ(60, v);
    static char partial[] = "TEST_table_partial";
    WCO_put_int_in(WCO_store, partial, "column_width_01", 77);
    EXPECT_EQ(1, x.send(UCC_TAB_SET_WIDTH_SECTION, (WPARAM)partial));
    EXPECT_EQ(0, x.send(UCC_TAB_READ_WIDTHS));
    EXPECT_EQ(77, x.send(UCC_TAB_GET_WIDTH, 1));
    EXPECT_EQ(TAB_MIN_WIDTH, x.send(UCC_TAB_GET_WIDTH, 0));
    WCO_put_int_in(WCO_store, partial, "column_width_00", 33);
    EXPECT_EQ(1, x.send(UCC_TAB_READ_WIDTHS));
    EXPECT_EQ(33, x.send(UCC_TAB_GET_WIDTH, 0));
    // Destroying the control writes them.
    x.send(UCC_TAB_SET_WIDTH_SECTION, (WPARAM)section);
    DestroyWindow(x.w);
    EXPECT_TRUE(WCO_get_int_in(WCO_store, section, "column_width_00", &v));
    EXPECT_EQ(33, v);
}

TEST(Table, FitsColumnsToTheWindow) {
    TABLE x;
    x.fill(3);
    x.send(UCC_TAB_SET_WIDTH, 0, 100);
    x.send(UCC_TAB_SET_WIDTH, 1, 300);
    x.send(UCC_TAB_FIT_TO_WINDOW);
    x.send(UCC_TAB_ROW_COUNT);
    int32_t room = x.client().right - 1;
    EXPECT_EQ(room / 4, x.send(UCC_TAB_GET_WIDTH, 0));
    EXPECT_EQ(room - room / 4 - 1, x.send(UCC_TAB_GET_WIDTH, 1));
    // Widths to content: the widest data cell plus the margin.
    x.text(2, 0, "Dlouhý text v prvním sloupci tabulky");
    EXPECT_EQ(1, x.send(UCC_TAB_WIDTHS_TO_CONTENT));
    EXPECT_GT(x.send(UCC_TAB_GET_WIDTH, 0), 150);
}

// The tooltip shows only over a cell whose content does not fit, placed over the cell.
TEST(Table, TooltipOnlyForACutOffCell) {
    TABLE x;
    x.text(1, 0, "ab");
    x.text(1, 1, "Velmi dlouhý název součástky");
    x.send(UCC_TAB_SET_WIDTH, 0, 80);
    x.send(UCC_TAB_SET_WIDTH, 1, 40);
    x.send(UCC_TAB_ROW_COUNT);
    ASSERT_NE(nullptr, x.t->tooltip);
    const int y = x.t->line_height / 2;
    x.mouse(WM_MOUSEMOVE, 20, y);
    EXPECT_FALSE(IsWindowVisible(x.t->tooltip));
    x.mouse(WM_MOUSEMOVE, 100, y);
    ASSERT_TRUE(IsWindowVisible(x.t->tooltip));
    RECT tip;
    GetWindowRect(x.t->tooltip, &tip);
    POINT cell = {80, 0};
    ClientToScreen(x.w, &cell);
    EXPECT_EQ(cell.x, tip.left);
    EXPECT_EQ(cell.y, tip.top);
    EXPECT_EQ(x.t->line_height, tip.bottom - tip.top);
    EXPECT_GT(tip.right - tip.left, 40);
    EXPECT_NE(x.t->tooltip, GetActiveWindow()); // shown without activation
    // A click over the popup reaches the cell beneath it.
    x.s->commands.clear();
    POINT on_tip = {5, 2};
    SendMessageW(x.t->tooltip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on_tip.x, on_tip.y));
    SendMessageW(x.t->tooltip, WM_LBUTTONUP, 0, MAKELPARAM(on_tip.x, on_tip.y));
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_COLUMN));
    EXPECT_FALSE(IsWindowVisible(x.t->tooltip)); // a click hides it
    x.mouse(WM_MOUSEMOVE, 100, y);
    EXPECT_TRUE(IsWindowVisible(x.t->tooltip));
    x.mouse(WM_MOUSEMOVE, 20, y);
    EXPECT_FALSE(IsWindowVisible(x.t->tooltip));
    // The timer hides the tip once the mouse has left the control.
    RECT control;
    GetWindowRect(x.w, &control);
    SetCursorPos(control.left + 5, control.top + 5);
    x.mouse(WM_MOUSEMOVE, 100, y);
    x.send(WM_TIMER, UCC_TAB_TIMER);
    EXPECT_TRUE(IsWindowVisible(x.t->tooltip));
    SetCursorPos(control.right + 50, control.bottom + 50);
    x.send(WM_TIMER, UCC_TAB_TIMER);
    EXPECT_FALSE(IsWindowVisible(x.t->tooltip));
    // Fitted to content, nothing is cut off any more.
    x.send(UCC_TAB_WIDTHS_TO_CONTENT);
    x.mouse(WM_MOUSEMOVE, x.send(UCC_TAB_GET_WIDTH, 0) + 10, y);
    EXPECT_FALSE(IsWindowVisible(x.t->tooltip));
}

// The settings are read when a control is made, the missing ones written with their defaults.
TEST(Table, SettingsSearchAndCursorLine) {
    TABLE x;
    static const char section[] = "UCC_TAB_table_window";
    const struct {
        const char* key;
        int16_t value;
    } defaults[] = {{"emphasize_cursor_line", 0},
                    {"use_tooltips", 1},
                    {"case_sensitive_keyboard_search", 1},
                    {"czech_sensitive_keyboard_search", 1}};
    for (const auto& d : defaults) {
        int16_t v = -1;
        EXPECT_TRUE(WCO_get_yes_no_in(WCO_store, section, d.key, &v)) << d.key;
        EXPECT_EQ(d.value, v) << d.key;
    }
    DestroyWindow(x.w);
    WCO_put_yes_no_in(WCO_store, section, "emphasize_cursor_line", 1);
    WCO_put_yes_no_in(WCO_store, section, "case_sensitive_keyboard_search", 0);
    WCO_put_yes_no_in(WCO_store, section, "czech_sensitive_keyboard_search", 0);
    WCO_put_yes_no_in(WCO_store, section, "use_tooltips", 0);
    x.create();
    EXPECT_EQ(0, x.t->use_tooltips);
    x.fill(4);
    x.text(2, 0, "Čížek");
    x.text(TAB_HEADER_KEY, 0, "Název");
    x.send(UCC_TAB_SHOW_HEADER, 1);
    // Searching without case and diacritics.
    x.send(WM_CHAR, L'c');
    x.send(WM_CHAR, L'I');
    EXPECT_EQ(1, x.send(UCC_TAB_GET_CURSOR_POSITION));
    x.send(WM_KEYDOWN, VK_ESCAPE);
    // The cursor line is emphasized while the control has the focus.
    SetFocus(x.w);
    x.send(WM_KEYDOWN, VK_DOWN);
    auto emphasized = [&](int32_t position) {
        const C_UCC_TABLE_ROW* r = TAB_row_at(&x.t->model, position);
        return TAB_cell(r, 0)->emphasized + TAB_cell(r, 1)->emphasized;
    };
    EXPECT_EQ(2, emphasized(2));
    EXPECT_EQ(0, emphasized(1));
    SetFocus(x.s->window);
    EXPECT_EQ(0, emphasized(2));
}

// A sample of every kind of cell, for the eye: with KORVAN_TABLE_SHOTS set the window
// stays up for a few seconds so that the screen can be photographed.
TEST(Table, PaintsEveryKindOfCell) {
    TABLE x(560, 260, WS_BORDER);
    const char* heads[] = {"&Text", "Obrázek", "Barva", "Volba", "Přepínač", "Vzor"};
    for (int c = 0; c < 6; c++) x.text(TAB_HEADER_KEY, c, heads[c]);
    for (int c = 0; c < 6; c++) x.send(UCC_TAB_SET_TYPE, TAB_CELL(TAB_HEADER_KEY, c), TAB_TEXT);
    x.send(UCC_TAB_SHOW_HEADER, 1);
    TAB_PATTERN_RECORD pattern[2] = {};
    pattern[0].rows = 2;
    pattern[0].bytes_per_row = 1;
    pattern[0].bits[0][0] = 0xAA;
    (&pattern[0].bits[0][0])[32] = 0x55;
    for (uint32_t k = 1; k <= 8; k++) {
        char s[64];
        snprintf(s, sizeof s, k == 3 ? "Řádek %u s velmi dlouhým textem" : "Řádek %u", k);
        x.text(k, 0, s);
        x.send(UCC_TAB_SET_TYPE, TAB_CELL(k, 0), TAB_TEXT);
        EXPECT_EQ(1, x.send(UCC_TAB_SET_PICTURE, TAB_CELL(k, 1), 1050));
        x.text(k, 1, "obr");
        x.send(UCC_TAB_SET_TYPE, TAB_CELL(k, 1), TAB_PICTURE_TEXT);
        x.send(UCC_TAB_SET_PALETTE_COLOUR, TAB_CELL(k, 2), k);
        x.send(UCC_TAB_SET_TYPE, TAB_CELL(k, 2), TAB_SWATCH_TEXT);
        x.text(k, 3, "ano");
        x.send(UCC_TAB_SET_CHECK, TAB_CELL(k, 3), k % 2);
        x.send(UCC_TAB_SET_TYPE, TAB_CELL(k, 3), TAB_CHECK_TEXT);
        x.send(UCC_TAB_SET_CHECK, TAB_CELL(k, 4), k == 2);
        x.send(UCC_TAB_SET_TYPE, TAB_CELL(k, 4), TAB_RADIO);
        EXPECT_EQ(1, x.send(UCC_TAB_SET_PATTERN, TAB_CELL(k, 5), (LPARAM)pattern));
        x.send(UCC_TAB_SET_TYPE, TAB_CELL(k, 5), TAB_PATTERN);
    }
    x.send(UCC_TAB_SET_ENABLED, TAB_CELL(4, 0), 0);
    x.send(UCC_TAB_SET_ENABLED, TAB_CELL(4, 3), 0);
    x.send(UCC_TAB_USE_BACKGROUND, TAB_CELL(6, 0), 1);
    x.send(UCC_TAB_SET_BACKGROUND, TAB_CELL(6, 0), RGB(255, 255, 160));
    x.send(UCC_TAB_SET_TEXT_COLOUR, TAB_CELL(7, 0), RGB(200, 0, 0));
    x.send(UCC_TAB_SET_WIDTH, 0, 110);
    for (int c = 1; c < 6; c++) x.send(UCC_TAB_SET_WIDTH, c, 80);
    x.send(UCC_TAB_MULTI_SELECT, 1);
    x.send(UCC_TAB_CURSOR_TO_KEY, 2);
    SetFocus(x.w);
    x.send(UCC_TAB_CURSOR_TO_KEY, 5);
    {
        KEYS_HELD shift({VK_SHIFT});
        x.send(WM_KEYDOWN, VK_DOWN); // rows 5 and 6 selected, the cursor on 6
    }
    EXPECT_EQ(8, x.send(UCC_TAB_ROW_COUNT));
    EXPECT_EQ(6, x.send(UCC_TAB_COLUMN_COUNT));
    EXPECT_EQ(5, x.send(UCC_TAB_GET_CURSOR_POSITION));
    EXPECT_EQ(12, x.send(UCC_TAB_SELECTED_COUNT));
    EXPECT_NE(0, x.send(UCC_TAB_GET_PICTURE, TAB_CELL(1, 1)));
    x.send(UCC_TAB_ACCEL_MODE, 1); // "&Text" underlined
    UpdateWindow(x.w);
    // The cut-off text of row 3 in its tooltip, the mouse resting over it.
    const C_UCC_TABLE_ROW* third = TAB_row_at(&x.t->model, 2);
    POINT over = {60, x.t->header_height + third->top + third->height / 2};
    x.mouse(WM_MOUSEMOVE, over.x, over.y);
    ClientToScreen(x.w, &over);
    SetCursorPos(over.x, over.y);
    EXPECT_TRUE(IsWindowVisible(x.t->tooltip));
    if (GetEnvironmentVariableW(L"KORVAN_TABLE_SHOTS", nullptr, 0))
        pump_until([] { return false; }, 6000);
    EXPECT_TRUE(x.t->back_buffer);
}

// A last row taller than the data area (here a table hardly higher than its header) is
// scrolled into view showing its top, whichever way the cursor reaches it.
TEST(Table, LastRowTallerThanTheViewShowsItsTop) {
    enum { TO_POSITION, DOWN, PAGE_DOWN, WHEEL, DRAG_BELOW };
    for (int way : {TO_POSITION, DOWN, PAGE_DOWN, WHEEL, DRAG_BELOW}) {
        TABLE x;
        x.fill(3);
        x.text(TAB_HEADER_KEY, 0, "Název");
        x.send(UCC_TAB_SHOW_HEADER, 1);
        SetWindowPos(x.w, nullptr, 0, 0, 320, x.t->line_height + 4, SWP_NOMOVE | SWP_NOZORDER);
        x.send(UCC_TAB_CURSOR_TO_POSITION, 1);
        switch (way) {
        case TO_POSITION: x.send(UCC_TAB_CURSOR_TO_POSITION, 2); break;
        case DOWN: x.send(WM_KEYDOWN, VK_DOWN); break;
        case PAGE_DOWN: x.send(WM_KEYDOWN, VK_NEXT); break;
        case WHEEL: x.send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA)); break;
        case DRAG_BELOW:
            x.mouse(WM_LBUTTONDOWN, 5, x.t->header_height + 1, MK_LBUTTON);
            x.mouse(WM_MOUSEMOVE, 5, x.client().bottom + 5, MK_LBUTTON);
            x.mouse(WM_LBUTTONUP, 5, x.client().bottom + 5);
            break;
        }
        EXPECT_EQ(2, x.send(UCC_TAB_GET_CURSOR_POSITION)) << way;
        EXPECT_EQ(2, x.send(UCC_TAB_GET_TOP_POSITION)) << way;
        x.send(WM_VSCROLL, SB_BOTTOM); // the bar's end shows the last row's top too
        EXPECT_EQ(2, x.send(UCC_TAB_GET_TOP_POSITION)) << way;
    }
}

// In row mode Left and Right stop at the first and the last used column: typing then
// searches that column and adds no header column.
TEST(Table, RowModeCursorStaysInTheColumns) {
    TABLE x;
    x.fill(3);
    x.text(TAB_HEADER_KEY, 0, "Název");
    x.text(TAB_HEADER_KEY, 1, "Číslo");
    x.send(UCC_TAB_SHOW_HEADER, 1);
    x.send(UCC_TAB_ROW_MODE, 1);
    x.send(UCC_TAB_CURSOR_TO_POSITION, 0);
    const struct {
        WPARAM vk;
        int32_t column;
    } steps[] = {{VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 1}, {VK_LEFT, 0}};
    for (const auto& s : steps) {
        x.send(WM_KEYDOWN, s.vk);
        EXPECT_EQ(s.column, x.send(UCC_TAB_GET_CURSOR_COLUMN)) << s.vk;
        x.type(L'R');
        x.send(WM_KEYDOWN, VK_ESCAPE);
        EXPECT_EQ(2, x.send(UCC_TAB_COLUMN_COUNT)) << s.vk;
    }
}

// Side effects of the messages, recorded: a query leaves nothing to paint, a change is
// painted once, and the layout's own invalidation is painted with it.
TEST(Table, QueriesPaintNothingAndAChangePaintsOnce) {
    TABLE x(320, 120);
    x.fill(30);
    x.text(TAB_HEADER_KEY, 0, "Název");
    x.send(UCC_TAB_SHOW_HEADER, 1);
    x.send(UCC_TAB_SET_SORT_TYPE, 0, TAB_SORT_CZ);
    x.send(UCC_TAB_SET_SORT_PRIORITY, 0, 1);
    x.send(UCC_TAB_CURSOR_TO_POSITION, 3);
    MESSAGE_RECORDER r(x.w);
    r.paints();
    int32_t rect[4];
    char buffer[16];
    const struct {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
    } queries[] = {
        {UCC_TAB_ROW_COUNT, 0, 0},
        {UCC_TAB_COLUMN_COUNT, 0, 0},
        {UCC_TAB_GET_CURSOR_KEY, 0, 0},
        {UCC_TAB_GET_CURSOR_POSITION, 0, 0},
        {UCC_TAB_GET_TOP_POSITION, 0, 0},
        {UCC_TAB_GET_TOP_KEY, 0, 0},
        {UCC_TAB_GET_CURSOR_RECT, (WPARAM)rect, 0},
        {UCC_TAB_GET_TEXT_LENGTH_AT, TAB_CELL(2, 0), 0},
        {UCC_TAB_GET_TEXT_AT, TAB_CELL(2, 0), (LPARAM)buffer},
        {UCC_TAB_GET_WIDTH, 0, 0},
        {UCC_TAB_SELECTED_COUNT, 0, 0},
    };
    for (const auto& q : queries) EXPECT_FALSE(r.invalidates(q.message, q.wparam, q.lparam)) << q.message;
    // Three thousand counts cost no paint.
    r.clear();
    for (int i = 0; i < 3000; i++) x.send(UCC_TAB_ROW_COUNT);
    EXPECT_EQ(0, r.paints());

    const struct {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
    } changes[] = {
        {UCC_TAB_SET_TEXT, TAB_CELL(5, 0), (LPARAM) "A"}, // sorts to the top
        {UCC_TAB_SET_WIDTH, 1, 90},
        {UCC_TAB_CURSOR_TO_POSITION, 20, 0}, // scrolls
        {UCC_TAB_SHOW_FOOTER, 1, 0},
    };
    for (const auto& c : changes) {
        EXPECT_TRUE(r.invalidates(c.message, c.wparam, c.lparam)) << c.message;
        EXPECT_EQ(1, r.paints()) << c.message;
    }
    // A query after a change lays out once; the change is still painted once.
    x.send(UCC_TAB_SET_TEXT, TAB_CELL(6, 0), (LPARAM) "B");
    x.send(UCC_TAB_ROW_COUNT);
    EXPECT_EQ("B", x.text_at(1, 0));
    EXPECT_EQ(1, r.paints());
}

// Widths from messages and from the settings are bounded, so that the column edges and the
// scroll range of even the widest table stay positive and in order.
TEST(Table, HugeWidthsAreBounded) {
    TABLE x;
    x.fill(2);
    x.send(UCC_TAB_SET_WIDTH, 0, 2000000000);
    x.send(UCC_TAB_SET_WIDTH, 1, -5);
    EXPECT_EQ(TAB_MAX_WIDTH, x.send(UCC_TAB_GET_WIDTH, 0));
    EXPECT_EQ(0, x.send(UCC_TAB_GET_WIDTH, 1));
    static char section[] = "TEST_table_huge";
    WCO_put_int_in(WCO_store, section, "column_width_00", 2000000000);
    WCO_put_int_in(WCO_store, section, "column_width_01", 2000000000);
    EXPECT_EQ(1, x.send(UCC_TAB_SET_WIDTH_SECTION, (WPARAM)section));
    EXPECT_EQ(1, x.send(UCC_TAB_READ_WIDTHS));
    EXPECT_EQ(TAB_MAX_WIDTH, x.send(UCC_TAB_GET_WIDTH, 1));
    x.send(UCC_TAB_COLUMN_COUNT);
    SCROLLINFO h = {};
    h.cbSize = sizeof h;
    h.fMask = SIF_ALL;
    GetScrollInfo(x.w, SB_HORZ, &h);
    EXPECT_EQ(2 * TAB_MAX_WIDTH - 1, h.nMax);
    x.send(WM_KEYDOWN, VK_END);
    EXPECT_EQ(0, x.t->model.columns[0].left + x.t->scroll_x);
    EXPECT_GT(x.t->model.columns[1].right, x.t->model.columns[1].left);
    EXPECT_EQ(2 * TAB_MAX_WIDTH - x.t->scroll_x, x.t->model.columns[1].right);
}
