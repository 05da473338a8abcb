// A main window with test screens inside a running application object, for the window
// framework's tests. Windows tree only.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "swin/wco.h"
#include "swin2/cw.h"
#include "swin2/umain.h"

// A screen whose content is a rectangle of a given size that scrolls by an offset.
class TEST_SCREEN : public C_CW {
public:
    int16_t agree = 1; // its answer to may_close
    int32_t content_width = 0, content_height = 0;
    int32_t offset_x = 0, offset_y = 0; // content's top-left corner in client coordinates
    std::vector<uint16_t> keys;
    int timers = 0; // ticks of timer 100

    TEST_SCREEN(C_UMAIN* owner, int16_t kind);
    int16_t may_close() override { return agree; }
    int16_t scroll_content(int32_t dx, int32_t dy) override;
    int16_t get_content_extent(RECT* extent) override;
    int16_t on_key(uint16_t key) override;
    int16_t on_timer(WPARAM id) override;
};

class TEST_MAIN : public C_UMAIN {
public:
    std::vector<uint16_t> keys;
    std::vector<std::string> lines;
    int16_t unknown_kind = 99; // creates nothing

    int16_t create_screen(C_CW** slot, int16_t kind) override;
    int16_t on_key(uint16_t key) override;
    int16_t show_message_line(const char* text) override;
    TEST_SCREEN* screen(int slot) const { return (TEST_SCREEN*)screens[slot]; }
    int count() const { return top_slot() + 1; }
};

// The application object with a fresh configuration store and one open main window; all
// gone again at the end of the scope, the quit messages of the window included.
class FRAME {
public:
    // The main window made by `make_main`; a TEST_MAIN without one.
    explicit FRAME(C_UMAIN* (*make_main)() = nullptr);
    ~FRAME();
    TEST_MAIN* main() const;
    HWND window() const;

private:
    C_WCO* saved_store;
};

// Dispatches what is waiting; whether a quit message came (it is taken off the queue).
bool drain(int* quit_code = nullptr);
// Dispatches messages for about `ms` milliseconds, or until `done` holds.
bool pump_until(const std::function<bool()>& done, unsigned ms);

// A key as the message loop hands it over, with Shift and Alt held for the keyboard state
// the screens read: whether the loop's translate chain consumed it. Dispatches what follows.
bool loop_key(UINT message, WPARAM vk, bool shift = false, bool alt = false);
// The text metrics of a font on a window's device context.
TEXTMETRICW font_metrics(HWND w, HFONT font);

// Holds the keyboard state with the given keys down for the life of the object.
class KEYS_HELD {
public:
    explicit KEYS_HELD(const std::vector<int>& keys) {
        GetKeyboardState(saved);
        BYTE now[256];
        for (int i = 0; i < 256; i++) now[i] = saved[i];
        for (int k : keys) now[k] = 0x80;
        SetKeyboardState(now);
    }
    ~KEYS_HELD() { SetKeyboardState(saved); }
    KEYS_HELD(const KEYS_HELD&) = delete;
    KEYS_HELD& operator=(const KEYS_HELD&) = delete;

private:
    BYTE saved[256];
};
