// File and folder choosers.
#pragma once
#include <windows.h>

#include <cstdint>

// The shell's folder browser with a title; the chosen folder into `path` (1024 characters
// and the terminator). 0 when nothing was chosen.
int16_t FD_choose_folder(HWND owner, const char* title, char* path);
// The system's save chooser. `filter` lists description and pattern pairs, each ended by
// '|'; `path` (1024 characters and the terminator) holds the initial name and receives the
// chosen one. 0 when cancelled.
int16_t FD_save_file(HWND owner, const char* filter, const char* default_extension, char* path);
