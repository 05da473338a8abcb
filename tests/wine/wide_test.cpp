/*
 * Holds WIDE_char and WIDE_byte to the system's conversion for byte values 1 to 255, then sends
 * short Czech strings through WIDE_w and WIDE_n.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "common/wide.h"

// Our table must agree with Windows' own code page 1250 in both directions.
TEST(WideWin, TableMatchesCodePage1250) {
    for (int b = 1; b < 256; b++) {
        char in[2] = {(char)b, 0};
        wchar_t w[4] = {0};
        // The terminating zero is converted too, so one character gives 2.
        ASSERT_EQ(2, MultiByteToWideChar(1250, 0, in, 2, w, 4)) << b;
        EXPECT_EQ(w[0], WIDE_char((unsigned char)b)) << "byte " << b;
        EXPECT_EQ(b, WIDE_byte(w[0])) << "byte " << b;
    }
}

TEST(WideWin, CzechTextCrossesTheBoundary) {
    std::wstring w = WIDE_w("Soubor návrhu Korvan");
    EXPECT_EQ(std::wstring(L"Soubor n\u00e1vrhu Korvan"), w);
    EXPECT_EQ(std::string("&Otevřít"), WIDE_n(L"&Otev\u0159\u00edt"));
}
