// The basic window and its common window procedure.
#include "swin2/bw.h"

#include "swin/menu.h"

#include <cstring>

#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/key.h"
#include "swin/wgd.h"
#include "win/we.h"

// Connects Win32 windows to C_BW objects. BW_create passes the object as the creation parameter,
// the window procedure finds it again for each message and turns the message into a virtual call,
// and what the switch does not take goes to default_message. The window class must be registered
// before BW_create. Key presses and typed characters are first translated into the program's key
// codes and then meet in on_key. C_BWM adds a menu object, made in its constructor and destroyed
// in its destructor, and forwards the menu messages to it.
enum { BW_DPI_CHANGED = 0x02E0 }; // WM_DPICHANGED, which older headers lack

static const char SRC[] = "..\\swin2\\bw";

// Sets only what is the same for every window; the instance, icons, cursor and class name are
// filled in by BW_register_class, so derived constructors can still change the fields they come
// from.
C_BW::C_BW() {
    memset(&window_class, 0, sizeof window_class);
    window_class.cbSize = sizeof(WNDCLASSEXW);
    window_class.lpfnWndProc = BW_window_proc;
    // A system colour is given as its index plus one, because index 0 would otherwise look like no
    // brush.
    window_class.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    ST_copy(class_name, "BASIC_WINDOW", BW_NAME_MAX);
    ST_copy(title, "Základní okno", BW_NAME_MAX);
}

// A window destroyed here does not reach on_destroy, as it is no longer bound to the object. The
// handle is tested first because the window may be gone already, for example together with its
// parent.
C_BW::~C_BW() {
    if (window && IsWindow(window)) {
        // Unbound first: the destroy messages must not reach an object half taken down.
        HWND w = window;
        WINDOW_BINDING<C_BW>::unbind(w);
        DestroyWindow(w);
    }
    window = nullptr;
}

LRESULT C_BW::on_paint(WPARAM, LPARAM) {
    // Needed even with nothing to draw: while the update region stays invalid, WM_PAINT keeps
    // coming.
    PAINT_SCOPE paint(window);
    return 0;
}
// 0 leaves the erasing to DefWindowProcW, which fills with the class's background brush.
int16_t C_BW::on_erase_background(HDC) { return 0; }
LRESULT C_BW::on_query_new_palette() { return realise_palette(true); }
int16_t C_BW::on_palette_changed(HWND) {
    realise_palette(false);
    return 1;
}
LRESULT C_BW::on_size(int32_t, int32_t, WPARAM) { return 0; }
LRESULT C_BW::on_move(WPARAM, LPARAM) { return 0; }
LRESULT C_BW::on_enter_size_move() { return 0; }
LRESULT C_BW::on_exit_size_move() { return 0; }
void C_BW::on_init(WPARAM, LPARAM) {}
int16_t C_BW::on_set_focus() { return 1; }
int16_t C_BW::on_kill_focus() { return 1; }
int16_t C_BW::on_key(uint16_t) { return 1; }
LRESULT C_BW::on_query_end_session(LPARAM) { return 1; }
int16_t C_BW::on_close_request() { return 1; }
LRESULT C_BW::on_init_menu_popup(WPARAM, LPARAM) { return 0; }
LRESULT C_BW::on_menu_select(WPARAM, LPARAM) { return 0; }
LRESULT C_BW::on_measure_item(WPARAM, MEASUREITEMSTRUCT*) { return 0; }
LRESULT C_BW::on_draw_item(WPARAM, DRAWITEMSTRUCT*) { return 0; }
LRESULT C_BW::on_menu_char(WPARAM, LPARAM) { return 0; }
LRESULT C_BW::on_command(WPARAM, LPARAM) { return 0; }
LRESULT C_BW::on_notify(WPARAM, LPARAM) { return 0; }
LRESULT C_BW::on_command_first(WPARAM, LPARAM) { return 0; }
LRESULT C_BW::on_destroy(WPARAM, LPARAM) { return 0; }
int16_t C_BW::spare_op_a(int32_t) { return 1; }
int16_t C_BW::show_popup_menu(PFU_ENTRY*, int32_t, int32_t) { return 1; }
LRESULT C_BW::on_scroll(int16_t, int32_t, int32_t) { return 0; }
LRESULT C_BW::on_system_close() { return 0; }
LRESULT C_BW::on_system_move() { return 0; }
LRESULT C_BW::spare_op_b(int32_t, int32_t) { return 0; }
int16_t C_BW::on_activated() { return 1; }
int16_t C_BW::on_deactivated() { return 1; }
int16_t C_BW::on_function_state(int32_t) { return 1; }
LRESULT C_BW::spare_op_c() { return 0; }

