/*
 * Reads the clock into date, time and stamp records, writes dates and times as Czech text, parses
 * such text back into stamps and orders two stamps. The five readers are thin wrappers around
 * read_stamp, which takes a mask of the parts to expect and hands one local copy of the text to
 * step after step. A stamp carries DATE_INVALID until its last part has been accepted, and
 * DATE_stamp_compare looks at that mark before any field.
 */
#include "common/date.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/cz.h"
#include "common/st.h"
#include "util/ets.h"
#include "win/we.h"

static const char SRC[] = "..\\common\\date";

static const char* const MONTHS[12] = {"leden",    "únor",  "březen", "duben", "květen",   "červen",
                                       "červenec", "srpen", "září",   "říjen", "listopad", "prosinec"};

// The clock split into calendar fields, local or UTC, with the milliseconds.
static bool clock_now(bool utc, std::tm* tm, int* millis) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    *millis = (int)(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // The remainder is negative for a clock before 1970: -250 becomes 750.
    if (*millis < 0) *millis += 1000;
    // Both library functions return a pointer to storage that later calls overwrite, so the fields
    // are copied out before returning.
    std::tm* parts = utc ? std::gmtime(&t) : std::localtime(&t);
    if (!parts) return false;
    *tm = *parts;
    return true;
}

int16_t DATE_today(DATE_date* date) {
    std::tm tm;
    int ms;
    // The clock is read inside the condition, so tm and ms are filled only because the argument
    // gets evaluated. A null pointer ends the test before the clock is touched.
    if (WE_BROKEN(!date || !clock_now(false, &tm, &ms))) return 0;
    date->day = (int16_t)tm.tm_mday;
    date->month = (int16_t)(tm.tm_mon + 1);
    date->year = (int16_t)(tm.tm_year + 1900);
    return 1;
}

int16_t DATE_time_now(DATE_time* time) {
    std::tm tm;
    int ms;
    if (WE_BROKEN(!time || !clock_now(false, &tm, &ms))) return 0;
    time->hours = (int16_t)tm.tm_hour;
    time->minutes = (int16_t)tm.tm_min;
    time->seconds = (int16_t)tm.tm_sec;
    // Division truncates, so 987 ms gives 98 and the value stays within 0-99.
    time->hundredths = (int16_t)(ms / 10);
    return 1;
}

int16_t DATE_stamp_now(DATE_stamp* stamp) {
    std::tm tm;
    int ms;
    // Asking for UTC here has to agree with the kind stored below.
    if (WE_BROKEN(!stamp || !clock_now(true, &tm, &ms))) return 0;
    stamp->kind = DATE_KIND_UTC;
    stamp->hour = (int16_t)tm.tm_hour;
    stamp->minute = (int16_t)tm.tm_min;
    stamp->second = (int16_t)tm.tm_sec;
    stamp->hundredths = (int16_t)(ms / 10);
    stamp->day = (int16_t)tm.tm_mday;
    stamp->month = (int16_t)(tm.tm_mon + 1);
    stamp->year = (int16_t)(tm.tm_year + 1900);
    stamp->flags = 0;
    stamp->flags2 = 0;
    return 1;
}

const char* DATE_month_name(int16_t month) {
    if (month < 1 || month > 12) {
        WE_switch_error(SRC, __LINE__);
        return "???";
    }
    return MONTHS[month - 1];
}

const char* DATE_text(const DATE_date* date) {
    static char text[40];
    if (!date) {
        WE_internal_error(SRC, __LINE__);
        text[0] = 0;
        return text;
    }
    // An unknown month gets a placeholder instead of an index outside MONTHS, so the rest of the
    // date is still printed.
    const char* name = date->month >= 1 && date->month <= 12 ? MONTHS[date->month - 1] : "?měsíc?";
    snprintf(text, sizeof text, "%2d. %s %4d", date->day, name, date->year);
    return text;
}

const char* DATE_time_text(const DATE_time* time) {
    static char text[24];
    if (!time) {
        WE_internal_error(SRC, __LINE__);
        text[0] = 0;
        return text;
    }
    snprintf(text, sizeof text, "%02d:%02d.%02d", time->hours, time->minutes, time->seconds);
    return text;
}

// ---------------------------------------------------------------------------
// Readers.

// A number within its range, stored only when it fits.
static bool read_number(char* text, int32_t low, int32_t high, int16_t* field) {
    int32_t value;
    // The order matters: value is set only if the read succeeds. The callers' upper limits do not
    // exceed INT16_MAX, which keeps the cast below lossless.
    if (!ETS_read_int(text, &value) || value < low || value > high) return false;
    *field = (int16_t)value;
    return true;
}

