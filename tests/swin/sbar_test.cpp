/*
 * Checks the status bar arithmetic without a window: field edges, the scale of a progress range
 * and the filled width it gives. The extreme cases require results to be clamped to 32 bits or to
 * the bar's width.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "swin/sbar.h"

TEST(StatusLayout, FieldEdges) {
    // Edges are laid from the right: 600 - 17 = 583, then less 160, 100 and 100 gives 423, 323 and
    // 223.
    SBAR_EDGES e = SBAR_layout_edges(600, 160, 100, 100, 17);
    EXPECT_EQ(600 - 360 - 17, e.edge[0]);
    EXPECT_EQ(600 - 260 - 17, e.edge[1]);
    EXPECT_EQ(600 - 160 - 17, e.edge[2]);
    EXPECT_EQ(600 - 17, e.edge[3]);
}

TEST(StatusLayout, FilledWidth) {
    double scale = 200.0 / 30; // 200 pixels for 0..30
    EXPECT_EQ(0, SBAR_fill_width(0, 30, -5, scale, 200));
    EXPECT_EQ(0, SBAR_fill_width(0, 30, 0, scale, 200));
    EXPECT_EQ(66, SBAR_fill_width(0, 30, 10, scale, 200)); // truncated
    EXPECT_EQ(200, SBAR_fill_width(0, 30, 30, scale, 200));
    EXPECT_EQ(200, SBAR_fill_width(0, 30, 99, scale, 200));
}

// Sizes and ranges near the 32-bit limits: edges and fills stay in range, never wrapped.
TEST(StatusLayout, ExtremeSizesAndRanges) {
    SBAR_EDGES e = SBAR_layout_edges(INT32_MIN + 5, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    for (int i = 0; i < 4; i++) EXPECT_EQ(INT32_MIN, e.edge[i]) << i;
    e = SBAR_layout_edges(INT32_MAX, INT32_MIN, INT32_MIN, 0, -5);
    for (int i = 0; i < 4; i++) EXPECT_EQ(INT32_MAX, e.edge[i]) << i;
    e = SBAR_layout_edges(600, 2000000000, 2000000000, 2000000000, 17);
    EXPECT_EQ(600 - 17, e.edge[3]);
    EXPECT_EQ(583 - 2000000000, e.edge[2]);
    EXPECT_EQ(INT32_MIN, e.edge[1]); // pushed off the left, not wrapped round to the right
    EXPECT_EQ(INT32_MIN, e.edge[0]);
    // The span of a range can exceed 32 bits. In the last row the value lies 1610612736 above the
    // minimum in a span of 2147483648, three quarters, so 192 of 256 pixels.
    const struct {
        int32_t minimum, maximum, current, width, fill;
    } fills[] = {
        {INT32_MIN, INT32_MAX, 0, 200, 100},
        {INT32_MIN, INT32_MAX, INT32_MAX - 1, 200, 199},
        {INT32_MIN, 0, -1, 200, 199},
        {-1073741824, 1073741824, 536870912, 256, 192},
    };
    for (const auto& f : fills) {
        double scale = SBAR_scale(f.minimum, f.maximum, f.width);
        EXPECT_GT(scale, 0) << f.minimum << ".." << f.maximum;
        EXPECT_EQ(f.fill, SBAR_fill_width(f.minimum, f.maximum, f.current, scale, f.width)) << f.current;
    }
    // An empty range gives scale 0 instead of a division by zero.
    EXPECT_EQ(0, SBAR_scale(5, 5, 200));
}
