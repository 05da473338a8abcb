// The main window: status bar, screen stack, clock and the close protocol.
#include "swin2/umain.h"

#include "common/date.h"
#include "common/mm.h"
#include "common/st.h"
#include "swin/menu.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "swin2/cw.h"
#include "win/pfu.h"
#include "win/we.h"

static const char SRC[] = "..\\swin2\\umain";

C_UMAIN::C_UMAIN() {
    main_flag = 1;
    ST_copy(class_name, "MAIN_WINDOW_UNI", BW_NAME_MAX);
    constructed = SBAR_create(status_bar, nullptr);
}

C_UMAIN::~C_UMAIN() {
    SBAR_destroy(status_bar);
    for (int i = UMAIN_SCREENS - 1; i >= 0; i--)
        MM_destroy(screens[i], SRC, __LINE__);
}

int C_UMAIN::top_slot() const {
    for (int i = UMAIN_SCREENS - 1; i >= 0; i--)
        if (screens[i]) return i;
    return -1;
}

C_CW* C_UMAIN::top_screen() const {
    int t = top_slot();
    return t < 0 ? nullptr : screens[t];
}

LRESULT C_UMAIN::on_paint(WPARAM wparam, LPARAM lparam) { return C_BW::on_paint(wparam, lparam); }

LRESULT C_UMAIN::on_size(int32_t w, int32_t h, WPARAM) {
    client_left = 0;
    client_top = 0;
    client_right = w;
    client_bottom = h;
    if (status_bar && status_bar->window) {
        int32_t bar = SBAR_height(status_bar);
        MoveWindow(status_bar->window, 0, h - bar, w, bar, TRUE);
        InvalidateRect(status_bar->window, nullptr, TRUE);
        client_bottom -= bar;
    }
    for (int i = UMAIN_SCREENS - 1; i >= 0; i--)
        if (screens[i] && screens[i]->window)
            MoveWindow(screens[i]->window, client_left, client_top, client_right - client_left,
                       client_bottom - client_top, TRUE);
    return 0;
}

LRESULT C_UMAIN::on_enter_size_move() {
    C_CW* top = top_screen();
    return top ? top->on_enter_size_move() : 0;
}

LRESULT C_UMAIN::on_exit_size_move() {
    C_CW* top = top_screen();
    return top ? top->on_exit_size_move() : 0;
}

void C_UMAIN::on_init(WPARAM, LPARAM) {}
// As a dialog does: the focus goes back to the control that had it when the window went
// inactive (a message box, another program), or to the top screen when that control is
// gone or disabled meanwhile; the frame itself takes no keys.
int16_t C_UMAIN::on_set_focus() {
    HWND f = saved_focus;
    if (f && IsWindow(f) && IsChild(window, f) && IsWindowEnabled(f) && IsWindowVisible(f)) {
        SetFocus(f);
        return 1;
    }
    C_CW* top = top_screen();
    if (top && top->window) SetFocus(top->window);
    return 1;
}

int16_t C_UMAIN::on_deactivated() {
    HWND f = GetFocus();
    if (f && IsChild(window, f)) saved_focus = f;
    return 1;
}
int16_t C_UMAIN::on_kill_focus() { return 1; }
int16_t C_UMAIN::on_key(uint16_t) { return 1; }
LRESULT C_UMAIN::on_query_end_session(LPARAM) { return 1; }
LRESULT C_UMAIN::on_command(WPARAM, LPARAM) { return 0; }

LRESULT C_UMAIN::on_destroy(WPARAM, LPARAM) {
    PostQuitMessage(0);
    return 0;
}

// Never closes by itself: the close request asks the screens first.
LRESULT C_UMAIN::on_system_close() {
    if (window) PostMessageW(window, WMU_CLOSE_REQUEST, 0, 0);
    return 0;
}

// A top-level entry's new state shows on the rebuilt bar; popups read theirs when they open.
int16_t C_UMAIN::on_function_state(int32_t id) { return MENU_refresh(menu, id); }

int16_t C_UMAIN::create_screen(C_CW**, int16_t) {
    WE_internal_error(SRC, __LINE__);
    return 1;
}

int16_t C_UMAIN::show_message_line(const char*) { return 1; }

