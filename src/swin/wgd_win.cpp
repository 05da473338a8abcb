// The application run: application object, colours and palette, window classes, the
// message loop and the pump, the top window and the version tests.
#include <cstring>
#include <vector>

#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/dialog.h"
#include "swin/sbar.h"
#include "swin/ucc_key.h"
#include "swin/ucc_tab.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "swin2/ucc_bmp.h"
#include "swin2/ucc_rot.h"
#include "swin2/ucc_titl.h"
#include "swin2/ucc_trk.h"
#include "swin2/umain.h"
#include "win/pfu.h"
#include "win/we.h"

// Carries one run from start to end: WGD_run_with creates the application object, registers the
// classes, makes the main window, loops over messages and takes it all down again. The parts meet
// in WGD_app, which is set only between WGD_app_create and WGD_app_destroy, so the functions here
// test it before use. The main loop and WGD_pump_messages share one translate chain. Modal loops
// are counted, so that a close arriving during one can wait for the last to end.
static const char SRC[] = "..\\swin\\wgd";

WGD_APP* WGD_app = nullptr;

static BOOL query_version(OSVERSIONINFOW* info) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Since Windows 8.1 this call reports 6.2 unless the program's manifest declares support for a
    // later system, so the figures can be lower than the real ones.
    return GetVersionExW(info);
#pragma GCC diagnostic pop
}

static bool palette_display(HDC dc) {
    // A palette device with another system palette size counts as an ordinary display, and its
    // colours go through GetNearestColor.
    return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(dc, SIZEPALETTE) == 256;
}

BOOL (*WGD_version_query)(OSVERSIONINFOW* info) = query_version;
bool (*WGD_palette_display)(HDC dc) = palette_display;

// ---------------------------------------------------------------------------
// Hooks of the reporting service and the function table.

static void* top_window_hook() {
    return WGD_top_window();
}

static void message_hook(const char* text) {
    if (!text || !WGD_app || !WGD_app->main_window) return;
    C_UMAIN* m = WGD_app->main_window;
    // A message that comes before the status bar has its window is dropped, not kept for later.
    if (!m->status_bar || !m->status_bar->window) return;
    SBAR_set_text(m->status_bar, 0, text);
    m->show_message_line(text);
}

static void function_state_hook(int32_t id) {
    if (WGD_app && WGD_app->main_window) WGD_app->main_window->on_function_state(id);
}

// ---------------------------------------------------------------------------

int16_t WGD_app_create(HINSTANCE instance) {
    // Only one application object may exist at a time; a second create is refused and leaves the
    // first as it is.
    if (WE_BROKEN(WGD_app != nullptr)) return 0;
    WGD_APP* app = new (SRC, __LINE__) WGD_APP();
    if (!app) {
        WE_no_memory();
        return 0;
    }
    // The defaults go in before the store is read, because COL_read_store keeps, and writes back,
    // what the table holds for a missing entry.
    COL_set_defaults(app->colour_table);
    app->cascade_x = app->cascade_y = -1;
    app->instance = instance;
    // Set before WGD_load_colours, which works on WGD_app and refuses without it. The result of
    // that call is not tested: a palette that cannot be made does not stop the run.
    WGD_app = app;
    WE_owner_hook = top_window_hook;
    WE_message_hook = message_hook;
    PFU_on_function_state = function_state_hook;
    WGD_load_colours();
    return 1;
}

void WGD_app_destroy() {
    WGD_APP* app = WGD_app;
    if (!app) return;
    // The hooks go first, so that a report made during the teardown does not reach a
    // half-destroyed main window.
    WE_owner_hook = nullptr;
    WE_message_hook = nullptr;
    PFU_on_function_state = nullptr;
    MM_destroy(app->main_window, SRC, __LINE__);
    PFU_release_templates(); // the texts the menu templates took go with the run
    // Cleared only after the main window is destroyed, so that code run by its destruction still
    // finds the application object.
    WGD_app = nullptr;
    MM_destroy(app, SRC, __LINE__);
}

