#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/ifl.h"
#include "support/run.h"
#include "support/script.h"
#include "support/win_files.h"

// "$f" writes the function list and ends by itself with 0, without a window that waits.
TEST(Kinstall, FunctionListSwitch) {
    for (const wchar_t* sw : {L"$f", L"$F"}) {
        TEMP_DIR dir;
        EXPECT_EQ(0, run_program(build_dir() + L"KINSTALL.exe", sw, WIDE_w(dir.path().c_str()), 30000));
        EXPECT_EQ("KONEC\r\n", read_file("PFU_LIST.PFU"));
        EXPECT_EQ("", read_file("MMBIN.MM"));
    }
}

// Both shipped programs say in their PE headers that they need Windows 6.0 (Vista), whose
// functions they import, so that an older Windows refuses them with its own message.
TEST(Kinstall, HeadersNameTheWindowsTheProgramsNeed) {
    for (const wchar_t* name : {L"KINSTALL.exe", L"KREMOVE.exe"}) {
        SCOPED_TRACE(WIDE_n(name));
        HMODULE m = LoadLibraryExW((build_dir() + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE);
        ASSERT_NE(nullptr, m);
        // A data-file mapping is tagged in the low bits of its handle.
        auto* base = (const BYTE*)((ULONG_PTR)m & ~(ULONG_PTR)3);
        auto* dos = (const IMAGE_DOS_HEADER*)base;
        auto* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
        EXPECT_EQ(IMAGE_SUBSYSTEM_WINDOWS_GUI, nt->OptionalHeader.Subsystem);
        EXPECT_EQ(6, nt->OptionalHeader.MajorSubsystemVersion);
        EXPECT_EQ(0, nt->OptionalHeader.MinorSubsystemVersion);
        EXPECT_EQ(6, nt->OptionalHeader.MajorOperatingSystemVersion);
        FreeLibrary(m);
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

// Sum of the pixels of an area of a window as the screen shows it (the window belongs to
// another process, so its pixels are read from the screen).
static unsigned long area_sum(HWND w, RECT r) {
    MapWindowPoints(w, nullptr, (POINT*)&r, 2);
    WINDOW_DC dc(nullptr);
    unsigned long sum = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            sum = sum * 31 + GetPixel(dc.get(), x, y);
    return sum;
}

// Without switches the main window opens in the middle of the work area, with the status
// bar and its running clock; the system close ends the program with 0.
TEST(Kinstall, PlainStartShowsMainWindow) {
    TEMP_DIR dir;
    RUNNING_PROGRAM kinstall(build_dir() + L"KINSTALL.exe", L"", WIDE_w(dir.path().c_str()));
    ASSERT_TRUE(kinstall.started());
    HWND main = (HWND)kinstall.wait_window_of_class(L"UNI_MAIN_WINDOW", 30000);
    ASSERT_NE(nullptr, main);

    RECT work, r;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(main, &r);
    EXPECT_EQ((work.right - work.left) / 2 - 300, r.left);
    EXPECT_EQ((work.bottom - work.top) / 2 - 220, r.top);
    EXPECT_EQ(600, r.right - r.left);
    EXPECT_EQ(440, r.bottom - r.top);

    // The bar spans the client area's width once the window is laid out.
    HWND bar = nullptr;
    RECT client, b;
    EXPECT_TRUE(eventually([&] {
        bar = FindWindowExW(main, nullptr, L"SBAR_CLASS_NAME", nullptr);
        GetClientRect(main, &client);
        return bar && GetClientRect(bar, &b) && b.right == client.right && b.bottom > 0;
    }));
    ASSERT_NE(nullptr, bar);
    // The clock field at the right end: its pixels change within a little over a second.
    RECT clock = {b.right - 200, 0, b.right - 20, b.bottom};
    unsigned long before = area_sum(bar, clock);
    EXPECT_TRUE(eventually([&] { return area_sum(bar, clock) != before; }, 2500));

    // The installer form fills the client area, with its start button.
    HWND form = nullptr, start = nullptr;
    EXPECT_TRUE(eventually([&] {
        form = FindWindowExW(main, nullptr, L"IBS_CLIENT_AREA_WINDOW", nullptr);
        start = form ? GetDlgItem(form, 14) : nullptr;
        return start != nullptr;
    }));
    wchar_t caption[40] = L"";
    if (start) GetWindowTextW(start, caption, 40);
    EXPECT_EQ(std::wstring(L"&Start instalace"), caption);

    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(0, kinstall.wait_exit(30000));
}

// The default source is the directory of the program itself as the system knows it, also
// when it was started by a bare relative name from another directory. The test starts
// this test program so, and the started copy writes the parameter block's source path.
TEST(Kinstall, DefaultSourceIsTheProgramsOwnDirectory) {
    wchar_t out[MAX_PATH] = L"";
    if (GetEnvironmentVariableW(L"KORVAN_SOURCE_OUT", out, MAX_PATH)) {
        INST_PARAMS* params = nullptr;
        ASSERT_TRUE(IFL_create(&params));
        write_file(WIDE_n(out).c_str(), params->source);
        IFL_destroy(&params);
        return;
    }
    TEMP_DIR dir;
    std::wstring result = WIDE_w(dir.path().c_str()) + L"\\SOURCE.TXT";
    std::wstring program = build_dir() + L"wine_tests.exe";
    std::wstring line = L"wine_tests --gtest_filter=Kinstall.DefaultSourceIsTheProgramsOwnDirectory";
    // The started copy must not write this run's results.
    wchar_t results[MAX_PATH * 2] = L"";
    bool had_results = GetEnvironmentVariableW(L"GTEST_OUTPUT", results, MAX_PATH * 2) != 0;
    SetEnvironmentVariableW(L"GTEST_OUTPUT", nullptr);
    SetEnvironmentVariableW(L"KORVAN_SOURCE_OUT", result.c_str());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  WIDE_w(dir.path().c_str()).c_str(), &si, &pi);
    SetEnvironmentVariableW(L"KORVAN_SOURCE_OUT", nullptr);
    if (had_results) SetEnvironmentVariableW(L"GTEST_OUTPUT", results);
    ASSERT_TRUE(started);
    HOLD_HANDLE process(pi.hProcess), thread(pi.hThread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.get(), 60000));
    std::string expected = WIDE_n(build_dir().c_str());
    ST_upper(&expected[0]);
    EXPECT_EQ(expected, read_file("SOURCE.TXT"));
}

// In checking mode the window's run is recorded whole: every object of the framework is
// taken and released through the memory manager, and the end record closes the file.
TEST(Kinstall, MemoryCheckingWindowRun) {
    TEMP_DIR dir;
    RUNNING_PROGRAM kinstall(build_dir() + L"KINSTALL.exe", L"$m", WIDE_w(dir.path().c_str()));
    HWND main = (HWND)kinstall.wait_window_of_class(L"UNI_MAIN_WINDOW", 30000);
    ASSERT_NE(nullptr, main);
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(0, kinstall.wait_exit(30000));
    std::string mm = read_file("MMBIN.MM");
    ASSERT_GE(mm.size(), 2u * (38 + 210));
    EXPECT_EQ(3, mm[mm.size() - 248]);
    std::string fi = read_file("DATA.FI");
    EXPECT_EQ(std::string::npos, fi.find("!!!")) << fi;
}
