/*
 * Puts a form into slot 0 of a frame's main window, sizes it and brings it to the front, and pumps
 * messages while a form's run is going.
 */
#include "wine/form_support.h"

#include <gtest/gtest.h>

#include "common/mm.h"
#include "menu/sw_inst.h"

static const char SRC[] = "form_support";

FORM_SCREEN* open_form(FRAME& f) {
    FORM_SCREEN* s = new (SRC, __LINE__) FORM_SCREEN(f.main());
    f.main()->screens[0] = s;
    f.main()->resize_to_client();
    SetForegroundWindow(f.window());
    drain();
    return s;
}

C_SW_INST* open_installer_form(FRAME& f) {
    C_SW_INST* s = new (SRC, __LINE__) C_SW_INST(f.main());
    f.main()->screens[0] = s;
    f.main()->resize_to_client();
    SetForegroundWindow(f.window());
    drain();
    return s;
}

void wait_for_run(C_SW_INST* s) {
    // 12000 turns of 5 ms allow at least about a minute.
    for (int i = 0; i < 12000 && s->running; i++) {
        drain();
        Sleep(5);
    }
    ASSERT_EQ(0, s->running);
}
