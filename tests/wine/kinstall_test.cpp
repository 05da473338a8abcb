#include <windows.h>

#include <gtest/gtest.h>

#include "common/wide.h"
#include "support/run.h"
#include "support/script.h"

// "$f" writes the function list and ends by itself with 0, without a window that waits.
TEST(Kinstall, FunctionListSwitch) {
    for (const wchar_t* sw : {L"$f", L"$F"}) {
        TEMP_DIR dir;
        EXPECT_EQ(0, run_program(build_dir() + L"KINSTALL.exe", sw, WIDE_w(dir.path().c_str()), 30000));
        EXPECT_EQ("KONEC\r\n", read_file("PFU_LIST.PFU"));
        EXPECT_EQ("", read_file("MMBIN.MM"));
    }
}

// With "$m" as well, the run is recorded from its start to its end.
TEST(Kinstall, MemoryCheckingRun) {
    TEMP_DIR dir;
    ASSERT_EQ(0, run_program(build_dir() + L"KINSTALL.exe", L"-x $f $M", WIDE_w(dir.path().c_str()), 30000));
    std::string mm = read_file("MMBIN.MM");
    ASSERT_GE(mm.size(), 2u * (38 + 210));
    EXPECT_EQ(2, mm[0]);
    std::string start_line(mm.c_str() + 38 + 10);
    EXPECT_NE(std::string::npos, start_line.find("KINSTALL.exe -x $f $M ")) << start_line;
    EXPECT_EQ(3, mm[mm.size() - 248]);
    std::string fi = read_file("DATA.FI");
    EXPECT_NE(std::string::npos, fi.find("Otevreni souboru PFU_LIST.PFU v rezimu w+t")) << fi;
    EXPECT_EQ(std::string::npos, fi.find("!!!")) << fi;
}

// Without switches the configuration record is loaded and the user is told, in Czech,
// that there is no window yet; the program ends when the box is closed.
TEST(Kinstall, PlainStartReportsMissingWindow) {
    TEMP_DIR dir;
    RUNNING_PROGRAM kinstall(build_dir() + L"KINSTALL.exe", L"", WIDE_w(dir.path().c_str()));
    ASSERT_TRUE(kinstall.started());
    HWND box = (HWND)kinstall.wait_window(WIDE_w(" Chyba "), 30000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(WIDE_w("Okno instalace v této verzi ještě není k dispozici."), child_text(box, L"Static"));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0, kinstall.wait_exit(30000));
}
