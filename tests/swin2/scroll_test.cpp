/*
 * Checks the scroll bar arithmetic on plain rectangles and numbers, with no window: first which
 * bars some content needs and the ranges they get, then where each scroll code moves a position.
 * Both tests run tables of cases, and the two operators let whole axes be compared and printed.
 */
#include <gtest/gtest.h>

#include "swin2/scroll.h"

static bool operator==(const SCROLL_AXIS& a, const SCROLL_AXIS& b) {
    return a.minimum == b.minimum && a.maximum == b.maximum && a.page == b.page && a.position == b.position;
}
// Lets gtest print a failing axis by its fields rather than as raw bytes.
static std::ostream& operator<<(std::ostream& o, const SCROLL_AXIS& a) {
    return o << a.minimum << ".." << a.maximum << " page " << a.page << " at " << a.position;
}

// Bars for content against a 100 x 100 client area, with bars 10 pixels thick.
TEST(Scroll, BarsForTheContent) {
    struct CASE {
        SCROLL_RECT extent;
        int16_t h_now, v_now;
        int16_t h, v;
    };
    // The fourth extent is only 70 wide, so its negative left edge alone calls for the bar.
    const CASE cases[] = {
        {{0, 0, 100, 100}, 0, 0, 0, 0},   // fits exactly
        {{0, 0, 50, 300}, 0, 0, 0, 1},    // taller only
        {{0, 0, 95, 300}, 0, 0, 1, 1},    // the vertical bar leaves too little width
        {{-20, 0, 50, 50}, 0, 0, 1, 0},   // scrolled to the right
        {{0, 0, 95, 95}, 1, 1, 0, 0},     // both shown now, but the whole area holds it
    };
    for (const CASE& c : cases) {
        SCROLL_BARS b = SCROLL_decide(c.extent, {0, 0, 100, 100}, c.h_now, c.v_now, 10, 10);
        EXPECT_EQ(c.h, b.hbar_shown) << c.extent.right << " x " << c.extent.bottom;
        EXPECT_EQ(c.v, b.vbar_shown) << c.extent.right << " x " << c.extent.bottom;
    }
    // The vertical bar leaves 100 - 10 = 90 pixels of width for 95, so both bars appear; each page
    // is 90 + 1 = 91.
    SCROLL_BARS b = SCROLL_decide({0, 0, 95, 300}, {0, 0, 100, 100}, 0, 0, 10, 10);
    EXPECT_EQ((SCROLL_AXIS{0, 300, 91, 0}), b.vertical);
    EXPECT_EQ((SCROLL_AXIS{0, 95, 91, 0}), b.horizontal);
}

TEST(Scroll, PositionSteps) {
    // The last reachable position is 300 - 101 = 199, where downward steps stop.
    const SCROLL_AXIS a = {0, 300, 101, 150};
    struct CASE {
        int32_t position, code, expected;
    };
    const CASE cases[] = {
        {150, SCROLL_LINE_UP, 140},     {5, SCROLL_LINE_UP, 0},      {150, SCROLL_LINE_DOWN, 160},
        {195, SCROLL_LINE_DOWN, 199},   {199, SCROLL_LINE_DOWN, 199}, {150, SCROLL_PAGE_UP, 49},
        {50, SCROLL_PAGE_UP, 0},        {50, SCROLL_PAGE_DOWN, 151}, {150, SCROLL_PAGE_DOWN, 199},
        {150, SCROLL_THUMB_TRACK, 77},  {150, SCROLL_THUMB_POSITION, 150}, {150, SCROLL_TOP, 0},
        {150, SCROLL_BOTTOM, 199},
    };
    // The thumb value 77 goes in with each code, but only SCROLL_THUMB_TRACK is expected to take
    // it.
    for (const CASE& c : cases) {
        SCROLL_AXIS x = a;
        x.position = c.position;
        EXPECT_EQ(c.expected, SCROLL_position(x, c.code, 77)) << c.position << " code " << c.code;
    }
}
