// Walks arbitrary bytes as a dialog template (standard or extended layout). A length that
// the walk gives lies within the bytes and below the template limit, and the walk of an
// exactly sized copy of that many bytes gives it again: a copy of the template holds the
// whole template, and nothing past it was read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "swin/wrc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (FUZZ_setup("wrc_fuzz"), true);
    (void)ready;
    std::vector<uint8_t> copy(data, data + size);
    size_t length = WRC_template_length(copy.empty() ? nullptr : copy.data(), copy.size());
    if (!length) return 0;
    FUZZ_CHECK(length <= size && length < WRC_TEMPLATE_MAX);
    std::vector<uint8_t> exact(copy.begin(), copy.begin() + (ptrdiff_t)length);
    FUZZ_CHECK(WRC_template_length(exact.data(), exact.size()) == length);
    // Anything after the template changes nothing.
    copy.resize(size + 8, 0xFF);
    FUZZ_CHECK(WRC_template_length(copy.data(), copy.size()) == length);
    return 0;
}
