/*
 * Reads milliseconds from the monotonic clock, cut to 32 bits, so the count wraps after about 49.7
 * days.
 */
#include <ctime>

#include "win/we.h"

uint32_t WE_ticks() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}
