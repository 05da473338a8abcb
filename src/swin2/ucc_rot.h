// The rotating-text control: a line of text that scrolls sideways, like a marquee, when it
// is wider than the control; a narrower one stands still, centred.
#pragma once
#include <windows.h>

#include <cstdint>

#include "common/hold.h"

enum {
    UCC_ROT_FACE_MAX = 80,
    UCC_ROT_TIMER = 101,
    UCC_ROT_MIN_PERIOD = 10, // milliseconds
    UCC_ROT_GAP = 5          // pixels between the text and its repeated copy
};

enum {
    UCC_ROT_SET_TEXT = WM_USER + 10, // text in lparam
    UCC_ROT_CLEAR = WM_USER + 11,
    UCC_ROT_SET_TEXT_COLOUR = WM_USER + 12, // colour in wparam
    UCC_ROT_SET_SECOND_COLOUR = WM_USER + 13,
    UCC_ROT_SET_BACK_COLOUR = WM_USER + 14,
    UCC_ROT_SET_FACE = WM_USER + 15, // name in lparam
    UCC_ROT_SET_SHIFT = WM_USER + 16, // pixels per tick in wparam; 0 ignored
    UCC_ROT_SET_PERIOD = WM_USER + 17 // milliseconds in wparam
};

struct C_UCC_ROT {
    HWND window;
    char* text; // owned, or null
    COLORREF text_colour;
    COLORREF second_colour;
    int32_t second_set;
    COLORREF back_colour;
    char face[UCC_ROT_FACE_MAX + 1];
    HOLD_FONT font;
    int32_t points;
    HOLD_BITMAP strip; // the text drawn once, or twice for a seamless wrap
    int32_t strip_width, strip_height;
    int32_t text_width;
    int32_t offset;
    int16_t running;
    int32_t pixel_shift;
    int32_t timer_period;
};

LRESULT CALLBACK UCC_ROT_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
C_UCC_ROT* UCC_ROT_of(HWND w);
