#include <gtest/gtest.h>

#include "support/script.h"
#include "swin/key.h"
#include "swin2/scr_units.h"

// Plain units follow the font; a reference size below 788 × 503 shrinks them in proportion,
// and both forms meet at that size.
TEST(ScreenUnits, Conversions) {
    struct CASE {
        SCR_METRICS m;
        int32_t units, x_pixels, y_pixels;
    };
    const CASE cases[] = {
        {{7, 13, 0, 0}, 600, 70, 60},        // 600 × 7 / 60, 600 × 13 / 130
        {{7, 13, 0, 0}, 59, 6, 5},           // truncated
        {{7, 13, 0, 0}, -59, -6, -5},        // toward zero
        {{7, 13, 800, 600}, 600, 70, 60},    // at or above the full size: plain
        {{7, 13, 788, 503}, 600, 70, 60},    // the two forms agree here
        {{7, 13, 394, 251}, 600, 35, 29},    // half the size: half the pixels (251 × 13 × 600 / 65390)
        {{9, 16, 0, 0}, 100000, 15000, 12307}, // large numbers do not overflow
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.x_pixels, SCR_units_to_pixels_x(c.m, c.units)) << c.units << " " << c.m.reference_width;
        EXPECT_EQ(c.y_pixels, SCR_units_to_pixels_y(c.m, c.units)) << c.units << " " << c.m.reference_height;
    }
    SCR_METRICS plain = {7, 13, 0, 0}, small = {7, 13, 394, 251};
    EXPECT_EQ(600, SCR_pixels_to_units_x(plain, 70));
    EXPECT_EQ(600, SCR_pixels_to_units_y(plain, 60));
    EXPECT_EQ(1200, SCR_pixels_to_units_x(small, 70)); // 70 × 47280 / (7 × 394)
    EXPECT_EQ(1162, SCR_pixels_to_units_y(small, 58)); // 58 × 65390 / (13 × 251) = 1162.3
    EXPECT_TRUE(SCRIPT().reports.empty());
}

// A font of no size is an internal error; the plain divisor still gives a result.
TEST(ScreenUnits, ZeroFontIsInternalError) {
    SCRIPT().allow_internal();
    SCR_METRICS none = {0, 0, 0, 0};
    EXPECT_EQ(10, SCR_units_to_pixels_x(none, 600));
    EXPECT_EQ(10, SCR_units_to_pixels_y(none, 1300));
    EXPECT_EQ(600, SCR_pixels_to_units_x(none, 10));
    EXPECT_EQ(1300, SCR_pixels_to_units_y(none, 10));
    EXPECT_EQ(4, SCRIPT().count(WE_BOX_INTERNAL));
}

// Mnemonics answer to the base ASCII letter of their character, in either case.
TEST(ScreenUnits, MnemonicFolding) {
    struct CASE {
        const char* text;
        char key;
        bool match;
    };
    const CASE cases[] = {
        {"&Přerušit instalaci", 'P', true},
        {"&přerušit", 'P', true},
        {"P&řerušit", 'R', true},          // ř folds to R
        {"&Účet", 'U', true},
        {"&Ž", 'Z', true},
        {"&Čas", 'C', true},
        {"Pr&ocházet ...", 'O', true},
        {"Pr&ocházet ...", 'P', false},     // only the marked letter counts
        {"&Start instalace", 'S', true},
        {"Bez zkratky", 'B', false},
        {"konec &", 'K', false},            // a trailing '&' marks nothing
        {"", 'A', false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.match, SCR_has_mnemonic(c.text, KEY_fold(c.key))) << c.text << " " << c.key;
    EXPECT_EQ('R', KEY_fold("ř"[0]));
    EXPECT_EQ('E', KEY_fold("ě"[0]));
    EXPECT_EQ('U', KEY_fold("ů"[0]));

    // Only the first 80 characters are read: a mark at position 79 has no letter within them.
    std::string long_text(79, 'x');
    EXPECT_FALSE(SCR_has_mnemonic((long_text + "&Q").c_str(), 'Q'));
    EXPECT_TRUE(SCR_has_mnemonic((std::string(78, 'x') + "&Q").c_str(), 'Q'));
}
