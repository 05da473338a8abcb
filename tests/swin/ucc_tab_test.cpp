#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/st.h"
#include "support/script.h"
#include "swin/ucc_tab.h"

namespace {
// A model for one test, destroyed at its end.
struct MODEL {
    TAB_MODEL m;
    MODEL() { EXPECT_EQ(1, TAB_model_create(&m)); }
    ~MODEL() { TAB_model_destroy(&m); }
    // The keys in display order.
    std::vector<uint32_t> keys() const {
        std::vector<uint32_t> k;
        for (int32_t i = 0; i < m.row_count; i++) k.push_back(m.rows[i]->key);
        return k;
    }
    void sort_by(int32_t column, int16_t type, int32_t priority) {
        TAB_COLUMN* c = TAB_make_column(&m, column);
        c->sort_type = type;
        c->sort_priority = priority;
    }
};
} // namespace

TEST(TableModel, SettingACellInAnEmptyTableMakesItsRow) {
    MODEL t;
    ASSERT_EQ(1, TAB_set_text(&t.m, 7, 2, "sedm"));
    ASSERT_EQ(1, t.m.row_count);
    C_UCC_TABLE_ROW* r = TAB_row(&t.m, 7);
    ASSERT_EQ(t.m.rows[0], r);
    EXPECT_EQ(nullptr, TAB_cell(r, 0));
    EXPECT_EQ(nullptr, TAB_cell(r, 1));
    ASSERT_NE(nullptr, TAB_cell(r, 2));
    EXPECT_STREQ("sedm", TAB_cell(r, 2)->text);
    EXPECT_EQ(1, TAB_cell(r, 2)->enabled);
    EXPECT_EQ(-1, TAB_cell(r, 2)->palette_index);
    EXPECT_EQ(3, TAB_count_columns(&t.m));
    // A null text is kept as one space; the same key reuses its row.
    EXPECT_EQ(1, TAB_set_text(&t.m, 7, 0, nullptr));
    EXPECT_STREQ(" ", TAB_cell(r, 0)->text);
    EXPECT_EQ(1, t.m.row_count);
    // The header and footer keys are their own rows and count only when shown.
    EXPECT_EQ(1, TAB_set_text(&t.m, TAB_HEADER_KEY, 5, "Hlava"));
    EXPECT_EQ(t.m.header, TAB_row(&t.m, TAB_HEADER_KEY));
    EXPECT_EQ(1, t.m.row_count);
    EXPECT_EQ(3, TAB_count_columns(&t.m));
    t.m.show_header = 1;
    EXPECT_EQ(6, TAB_count_columns(&t.m));
}

TEST(TableModel, KeysFindTheirRowsThroughGrowthAndClearing) {
    MODEL t;
    const uint32_t n = 70000; // the index and the row array grow many times
    // Keys above 16 bits: 0xFFFF and 0xFFFE are the header and footer.
    const uint32_t base = 0x10001;
    for (uint32_t k = 0; k < n; k++) ASSERT_EQ(1, TAB_set_text(&t.m, k * 7 + base, k % 3, "x"));
    ASSERT_EQ((int32_t)n, t.m.row_count);
    for (uint32_t k = 0; k < n; k += 997) {
        C_UCC_TABLE_ROW* r = TAB_row(&t.m, k * 7 + base);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(k * 7 + base, r->key);
        EXPECT_EQ((int32_t)k, TAB_position(&t.m, k * 7 + base));
    }
    EXPECT_EQ(nullptr, TAB_row(&t.m, base + 1));
    EXPECT_EQ(-1, TAB_position(&t.m, base + 1));
    TAB_set_text(&t.m, TAB_HEADER_KEY, 0, "Hlava");
    TAB_clear(&t.m, false);
    EXPECT_EQ(0, t.m.row_count);
    EXPECT_EQ(nullptr, TAB_row(&t.m, base));
    EXPECT_NE(nullptr, TAB_cell(t.m.header, 0)); // the header stays until everything goes
    TAB_clear(&t.m, true);
    EXPECT_EQ(nullptr, TAB_cell(t.m.header, 0));
    EXPECT_EQ(1, TAB_set_text(&t.m, 1, 0, "znovu"));
    EXPECT_EQ(t.m.rows[0], TAB_row(&t.m, 1));
}