// A screen that refused to go leaves the program running; the exit function is offered again.
static void exit_function_normal() {
    if (PFU_registry) PFU_set_state(PFU_registry, 0, UMAIN_EXIT_FUNCTION, PFU_NORMAL);
}

// Asks the screen in the slot to close and destroys it when it agrees.
static bool close_screen(C_UMAIN* m, int slot) {
    C_CW*& s = m->screens[slot];
    if (!s) return true;
    if (!s->may_close()) {
        exit_function_normal();
        return false;
    }
    MM_destroy(s, SRC, __LINE__);
    return true;
}

int16_t C_UMAIN::on_close_request() {
    if (WGD_in_modal()) { // a screen's handler waits for its dialog: the close comes after it
        WGD_defer_close(window);
        return 1;
    }
    for (int i = UMAIN_SCREENS - 1; i >= 0; i--) {
        if (!screens[i]) continue;
        if (!close_screen(this, i)) return 1;
        resize_to_client();
    }
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    return 1;
}

LRESULT C_UMAIN::default_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (w != window) return DefWindowProcW(w, message, wparam, lparam);
    switch (message) {
    case WM_TIMER:
        if (wparam == BW_TIMER) UMAIN_show_clock(this);
        return 0;
    case WM_CLOSE:
        // A close from outside (the task list, another program) goes through the screens
        // like the window's own close; once they are gone the window is destroyed.
        if (top_slot() >= 0) {
            on_close_request();
            return 0;
        }
        break;
    case WMU_SCREEN_REPLACE: {
        int t = top_slot();
        int slot = t < 0 ? 0 : t;
        if (!close_screen(this, slot)) return 0;
        create_screen(&screens[slot], (int16_t)wparam);
        resize_to_client();
        return 0;
    }
    case WMU_SCREEN_PUSH: {
        if (WE_BROKEN(screens[UMAIN_SCREENS - 1] != nullptr)) return 0;
        create_screen(&screens[top_slot() + 1], (int16_t)wparam);
        resize_to_client();
        return 0;
    }
    case WMU_SCREEN_POP: {
        int t = top_slot();
        if (t < 0) return 0;
        if (close_screen(this, t)) resize_to_client();
        return 0;
    }
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

int16_t UMAIN_create(C_UMAIN* m) {
    if (WE_BROKEN(!m || !m->constructed)) return 0;
    ST_copy(m->class_name, "UNI_MAIN_WINDOW", BW_NAME_MAX);
    m->icon_id = 20;
    m->small_icon_id = 23;
    if (!BW_register_class_once(m)) return 0;
    ST_copy(m->title, "Titulek", BW_NAME_MAX);
    if (!BWM_create(m)) return 0;
    SBAR_open_window(m->status_bar, m->window);
    if (m->menu) m->menu->status_bar = m->status_bar;
    m->resize_to_client();
    PostMessageW(m->window, WMU_INIT, 0, 0);
    SetTimer(m->window, BW_TIMER, BW_TIMER_MS, nullptr);
    UMAIN_show_clock(m);
    return 1;
}

int16_t UMAIN_pretranslate(C_UMAIN* m, MSG* msg) {
    C_CW* top = m ? m->top_screen() : nullptr;
    return top ? top->pretranslate(msg) : 0;
}

static void show_document_state(C_UMAIN* m) {
    const char* text = m->document_state & UMAIN_SAVING     ? "Ukládání"
                       : m->document_state & UMAIN_MODIFIED ? "modifikováno"
                                                            : "";
    SBAR_set_text(m->status_bar, 2, text);
}

void UMAIN_set_document_state(C_UMAIN* m, uint16_t bits) {
    if (WE_BROKEN(!m)) return;
    m->document_state |= bits;
    show_document_state(m);
}

void UMAIN_clear_document_state(C_UMAIN* m, uint16_t bits) {
    if (WE_BROKEN(!m)) return;
    m->document_state &= (uint16_t)~bits;
    show_document_state(m);
}

void UMAIN_show_clock(C_UMAIN* m) {
    if (!m || !m->status_bar) return;
    DATE_time t;
    DATE_date d;
    DATE_time_now(&t);
    DATE_today(&d);
    char time_text[32];
    ST_copy(time_text, DATE_time_text(&t), 31);
    SBAR_set_text_f(m->status_bar, 3, "%s %s", time_text, DATE_text(&d));
}
