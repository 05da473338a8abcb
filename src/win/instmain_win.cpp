// The installer's main window: placed in the middle of the work area, it pushes the
// installer form when it starts.
#include "win/instmain.h"

#include "common/mm.h"
#include "swin/wgd.h"

static const char SRC[] = "..\\win\\instmain";

const INSTMAIN_FORM* INSTMAIN_form = nullptr;

void INSTMAIN_place(int32_t work_width, int32_t work_height, int32_t* x, int32_t* y, int32_t dpi) {
    *x = work_width / 2 - WGD_scale(INSTMAIN_WIDTH, dpi) / 2;
    *y = work_height / 2 - WGD_scale(INSTMAIN_HEIGHT, dpi) / 2;
}

C_INSTMAIN::C_INSTMAIN() {
    RECT work = {0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int32_t dpi = WGD_screen_dpi();
    INSTMAIN_place(work.right - work.left, work.bottom - work.top, &x, &y, dpi);
    width = WGD_scale(INSTMAIN_WIDTH, dpi);
    height = WGD_scale(INSTMAIN_HEIGHT, dpi);
}

void C_INSTMAIN::on_init(WPARAM wparam, LPARAM lparam) {
    if (INSTMAIN_form) BW_post_screen_push(window, INSTMAIN_form->kind);
    C_UMAIN::on_init(wparam, lparam);
    BWM_remove_menu(this);
}

// A close while an installation runs would take the form and its parameters away under
// the running procedure: the form takes it (it asks for the abort and closes the window once
// the run has returned).
int16_t C_INSTMAIN::on_close_request() {
    C_CW* top = top_screen();
    if (top && INSTMAIN_form && INSTMAIN_form->hold_close(top)) return 1;
    C_UMAIN::on_close_request();
    return 1;
}

int16_t C_INSTMAIN::create_screen(C_CW** slot, int16_t kind) {
    if (INSTMAIN_form && kind == INSTMAIN_form->kind && slot) *slot = INSTMAIN_form->make(this);
    return 1;
}

// The form has no message text window of its own: the status bar alone shows the line.
int16_t C_INSTMAIN::show_message_line(const char*) {
    return 1;
}

C_UMAIN* INSTMAIN_new() {
    return new (SRC, __LINE__) C_INSTMAIN;
}
