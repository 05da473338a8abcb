// Application run: the application object with its colour table and open dialogs, the
// window classes of the custom controls, the message loop and the message pump, the
// Windows version tests.
#pragma once
#include <cstdint>

struct C_WCO;

enum { COL_COUNT = 65, COL_STORED = 64, COL_NAME_MAX = 40 };

// One entry of the colour table.
struct COL_ENTRY {
    unsigned char red, green, blue;
    unsigned char index; // in the 16-colour scheme; 15 above 14
    uint32_t value;      // the ready colour: palette-relative on palette displays, else solid
    char name[COL_NAME_MAX + 1];
};

// The default table: the 16 colours of the scheme, white above them.
void COL_set_defaults(COL_ENTRY* table);
// The ready colour value of entry 0 to 64; anything else is an internal error and gives 0.
uint32_t COL_get(const COL_ENTRY* table, int32_t index);
// Reads entries 0 to 63 from section "CO_color_table" of the store, writing back the
// current value of every entry that is missing or unreadable. Entry 64 is never touched.
// Leaves the section selected; 0 when it cannot be selected.
int16_t COL_read_store(COL_ENTRY* table, C_WCO* store);
// The solid colour value red | green << 8 | blue << 16, and its palette-relative form.
inline uint32_t COL_rgb(const COL_ENTRY& e) {
    return (uint32_t)e.red | (uint32_t)e.green << 8 | (uint32_t)e.blue << 16;
}
inline uint32_t COL_palette_rgb(const COL_ENTRY& e) {
    return 0x02000000u | COL_rgb(e);
}

// Processes every message already waiting in the thread's queue; 1 if at least one was
// processed. A quit message is posted again so that the main loop still sees it.
int16_t WGD_pump_messages();

// Pixels at 96 dots per inch as many at `dpi` (rounded; a dpi below 1 counts as 96).
int32_t WGD_scale(int32_t pixels, int32_t dpi);

#ifdef _WIN32
#include <windows.h>

#include "common/hold.h"

class C_BW;
class C_UMAIN;
class C_DIALOG;

enum { WGD_DIALOG_SLOTS = 30, WGD_WINDOW_LIST = 50 };

// The application object: one per run.
struct WGD_APP {
    HINSTANCE instance;
    C_BW* frame; // accelerators are translated for its window; none in this program
    int32_t reserved;
    C_UMAIN* main_window;
    C_BW* window_list[WGD_WINDOW_LIST];
    HACCEL accelerators;
    C_DIALOG* open_dialogs[WGD_DIALOG_SLOTS];
    C_DIALOG* modeless_dialog;
    int16_t print_abort;
    HWND print_window;
    C_BW* current_object;
    int32_t cascade_x, cascade_y;
    int32_t window_counter;
    COL_ENTRY colour_table[COL_COUNT];
    HOLD_PALETTE palette; // on palette displays only
    int32_t modal_depth; // modal loops running (WGD_MODAL)
    HWND close_waiting;  // a window whose close waits for them to end
};

// The application object of the run, or null outside a run.
extern WGD_APP* WGD_app;

// The run: application object, colours, window classes, the main window made by
// `make_main` (the installer's own when null), the message loop. The quit message's code,
// or 0 when the run does not start. The show mode is not used: the main window's style
// makes it visible.
int WGD_run(HINSTANCE instance, int show);
int WGD_run_with(HINSTANCE instance, C_UMAIN* (*make_main)());

// The steps of the run, for the run itself and for tests that build windows without a loop.
// Creates the application object (with the colours loaded) and binds the reporting hooks.
int16_t WGD_app_create(HINSTANCE instance);
// Destroys the main window object and the application object; unbinds the hooks.
void WGD_app_destroy();
// Registers the custom controls' window classes; 0 when one failed (all are attempted).
int16_t WGD_register_classes();
// Loads the colour table from the store and builds the palette on palette displays.
int16_t WGD_load_colours();
// Fetches and dispatches messages until the quit message; gives its code.
int WGD_message_loop();
// The loop's translate chain: accelerators, the modeless dialog, the main window's
// keyboard pre-translation. True when one of them consumed the message.
bool WGD_pretranslate(MSG* msg);

// A modal loop (a dialog, a message box, a chooser, a popup menu, the print dialog) runs for
// the life of the object. A handler that started it is still on the stack: a close from
// outside that arrives meanwhile must not destroy the handler's screen under it, so it
// waits (WGD_defer_close) and is posted again when the last loop has ended.
class WGD_MODAL {
public:
    WGD_MODAL();
    ~WGD_MODAL();
    WGD_MODAL(const WGD_MODAL&) = delete;
    WGD_MODAL& operator=(const WGD_MODAL&) = delete;
};
bool WGD_in_modal();
// Notes the close of `w` for the end of the last modal loop (a WM_CLOSE is then posted).
void WGD_defer_close(HWND w);

// Processes what waits as WGD_pump_messages does, the keys of `dialog` (a window that
// stays live during a long operation, such as the print-cancel window) through it.
int16_t WGD_pump_dialog(HWND dialog);

HWND WGD_top_window();
int16_t WGD_add_open_dialog(C_DIALOG* dialog);
int16_t WGD_remove_open_dialog(C_DIALOG* dialog);
HPALETTE WGD_palette();
// The ready value of a colour-table entry of the running application; outside a run the
// system's button face.
uint32_t WGD_colour(int32_t index);
// Fills a rectangle with a colour, the application's palette selected and realised.
void WGD_fill_rect(HDC dc, const RECT* r, COLORREF colour);

// Seams that tests set: the system version query, and whether a display context is a
// palette display with a 256-entry system palette.
extern BOOL (*WGD_version_query)(OSVERSIONINFOW* info);
extern bool (*WGD_palette_display)(HDC dc);

bool WGD_is_win95();
bool WGD_is_win98();
bool WGD_is_nt();
bool WGD_is_win32s();
// The screen's dots per inch (the program declares itself DPI-aware, so this is the true figure).
int32_t WGD_screen_dpi();
// Fills the numbers and, when a buffer is given, the service-pack text (at most 127
// characters; the buffer holds 128 bytes); 0 when the query fails.
int16_t WGD_windows_version(int32_t* major, int32_t* minor, int32_t* build, char* service_pack);
#endif
