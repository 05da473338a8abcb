// Scroll-bar arithmetic of client windows: which bars a content extent needs in a visible
// area, and where a scroll code moves the position.
#pragma once
#include <cstdint>

struct SCROLL_RECT {
    int32_t left, top, right, bottom;
};

struct SCROLL_AXIS {
    int32_t minimum, maximum, page, position;
};

struct SCROLL_BARS {
    SCROLL_AXIS horizontal, vertical;
    int16_t hbar_shown, vbar_shown;
};

// The bars for a content extent and the client area (both in client coordinates), the
// bars shown now and the bar sizes. The area is first widened by the bars shown, then the
// decision is made three times, each time on the area left by the previous decision, so
// that a bar taking room can make the other one necessary.
SCROLL_BARS SCROLL_decide(const SCROLL_RECT& extent, const SCROLL_RECT& client, int16_t hbar_shown,
                          int16_t vbar_shown, int32_t hbar_height, int32_t vbar_width);

// Scroll codes, as the system numbers them.
enum {
    SCROLL_LINE_UP = 0,
    SCROLL_LINE_DOWN = 1,
    SCROLL_PAGE_UP = 2,
    SCROLL_PAGE_DOWN = 3,
    SCROLL_THUMB_POSITION = 4,
    SCROLL_THUMB_TRACK = 5,
    SCROLL_TOP = 6,
    SCROLL_BOTTOM = 7,
    SCROLL_END = 8,
    SCROLL_LINE = 10 // pixels of one line step
};

// The new position for a scroll code; the track position serves thumb tracking.
int32_t SCROLL_position(const SCROLL_AXIS& axis, int32_t code, int32_t track);
