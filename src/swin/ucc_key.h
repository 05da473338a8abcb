// The key-entry control: shows the name of a key code and takes a new one when the user
// presses a key. It tells its parent with posted WM_COMMAND notifications.
#pragma once
#include <windows.h>

#include <cstdint>

#include "common/hold.h"

enum {
    UCC_KEY_SET = WM_USER + 1, // key code in wparam
    UCC_KEY_GET = WM_USER + 2,
    UCC_KEY_CHANGED = 1, // notification: a key was taken (or Enter pressed)
    UCC_KEY_ENTER = 2    // notification: Enter pressed
};

struct C_UCC_KEY {
    HWND window;
    uint16_t key;
    BORROWED_FONT font; // the font given with WM_SETFONT, or none
};

LRESULT CALLBACK UCC_KEY_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
C_UCC_KEY* UCC_KEY_of(HWND w);
