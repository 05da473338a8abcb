// Walking a dialog template to find its length.
#include "swin/wrc.h"

#include <cstring>

namespace {

// A reader that never leaves the template's bytes.
struct WALK {
    const unsigned char* base;
    size_t size, at;
    bool ok;

    uint16_t word() {
        if (at + 2 > size) {
            ok = false;
            return 0;
        }
        uint16_t w;
        memcpy(&w, base + at, 2);
        at += 2;
        return w;
    }
    uint32_t dword() {
        uint32_t lo = word();
        return lo | (uint32_t)word() << 16;
    }
    void skip(size_t n) {
        if (at + n > size)
            ok = false;
        else
            at += n;
    }
    void align(size_t n) { skip((n - at % n) % n); }
    // A field that is 0xFFFF and a number, or a zero-terminated string of 16-bit characters.
    void field() {
        uint16_t first = word();
        if (!ok) return;
        if (first == 0xFFFF) {
            word();
            return;
        }
        for (uint16_t c = first; c && ok; c = word()) {
        }
    }
};

} // namespace

size_t WRC_template_length(const void* data, size_t size) {
    if (!data) return 0;
    WALK w = {(const unsigned char*)data, size, 0, true};
    bool extended = size >= 4 && w.word() == 1 && w.word() == 0xFFFF;
    uint32_t style;
    uint16_t items;
    if (extended) {
        w.dword(); // help id
        w.dword(); // extended style
        style = w.dword();
    } else {
        w.at = 0;
        style = w.dword();
        w.dword(); // extended style
    }
    items = w.word();
    w.skip(8); // x, y, cx, cy
    w.field(); // menu
    w.field(); // class
    w.field(); // title
    if (style & 0x40) {
        w.word(); // point size
        if (extended) w.skip(4); // weight, italic, character set
        w.field();
    }
    for (uint16_t i = 0; i < items && w.ok; i++) {
        w.align(4);
        w.skip(extended ? 24 : 18);
        w.field(); // class
        w.field(); // title
        uint16_t extra = w.word();
        // The extended layout counts the creation data without its own word, the standard
        // one with it: a standard count below 2 is the word alone, never a step back.
        w.skip(extended ? extra : (extra > 2 ? extra - 2u : 0u));
    }
    if (!w.ok || w.at >= WRC_TEMPLATE_MAX) return 0;
    return w.at;
}
