/*
 * Works out scroll ranges and positions as plain numbers, without touching a window. SCROLL_decide
 * builds both axes from content and visible area and tests them for bars; SCROLL_position moves
 * along such an axis. The caller keeps the results, as no state stays here.
 */
#include "swin2/scroll.h"

static SCROLL_AXIS axis(int32_t extent_low, int32_t extent_high, int32_t area_low, int32_t area_high) {
    SCROLL_AXIS a;
    a.minimum = extent_low < area_low ? extent_low : area_low;
    a.maximum = extent_high > area_high ? extent_high : area_high;
    a.page = area_high - area_low + 1;
    a.position = area_low;
    return a;
}

static int16_t needed(const SCROLL_AXIS& a) {
    // For an area from 0 to 99 the page is 100: content ending at 99 needs no bar, content ending
    // at 100 does.
    return a.position > a.minimum || a.position + a.page <= a.maximum;
}

SCROLL_BARS SCROLL_decide(const SCROLL_RECT& extent, const SCROLL_RECT& client, int16_t hbar_shown,
                          int16_t vbar_shown, int32_t hbar_height, int32_t vbar_width) {
    SCROLL_RECT full = client;
    if (hbar_shown) full.bottom += hbar_height;
    if (vbar_shown) full.right += vbar_width;
    SCROLL_BARS b = {};
    SCROLL_RECT area = full;
    // Area 0 to 100 both ways, bars of 16, content 110 wide and 95 high: pass one wants the
    // horizontal bar, pass two, with bottom 84, the vertical one too, and pass three recomputes
    // both axes with both bars in place.
    for (int pass = 0; pass < 3; pass++) {
        b.horizontal = axis(extent.left, extent.right, area.left, area.right);
        b.vertical = axis(extent.top, extent.bottom, area.top, area.bottom);
        b.hbar_shown = needed(b.horizontal);
        b.vbar_shown = needed(b.vertical);
        area = full;
        if (b.hbar_shown) area.bottom -= hbar_height;
        if (b.vbar_shown) area.right -= vbar_width;
    }
    return b;
}

int32_t SCROLL_position(const SCROLL_AXIS& a, int32_t code, int32_t track) {
    int32_t p = a.position;
    switch (code) {
    case SCROLL_LINE_UP:
        p -= SCROLL_LINE;
        return p < a.minimum ? a.minimum : p;
    case SCROLL_LINE_DOWN:
        p += SCROLL_LINE;
        // Position 195, page 100, maximum 300: 205 + 100 exceeds 300, so the result is 200.
        return p + a.page > a.maximum ? a.maximum - a.page : p;
    case SCROLL_PAGE_UP:
        p -= a.page;
        return p < a.minimum ? a.minimum : p;
    case SCROLL_PAGE_DOWN:
        p += a.page;
        return p + a.page > a.maximum ? a.maximum - a.page : p;
    case SCROLL_THUMB_TRACK:
        return track;
    case SCROLL_TOP:
        return a.minimum;
    case SCROLL_BOTTOM:
        return a.maximum - a.page;
    }
    return p;
}
