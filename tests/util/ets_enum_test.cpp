/*
 * Checks the ETS functions that turn small numeric values into names and text back into values.
 * Readers do not report unknown text but fall back to a fixed value, such as 15 for colours, 1 for
 * units and 0 elsewhere. Colours, drawing modes, yes/no, units and code pages are read loosely,
 * while cursor and key names must match exactly. Names are read back wherever the reader can tell
 * the values apart. The tests that provoke error boxes call SCRIPT().allow_internal() first and
 * then count the boxes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "support/script.h"
#include "util/ets.h"

namespace {

// text is a bare pointer, so strings built at run time are declared before the table and stay
// alive as long as it does.
struct READ_CASE {
    const char* text;
    int value;
};

std::string blanks(size_t n) {
    return std::string(n, ' ');
}

TEST(ETS_enum, ColourRead) {
    const std::string long_gray = "LIGHTGRAY" + blanks(11) + "x"; // the 21st character is ignored
    // Case, accents and outer blanks do not matter, and KEYBCS2 bytes are understood as well as
    // CP1250. Text that matches no whole name gives 15. The KEYBCS2 černá is split into two
    // literals because the e after \x87 would otherwise be read as another hexadecimal digit.
    const READ_CASE cases[] = {
        {"zluta", 14},
        {"ŽLUTÁ", 14},
        {"yellow", 14},
        {"Yellow", 14},
        {"  žlutá\t", 14},
        {"\x91lut\xA0", 14}, // žlutá typed in KEYBCS2
        {"\x87"
         "ern\xA0",
         0}, // černá typed in KEYBCS2
        {"světle šedá", 7},
        {"SVETLESEDA", 7},
        {"SVETLE SEDA", 7},
        {"LightGray", 7},
        {long_gray.c_str(), 7},
        {"Tmavě šedá", 8},
        {"magenta", 5},
        {"světle modrozelená", 11},
        {"white", 15},
        {"bila", 15},
        {"bílá", 15},
        {"", 15},
        {"cern", 15},         // no prefixes
        {"light gray", 15},   // English names have no blanks
        {"SVETLE  SEDA", 15}, // nor an extra one
    };
    for (const READ_CASE& c : cases)
        EXPECT_EQ(c.value, ETS_colour_value(c.text)) << c.text;
}

TEST(ETS_enum, ColourNamesReadBack) {
    std::set<std::string> seen;
    // The set proves that the 16 names differ, and the reading that each one leads back to its own
    // number.
    for (int c = 0; c < 16; c++) {
        const char* name = ETS_colour_name((unsigned char)c);
        ASSERT_NE(nullptr, name);
        EXPECT_EQ(c, ETS_colour_value(name)) << name;
        seen.insert(name);
    }
    EXPECT_EQ(16u, seen.size());
    EXPECT_STREQ("černá", ETS_colour_name(0));
    EXPECT_STREQ("světle šedá", ETS_colour_name(7));
    EXPECT_STREQ("bílá", ETS_colour_name(15));
}

TEST(ETS_enum, DrawModeAndYesNoAndUnitRead) {
    // The text is cut to a fixed length before blanks are trimmed: two leading blanks still give
    // 3, but ten push XOR out of reach and the result is 0.
    const std::string late_xor = blanks(10) + "XOR";
    // The name is looked for inside the text, so "nor" is read as OR. "xor" contains "or" too and
    // still gives 3, which means XOR has to be tried before OR.
    const READ_CASE modes[] = {{"xor", 3},     {"Or", 2},  {"and", 1}, {"copy", 0},          {"REPLACE", 0},
                               {"  xor  ", 3}, {"nor", 2}, {"", 0},    {late_xor.c_str(), 0}};
    for (const READ_CASE& c : modes)
        EXPECT_EQ(c.value, ETS_draw_mode_value(c.text)) << c.text;

    // The same cut, but shorter: three leading blanks are enough to hide YES.
    const std::string late_yes = blanks(3) + "YES";
    const READ_CASE flags[] = {{"ano", 1}, {"Yes", 1}, {"ON", 1},  {"Áno", 1}, {"Ano", 1},           {"NE", 0},
                               {"no", 0},  {"0", 0},   {"Ne ", 0}, {"", 0},    {late_yes.c_str(), 0}};
    for (const READ_CASE& c : flags)
        EXPECT_EQ(c.value, ETS_yes_no_value(c.text)) << c.text;

    // Millimetres are the one unit recognised; everything else here, even km, m and empty text,
    // gives 1.
    const READ_CASE units[] = {{"mm", 0}, {" MM ", 0}, {"mils", 1}, {"inch", 1}, {"km", 1}, {"m", 1}, {"", 1}};
    for (const READ_CASE& c : units)
        EXPECT_EQ(c.value, ETS_unit_value(c.text)) << c.text;
}

TEST(ETS_enum, CodePageRead) {
    // A page name may stand inside longer text, as in "kamenický keybcs2". Unknown or empty text
    // gives 0, the value whose name is "Nastavení při použití".
    const READ_CASE cases[] = {
        {"kamenický keybcs2", 1},     {"Latin2", 2}, {"cp1250", 3}, {"ascii", 4}, {"win", 0}, {"", 0},
        {"Nastavení při použití", 0},
    };
    for (const READ_CASE& c : cases)
        EXPECT_EQ(c.value, ETS_code_page_value(c.text)) << c.text;
}

TEST(ETS_enum, CursorReadIsExact) {
    const READ_CASE cases[] = {
        {"NORMAL_CURSOR", 0}, {"LINE_CURSOR", 1},  {"OBLIQUE_LINE_CURSOR", 2},
        {"line_cursor", 0},   {" LINE_CURSOR", 0}, {"LINE", 0},
    };
    for (const READ_CASE& c : cases)
        EXPECT_EQ(c.value, ETS_cursor_value(c.text)) << c.text;
    // Null gives the default here without allow_internal(), unlike the readers in the null text
    // test below.
    EXPECT_EQ(0, ETS_cursor_value(nullptr));
}

// Every small table: each value's name, and the name read back where the reader knows it.
TEST(ETS_enum, SmallTablesWriteOneName) {
    const char* const modes[] = {"REPLACE", "AND", "OR", "XOR"};
    for (int m = 0; m < 4; m++) {
        EXPECT_STREQ(modes[m], ETS_draw_mode_name((unsigned char)m));
        EXPECT_EQ(m, ETS_draw_mode_value(modes[m]));
    }
    EXPECT_STREQ("Ano", ETS_yes_no_name(1));
    // Any nonzero flag counts as yes, shown with -1. The name for no carries a trailing blank,
    // which the reader accepts.
    EXPECT_STREQ("Ano", ETS_yes_no_name(-1));
    EXPECT_STREQ("Ne ", ETS_yes_no_name(0));
    EXPECT_EQ(1, ETS_yes_no_value(ETS_yes_no_name(1)));
    EXPECT_EQ(0, ETS_yes_no_value(ETS_yes_no_name(0)));

    // Five units have names, but m, km and inch would all be read back as 1, so just the first two
    // are checked in both directions.
    const char* const units[] = {"mm", "mils", "m", "km", "inch"};
    for (int16_t u = 0; u < 5; u++)
        EXPECT_STREQ(units[u], ETS_unit_name(u));
    // Only millimetres and mils survive the text.
    EXPECT_EQ(0, ETS_unit_value(ETS_unit_name(0)));
    EXPECT_EQ(1, ETS_unit_value(ETS_unit_name(1)));

    const char* const pages[] = {"Nastavení při použití", "KEYBCS2", "LATIN2", "CP1250", "ASCII"};
    for (int16_t p = 0; p < 5; p++) {
        EXPECT_STREQ(pages[p], ETS_code_page_name(p));
        EXPECT_EQ(p, ETS_code_page_value(pages[p]));
    }
    // A code page outside the table gets the name of value 0 instead of the null pointer and error
    // box that other tables give.
    EXPECT_STREQ("Nastavení při použití", ETS_code_page_name(5));
    EXPECT_STREQ("Nastavení při použití", ETS_code_page_name(-1));

    const char* const cursors[] = {"NORMAL_CURSOR", "LINE_CURSOR", "OBLIQUE_LINE_CURSOR"};
    for (int16_t c = 0; c < 3; c++) {
        EXPECT_STREQ(cursors[c], ETS_cursor_name(c));
        EXPECT_EQ(c, ETS_cursor_value(cursors[c]));
    }
}

TEST(ETS_enum, ValuesOutsideTablesAreSelectionErrors) {
    // Each of the eight calls below must raise one WE_BOX_SWITCH box and return null. The limits
    // are tried just past the end, as with 368 for keys, and at -1 where the parameter is signed.
    SCRIPT().allow_internal();
    EXPECT_EQ(nullptr, ETS_colour_name(16));
    EXPECT_EQ(nullptr, ETS_draw_mode_name(4));
    EXPECT_EQ(nullptr, ETS_unit_name(5));
    EXPECT_EQ(nullptr, ETS_unit_name(-1));
    EXPECT_EQ(nullptr, ETS_cursor_name(3));
    EXPECT_EQ(nullptr, ETS_cursor_name(-1));
    EXPECT_EQ(nullptr, ETS_key_name(368));
    EXPECT_EQ(nullptr, ETS_key_name(-1));
    EXPECT_EQ(8, SCRIPT().count(WE_BOX_SWITCH));
}

// The results are those of empty text, 15 and 1 included, and each of the six calls reports one
// internal error.
TEST(ETS_enum, NullTextReadsAsEmptyWithInternalError) {
    SCRIPT().allow_internal();
    EXPECT_EQ(15, ETS_colour_value(nullptr));
    EXPECT_EQ(0, ETS_draw_mode_value(nullptr));
    EXPECT_EQ(0, ETS_yes_no_value(nullptr));
    EXPECT_EQ(1, ETS_unit_value(nullptr));
    EXPECT_EQ(0, ETS_code_page_value(nullptr));
    EXPECT_EQ(0, ETS_key_value(nullptr));
    EXPECT_EQ(6, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST(ETS_enum, EveryKeyNameIsUniqueAndReadsBack) {
    std::set<std::string> seen;
    // Two codes with one name could not both be read back, so uniqueness is checked along with the
    // reading. Code 0 passes because its name KB_null gives the same 0 as unknown text.
    for (int16_t k = 0; k < 368; k++) {
        const char* name = ETS_key_name(k);
        ASSERT_NE(nullptr, name) << k;
        EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
        EXPECT_EQ(k, ETS_key_value(name)) << name;
    }
}

struct KEY_CASE {
    int16_t code;
    const char* name;
};

TEST(ETS_enum, KeyNamesFollowTheCodeNumbering) {
    // Samples from the start, end and middle of each group catch a table that has shifted.
    // Function keys take four codes each: F4 is 66 + 3 * 4 = 78 and Alt+F4 is 80. Capital letters
    // take three: Z is 144 + 25 * 3 = 219 and Control+Z is 221. Small letters take one, so z is
    // 222 + 25 = 247.
    const KEY_CASE cases[] = {
        {0, "KB_null"},
        {1, "Control+Break"},
        {2, "Enter"},
        {4, "Alt+Enter"},
        {17, "Control+BackSpace"},
        {38, "Šipka_vlevo"},
        {53, "Control+Šipka_dolu"},
        {62, "Tilda`/~"},
        {66, "F1"},
        {69, "Control+F1"},
        {80, "Alt+F4"},
        {110, "F12"},
        {113, "Control+F12"},
        {114, "0"},
        {143, "Control+9"},
        {144, "A"},
        {145, "Alt+A"},
        {221, "Control+Z"},
        {222, "a"},
        {247, "z"},
        {248, "a_s_čárkou"},
        {259, "Y_s_čárkou"},
        {264, "r_s_háčkem"},
        {267, "u_s_kroužkem"},
        {273, "R_s_háčkem"},
        {277, "Z_s_háčkem"},
        {278, "!"},
        {279, "@"},
        {295, "\\"},
        {298, "|"},
        {299, "\""},
        {300, "'"},
        {309, "~"},
        {310, "paragraf"},
        {311, "Break"},
        {317, "Control+Klávesa_aplikace"},
        {318, "Control_\\"},
        {330, "Control_'"},
        {331, "Alt'"},
        {337, "Alt_/"},
        {338, "Control_numpad_0"},
        {359, "Alt_numpad_*"},
        {366, "Control_numpad_."},
        {367, "Alt_numpad_."},
    };
    for (const KEY_CASE& c : cases)
        EXPECT_STREQ(c.name, ETS_key_name(c.code)) << c.code;
}

TEST(ETS_enum, KeyReadIsExactAfterTrimming) {
    // Cutting comes before trimming here too: 80 blanks in front hide the name, while 100 blanks
    // behind it do no harm.
    const std::string late = blanks(80) + "Alt+F4";
    const std::string padded = "Alt+F4" + blanks(100);
    // Spelling must match the table to the letter: "Alt'" is a name and "Alt_'" is not, and
    // "Control+Backspace" fails because the table has BackSpace.
    const READ_CASE cases[] = {
        {"Alt+F4", 80},       {"alt+f4", 0},     {"  Alt+F4\t", 80},
        {padded.c_str(), 80}, {late.c_str(), 0}, {"Control_numpad_.", 366},
        {"Alt'", 331},        {"Alt_'", 0},      {"Control+Backspace", 0},
        {"KB_null", 0},       {"", 0},           {"Alt+F13", 0},
    };
    for (const READ_CASE& c : cases)
        EXPECT_EQ(c.value, ETS_key_value(c.text)) << c.text;
}

} // namespace
