// Screen units and mnemonics.
#include "swin2/scr_units.h"

#include "swin/key.h"
#include "win/we.h"

// Converts between screen units and pixels on both axes and looks for mnemonics in texts. The four
// public conversions pass one axis of the metrics to a shared pair, to_pixels and to_units, whose
// branches mirror each other. Nothing is stored between calls.
static const char SRC[] = "..\\swin2\\scr1";

// Below these reference sizes the units shrink with the reference: 47280 = 60 × 788 and
// 65390 = 130 × 503, so both forms agree at 788 × 503. Products are taken in 64 bits and
// the result truncated toward zero.
enum { X_FULL = 788, Y_FULL = 503, X_SCALE = 60 * X_FULL, Y_SCALE = 130 * Y_FULL };

// A zero font or reference does not count as shrinking, which keeps the divisor in to_units from
// becoming zero.
static bool shrinks(int32_t reference, int32_t full, int32_t font) {
    return (int64_t)reference * 10 < (int64_t)full * 10 && font != 0 && reference != 0;
}

static int32_t to_pixels(int32_t units, int32_t font, int32_t reference, int32_t full, int32_t scale,
                         int32_t per_font) {
    // 120 horizontal units with font 8: reference 394 gives 120 × 8 × 394 / 47280 = 8 pixels,
    // reference 788 takes the next line and gives 16.
    if (shrinks(reference, full, font)) return (int32_t)((int64_t)units * font * reference / scale);
    if (font != 0) return (int32_t)((int64_t)units * font / per_font);
    // A zero font is reported, then treated as one pixel.
    WE_internal_error(SRC, __LINE__);
    return units / per_font;
}

static int32_t to_units(int32_t pixels, int32_t font, int32_t reference, int32_t full, int32_t scale,
                        int32_t per_font) {
    if (shrinks(reference, full, font)) return (int32_t)((int64_t)pixels * scale / ((int64_t)font * reference));
    if (font != 0) return (int32_t)((int64_t)pixels * per_font / font);
    WE_internal_error(SRC, __LINE__);
    return (int32_t)((int64_t)pixels * per_font);
}

int32_t SCR_units_to_pixels_x(const SCR_METRICS& m, int32_t u) {
    return to_pixels(u, m.char_width, m.reference_width, X_FULL, X_SCALE, 60);
}
int32_t SCR_units_to_pixels_y(const SCR_METRICS& m, int32_t u) {
    return to_pixels(u, m.line_height, m.reference_height, Y_FULL, Y_SCALE, 130);
}
int32_t SCR_pixels_to_units_x(const SCR_METRICS& m, int32_t p) {
    return to_units(p, m.char_width, m.reference_width, X_FULL, X_SCALE, 60);
}
int32_t SCR_pixels_to_units_y(const SCR_METRICS& m, int32_t p) {
    return to_units(p, m.line_height, m.reference_height, Y_FULL, Y_SCALE, 130);
}

bool SCR_has_mnemonic(const char* text, char folded) {
    if (!text) return false;
    // Ending at index 78 keeps the character after '&' within index 79; a '&' that closes the text
    // is no mnemonic.
    for (int i = 0; i < 79 && text[i]; i++)
        if (text[i] == '&' && text[i + 1] && KEY_fold(text[i + 1]) == folded) return true;
    return false;
}
