// The track controls: thin bars the user drags to move a boundary, the horizontal one up
// and down, the vertical one left and right. They keep a position within a range and tell
// the parent every change (WM_COMMAND, code 1); they never move themselves.
#pragma once
#include <windows.h>

#include <cstdint>

enum {
    UCC_TRACK_SET_FIRST_COLOUR = WM_USER + 10, // colour in wparam
    UCC_TRACK_SET_BAR_COLOUR = WM_USER + 11,
    UCC_TRACK_SET_RANGE = WM_USER + 12, // minimum, maximum; 1 set, 0 refused
    UCC_TRACK_SET_POSITION = WM_USER + 13,
    UCC_TRACK_GET_POSITION = WM_USER + 14,
    UCC_TRACK_CHANGED = 1 // notification code
};

struct TRK_track {
    HWND window;
    COLORREF first_colour, bar_colour;
    HCURSOR arrow_cursor, drag_cursor;
    int32_t position, minimum, maximum;
    int32_t drag_low, drag_high; // screen coordinates the cursor may take during a drag
    int16_t dragging;
    int32_t last; // the cursor's coordinate at the last accepted step
    int16_t vertical; // the vertical track: the axis is x
};
typedef TRK_track C_UCC_HTRACK;
typedef TRK_track C_UCC_VTRACK;

LRESULT CALLBACK UCC_HTRACK_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK UCC_VTRACK_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
// The control's object, or null.
TRK_track* UCC_TRACK_of(HWND w);
