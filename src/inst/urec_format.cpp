// The byte layout of UNINST.LST's records. Plain code: the uninstaller compiles it too.
#include <cstring>

#include "inst/urec.h"

enum { R_KIND = 0, R_TEXT = 2, R_TERMINATOR = 1026, R_RESERVED = 1027 };

void UNINST_encode(const UNINST_RECORD& r, unsigned char out[UNINST_RECORD_SIZE]) {
    out[R_KIND] = (unsigned char)((uint16_t)r.kind & 0xFF);
    out[R_KIND + 1] = (unsigned char)((uint16_t)r.kind >> 8);
    memset(out + R_TEXT, ' ', UNINST_TEXT_MAX);
    size_t n = strnlen(r.text, UNINST_TEXT_MAX);
    memcpy(out + R_TEXT, r.text, n);
    if (n < UNINST_TEXT_MAX) out[R_TEXT + n] = 0;
    out[R_TERMINATOR] = 0;
    out[R_RESERVED] = 0;
}

void UNINST_decode(const unsigned char in[UNINST_RECORD_SIZE], UNINST_RECORD& r) {
    r.kind = (int16_t)(uint16_t)(in[R_KIND] | in[R_KIND + 1] << 8);
    // A damaged record may lack the terminator: the field's end is the text's end.
    size_t n = strnlen((const char*)in + R_TEXT, UNINST_TEXT_MAX);
    memcpy(r.text, in + R_TEXT, n);
    r.text[n] = 0;
}
