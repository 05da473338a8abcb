// Reads arbitrary bytes as DISKLIST.LST. Every entry the reader hands out must be the
// entry's bytes, with terminated texts and names that stay inside the target directory; a
// list it stops early must have been reported; reading it twice gives the same entries.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "inst/ifl.h"

namespace {

bool terminated(const char* text, size_t max) {
    return strnlen(text, max + 1) <= max;
}

// A name that cannot leave the directory it is joined to.
bool confined(const char* name, bool dir) {
    if (dir && !strcmp(name, ".")) return true;
    if (!name[0] || strpbrk(name, "\\/:") || !strcmp(name, ".") || !strcmp(name, "..")) return false;
    for (const char* p = name; *p; p++)
        if ((unsigned char)*p < 0x20) return false;
    return true;
}

// Reads the list to its end; the entries as their fields joined into texts.
std::vector<std::string> read_all(INST_PARAMS* p, const uint8_t* data, size_t size) {
    std::vector<std::string> out;
    while (IFL_next(p)) {
        FUZZ_CHECK(terminated(p->name, IFL_NAME_MAX) && terminated(p->stored, IFL_NAME_MAX));
        FUZZ_CHECK(terminated(p->dir, IFL_NAME_MAX) && terminated(p->description, IFL_DESC_MAX));
        FUZZ_CHECK(confined(p->name, false) && confined(p->stored, false) && confined(p->dir, true));
        FUZZ_CHECK(p->disk >= 0 && p->disk < IFL_DISKS_MAX);
        FUZZ_CHECK(p->read == (int16_t)(out.size() + 1) && p->read <= p->count);

        // The fields are the entry's own bytes.
        size_t at = DISKLIST_HEADER_SIZE + out.size() * DISKLIST_ENTRY_SIZE;
        FUZZ_CHECK(at + DISKLIST_ENTRY_SIZE <= size);
        DISKLIST_ENTRY e;
        DISKLIST_decode_entry(data + at, e);
        FUZZ_CHECK(!strcmp(e.name, p->name) && !strcmp(e.stored, p->stored) && !strcmp(e.dir, p->dir));
        FUZZ_CHECK(!strcmp(e.description, p->description) && e.size == p->size && e.disk == p->disk);
        // Encoding what was decoded gives the same entry back.
        unsigned char raw[DISKLIST_ENTRY_SIZE];
        DISKLIST_encode_entry(e, raw);
        DISKLIST_ENTRY back;
        DISKLIST_decode_entry(raw, back);
        FUZZ_CHECK(!strcmp(back.name, e.name) && !strcmp(back.stored, e.stored) && !strcmp(back.dir, e.dir));
        FUZZ_CHECK(!strcmp(back.description, e.description) && back.size == e.size && back.disk == e.disk);

        out.push_back(std::string(p->name) + '|' + p->stored + '|' + p->dir + '|' + std::to_string(p->size) + '|' +
                      std::to_string(p->disk) + '|' + p->description);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (FUZZ_setup("ifl_fuzz"), true);
    (void)ready;
    if (size > (1 << 16)) return 0;
    FUZZ_REPORTS& reports = FUZZ_reports();
    FUZZ_write("DISKLIST.LST", data, size);

    INST_PARAMS* p = nullptr;
    FUZZ_CHECK(IFL_create(&p) == 1);
    reports.clear();
    int16_t opened = IFL_open(p);
    if (size < DISKLIST_HEADER_SIZE) {
        FUZZ_CHECK(!opened && reports.errors == 1 && !IFL_list_unusable(p));
    } else {
        DISKLIST_HEADER h;
        DISKLIST_decode_header(data, h);
        FUZZ_CHECK(terminated(p->user, IFL_USER_MAX) && !strcmp(p->user, h.user));
        FUZZ_CHECK(p->count == h.count && p->set == h.set && p->packed == h.packed && p->read == 0);
        FUZZ_CHECK(opened == (h.count >= 0) && IFL_list_unusable(p) == !opened);
        FUZZ_CHECK(reports.errors == (opened ? 0 : 1));
    }

    if (opened) {
        size_t available = (size - DISKLIST_HEADER_SIZE) / DISKLIST_ENTRY_SIZE;
        size_t expected = (size_t)p->count < available ? (size_t)p->count : available;
        std::vector<std::string> first = read_all(p, data, size);
        if (IFL_list_unusable(p)) {
            // The damaged entry was named and nothing of it is left to use.
            FUZZ_CHECK(first.size() < expected && reports.errors == 1);
            FUZZ_CHECK(!p->name[0] && !p->stored[0] && !p->dir[0] && !p->description[0]);
        } else {
            FUZZ_CHECK(first.size() == expected);
            // A list shorter than its count ends at a reported short read.
            FUZZ_CHECK(reports.errors == (expected < (size_t)p->count ? 1 : 0));
        }
        FUZZ_CHECK(!IFL_next(p));

        // Opening again starts over with the open file.
        FUZZ_CHECK(IFL_open(p) == 1 && p->read == 0 && !IFL_list_unusable(p));
        FUZZ_CHECK(read_all(p, data, size) == first);
    }

    FUZZ_CHECK(reports.internals == 0 && reports.questions == 0);
    IFL_destroy(&p);
    FUZZ_CHECK(!p);
    return 0;
}
