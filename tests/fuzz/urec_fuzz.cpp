// Decodes arbitrary bytes as UNINST.LST records (a damaged or foreign file may hold
// anything). The text always ends within its field and is the field's bytes up to the
// first zero byte; encoding a decoded record and decoding it again gives the same record,
// and a well-formed record encodes to its own bytes.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "inst/urec.h"

namespace {

enum { TEXT_AT = 2, TERMINATOR_AT = 1026, RESERVED_AT = 1027 };

// A record as the installer writes it: blanks after the text's terminator, two zero bytes.
bool well_formed(const unsigned char* in) {
    size_t n = strnlen((const char*)in + TEXT_AT, UNINST_TEXT_MAX);
    for (size_t i = n + 1; i < UNINST_TEXT_MAX; i++)
        if (in[TEXT_AT + i] != ' ') return false;
    return in[TERMINATOR_AT] == 0 && in[RESERVED_AT] == 0;
}

void check_record(const unsigned char* in) {
    UNINST_RECORD r;
    memset(&r, 0x55, sizeof r);
    UNINST_decode(in, r);
    size_t n = strnlen(r.text, sizeof r.text);
    FUZZ_CHECK(n <= UNINST_TEXT_MAX);
    FUZZ_CHECK(n == strnlen((const char*)in + TEXT_AT, UNINST_TEXT_MAX) && !memcmp(r.text, in + TEXT_AT, n));
    FUZZ_CHECK(r.kind == (int16_t)(uint16_t)(in[0] | in[1] << 8));

    unsigned char out[UNINST_RECORD_SIZE];
    memset(out, 0x55, sizeof out);
    UNINST_encode(r, out);
    FUZZ_CHECK(well_formed(out));
    UNINST_RECORD back;
    UNINST_decode(out, back);
    FUZZ_CHECK(back.kind == r.kind && !strcmp(back.text, r.text));
    if (well_formed(in)) FUZZ_CHECK(!memcmp(out, in, UNINST_RECORD_SIZE));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (FUZZ_setup("urec_fuzz"), true);
    (void)ready;
    if (size > 64 * UNINST_RECORD_SIZE) return 0;
    FUZZ_REPORTS& reports = FUZZ_reports();
    reports.clear();
    // Whole records as they are; a short tail as the start of a record of blanks, the way a
    // torn last record may look.
    size_t at = 0;
    for (; at + UNINST_RECORD_SIZE <= size; at += UNINST_RECORD_SIZE)
        check_record(data + at);
    if (at < size) {
        unsigned char tail[UNINST_RECORD_SIZE];
        memset(tail, ' ', sizeof tail);
        memcpy(tail, data + at, size - at);
        check_record(tail);
    }
    FUZZ_CHECK(reports.errors == 0 && reports.internals == 0);
    return 0;
}
