// Dialog base: a modal dialog run from a template resource by number over an owner window.
// While it runs the dialog sits in one of the application's open-dialog slots; the common
// dialog procedure finds its object there (a new window binds to the pending one), fills
// it through init_dialog, places it, and turns commands into a result.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <cstdint>

class C_DIALOG;

// One row of a dialog class's message map; the map ends with a row whose flags are 0.
// A row matches a message of its number whose wparam (notification << 16 | control id) is
// the row's, when both low bits of its flags are set.
struct DIALOG_MAP_ROW {
    uint16_t flags;
    uint32_t message;
    uint32_t wparam;
    void (*handler)(C_DIALOG* dialog);
};

enum { DIALOG_ROW_LIVE = 3 };
// Posted to a dialog when it opens; it runs after_show once the window is up.
enum { WMU_DIALOG_SHOWN = WM_USER + 120 };

class C_DIALOG {
public:
    // No owner given: the application's current top window.
    explicit C_DIALOG(HWND owner = nullptr);
    virtual ~C_DIALOG() {}

    HWND owner;
    int32_t template_id = -1;
    HWND window = nullptr;    // the dialog window while it is open
    int16_t pending_bind = 0; // its window is being made and not yet bound
    int16_t cancelled = 0;    // ended with result 2
    int16_t at_position = 0, in_parent = 0, over_parent = 0, on_screen = 1;
    int32_t position_x = -1, position_y = -1;

    // Placement of the window when it opens; before run_modal.
    void place_over_parent();
    void place_on_screen();
    void place_at(int32_t x, int32_t y);        // screen coordinates
    void place_in_parent(int32_t x, int32_t y); // the owner's client coordinates

    // Runs the dialog: the result given to end_dialog; 0 when it could not be started, 3
    // when its window could not be made.
    int32_t run_modal();
    int16_t set_title(const char* text);
    void end_dialog(int32_t result);

    virtual int16_t init_dialog() { return 1; }
    virtual void after_show() {}
    virtual int16_t can_close() { return 1; }
    virtual void on_resize(WPARAM wparam, LPARAM lparam) {}
    // Runs the handler of the first matching row of the message map; true if one matched.
    virtual int16_t on_message(UINT message, WPARAM wparam, LPARAM lparam);

protected:
    virtual const DIALOG_MAP_ROW* message_map() const { return nullptr; }
};

// The common procedure of every dialog window of the program.
INT_PTR CALLBACK DIALOG_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Where a window of `size` goes on `work` at `wanted`: kept on the work area, right and
// bottom edges first, so that a window larger than the work area keeps its caption on it.
POINT DIALOG_keep_on(const RECT& work, SIZE size, POINT wanted);
#endif
