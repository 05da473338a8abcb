// The bitmap control: a .BMP file stretched to the control. The check of a file's layout
// is portable, so that it can be tried natively on any bytes.
#pragma once
#include <cstddef>
#include <cstdint>

enum { UCC_BMP_NAME_MAX = 80, UCC_BMP_FILE_HEADER = 14, UCC_BMP_DEFAULT = 434, UCC_BMP_TYPE = 19778 /* "BM" */ };

// Where the parts of a checked file lie, as offsets into the whole file.
struct UCC_BMP_LAYOUT {
    uint32_t size;        // bytes of the file in use: the size its header gives
    uint32_t info_offset; // the bitmap information (header and colours)
    uint32_t bits_offset; // the pixel data
    int32_t width, height; // height negative for a top-down picture
};

// Checks that the file's own header, its bitmap information, colour table and pixel data
// all lie within the `size` bytes at `data`, so that a picture can be made from them
// without reading past them. 1 and the layout when they do, 0 otherwise.
int16_t UCC_BMP_check(const uint8_t* data, size_t size, UCC_BMP_LAYOUT* layout);

#ifdef _WIN32
#include <windows.h>

#include "common/hold.h"

enum {
    UCC_BMP_SET_IMAGE = WM_USER + 10, // name in lparam; 1 loaded, 0 failed
    UCC_BMP_CLEAR_IMAGE = WM_USER + 11,
    UCC_BMP_KEEP_ASPECT = WM_USER + 12 // flag in wparam
};

struct C_UCC_BMP {
    HWND window;
    char file_name[UCC_BMP_NAME_MAX + 1];
    HOLD_BITMAP bitmap;
    int16_t keep_aspect;
    int16_t is_default; // the default picture is shown
};

LRESULT CALLBACK UCC_BMP_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
C_UCC_BMP* UCC_BMP_of(HWND w);
// The picture of a .BMP file, or null (a missing file is reported as a message line).
HBITMAP UCC_BMP_load(const char* name);
// The destination size of a picture in a client area, keeping its proportions or not.
SIZE UCC_BMP_fit(SIZE client, SIZE picture, int16_t keep_aspect);
#endif
