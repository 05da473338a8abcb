/*
 * Checks the conversion of Czech text between CP1250, KEYBCS2, Latin-2 and plain ASCII, the case
 * mapping and the removal of diacritics. The table CZ_letters is the reference: a column of it is
 * taken as one text, converted, and compared with another column. The functions change a
 * zero-terminated text in place and return whether they met something to work on. Plain literals
 * with Czech letters must reach the program as CP1250 bytes, one per letter; only the u8 literals
 * are UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/cz.h"
#include "common/wide.h"
#include "support/script.h"

namespace {

// The table's letters in the order of its rows, as Unicode, and their base letters.
const char* const LETTERS_UTF8 = u8"áÁéÉíÍóÓúÚýÝčČďĎěĚňŇřŘšŠťŤůŮžŽĺĹľĽôÔ«»";
// 36 letters in 18 pairs, the small one first. The two guillemets that end the list above have no
// entry here, as the loop that uses this text stops at CZ_CASE_ROWS.
const char* const BASES = "aAeEiIoOuUyYcCdDeEnNrRsStTuUzZlLlLoO";

// The pointer to member picks the column. Rows keep their order, so byte n of one column and byte
// n of another are the same letter.
std::string column(uint8_t CZ_LETTER::*code) {
    std::string s;
    for (const CZ_LETTER& l : CZ_letters)
        s += (char)(l.*code);
    return s;
}

// The text is taken by value because CZ_convert writes into it, which a literal would not allow.
// The result code is optional.
std::string converted(int16_t from, int16_t to, std::string text, int16_t* result = nullptr) {
    int16_t r = CZ_convert(from, to, &text[0]);
    if (result) *result = r;
    return text;
}

} // namespace

TEST(CZ, TableMatchesCodePage1250AndPairsAreCasePartners) {
    std::string letters = WIDE_from_utf8(LETTERS_UTF8);
    EXPECT_EQ(letters, column(&CZ_LETTER::cp1250));
    for (int row = 0; row < CZ_CASE_ROWS; row++) {
        EXPECT_EQ(BASES[row], CZ_letters[row].base) << "row " << row + 1;
        std::u16string w = WIDE_to_utf16(std::string(1, (char)CZ_letters[row].cp1250).c_str());
        // row ^ 1 gives the other row of the pair (0 and 1, 2 and 3), so pairs must begin on even
        // rows.
        std::u16string partner = WIDE_to_utf16(std::string(1, (char)CZ_letters[row ^ 1].cp1250).c_str());
        // Partners are one code point apart, or 32 for the Latin-1 letters.
        int gap = (int)partner[0] - (int)w[0];
        // Even rows hold small letters, whose capitals lie lower: á (U+00E1) to Á (U+00C1) is -32,
        // č (U+010D) to Č (U+010C) is -1. Odd rows give the same gaps with a plus.
        EXPECT_TRUE(gap == (row & 1 ? 1 : -1) || gap == (row & 1 ? 32 : -32)) << "row " << row + 1;
    }
}

TEST(CZ, EveryColumnConvertsBackExactly) {
    std::string cp1250 = column(&CZ_LETTER::cp1250);
    std::string kbcs = converted(CZ_CP1250, CZ_KEYBCS2, cp1250);
    std::string latin2 = converted(CZ_CP1250, CZ_LATIN2, cp1250);
    EXPECT_EQ(column(&CZ_LETTER::keybcs2), kbcs);
    EXPECT_EQ(column(&CZ_LETTER::latin2), latin2);
    EXPECT_EQ(cp1250, converted(CZ_KEYBCS2, CZ_CP1250, kbcs));
    // Latin-2 is reached from both other codes but not converted back, as CZ_convert refuses it as
    // a source.
    EXPECT_EQ(latin2, converted(CZ_KEYBCS2, CZ_LATIN2, kbcs));
}

TEST(CZ, ConvertsTheSampleWords) {
    const std::string text = "Žluťoučký kůň";
    int16_t r;
    std::string kbcs = converted(CZ_CP1250, CZ_KEYBCS2, text, &r);
    EXPECT_EQ(1, r);
    // A hex escape takes in all hex digits that follow it, so a byte followed by a letter from a
    // to f would need the literal split in two.
    EXPECT_EQ("\x92lu\x9Fou\x87k\x98 k\x96\xA4", kbcs);
    EXPECT_EQ(text, converted(CZ_KEYBCS2, CZ_CP1250, kbcs, &r));
    EXPECT_EQ(1, r);
    EXPECT_EQ("\xA6lu\x9Cou\x9Fk\xEC k\x85\xE5", converted(CZ_CP1250, CZ_LATIN2, text));
    EXPECT_EQ("\xA6lu\x9Cou\x9Fk\xEC k\x85\xE5", converted(CZ_KEYBCS2, CZ_LATIN2, kbcs));
    EXPECT_EQ("Zlutoucky kun", converted(CZ_CP1250, CZ_ASCII, text, &r));
    // Conversion to CZ_ASCII gives 0 although it changed letters; CZ_to_ascii gives 1 for such a
    // text.
    EXPECT_EQ(0, r);
    EXPECT_EQ("Zlutoucky kun", converted(CZ_KEYBCS2, CZ_ASCII, kbcs, &r));
    EXPECT_EQ(0, r);
}

TEST(CZ, ConvertResultsByPair) {
    // A result of 1 does not prove a change: with CZ_ASCII as the source the byte stays and the
    // result is still 1. The same code on both sides gives 0.
    struct CASE {
        int16_t from, to;
        const char* text;
        const char* out;
        int16_t result;
    } cases[] = {
        {CZ_CP1250, CZ_CP1250, "čaj", "čaj", 0},
        {CZ_CP1250, CZ_KEYBCS2, "abc", "abc", 0}, // nothing to convert
        {CZ_CP1250, 9, "č", "\x87", 1},           // unknown target means KEYBCS2
        {CZ_KEYBCS2, CZ_KEYBCS2, "\x87", "\x87", 0},
        {0, CZ_CP1250, "\x87", "č", 1}, // unknown source means KEYBCS2
        {CZ_ASCII, CZ_CP1250, "\x87", "\x87", 1},
        {CZ_CP1250, CZ_KEYBCS2, "«ä»", "\xAEä\xAF", 1}, // guillemets convert, 'ä' passes
        // One pass: KEYBCS2 Š and Ť become CP1250 bytes that are KEYBCS2's Ĺ and ĺ; they stay.
        {CZ_KEYBCS2, CZ_CP1250, "\x9B\x86", "ŠŤ", 1},
    };
    for (const CASE& c : cases) {
        int16_t r;
        EXPECT_EQ(c.out, converted(c.from, c.to, c.text, &r)) << c.from << "->" << c.to;
        EXPECT_EQ(c.result, r) << c.from << "->" << c.to;
    }
}

TEST(CZ, FromLatin2AndNullTextAreInternalErrors) {
    SCRIPT().allow_internal();
    std::string text = "\xA6lu";
    EXPECT_EQ(0, CZ_convert(CZ_LATIN2, CZ_CP1250, &text[0]));
    // A refused source code leaves the text untouched.
    EXPECT_EQ("\xA6lu", text);
    EXPECT_EQ(0, CZ_convert(CZ_CP1250, CZ_KEYBCS2, nullptr));
    EXPECT_EQ(0, CZ_upper(nullptr));
    EXPECT_EQ(0, CZ_to_ascii(nullptr));
    EXPECT_EQ(0, CZ_char_upper(nullptr));
    auto texts = SCRIPT().texts(WE_BOX_INTERNAL);
    // Five wrong calls, one message from each; none may fail silently or report twice.
    ASSERT_EQ(5u, texts.size());
    for (const std::string& t : texts)
        EXPECT_NE(std::string::npos, t.find("..\\common\\cz")) << t;
}

TEST(CZ, CaseMapping) {
    std::string s = "žluťoučký ä«";
    EXPECT_EQ(1, CZ_upper(&s[0]));
    EXPECT_EQ("ŽLUŤOUČKÝ ä«", s);
    EXPECT_EQ(1, CZ_lower(&s[0]));
    EXPECT_EQ("žluťoučký ä«", s);

    // The result tells whether anything relevant was met, not whether it changed.
    std::string upper_only = "ABC Ď";
    EXPECT_EQ(1, CZ_upper(&upper_only[0]));
    std::string plain = "ABC 12";
    // No small letter and no letter of the table, so nothing for CZ_upper to do; the Ď above
    // counts although it is a capital already.
    EXPECT_EQ(0, CZ_upper(&plain[0]));
    EXPECT_EQ(1, CZ_lower(&plain[0]));
    EXPECT_EQ("abc 12", plain);
    EXPECT_EQ(0, CZ_lower(&plain[0]));

    char c = 'ô';
    EXPECT_EQ(1, CZ_char_upper(&c));
    EXPECT_EQ('Ô', c);
    EXPECT_EQ(1, CZ_char_lower(&c));
    EXPECT_EQ('ô', c);
    c = '\xBB'; // » has no case
    EXPECT_EQ(0, CZ_char_upper(&c));
    EXPECT_EQ('\xBB', c);
}

TEST(CZ, StrippingDiacritics) {
    std::string s = "Příliš žluťoučký kůň úpěl ďábelské ódy «ĽÔ»";
    EXPECT_EQ(1, CZ_to_ascii(&s[0]));
    EXPECT_EQ("Prilis zlutoucky kun upel dabelske ody «LO»", s);
    // The guillemets that are left do not count, so a second pass finds nothing.
    EXPECT_EQ(0, CZ_to_ascii(&s[0]));

    std::string kbcs = "\x9E\x8C"; // Ř ľ in KEYBCS2
    // The bytes need their own function: in CP1250 \x9E is ž, so CZ_to_ascii would take the Ř for
    // a z.
    EXPECT_EQ(1, CZ_kbcs_to_ascii(&kbcs[0]));
    EXPECT_EQ("Rl", kbcs);

    char c = 'Ů';
    EXPECT_EQ(1, CZ_char_to_ascii(&c));
    EXPECT_EQ('U', c);
    EXPECT_EQ(0, CZ_char_to_ascii(&c));
}
