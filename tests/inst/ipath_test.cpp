#include <gtest/gtest.h>

#include <string>

#include "inst/ifl.h"
#include "inst/ipath.h"

namespace {

struct SPELLING {
    std::string typed;
    int16_t result;
    std::string normal; // the normal form, or for IPATH_BAD_NAME the component refused
};

} // namespace

// Spellings of one place come out as one text, and what no directory can be is refused
// with its reason, whatever the slashes, dots and blanks around it.
TEST(InstallPath, NormalFormsAndRefusals) {
    const SPELLING cases[] = {
        {"C:\\KV\\..\\KW\\", IPATH_OK, "C:\\KW\\"},
        {"c:/Korvan/Cíl", IPATH_OK, "C:\\Korvan\\Cíl\\"},
        {"C:\\\\Korvan\\.\\\\VXL5", IPATH_OK, "C:\\Korvan\\VXL5\\"},
        {"  D:\\ KL \\Nový adresář\\  ", IPATH_OK, "D:\\KL\\Nový adresář\\"},
        {"C:\\Korvan.\\VXL5. .\\", IPATH_OK, "C:\\Korvan\\VXL5\\"},
        {"C:\\..\\..\\x\\..\\y", IPATH_OK, "C:\\y\\"},
        {"e:\\", IPATH_OK, "E:\\"},
        {"", IPATH_EMPTY, ""},
        {" \t ", IPATH_EMPTY, ""},
        {"VXL5\\", IPATH_NO_DRIVE, ""},
        {"\\Korvan\\", IPATH_NO_DRIVE, ""},
        {"1:\\Korvan\\", IPATH_NO_DRIVE, ""},
        {"C:KR\\", IPATH_DRIVE_RELATIVE, ""},
        {"C:", IPATH_DRIVE_RELATIVE, ""},
        {"\\\\?\\C:\\Korvan\\", IPATH_DEVICE, ""},
        {"\\\\.\\C:\\Korvan\\", IPATH_DEVICE, ""},
        {"//?/C:/Korvan/", IPATH_DEVICE, ""},
        {"\\\\server\\share\\Korvan\\", IPATH_NETWORK, ""},
        {"C:\\COM1\\", IPATH_BAD_NAME, "COM1"},
        {"C:\\Korvan\\nul.txt\\", IPATH_BAD_NAME, "nul.txt"},
        {"C:\\a*b\\", IPATH_BAD_NAME, "a*b"},
        {"C:\\Korvan\\data:stream\\", IPATH_BAD_NAME, "data:stream"},
        {"C:\\...\\", IPATH_BAD_NAME, "..."},
        {"C:\\a\tb\\", IPATH_BAD_NAME, "a\tb"},
        {std::string(40000, 'a'), IPATH_TOO_LONG, ""},
    };
    for (const SPELLING& c : cases) {
        char out[IFL_PATH_MAX + 1] = "x", bad[IFL_PATH_MAX + 1] = "x";
        EXPECT_EQ(c.result, IPATH_normalise(c.typed.c_str(), out, bad)) << c.typed;
        if (c.result == IPATH_OK) {
            EXPECT_EQ(c.normal, out) << c.typed;
            // The normal form is its own normal form.
            char again[IFL_PATH_MAX + 1];
            EXPECT_EQ(IPATH_OK, IPATH_normalise(out, again));
            EXPECT_STREQ(out, again);
        } else {
            EXPECT_STREQ("", out) << c.typed;
            if (c.result == IPATH_BAD_NAME) {
                EXPECT_EQ(c.normal, bad) << c.typed;
            }
            EXPECT_FALSE(IPATH_reason(c.result, bad).empty());
        }
    }
}

// The limit holds for the text as typed and for the normal form with its backslash.
TEST(InstallPath, LengthLimit) {
    char out[IFL_PATH_MAX + 1];
    std::string fits = "C:\\" + std::string(IFL_PATH_MAX - 4, 'a');
    EXPECT_EQ(IPATH_OK, IPATH_normalise(fits.c_str(), out));
    EXPECT_EQ((size_t)IFL_PATH_MAX, std::string(out).size());
    EXPECT_EQ(IPATH_TOO_LONG, IPATH_normalise((fits + "a").c_str(), out));
    // Dots that go away do not make a long text fit.
    EXPECT_EQ(IPATH_TOO_LONG, IPATH_normalise(("C:\\" + std::string(IFL_PATH_MAX, '.')).c_str(), out));
}

// A refusal names the path (its middle left out when long) and the reason.
TEST(InstallPath, RefusalInWords) {
    EXPECT_EQ("Cílová cesta C:KR\\ není přípustná: za dvojtečkou musí následovat \\ (cesta od kořenového adresáře "
              "disku).",
              IPATH_refusal("Cílová cesta", "C:KR\\", IPATH_DRIVE_RELATIVE, ""));
    std::string refusal = IPATH_refusal("Zdrojová cesta", std::string(40000, 'b').c_str(), IPATH_TOO_LONG, "");
    EXPECT_LT(refusal.size(), 250u);
    EXPECT_NE(std::string::npos, refusal.find("bbb...bbb")) << refusal;
    EXPECT_NE(std::string::npos, IPATH_reason(IPATH_BAD_NAME, "COM1").find("\"COM1\""));

    EXPECT_EQ("C:\\ab...ef.txt", IPATH_shorten("C:\\abcdefghijklmnopqrstuvwxyz\\ef.txt", 14));
    EXPECT_EQ("krátký", IPATH_shorten("krátký", 14));
    EXPECT_TRUE(IPATH_same("C:\\KORVAN\\ČÍSLA\\", "c:\\Korvan\\čísla\\"));
    EXPECT_FALSE(IPATH_same("C:\\Korvan\\", "C:\\Korvan\\A\\"));
}
