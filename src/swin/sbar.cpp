// Status-bar arithmetic shared by its layout and painting.
#include "swin/sbar.h"

SBAR_EDGES SBAR_layout_edges(int32_t width, int32_t coord, int32_t status, int32_t info, int32_t grip) {
    SBAR_EDGES e;
    e.edge[0] = width - coord - status - info - grip;
    e.edge[1] = width - coord - status - grip;
    e.edge[2] = width - coord - grip;
    e.edge[3] = width - grip;
    return e;
}

int32_t SBAR_fill_width(int32_t minimum, int32_t maximum, int32_t current, double scale, int32_t width) {
    if (current <= minimum) return 0;
    if (current >= maximum) return width;
    return (int32_t)((double)(current - minimum) * scale);
}