// Sends the window a WM_SIZE with its present client size, so that on_size lays out its content
// again although nothing was resized. A client area of 640 by 480 arrives there as width 640 and
// height 480.
int16_t C_BW::resize_to_client() {
    if (!window) return 1;
    RECT r;
    GetClientRect(window, &r);
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    return 1;
}

LRESULT C_BW::default_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(w, message, wparam, lparam);
}

// The palette has to be selected into the device context before it can be realised, and
// UpdateWindow comes last so that a pending paint is done at once with the realised colours.
// Returns 0 without a palette, a window or a device context.
int16_t C_BW::realise_palette(bool update) {
    HPALETTE palette = WGD_palette();
    if (!palette || !window) return 0;
    WINDOW_DC dc(window);
    if (!dc) return 0;
    PALETTE_SCOPE selected(dc.get(), palette, TRUE);
    RealizePalette(dc.get());
    if (update) UpdateWindow(window);
    return 1;
}

uint16_t BW_key_code(WPARAM virtual_key, bool shift, bool ctrl, bool alt) {
    // Each held modifier counts as one: Shift with Ctrl gives 1 + 1 + 0 = 2 and no code, Alt alone
    // gives 1 and goes on.
    if ((int)shift + (int)ctrl + (int)alt >= 2) return 0;
    return KEY_from_virtual((int32_t)virtual_key, shift, alt, ctrl);
}

// The message names only the key, so the modifiers are asked for separately. A key without a code
// never reaches on_key, and the result of on_key is not used here, unlike in menu_char.
static void key_message(C_BW* bw, WPARAM wparam) {
    KEY_MODIFIERS held = KEY_modifiers_held();
    uint16_t code = BW_key_code(wparam, held.shift, held.ctrl, held.alt);
    if (code) bw->on_key(code);
}

// The menu gets the character first. Only when it answers MNC_CLOSE is the character tried as an
// Alt key of the program: 's' becomes 'S', then its Alt code, then on_key. If on_key takes it, the
// MNC_CLOSE goes back and the menu closes; otherwise 0 makes the system discard the character and
// leave the menu open.
static LRESULT menu_char(C_BW* bw, WPARAM wparam, LPARAM lparam) {
    LRESULT r = bw->on_menu_char(wparam, lparam);
    if (HIWORD(r) != MNC_CLOSE) return r;
    char text[2] = {KEY_typed_char(LOWORD(wparam)), 0};
    ST_upper(text);
    uint16_t code = KEY_from_alt_char(text[0]);
    if (!code || !bw->on_key(code)) return 0;
    return r;
}

C_BW* BW_object(HWND w) {
    return WINDOW_BINDING<C_BW>::of(w);
}