int16_t WGD_load_colours() {
    WGD_APP* app = WGD_app;
    if (WE_BROKEN(!app)) return 0;
    COL_ENTRY* table = app->colour_table;
    if (WCO_store) COL_read_store(table, WCO_store);
    // A reload drops the previous palette here, so a display that no longer needs one ends with
    // none.
    app->palette.reset();
    WINDOW_DC dc(nullptr);
    int16_t ok = 1;
    if (dc && WGD_palette_display(dc.get())) {
        // LOGPALETTE holds one entry; the rest follow it.
        std::vector<unsigned char> block(sizeof(LOGPALETTE) + (COL_STORED - 1) * sizeof(PALETTEENTRY));
        LOGPALETTE* lp = (LOGPALETTE*)block.data();
        lp->palVersion = 0x300;
        lp->palNumEntries = COL_STORED;
        for (int i = 0; i < COL_STORED; i++)
            lp->palPalEntry[i] = {table[i].red, table[i].green, table[i].blue, 0};
        app->palette.reset(CreatePalette(lp));
        if (app->palette) {
            // Palette-relative values take effect only through a palette selected into the display
            // context. Brown 192, 128, 0 becomes 0x020080C0. Entry 64 is outside the palette and
            // keeps its solid value.
            for (int i = 0; i < COL_STORED; i++)
                table[i].value = COL_palette_rgb(table[i]);
        } else {
            ok = 0;
        }
    } else if (dc) {
        // The value becomes the colour the display can really show, so it may differ from the
        // entry's red, green and blue, which stay as read.
        for (int i = 0; i < COL_STORED; i++)
            table[i].value = (uint32_t)GetNearestColor(dc.get(), COL_rgb(table[i]));
    }
    if (WCO_store) WCO_select(WCO_store, nullptr);
    return ok;
}

uint32_t WGD_colour(int32_t index) {
    if (!WGD_app) return GetSysColor(COLOR_BTNFACE);
    return COL_get(WGD_app->colour_table, index);
}

HPALETTE WGD_palette() {
    return WGD_app ? WGD_app->palette.get() : nullptr;
}

void WGD_fill_rect(HDC dc, const RECT* r, COLORREF colour) {
    PALETTE_SCOPE palette(dc, WGD_palette(), FALSE);
    // The palette is selected, then realised, then used: a palette-relative colour is matched
    // against the palette selected in the context at the moment of drawing.
    if (WGD_palette()) RealizePalette(dc);
    HOLD_BRUSH brush(CreateSolidBrush(colour));
    FillRect(dc, r, brush.get());
}

// ---------------------------------------------------------------------------
// Window classes of the custom controls. Each control brings its own window procedure;
// until a control exists here its class answers with the default procedure.

namespace {
struct CONTROL_CLASS {
    const wchar_t* name;
    UINT style;
    bool arrow;
    int brush; // system colour + 1
    bool once; // registered only by the first run of the process
    WNDPROC procedure = DefWindowProcW;
};
const CONTROL_CLASS CONTROL_CLASSES[] = {
    {L"TABLE_CLASS_NAME", CS_DBLCLKS, false, COLOR_WINDOW + 1, false, UCC_TABLE_proc},
    {L"TABLE_TOOLTIP_CLASS_NAME", CS_DBLCLKS, true, COLOR_INFOBK + 1, true, UCC_TABLE_TOOLTIP_proc},
    {L"UCC_KEY_CLASS_NAME", CS_GLOBALCLASS | CS_DBLCLKS, true, COLOR_WINDOW + 1, false, UCC_KEY_proc},
    {L"TITLE_WINDOW_CLASS_NAME", CS_GLOBALCLASS | CS_DBLCLKS, false, COLOR_MENU + 1, false, UCC_TITLE_proc},
    {L"ROT_WINDOW_CLASS_NAME", CS_GLOBALCLASS | CS_DBLCLKS, false, COLOR_MENU + 1, false, UCC_ROT_proc},
    {L"VTRACK_WINDOW_CLASS_NAME", CS_GLOBALCLASS | CS_DBLCLKS, false, COLOR_MENU + 1, false, UCC_VTRACK_proc},
    {L"HTRACK_WINDOW_CLASS_NAME", CS_GLOBALCLASS | CS_DBLCLKS, false, COLOR_MENU + 1, false, UCC_HTRACK_proc},
    {L"BMP_WINDOW_CLASS_NAME", CS_GLOBALCLASS | CS_DBLCLKS, false, COLOR_MENU + 1, false, UCC_BMP_proc},
};
} // namespace

