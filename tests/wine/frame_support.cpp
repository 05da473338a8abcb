/*
 * Builds a live application object with a main window for tests and drives it without the real
 * message loop. FRAME sets up a fresh configuration store, then the application, the window
 * classes and the window; its destructor removes the application before the store and puts the
 * former store back. Posted messages take effect when drain or pump_until dispatches them, while
 * loop_key hands its key straight to the translate chain. The test classes record what reaches
 * them.
 */
#include <functional>

#include "common/mm.h"
#include "support/script.h"
#include "swin/sbar.h"
#include "swin/wgd.h"

#include "common/hold.h"
#include "wine/frame_support.h"

#include <gtest/gtest.h>

static const char SRC[] = "frame_test";

TEST_SCREEN::TEST_SCREEN(C_UMAIN* o, int16_t kind) : C_CW(o) {
    screen_kind = kind;
    CW_create(this);
}

int16_t TEST_SCREEN::scroll_content(int32_t dx, int32_t dy) {
    offset_x += dx;
    offset_y += dy;
    return 1;
}

int16_t TEST_SCREEN::get_content_extent(RECT* e) {
    RECT r = {offset_x, offset_y, offset_x + content_width, offset_y + content_height};
    // The offsets are client coordinates; both corners are mapped so that the caller gets a screen
    // rectangle.
    MapWindowPoints(window, nullptr, (POINT*)&r, 2);
    *e = r;
    return 1;
}

int16_t TEST_SCREEN::on_key(uint16_t key) {
    keys.push_back(key);
    return 1;
}

int16_t TEST_SCREEN::on_timer(WPARAM id) {
    if (id == BW_TIMER) timers++;
    return 1;
}

int16_t TEST_MAIN::create_screen(C_CW** slot, int16_t kind) {
    // For the unknown kind the slot stays untouched, yet the answer is still 1.
    if (kind != unknown_kind) *slot = new (SRC, __LINE__) TEST_SCREEN(this, kind);
    return 1;
}

int16_t TEST_MAIN::on_key(uint16_t key) {
    keys.push_back(key);
    return 1;
}

int16_t TEST_MAIN::show_message_line(const char* text) {
    lines.push_back(text);
    return 1;
}

FRAME::FRAME(C_UMAIN* (*make_main)()) : saved_store(WCO_store) {
    WCO_store = nullptr;
    WCO_new(WCO_store);
    EXPECT_EQ(1, WGD_app_create(GetModuleHandleW(nullptr)));
    EXPECT_EQ(1, WGD_register_classes());
    WGD_app->main_window = make_main ? make_main() : new (SRC, __LINE__) TEST_MAIN;
    EXPECT_EQ(1, UMAIN_create(WGD_app->main_window));
    drain();
}

FRAME::~FRAME() {
    WGD_app_destroy();
    // Takes off the quit message left by the closing window, so that it cannot reach the next
    // frame.
    drain();
    WCO_delete(WCO_store);
    WCO_store = saved_store;
}

TEST_MAIN* FRAME::main() const {
    // The cast is unchecked: TEST_MAIN's own members may be used only if make_main gave such an
    // object.
    return (TEST_MAIN*)WGD_app->main_window;
}

HWND FRAME::window() const {
    return WGD_app->main_window->window;
}

bool drain(int* quit_code) {
    bool quit = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            if (quit_code) *quit_code = (int)msg.wParam;
            // A quit message does not end the loop; whatever else is waiting is still dispatched.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return quit;
}

bool pump_until(const std::function<bool()>& done, unsigned ms) {
    DWORD start = GetTickCount();
    // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (GetTickCount() - start < ms) {
        drain();
        if (done()) return true;
        // Wakes after 20 ms even without input, so a condition that no message announces is still
        // tested.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    drain();
    return done();
}

static void hold_modifiers(bool shift, bool alt) {
    BYTE state[256] = {};
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(state);
}

bool loop_key(UINT message, WPARAM vk, bool shift, bool alt) {
    hold_modifiers(shift, alt);
    MSG msg = {GetFocus(), message, vk, 0, 0, {0, 0}};
    bool consumed = WGD_pretranslate(&msg);
    // Released before the drain, so the messages that follow are handled with no modifier down.
    hold_modifiers(false, false);
    drain();
    return consumed;
}

TEXTMETRICW font_metrics(HWND w, HFONT font) {
    WINDOW_DC dc(w);
    SELECT_SCOPE selected(dc.get(), font);
    TEXTMETRICW m = {};
    GetTextMetricsW(dc.get(), &m);
    return m;
}
