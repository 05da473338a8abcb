#include "wine/form_support.h"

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
