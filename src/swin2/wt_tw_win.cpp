// The text-window template: a message text window embedded in its screen.
#include <cstdarg>

#include "swin2/scr1.h"
#include "swin2/tw2.h"
#include "swin2/wt.h"
#include "win/we.h"

// Couples a text window object with a place in a screen. The object exists from construction on
// and collects lines, while create_window later opens its window inside the screen and takes over
// the handle. The TW_T_ functions pass their work to that object and do nothing, or return 0, for
// a null template.
static const char SRC[] = "..\\swin2\\wt_tw";

C_WT_TW::C_WT_TW(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_TW, i, px, py, w, h, "MESSAGE_TEXT_WINDOW_CLASS_NAME", 0) {
    // Lines may come before the window.
    text_window = TW_create();
}

C_WT_TW::~C_WT_TW() {
    TW_destroy(text_window); // takes its window along
    // Cleared so that the base destructor, which runs next, does not try to destroy the same
    // window again.
    window = nullptr;
}

int16_t C_WT_TW::create_window() {
    if (WE_BROKEN(window != nullptr || !screen)) return 0;
    if (!text_window) text_window = TW_create();
    if (!text_window) return 0;
    if (!TW_open_window(text_window, screen, TW_EMBEDDED)) return 0;
    // The handle is shared with text_window, so base functions such as WT_move work on the
    // embedded window too.
    window = text_window->window;
    MoveWindow(window, x, y, width, height, TRUE);
    return 1;
}

void TW_T_add_line(C_WT_TW* t, const char* text) {
    if (t) TW_add_line(t->text_window, text);
}

void TW_T_add_line_f(C_WT_TW* t, const char* format, ...) {
    if (!t) return;
    va_list args;
    va_start(args, format);
    TW_add_line_v(t->text_window, format, args);
    va_end(args);
}

void TW_T_clear(C_WT_TW* t) {
    if (t) TW_clear(t->text_window);
}
int16_t TW_T_save(C_WT_TW* t, const char* name) {
    return t && t->text_window ? TW_save(t->text_window, name) : 0;
}
int16_t TW_T_load(C_WT_TW* t, const char* name) {
    return t && t->text_window ? TW_load(t->text_window, name) : 0;
}
int16_t TW_T_print(C_WT_TW* t) {
    return t && t->text_window ? TW_print(t->text_window) : 0;
}
