/*
 * Maps Czech and Slovak letters between code pages, letter cases and base ASCII letters through
 * one table with a row per letter. Texts are changed in place, one byte for one byte, so the
 * length stays the same and no second buffer is needed. find_row does the lookup for all three
 * jobs: base and case mapping search the first CZ_CASE_ROWS rows, conversion searches the whole
 * table. The exported functions guard against null and pick the column, and the per-character
 * helpers rely on that.
 */
#include "common/cz.h"

#include "win/we.h"

static const char SRC[] = "..\\common\\cz";

const char* const CZ_code_page_names[5] = {"", "KEYBCS2", "LATIN2", "CP1250", "ASCII"};

const CZ_LETTER CZ_letters[CZ_LETTER_ROWS] = {
    {0xE1, 0xA0, 0xA0, 'a'}, {0xC1, 0x8F, 0xB5, 'A'}, // á Á
    {0xE9, 0x82, 0x82, 'e'}, {0xC9, 0x90, 0x90, 'E'}, // é É
    {0xED, 0xA1, 0xA1, 'i'}, {0xCD, 0x8B, 0xD6, 'I'}, // í Í
    {0xF3, 0xA2, 0xA2, 'o'}, {0xD3, 0x95, 0xE0, 'O'}, // ó Ó
    {0xFA, 0xA3, 0xA3, 'u'}, {0xDA, 0x97, 0xE9, 'U'}, // ú Ú
    {0xFD, 0x98, 0xEC, 'y'}, {0xDD, 0x9D, 0xED, 'Y'}, // ý Ý
    {0xE8, 0x87, 0x9F, 'c'}, {0xC8, 0x80, 0xAC, 'C'}, // č Č
    {0xEF, 0x83, 0xD4, 'd'}, {0xCF, 0x85, 0xD2, 'D'}, // ď Ď
    {0xEC, 0x88, 0xD8, 'e'}, {0xCC, 0x89, 0xB7, 'E'}, // ě Ě
    {0xF2, 0xA4, 0xE5, 'n'}, {0xD2, 0xA5, 0xD5, 'N'}, // ň Ň
    {0xF8, 0xA9, 0xFD, 'r'}, {0xD8, 0x9E, 0xFC, 'R'}, // ř Ř
    {0x9A, 0xA8, 0xE7, 's'}, {0x8A, 0x9B, 0xE6, 'S'}, // š Š
    {0x9D, 0x9F, 0x9C, 't'}, {0x8D, 0x86, 0x9B, 'T'}, // ť Ť
    {0xF9, 0x96, 0x85, 'u'}, {0xD9, 0xA6, 0xDE, 'U'}, // ů Ů
    {0x9E, 0x91, 0xA7, 'z'}, {0x8E, 0x92, 0xA6, 'Z'}, // ž Ž
    {0xE5, 0x8D, 0x92, 'l'}, {0xC5, 0x8A, 0x91, 'L'}, // ĺ Ĺ
    {0xBE, 0x8C, 0x96, 'l'}, {0xBC, 0x9C, 0x95, 'L'}, // ľ Ľ
    {0xF4, 0x93, 0x93, 'o'}, {0xD4, 0xA7, 0xE2, 'O'}, // ô Ô
    {0xAB, 0xAE, 0xAE, 0},   {0xBB, 0xAF, 0xAF, 0},   // « »
};

enum COLUMN { COL_CP1250, COL_KEYBCS2, COL_LATIN2 };

static uint8_t code(int row, COLUMN col) {
    const CZ_LETTER& l = CZ_letters[row];
    return col == COL_CP1250 ? l.cp1250 : col == COL_KEYBCS2 ? l.keybcs2 : l.latin2;
}

// Row of a byte in one column among the first `rows` rows, or -1. ASCII is never looked up.
static int find_row(uint8_t c, COLUMN col, int rows) {
    if (c < 0x80) return -1;
    for (int i = 0; i < rows; i++)
        if (code(i, col) == c) return i;
    return -1;
}

static int16_t char_to_base(char* c, COLUMN col) {
    // The search stops before the last two rows because their base is 0; storing that in a text
    // would end it at the guillemet.
    int row = find_row((uint8_t)*c, col, CZ_CASE_ROWS);
    if (row < 0) return 0;
    *c = CZ_letters[row].base;
    return 1;
}

