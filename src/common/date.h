// Czech date and time texts, reading them back into stamps, and ordering stamps.
#pragma once
#include <cstdint>

struct DATE_date {
    int16_t day, month, year; // month 1-12
};

struct DATE_time {
    int16_t hours, minutes, seconds, hundredths;
};

enum { DATE_KIND_LOCAL = 1, DATE_KIND_UTC = 2 };
enum { DATE_INVALID = 0x01 }; // bit of DATE_stamp::flags

// A date and a time in one record.
struct DATE_stamp {
    int16_t kind; // DATE_KIND_LOCAL or DATE_KIND_UTC; 0 while unread
    int16_t hour, minute, second, hundredths;
    int16_t day, month, year;
    uint8_t flags; // DATE_INVALID: the stamp holds nothing
    uint8_t flags2;
};

// Today's date and the time now, from the local clock.
int16_t DATE_today(DATE_date* date);
int16_t DATE_time_now(DATE_time* time);
// The current UTC date and time, kind 2, valid.
int16_t DATE_stamp_now(DATE_stamp* stamp);

// Texts in static buffers of the module, one per kind of text: copy a text before asking
// for the next one of the same kind.
// ' 5. březen 2026'; "?měsíc?" for a month outside 1-12.
const char* DATE_text(const DATE_date* date);
// '09:05.07' (a point before the seconds).
const char* DATE_time_text(const DATE_time* time);
// The Czech name of month 1-12; any other month is a selection error and gives "???".
const char* DATE_month_name(int16_t month);

// Readers of the first 80 characters of a text. 1 and a valid stamp when the whole pattern
// was read (kind 2 when the rest of the text holds "UTC"); 0 and an invalid stamp otherwise.
// A null text gives 0 and leaves the stamp as it was.
// '13. prosinec 2026 14:05.00'
int16_t DATE_read_name_date_time(DATE_stamp* stamp, const char* text);
// '13.12.2026 14:05.00'
int16_t DATE_read_date_time(DATE_stamp* stamp, const char* text);
// '13. prosinec 2026'
int16_t DATE_read_name_date(DATE_stamp* stamp, const char* text);
// '13.12.2026'
int16_t DATE_read_date(DATE_stamp* stamp, const char* text);
// '14:05.00'
int16_t DATE_read_time(DATE_stamp* stamp, const char* text);

// -1, 0, +1; an invalid stamp sorts before every valid one. The kind is not compared.
int16_t DATE_stamp_compare(const DATE_stamp* a, const DATE_stamp* b);