LRESULT CALLBACK BW_window_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    C_BW* bw = WINDOW_BINDING<C_BW>::on(w, message, lparam);
    // Binding and unbinding are all these two messages do here.
    if (!bw || message == WM_NCCREATE || message == WM_NCDESTROY) return DefWindowProcW(w, message, wparam, lparam);
    // Object and window must name each other, since the virtual operations work on the object's
    // own handle and would otherwise act on a different window.
    if (WE_BROKEN(bw->window != w)) return DefWindowProcW(w, message, wparam, lparam);

    switch (message) {
    case WM_DESTROY:
        bw->on_destroy(wparam, lparam);
        return 0;
    case WM_MOVE:
        bw->on_move(wparam, lparam);
        return 0;
    case BW_DPI_CHANGED: {
        // Moved to a screen of other dots per inch: the size the system suggests for it.
        const RECT* r = (const RECT*)lparam;
        // The suggested rectangle is in screen coordinates, while a child window is placed in
        // those of its parent.
        if (r && !GetParent(w))
            SetWindowPos(w, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        bw->on_size(LOWORD(lparam), HIWORD(lparam), wparam);
        return DefWindowProcW(w, message, wparam, lparam);
    case WM_ACTIVATE:
        // The high word tells whether the window is minimised, so only the low word is compared.
        if (LOWORD(wparam) == WA_ACTIVE || LOWORD(wparam) == WA_CLICKACTIVE) {
            bw->active = 1;
            bw->on_activated();
        } else {
            bw->active = 0;
            bw->on_deactivated();
        }
        return 0;
    case WM_SETFOCUS:
        bw->on_set_focus();
        return 0;
    case WM_KILLFOCUS:
        bw->on_kill_focus();
        return 0;
    case WM_PAINT:
        bw->on_paint(wparam, lparam);
        return 0;
    case WM_QUERYENDSESSION:
        return bw->on_query_end_session(lparam);
    case WM_ERASEBKGND:
        if (bw->on_erase_background((HDC)wparam)) return 0;
        return DefWindowProcW(w, message, wparam, lparam);
    case WM_DRAWITEM:
        return bw->on_draw_item(wparam, (DRAWITEMSTRUCT*)lparam) ? 1 : 0;
    case WM_MEASUREITEM:
        return bw->on_measure_item(wparam, (MEASUREITEMSTRUCT*)lparam) ? 1 : 0;
    case WM_NOTIFY:
        return bw->on_notify(wparam, lparam);
    case WM_KEYDOWN:
        key_message(bw, wparam);
        return 0;
    case WM_SYSKEYDOWN:
        key_message(bw, wparam);
        // The default handling must still follow, or system keys such as Alt+F4 and F10 would stop
        // working.
        return DefWindowProcW(w, message, wparam, lparam);
    case WM_CHAR: {
        uint16_t code = KEY_from_char(KEY_typed_char(wparam));
        if (code) bw->on_key(code);
        return 0;
    }
    case WM_COMMAND:
        // Nonzero means the command is finished; in C_BWM this keeps a menu command with a handler
        // away from on_command.
        if (bw->on_command_first(wparam, lparam)) return 0;
        return bw->on_command(wparam, lparam);
    case WM_SYSCOMMAND:
        // The system uses the low four bits itself: dragging by the title bar can send 0xF012,
        // which has to be masked to 0xF010 to match SC_MOVE.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE:
            // The default handling is left out, so no WM_CLOSE follows and the window stays until
            // the object itself closes it.
            bw->on_system_close();
            return 0;
        case SC_MOVE:
            if (bw->on_system_move()) return 0;
            return DefWindowProcW(w, message, wparam, lparam);
        }
        return DefWindowProcW(w, message, wparam, lparam);
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The position is a signed 16-bit value here: 0xFFF0 becomes -16. Larger positions have to
        // be read with GetScrollInfo, as C_CW does.
        bw->on_scroll(message == WM_VSCROLL ? 1 : 0, LOWORD(wparam), (int16_t)HIWORD(wparam));
        return 0;
    case WM_INITMENUPOPUP:
        return bw->on_init_menu_popup(wparam, lparam);
    case WM_MENUSELECT:
        return bw->on_menu_select(wparam, lparam);
    case WM_MENUCHAR:
        return menu_char(bw, wparam, lparam);
    case WM_ENTERSIZEMOVE:
        return bw->on_enter_size_move();
    case WM_EXITSIZEMOVE:
        return bw->on_exit_size_move();
    case WM_QUERYNEWPALETTE:
        return bw->on_query_new_palette();
    case WM_PALETTECHANGED:
        bw->on_palette_changed((HWND)wparam);
        return 0;
    case WMU_CLOSE_REQUEST:
        bw->on_close_request();
        return 1;
    case WMU_INIT:
        bw->on_init(wparam, lparam);
        return 0;
    }
    return bw->default_message(w, message, wparam, lparam);
}

// Fails with 0 when the class name is already registered for the instance, which is why CW_create
// goes through BW_register_class_once.
int16_t BW_register_class(C_BW* bw) {
    if (WE_BROKEN(!bw)) return 0;
    WGD_APP* app = WGD_app;
    HINSTANCE instance = app ? app->instance : GetModuleHandleW(nullptr);
    WNDCLASSEXW& c = bw->window_class;
    c.hInstance = instance;
    c.hIcon = bw->icon_id == -1 ? nullptr : LoadIconW(instance, MAKEINTRESOURCEW((WORD)bw->icon_id));
    c.hIconSm = bw->small_icon_id == -1
                    ? nullptr
                    : (HICON)LoadImageW(instance, MAKEINTRESOURCEW((WORD)bw->small_icon_id), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0);
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW((WORD)bw->cursor_id));
    std::wstring name = WIDE_w(bw->class_name);
    c.lpszClassName = name.c_str();
    ATOM atom = RegisterClassExW(&c);
    c.lpszClassName = nullptr; // the name lived only for the registration
    return atom ? 1 : 0;
}

// The first registration wins: a later object with the same class name gets the icons, cursor and
// background of the earlier one, whatever its own fields say.
int16_t BW_register_class_once(C_BW* bw) {
    if (WE_BROKEN(!bw)) return 0;
    WNDCLASSEXW known = {};
    known.cbSize = sizeof known;
    HINSTANCE instance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, WIDE_w(bw->class_name).c_str(), &known)) return 1;
    return BW_register_class(bw);
}

