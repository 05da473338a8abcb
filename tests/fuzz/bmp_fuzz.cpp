// Checks arbitrary bytes as a .BMP file. Whatever the check accepts is then read the way the
// system reads a device-independent bitmap (information header, colour table, pixel rows
// from the file's own fields), from an exactly sized copy, so that any byte the check lets
// through beyond the file shows as an overflow.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "swin2/ucc_bmp.h"

namespace {

uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t u16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

volatile uint32_t sink;

void read_range(const uint8_t* data, uint64_t from, uint64_t count) {
    uint32_t sum = 0;
    for (uint64_t i = 0; i < count; i++) sum += data[from + i];
    sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    std::vector<uint8_t> copy(input, input + size);
    const uint8_t* data = copy.empty() ? nullptr : copy.data();
    UCC_BMP_LAYOUT layout;
    if (!UCC_BMP_check(data, size, &layout)) return 0;

    FUZZ_CHECK(layout.size <= size);
    FUZZ_CHECK(layout.info_offset == 14);
    FUZZ_CHECK(layout.bits_offset <= layout.size);
    FUZZ_CHECK(layout.width > 0 && layout.height != 0);
    // What the system would read, computed from the fields again.
    const uint8_t* info = data + layout.info_offset;
    uint32_t info_size = u32(info);
    uint64_t width, rows, bits, compression = 0, image_size = 0, used = 0, entry = 4;
    if (info_size == 12) {
        width = u16(info + 4);
        rows = u16(info + 6);
        bits = u16(info + 10);
        entry = 3;
    } else {
        int32_t h = (int32_t)u32(info + 8);
        width = (uint32_t)(int32_t)u32(info + 4);
        rows = h < 0 ? (uint64_t)(-(int64_t)h) : (uint64_t)h;
        bits = u16(info + 14);
        compression = u32(info + 16);
        image_size = u32(info + 20);
        used = u32(info + 32);
    }
    uint64_t colours = used ? used : bits <= 8 ? 1u << bits : 0;
    uint64_t masks = compression == 3 && info_size == 40 ? 12 : 0;
    read_range(data, layout.info_offset, info_size + masks + colours * entry);
    uint64_t pixels = compression == 1 || compression == 2 ? image_size : (width * bits + 31) / 32 * 4 * rows;
    read_range(data, layout.bits_offset, pixels);
    // Nothing of the file's trusted part lies beyond what the header gave as its size.
    FUZZ_CHECK(layout.bits_offset + pixels <= layout.size);
    return 0;
}