int16_t WGD_register_classes() {
    if (WE_BROKEN(!WGD_app)) return 0;
    int16_t ok = 1;
    for (const CONTROL_CLASS& k : CONTROL_CLASSES) {
        WNDCLASSEXW c = {};
        c.cbSize = sizeof c;
        // A second run in the same process finds its classes still there.
        if (GetClassInfoExW(WGD_app->instance, k.name, &c)) continue;
        // Cleared again so that nothing the class query may have written gets into the
        // registration.
        c = {};
        c.cbSize = sizeof c;
        c.style = k.style;
        c.lpfnWndProc = k.procedure;
        c.hInstance = WGD_app->instance;
        // Without a class cursor the system sets no shape by itself, so the control's window
        // procedure has to do it.
        c.hCursor = k.arrow ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
        // Windows accepts a system colour number plus one in place of a brush handle, so there is
        // no brush to create or free.
        c.hbrBackground = (HBRUSH)(INT_PTR)k.brush;
        c.lpszClassName = k.name;
        if (!RegisterClassExW(&c)) ok = 0;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Message loop and pump.

bool WGD_pretranslate(MSG* msg) {
    WGD_APP* app = WGD_app;
    if (!app) return false;
    // Accelerators come first, so a key that is one never reaches the dialog or the main window.
    if (app->accelerators && app->frame && app->frame->window &&
        TranslateAcceleratorW(app->frame->window, app->accelerators, msg))
        return true;
    C_DIALOG* d = app->modeless_dialog;
    // IsDialogMessageW translates and dispatches what it accepts, so the message must stop here or
    // it would be handled twice.
    if (d && d->window && IsDialogMessageW(d->window, msg)) return true;
    C_UMAIN* m = app->main_window;
    if (m && m->active && UMAIN_pretranslate(m, msg)) return true;
    return false;
}

int WGD_message_loop() {
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        // GetMessageW gives -1 on failure, which a plain test for non-zero would take for a
        // message. The run then ends with code 0.
        if (got == -1) return 0;
        if (WGD_pretranslate(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}

WGD_MODAL::WGD_MODAL() {
    if (WGD_app) WGD_app->modal_depth++;
}

WGD_MODAL::~WGD_MODAL() {
    WGD_APP* app = WGD_app;
    // The count is tested before it is lowered, so it cannot fall below zero when the application
    // object was created after this guard. With a message box over a dialog the depth is 2: ending
    // the box leaves 1 and returns here, ending the dialog gives 0 and releases the waiting close.
    if (!app || app->modal_depth <= 0 || --app->modal_depth > 0) return;
    // Posted, not sent: the handler that ran the loop returns before the close is taken up.
    if (app->close_waiting && IsWindow(app->close_waiting)) PostMessageW(app->close_waiting, WM_CLOSE, 0, 0);
    // Forgotten even when the window is already gone, so that a later modal loop does not post the
    // close again.
    app->close_waiting = nullptr;
}

bool WGD_in_modal() { return WGD_app && WGD_app->modal_depth > 0; }

void WGD_defer_close(HWND w) {
    // One window is remembered, and a later call replaces an earlier one. Nothing is posted here:
    // noted outside a modal loop, the close would wait until the next one ends.
    if (WGD_app) WGD_app->close_waiting = w;
}

// Processes what waits; `consumed` takes a message before the translation. A quit message
// is posted again so that the main loop still sees it.
template <class F> static int16_t pump(F consumed) {
    int16_t any = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit message counts too, so the result can be 1 although nothing was dispatched.
        any = 1;
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            // The loop must end here, since the next PeekMessageW would fetch the quit message
            // just posted, again and again.
            break;
        }
        if (consumed(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return any;
}

int16_t WGD_pump_messages() { return pump(WGD_pretranslate); }

int16_t WGD_pump_dialog(HWND dialog) {
    // Accelerators, the modeless dialog and the main window's keys are not tried here. With a null
    // dialog each message goes straight to translation and dispatch.
    return pump([dialog](MSG* msg) { return dialog && IsDialogMessageW(dialog, msg) != FALSE; });
}

// ---------------------------------------------------------------------------

C_UMAIN* INSTMAIN_new();

int WGD_run(HINSTANCE instance, int) {
    return WGD_run_with(instance, INSTMAIN_new);
}

int WGD_run_with(HINSTANCE instance, C_UMAIN* (*make_main)()) {
    if (WE_BROKEN(!make_main)) return 0;
    if (!WGD_app_create(instance)) return 0;
    int code = 0;
    C_UMAIN* m = nullptr;
    if (WGD_register_classes() && (m = make_main()) != nullptr) {
        // Stored before UMAIN_create, so that hooks and messages arriving during creation find the
        // main window, and so that WGD_app_destroy destroys it even when creation fails.
        WGD_app->main_window = m;
        if (UMAIN_create(m)) code = WGD_message_loop();
    }
    // Reached on every path once the application object exists; a failed step leaves the code at
    // 0.
    WGD_app_destroy();
    return code;
}

// ---------------------------------------------------------------------------

HWND WGD_top_window() {
    WGD_APP* app = WGD_app;
    if (!app) return nullptr;
    // The highest occupied slot wins. That is the dialog opened last as long as dialogs close in
    // reverse order, because WGD_add_open_dialog fills the lowest free slot.
    for (int i = WGD_DIALOG_SLOTS - 1; i >= 0; i--)
        if (app->open_dialogs[i]) return app->open_dialogs[i]->window;
    if (app->current_object) return app->current_object->window;
    if (app->frame) return app->frame->window;
    if (app->main_window) return app->main_window->window;
    return nullptr;
}

int16_t WGD_add_open_dialog(C_DIALOG* dialog) {
    if (!WGD_app || !dialog) return 0;
    for (C_DIALOG*& slot : WGD_app->open_dialogs)
        if (!slot) {
            // Duplicates are not looked for: a dialog added twice takes two slots, and one removal
            // frees only the first. When all slots are taken the result is 0.
            slot = dialog;
            return 1;
        }
    return 0;
}

int16_t WGD_remove_open_dialog(C_DIALOG* dialog) {
    if (!WGD_app || !dialog) return 0;
    for (C_DIALOG*& slot : WGD_app->open_dialogs)
        if (slot == dialog) {
            slot = nullptr;
            return 1;
        }
    return 0;
}

// ---------------------------------------------------------------------------
// Version tests.

static bool version(OSVERSIONINFOW* info) {
    memset(info, 0, sizeof *info);
    // The size must be set before the query, as GetVersionExW uses it to tell which structure it
    // was given.
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (!WGD_version_query(info)) {
        // A failed query is reported, and each of the version tests then answers false.
        WE_internal_error(SRC, __LINE__);
        return false;
    }
    return true;
}

bool WGD_is_win95() {
    OSVERSIONINFOW v;
    return version(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMinorVersion == 0;
}

bool WGD_is_win98() {
    OSVERSIONINFOW v;
    // Any minor version but 0 counts, so Windows Me (4.90) answers true here as well as Windows 98
    // (4.10).
    return version(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMinorVersion != 0;
}

bool WGD_is_nt() {
    OSVERSIONINFOW v;
    return version(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool WGD_is_win32s() {
    OSVERSIONINFOW v;
    return version(&v) && v.dwPlatformId == VER_PLATFORM_WIN32s;
}

int16_t WGD_windows_version(int32_t* major, int32_t* minor, int32_t* build, char* service_pack) {
    if (WE_BROKEN(!major || !minor || !build)) return 0;
    OSVERSIONINFOW v;
    // On failure the caller's numbers and buffer stay untouched.
    if (!version(&v)) return 0;
    *major = (int32_t)v.dwMajorVersion;
    *minor = (int32_t)v.dwMinorVersion;
    *build = (int32_t)v.dwBuildNumber;
    if (service_pack) {
        // The last of the 128 characters is forced to zero, so the conversion below cannot read
        // past the array.
        v.szCSDVersion[127] = 0;
        ST_copy(service_pack, WIDE_n(v.szCSDVersion).c_str(), 127);
    }
    return 1;
}

int32_t WGD_screen_dpi() {
    WINDOW_DC screen(nullptr);
    int32_t dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    // 96 stands in both when there is no screen context and when the device reports no usable
    // figure, so callers can divide by the result.
    return dpi > 0 ? dpi : 96;
}
