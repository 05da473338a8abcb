#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/wide.h"
#include "support/run.h"
#include "support/script.h"
#include "support/win_files.h"

namespace {

// The exit code a stand-in is asked for, for the life of the object.
struct STANDIN_EXIT {
    explicit STANDIN_EXIT(const wchar_t* code) { SetEnvironmentVariableW(L"KORVAN_STANDIN_EXIT", code); }
    // A null value deletes the variable, so later runs are back to exit code 0.
    ~STANDIN_EXIT() { SetEnvironmentVariableW(L"KORVAN_STANDIN_EXIT", nullptr); }
};

// build_dir() has to end in a separator, since names are appended to it directly.
std::wstring standin(const wchar_t* name) {
    return build_dir() + L"standins\\" + name;
}

} // namespace

TEST(Standins, MainProgramWritesTheFunctionList) {
    TEMP_DIR dir;
    std::wstring here = WIDE_w(dir.path().c_str());
    EXPECT_EQ(0, run_program(standin(L"VXL5.EXE"), L"", here, 30000));
    EXPECT_EQ("", read_file("PFU_LIST.PFU"));
    EXPECT_EQ(0, run_program(standin(L"VXL5.EXE"), L"$f", here, 30000));
    std::string list = read_file("PFU_LIST.PFU");
    ASSERT_GE(list.size(), 7u);
    EXPECT_EQ("ID_CODE  : 100\r\n", list.substr(0, 16));
    EXPECT_EQ("\r\nKONEC\r\n", list.substr(list.size() - 9));
    {
        // The inner block ends the override before CONFIG.EXE runs, which is expected to return 0.
        STANDIN_EXIT code(L"1");
        EXPECT_EQ(1, run_program(standin(L"VXL5.EXE"), L"$f", here, 30000));
    }
    EXPECT_EQ(0, run_program(standin(L"CONFIG.EXE"), L"", here, 30000));
}

// The uninstaller stand-in leaves its arguments in the target, the parent of its EXE directory.
TEST(Standins, UninstallerLeavesItsArguments) {
    TEMP_DIR dir;
    // The space and the accented letter check that such a path reaches the arguments file
    // unbroken.
    std::wstring target = WIDE_w(dir.path().c_str()) + L"\\cíl x";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((target + L"\\EXE").c_str(), nullptr));
    std::wstring exe = target + L"\\EXE\\KREMOVE.EXE";
    ASSERT_TRUE(CopyFileW(standin(L"KREMOVE.EXE").c_str(), exe.c_str(), FALSE));
    {
        STANDIN_EXIT code(L"3");
        EXPECT_EQ(3, run_program(exe, L"-r", L"", 30000));
    }
    EXPECT_EQ(WIDE_to_utf8(WIDE_n(exe.c_str()).c_str()) + "\r\n-r\r\n", slurp(target + L"\\KREMOVE.ARGS"));
    EXPECT_EQ(0, run_program(exe, L"", L"", 30000));
    // Only the path line remains, so a second run replaces the file instead of appending to it.
    EXPECT_EQ(WIDE_to_utf8(WIDE_n(exe.c_str()).c_str()) + "\r\n", slurp(target + L"\\KREMOVE.ARGS"));
}

// kdist.exe takes wide arguments and file names and writes CP1250 into the list and labels.
TEST(Standins, KdistProgramOnWindows) {
    TEMP_DIR dir;
    std::wstring here = WIDE_w(dir.path().c_str());
    ASSERT_TRUE(CreateDirectoryW((here + L"\\zdroj").c_str(), nullptr));
    put(here + L"\\zdroj\\můj soubor.bin", "obsah");
    // The manifest is written as UTF-8, while the outputs below are compared with the narrow
    // literals byte for byte.
    put(here + L"\\m.txt", WIDE_to_utf8("VXL5.EXE|EXE|zdroj\\můj soubor.bin|Hlavní program\n"));
    EXPECT_EQ(0, run_program(build_dir() + L"kdist.exe", L"--quiet --user \"Žluťoučký kůň\" --set 3 --out dist m.txt",
                             here, 30000));
    EXPECT_EQ("DISK: 1\r\nDISK_SET: 3\r\nUSER: Žluťoučký kůň\r\n", read_file("dist\\A.VXL"));
    EXPECT_EQ("obsah", read_file("dist\\VXL5.EXE"));
    std::string list = read_file("dist\\DISKLIST.LST");
    // A 92-byte header plus one 140-byte record for the single file; the size is asserted first
    // because the next checks read at fixed offsets.
    ASSERT_EQ(92u + 140u, list.size());
    EXPECT_EQ("Žluťoučký kůň", std::string(list.c_str() + 2));
    // The label starts 58 bytes into the first record, at byte 150, and is read up to its
    // terminating zero.
    EXPECT_EQ("Hlavní program", std::string(list.c_str() + 92 + 58));

    put(here + L"\\m.txt", "CON|.|zdroj\\x\n");
    EXPECT_EQ(1, run_program(build_dir() + L"kdist.exe", L"--out dist2 m.txt", here, 30000));
    // An unknown option gives 2, distinct from the 1 for a manifest that fails.
    EXPECT_EQ(2, run_program(build_dir() + L"kdist.exe", L"--bogus", here, 30000));
}
