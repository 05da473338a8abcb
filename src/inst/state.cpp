#include "inst/inst.h"
#include "win/we.h"

static const char SRC[] = "inst";

INST_STATE INST_state = {};

int16_t INST_set_screen(C_INST_FORM* screen) {
    if (WE_BROKEN_AT(!screen, INST_LINE_NO_SCREEN)) return 0;
    INST_state.screen = screen;
    return 1;
}

int16_t INST_request_abort() {
    INST_state.abort_request = 1;
    return 1;
}
