// Reads arbitrary bytes as a configuration file (SYSTEM.WCO may be damaged or written by
// someone else). What was read must be a well-formed store, every typed reader must cope
// with every value, and saving and loading again must give the same store and file.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/st.h"
#include "fuzz_support.h"
#include "swin/wco.h"

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// A name or value as the store keeps it: bounded, trimmed, on one line.
bool well_formed(const char* text, size_t min, size_t max) {
    size_t n = strlen(text);
    if (n < min || n > max) return false;
    if (n && (blank(text[0]) || blank(text[n - 1]))) return false;
    return !strchr(text, '\n') && !strchr(text, '\r');
}

void check_shape(C_WCO* store) {
    for (int16_t i = 0; i < store->section_count; i++) {
        const C_WCO_SECTION& s = store->sections[i];
        FUZZ_CHECK(well_formed(s.name, 1, WCO_NAME_MAX));
        // Reading drops sections without keys.
        FUZZ_CHECK(s.entry_count > 0 && s.entry_count <= s.entry_slots);
        for (int16_t j = 0; j < s.entry_count; j++) {
            FUZZ_CHECK(s.entries[j].key && s.entries[j].value);
            FUZZ_CHECK(well_formed(s.entries[j].key, 1, WCO_NAME_MAX) && !strchr(s.entries[j].key, '='));
            FUZZ_CHECK(well_formed(s.entries[j].value, 0, WCO_VALUE_MAX));
            // One entry per key: a repeated key replaces the value.
            for (int16_t k = 0; k < j; k++)
                FUZZ_CHECK(strcmp(s.entries[k].key, s.entries[j].key) != 0);
        }
        for (int16_t k = 0; k < i; k++)
            FUZZ_CHECK(strcmp(store->sections[k].name, s.name) != 0);
    }
}

// Every typed reader on every key; the text reader gives the stored value exactly.
void read_every_value(C_WCO* store) {
    for (int16_t i = 0; i < store->section_count; i++) {
        std::string name = store->sections[i].name;
        FUZZ_CHECK(WCO_select(store, name.c_str()) == 1);
        FUZZ_CHECK(store->current >= 0 && !strcmp(store->sections[store->current].name, name.c_str()));
        const C_WCO_SECTION& s = store->sections[store->current];
        for (int16_t j = 0; j < s.entry_count; j++) {
            const char* key = s.entries[j].key;
            std::string value = s.entries[j].value;
            char text[WCO_VALUE_MAX + 1];
            FUZZ_CHECK(WCO_get_text(store, key, text, WCO_VALUE_MAX) == 1 && value == text);
            FUZZ_CHECK(WCO_get_text(store, key, text, 3) == 1 && value.substr(0, 3) == text);
            FUZZ_CHECK(WCO_get_text_in(store, name.c_str(), key, text, WCO_VALUE_MAX) == 1 && value == text);

            int32_t i32;
            int16_t i16;
            float f[4];
            double d;
            unsigned char byte;
            WCO_RGB rgb;
            WCO_get_int(store, key, &i32);
            WCO_get_int_in(store, name.c_str(), key, &i32);
            WCO_get_short(store, key, &i16);
            WCO_get_real(store, key, &f[0]);
            WCO_get_double(store, key, &d);
            WCO_get_2real(store, key, &f[0], &f[1]);
            WCO_get_4real(store, key, &f[0], &f[1], &f[2], &f[3]);
            memset(&rgb, 0x55, sizeof rgb);
            if (WCO_get_rgb(store, key, &rgb)) FUZZ_CHECK(strnlen(rgb.name, sizeof rgb.name) <= WCO_NAME_MAX);
            // These map any text to some value.
            FUZZ_CHECK(WCO_get_yes_no(store, key, &i16) == 1);
            FUZZ_CHECK(WCO_get_yes_no_in(store, name.c_str(), key, &i16) == 1);
            FUZZ_CHECK(WCO_get_colour(store, key, &byte) == 1 && byte <= 15);
            FUZZ_CHECK(WCO_get_draw_mode(store, key, &byte) == 1 && byte <= 3);
            FUZZ_CHECK(WCO_get_code_page(store, key, &i16) == 1);
            FUZZ_CHECK(WCO_get_unit(store, key, &i16) == 1);
            FUZZ_CHECK(WCO_get_cursor(store, key, &i16) == 1 && i16 >= 0 && i16 <= 2);
            FUZZ_CHECK(WCO_get_key(store, key, &i16) == 1);
            // Reading never changes the store.
            FUZZ_CHECK(value == s.entries[j].value);
        }
    }
    WCO_select(store, nullptr);
}

