// File and folder choosers.
#pragma once
#include <windows.h>

#include <cstdint>

// The shell's folder browser with a title; the chosen folder into `path` (1024 characters
// and the terminator). 0 when nothing was chosen.
int16_t FD_choose_folder(HWND owner, const char* title, char* path);
