#include "wine/form_support.h"

#include "common/mm.h"

static const char SRC[] = "form_support";

FORM_SCREEN* open_form(FRAME& f) {
    FORM_SCREEN* s = new (SRC, __LINE__) FORM_SCREEN(f.main());
    f.main()->screens[0] = s;
    f.main()->resize_to_client();
    SetForegroundWindow(f.window());
    drain();
    return s;
}
