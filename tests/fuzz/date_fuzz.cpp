// Reads arbitrary text with the five date and time readers. A reader that succeeds gives
// a valid stamp with fields in range, one that fails an invalid stamp; what was read,
// written again as the module's own texts, reads back the same; and the ordering of the
// stamps is consistent.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/date.h"
#include "fuzz_support.h"

namespace {

typedef int16_t (*READER)(DATE_stamp*, const char*);

// Bits, so that a reader of both date and time carries their sum, 3.
enum { PART_DATE = 1, PART_TIME = 2 };

const struct {
    READER read;
    int parts;
} READERS[] = {
    {DATE_read_name_date_time, PART_DATE | PART_TIME},
    {DATE_read_date_time, PART_DATE | PART_TIME},
    {DATE_read_name_date, PART_DATE},
    {DATE_read_date, PART_DATE},
    {DATE_read_time, PART_TIME},
};
enum { READER_COUNT = sizeof READERS / sizeof READERS[0] };

// A failed read is held only to its invalid flag; its other fields are not looked at. After a
// success the part a reader does not cover must be zero. Ranges are checked field by field, so
// this function alone would let 31 February through.
void check_stamp(const DATE_stamp& s, int16_t result, int parts) {
    if (!result) {
        FUZZ_CHECK(s.flags & DATE_INVALID);
        return;
    }
    FUZZ_CHECK(!(s.flags & DATE_INVALID) && (s.kind == DATE_KIND_LOCAL || s.kind == DATE_KIND_UTC));
    FUZZ_CHECK(s.hundredths == 0);
    if (parts & PART_DATE)
        FUZZ_CHECK(s.day >= 1 && s.day <= 31 && s.month >= 1 && s.month <= 12 && s.year >= 0);
    else
        FUZZ_CHECK(s.day == 0 && s.month == 0 && s.year == 0);
    if (parts & PART_TIME)
        FUZZ_CHECK(s.hour >= 0 && s.hour <= 23 && s.minute >= 0 && s.minute <= 59 && s.second >= 0 && s.second <= 59);
    else
        FUZZ_CHECK(s.hour == 0 && s.minute == 0 && s.second == 0);
}

// Leaves out the kind, flags and hundredths; the caller compares the kind itself.
bool same_fields(const DATE_stamp& a, const DATE_stamp& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// The stamp written as the module's texts and read again.
void check_round_trip(const DATE_stamp& s, int parts) {
    DATE_stamp back;
    if (parts & PART_DATE) {
        DATE_date date = {s.day, s.month, s.year};
        std::string text = DATE_text(&date);
        FUZZ_CHECK(DATE_read_name_date(&back, text.c_str()) == 1);
        FUZZ_CHECK(back.day == s.day && back.month == s.month && back.year == s.year);
        // Enough for three ints of 11 characters, two dots and the terminator, 36 bytes in all.
        char numbers[40];
        snprintf(numbers, sizeof numbers, "%d.%d.%d", s.day, s.month, s.year);
        FUZZ_CHECK(DATE_read_date(&back, numbers) == 1 && back.year == s.year);
    }
    if (parts & PART_TIME) {
        DATE_time time = {s.hour, s.minute, s.second, 0};
        std::string text = DATE_time_text(&time);
        FUZZ_CHECK(DATE_read_time(&back, text.c_str()) == 1);
        FUZZ_CHECK(back.hour == s.hour && back.minute == s.minute && back.second == s.second);
    }
    if (parts == (PART_DATE | PART_TIME)) {
        DATE_date date = {s.day, s.month, s.year};
        DATE_time time = {s.hour, s.minute, s.second, 0};
        // The suffix is what carries the kind through the text, so the kind can be compared after
        // reading back.
        std::string text = std::string(DATE_text(&date)) + " " + DATE_time_text(&time) + (s.kind == 2 ? " UTC" : "");
        FUZZ_CHECK(DATE_read_name_date_time(&back, text.c_str()) == 1);
        FUZZ_CHECK(same_fields(back, s) && back.kind == s.kind);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer runs the setup once per process, on the first input, not for each
    // one.
    static bool ready = (FUZZ_setup("date_fuzz"), true);
    (void)ready;
    if (size > 400) return 0;
    // The counters outlive an input. Clearing also withdraws any permission for internal reports,
    // so one raised by a reader aborts at once.
    FUZZ_reports().clear();
    // The copy adds the terminator the raw input lacks. A zero byte inside the input ends the text
    // early for the readers.
    std::string text((const char*)data, size);

    DATE_stamp stamps[READER_COUNT];
    for (int i = 0; i < READER_COUNT; i++) {
        // A field the reader forgets keeps 0x55 bytes and fails the zero or range checks instead
        // of passing by luck.
        memset(&stamps[i], 0x55, sizeof stamps[i]);
        int16_t result = READERS[i].read(&stamps[i], text.c_str());
        check_stamp(stamps[i], result, READERS[i].parts);
        if (result) check_round_trip(stamps[i], READERS[i].parts);
        // Only the first 80 characters count.
        if (text.size() > 80) {
            DATE_stamp first;
            FUZZ_CHECK(READERS[i].read(&first, text.substr(0, 80).c_str()) == result);
            // Compares whole structures, and first was never filled beforehand, so a reader has to
            // set the entire stamp even when it fails.
            FUZZ_CHECK(!memcmp(&first, &stamps[i], sizeof first));
        }
    }

    // Stamps of failed reads take part too, so invalid ones also need a fixed place in the order.
    for (int i = 0; i < READER_COUNT; i++) {
        FUZZ_CHECK(DATE_stamp_compare(&stamps[i], &stamps[i]) == 0);
        for (int j = 0; j < READER_COUNT; j++) {
            int16_t c = DATE_stamp_compare(&stamps[i], &stamps[j]);
            // Swapping the arguments must flip the sign: 1 one way requires -1 the other.
            FUZZ_CHECK(c >= -1 && c <= 1 && c == -DATE_stamp_compare(&stamps[j], &stamps[i]));
            // Transitivity over all triples, 125 for five readers: i <= j and j <= k require i <=
            // k.
            for (int k = 0; k < READER_COUNT; k++)
                if (c <= 0 && DATE_stamp_compare(&stamps[j], &stamps[k]) <= 0)
                    FUZZ_CHECK(DATE_stamp_compare(&stamps[i], &stamps[k]) <= 0);
        }
    }
    // Unreadable text is ordinary input: it shows in the result and the flag, never as a report.
    FUZZ_CHECK(FUZZ_reports().errors == 0 && FUZZ_reports().internals == 0);
    return 0;
}
