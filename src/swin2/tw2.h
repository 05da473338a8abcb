// The message text window: a scrolling, read-only list of text lines that keeps a whole log.
// Embedded in a screen or floating with a system menu to save, print and clear the lines.
// The lines live in the object, with or without its window.
#pragma once
#include <windows.h>

#include <cstdarg>
#include <cstdint>

#include "common/hold.h"

class C_SCR1;

enum { TW_EMBEDDED = 2, TW_FLOATING = 5 };
enum { TW_FIRST_CAPACITY = 400, TW_GROWTH = 200, TW_FORMAT_MAX = 200, TW_LOAD_LINE = 200 };
// The floating variant's system-menu commands.
enum { TW_CMD_SAVE = 100, TW_CMD_PRINT = 101, TW_CMD_CLEAR = 102 };

struct TW_window {
    HWND window;
    HWND parent;
    int16_t variant;
    C_SCR1* screen;
    HMENU system_menu;
    unsigned char text_colour[3];
    char* title;
    int32_t client_width, client_height;
    HOLD_FONT font;
    int32_t char_width;
    int32_t line_height;
    char** lines;
    int32_t capacity;
    int32_t count;
    int32_t longest_chars;
    int32_t widest_px;
};

TW_window* TW_create();
void TW_destroy(TW_window*& tw);
int16_t TW_open_window(TW_window* tw, C_SCR1* screen, int16_t variant);
void TW_add_line(TW_window* tw, const char* text);
void TW_add_line_f(TW_window* tw, const char* format, ...);
void TW_add_line_v(TW_window* tw, const char* format, va_list args);
void TW_clear(TW_window* tw);
int16_t TW_save(TW_window* tw, const char* name);
int16_t TW_load(TW_window* tw, const char* name);
int16_t TW_print(TW_window* tw);

// Whether a local or connected printer is installed.
bool TW_printer_installed();

// Where printed pages go: a printer's device context, or a recorder in tests.
class TW_PAGES {
public:
    virtual ~TW_PAGES() = default;
    virtual int16_t start_document(const char* name) = 0;
    virtual int16_t start_page() = 0;
    virtual void line(int32_t y, const char* text) = 0;
    virtual int16_t end_page() = 0;
    virtual void end_document() = 0;
    // The page counter of the print-cancel window.
    virtual void show_page(const char* text) = 0;
    // Whether the user asked to stop (the print-cancel window's button); the document is
    // then dropped, not ended, and nothing is reported.
    virtual bool cancelled() { return false; }
};

// The pages of all copies: "Strana %d z %d" counted across the copies. 0 when a document or
// page step failed (reported; the document is not ended then) or the user cancelled.
int16_t TW_print_pages(TW_window* tw, TW_PAGES* pages, int32_t lines_per_page, int32_t line_height,
                       int32_t copies);