int16_t BW_create(C_BW* bw) {
    if (WE_BROKEN(!bw)) return 0;
    HINSTANCE instance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    // Messages such as WM_CREATE are sent before this call returns, so virtual operations of the
    // object can run before BW_create has finished.
    HWND w = CreateWindowExW(bw->ex_style, WIDE_w(bw->class_name).c_str(), WIDE_w(bw->title).c_str(), bw->style, bw->x,
                             bw->y, bw->width, bw->height, bw->parent, bw->menu_handle, instance, bw);
    if (!w) return 0;
    bw->window = w;
    // Set without waiting for WM_ACTIVATE, which a child window does not get.
    bw->active = 1;
    return 1;
}

int16_t BW_set_title(C_BW* bw, const char* title) {
    if (!bw || !bw->window || !title) return 0;
    return SetWindowTextW(bw->window, WIDE_w(title).c_str()) ? 1 : 0;
}

// The limit leaves out the terminating zero, so the buffer needs limit + 1 bytes: an array of
// BW_NAME_MAX + 1 takes a limit of 200.
int16_t BW_get_title(C_BW* bw, char* buffer, int32_t limit) {
    if (!bw || !bw->window || !buffer || limit < 0) return 0;
    int n = GetWindowTextLengthW(bw->window);
    // GetWindowTextW counts the zero in its limit, so a title of 5 characters needs room for 6.
    std::wstring text((size_t)n + 1, L'\0');
    GetWindowTextW(bw->window, &text[0], n + 1);
    ST_fill(buffer, limit + 1, WIDE_n(text.c_str()).c_str()); // a limit of characters
    return 1;
}

void BW_enable(C_BW* bw) {
    if (bw && bw->window) EnableWindow(bw->window, TRUE);
}
void BW_disable(C_BW* bw) {
    if (bw && bw->window) EnableWindow(bw->window, FALSE);
}
void BW_activate(C_BW* bw) {
    if (bw && bw->window) SetActiveWindow(bw->window);
}
void BW_focus(C_BW* bw) {
    if (bw && bw->window) SetFocus(bw->window);
}

// The message is posted, so 1 means only that it was queued, and the caller's code runs on before
// the screen changes. The cast through uint16_t keeps a negative kind in 16 bits: -1 travels as
// 0xFFFF, and the receiver has to narrow it to int16_t again.
int16_t BW_post_screen_replace(HWND w, int16_t kind) {
    return PostMessageW(w, WMU_SCREEN_REPLACE, (WPARAM)(uint16_t)kind, 0) ? 1 : 0;
}
int16_t BW_post_screen_push(HWND w, int16_t kind) {
    return PostMessageW(w, WMU_SCREEN_PUSH, (WPARAM)(uint16_t)kind, 0) ? 1 : 0;
}
int16_t BW_post_screen_pop(HWND w) {
    return PostMessageW(w, WMU_SCREEN_POP, 0, 0) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The menu window: everything menu-related goes to its menu object.

C_BWM::C_BWM() { MENU_create(menu, nullptr); }
// Runs before the destructor of C_BW, so the menu is destroyed while the window may still exist.
C_BWM::~C_BWM() { MENU_destroy(menu); }

LRESULT C_BWM::on_init_menu_popup(WPARAM popup, LPARAM lparam) { return MENU_init_popup(menu, (HMENU)popup, lparam); }
LRESULT C_BWM::on_menu_select(WPARAM wparam, LPARAM lparam) { return MENU_select(menu, wparam, lparam); }
LRESULT C_BWM::on_measure_item(WPARAM wparam, MEASUREITEMSTRUCT* item) {
    return MENU_measure_item(window, wparam, item);
}
LRESULT C_BWM::on_draw_item(WPARAM wparam, DRAWITEMSTRUCT* item) { return MENU_draw_item(menu, wparam, item); }
LRESULT C_BWM::on_menu_char(WPARAM wparam, LPARAM lparam) { return MENU_char(menu, wparam, lparam); }
// A menu command (no control) whose entry has a handler is handled here.
LRESULT C_BWM::on_command_first(WPARAM wparam, LPARAM lparam) {
    return lparam == 0 && MENU_command(menu, LOWORD(wparam)) ? 1 : 0;
}
int16_t C_BWM::show_popup_menu(PFU_ENTRY* entries, int32_t x, int32_t y) {
    return MENU_popup_at(menu, entries, x, y);
}

// The window comes first because attaching needs its handle; messages sent during creation
// therefore arrive before the menu is attached. A null object is turned away by BW_create before
// it is used here.
int16_t BWM_create(C_BWM* bwm) {
    if (!BW_create(bwm)) return 0;
    // Without a menu source the window keeps no menu bar.
    MENU_attach(bwm->menu, bwm->window);
    return 1;
}

void BWM_remove_menu(C_BWM* bwm) {
    if (bwm) MENU_remove(bwm->menu);
}
