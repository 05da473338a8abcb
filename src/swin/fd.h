// File and folder choosers: the system's standard dialogs, texts CP1250 in and out.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

enum { FD_NAME_SIZE = 1024 };

// A filter is pairs of texts, description then pattern, each ended by a zero byte, the
// whole ended by an empty text. Null filter, default extension or initial directory: none.
// The file buffer holds the proposed name on entry and the chosen full name after a
// confirmation (1); 0 when cancelled or when the chosen name has letters that CP1250
// lacks (it could not name the file; a message says so). Without `keep_dir` the current
// directory stays.

// One file to open (buffer of FD_NAME_SIZE bytes); without `must_exist` a new name is
// offered for creation after a question.
int16_t FD_open_file(HWND owner, char* file, const char* filter, const char* default_ext, const char* initial_dir,
                     int16_t keep_dir, int16_t must_exist);
// Several existing files: the directory, then each name, each ended by a zero byte, the
// whole ended by an empty text (one file: its full name alone).
int16_t FD_open_files(HWND owner, char* files, int32_t size, const char* filter, const char* default_ext,
                      const char* initial_dir, int16_t keep_dir);
// A file to save into (buffer of FD_NAME_SIZE bytes); an existing one is confirmed first.
int16_t FD_save_file(HWND owner, char* file, const char* filter, const char* default_ext, const char* initial_dir,
                     int16_t keep_dir);
// The shell's folder browser with a title; the chosen folder into `path` (1024 characters
// and the terminator). 0 when nothing was chosen, or a folder whose name CP1250 cannot
// write (the buffer is then unchanged).
int16_t FD_choose_folder(HWND owner, const char* title, char* path);
// A chosen name into `out` of `size` bytes, as every chooser takes it: 0 when it does not
// fit, or, with a message, when it has letters that CP1250 lacks; `out` is then unchanged.
int16_t FD_take_name(const wchar_t* chosen, char* out, size_t size);
