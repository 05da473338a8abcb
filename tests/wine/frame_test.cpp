// The window framework under Wine: application object, main window, screens, keys,
// scrolling, the loop and the pump.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/mm.h"
#include "common/st.h"
#include "support/script.h"
#include "swin/dialog.h"
#include "swin/key.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "swin/wrc.h"
#include "win/pfu.h"

#include "common/hold.h"
#include "wine/frame_support.h"

static std::vector<int> kinds(const TEST_MAIN* m) {
    std::vector<int> k;
    for (int i = 0; i < m->count(); i++)
        k.push_back(m->screens[i] ? m->screens[i]->screen_kind : -1);
    return k;
}

// Push, replace and pop act on the top of the stack; every screen fills the client area
// above the status bar.
TEST(Frame, ScreenStack) {
    FRAME f;
    TEST_MAIN* m = f.main();
    BW_post_screen_push(f.window(), 1);
    BW_post_screen_push(f.window(), 2);
    drain();
    EXPECT_EQ((std::vector<int>{1, 2}), kinds(m));
    BW_post_screen_replace(f.window(), 3);
    drain();
    EXPECT_EQ((std::vector<int>{1, 3}), kinds(m));

    RECT client, screen;
    GetClientRect(f.window(), &client);
    GetWindowRect(m->screens[1]->window, &screen);
    MapWindowPoints(nullptr, f.window(), (POINT*)&screen, 2);
    EXPECT_EQ(0, screen.left);
    EXPECT_EQ(0, screen.top);
    EXPECT_EQ(client.right, screen.right);
    EXPECT_EQ(client.bottom - SBAR_height(m->status_bar), screen.bottom);

    BW_post_screen_pop(f.window());
    drain();
    EXPECT_EQ((std::vector<int>{1}), kinds(m));
    BW_post_screen_pop(f.window());
    BW_post_screen_pop(f.window()); // on an empty stack: nothing, and nothing reported
    drain();
    EXPECT_EQ(0, m->count());
    EXPECT_TRUE(SCRIPT().reports.empty());

    // A replace on an empty stack fills slot 0; a kind nobody knows leaves the slot empty.
    BW_post_screen_replace(f.window(), 4);
    BW_post_screen_push(f.window(), m->unknown_kind);
    drain();
    EXPECT_EQ((std::vector<int>{4}), kinds(m));
}

TEST(Frame, FullScreenStackRefusesAPush) {
    FRAME f;
    for (int i = 0; i < UMAIN_SCREENS + 1; i++)
        BW_post_screen_push(f.window(), (int16_t)(i + 1));
    SCRIPT().allow_internal();
    drain();
    EXPECT_EQ(UMAIN_SCREENS, f.main()->count());
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
}

