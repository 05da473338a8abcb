#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/fe.h"
#include "pack/copy.h"
#include "support/script.h"

namespace {
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)(i * 7 + i / 251);
    return s;
}

// Files with Czech names, as the system names them (the helpers take plain byte names).
const std::filesystem::path CZECH = std::filesystem::u8path(u8"Řez cíl.BIN");

std::string read_czech() {
    std::ifstream in(CZECH, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Restores the buffer limit whatever the test does.
struct LIMIT {
    int32_t saved = COPY_alloc_limit;
    explicit LIMIT(int32_t n) { COPY_alloc_limit = n; }
    ~LIMIT() { COPY_alloc_limit = saved; }
};
} // namespace

// Sizes around the buffer's size: the last read is short or empty; an older, longer
// destination is cut to the copy.
TEST(Copy, CopiesWholeFilesOfAnySize) {
    TEMP_DIR dir;
    for (size_t n : {0u, 1u, 32766u, 32767u, 32768u, 65534u, 100000u, 262142u, 262143u, 262144u, 600000u}) {
        std::string data = pattern(n);
        write_file("ZDROJ.BIN", data);
        std::ofstream(CZECH, std::ios::binary) << std::string(n + 5000, 'x');
        EXPECT_EQ(1, COPY_file("ZDROJ.BIN", "Řez cíl.BIN")) << n;
        EXPECT_TRUE(read_czech() == data) << n;
    }
    EXPECT_EQ(0u, SCRIPT().reports.size());
}

// A progress listener that says stop stops the copy quietly, and the half-made copy goes.
TEST(Copy, StoppedByItsListener) {
    TEMP_DIR dir;
    LIMIT limit(32768);
    write_file("ZDROJ.BIN", pattern(200000));
    static int heard;
    heard = 0;
    EXPECT_EQ(0, COPY_file("ZDROJ.BIN", "CIL.BIN", [](uint64_t) { return ++heard < 2; }));
    EXPECT_EQ(2, heard);
    EXPECT_FALSE(FE_exists("CIL.BIN"));
    EXPECT_EQ(0u, SCRIPT().reports.size());
}

TEST(Copy, OpenFailuresNameTheFile) {
    TEMP_DIR dir;
    write_file("A.BIN", "abc");
    EXPECT_EQ(0, COPY_file("CHYBÍ.BIN", "B.BIN"));
    EXPECT_EQ(0, FE_exists("B.BIN"));
    EXPECT_EQ(0, COPY_file("A.BIN", "NENÍ\\B.BIN"));
    EXPECT_EQ(std::vector<std::string>({"Nelze otevřít soubor CHYBÍ.BIN", "Nelze otevřít soubor NENÍ\\B.BIN"}),
              SCRIPT().texts(WE_BOX_ERROR));
}

// Opening the destination for writing would empty a source that is the same file.
TEST(Copy, RefusesToCopyAFileOntoItself) {
    TEMP_DIR dir;
    write_file("A.BIN", "abc");
    EXPECT_EQ(0, COPY_file("A.BIN", "A.BIN"));
    EXPECT_EQ(0,
              COPY_file("A.BIN", ("..\\" + dir.path().substr(dir.path().find_last_of("/\\") + 1) + "\\A.BIN").c_str()));
    EXPECT_EQ("abc", read_file("A.BIN"));
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_ERROR));
}

// With little memory the buffer shrinks and the copy still succeeds; without even 15
// bytes the copy fails with one out-of-memory report and creates nothing.
TEST(Copy, ShortMemory) {
    TEMP_DIR dir;
    std::string data = pattern(5000);
    write_file("A.BIN", data);
    {
        LIMIT limit(15);
        EXPECT_EQ(1, COPY_file("A.BIN", "B.BIN"));
        EXPECT_TRUE(read_file("B.BIN") == data);
    }
    {
        LIMIT limit(14);
        EXPECT_EQ(0, COPY_file("A.BIN", "C.BIN"));
        EXPECT_EQ(0, FE_exists("C.BIN"));
    }
    EXPECT_EQ(std::vector<std::string>({" Málo paměti"}), SCRIPT().texts(WE_BOX_ERROR));
}
