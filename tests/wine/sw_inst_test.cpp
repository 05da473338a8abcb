// The installer form inside a test main window: its control table laid out from the
// measured font, its keyboard order and mnemonics, its path rules and its ready state.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "common/fe.h"
#include "common/mm.h"
#include "common/st.h"
#include "menu/sw_inst.h"
#include "support/script.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "swin2/umain.h"

#include "wine/form_support.h"
#include "wine/frame_support.h"
#include "wine/suite_support.h"

namespace {

// A packed distribution of the suite with a large file of noise first, and the form with
// its paths typed in.
C_SW_INST* form_with_large_file(WORLD& w, FRAME& f, size_t size) {
    std::string big(size, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)((i * 2654435761u) >> 13);
    put(w.data + "VELKÝ.DAT", big);
    w.make_distribution("--packed", "", {"VELKÝ.DAT|DATA|" + w.data + "VELKÝ.DAT|Velká data"});
    C_SW_INST* s = open_installer_form(f);
    SCR_set_text(s, 7, w.dist.c_str());
    SCR_set_text(s, 10, w.target.c_str());
    return s;
}

typedef void (*BYTES_HOOK)(uint64_t done, uint64_t size);

// Presses Start and, once the worker is past the form's start (the hook is read per block),
// puts `hook` in the bytes hook; gives the form's own hook, which `hook` passes on to.
BYTES_HOOK start_hooked(C_SW_INST* s, BYTES_HOOK hook) {
    SendMessageW(SCR_find(s, 14)->window, BM_CLICK, 0, 0);
    EXPECT_EQ(1, s->running);
    BYTES_HOOK form = INST_bytes_hook;
    INST_bytes_hook = hook;
    return form;
}

RECT rect_in_form(C_SW_INST* s, int32_t id) {
    RECT r;
    GetWindowRect(SCR_find(s, id)->window, &r);
    MapWindowPoints(nullptr, s->window, (POINT*)&r, 2);
    return r;
}

} // namespace

// Every control stands where its units put it with the font measured on this display.
TEST(InstallerForm, LayoutFromMeasuredFont) {
    FRAME f;
    C_SW_INST* s = open_installer_form(f);
    TEXTMETRICW m = font_metrics(s->window, s->font.get());
    const int32_t cw = m.tmAveCharWidth + 1, lh = m.tmHeight + m.tmExternalLeading;
    struct CASE {
        int32_t id, x, y, w, h;
    };
    const CASE cases[] = {
        {2, 250, 700, 1300, 210},   {6, 250, 1320, 1300, 210},  {7, 1600, 1320, 2600, 210},
        {8, 4250, 1320, 1300, 210},
        {14, 900, 2560, 1300, 300}, {16, 2300, 2560, 1300, 300},
        {15, 3700, 2560, 1300, 300},
    };
    for (const CASE& c : cases) {
        RECT r = rect_in_form(s, c.id);
        EXPECT_EQ(c.x * cw / 60, r.left) << c.id;
        EXPECT_EQ(c.y * lh / 130, r.top) << c.id;
        EXPECT_EQ(c.w * cw / 60, r.right - r.left) << c.id;
        EXPECT_EQ(c.h * lh / 130, r.bottom - r.top) << c.id;
    }
    // The title spans the page less 100 units; the check boxes and the info lines reach
    // 50 units short of the page's right edge.
    RECT client, t = rect_in_form(s, 1);
    GetClientRect(s->window, &client);
    int32_t page = SCR_pixels_to_x(s, client.right);
    EXPECT_EQ((page - 100) * cw / 60, t.right - t.left);
    for (int32_t id : {12, 13, 18, 21}) {
        RECT r = rect_in_form(s, id);
        int32_t x = id < 18 ? 1600 : 900;
        EXPECT_EQ(x * cw / 60, r.left) << id;
        EXPECT_EQ((page - x - 50) * cw / 60, r.right - r.left) << id;
    }
    EXPECT_EQ(COL_get(WGD_app->colour_table, 6), s->background_colour);

    char text[200];
    SCR_get_text(s, 5, text, sizeof text);
    EXPECT_STREQ("Plná verze  5.003-016", text);
    SCR_get_text(s, 18, text, sizeof text);
    EXPECT_STREQ("Vážení přátelé, blahopřejeme Vám k pořízení nové verze systému Korvan.", text);
    char title[100];
    BW_get_title(f.main(), title, 99);
    EXPECT_STREQ("Instalace návrhového systému pro elektroniku Korvan", title);
}

