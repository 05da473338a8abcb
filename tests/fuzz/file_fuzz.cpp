// Reads arbitrary bytes through FILE_read_line, as text lines and as binary text records.
// The first byte picks the caller's limit. Text lines never exceed the limit or 200
// characters, hold no line feed, and (for text without zero bytes) give the file back
// whole; records are exactly the bytes their prefix announces, or a reported failure.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/file.h"
#include "fuzz_support.h"

namespace {

enum { PIECE = 200 };

const int32_t LIMITS[] = {1, 2, 16, 80, 159, 160, 199, 200, 201, 1024, FILE_RECORD_MAX};

// Every line until the reader gives 0, each read into a buffer of exactly limit + 1 bytes.
std::vector<std::string> text_lines(int32_t limit, size_t size) {
    FILE_OBJ* f = nullptr;
    FUZZ_CHECK(FILE_new(f, "IN.DAT") == 1 && FILE_open(f, FILE_TEXT_READ) == 1);
    char* buffer = (char*)malloc((size_t)limit + 1);
    std::vector<std::string> lines;
    while (FILE_read_line(f, buffer, limit)) {
        size_t n = strnlen(buffer, (size_t)limit + 1);
        FUZZ_CHECK(n <= (size_t)limit && n <= PIECE && !memchr(buffer, '\n', n));
        lines.push_back(std::string(buffer, n));
        FUZZ_CHECK(lines.size() <= size + 1);
    }
    free(buffer);
    FUZZ_CHECK(FILE_delete(f) == 1 && !f);
    return lines;
}

void check_text(const uint8_t* data, size_t size, int32_t limit) {
    std::vector<std::string> whole = text_lines(PIECE, size);
    std::vector<std::string> cut = text_lines(limit, size);
    FUZZ_CHECK(cut.size() == whole.size());
    for (size_t i = 0; i < cut.size(); i++)
        FUZZ_CHECK(cut[i] == whole[i].substr(0, (size_t)limit));
    // Zero bytes end a line's text early; without them the pieces and their line feeds
    // are the file.
    if (memchr(data, 0, size)) return;
    size_t at = 0;
    for (const std::string& line : whole) {
        FUZZ_CHECK(at + line.size() <= size && !memcmp(data + at, line.data(), line.size()));
        at += line.size();
        if (line.size() < PIECE) FUZZ_CHECK(at == size || data[at] == '\n');
        if (at < size && data[at] == '\n') at++;
    }
    FUZZ_CHECK(at == size);
}

void check_records(const uint8_t* data, size_t size, int32_t limit) {
    FUZZ_REPORTS& reports = FUZZ_reports();
    FILE_OBJ* f = nullptr;
    FUZZ_CHECK(FILE_new(f, "IN.DAT") == 1 && FILE_open(f, FILE_BIN_READ) == 1);
    char* buffer = (char*)malloc((size_t)limit + 1);
    size_t at = 0;
    for (;;) {
        reports.clear();
        reports.internal_allowed = true;
        int16_t got = FILE_read_line(f, buffer, limit);
        reports.internal_allowed = false;
        if (at == size) {
            // The end of the file is no failure.
            FUZZ_CHECK(!got && reports.errors == 0 && reports.internals == 0);
            break;
        }
        if (size - at < 8) {
            FUZZ_CHECK(!got && reports.errors == 1 && reports.internals == 0);
            break;
        }
        int32_t len = (int32_t)((uint32_t)data[at + 4] | (uint32_t)data[at + 5] << 8 | (uint32_t)data[at + 6] << 16 |
                                (uint32_t)data[at + 7] << 24);
        at += 8;
        if (len < 0 || len > FILE_RECORD_MAX) {
            FUZZ_CHECK(!got && reports.errors == 1 && reports.internals == 0);
            break;
        }
        if (len > limit) {
            // A record longer than the caller's buffer is the caller's mistake.
            FUZZ_CHECK(!got && reports.errors == 0 && reports.internals == 1);
            break;
        }
        if ((size_t)len > size - at) {
            FUZZ_CHECK(!got && reports.errors == 1 && reports.internals == 0);
            break;
        }
        FUZZ_CHECK(got == 1 && reports.errors == 0 && reports.internals == 0);
        FUZZ_CHECK(!memcmp(buffer, data + at, (size_t)len) && buffer[len] == 0);
        at += (size_t)len;
    }
    free(buffer);
    FUZZ_CHECK(FILE_delete(f) == 1 && !f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (FUZZ_setup("file_fuzz"), true);
    (void)ready;
    if (size < 1 || size > (1 << 16)) return 0;
    int32_t limit = LIMITS[data[0] % (sizeof LIMITS / sizeof LIMITS[0])];
    data++;
    size--;
    FUZZ_write("IN.DAT", data, size);
    FUZZ_reports().clear();
    check_text(data, size, limit);
    FUZZ_CHECK(FUZZ_reports().errors == 0);
    check_records(data, size, limit);
    return 0;
}