// Lower case is the even row of a pair (counting from 0), upper case the odd one.
static int16_t char_case(char* c, bool upper) {
    uint8_t b = (uint8_t)*c;
    if (upper && b >= 'a' && b <= 'z') {
        *c = (char)(b - 'a' + 'A');
        return 1;
    }
    if (!upper && b >= 'A' && b <= 'Z') {
        *c = (char)(b - 'A' + 'a');
        return 1;
    }
    // The lowest bit of the row number picks the case. For 0xE8, row 12, upper gives 12 | 1 = 13
    // and stores 0xC8; lower gives 12 and stores the same byte back, still returning 1.
    int row = find_row(b, COL_CP1250, CZ_CASE_ROWS);
    if (row < 0) return 0;
    *c = (char)CZ_letters[upper ? (row | 1) : (row & ~1)].cp1250;
    return 1;
}

// The caller hands in its own __LINE__, so an internal error points at the exported function
// rather than at this shared helper.
static int16_t text_to_base(char* text, COLUMN col, int line) {
    if (!text) {
        WE_internal_error(SRC, line);
        return 0;
    }
    int16_t any = 0;
    for (char* p = text; *p; p++)
        any |= char_to_base(p, col);
    return any;
}

static int16_t text_case(char* text, bool upper, int line) {
    if (!text) {
        WE_internal_error(SRC, line);
        return 0;
    }
    int16_t any = 0;
    for (char* p = text; *p; p++)
        any |= char_case(p, upper);
    return any;
}

int16_t CZ_to_ascii(char* text) {
    return text_to_base(text, COL_CP1250, __LINE__);
}
int16_t CZ_kbcs_to_ascii(char* text) {
    return text_to_base(text, COL_KEYBCS2, __LINE__);
}
int16_t CZ_lower(char* text) {
    return text_case(text, false, __LINE__);
}
int16_t CZ_upper(char* text) {
    return text_case(text, true, __LINE__);
}

int16_t CZ_char_to_ascii(char* c) {
    if (WE_BROKEN(!c)) return 0;
    return char_to_base(c, COL_CP1250);
}

int16_t CZ_char_lower(char* c) {
    if (WE_BROKEN(!c)) return 0;
    return char_case(c, false);
}

int16_t CZ_char_upper(char* c) {
    if (WE_BROKEN(!c)) return 0;
    return char_case(c, true);
}

// One left-to-right pass over all rows, so a converted byte is never converted again.
static int16_t convert(char* text, COLUMN from, COLUMN to) {
    int16_t any = 0;
    for (char* p = text; *p; p++) {
        int row = find_row((uint8_t)*p, from, CZ_LETTER_ROWS);
        if (row < 0) continue;
        *p = (char)code(row, to);
        // Set for a found row even when both columns hold the same code, such as 0x82 in KEYBCS2
        // and LATIN2.
        any = 1;
    }
    return any;
}

int16_t CZ_convert(int16_t from, int16_t to, char* text) {
    if (WE_BROKEN(!text)) return 0;
    switch (from) {
    case CZ_LATIN2:
        WE_internal_error(SRC, __LINE__);
        return 0;
    // An ASCII text has no letters to map, so it is left as it is for any target.
    case CZ_ASCII:
        return 1;
    case CZ_CP1250:
        switch (to) {
        case CZ_LATIN2:
            return convert(text, COL_CP1250, COL_LATIN2);
        case CZ_CP1250:
            return 0;
        // The helper's own result is dropped: towards ASCII the answer is 0 whether or not letters
        // were replaced.
        case CZ_ASCII:
            CZ_to_ascii(text);
            return 0;
        // KEYBCS2 and any unknown target number both end here.
        default:
            return convert(text, COL_CP1250, COL_KEYBCS2);
        }
    default: // KEYBCS2 and anything unknown
        switch (to) {
        case CZ_LATIN2:
            return convert(text, COL_KEYBCS2, COL_LATIN2);
        case CZ_CP1250:
            return convert(text, COL_KEYBCS2, COL_CP1250);
        case CZ_ASCII:
            CZ_kbcs_to_ascii(text);
            return 0;
        // KEYBCS2 to itself, or to an unknown number, leaves the text untouched.
        default:
            return 0;
        }
    }
}
