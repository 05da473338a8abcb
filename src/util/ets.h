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
