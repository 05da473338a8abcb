// The layout check of .BMP files.
#include "swin2/ucc_bmp.h"

namespace {
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t u16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// Sizes of the two information headers the system reads.
enum { CORE_HEADER = 12, INFO_HEADER = 40, MAX_SIDE = 0x8000 };
// A picture of more pixels is refused (64 MiB as a 32-bit device bitmap): the control shows
// small pictures, and a header alone must not make the system allocate gigabytes.
const uint64_t MAX_PIXELS = 16u << 20;
// Two bytes of packed data give at most 255 pixels (a run); more than that per byte is a
// picture its data cannot describe.
const uint64_t PACKED_PIXELS_PER_BYTE = 128;
enum { RGB = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3 };
} // namespace

int16_t UCC_BMP_check(const uint8_t* data, size_t real_size, UCC_BMP_LAYOUT* out) {
    if (!data || !out || real_size < UCC_BMP_FILE_HEADER + CORE_HEADER) return 0;
    if (u16(data) != UCC_BMP_TYPE) return 0;
    // The header's own size and offset are believed only within the real file.
    uint64_t size = u32(data + 2), bits = u32(data + 10);
    if (size > real_size || size < UCC_BMP_FILE_HEADER + CORE_HEADER) return 0;
    const uint8_t* info = data + UCC_BMP_FILE_HEADER;
    uint64_t info_size = u32(info);
    if (info_size != CORE_HEADER && info_size < INFO_HEADER) return 0;
    if (UCC_BMP_FILE_HEADER + info_size > size) return 0;

    int64_t width, height;
    uint32_t planes, bit_count, compression = RGB, colours_used = 0, image_size = 0;
    uint64_t entry = 4; // bytes of one colour-table entry
    if (info_size == CORE_HEADER) {
        width = u16(info + 4);
        height = u16(info + 6);
        planes = u16(info + 8);
        bit_count = u16(info + 10);
        entry = 3;
    } else {
        width = (int32_t)u32(info + 4);
        height = (int32_t)u32(info + 8);
        planes = u16(info + 12);
        bit_count = u16(info + 14);
        compression = u32(info + 16);
        image_size = u32(info + 20);
        colours_used = u32(info + 32);
    }
    int64_t rows = height < 0 ? -height : height;
    if (planes != 1 || width <= 0 || width > MAX_SIDE || rows == 0 || rows > MAX_SIDE) return 0;
    switch (bit_count) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return 0;
    }

    // The colour table (and the three masks of a bit-field picture) before the pixels.
    uint64_t table = UCC_BMP_FILE_HEADER + info_size;
    if (compression == BITFIELDS) {
        if (bit_count != 16 && bit_count != 32) return 0;
        if (info_size == INFO_HEADER) table += 12;
    } else if (compression == RLE8 || compression == RLE4) {
        // Packed pictures are bottom-up, of their own depth, with data as long as the header says.
        if (bit_count != (compression == RLE8 ? 8u : 4u) || height < 0 || image_size == 0) return 0;
    } else if (compression != RGB) {
        return 0;
    }
    uint64_t full = bit_count <= 8 ? 1u << bit_count : 0;
    if (colours_used > (full ? full : 256)) return 0;
    uint64_t colours = colours_used ? colours_used : full;
    table += colours * entry;
    if (bits < table || bits > size) return 0;

    // Uncompressed rows are whole 32-bit words; packed data is as long as the header says.
    uint64_t need = compression == RLE8 || compression == RLE4
                        ? image_size
                        : ((uint64_t)width * bit_count + 31) / 32 * 4 * (uint64_t)rows;
    if (need > size - bits) return 0;
    uint64_t pixels = (uint64_t)width * (uint64_t)rows;
    if (pixels > MAX_PIXELS) return 0;
    if ((compression == RLE8 || compression == RLE4) && pixels > image_size * PACKED_PIXELS_PER_BYTE) return 0;

    out->size = (uint32_t)size;
    out->info_offset = UCC_BMP_FILE_HEADER;
    out->bits_offset = (uint32_t)bits;
    out->width = (int32_t)width;
    out->height = (int32_t)height;
    return 1;
}
