// The title control: one line of text in a font sized to fill the control.
#pragma once
#include <windows.h>

#include <cstdint>

#include "common/hold.h"

enum { UCC_TITLE_TEXT_MAX = 80, UCC_TITLE_FACE_MAX = 80, UCC_TITLE_MIN_POINTS = 4 };

// Messages; texts are CP1250 in lparam.
enum {
    UCC_TITLE_SET_TEXT = WM_USER + 10,
    UCC_TITLE_CLEAR = WM_USER + 11,
    UCC_TITLE_SET_TEXT_COLOUR = WM_USER + 12, // colour in wparam
    UCC_TITLE_SET_BACK_COLOUR = WM_USER + 13,
    UCC_TITLE_SET_FACE = WM_USER + 14
};

struct C_UCC_TITLE {
    HWND window;
    char text[UCC_TITLE_TEXT_MAX + 1];
    COLORREF text_colour, back_colour;
    char face[UCC_TITLE_FACE_MAX + 1];
    HOLD_FONT font;
    int32_t points; // size of the font, 0 without one
};

LRESULT CALLBACK UCC_TITLE_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
// The control's object, or null.
C_UCC_TITLE* UCC_TITLE_of(HWND w);
// Fits the font to the client area; 0 when even the smallest size does not fit (the last
// font made stays).
int16_t UCC_TITLE_fit_font(C_UCC_TITLE* t);
// The height of a font of n points on a device with that many pixels per inch.
int32_t UCC_TITLE_font_height(int32_t points, int32_t pixels_per_inch);

// A font of n points of the face (at most 31 characters used), East European characters.
HFONT UCC_TITLE_make_font(HDC dc, const char* face, int32_t points);
// Replaces *font by a new font of that size; 0 when none could be made (the old one stays).
int16_t UCC_TITLE_take_font(HDC dc, const char* face, int32_t points, HOLD_FONT* font, int32_t* font_points);
// The largest font, from `height` points down to the smallest size, whose character height
// fits `height` pixels; 0 when none does (the last font made stays in *font).
int16_t UCC_TITLE_fit_height(HDC dc, const char* face, int32_t height, HOLD_FONT* font, int32_t* points);