// The month's word up to the next blank, compared without diacritics and case.
static bool read_month_name(char* text, int16_t* month) {
    ST_trim(text);
    char* blank = ST_find_char(text, ' ');
    // The word must be followed by a blank, so a month name at the very end of the text is
    // refused.
    if (!blank) return false;
    // Large enough for any word, since read_stamp passes at most 80 characters.
    char word[81];
    ST_copy(word, text, (int32_t)(blank - text));
    CZ_to_ascii(word);
    ST_upper(word);
    // Drops the word and leaves the blank in front: "prosinec 2026" becomes " 2026". The two
    // ranges overlap, which memmove allows and strcpy does not.
    memmove(text, blank, strlen(blank) + 1);
    for (int16_t m = 1; m <= 12; m++) {
        char name[16];
        ST_copy(name, MONTHS[m - 1], 15);
        // The table name goes through the same two steps as the word, so both sides are compared
        // in the same form. CZ_to_ascii looks bytes up in the CP1250 column, so the literals in
        // MONTHS must be CP1250 in the program.
        CZ_to_ascii(name);
        ST_upper(name);
        if (strcmp(word, name) == 0) {
            *month = m;
            return true;
        }
    }
    return false;
}

enum { PART_DATE = 1, PART_MONTH_NAME = 2, PART_TIME = 4 };

static int16_t read_stamp(DATE_stamp* stamp, const char* text, int parts, int line) {
    if (!stamp) {
        WE_internal_error(SRC, line);
        return 0;
    }
    if (!text) return 0;
    // Parts that are not asked for stay zero, so a stamp from DATE_read_time has day, month and
    // year 0.
    memset(stamp, 0, sizeof *stamp);
    // Set before any parsing so that each early return below leaves an invalid stamp, perhaps with
    // some fields already filled.
    stamp->flags = DATE_INVALID;

    char rest[81];
    ST_copy(rest, text, 80);
    if (parts & PART_DATE) {
        if (!read_number(rest, 1, 31, &stamp->day) || !ETS_skip_separator(rest, '.')) return 0;
        if (parts & PART_MONTH_NAME) {
            // No separator is skipped after a month name; the point belongs to the numeric form
            // only.
            if (!read_month_name(rest, &stamp->month)) return 0;
        } else {
            if (!read_number(rest, 1, 12, &stamp->month) || !ETS_skip_separator(rest, '.')) return 0;
        }
        // The year is taken as written, without adding a century: 26 stays 26.
        if (!read_number(rest, 0, INT16_MAX, &stamp->year)) return 0;
    }
    if (parts & PART_TIME) {
        if (!read_number(rest, 0, 23, &stamp->hour) || !ETS_skip_separator(rest, ':')) return 0;
        if (!read_number(rest, 0, 59, &stamp->minute) || !ETS_skip_separator(rest, '.')) return 0;
        if (!read_number(rest, 0, 59, &stamp->second)) return 0;
    }
    stamp->kind = strstr(rest, "UTC") ? DATE_KIND_UTC : DATE_KIND_LOCAL;
    stamp->flags &= (uint8_t)~DATE_INVALID;
    return 1;
}

int16_t DATE_read_name_date_time(DATE_stamp* stamp, const char* text) {
    return read_stamp(stamp, text, PART_DATE | PART_MONTH_NAME | PART_TIME, __LINE__);
}

int16_t DATE_read_date_time(DATE_stamp* stamp, const char* text) {
    return read_stamp(stamp, text, PART_DATE | PART_TIME, __LINE__);
}

int16_t DATE_read_name_date(DATE_stamp* stamp, const char* text) {
    return read_stamp(stamp, text, PART_DATE | PART_MONTH_NAME, __LINE__);
}

int16_t DATE_read_date(DATE_stamp* stamp, const char* text) {
    return read_stamp(stamp, text, PART_DATE, __LINE__);
}

int16_t DATE_read_time(DATE_stamp* stamp, const char* text) {
    return read_stamp(stamp, text, PART_TIME, __LINE__);
}

int16_t DATE_stamp_compare(const DATE_stamp* a, const DATE_stamp* b) {
    if (WE_BROKEN(!a || !b)) return 0;
    bool ia = a->flags & DATE_INVALID, ib = b->flags & DATE_INVALID;
    // Two invalid stamps count as equal, whatever their fields hold.
    if (ia || ib) return ia == ib ? 0 : ia ? -1 : 1;
    // Listed from the largest unit to the smallest, so the first difference decides. For 5 March
    // against 28 February of one year the months 3 and 2 give 1, and the days are not looked at.
    const int16_t fa[] = {a->year, a->month, a->day, a->hour, a->minute, a->second, a->hundredths};
    const int16_t fb[] = {b->year, b->month, b->day, b->hour, b->minute, b->second, b->hundredths};
    for (int i = 0; i < 7; i++)
        if (fa[i] != fb[i]) return fa[i] < fb[i] ? -1 : 1;
    return 0;
}
