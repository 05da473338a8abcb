// The main window's status bar under Wine: layout from the measured font and grip, texts,
// the clock, progress bars and the progress lines of the reporting service.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/wide.h"
#include "support/script.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "win/we.h"

#include "common/hold.h"
#include "wine/frame_support.h"

static std::string window_text(HWND w) {
    wchar_t text[300] = {};
    GetWindowTextW(w, text, 300);
    return WIDE_n(text);
}

// Height from the default GUI font; field edges from the width, the settings and the grip;
// missing settings are written back with their defaults.
TEST(Status, Layout) {
    FRAME f;
    C_SBAR* bar = f.main()->status_bar;
    TEXTMETRICW tm = font_metrics(bar->window, (HFONT)GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(2 * 2 + tm.tmHeight + tm.tmExternalLeading + 2 * 1, SBAR_height(bar));

    RECT b;
    GetClientRect(bar->window, &b);
    int32_t w = b.right, g = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(w - 360 - g, bar->edge_1);
    EXPECT_EQ(w - 260 - g, bar->edge_2);
    EXPECT_EQ(w - 160 - g, bar->edge_3);
    EXPECT_EQ(w - g, bar->edge_4);
    int32_t v = 0;
    EXPECT_EQ(1, WCO_get_int_in(WCO_store, "SBAR_status_bar_settings", "coord_field_size", &v));
    EXPECT_EQ(160, v);

    // A wider clock field from the store; a maximised window has no grip.
    WCO_put_int_in(WCO_store, "SBAR_status_bar_settings", "coord_field_size", 200);
    ShowWindow(f.window(), SW_MAXIMIZE);
    drain();
    GetClientRect(bar->window, &b);
    EXPECT_EQ(b.right - 400, bar->edge_1);
    EXPECT_EQ(b.right, bar->edge_4);
    ShowWindow(f.window(), SW_RESTORE);
    drain();

    // Inside the grip's column the bar answers as the window's sizing corner.
    RECT r;
    GetWindowRect(bar->window, &r);
    int32_t mid = (r.top + r.bottom) / 2;
    EXPECT_EQ(HTBOTTOMRIGHT, SendMessageW(bar->window, WM_NCHITTEST, 0, MAKELPARAM(r.right - g / 2, mid)));
    EXPECT_NE(HTBOTTOMRIGHT, SendMessageW(bar->window, WM_NCHITTEST, 0, MAKELPARAM(r.right - g - 5, mid)));
}

// Fields take texts up to 250 characters; other field numbers are ignored; field 0 is
// what the bar's window text reads.
TEST(Status, FieldTexts) {
    FRAME f;
    C_SBAR* bar = f.main()->status_bar;
    EXPECT_EQ(1, SBAR_set_text(bar, 0, "Kopíruji soubor"));
    EXPECT_EQ(1, SBAR_set_text(bar, 4, "x"));
    EXPECT_EQ(1, SBAR_set_text(bar, -1, "x"));
    EXPECT_EQ(1, SBAR_set_text(bar, 1, nullptr));
    EXPECT_EQ("Kopíruji soubor", window_text(bar->window));
    SBAR_set_text(bar, 1, std::string(300, 'i').c_str());
    EXPECT_EQ(250u, strlen(bar->field_text[1]));
    SBAR_clear(bar, 0);
    EXPECT_EQ("", window_text(bar->window));

    UMAIN_set_document_state(f.main(), UMAIN_MODIFIED);
    EXPECT_STREQ("modifikováno", bar->field_text[2]);
    UMAIN_set_document_state(f.main(), UMAIN_SAVING);
    EXPECT_STREQ("Ukládání", bar->field_text[2]);
    UMAIN_clear_document_state(f.main(), UMAIN_SAVING | UMAIN_MODIFIED);
    EXPECT_STREQ("", bar->field_text[2]);
}

// The window presenter shows progress lines in field 0 and hands them to the main window.
TEST(Status, MessagesGoToFieldZero) {
    FRAME f;
    C_WEP* saved = WE_set_presenter(WE_window_presenter());
    WE_message("Instalace proběhla úspěšně");
    EXPECT_EQ("Instalace proběhla úspěšně", window_text(f.main()->status_bar->window));
    WE_message_f("%d %%", 50);
    EXPECT_EQ("50 %", window_text(f.main()->status_bar->window));
    WE_message("");
    EXPECT_EQ("", window_text(f.main()->status_bar->window));
    WE_set_presenter(saved);
    EXPECT_EQ((std::vector<std::string>{"Instalace proběhla úspěšně", "50 %", ""}), f.main()->lines);
}

// The clock field shows the time and date and moves on within a little over a second;
// a screen gets its own timer as often.
TEST(Status, ClockRuns) {
    FRAME f;
    BW_post_screen_push(f.window(), 1);
    drain();
    C_SBAR* bar = f.main()->status_bar;
    std::string first = bar->field_text[3];
    EXPECT_NE(std::string::npos, first.find(' ')) << first;
    EXPECT_TRUE(pump_until([&] { return first != bar->field_text[3]; }, 1100)) << first;
    EXPECT_TRUE(pump_until([&] { return f.main()->screen(0)->timers > 0; }, 1100));
}

// Waits until the tick count moved on by 10 ms (Wine's count can lag behind a plain sleep).
static void ten_ms_pass() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 10)
        Sleep(2);
}

// Active bars share field 0's text area; each fills in proportion to its value.
TEST(Status, ProgressBars) {
    FRAME f;
    C_SBAR* bar = f.main()->status_bar;
    drain();
    int16_t a = SBAR_progress_start(bar, 0, 200);
    int16_t b = SBAR_progress_start(bar, 10, 10); // no range: shows the time taken instead
    ASSERT_EQ(0, a);
    ASSERT_EQ(1, b);
    const RECT& t = bar->text_rect[0];
    int32_t width = t.right - t.left, height = t.bottom - t.top;
    ASSERT_GT(width, 0);
    EXPECT_EQ(t.top, bar->progress[0].top);
    EXPECT_EQ(t.top + height / 2, bar->progress[1].top);

    ten_ms_pass();
    SBAR_progress_update(bar, a, 100);
    EXPECT_EQ(t.left + (int32_t)(100 * ((double)width / 200)), bar->progress[0].right);
    ten_ms_pass();
    SBAR_progress_update(bar, a, 500);
    EXPECT_EQ(t.left + width, bar->progress[0].right);
    SBAR_progress_update(bar, a, 0); // within 10 ms of the last drawing: value kept, not drawn
    EXPECT_EQ(0, bar->progress[0].current);
    EXPECT_EQ(t.left + width, bar->progress[0].right);

    ten_ms_pass();
    SBAR_progress_update(bar, b, 10);
    std::string elapsed = bar->field_text[0];
    ASSERT_EQ(8u, elapsed.size()) << elapsed;
    EXPECT_EQ(':', elapsed[2]);
    EXPECT_EQ(':', elapsed[5]);

    SBAR_progress_end(bar, a);
    EXPECT_EQ(0, bar->progress[0].active);
    EXPECT_EQ(t.top, bar->progress[1].top); // the other bar takes the whole height
    for (int i = 0; i < SBAR_PROGRESS - 1; i++)
        SBAR_progress_start(bar, 0, 1);
    EXPECT_EQ(-1, SBAR_progress_start(bar, 0, 1));
    SBAR_progress_clear(bar);
    EXPECT_EQ(0, SBAR_progress_start(bar, 0, 1));
}
