// Czech and Slovak letters in the code pages the system deals with: case mapping,
// stripping of diacritics and conversion between CP1250, KEYBCS2, LATIN2 and ASCII.
#pragma once
#include <cstdint>

// Code-page numbers, shared with the configuration's enumeration texts.
enum { CZ_KEYBCS2 = 1, CZ_LATIN2 = 2, CZ_CP1250 = 3, CZ_ASCII = 4 };

// Names of the code pages by number; index 0 (no code page chosen) is the empty text.
extern const char* const CZ_code_page_names[5];

// One row of the letter table: the letter's code in each 8-bit code page and its base
// ASCII letter (0 for the guillemets of the last two rows).
struct CZ_LETTER {
    uint8_t cp1250, keybcs2, latin2;
    char base;
};
enum { CZ_LETTER_ROWS = 38, CZ_CASE_ROWS = 36 };
// Rows in pairs, the small letter first; searched in order, the first match wins.
extern const CZ_LETTER CZ_letters[CZ_LETTER_ROWS];

// All in place on CP1250 texts unless said otherwise; a null text is an internal error (0).
// 1 if any letter was replaced by its base letter.
int16_t CZ_to_ascii(char* text);
// The same for a KEYBCS2 text.
int16_t CZ_kbcs_to_ascii(char* text);
// 1 if an ASCII capital or any table letter was met.
int16_t CZ_lower(char* text);
// 1 if an ASCII small letter or any table letter was met.
int16_t CZ_upper(char* text);

// The same for one character.
int16_t CZ_char_to_ascii(char* c);
int16_t CZ_char_lower(char* c);
int16_t CZ_char_upper(char* c);

// Converts a text between code pages in one pass; the result depends on the pair
// (1 when something was converted, 1 always from ASCII, 0 from LATIN2, which is not supported).
int16_t CZ_convert(int16_t from, int16_t to, char* text);
