/*
 * Checks the FE calls for existence, renaming, deleting and the current directory, on names
 * relative to the directory that TEMP_DIR provides. Something missing or in the way gives a plain
 * 0 without an error box, so callers must look at the result. A null path counts as a mistake of
 * the program and raises an internal error instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/fe.h"
#include "support/script.h"

namespace fs = std::filesystem;

TEST(Fe, ExistsAndDirExists) {
    TEMP_DIR dir;
    fs::create_directory("SUB");
    write_file("PLAIN.TXT", "x");
    // FE_dir_exists gives 1 for a plain file too. The backslash at the end makes the difference:
    // "PLAIN.TXT\" fails where "SUB\" passes.
    struct CASE {
        const char* path;
        int16_t exists, dir_exists;
    } cases[] = {
        {"SUB", 1, 1},     {"SUB\\", 1, 1},     {"PLAIN.TXT", 1, 1}, // a plain file counts as existing
        {"MISSING", 0, 0}, {"MISSING\\", 0, 0}, {"PLAIN.TXT\\", 0, 0}, {"", 0, 0},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.exists, FE_exists(c.path)) << c.path;
        EXPECT_EQ(c.dir_exists, FE_dir_exists(c.path)) << c.path;
    }
    std::string full = dir.path();
    EXPECT_EQ(1, FE_dir_exists(full.c_str()));
}

TEST(Fe, RenameAndDelete) {
    TEMP_DIR dir;
    write_file("A.TXT", "a");
    write_file("B.TXT", "b");
    // The refused rename must leave both files, as A.TXT is needed by the next one.
    EXPECT_EQ(0, FE_rename("A.TXT", "B.TXT")); // never replaces a file
    EXPECT_EQ("b", read_file("B.TXT"));
    EXPECT_EQ(1, FE_rename("A.TXT", "Řez.TXT"));
    EXPECT_EQ(0, FE_exists("A.TXT"));
    // Looks the file up by its Unicode name, which proves that the CP1250 path was converted; the
    // size 1 shows that it is the former A.TXT.
    EXPECT_EQ(1u, fs::file_size(fs::u8path(u8"Řez.TXT")));
    EXPECT_EQ(0, FE_rename("A.TXT", "C.TXT"));

    EXPECT_EQ(1, FE_delete("Řez.TXT"));
    EXPECT_EQ(0, FE_exists("Řez.TXT"));
    EXPECT_EQ(0, FE_delete("Řez.TXT"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Fe, CurrentDirectory) {
    TEMP_DIR dir;
    fs::create_directories("SUB/INNER");
    // Room for 1024 characters and the terminator.
    char start[1025], now[1025];
    ASSERT_EQ(1, FE_get_dir(start));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), fs::path(start)));

    EXPECT_EQ(1, FE_set_dir("SUB\\INNER"));
    ASSERT_EQ(1, FE_get_dir(now));
    // The separator is taken from the starting path, since it differs between the platforms.
    EXPECT_EQ(std::string(start) + (std::string(start).find('\\') != std::string::npos ? "\\SUB\\INNER" : "/SUB/INNER"),
              now);
    EXPECT_EQ(0, FE_set_dir("MISSING"));
    // Going back by the full path is needed before "SUB" below can be found again.
    EXPECT_EQ(1, FE_change_dir(start));
    ASSERT_EQ(1, FE_get_dir(now));
    EXPECT_STREQ(start, now);
    EXPECT_EQ(1, FE_change_dir("SUB"));
    EXPECT_EQ(0, FE_change_dir("MISSING"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Fe, NullPathsAreInternalErrors) {
    SCRIPT().allow_internal();
    EXPECT_EQ(0, FE_exists(nullptr));
    EXPECT_EQ(0, FE_dir_exists(nullptr));
    EXPECT_EQ(0, FE_rename(nullptr, "X"));
    EXPECT_EQ(0, FE_rename("X", nullptr));
    EXPECT_EQ(0, FE_delete(nullptr));
    EXPECT_EQ(0, FE_get_dir(nullptr));
    EXPECT_EQ(0, FE_set_dir(nullptr));
    EXPECT_EQ(0, FE_change_dir(nullptr));
    // Eight calls above and one message from each, FE_rename being tried with a null on either
    // side.
    EXPECT_EQ(8, SCRIPT().count(WE_BOX_INTERNAL));
}
