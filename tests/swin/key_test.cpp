/*
 * Pins the key codes that virtual keys, typed characters and Alt characters translate to, with 0
 * standing for no code. The table tests check chosen codes by number. The last two tests run
 * through whole input ranges instead and hold the translations against each other: capital codes
 * against Czech upper-casing, and the codes reached against the full numbering. The accented
 * character constants need a single-byte execution character set with the CP1250 values, since in
 * UTF-8 they would not fit one char.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/cz.h"
#include "swin/key.h"

namespace {

// The values run from 0 without gaps because the coverage test loops from NONE to C.
enum { NONE, S, A, C };

struct VK_CASE {
    int32_t vk;
    int mod; // NONE, S, A, C
    uint16_t code;
};

// Sets at most one modifier flag; combinations have to call KEY_from_virtual directly.
uint16_t from_virtual(int32_t vk, int mod) {
    return KEY_from_virtual(vk, mod == S, mod == A, mod == C);
}

} // namespace

// Many keys own four consecutive codes, in the order plain, Shift, Alt, Ctrl: F12 starts at 66 +
// 11 * 4 = 110 and has 113 with Ctrl. Where a variant is missing, the key gives its plain code, as
// Alt+Return gives 2, or none, as Alt+Escape gives 0. Digits and letters step by three, so Ctrl+Z
// is 146 + 25 * 3 = 221.
TEST(KEY, VirtualKeys) {
    const VK_CASE cases[] = {
        // Function keys in all four variants.
        {KEY_VK_F1, NONE, 66},
        {KEY_VK_F1, S, 67},
        {KEY_VK_F1, A, 68},
        {KEY_VK_F1, C, 69},
        {KEY_VK_F1 + 11, NONE, 110},
        {KEY_VK_F1 + 11, C, 113},
        // Ctrl+Break with any modifiers.
        {KEY_VK_CANCEL, NONE, 1},
        {KEY_VK_CANCEL, C, 1},
        {KEY_VK_CANCEL, A, 1},
        // Keys with missing variants and the exceptions.
        {KEY_VK_RETURN, NONE, 2},
        {KEY_VK_RETURN, S, 3},
        {KEY_VK_RETURN, A, 2},
        {KEY_VK_RETURN, C, 5},
        {KEY_VK_ESCAPE, NONE, 6},
        {KEY_VK_ESCAPE, S, 7},
        {KEY_VK_ESCAPE, A, 0},
        {KEY_VK_ESCAPE, C, 6},
        {KEY_VK_SPACE, NONE, 10},
        {KEY_VK_SPACE, S, 11},
        {KEY_VK_SPACE, A, 10},
        {KEY_VK_SPACE, C, 13},
        {KEY_VK_TAB, NONE, 18},
        {KEY_VK_TAB, S, 19},
        {KEY_VK_TAB, A, 18},
        {KEY_VK_TAB, C, 21},
        {KEY_VK_PAUSE, NONE, 311},
        {KEY_VK_PAUSE, S, 312},
        {KEY_VK_PAUSE, A, 313},
        {KEY_VK_PAUSE, C, 311},
        {KEY_VK_BACK, NONE, 14},
        {KEY_VK_BACK, A, 16},
        // Navigation: the code order (Left, Right, Up, Down) is not the virtual-key order.
        {KEY_VK_PRIOR, NONE, 22},
        {KEY_VK_NEXT, S, 27},
        {KEY_VK_END, A, 32},
        {KEY_VK_HOME, C, 37},
        {KEY_VK_LEFT, NONE, 38},
        {KEY_VK_RIGHT, C, 45},
        {KEY_VK_UP, NONE, 46},
        {KEY_VK_DOWN, A, 52},
        {KEY_VK_INSERT, NONE, 54},
        {KEY_VK_DELETE, C, 61},
        {KEY_VK_OEM_3, S, 63},
        {KEY_VK_APPS, C, 317},
        // Digits and letters only with Ctrl; the rest arrives as characters.
        {KEY_VK_0 + 5, C, 131},
        {KEY_VK_0 + 9, C, 143},
        {KEY_VK_0, NONE, 0},
        {KEY_VK_0 + 5, A, 0},
        {KEY_VK_A, C, 146},
        {KEY_VK_A + 25, C, 221},
        {KEY_VK_A, NONE, 0},
        {KEY_VK_A, S, 0},
        {KEY_VK_A, A, 0},
        // Punctuation: Ctrl even, Alt odd.
        {KEY_VK_OEM_5, C, 318},
        {KEY_VK_OEM_5, A, 319},
        {KEY_VK_OEM_7, A, 331},
        {KEY_VK_OEM_2, C, 336},
        {KEY_VK_OEM_2, A, 337},
        {KEY_VK_OEM_5, NONE, 0},
        {KEY_VK_OEM_PLUS, S, 0},
        // Keypad.
        {KEY_VK_NUMPAD0, C, 338},
        {KEY_VK_NUMPAD0 + 9, A, 357},
        {KEY_VK_MULTIPLY, C, 358},
        {KEY_VK_ADD, A, 361},
        {KEY_VK_DIVIDE, C, 362},
        {KEY_VK_SUBTRACT, A, 365},
        {KEY_VK_DECIMAL, A, 367},
        {KEY_VK_NUMPAD0 + 5, NONE, 0},
        // Keys without codes.
        {0, NONE, 0},
        {-1, NONE, 0},
        {0x10, NONE, 0},
        {0x14, NONE, 0},
        {KEY_VK_F1 + 12, NONE, 0},
        {0x10000, C, 0},
    };
    for (const VK_CASE& c : cases)
        EXPECT_EQ(c.code, from_virtual(c.vk, c.mod)) << "vk " << c.vk << " mod " << c.mod;
}

// Ctrl+Break is the exception and keeps its code even with all three modifiers down.
TEST(KEY, TwoModifiersGiveNoCode) {
    EXPECT_EQ(0, KEY_from_virtual(KEY_VK_F1, 1, 0, 1));
    EXPECT_EQ(0, KEY_from_virtual(KEY_VK_RETURN, 0, 1, 1));
    EXPECT_EQ(KB_CTRL_BREAK, KEY_from_virtual(KEY_VK_CANCEL, 1, 1, 1));
}

// Digits and capitals step by three because their Alt and Ctrl codes lie in between: A is 144,
// Alt+A 145, Ctrl+A 146, and so Z is 144 + 25 * 3 = 219. Small letters follow one another, from
// 222 to 222 + 25 = 247. The '\xff' case is -1 where char is signed, which a table lookup must not
// use as an index.
TEST(KEY, Characters) {
    const struct {
        char c;
        uint16_t code;
    } cases[] = {
        {'0', 114},
        {'9', 141},
        {'A', 144},
        {'Z', 219},
        {'a', 222},
        {'z', 247},
        {'á', 248},
        {'ý', 253},
        {'Á', 254},
        {'Ý', 259},
        {'č', 260},
        {'ř', 264},
        {'ž', 268},
        {'Č', 269},
        {'Ř', 273},
        {'Ů', 276},
        {'Ž', 277},
        {'!', 278},
        {'@', 279},
        {'(', 286},
        {'\\', 295},
        {'"', 299},
        {'\'', 300},
        {',', 304},
        {'~', 309},
        {'§', 310},
        // Not in the table.
        {'ä', 0},
        {'ö', 0},
        {'ľ', 0},
        {' ', 0},
        {'\t', 0},
        {0, 0},
        {'\x7f', 0},
        {'\xff', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, KEY_from_char(c.c)) << "char " << (int)(unsigned char)c.c;
}

// A typed UTF-16 unit (high word of the message parameter ignored) as CP1250.
TEST(KEY, TypedCharacters) {
    EXPECT_EQ('a', KEY_typed_char(0x0061));
    // Expected bytes are written as numbers, so they do not depend on the compiler's character
    // set.
    EXPECT_EQ('\xe8', KEY_typed_char(0x010D));            // č
    EXPECT_EQ('\x8a', KEY_typed_char(0x70000 | 0x0160));  // Š, with a repeat count above
    EXPECT_EQ(0, KEY_typed_char(0x4E2D));                  // no CP1250 form
}

// The Alt code is one above the plain code, 142 against 141 for 9. Small letters have none, so
// Alt+a gets a code only when the letter arrives as a capital.
TEST(KEY, AltCharacters) {
    const struct {
        char c;
        uint16_t code;
    } cases[] = {{'0', 115}, {'9', 142}, {'A', 145}, {'Z', 220}, {'a', 0}, {'Á', 0}, {'!', 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.code, KEY_from_alt_char(c.c)) << "char " << (int)(unsigned char)c.c;
}

// Small letters map onto the three-step capitals: 247 gives 144 + (247 - 222) * 3 = 219. The
// accented groups shift by a fixed distance, 6 for 248 to 253 and 9 from 260 on, so 264 gives 273.
// Other codes come back unchanged, even 400, which lies above the codes listed here.
TEST(KEY, CapitalForms) {
    const struct {
        uint16_t code, capital;
    } cases[] = {{222, 144}, {247, 219}, {248, 254}, {253, 259}, {254, 254}, {260, 269}, {264, 273},
                 {268, 277}, {277, 277}, {144, 144}, {278, 278}, {66, 66},   {0, 0},     {400, 400}};
    for (const auto& c : cases)
        EXPECT_EQ(c.capital, KEY_capital(c.code)) << "code " << c.code;
}

// The capital form of every typed character's code is the code of its upper-case letter.
TEST(KEY, CapitalFormFollowsCzechUpperCase) {
    for (int i = 1; i < 256; i++) {
        char c = (char)i;
        uint16_t code = KEY_from_char(c);
        if (!code) continue;
        // CZ_char_upper changes its argument in place, so it works on a copy. A character without
        // a capital must keep its own code.
        char up = c;
        CZ_char_upper(&up);
        EXPECT_EQ(KEY_from_char(up), KEY_capital(code)) << "char " << i;
    }
}

// Together the three translations name every code from 1 to the highest, each typed
// character its own, except the unused ones.
TEST(KEY, TranslationsCoverTheNumbering) {
    // Inputs without a code put 0 in here, which is why the expected set starts at 0 too.
    std::set<int> reached;
    for (int vk = 0; vk < 256; vk++)
        for (int mod = NONE; mod <= C; mod++)
            reached.insert(from_virtual(vk, mod));
    std::set<int> typed;
    for (int i = 0; i < 256; i++) {
        uint16_t code = KEY_from_char((char)i);
        if (code) {
            // The second member is false when the code was already present, so two characters
            // sharing a code are reported.
            EXPECT_TRUE(typed.insert(code).second) << "char " << i << " repeats code " << code;
        }
        reached.insert(code);
        reached.insert(KEY_from_alt_char((char)i));
    }
    // Digits, capitals, small letters, accented letters (248 to 277) and the other characters (278
    // to 310), 125 in all.
    EXPECT_EQ(10u + 26 + 26 + 30 + 33, typed.size());
    std::set<int> expected;
    for (int code = 0; code <= KB_MAX; code++)
        if (code != 4 && code != 8 && code != 9 && code != 12 && code != 20) expected.insert(code);
    EXPECT_EQ(expected, reached);
}