// Ready state: the abort button off, the source edit focused, the desktop box ticked; Tab
// walks the table's order, Alt+Z and Alt+C reach the two edits through their labels.
TEST(InstallerForm, ReadyStateAndKeyboard) {
    FRAME f;
    C_SW_INST* s = open_installer_form(f);
    EXPECT_FALSE(SCR_is_enabled(s, 16));
    EXPECT_TRUE(SCR_is_enabled(s, 14));
    EXPECT_EQ(7, SCR_focused_id(s));
    EXPECT_EQ(1, CHECK_get(SCR_find(s, 12)));
    std::vector<int32_t> order;
    for (int i = 0; i < 8; i++) {
        loop_key(WM_KEYDOWN, VK_TAB);
        order.push_back(SCR_focused_id(s));
    }
    std::vector<int32_t> expected = {8, 10, 11, 12};
    if (SCR_is_enabled(s, 13)) expected.push_back(13);
    for (int32_t id : {14, 15, 7, 8, 10})
        expected.push_back(id);
    expected.resize(8);
    EXPECT_EQ(expected, order);
    EXPECT_TRUE(loop_key(WM_SYSKEYDOWN, 'C', false, true));
    EXPECT_EQ(10, SCR_focused_id(s));
    EXPECT_TRUE(loop_key(WM_SYSKEYDOWN, 'Z', false, true));
    EXPECT_EQ(7, SCR_focused_id(s));
    // The check box toggles through the form.
    SendMessageW(SCR_find(s, 12)->window, BM_CLICK, 0, 0);
    drain();
    EXPECT_EQ(0, CHECK_get(SCR_find(s, 12)));
}

// A typed path is taken in its normal form (drive letter, single backslashes, a backslash
// at the end); a long path is kept whole. A path that cannot be stays in the edit as typed,
// and the path in force stays too (the start names what is wrong).
TEST(InstallerForm, PathEdits) {
    FRAME f;
    C_SW_INST* s = open_installer_form(f);
    std::string before = s->params->target;
    struct CASE {
        const char* typed;
        std::string target, shown;
    };
    std::string long_path = "D:\\" + std::string(300, 'a') + "\\Korvan\\";
    const CASE cases[] = {
        {"VXL5", before, "VXL5"},
        {"D:\\CAD", "D:\\CAD\\", "D:\\CAD\\"},
        {"e:/Programy//./VXL5", "E:\\Programy\\VXL5\\", "E:\\Programy\\VXL5\\"},
        {long_path.c_str(), long_path, long_path},
    };
    for (const CASE& c : cases) {
        SCR_set_text(s, 10, c.typed);
        s->on_control_command(10, EN_KILLFOCUS);
        EXPECT_EQ(c.target, std::string(s->params->target)) << c.typed;
        char shown[1100];
        SCR_get_text(s, 10, shown, sizeof shown);
        EXPECT_EQ(c.shown, std::string(shown));
    }
    char target[1100];
    SW_INST_target_for("C:\\Programy", target);
    EXPECT_STREQ("C:\\Programy\\VXL5\\", target);
    SW_INST_target_for("D:\\vxl5old", target);
    EXPECT_STREQ("D:\\vxl5old\\", target);
    SCRIPT().allow_internal();
    EXPECT_EQ(nullptr, SW_INST_edition_label(5));
    EXPECT_STREQ("Plná verze", SW_INST_edition_label(1));
}

// A run that fails (no distribution at the source) says so, ends the running state and
// gives the ready state back, with the abort button off again.
TEST(InstallerForm, FailedRunReturnsToReady) {
    TEMP_DIR empty;
    FRAME f;
    C_SW_INST* s = open_installer_form(f);
    std::string source = empty.path() + "\\";
    SCR_set_text(s, 7, source.c_str());
    s->on_control_command(7, EN_KILLFOCUS);
    SCRIPT().clear();
    SendMessageW(SCR_find(s, 14)->window, BM_CLICK, 0, 0);
    wait_for_run(s);
    std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("DISKLIST.LST")) << errors[0];
    std::vector<std::string> lines = SCRIPT().texts(REPORT_MESSAGE);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Instalace nebyla úspěšná", lines.back());
    for (int32_t id : {7, 8, 10, 11, 12, 14, 15})
        EXPECT_TRUE(SCR_is_enabled(s, id)) << id;
    EXPECT_FALSE(SCR_is_enabled(s, 16));
    EXPECT_EQ(s->quick_launch_available, SCR_is_enabled(s, 13));
}

namespace {
std::vector<int32_t> progress_seen;
std::atomic<int> samples_taken(0);
C_SBAR* progress_bar_of = nullptr;
void CALLBACK sample_progress(HWND, UINT, UINT_PTR, DWORD) {
    for (const SBAR_PROGRESS_RECORD& p : progress_bar_of->progress)
        if (p.active) progress_seen.push_back(p.current);
    samples_taken++;
}
BYTES_HOOK shown_hook = nullptr;
bool held = false;
// On the run's thread, halfway through the large file: waits for a few samples, so that the
// window thread is seen showing the bar there however fast the file unpacks.
void hold_inside(uint64_t done, uint64_t size) {
    shown_hook(done, size);
    if (held || size < (8u << 20) || done < size / 2) return;
    held = true;
    int start = samples_taken;
    for (int i = 0; i < 400 && samples_taken < start + 5; i++)
        Sleep(5);
}
} // namespace