// The second key decides only between rows equal in the first; full ties keep their order.
TEST(TableSort, SecondKeyOnlyForTiesAndTiesKeepTheirOrder) {
    MODEL t;
    const struct {
        uint32_t key;
        const char *group, *name;
    } rows[] = {
        {1, "2", "beta"}, {2, "1", "gama"}, {3, "2", "alfa"}, {4, "1", "alfa"},
        {5, "2", "beta"}, {6, "1", "alfa"}, {7, "10", "alfa"},
    };
    for (const auto& r : rows) {
        TAB_set_text(&t.m, r.key, 0, r.group);
        TAB_set_text(&t.m, r.key, 1, r.name);
    }
    t.sort_by(0, TAB_SORT_INTEGER, 1);
    t.sort_by(1, TAB_SORT_CZ, 2);
    EXPECT_EQ(1, TAB_sort(&t.m));
    EXPECT_EQ((std::vector<uint32_t>{4, 6, 2, 3, 1, 5, 7}), t.keys());
    // Sorting again changes nothing: equal rows stay where the last sort put them.
    TAB_sort(&t.m);
    EXPECT_EQ((std::vector<uint32_t>{4, 6, 2, 3, 1, 5, 7}), t.keys());
    // Without key columns nothing is sorted.
    t.sort_by(0, TAB_SORT_INTEGER, 0);
    t.sort_by(1, TAB_SORT_CZ, 0);
    EXPECT_EQ(0, TAB_sort(&t.m));
}

// Keys are taken by priority wherever their columns lie, up to the last column a message can
// name; a priority held twice is the first column's, and gaps between priorities are skipped.
TEST(TableSort, KeysInFarColumnsAndSparsePriorities) {
    MODEL t;
    const struct {
        uint32_t key;
        const char *first, *last;
    } rows[] = {{1, "b", "2"}, {2, "a", "10"}, {3, "c", "2"}, {4, "a", "2"}};
    for (const auto& r : rows) {
        TAB_set_text(&t.m, r.key, 0, r.first);
        TAB_set_text(&t.m, r.key, 0xFFFF, r.last);
    }
    t.sort_by(0xFFFF, TAB_SORT_INTEGER, 3);
    t.sort_by(0, TAB_SORT_CZ, 7);
    t.sort_by(5, TAB_SORT_CZ_AMP, 7); // the same priority in a later column: not a key
    EXPECT_EQ(1, TAB_sort(&t.m));
    EXPECT_EQ((std::vector<uint32_t>{4, 1, 3, 2}), t.keys());
    t.sort_by(0, TAB_SORT_CZ, 1); // now the first key
    TAB_sort(&t.m);
    EXPECT_EQ((std::vector<uint32_t>{4, 2, 1, 3}), t.keys());
}

TEST(TableSort, StableBeyondSixteenBitRowCounts) {
    MODEL t;
    const uint32_t n = 40000;
    static const char* const groups[] = {"c", "a", "b"};
    for (uint32_t k = 0; k < n; k++) TAB_set_text(&t.m, k, 0, groups[k % 3]);
    t.sort_by(0, TAB_SORT_CZ, 1);
    ASSERT_EQ(1, TAB_sort(&t.m));
    ASSERT_EQ((int32_t)n, t.m.row_count);
    // "a" rows (keys 1, 4, 7, ...) then "b" then "c", each group in key order.
    for (int32_t i = 1; i < t.m.row_count; i++) {
        const C_UCC_TABLE_ROW *a = t.m.rows[i - 1], *b = t.m.rows[i];
        int ga = (int)TAB_cell(a, 0)->text[0], gb = (int)TAB_cell(b, 0)->text[0];
        ASSERT_LE(ga, gb) << i;
        if (ga == gb) {
            ASSERT_LT(a->key, b->key) << i;
        }
    }
    EXPECT_EQ(1u, t.m.rows[0]->key);
    EXPECT_EQ(0u, t.m.rows[n - 1]->key % 3);
}