// A screen that refuses keeps itself, the screens below it and the window; the exit
// function is offered again.
TEST(Frame, RefusingScreenStopsPopReplaceAndClose) {
    C_PFU* saved = PFU_registry;
    PFU_registry = nullptr;
    ASSERT_TRUE(PFU_create(PFU_registry));
    PFU_ENTRY table[2] = {};
    table[0].id = UMAIN_EXIT_FUNCTION;
    table[0].state = PFU_DISABLED;
    table[1].state = PFU_END;
    PFU_register(PFU_registry, table);
    FRAME f;
    TEST_MAIN* m = f.main();
    BW_post_screen_push(f.window(), 1);
    BW_post_screen_push(f.window(), 2);
    drain();
    m->screen(1)->agree = 0;
    BW_post_screen_pop(f.window());
    BW_post_screen_replace(f.window(), 5);
    PostMessageW(f.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(f.window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(drain());
    EXPECT_TRUE(IsWindow(f.window()));
    EXPECT_EQ((std::vector<int>{1, 2}), kinds(m));
    EXPECT_EQ(PFU_NORMAL, PFU_get_state(PFU_registry, UMAIN_EXIT_FUNCTION));
    PFU_destroy(PFU_registry);
    PFU_registry = saved;
}

// The system close and a close from outside both ask every screen, top first; then the
// window goes and the loop gets its quit message with code 0.
TEST(Frame, CloseRequestClosesScreensThenWindow) {
    for (UINT how : {(UINT)WM_SYSCOMMAND, (UINT)WM_CLOSE}) {
        FRAME f;
        TEST_MAIN* m = f.main();
        BW_post_screen_push(f.window(), 1);
        BW_post_screen_push(f.window(), 2);
        drain();
        HWND w = f.window();
        if (how == WM_SYSCOMMAND)
            PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            PostMessageW(w, WM_CLOSE, 0, 0);
        int code = -1;
        EXPECT_TRUE(drain(&code));
        EXPECT_EQ(0, code);
        EXPECT_FALSE(IsWindow(w));
        EXPECT_EQ(0, m->count());
    }
}

// Key messages reach on_key as the program's key codes; two modifiers give no key.
TEST(Frame, KeyTranslation) {
    FRAME f;
    struct CASE {
        UINT message;
        bool shift, ctrl, alt;
        uint16_t expected; // 0: no on_key call
    };
    const CASE cases[] = {
        {WM_KEYDOWN, false, false, false, KB_DOWN},    {WM_KEYDOWN, true, false, false, KB_S_DOWN},
        {WM_KEYDOWN, false, true, false, KB_C_DOWN},   {WM_SYSKEYDOWN, false, false, true, KB_A_DOWN},
        {WM_SYSKEYDOWN, false, true, true, 0},         {WM_KEYDOWN, true, true, false, 0},
        {WM_SYSKEYDOWN, true, false, true, 0},
    };
    for (const CASE& c : cases) {
        BYTE state[256] = {};
        state[VK_SHIFT] = c.shift ? 0x80 : 0;
        state[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        state[VK_MENU] = c.alt ? 0x80 : 0;
        SetKeyboardState(state);
        f.main()->keys.clear();
        SendMessageW(f.window(), c.message, VK_DOWN, 0);
        std::vector<uint16_t> expected;
        if (c.expected) expected.push_back(c.expected);
        EXPECT_EQ(expected, f.main()->keys) << c.shift << c.ctrl << c.alt;
    }
    BYTE none[256] = {};
    SetKeyboardState(none);
    f.main()->keys.clear();
    SendMessageW(f.window(), WM_CHAR, L'a', 0);
    SendMessageW(f.window(), WM_CHAR, 0x0159, 0);  // ř, typed as UTF-16
    SendMessageW(f.window(), WM_CHAR, 0x4E2D, 0); // outside the code page: no key
    EXPECT_EQ((std::vector<uint16_t>{KB_SMALL_A, KEY_from_char("ř"[0])}), f.main()->keys);
    EXPECT_GE(f.main()->keys[1], KB_CZ_FIRST);
}

static SCROLLINFO scroll_info(HWND w, int bar) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(w, bar, &si);
    return si;
}

// A screen whose content is larger than its client area: the bars describe it, line and
// page steps stop at maximum - page, and growing the window brings scrolled-off content back.
TEST(Frame, ScrollBars) {
    FRAME f;
    TEST_MAIN* m = f.main();
    BW_post_screen_push(f.window(), 1);
    drain();
    TEST_SCREEN* s = m->screen(0);
    RECT c;
    GetClientRect(s->window, &c);
    int32_t vbar = GetSystemMetrics(SM_CXVSCROLL);
    // Taller than the client area, and wider than what the vertical bar leaves: the second
    // pass finds the horizontal bar needed too.
    s->content_width = c.right - vbar / 2;
    s->content_height = 3 * c.bottom;
    CW_update_scroll_bars(s);
    EXPECT_EQ(1, s->vbar_shown);
    EXPECT_EQ(1, s->hbar_shown);
    GetClientRect(s->window, &c);
    SCROLLINFO v = scroll_info(s->window, SB_VERT);
    EXPECT_EQ(0, v.nMin);
    EXPECT_EQ(s->content_height, v.nMax);
    EXPECT_EQ(c.bottom + 1, (int)v.nPage);

    // Bottom, then steps further down: the content stops at maximum - page. After every
    // step the bars are recomputed around the visible area, so the position is at its end.
    const int32_t end = v.nMax - (int32_t)v.nPage;
    for (int code : {SB_BOTTOM, SB_LINEDOWN, SB_PAGEDOWN}) {
        SendMessageW(s->window, WM_VSCROLL, code, 0);
        EXPECT_EQ(-end, s->offset_y) << code;
        v = scroll_info(s->window, SB_VERT);
        EXPECT_EQ(v.nMax - (int32_t)v.nPage, v.nPos) << code;
    }
    SendMessageW(s->window, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(-end + 10, s->offset_y);
    SendMessageW(s->window, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, s->offset_y);

    // Dragging the thumb moves the content without recomputing the bars; the end does.
    SendMessageW(s->window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(1, s->tracking);
    SendMessageW(s->window, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(0, s->tracking);

    // Scrolled 40 pixels right, then the main window grows by 100: the content comes back
    // by what was scrolled off, not further.
    s->content_width = 3 * c.right;
    CW_update_scroll_bars(s);
    for (int i = 0; i < 4; i++)
        SendMessageW(s->window, WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(-40, s->offset_x);
    RECT w;
    GetWindowRect(f.window(), &w);
    SetWindowPos(f.window(), nullptr, 0, 0, w.right - w.left + 100, w.bottom - w.top, SWP_NOMOVE | SWP_NOZORDER);
    drain();
    EXPECT_EQ(0, s->offset_x);
}

// The top window is the dialog in the highest occupied slot, whatever the opening order;
// the main window only when no dialog is open.
TEST(Frame, TopWindowFromDialogSlots) {
    {
        FRAME f;
        EXPECT_EQ(f.window(), WGD_top_window());
        EXPECT_EQ(f.window(), (HWND)WE_owner_hook()); // the owner of message boxes
    }
    EXPECT_EQ(nullptr, WE_owner_hook); // no application object: boxes have no owner
    FRAME f;
    C_DIALOG a, b, unopened;
    a.window = (HWND)(INT_PTR)0x1234;
    b.window = (HWND)(INT_PTR)0x5678;
    WGD_app->open_dialogs[7] = &a;
    ASSERT_EQ(1, WGD_add_open_dialog(&b)); // slot 0
    EXPECT_EQ(a.window, WGD_top_window());
    EXPECT_EQ(a.window, (HWND)WE_owner_hook());
    EXPECT_EQ(1, WGD_remove_open_dialog(&a));
    EXPECT_EQ(0, WGD_remove_open_dialog(&a));
    EXPECT_EQ(b.window, WGD_top_window());
    WGD_app->open_dialogs[29] = &unopened; // its window does not exist yet
    EXPECT_EQ(nullptr, WGD_top_window());
    for (int i = 1; i < 29; i++)
        WGD_app->open_dialogs[i] = &a;
    EXPECT_EQ(0, WGD_add_open_dialog(&b)); // all 30 taken
    for (C_DIALOG*& slot : WGD_app->open_dialogs)
        slot = nullptr;
    EXPECT_EQ(f.window(), WGD_top_window());
}

// The colours take the form the display asks for: solid colours on a display of more than
// 256 colours, palette-relative ones with the palette on a 256-colour palette display.
TEST(Frame, ColoursOnThisDisplay) {
    WINDOW_DC screen(nullptr);
    bool palette_display =
        (GetDeviceCaps(screen.get(), RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(screen.get(), SIZEPALETTE) == 256;
    COLORREF brown = GetNearestColor(screen.get(), RGB(192, 128, 0));
    // Run again by the test command on an X display of 256 colours: it must be one.
    if (GetEnvironmentVariableW(L"KORVAN_EXPECT_PALETTE", nullptr, 0)) {
        ASSERT_TRUE(palette_display);
    }
    FRAME f;
    if (palette_display) {
        ASSERT_NE(nullptr, WGD_palette());
        EXPECT_EQ(0x02000000u | RGB(192, 128, 0), COL_get(WGD_app->colour_table, 6));
        EXPECT_EQ(1, f.main()->on_query_new_palette());
    } else {
        EXPECT_EQ(nullptr, WGD_palette());
        EXPECT_EQ(brown, COL_get(WGD_app->colour_table, 6));
        EXPECT_EQ(0, f.main()->on_query_new_palette());
    }
}

// Through the display seam, a palette display gets the palette and palette-relative values;
// the section of the colours was written while loading.
TEST(Frame, ColoursAndPalette) {
    FRAME f;
    bool (*saved)(HDC) = WGD_palette_display;
    WGD_palette_display = [](HDC) { return true; };
    EXPECT_EQ(1, WGD_load_colours());
    WGD_palette_display = saved;
    ASSERT_NE(nullptr, WGD_palette());
    EXPECT_EQ(64u, (unsigned)GetPaletteEntries(WGD_palette(), 0, 0, nullptr));
    PALETTEENTRY e = {};
    GetPaletteEntries(WGD_palette(), 6, 1, &e);
    EXPECT_EQ(192, e.peRed);
    EXPECT_EQ(128, e.peGreen);
    EXPECT_EQ(0x02000000u | RGB(192, 128, 0), COL_get(WGD_app->colour_table, 6));
    EXPECT_EQ(RGB(255, 255, 255), COL_get(WGD_app->colour_table, 64)); // never made palette-relative
    EXPECT_EQ(1, f.main()->on_query_new_palette());

    // The section was written while loading, all 64 keys.
    int32_t n = 0;
    char value[100];
    for (int i = 0; i < 65; i++) {
        char key[32];
        snprintf(key, sizeof key, "color_table_item_%02d", i);
        n += WCO_get_text_in(WCO_store, "CO_color_table", key, value, 99);
    }
    EXPECT_EQ(64, n);
}

// The version tests read the system's answer through the seam.
TEST(Frame, VersionTests) {
    struct CASE {
        DWORD platform, minor;
        bool win95, win98, nt, win32s;
    };
    const CASE cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 0, true, false, false, false},
        {VER_PLATFORM_WIN32_WINDOWS, 10, false, true, false, false},
        {VER_PLATFORM_WIN32_NT, 1, false, false, true, false},
        {VER_PLATFORM_WIN32s, 0, false, false, false, true},
    };
    static DWORD platform, minor;
    BOOL (*saved)(OSVERSIONINFOW*) = WGD_version_query;
    WGD_version_query = [](OSVERSIONINFOW* v) -> BOOL {
        if (v->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) return FALSE;
        v->dwPlatformId = platform;
        v->dwMajorVersion = 4;
        v->dwMinorVersion = minor;
        v->dwBuildNumber = 1381;
        wcscpy(v->szCSDVersion, L"Service Pack 6a");
        return TRUE;
    };
    for (const CASE& c : cases) {
        platform = c.platform;
        minor = c.minor;
        EXPECT_EQ(c.win95, WGD_is_win95());
        EXPECT_EQ(c.win98, WGD_is_win98());
        EXPECT_EQ(c.nt, WGD_is_nt());
        EXPECT_EQ(c.win32s, WGD_is_win32s());
    }
    int32_t major = 0, mi = 0, build = 0;
    char sp[128];
    EXPECT_EQ(1, WGD_windows_version(&major, &mi, &build, sp));
    EXPECT_EQ(4, major);
    EXPECT_EQ(1381, build);
    EXPECT_STREQ("Service Pack 6a", sp);

    WGD_version_query = [](OSVERSIONINFOW*) -> BOOL { return FALSE; };
    SCRIPT().allow_internal();
    EXPECT_FALSE(WGD_is_nt());
    EXPECT_EQ(0, WGD_windows_version(&major, &mi, &build, nullptr));
    EXPECT_EQ(4, major); // left as it was
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
    WGD_version_query = saved;
}

// The pumps (the application's, and the one of a window that stays live during a long
// operation, such as the print-cancel window) handle what waits and leave a quit message
// for the main loop.
TEST(Frame, PumpKeepsTheQuitMessage) {
    for (bool dialog : {false, true}) {
        FRAME f;
        BW_post_screen_push(f.window(), 1);
        PostQuitMessage(7);
        BW_post_screen_push(f.window(), 2);
        EXPECT_EQ(1, dialog ? WGD_pump_dialog(f.window()) : WGD_pump_messages());
        EXPECT_EQ(2, f.main()->count());
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << dialog;
        EXPECT_EQ(7, (int)msg.wParam);
    }
}

// A whole run: classes, main window, loop; the window closes itself and the run gives the
// quit message's code.
class CLOSING_MAIN : public TEST_MAIN {
public:
    void on_init(WPARAM, LPARAM) override {
        BW_post_screen_push(window, 1);
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
};

TEST(Frame, RunEndsWhenTheMainWindowCloses) {
    C_WCO* saved = WCO_store;
    WCO_store = nullptr;
    WCO_new(WCO_store);
    EXPECT_EQ(0, WGD_run_with(GetModuleHandleW(nullptr), []() -> C_UMAIN* {
                  return new ("frame_test", __LINE__) CLOSING_MAIN;
              }));
    EXPECT_EQ(nullptr, WGD_app);
    WCO_delete(WCO_store);
    WCO_store = saved;
}

// A client window with a frame of its own: a top-level window built from its flags, with
// the client window's timer; it refuses the system move when it is not movable.
TEST(Frame, ClientWindowWithOwnFrame) {
    FRAME f;
    C_CW* cw = new ("frame_test", __LINE__) C_CW(f.main());
    cw->own_frame = 1;
    cw->child = 0;
    cw->sizable = 0;
    cw->movable = 0;
    ASSERT_EQ(1, CW_create(cw));
    LONG style = GetWindowLongW(cw->window, GWL_STYLE);
    EXPECT_EQ((LONG)(WS_CAPTION | WS_SYSMENU), style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CHILD));
    EXPECT_TRUE(GetWindowLongW(cw->window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(nullptr, GetParent(cw->window));
    RECT before, after;
    GetWindowRect(cw->window, &before);
    EXPECT_EQ(0, SendMessageW(cw->window, WM_SYSCOMMAND, SC_MOVE, 0));
    GetWindowRect(cw->window, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    HWND w = cw->window;
    MM_destroy(cw, "frame_test", __LINE__);
    EXPECT_FALSE(IsWindow(w)); // the object takes its window with it
}

// Templates by number from the program's resources; a copy holds the whole template.
TEST(Frame, DialogTemplates) {
    HMODULE self = GetModuleHandleW(nullptr);
    for (int number : {7, 8}) {
        const void* t = WRC_dialog_template(number);
        ASSERT_NE(nullptr, t) << number;
        HRSRC r = FindResourceW(self, MAKEINTRESOURCEW(number), MAKEINTRESOURCEW(5));
        size_t stored = SizeofResource(self, r);
        size_t length = WRC_template_length(t, stored);
        EXPECT_GT(length, 0u);
        EXPECT_LE(length, stored);
        EXPECT_GE(length + 3, stored); // at most the padding to the next resource is left out
        void* copy = WRC_copy_dialog_template(number);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(0, memcmp(copy, t, length));
        WRC_free_template(copy);
        EXPECT_EQ(nullptr, copy);
    }
    EXPECT_EQ(nullptr, WRC_dialog_template(999));
    EXPECT_EQ(nullptr, WRC_copy_dialog_template(999));
    EXPECT_EQ((std::vector<std::string>{"WRC - chybí id : 999", "WRC - chybí id : 999"}), SCRIPT().texts(WE_BOX_ERROR));
}
