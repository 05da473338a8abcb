#include <gtest/gtest.h>

#include "swin/sbar.h"

TEST(StatusLayout, FieldEdges) {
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