// During the transfer the status bar's progress bar follows the bytes of the listed files,
// inside a large file too, and only rises; a complete run ends it.
TEST(InstallerForm, ProgressBarFollowsTheBytes) {
    WORLD w;
    FRAME f;
    C_SW_INST* s = form_with_large_file(w, f, 24 << 20);
    progress_seen.clear();
    progress_bar_of = f.main()->status_bar;
    uint32_t saved = SW_INST_progress_ms;
    SW_INST_progress_ms = 0; // every step, so that the samples see them all
    UINT_PTR timer = SetTimer(nullptr, 0, 1, sample_progress);
    held = false;
    shown_hook = start_hooked(s, hold_inside);
    wait_for_run(s);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(held);
    SW_INST_progress_ms = saved;
    EXPECT_EQ("Instalace proběhla úspěšně", SCRIPT().texts(REPORT_MESSAGE).back());
    ASSERT_FALSE(progress_seen.empty());
    EXPECT_TRUE(std::is_sorted(progress_seen.begin(), progress_seen.end()));
    // The large file is nearly all of the bytes: the bar moves while it is unpacked.
    int inside = 0;
    for (size_t i = 1; i < progress_seen.size(); i++)
        if (progress_seen[i] != progress_seen[i - 1] && progress_seen[i] < SW_INST_PROGRESS_STEPS * 9 / 10) inside++;
    EXPECT_GE(inside, 1) << progress_seen.size() << " samples, last " << progress_seen.back();
    for (const SBAR_PROGRESS_RECORD& p : f.main()->status_bar->progress)
        EXPECT_FALSE(p.active);
}

namespace {
BYTES_HOOK form_hook = nullptr;
HWND abort_button = nullptr;
bool pressed = false;
// On the run's thread, inside the large file: the abort button is pressed on the window
// thread, and this block waits until the press has been taken.
void press_abort_inside(uint64_t done, uint64_t size) {
    form_hook(done, size);
    if (pressed || size < (8u << 20)) return;
    pressed = true;
    PostMessageW(abort_button, BM_CLICK, 0, 0);
    for (int i = 0; i < 2000 && !INST_state.abort_request; i++)
        Sleep(5);
}
} // namespace

// The run goes on its own thread: the form takes its messages meanwhile, and the abort
// button pressed inside a large file is asked about before the file ends. No goes on to a
// complete installation; Yes stops it there, the half-made file gone, no error shown and
// the form ready again.
TEST(InstallerForm, AbortInsideALargeFile) {
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "yes" : "no");
        WORLD w;
        FRAME f;
        C_SW_INST* s = form_with_large_file(w, f, 8 << 20);
        SCRIPT().clear();
        SCRIPT().answer("Přerušit instalaci ?", confirm ? WE_RES_OK : WE_RES_NO);
        abort_button = SCR_find(s, 16)->window;
        pressed = false;
        form_hook = start_hooked(s, press_abort_inside);
        wait_for_run(s);
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_EQ(std::vector<std::string>{}, SCRIPT().texts(WE_BOX_ERROR));
        EXPECT_EQ(confirm ? "Instalace nebyla úspěšná" : "Instalace proběhla úspěšně",
                  SCRIPT().texts(REPORT_MESSAGE).back());
        EXPECT_EQ(!confirm, exists(w.target + "DATA\\VELKÝ.DAT"));
        EXPECT_EQ(!confirm, SCR_is_enabled(s, 15) && !SCR_is_enabled(s, 14));
        EXPECT_FALSE(SCR_is_enabled(s, 16));
        if (confirm) {
            EXPECT_TRUE(SCR_is_enabled(s, 14));
        }
    }
}

// A transfer quicker than the form's message period still moves the bar: it follows every
// step, so that when the next file is asked about the bar shows the bytes done before it.
TEST(InstallerForm, ProgressBarKeepsUpWithAQuickTransfer) {
    WORLD w;
    put(w.data + "VELKÝ.DAT", std::string(24 << 20, 'k'));
    w.make_distribution("", "", {"VELKÝ.DAT|DATA|" + w.data + "VELKÝ.DAT|Velká data"});
    ASSERT_TRUE(FE_delete((w.dist + "ČTIMĚ.TXT").c_str())); // the last file: its diskette asked for
    FRAME f;
    C_SW_INST* s = open_installer_form(f);
    SCR_set_text(s, 7, w.dist.c_str());
    SCR_set_text(s, 10, w.target.c_str());
    C_SBAR* bar = f.main()->status_bar;
    int32_t filled = -1, width = 0;
    SCRIPT().answer("Vlož DISK1", WE_RES_OK, [&] {
        for (const SBAR_PROGRESS_RECORD& p : bar->progress)
            if (p.active) {
                filled = p.right - p.left;
                width = bar->text_rect[0].right - bar->text_rect[0].left;
            }
    });
    SCRIPT().answer("nenalezen, vynechat", WE_RES_OK);
    uint32_t saved = SW_INST_progress_ms;
    SW_INST_progress_ms = 0xFFFFFFFFu; // messages never taken during the transfer
    SendMessageW(SCR_find(s, 14)->window, BM_CLICK, 0, 0);
    wait_for_run(s);
    SW_INST_progress_ms = saved;
    drain();
    ASSERT_GT(width, 0);
    EXPECT_GT(filled, width / 2) << width;
}
