// The layout check of .BMP files: a picture is made only from files whose parts all lie
// within the bytes the file really has.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "swin2/ucc_bmp.h"

namespace {

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// A sound file with the information header, `colours` table entries and the pixel rows.
std::vector<uint8_t> bmp(int32_t width, int32_t height, uint16_t bits, uint32_t colours = 0) {
    uint32_t rows = (uint32_t)(height < 0 ? -height : height);
    uint32_t stride = ((uint32_t)width * bits + 31) / 32 * 4;
    uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<uint8_t> b(offset + stride * rows, 0x5A);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, (uint32_t)b.size());
    put32(b, 6, 0);
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, (uint32_t)width);
    put32(b, 22, (uint32_t)height);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, 0);
    put32(b, 34, stride * rows);
    put32(b, 46, colours);
    return b;
}

int16_t check(const std::vector<uint8_t>& b, UCC_BMP_LAYOUT* layout = nullptr) {
    UCC_BMP_LAYOUT ignored;
    return UCC_BMP_check(b.data(), b.size(), layout ? layout : &ignored);
}

} // namespace

TEST(BitmapCheck, SoundFilesAndTheirLayout) {
    UCC_BMP_LAYOUT l;
    std::vector<uint8_t> b = bmp(16, 16, 24);
    ASSERT_EQ(1, check(b, &l));
    EXPECT_EQ(822u, l.size);
    EXPECT_EQ(14u, l.info_offset);
    EXPECT_EQ(54u, l.bits_offset);
    EXPECT_EQ(16, l.width);
    EXPECT_EQ(16, l.height);
    EXPECT_EQ(1, check(bmp(3, -5, 8, 256)));  // top-down, full palette
    EXPECT_EQ(1, check(bmp(33, 2, 1, 2)));    // rows padded to words
    // No count of colours: the depth's 16 entries must be there.
    std::vector<uint8_t> implied = bmp(7, 7, 4, 16);
    put32(implied, 46, 0);
    EXPECT_EQ(1, check(implied));
    EXPECT_EQ(0, check(bmp(7, 7, 4)));
    // A file longer than its header says: the extra bytes are not used.
    b.resize(b.size() + 100, 0);
    ASSERT_EQ(1, check(b, &l));
    EXPECT_EQ(822u, l.size);
}

// Each damage on its own refuses the file.
TEST(BitmapCheck, DamagedOrHostileFilesAreRefused) {
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"not BM", [](std::vector<uint8_t>& b) { b[1] = 'A'; }},
        {"size beyond the file", [](std::vector<uint8_t>& b) { put32(b, 2, (uint32_t)b.size() + 1); }},
        {"size huge", [](std::vector<uint8_t>& b) { put32(b, 2, 0xFFFFFFFF); }},
        {"size below the headers", [](std::vector<uint8_t>& b) { put32(b, 2, 20); }},
        {"file cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"offset beyond the file", [](std::vector<uint8_t>& b) { put32(b, 10, (uint32_t)b.size() + 10); }},
        {"offset huge", [](std::vector<uint8_t>& b) { put32(b, 10, 0xFFFFFFF0); }},
        {"offset inside the header", [](std::vector<uint8_t>& b) { put32(b, 10, 30); }},
        {"offset leaves too few pixels", [](std::vector<uint8_t>& b) { put32(b, 10, 58); }},
        {"info header too long", [](std::vector<uint8_t>& b) { put32(b, 14, 0x7FFFFFFF); }},
        {"info header unknown", [](std::vector<uint8_t>& b) { put32(b, 14, 20); }},
        {"width zero", [](std::vector<uint8_t>& b) { put32(b, 18, 0); }},
        {"width negative", [](std::vector<uint8_t>& b) { put32(b, 18, (uint32_t)-16); }},
        {"width huge", [](std::vector<uint8_t>& b) { put32(b, 18, 0x7FFFFFFF); }},
        {"height zero", [](std::vector<uint8_t>& b) { put32(b, 22, 0); }},
        {"height most negative", [](std::vector<uint8_t>& b) { put32(b, 22, 0x80000000); }},
        {"height beyond the pixels", [](std::vector<uint8_t>& b) { put32(b, 22, 17); }},
        {"two planes", [](std::vector<uint8_t>& b) { put16(b, 26, 2); }},
        {"depth unknown", [](std::vector<uint8_t>& b) { put16(b, 28, 7); }},
        {"compression unknown", [](std::vector<uint8_t>& b) { put32(b, 30, 4); }},
        {"colours used beyond the file", [](std::vector<uint8_t>& b) { put32(b, 46, 0x40000000); }},
        {"packed data beyond the file", [](std::vector<uint8_t>& b) {
             put16(b, 28, 8);
             put32(b, 30, 1);
             put32(b, 34, (uint32_t)b.size());
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b = bmp(16, 16, 24);
        c.damage(b);
        EXPECT_EQ(0, check(b)) << c.what;
    }
    // Pictures larger than their data can describe, or than any sane picture: refused before
    // the system is asked for a bitmap of that size.
    const struct {
        int32_t width, height;
        uint16_t bits;
        uint32_t compression, packed;
        int16_t result;
    } sizes[] = {
        {32768, 32768, 8, 1, 1024, 0},  // 1 KB of packed data declaring a gigapixel
        {16384, 16384, 4, 2, 4096, 0},
        {256, 256, 8, 1, 1024, 1},      // a run of 255 pixels in two bytes: fits
        {1024, 1024, 8, 1, 1024, 0},    // 1 KB cannot give a megapixel
        {4096, 4096, 1, 0, 0, 1},       // 16 Mpx of real data
        {4097, 4096, 1, 0, 0, 0},       // one column more than a sane picture
    };
    for (const auto& z : sizes) {
        std::vector<uint8_t> b = z.compression ? bmp(1, 1, z.bits, 1u << z.bits) : bmp(z.width, z.height, z.bits, 2);
        if (z.compression) {
            b.resize(b.size() - 4 + z.packed, 0);
            put32(b, 2, (uint32_t)b.size());
            put32(b, 18, (uint32_t)z.width);
            put32(b, 22, (uint32_t)z.height);
            put32(b, 30, z.compression);
            put32(b, 34, z.packed);
        }
        EXPECT_EQ(z.result, check(b)) << z.width << "x" << z.height;
    }
    // A colour table that the pixel offset cuts into.
    std::vector<uint8_t> table = bmp(4, 4, 8, 256);
    put32(table, 10, 14 + 40 + 4 * 255);
    EXPECT_EQ(0, check(table));
    // Too short for any header, and no data at all.
    EXPECT_EQ(0, UCC_BMP_check((const uint8_t*)"BM", 2, nullptr));
    UCC_BMP_LAYOUT l;
    EXPECT_EQ(0, UCC_BMP_check(nullptr, 100, &l));
}
