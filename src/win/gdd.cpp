/*
 * Brings up the memory manager, configuration store, window data and function registry in that
 * order and takes them down in reverse. GDD is set only once all have succeeded.
 */
#include "win/gdd.h"

#include "common/mm.h"
#include "swin/wco.h"
#include "win/pfu.h"
#include "win/we.h"

static const char SRC[] = "..\\win\\gdd";
static const char SRC_GWM[] = "..\\win\\gwm";

C_GDD* GDD = nullptr;

C_GDD::C_GDD() {
    MM_start();
    // Each early return leaves state_a and state_b at 1.
    if (WE_BROKEN(WCO_store || store || window_data)) return;
    if (!WCO_new(WCO_store)) return;
    store = WCO_store;
    window_data = (C_GWM*)MM_calloc(1, sizeof(C_GWM), SRC_GWM, __LINE__);
    if (!window_data) {
        WE_no_memory();
        return;
    }
    if (!PFU_create(PFU_registry)) return;
    functions = PFU_registry;
    state_a = state_b = 0;
    GDD = this;
}

C_GDD::~C_GDD() {
    // Members are null for parts never made, so a half-built object releases only its own.
    if (functions) PFU_destroy(PFU_registry);
    functions = nullptr;
    if (window_data) MM_free(window_data, SRC_GWM, __LINE__);
    window_data = nullptr;
    if (store) WCO_delete(WCO_store);
    store = nullptr;
    if (GDD == this) GDD = nullptr;
    MM_stop();
}