// Every sort type on one pair of cells: the sign of the first against the second.
TEST(TableSort, EachSortType) {
    const struct {
        int16_t type;
        const char *a, *b; // texts (null: no text)
        uint32_t colour_a, colour_b;
        uint8_t check_a, check_b;
        bool picture_a, picture_b;
        int sign;
    } cases[] = {
        {TAB_SORT_CZ, "čert", "dům", 0, 0, 0, 0, false, false, -1},
        {TAB_SORT_CZ, "čert", "cesta", 0, 0, 0, 0, false, false, 1},
        {TAB_SORT_CZ_AMP, "&Zpět", "Ano", 0, 0, 0, 0, false, false, 1},
        {TAB_SORT_NUMBERED, "R10", "R2", 0, 0, 0, 0, false, false, 1},
        {TAB_SORT_CZ, "R10", "R2", 0, 0, 0, 0, false, false, -1},
        {TAB_SORT_COLOUR, nullptr, nullptr, 5, 0x10000, 0, 0, false, false, -1},
        {TAB_SORT_CHECKED, nullptr, nullptr, 0, 0, 1, 0, false, false, -1},
        {TAB_SORT_CHECKED, nullptr, nullptr, 0, 0, 0, 0, false, false, 0},
        {TAB_SORT_INTEGER, "-12", "3", 0, 0, 0, 0, false, false, -1},
        {TAB_SORT_INTEGER, "100", "99", 0, 0, 0, 0, false, false, 1},
        {TAB_SORT_NAME_DATE_TIME, "5. březen 2026 10:00.00", "5. březen 2026 09:59.59", 0, 0, 0, 0, false, false, 1},
        {TAB_SORT_DATE_TIME, "1.1.2026 00:00.00", "31.12.2025 23:59.59", 0, 0, 0, 0, false, false, 1},
        {TAB_SORT_NAME_DATE, "13. prosinec 2025", "2. leden 2026", 0, 0, 0, 0, false, false, -1},
        {TAB_SORT_DATE, "2.1.2026", "13.12.2025", 0, 0, 0, 0, false, false, 1},
        {TAB_SORT_TIME, "09:05.07", "10:00.00", 0, 0, 0, 0, false, false, -1},
        {TAB_SORT_DATE, "nesmysl", "1.1.1990", 0, 0, 0, 0, false, false, -1}, // unreadable first
        {TAB_SORT_PICTURE, nullptr, nullptr, 0, 0, 0, 0, false, true, 1},
        {TAB_SORT_CZ, "a", nullptr, 0, 0, 0, 0, false, false, 0}, // a text type needs both texts
        {0, "a", "b", 0, 0, 0, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        MODEL t;
        int picture = 1;
        const char* texts[] = {c.a, c.b};
        for (uint32_t k = 1; k <= 2; k++) {
            C_TABLE_ITEM* cell = TAB_make_cell(&t.m, TAB_make_row(&t.m, k), 0);
            if (texts[k - 1]) TAB_set_text(&t.m, k, 0, texts[k - 1]);
            cell->colour = k == 1 ? c.colour_a : c.colour_b;
            cell->check = k == 1 ? c.check_a : c.check_b;
            cell->picture = (k == 1 ? c.picture_a : c.picture_b) ? &picture : nullptr;
        }
        t.sort_by(0, c.type, 1);
        TAB_count_columns(&t.m);
        EXPECT_EQ(c.sign, TAB_compare_rows(&t.m, t.m.rows[0], t.m.rows[1])) << c.type << " " << (c.a ? c.a : "");
        for (int32_t i = 0; i < 2; i++) TAB_make_cell(&t.m, t.m.rows[i], 0)->picture = nullptr;
    }
}

// A reserved sort type is reported once per sort and skipped; the next key still decides.
TEST(TableSort, ReservedTypeIsReportedAndSkipped) {
    MODEL t;
    const char* names[] = {"c", "a", "b"};
    for (uint32_t k = 0; k < 3; k++) {
        TAB_set_text(&t.m, k, 0, "stejné");
        TAB_set_text(&t.m, k, 1, names[k]);
    }
    t.sort_by(0, TAB_SORT_RESERVED, 1);
    t.sort_by(1, TAB_SORT_CZ, 2);
    SCRIPT().allow_internal();
    EXPECT_EQ(1, TAB_sort(&t.m));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0}), t.keys());
    TAB_sort(&t.m); // sorting again does not repeat the report
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST(TableSearch, FirstRowBeginningWithTheText) {
    MODEL t;
    const char* texts[] = {"  Odpor", "kondenzátor", "  abeceda ", "&Abeceda", "ábel", "Ábel"};
    for (uint32_t k = 0; k < 6; k++) TAB_set_text(&t.m, k, 1, texts[k]);
    TAB_make_cell(&t.m, TAB_make_row(&t.m, 9), 1); // a cell without text is passed by
    const struct {
        const char* search;
        bool accel, case_sensitive, czech_sensitive;
        int32_t found;
    } cases[] = {
        {"ab", false, true, true, 2},     // trimmed
        {"abc", false, true, true, -1},
        {"od", false, true, true, -1},    // case counts
        {"od", false, false, true, 0},
        {"Ab", false, true, true, -1},    // "&" counts without accel_mode
        {"Ab", true, true, true, 3},
        {"áb", false, true, true, 4},
        {"Áb", false, true, true, 5},
        {"Áb", false, false, true, 4},    // upper-cased both
        {"ab", false, true, false, 2},
        {"ABE", false, false, false, 2},
        {"ABEL", false, false, false, 4}, // plain letters both
        {"", false, true, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, TAB_search(&t.m, 1, c.search, c.accel, c.case_sensitive, c.czech_sensitive)) << c.search;
    EXPECT_EQ(-1, TAB_search(&t.m, 0, "ab", false, true, true));
    // Texts are compared on their first 80 characters.
    std::string long_text(100, 'q');
    TAB_set_text(&t.m, 20, 1, long_text.c_str());
    EXPECT_EQ(7, TAB_search(&t.m, 1, long_text.c_str(), false, true, true));
    char form[TAB_SEARCH_MAX + 1];
    TAB_search_form(long_text.c_str(), false, true, true, form);
    EXPECT_EQ(std::string(80, 'q'), form);
}

TEST(TableGeometry, RowsAndFittedColumns) {
    MODEL t;
    TAB_set_text(&t.m, 1, 0, "a");
    TAB_set_text(&t.m, 2, 0, "b");
    TAB_set_text(&t.m, 3, 2, "c");
    int picture = 1;
    C_TABLE_ITEM* c = TAB_make_cell(&t.m, TAB_row(&t.m, 2), 1);
    c->picture = &picture;
    c->picture_height = 30;
    c->type = TAB_PICTURE_TEXT;
    EXPECT_EQ(16 + 32 + 16, TAB_place_rows(&t.m, 16));
    EXPECT_EQ(16, t.m.rows[1]->top);
    EXPECT_EQ(48, t.m.rows[1]->bottom);
    c->type = TAB_TEXT; // a picture that is not shown does not count
    EXPECT_EQ(48, TAB_place_rows(&t.m, 16));
    c->picture = nullptr;

    TAB_count_columns(&t.m);
    const struct {
        double real[3];
        int32_t width;
        int32_t expected[3];
    } fits[] = {
        {{10, 10, 10}, 301, {100, 100, 99}}, // the last takes the rest minus one
        {{1, 2, 1}, 101, {25, 50, 24}},
        {{10, 20, 30}, 100, {16, 33, 49}},  // truncated
        {{0, 0, 0}, 50, {0, 0, 48}},        // no weight at all
    };
    for (const auto& f : fits) {
        for (int i = 0; i < 3; i++) t.m.columns[i].real_width = f.real[i];
        TAB_fit_columns(&t.m, f.width);
        for (int i = 0; i < 3; i++) EXPECT_EQ(f.expected[i], t.m.columns[i].width) << f.width << " " << i;
    }
}

TEST(TableGeometry, PatternRepeatsWithItsBitsInverted) {
    TAB_PATTERN_RECORD p[2] = {}; // room for two rows
    p[0].rows = 2;
    p[0].bytes_per_row = 1;
    p[0].bits[0][0] = 0x80; // row 0: first pixel set
    p[0].bits[0][1] = 0xFF; // beyond bytes_per_row: never used
    unsigned char* second = &p[0].bits[0][0] + 32;
    *second = 0x01; // row 1: eighth pixel set
    EXPECT_FALSE(TAB_pattern_pixel(p, 0, 0));
    EXPECT_TRUE(TAB_pattern_pixel(p, 1, 0));
    EXPECT_TRUE(TAB_pattern_pixel(p, 8 + 1, 0));
    EXPECT_FALSE(TAB_pattern_pixel(p, 8, 0)); // repeated across
    EXPECT_FALSE(TAB_pattern_pixel(p, 7, 1));
    EXPECT_FALSE(TAB_pattern_pixel(p, 7, 3)); // and down
    EXPECT_TRUE(TAB_pattern_pixel(p, 0, 1));
    p[0].bytes_per_row = 33;
    EXPECT_FALSE(TAB_pattern_pixel(p, 1, 0));
}

namespace {
// Three data rows 10, 20 and 10 pixels high (content 0-10, 10-30, 30-40), two columns of 50
// scrolled 20 to the left, in a client area of 80 × 35 with a header and a footer of 5.
struct VIEWED : MODEL {
    TAB_VIEW v = {80, 35, 5, 5, 20, 0, 100, 40};
    VIEWED() {
        const int32_t heights[] = {10, 20, 10};
        int32_t y = 0;
        for (uint32_t k = 0; k < 3; k++) {
            C_UCC_TABLE_ROW* r = TAB_make_row(&m, k + 1);
            r->top = y;
            r->height = heights[k];
            r->bottom = y += heights[k];
        }
        m.show_header = m.show_footer = 1;
        for (int32_t i = 0; i < 2; i++) {
            TAB_COLUMN* c = TAB_make_column(&m, i);
            c->left = 50 * i - 20;
            c->right = c->left + 50;
        }
        m.used_columns = 2;
    }
};
} // namespace

TEST(TableView, RowsAtAContentHeight) {
    VIEWED t;
    const struct {
        int32_t y, below, from;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {1, 0, 1}, {9, 0, 1}, {10, 1, 1}, {11, 1, 2},
                 {29, 1, 2}, {30, 2, 2}, {31, 2, 3}, {40, 3, 3}, {99, 3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.below, TAB_row_below(&t.m, c.y)) << c.y;
        EXPECT_EQ(c.from, TAB_row_from(&t.m, c.y)) << c.y;
    }
    EXPECT_EQ(25, TAB_data_height(t.v));
    t.v.height = 8; // header and footer overlap: no data area
    EXPECT_EQ(0, TAB_data_height(t.v));
}

// The largest offset lets the last row show whole; a last row taller than the data area
// shows its top; offsets are clamped and the vertical one snapped to a row top.
TEST(TableView, ScrollLimits) {
    VIEWED t;
    EXPECT_EQ(30, TAB_max_scroll_y(&t.m, t.v)); // from 10 the last row would be cut
    t.v.height = 50;                            // 40 of data: everything fits
    EXPECT_EQ(0, TAB_max_scroll_y(&t.m, t.v));
    t.v.height = 20; // 10 of data
    EXPECT_EQ(30, TAB_max_scroll_y(&t.m, t.v));
    t.m.rows[2]->bottom = 80, t.m.rows[2]->height = 50, t.v.content_height = 80;
    EXPECT_EQ(30, TAB_max_scroll_y(&t.m, t.v)); // the tall last row shows its top

    VIEWED c;
    const struct {
        int32_t x, y, clamped_x, clamped_y;
    } cases[] = {{-7, -7, 0, 0}, {50, 12, 20, 10}, {10, 9, 10, 0}, {30, 99, 20, 30}, {20, 30, 20, 30}};
    for (const auto& k : cases) {
        c.v.scroll_x = k.x, c.v.scroll_y = k.y;
        TAB_clamp_scroll(&c.m, &c.v);
        EXPECT_EQ(k.clamped_x, c.v.scroll_x) << k.x;
        EXPECT_EQ(k.clamped_y, c.v.scroll_y) << k.y;
    }
}

TEST(TableView, RectanglesAndHits) {
    VIEWED t;
    t.v.scroll_y = 10;
    const struct {
        int32_t position, column;
        TAB_RECT r;
    } rects[] = {
        {TAB_HEADER_POSITION, -1, {0, 0, 80, 5}}, {TAB_FOOTER_POSITION, -1, {0, 30, 80, 35}},
        {0, -1, {0, -5, 80, 5}},                  {1, 0, {-20, 5, 30, 25}},
        {2, 1, {30, 25, 80, 35}},                 {2, 2, {0, 25, 80, 35}}, // no such column: the row
        {3, 0, {-20, 0, 30, 0}},                                           // no such row
    };
    for (const auto& k : rects) {
        TAB_RECT r = TAB_cell_rect(&t.m, t.v, k.position, k.column);
        EXPECT_EQ(k.r.left, r.left) << k.position << " " << k.column;
        EXPECT_EQ(k.r.top, r.top) << k.position << " " << k.column;
        EXPECT_EQ(k.r.right, r.right) << k.position << " " << k.column;
        EXPECT_EQ(k.r.bottom, r.bottom) << k.position << " " << k.column;
    }
    EXPECT_FALSE(TAB_fully_visible(&t.m, t.v, 0));
    EXPECT_TRUE(TAB_fully_visible(&t.m, t.v, 1));
    EXPECT_FALSE(TAB_fully_visible(&t.m, t.v, 2)); // 30-40 against 10-35
    EXPECT_FALSE(TAB_fully_visible(&t.m, t.v, 3));
    // The columns (-20 to 30 and 30 to 80) that show in client widths of 80, 31 and 30; none
    // without used columns.
    const struct {
        int32_t width, used, first, last;
    } visible[] = {{80, 2, 0, 1}, {31, 2, 0, 1}, {30, 2, 0, 0}, {80, 0, -1, -1}};
    for (const auto& k : visible) {
        TAB_VIEW v = t.v;
        v.width = k.width;
        t.m.used_columns = k.used;
        int32_t first = 9, last = 9;
        TAB_visible_columns(&t.m, v, &first, &last);
        EXPECT_EQ(k.first, first) << k.width;
        EXPECT_EQ(k.last, last) << k.width;
    }
    t.m.used_columns = 2;

    const struct {
        int32_t x, y;
        TAB_HIT h;
    } hits[] = {
        {10, 2, {TAB_AREA_HEADER, 0, -1}}, {40, 33, {TAB_AREA_FOOTER, 1, -1}}, {40, 5, {TAB_AREA_DATA, 1, 1}},
        {0, 24, {TAB_AREA_DATA, 0, 1}},    {0, 25, {TAB_AREA_DATA, 0, 2}},     {79, 29, {TAB_AREA_DATA, 1, 2}},
        {80, 10, {TAB_AREA_NONE, -1, -1}}, {-21, 10, {TAB_AREA_NONE, -1, -1}}, {-5, 10, {TAB_AREA_NONE, 0, -1}},
    };
    for (const auto& k : hits) {
        TAB_HIT h = TAB_hit(&t.m, t.v, k.x, k.y);
        EXPECT_EQ(k.h.area, h.area) << k.x << "," << k.y;
        EXPECT_EQ(k.h.column, h.column) << k.x << "," << k.y;
        EXPECT_EQ(k.h.row, h.row) << k.x << "," << k.y;
    }
    // Without a footer its band belongs to the data area.
    t.m.show_footer = 0;
    t.v.footer_height = 0;
    TAB_HIT h = TAB_hit(&t.m, t.v, 40, 33);
    EXPECT_EQ(TAB_AREA_DATA, h.area);
    EXPECT_EQ(2, h.row);
}

// A cell's picture is released through the model when replaced; its text is taken over.
TEST(TableModel, CellSetters) {
    static int released;
    released = 0;
    MODEL t;
    t.m.release_picture = [](void*) { released++; };
    C_TABLE_ITEM* c = TAB_make_cell(&t.m, TAB_make_row(&t.m, 1), 0);
    ASSERT_NE(nullptr, c);
    int a = 0, b = 0;
    TAB_set_picture(&t.m, c, &a, 3, 4);
    EXPECT_EQ(0, released);
    TAB_set_picture(&t.m, c, &b, 5, 6);
    EXPECT_EQ(1, released);
    EXPECT_EQ(&b, c->picture);
    EXPECT_EQ(5, c->picture_width);
    EXPECT_EQ(6, c->picture_height);
    char* text = nullptr;
    ASSERT_TRUE(ST_dup("nový", &text));
    TAB_take_text(c, text);
    EXPECT_STREQ("nový", c->text);
    TAB_set_colour(c, 0x123456, -1);
    TAB_set_text_colour(c, 0x654321);
    EXPECT_EQ(0x123456u, c->colour);
    EXPECT_EQ(-1, c->palette_index);
    EXPECT_EQ(1, c->use_text_colour);
    c->picture = nullptr; // the test's pictures are not the model's to release
    // Taking the text out leaves the cell without one; widths stay within their bounds.
    char* out = TAB_give_text(c);
    EXPECT_STREQ("nový", out);
    EXPECT_EQ(nullptr, c->text);
    ST_free(out);
    TAB_COLUMN* col = TAB_make_column(&t.m, 0);
    const int64_t widths[][2] = {{-5, 0}, {40, 40}, {(int64_t)1 << 40, TAB_MAX_WIDTH}};
    for (const auto& w : widths) {
        TAB_set_width(col, w[0]);
        EXPECT_EQ(w[1], col->width);
        EXPECT_EQ((double)w[1], col->real_width);
    }
}

namespace {
// Rows 1 to 3 with cells in columns 0 to 2, but none at (2, 1); marks read back per row as
// one digit a cell (cursor 1, selected 2, emphasized 4; "x" where no cell is).
struct MARKED : MODEL {
    MARKED() {
        for (uint32_t k = 1; k <= 3; k++)
            for (int32_t c = 0; c < 3; c++)
                if (k != 3 || c != 1) TAB_make_cell(&m, TAB_make_row(&m, k), c);
    }
    std::string marks() const {
        std::string s;
        for (int32_t i = 0; i < m.row_count; i++) {
            if (i) s += ' ';
            for (int32_t c = 0; c < 3; c++) {
                const C_TABLE_ITEM* x = TAB_cell(m.rows[i], c);
                s += x ? (char)('0' + x->cursor + 2 * x->selected + 4 * x->emphasized) : 'x';
            }
        }
        return s;
    }
    void select(const char* rows) { // "s" selects a cell, anything else leaves it
        for (int32_t i = 0, c = 0; *rows; rows++) {
            if (*rows == ' ') i++, c = 0;
            else if (C_TABLE_ITEM* x = TAB_cell(m.rows[i], c++)) x->selected = *rows == 's';
        }
    }
};
} // namespace

// The cursor's marks move with it: the cell (in row_mode the row) takes the cursor, and the
// selection unless multi_select; the emphasis follows the row; a place without a cell is refused.
TEST(TableCursor, MarksMoveWithTheCursor) {
    const struct {
        TAB_CURSOR_MODE mode;
        int32_t to, column;
        bool moved;
        const char* marks;
    } cases[] = {
        {{false, false, false}, 1, 2, true, "000 003 0x0"},
        {{false, true, false}, 1, 2, true, "000 001 0x0"},
        {{false, false, true}, 1, 2, true, "000 447 0x0"},
        {{true, false, false}, 1, 0, true, "000 333 0x0"},
        {{true, true, true}, 1, 0, true, "000 555 0x0"},
        {{true, false, false}, 2, 1, true, "000 000 3x3"}, // a row_mode cursor needs a cell in the row
        {{false, false, false}, 2, 1, false, "300 000 0x0"},
        {{false, false, true}, 3, 0, false, "744 000 0x0"},
        {{true, false, false}, -1, 0, false, "333 000 0x0"},
    };
    for (const auto& k : cases) {
        MARKED t;
        ASSERT_TRUE(TAB_move_cursor(&t.m, k.mode, -1, 0, 0, 0)); // from nowhere to the first cell
        EXPECT_EQ(k.moved, TAB_move_cursor(&t.m, k.mode, 0, 0, k.to, k.column)) << k.marks;
        EXPECT_EQ(k.marks, t.marks());
    }
    // A row_mode cursor on a column without a cell stands on the row's first cell.
    MARKED t;
    EXPECT_EQ(TAB_cell(t.m.rows[2], 0), TAB_cursor_cell(&t.m, {true, false, false}, 2, 1));
    EXPECT_EQ(nullptr, TAB_cursor_cell(&t.m, {false, false, false}, 2, 1));
}

// Shift+Up/Down: each cell of the current row takes the inverse of its neighbour's
// selection in the next row, and the next row becomes selected.
TEST(TableCursor, ExtendingTheSelection) {
    const struct {
        const char* before;
        int32_t here, next;
        bool done;
        const char* after;
    } cases[] = {
        {"... ... ...", 0, 1, true, "222 222 0x0"},
        {"... s.s ...", 0, 1, true, "020 222 0x0"},  // back over a selected row: it is undone
        {"sss ss. ...", 1, 0, true, "222 000 0x0"},
        {"... .s. s.s", 1, 2, true, "000 020 2x2"},
        {"... ... ...", 2, 3, false, "000 000 0x0"},
        {"... ... ...", -1, 0, false, "000 000 0x0"},
    };
    for (const auto& k : cases) {
        MARKED t;
        t.select(k.before);
        EXPECT_EQ(k.done, TAB_extend_selection(&t.m, k.here, k.next)) << k.before;
        EXPECT_EQ(k.after, t.marks()) << k.before << " " << k.here << ">" << k.next;
    }
}

// Toggling and listing the selection: by cell, or in row_mode by the row's first cell.
TEST(TableCursor, ToggledSelectionIsListedByCellOrRow) {
    MARKED t;
    EXPECT_TRUE(TAB_toggle_selection(&t.m, false, 0, 2));
    EXPECT_TRUE(TAB_toggle_selection(&t.m, true, 2, 1)); // the row of a column without a cell
    EXPECT_FALSE(TAB_toggle_selection(&t.m, false, 2, 1));
    EXPECT_FALSE(TAB_toggle_selection(&t.m, true, 3, 0));
    EXPECT_EQ("002 000 2x2", t.marks());
    int32_t keys[4] = {}, columns[4] = {};
    ASSERT_EQ(3, TAB_selection(&t.m, false, keys, columns));
    EXPECT_EQ(std::vector<int32_t>({1, 3, 3, 2, 0, 2}),
              std::vector<int32_t>({keys[0], keys[1], keys[2], columns[0], columns[1], columns[2]}));
    ASSERT_EQ(1, TAB_selection(&t.m, true, keys, nullptr)); // row 1's first cell is not selected
    EXPECT_EQ(3, keys[0]);
    EXPECT_TRUE(TAB_toggle_selection(&t.m, true, 2, 0));
    EXPECT_EQ("002 000 0x0", t.marks());
    EXPECT_EQ(0, TAB_selection(&t.m, true, nullptr, nullptr));
}
