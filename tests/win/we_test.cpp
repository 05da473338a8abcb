#include <gtest/gtest.h>

#include "support/script.h"
#include "win/we.h"

TEST(WE, SplitMs) {
    int16_t h, m, s, ms;
    WE_split_ms(3723004u, &h, &m, &s, &ms);
    EXPECT_EQ(1, h);
    EXPECT_EQ(2, m);
    EXPECT_EQ(3, s);
    EXPECT_EQ(4, ms);
}
