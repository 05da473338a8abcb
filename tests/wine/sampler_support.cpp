/*
 * Puts a fresh registry in the global PFU_registry while the sampler's frame lives, then restores
 * the saved pointer.
 */
#include "wine/sampler_support.h"

SAMPLER_RUN::SAMPLER_RUN() : saved(PFU_registry) {
    PFU_registry = nullptr;
    PFU_create(PFU_registry);
    SAMPLER_register_functions(PFU_registry);
    frame = std::make_unique<FRAME>(SAMPLER_new);
    // The screen may appear only after messages are pumped; screen() and log() need it.
    pump_until([&] { return SAMPLER_controls_screen(main()) != nullptr; }, 5000);
}

SAMPLER_RUN::~SAMPLER_RUN() {
    // The tables are static: what a test changed must not reach the next one.
    PFU_set_state(PFU_registry, 0, SAMPLER_HELP, PFU_NORMAL);
    PFU_set_state(PFU_registry, 0, SAMPLER_TOGGLE_CHECK, PFU_NORMAL);
    // The frame goes first, while its registry still exists.
    frame.reset();
    PFU_destroy(PFU_registry);
    PFU_registry = saved;
}

HMENU SAMPLER_RUN::open(HMENU parent, int position) const {
    HMENU popup = GetSubMenu(parent, position);
    SendMessageW(window(), WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(position, 0));
    return popup;
}
