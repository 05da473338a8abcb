/*
 * Gives the milliseconds since system start, wrapping to 0 after about 49.7 days.
 */
#include <windows.h>

#include "win/we.h"

uint32_t WE_ticks() { return GetTickCount(); }
