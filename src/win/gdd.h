// The process-wide data: constructed before the entry point runs (one static instance in
// the program), it starts the memory manager and owns the configuration store, the
// window-manager data and the function-table registry until process exit.
#pragma once
#include <cstdint>

struct C_WCO;
struct C_PFU;

// Window-manager data; only ever taken with the tagged allocator.
struct C_GWM {
    char text[251];
    int16_t value_a, value_b;
};

class C_GDD {
public:
    int16_t state_a = 1, state_b = 1; // 0 once construction succeeded
    C_WCO* store = nullptr;
    C_GWM* window_data = nullptr;
    C_PFU* functions = nullptr;
    char reserved[22] = {};

    C_GDD();
    ~C_GDD();
};

// The program's instance, once constructed.
extern C_GDD* GDD;
