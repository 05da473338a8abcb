// Screen units and mnemonics: the arithmetic of screens that needs no window. A horizontal
// unit is 1/60 of the screen font's character width, a vertical one 1/130 of its line height.
#pragma once
#include <cstdint>

// What a conversion depends on: the screen font's measures and the owner's reference size.
struct SCR_METRICS {
    int32_t char_width;  // average character width + 1, pixels
    int32_t line_height; // character height + external leading, pixels
    int32_t reference_width, reference_height;
};

int32_t SCR_units_to_pixels_x(const SCR_METRICS& m, int32_t units);
int32_t SCR_units_to_pixels_y(const SCR_METRICS& m, int32_t units);
int32_t SCR_pixels_to_units_x(const SCR_METRICS& m, int32_t pixels);
int32_t SCR_pixels_to_units_y(const SCR_METRICS& m, int32_t pixels);

// True when the text has a mnemonic ('&' and the next character, within its first 80
// characters) that folds to `folded` (KEY_fold).
bool SCR_has_mnemonic(const char* text, char folded);
