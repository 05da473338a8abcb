// Application run services used outside the window framework.
#pragma once
#include <cstdint>

// Processes every message already waiting in the thread's queue; 1 if at least one was
// processed. A quit message is posted again so that the main loop still sees it.
int16_t WGD_pump_messages();
