// The sampler's table screen, driven as a user drives it: a parts list of a few thousand
// rows sorted by header clicks, searched by typing, checked with Space, and a row's colour
// picked through the colour box.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/st.h"
#include "swin/ucc_tab.h"
#include "swin2/wt.h"
#include "win/dw_wm.h"

#include "wine/dialog_support.h"
#include "wine/sampler_support.h"

namespace {

// The sampler with its table screen on top.
class TABLE_RUN : public SAMPLER_RUN {
public:
    TABLE_RUN() {
        BW_post_screen_replace(window(), SAMPLER_TABLE);
        pump_until([&] { return SAMPLER_table_screen(main()) != nullptr; }, 5000);
    }
    C_SCR1* table_screen() const { return SAMPLER_table_screen(main()); }
    C_WT_TABLE* parts() const { return SCR_find_table(table_screen(), SAMPLER_PARTS); }
    HWND control() const { return parts()->window; }

    std::string text_at(int32_t position, int32_t column) const {
        char buffer[64] = "";
        TABLE_get_text_at(parts(), position, column, buffer, sizeof buffer);
        return buffer;
    }
    std::string cursor_text(int32_t column) const {
        char buffer[64] = "";
        TABLE_get_text(parts(), TABLE_cursor_key(parts()), column, buffer, sizeof buffer);
        return buffer;
    }
    // A left click in the middle of a header cell, as the mouse gives it.
    void click_header(int32_t column) const {
        int32_t x = 0;
        for (int32_t c = 0; c < column; c++)
            x += TABLE_get_width(parts(), c);
        LPARAM at = MAKELPARAM(x + TABLE_get_width(parts(), column) / 2, 3);
        PostMessageW(control(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(control(), WM_LBUTTONUP, 0, at);
        pump_until([] { return false; }, 200);
    }
    std::string notice() const {
        char text[100] = "";
        SCR_get_text(table_screen(), SAMPLER_NOTICE, text, sizeof text);
        return text;
    }
};

// Keys in display order.
std::vector<uint32_t> keys_in_order(const TABLE_RUN& r) {
    std::vector<uint32_t> keys;
    for (int32_t p = 0; p < TABLE_row_count(r.parts()); p++) {
        TABLE_cursor_to_position(r.parts(), p);
        keys.push_back(TABLE_cursor_key(r.parts()));
    }
    return keys;
}

} // namespace

// A header click sorts by its column; equal rows keep the order they had, so sorting by name
// and then by value orders by value and, among equal values, by name.
TEST(TableScreen, HeaderClicksSortStably) {
    TABLE_RUN r;
    C_WT_TABLE* t = r.parts();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(SAMPLER_PARTS_ROWS, TABLE_row_count(t));
    EXPECT_EQ(6, TABLE_column_count(t));
    char footer[32] = "";
    EXPECT_EQ(1, TABLE_get_text(t, TAB_FOOTER_KEY, 0, footer, sizeof footer));
    EXPECT_STREQ("3000 řádků", footer);
    EXPECT_EQ(r.control(), GetFocus());

    r.click_header(SAMPLER_COL_NAME);
    EXPECT_EQ(SAMPLER_COL_NAME, TABLE_clicked_header(t));
    EXPECT_EQ("Tabulka oznámila 5", r.notice());
    std::vector<uint32_t> by_name = keys_in_order(r);
    char name[32], value[32], date[32], prev_name[32], prev_value[32];
    for (size_t i = 1; i < by_name.size(); i++) {
        SAMPLER_part(by_name[i - 1], prev_name, prev_value, date, 32);
        SAMPLER_part(by_name[i], name, value, date, 32);
        int c = ST_compare_cz(prev_name, name);
        ASSERT_LE(c, 0) << prev_name << " " << name;
        if (c == 0) { ASSERT_LT(by_name[i - 1], by_name[i]) << name; } // the key order stayed
    }
    EXPECT_EQ("Cívka", r.text_at(0, SAMPLER_COL_NAME));
    EXPECT_EQ("Žárovka", r.text_at(SAMPLER_PARTS_ROWS - 1, SAMPLER_COL_NAME));

    r.click_header(SAMPLER_COL_VALUE);
    std::vector<uint32_t> by_value = keys_in_order(r);
    for (size_t i = 1; i < by_value.size(); i++) {
        SAMPLER_part(by_value[i - 1], prev_name, prev_value, date, 32);
        SAMPLER_part(by_value[i], name, value, date, 32);
        ASSERT_LE(atoi(prev_value), atoi(value));
        if (atoi(prev_value) == atoi(value)) { ASSERT_LE(ST_compare_cz(prev_name, name), 0) << value; }
    }
}

// Typing searches the cursor's column from the top; Space toggles a fitting check.
TEST(TableScreen, TypingFindsAndSpaceChecks) {
    TABLE_RUN r;
    C_WT_TABLE* t = r.parts();
    r.click_header(SAMPLER_COL_NAME);
    EXPECT_EQ(1, TABLE_cursor_to_column(t, SAMPLER_COL_NAME));
    for (wchar_t c : std::wstring(L"Ťuk")) // the search minds case unless set otherwise
        PostMessageW(r.control(), WM_CHAR, c, 1);
    pump_until([] { return false; }, 200);
    EXPECT_EQ("Ťukátko", r.cursor_text(SAMPLER_COL_NAME));
    PostMessageW(r.control(), WM_KEYDOWN, VK_ESCAPE, 1);

    EXPECT_EQ(1, TABLE_cursor_to_column(t, SAMPLER_COL_FIT));
    uint32_t key = TABLE_cursor_key(t);
    int16_t before = TABLE_get_check(t, key, SAMPLER_COL_FIT);
    PostMessageW(r.control(), WM_KEYDOWN, VK_SPACE, 1);
    pump_until([] { return false; }, 200);
    EXPECT_EQ(before ? 0 : 1, TABLE_get_check(t, key, SAMPLER_COL_FIT));
    EXPECT_EQ("Tabulka oznámila 3", r.notice());
    if (GetEnvironmentVariableW(L"KORVAN_TABLE_SHOTS", nullptr, 0)) pump_until([] { return false; }, 6000);
}

// The button opens the colour box on the cursor row's colour; O.K. takes the colour the
// user moved to, Storno leaves the row as it was.
TEST(TableScreen, ColourOfTheCursorRow) {
    TABLE_RUN r;
    C_WT_TABLE* t = r.parts();
    TABLE_cursor_to_key(t, 9);
    ASSERT_EQ(9, TABLE_get_palette_index(t, 9, SAMPLER_COL_COLOUR));
    uint32_t shown_cursor = 0;
    ANSWERER a;
    a.then([&](HWND d) {
         shown_cursor = (uint32_t)SendDlgItemMessageW(d, 100, UCC_TAB_GET_CURSOR_KEY, 0, 0);
         SendDlgItemMessageW(d, 100, UCC_TAB_CURSOR_TO_KEY, 12, 0);
     })
        .input("&O.K.");
    SendMessageW(SCR_find(r.table_screen(), SAMPLER_COLOUR)->window, BM_CLICK, 0, 0);
    EXPECT_EQ(9u, shown_cursor);
    EXPECT_EQ(12, TABLE_get_palette_index(t, 9, SAMPLER_COL_COLOUR));

    a.then([&](HWND d) { SendDlgItemMessageW(d, 100, UCC_TAB_CURSOR_TO_KEY, 3, 0); }).input("&Storno");
    SendMessageW(SCR_find(r.table_screen(), SAMPLER_COLOUR)->window, BM_CLICK, 0, 0);
    EXPECT_EQ(12, TABLE_get_palette_index(t, 9, SAMPLER_COL_COLOUR));
    EXPECT_TRUE(a.all_done());
}

// A close from outside while the colour box is open waits for the box: the button's handler
// finishes on a live screen, then the program closes.
TEST(TableScreen, CloseDuringTheColourBoxWaitsForIt) {
    TABLE_RUN r;
    C_WT_TABLE* t = r.parts();
    TABLE_cursor_to_key(t, 9);
    HWND main = r.window();
    bool screen_kept = false;
    ANSWERER a;
    a.then([&](HWND) { PostMessageW(main, WM_CLOSE, 0, 0); })
        .then([&](HWND d) {
            screen_kept = r.table_screen() != nullptr && IsWindow(r.control());
            SendDlgItemMessageW(d, 100, UCC_TAB_CURSOR_TO_KEY, 12, 0);
        })
        .input("&O.K.");
    SendMessageW(SCR_find(r.table_screen(), SAMPLER_COLOUR)->window, BM_CLICK, 0, 0);
    EXPECT_TRUE(a.all_done());
    EXPECT_TRUE(screen_kept);
    EXPECT_EQ(12, TABLE_get_palette_index(t, 9, SAMPLER_COL_COLOUR)); // the handler ran to its end
    int code = -1;
    EXPECT_TRUE(pump_until([&] { return !IsWindow(main); }, 5000));
    drain(&code);
}
