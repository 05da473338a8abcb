/*
 * Runs the file and directory calls on a real disk inside a temporary directory that is also the
 * current one. Results are checked from outside those calls, by reading the raw bytes or by asking
 * the wide Windows API for the stored name. The drive test reads the current directory again after
 * its queries, to tell a call that only looks from one that moves.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/fe.h"
#include "common/file.h"
#include "common/hold.h"
#include "support/script.h"

// Text modes go through the run-time's translation: CR LF on disk, LF in the program.
TEST(FileWin, TextModesWriteCrLf) {
    TEMP_DIR dir;
    FILE_OBJ* f = nullptr;
    ASSERT_EQ(1, FILE_new(f, "CRLF.TXT"));
    ASSERT_EQ(1, FILE_open(f, FILE_TEXT_WRITE));
    FILE_write_line(f, "abc");
    FILE_write_line(f, "");
    FILE_delete(f);
    // The raw read comes after FILE_delete, so the whole output must be on disk: 3 letters and two
    // CR LF pairs, 7 bytes.
    EXPECT_EQ("abc\r\n\r\n", read_file("CRLF.TXT"));

    FILE_new(f, "CRLF.TXT");
    ASSERT_EQ(1, FILE_open(f, FILE_TEXT_READ));
    char buf[81];
    EXPECT_EQ(1, FILE_read_line(f, buf, 80));
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(1, FILE_read_line(f, buf, 80));
    EXPECT_STREQ("", buf);
    // The empty second line returned 1, so 0 means the end of the file, not an empty line.
    EXPECT_EQ(0, FILE_read_line(f, buf, 80));
    FILE_delete(f);

    // Binary modes leave the bytes alone.
    FILE_new(f, "RAW.BIN");
    ASSERT_EQ(1, FILE_open(f, FILE_BIN_WRITE));
    FILE_write(f, "a\nb", 3);
    FILE_delete(f);
    EXPECT_EQ("a\nb", read_file("RAW.BIN"));
}

// Gives the first match's name as stored, or an empty string when nothing matches, which lets a
// test also show that a file is gone.
static std::wstring name_on_disk(const wchar_t* pattern) {
    WIN32_FIND_DATAW found;
    HOLD_FIND h(FindFirstFileW(pattern, &found));
    return h ? found.cFileName : L"";
}

TEST(FileWin, CzechNamesAreUnicodeOnDisk) {
    TEMP_DIR dir;
    FILE_OBJ* f = nullptr;
    FILE_new(f, "Návrh.txt");
    ASSERT_EQ(1, FILE_open(f, FILE_TEXT_WRITE));
    FILE_delete(f);
    EXPECT_EQ(std::wstring(L"N\u00e1vrh.txt"), name_on_disk(L"N*.txt"));

    EXPECT_EQ(1, FE_rename("Návrh.txt", "Řez.txt"));
    EXPECT_EQ(std::wstring(L"\u0158ez.txt"), name_on_disk(L"*.txt"));
    EXPECT_EQ(1, FE_delete("Řez.txt"));
    EXPECT_EQ(L"", name_on_disk(L"*.txt"));

    ASSERT_TRUE(CreateDirectoryW(L"P\u0159\u00edklady", nullptr));
    EXPECT_EQ(1, FE_dir_exists("Příklady"));
    EXPECT_EQ(1, FE_set_dir("Příklady"));
    char now[1025];
    ASSERT_EQ(1, FE_get_dir(now));
    EXPECT_EQ(dir.path() + "\\Příklady", now);
    EXPECT_EQ(1, FE_set_dir(".."));
}

TEST(FileWin, Drives) {
    TEMP_DIR dir;
    char start[1025], now[1025];
    ASSERT_EQ(1, FE_get_dir(start));
    DWORD present = GetLogicalDrives();
    int absent = -1;
    // Searches Q: (16) to Z: (25) for a clear bit in the drive mask.
    for (int d = 16; d < 26 && absent < 0; d++)
        if (!(present & (1u << d))) absent = d;
    ASSERT_GE(absent, 0);

    // Drives are numbered from A: as 0, so 2 is C:.
    EXPECT_EQ(1, FE_drive_exists(2));
    ASSERT_EQ(1, FE_get_dir(now));
    EXPECT_STREQ(start, now);
    EXPECT_EQ(0, FE_drive_exists((int16_t)absent));
    ASSERT_EQ(1, FE_get_dir(now));
    EXPECT_STREQ(start, now);
    EXPECT_EQ(0, FE_select_drive((int16_t)absent));
    EXPECT_EQ(0, FE_set_drive('1'));

    // Wine's Z: is the Unix root: a second drive to move to and back from.
    ASSERT_TRUE(present & (1u << 25));
    ASSERT_EQ('C', start[0]);
    EXPECT_EQ(1, FE_drive_exists(25));
    ASSERT_EQ(1, FE_get_dir(now));
    EXPECT_STREQ(start, now);
    EXPECT_EQ(1, FE_set_drive('z'));
    ASSERT_EQ(1, FE_get_dir(now));
    EXPECT_EQ('Z', now[0]);

    // A lower-case drive letter in a full path selects that drive.
    std::string lower = start;
    lower[0] = 'c';
    EXPECT_EQ(1, FE_change_dir(lower.c_str()));
    ASSERT_EQ(1, FE_get_dir(now));
    // Compared without case, since the path was set with a lower-case drive letter.
    EXPECT_EQ(0, lstrcmpiA(start, now));

    SCRIPT().allow_internal();
    // With 16 as the absent drive this gives Q:\X.
    std::string missing = std::string(1, (char)('A' + absent)) + ":\\X";
    EXPECT_EQ(0, FE_change_dir(missing.c_str()));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    ASSERT_EQ(1, FE_get_dir(now));
    EXPECT_EQ(0, lstrcmpiA(start, now));
}
