#include "inst/inst.h"
#include "win/we.h"

static const char SRC[] = "inst";

INST_STATE INST_state = {};

int16_t INST_set_screen(C_INST_FORM* screen) {
    if (WE_BROKEN_AT(!screen, INST_LINE_NO_SCREEN)) return 0;
    INST_state.screen = screen;
    return 1;
}

// The request comes from the window's thread while the procedure runs on its own.
int16_t INST_request_abort() {
    __atomic_store_n(&INST_state.abort_request, 1, __ATOMIC_RELEASE);
    return 1;
}

void INST_stop_unasked() {
    __atomic_store_n(&INST_state.abort_request, INST_ABORT_UNASKED, __ATOMIC_RELEASE);
}

int16_t INST_abort_requested() {
    int16_t request = __atomic_load_n(&INST_state.abort_request, __ATOMIC_ACQUIRE);
    if (!request) return 0;
    if (request == INST_ABORT_UNASKED || WE_yes_no("Přerušit instalaci ?")) return 1;
    // No: go on; a press while the question was up is part of the answer.
    __atomic_store_n(&INST_state.abort_request, 0, __ATOMIC_RELEASE);
    if (INST_state.screen) INST_state.screen->abort_declined();
    return 0;
}