// Whether every internal report of the run came from one of the given modules.
bool reported_only_by(const std::string& texts, const char* module, const char* other = nullptr) {
    static const char PREFIX[] = "Chyba v souboru ";
    for (size_t at = 0; (at = texts.find(PREFIX, at)) != std::string::npos; at++) {
        std::string rest = texts.substr(at + sizeof PREFIX - 1);
        std::string source = rest.substr(0, rest.find(' '));
        if (source != module && (!other || source != other)) return false;
    }
    return true;
}

// The store as (section, key, value) lines, in its order or sorted byte-wise.
std::vector<std::string> contents(const C_WCO* store, bool sorted) {
    std::vector<std::string> lines;
    for (int16_t i = 0; i < store->section_count; i++) {
        const C_WCO_SECTION& s = store->sections[i];
        for (int16_t j = 0; j < s.entry_count; j++)
            lines.push_back(std::string(s.name) + '\n' + s.entries[j].key + '\n' + s.entries[j].value);
    }
    if (sorted) std::sort(lines.begin(), lines.end());
    return lines;
}

// Whether every pair of names is in Czech order. Then reading the written file inserts each
// name after the ones before it and gives the same order; otherwise the order depends on
// the order of insertion (the Czech order is not transitive across case and diacritics).
template <class T> bool in_order(const T* items, int16_t count, const char* (*name)(const T&)) {
    if (count > 300) return false; // not worth the quadratic check
    for (int16_t i = 0; i < count; i++)
        for (int16_t j = (int16_t)(i + 1); j < count; j++)
            if (ST_compare_cz(name(items[i]), name(items[j])) >= 0) return false;
    return true;
}

bool in_order(const C_WCO* store) {
    if (!in_order<C_WCO_SECTION>(store->sections, store->section_count,
                                 [](const C_WCO_SECTION& s) { return (const char*)s.name; }))
        return false;
    for (int16_t i = 0; i < store->section_count; i++)
        if (!in_order<WCO_ENTRY>(store->sections[i].entries, store->sections[i].entry_count,
                                 [](const WCO_ENTRY& e) { return (const char*)e.key; }))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (FUZZ_setup("wco_fuzz"), true);
    (void)ready;
    if (size > (1 << 16)) return 0;
    FUZZ_REPORTS& reports = FUZZ_reports();
    FUZZ_write("IN.WCO", data, size);

    C_WCO* store = nullptr;
    FUZZ_CHECK(WCO_new(store) == 1);
    // Key lines outside a section and over-long names are reported as the store's internal
    // errors. Names that differ only in case and diacritics can make the Czech order
    // contradict itself, which the binary search reports while the store still finds its
    // way. Nothing else may report one.
    reports.clear();
    reports.internal_allowed = true;
    int16_t loaded = WCO_load(store, "IN.WCO");
    FUZZ_CHECK(loaded == 1 && reports.errors == 0);
    FUZZ_CHECK(reported_only_by(reports.internal_texts, "..\\swin\\wco", "..\\COMMON\\QSEARCH"));
    reports.clear();
    reports.internal_allowed = true;
    check_shape(store);
    read_every_value(store);

    // What was read is written and read back without a message and without a change.
    FUZZ_CHECK(WCO_save_always(store, "OUT1.WCO") == 1);
    C_WCO* again = nullptr;
    FUZZ_CHECK(WCO_new(again) == 1);
    FUZZ_CHECK(WCO_load(again, "OUT1.WCO") == 1);
    FUZZ_CHECK(contents(store, true) == contents(again, true));
    FUZZ_CHECK(again->changed == 0);
    FUZZ_CHECK(WCO_save(again, nullptr) == 1);
    FUZZ_CHECK(WCO_save_always(again, "OUT2.WCO") == 1);
    if (in_order(store)) {
        FUZZ_CHECK(contents(store, false) == contents(again, false));
        FUZZ_CHECK(FUZZ_read("OUT1.WCO") == FUZZ_read("OUT2.WCO"));
    }
    FUZZ_CHECK(reports.errors == 0 && reported_only_by(reports.internal_texts, "..\\COMMON\\QSEARCH"));

    WCO_delete(again);
    WCO_delete(store);
    return 0;
}
