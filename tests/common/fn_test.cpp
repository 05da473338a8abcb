/*
 * Checks the helpers that find, fetch, cut and add a file name's extension. A table runs each path
 * through the three calls that look for an extension, and separate tests cover adding one and
 * passing null, with the internal-error boxes counted by the test script.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/fn.h"
#include "support/script.h"

TEST(Fn, ExtensionsOfTheNamePart) {
    struct CASE {
        const char* path;
        int16_t has;
        const char* cut; // after FN_cut_ext; null: nothing to cut
        const char* ext; // FN_get_ext; null: none
    } cases[] = {
        {"NAME.LST", 1, "NAME", "LST"},
        {"a.b.c", 1, "a", "c"},
        {"C:\\DIR.X\\NAME", 0, nullptr, nullptr},
        {"C:\\DIR.X\\NAME.TXT", 1, "C:\\DIR.X\\NAME", "TXT"},
        {"C:\\DIR\\", 0, nullptr, nullptr},
        {"NAME.", 1, "NAME", ""},
        {".cfg", 1, "", "cfg"},
        {"", 0, nullptr, nullptr},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.has, FN_has_ext(c.path)) << c.path;
        const char* ext = FN_get_ext(c.path);
        // Null and "" are told apart: "NAME." has an extension that is empty, while a dot in a
        // directory name gives none.
        if (c.ext)
            EXPECT_STREQ(c.ext, ext) << c.path;
        else
            EXPECT_EQ(nullptr, ext) << c.path;
        char buf[1025];
        // FN_cut_ext changes its argument in place, so it gets a copy of the literal.
        strcpy(buf, c.path);
        EXPECT_EQ(c.cut ? 1 : 0, FN_cut_ext(buf)) << c.path;
        EXPECT_STREQ(c.cut ? c.cut : c.path, buf) << c.path;
    }
}

TEST(Fn, AddExtOnlyWithoutOne) {
    char buf[1025];
    strcpy(buf, "C:\\DIR.X\\NAME");
    EXPECT_EQ(1, FN_add_ext(buf, "LST"));
    EXPECT_STREQ("C:\\DIR.X\\NAME.LST", buf);
    EXPECT_EQ(0, FN_add_ext(buf, "TXT"));
    EXPECT_STREQ("C:\\DIR.X\\NAME.LST", buf);

    // A result beyond the path buffer is refused.
    std::string full(1020, 'n');
    // 1020 characters and ".LST" make 1024, which with the terminator fills buf exactly; ".LSTX"
    // would need one byte more.
    strcpy(buf, full.c_str());
    EXPECT_EQ(1, FN_add_ext(buf, "LST"));
    EXPECT_EQ(full + ".LST", buf);
    strcpy(buf, full.c_str());
    SCRIPT().allow_internal();
    EXPECT_EQ(0, FN_add_ext(buf, "LSTX"));
    EXPECT_EQ(full, buf);
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST(Fn, NullPathsAreInternalErrors) {
    SCRIPT().allow_internal();
    char buf[8] = "A";
    EXPECT_EQ(0, FN_has_ext(nullptr));
    EXPECT_EQ(0, FN_add_ext(nullptr, "X"));
    EXPECT_EQ(0, FN_add_ext(buf, nullptr));
    EXPECT_EQ(0, FN_cut_ext(nullptr));
    EXPECT_EQ(nullptr, FN_get_ext((const char*)nullptr));
    EXPECT_EQ(5, SCRIPT().count(WE_BOX_INTERNAL));
}
