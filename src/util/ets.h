// Enumeration texts and the text scanners of the configuration format.
#pragma once
#include <cstdint>

// Text scanners. Each reads one item from the front of the text and, on success, removes
// what it read (the rest moves down). On failure the value and the text stay as they were.

// Blanks, a run of '+'/'-' (the last one counts), then digits. Fails without a digit or
// when the number does not fit the signed 32-bit range.
int16_t ETS_read_int(char* text, int32_t* value);
// As ETS_read_int, keeping the low 16 bits.
int16_t ETS_read_short(char* text, int16_t* value);
// Skips blanks and one following separator; 1 when it consumed anything.
int16_t ETS_skip_separator(char* text, char separator);
int16_t ETS_skip_comma(char* text);
// Trims the text, then an optional sign and digits with at most one '.'; no exponent.
int16_t ETS_read_real(char* text, float* value);

// Enumeration texts. Writers return a constant text, or null (a selection error) for a value
// outside the table; the code-page writer never returns null. Readers always return a value;
// a null text reads as the empty one, after an internal error (cursors: plain 0).

// Colours 0-15: written in Czech; read also as ASCII Czech or English, any case, in CP1250
// or KEYBCS2; anything unknown is 15 (white).
const char* ETS_colour_name(unsigned char colour);
unsigned char ETS_colour_value(const char* text);
// Draw modes 0-3: "REPLACE", "AND", "OR", "XOR".
const char* ETS_draw_mode_name(unsigned char mode);
unsigned char ETS_draw_mode_value(const char* text);
// Flags: non-zero "Ano", zero "Ne " (the store trims the blank).
const char* ETS_yes_no_name(int16_t flag);
int16_t ETS_yes_no_value(const char* text);
// Length units 0-4: "mm", "mils", "m", "km", "inch"; reading knows only mm (0) and mils (1).
const char* ETS_unit_name(int16_t unit);
int16_t ETS_unit_value(const char* text);
// Code pages 1-4: "KEYBCS2", "LATIN2", "CP1250", "ASCII"; any other value (0: the setting in
// force at the time of use) is "Nastavení při použití".
const char* ETS_code_page_name(int16_t code_page);
int16_t ETS_code_page_value(const char* text);
// Cursor shapes 0-2, read exactly; unknown is 0.
const char* ETS_cursor_name(int16_t cursor);
int16_t ETS_cursor_value(const char* text);
// Key codes 0-367 (ETS_KEYS of them), read exactly (case matters, blanks trimmed); unknown
// is 0 (no key).
enum { ETS_KEYS = 368 };
const char* ETS_key_name(int16_t key);
int16_t ETS_key_value(const char* text);
