// The basic window: an object that owns one window and turns its messages into calls of
// virtual operations; and the menu window built on it.
#pragma once
#include <windows.h>

#include <cstdint>

struct PFU_ENTRY;

// Private window messages.
enum {
    WMU_CLOSE_REQUEST = WM_USER + 105,
    WMU_INIT = WM_USER + 150,
    WMU_UPDATE_SCROLL_BARS = WM_USER + 156,
    WMU_SCREEN_REPLACE = WM_USER + 200,
    WMU_SCREEN_PUSH = WM_USER + 201,
    WMU_SCREEN_POP = WM_USER + 202
};

// A window's defaults, in the SDK's names, held to the documented numbers.
static_assert(WS_OVERLAPPEDWINDOW == 0x00CF0000 && WS_VISIBLE == 0x10000000, "overlapped window, visible");
static_assert(CW_USEDEFAULT == (int)0x80000000, "the system's default place and size");

enum { BW_NAME_MAX = 200, BW_TIMER = 100, BW_TIMER_MS = 1000 };

class C_BW {
public:
    int16_t main_flag = 0; // 1 in a main window
    HWND window = nullptr;
    int32_t icon_id = -1, small_icon_id = -1; // resource numbers; -1: no icon
    int32_t cursor_id = 0x7F00;               // system cursor of the class
    WNDCLASSEXW window_class;
    char class_name[BW_NAME_MAX + 1];
    char title[BW_NAME_MAX + 1];
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    DWORD ex_style = 0;
    HMENU menu_handle = nullptr;
    HWND parent = nullptr;
    int32_t x = CW_USEDEFAULT, y = CW_USEDEFAULT; // the system's default place and size
    int32_t width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    int16_t active = 0;

    C_BW();
    virtual ~C_BW();

    virtual LRESULT on_paint(WPARAM wparam, LPARAM lparam);
    virtual int16_t on_erase_background(HDC dc);
    virtual LRESULT on_query_new_palette();
    virtual int16_t on_palette_changed(HWND changer);
    virtual LRESULT on_size(int32_t width, int32_t height, WPARAM type);
    virtual LRESULT on_move(WPARAM wparam, LPARAM lparam);
    virtual LRESULT on_enter_size_move();
    virtual LRESULT on_exit_size_move();
    virtual void on_init(WPARAM wparam, LPARAM lparam);
    virtual int16_t on_set_focus();
    virtual int16_t on_kill_focus();
    virtual int16_t on_key(uint16_t key);
    virtual LRESULT on_query_end_session(LPARAM lparam);
    virtual int16_t on_close_request();
    virtual LRESULT on_init_menu_popup(WPARAM menu, LPARAM lparam);
    virtual LRESULT on_menu_select(WPARAM wparam, LPARAM lparam);
    virtual LRESULT on_measure_item(WPARAM wparam, MEASUREITEMSTRUCT* item);
    virtual LRESULT on_draw_item(WPARAM wparam, DRAWITEMSTRUCT* item);
    virtual LRESULT on_menu_char(WPARAM wparam, LPARAM lparam);
    virtual LRESULT on_command(WPARAM wparam, LPARAM lparam);
    virtual LRESULT on_notify(WPARAM wparam, LPARAM lparam);
    virtual LRESULT on_command_first(WPARAM wparam, LPARAM lparam);
    virtual LRESULT on_destroy(WPARAM wparam, LPARAM lparam);
    virtual int16_t spare_op_a(int32_t value);
    virtual int16_t show_popup_menu(PFU_ENTRY* entries, int32_t x, int32_t y);
    virtual LRESULT on_scroll(int16_t vertical, int32_t code, int32_t position);
    virtual LRESULT on_system_close();
    virtual LRESULT on_system_move();
    virtual LRESULT spare_op_b(int32_t a, int32_t b);
    virtual int16_t on_activated();
    virtual int16_t on_deactivated();
    virtual int16_t on_function_state(int32_t id);
    virtual LRESULT spare_op_c();
    virtual int16_t resize_to_client();
    virtual LRESULT default_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam);

    // Palette realisation of the application's palette in this window.
    int16_t realise_palette(bool update);
};

// The common window procedure of the framework's classes. The object comes with the
// creation parameters and stays bound to the window until WM_NCDESTROY.
LRESULT CALLBACK BW_window_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
// The object bound to a window, or null.
C_BW* BW_object(HWND w);

int16_t BW_register_class(C_BW* bw);
// Registers the class once per process: a class this program registered before counts.
int16_t BW_register_class_once(C_BW* bw);
int16_t BW_create(C_BW* bw);
int16_t BW_set_title(C_BW* bw, const char* title);
int16_t BW_get_title(C_BW* bw, char* buffer, int32_t limit);
void BW_enable(C_BW* bw);
void BW_disable(C_BW* bw);
void BW_activate(C_BW* bw);
void BW_focus(C_BW* bw);

int16_t BW_post_screen_replace(HWND w, int16_t kind);
int16_t BW_post_screen_push(HWND w, int16_t kind);
int16_t BW_post_screen_pop(HWND w);

// The program's key code of a key message (WM_KEYDOWN, WM_SYSKEYDOWN) with the modifier
// states; 0 when two or more of Shift, Ctrl and Alt are held or the key has no code.
uint16_t BW_key_code(WPARAM virtual_key, bool shift, bool ctrl, bool alt);

struct C_MENU;

// A window with a menu bar. The bar's entries come from the menu's source; without one
// the window has no bar.
class C_BWM : public C_BW {
public:
    C_MENU* menu = nullptr;

    C_BWM();
    ~C_BWM() override;
    LRESULT on_init_menu_popup(WPARAM menu, LPARAM lparam) override;
    LRESULT on_menu_select(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_measure_item(WPARAM wparam, MEASUREITEMSTRUCT* item) override;
    LRESULT on_draw_item(WPARAM wparam, DRAWITEMSTRUCT* item) override;
    LRESULT on_menu_char(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_command_first(WPARAM wparam, LPARAM lparam) override;
    int16_t show_popup_menu(PFU_ENTRY* entries, int32_t x, int32_t y) override;
};

int16_t BWM_create(C_BWM* bwm);
void BWM_remove_menu(C_BWM* bwm);
