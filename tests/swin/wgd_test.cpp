#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/script.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "swin/wrc.h"

// A store without the colour section gets all 64 entries with their defaults; entry 64 is
// never written. A stored entry replaces the default.
TEST(Colours, StoreSectionAndDefaults) {
    C_WCO* store = nullptr;
    ASSERT_TRUE(WCO_new(store));
    ASSERT_TRUE(WCO_put_text_in(store, "CO_color_table", "color_table_item_05", "1, 2, 3, moje"));
    COL_ENTRY table[COL_COUNT];
    COL_set_defaults(table);
    ASSERT_EQ(1, COL_read_store(table, store));
    char value[100];
    ASSERT_TRUE(WCO_get_text_in(store, "CO_color_table", "color_table_item_00", value, 99));
    EXPECT_STREQ("0, 0, 0, černá", value);
    ASSERT_TRUE(WCO_get_text_in(store, "CO_color_table", "color_table_item_63", value, 99));
    EXPECT_STREQ("255, 255, 255, bílá", value);
    EXPECT_FALSE(WCO_get_text_in(store, "CO_color_table", "color_table_item_64", value, 99));
    EXPECT_EQ(64, store->sections[store->current].entry_count);
    EXPECT_EQ(1, table[5].red);
    EXPECT_STREQ("moje", table[5].name);
    EXPECT_EQ(5, table[5].index);
    WCO_delete(store);
}

TEST(Colours, Lookup) {
    COL_ENTRY table[COL_COUNT];
    COL_set_defaults(table);
    EXPECT_EQ(0u, COL_get(table, 0));
    EXPECT_EQ(192u | 128u << 8, COL_get(table, 6));
    EXPECT_EQ(0xFFFFFFu, COL_get(table, 64));
    EXPECT_EQ(14, table[14].index);
    EXPECT_EQ(15, table[40].index);
    SCRIPT().allow_internal();
    EXPECT_EQ(0u, COL_get(table, 65));
    EXPECT_EQ(0u, COL_get(table, -1));
    EXPECT_EQ(0u, COL_get(nullptr, 1));
    EXPECT_EQ(3, SCRIPT().count(WE_BOX_INTERNAL));
}

namespace {
// Builds dialog templates word by word.
struct TEMPLATE {
    std::vector<uint16_t> w;
    void dword(uint32_t v) {
        w.push_back((uint16_t)v);
        w.push_back((uint16_t)(v >> 16));
    }
    void text(const char* s) {
        while (*s)
            w.push_back((uint16_t)*s++);
        w.push_back(0);
    }
    void align() {
        if (w.size() % 2) w.push_back(0);
    }
    size_t bytes() const { return w.size() * 2; }
};

// A standard template with a font, a named class item and an item with creation data.
TEMPLATE standard() {
    TEMPLATE t;
    t.dword(0x40 | 0x80000000); // set-font, popup
    t.dword(0);
    t.w.push_back(2);                  // items
    t.w.insert(t.w.end(), {0, 0, 100, 50});
    t.w.push_back(0);                  // no menu
    t.w.push_back(0);                  // default class
    t.text("Dotaz");
    t.w.push_back(8);
    t.text("MS Sans Serif");
    t.align();
    t.dword(0x50000000);
    t.dword(0);
    t.w.insert(t.w.end(), {1, 2, 30, 10, 1}); // x, y, cx, cy, id
    t.w.insert(t.w.end(), {0xFFFF, 0x0080}); // button
    t.text("&Ano");
    t.w.push_back(0);
    t.align();
    t.dword(0x50000000);
    t.dword(0);
    t.w.insert(t.w.end(), {1, 2, 30, 10, 2});
    t.text("TITLE_WINDOW_CLASS_NAME");
    t.w.insert(t.w.end(), {0xFFFF, 7});
    t.w.insert(t.w.end(), {6, 0xAAAA, 0xBBBB}); // creation data: 6 bytes with its size word
    return t;
}
} // namespace

TEST(Templates, LengthOfTheWholeTemplate) {
    TEMPLATE t = standard();
    std::vector<uint16_t> padded = t.w;
    padded.insert(padded.end(), 20, 0x1111); // resource padding after the template
    EXPECT_EQ(t.bytes(), WRC_template_length(padded.data(), padded.size() * 2));
    // Cut anywhere inside, it is not a template.
    for (size_t cut : {size_t(2), size_t(20), t.bytes() - 2})
        EXPECT_EQ(0u, WRC_template_length(t.w.data(), cut)) << cut;

    TEMPLATE ex;
    ex.w = {1, 0xFFFF};
    ex.dword(0);
    ex.dword(0);
    ex.dword(0x40);
    ex.w.push_back(1);
    ex.w.insert(ex.w.end(), {0, 0, 10, 10, 0, 0});
    ex.text("X");
    ex.w.insert(ex.w.end(), {9, 400, 0});
    ex.text("Tahoma");
    ex.align();
    ex.dword(0);
    ex.dword(0);
    ex.dword(0);
    ex.w.insert(ex.w.end(), {0, 0, 5, 5});
    ex.dword(3);
    ex.w.insert(ex.w.end(), {0xFFFF, 0x0082, 0xFFFF, 1, 4, 0x1234, 0x5678});
    EXPECT_EQ(ex.bytes(), WRC_template_length(ex.w.data(), ex.bytes()));

    // A standard item's creation-data word counts itself: a count of 1 or 0 is the word
    // alone, so the length still reaches the template's end.
    for (uint16_t count : {0, 1, 2}) {
        TEMPLATE s = standard();
        s.w.resize(s.w.size() - 3);
        s.w.push_back(count);
        EXPECT_EQ(s.bytes(), WRC_template_length(s.w.data(), s.bytes())) << count;
    }

    std::vector<uint16_t> huge(0x4000 + 100, 0x41);
    TEMPLATE big;
    big.dword(0);
    big.dword(0);
    big.w.insert(big.w.end(), {0, 0, 0, 0, 0, 0, 0});
    big.w.insert(big.w.end(), huge.begin(), huge.end()); // a title of 32 KB
    big.w.push_back(0);
    EXPECT_EQ(0u, WRC_template_length(big.w.data(), big.bytes()));
}

// Pixels at 96 dots per inch grow with the screen's, rounded; no dpi counts as 96.
TEST(Scale, PixelsFollowTheDotsPerInch) {
    struct CASE {
        int32_t pixels, dpi, expected;
    } cases[] = {{600, 96, 600}, {600, 144, 900}, {8, 120, 10}, {7, 144, 11}, {440, 0, 440}, {-8, 144, -12}};
    for (const CASE& c : cases)
        EXPECT_EQ(c.expected, WGD_scale(c.pixels, c.dpi)) << c.pixels << " at " << c.dpi;
}
