// The status bar's arithmetic on arbitrary sizes and ranges, under the undefined-behaviour
// sanitizer: field edges are the exact differences held within the 32-bit range, in order
// for sizes that are not negative; a progress fill lies within its bar and grows with the
// value.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "swin/sbar.h"

namespace {
int32_t clamped(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t v[9] = {};
    memcpy(v, data, size < sizeof v ? size : sizeof v);
    int32_t width = v[0], coord = v[1], status = v[2], info = v[3], grip = v[4];
    SBAR_EDGES e = SBAR_layout_edges(width, coord, status, info, grip);
    int64_t right = (int64_t)width - grip;
    FUZZ_CHECK(e.edge[3] == clamped(right));
    FUZZ_CHECK(e.edge[2] == clamped(right - coord));
    FUZZ_CHECK(e.edge[1] == clamped(right - coord - status));
    FUZZ_CHECK(e.edge[0] == clamped(right - coord - status - info));
    if (coord >= 0 && status >= 0 && info >= 0)
        FUZZ_CHECK(e.edge[0] <= e.edge[1] && e.edge[1] <= e.edge[2] && e.edge[2] <= e.edge[3]);

    int32_t minimum = v[5], maximum = v[6], current = v[7], bar = v[8];
    if (bar < 0) bar = bar == INT32_MIN ? INT32_MAX : -bar;
    double scale = SBAR_scale(minimum, maximum, bar);
    FUZZ_CHECK(scale >= 0);
    int32_t fill = SBAR_fill_width(minimum, maximum, current, scale, bar);
    FUZZ_CHECK(fill >= 0 && fill <= bar);
    if (current < INT32_MAX && minimum < maximum)
        FUZZ_CHECK(SBAR_fill_width(minimum, maximum, current + 1, scale, bar) >= fill);
    return 0;
}
