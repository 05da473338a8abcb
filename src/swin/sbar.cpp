// Status-bar arithmetic shared by its layout and painting.
#include "swin/sbar.h"

#include <cstdint>

// Sizes come from settings and callers: the sums are taken in 64 bits and the edges kept
// within the 32-bit range, never wrapped.
static int32_t clamped(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

SBAR_EDGES SBAR_layout_edges(int32_t width, int32_t coord, int32_t status, int32_t info, int32_t grip) {
    SBAR_EDGES e;
    int64_t right = (int64_t)width - grip;
    e.edge[3] = clamped(right);
    e.edge[2] = clamped(right - coord);
    e.edge[1] = clamped(right - coord - status);
    e.edge[0] = clamped(right - coord - status - info);
    return e;
}

int32_t SBAR_fill_width(int32_t minimum, int32_t maximum, int32_t current, double scale, int32_t width) {
    if (current <= minimum) return 0;
    if (current >= maximum) return width;
    double fill = ((double)current - (double)minimum) * scale;
    return fill <= 0 ? 0 : fill >= (double)width ? width : (int32_t)fill;
}

double SBAR_scale(int32_t minimum, int32_t maximum, int32_t width) {
    return minimum < maximum ? (double)width / ((double)maximum - (double)minimum) : 0;
}
