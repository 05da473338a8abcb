/*
 * Checks the texts made of dates and times, the clock readings, the five readers that turn text
 * into a DATE_stamp, and the order of stamps. The readers share one signature and are called by
 * number through READERS, so a single table of cases serves them all. Each starts on a stamp full
 * of rubbish, which shows a field that it fails to set. A refused text gives 0 and a stamp marked
 * DATE_INVALID, and the comparison places such stamps before valid ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "common/date.h"
#include "support/script.h"

namespace {

typedef int16_t (*READER)(DATE_stamp*, const char*);

// The result code goes out through the pointer, as the stamp is the return value. A 16-bit field
// that the reader leaves alone shows as 21845 (0x5555).
DATE_stamp read(READER reader, const char* text, int16_t* result) {
    DATE_stamp s;
    memset(&s, 0x55, sizeof s);
    *result = reader(&s, text);
    return s;
}

// Makes a local stamp with no flags set, so it counts as valid; the numbers are not checked.
DATE_stamp valid(int16_t y, int16_t mo, int16_t d, int16_t h = 0, int16_t mi = 0, int16_t s = 0, int16_t hs = 0) {
    DATE_stamp st = {};
    st.kind = DATE_KIND_LOCAL;
    st.year = y, st.month = mo, st.day = d, st.hour = h, st.minute = mi, st.second = s, st.hundredths = hs;
    return st;
}

} // namespace

TEST(DATE, Texts) {
    // The order is day, month, year. The text pads the day to two places and the year to four with
    // blanks, so the columns stay in line: year 999 takes a blank before it.
    DATE_date d = {5, 3, 2026};
    EXPECT_STREQ(" 5. březen 2026", DATE_text(&d));
    d = {13, 12, 2026};
    EXPECT_STREQ("13. prosinec 2026", DATE_text(&d));
    d = {1, 13, 999};
    EXPECT_STREQ(" 1. ?měsíc?  999", DATE_text(&d));

    DATE_time t = {9, 5, 7, 99};
    // The hundredths are dropped, not rounded: 7.99 seconds stay 07.
    EXPECT_STREQ("09:05.07", DATE_time_text(&t));

    // One buffer per kind of text: a date text survives a time text.
    d = {5, 3, 2026};
    // The pointer leads into the buffer of DATE_text, so it is kept over the time call to show
    // that this one writes elsewhere.
    const char* date_text = DATE_text(&d);
    DATE_time_text(&t);
    EXPECT_STREQ(" 5. březen 2026", date_text);

    EXPECT_STREQ("červenec", DATE_month_name(7));
    EXPECT_STREQ("leden", DATE_month_name(1));
}

TEST(DATE, BadMonthNameIsSelectionError) {
    SCRIPT().allow_internal();
    // A month outside 1 to 12 is reported here, while DATE_text only writes a placeholder word for
    // it.
    EXPECT_STREQ("???", DATE_month_name(0));
    EXPECT_STREQ("???", DATE_month_name(13));
    ASSERT_EQ(2, SCRIPT().count(WE_BOX_SWITCH));
    EXPECT_NE(std::string::npos, SCRIPT().texts(WE_BOX_SWITCH)[0].find("..\\common\\date"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST(DATE, ClockReadings) {
    // Taken before and after the readings, because the second may change while they are made;
    // equality with a single reading would fail now and then.
    std::time_t before = std::time(nullptr);
    DATE_date d;
    DATE_time t;
    DATE_stamp s;
    ASSERT_EQ(1, DATE_today(&d));
    ASSERT_EQ(1, DATE_time_now(&t));
    ASSERT_EQ(1, DATE_stamp_now(&s));
    std::time_t after = std::time(nullptr);

    // The readings lie between two calendar readings taken around them.
    auto within = [&](std::tm* (*split)(const std::time_t*), int y, int mo, int dd, int h, int mi, int sec) {
        // localtime and gmtime may return the same static buffer at each call, so each result is
        // copied at once; kept as pointers, both could show the later time.
        std::tm lo = *split(&before), hi = *split(&after);
        auto key = [](int64_t ky, int kmo, int kd, int kh, int kmi, int ks) {
            // Puts the fields into one number that keeps their order. The factors 13 and 32 exceed
            // the largest month and day, so 31 January 23:59:59 still comes before 1 February
            // 00:00:00. The year is 64 bits wide because the product for 2026 is over 72 thousand
            // million.
            return (((ky * 13 + kmo) * 32 + kd) * 24 + kh) * 3600 + kmi * 60 + ks;
        };
        int64_t k = key(y, mo, dd, h, mi, sec);
        return key(lo.tm_year + 1900, lo.tm_mon + 1, lo.tm_mday, lo.tm_hour, lo.tm_min, lo.tm_sec) <= k &&
               k <= key(hi.tm_year + 1900, hi.tm_mon + 1, hi.tm_mday, hi.tm_hour, hi.tm_min, hi.tm_sec);
    };
    // The date and the time are local, while the stamp below is UTC.
    EXPECT_TRUE(within(std::localtime, d.year, d.month, d.day, t.hours, t.minutes, t.seconds));
    EXPECT_TRUE(within(std::gmtime, s.year, s.month, s.day, s.hour, s.minute, s.second));
    EXPECT_EQ(DATE_KIND_UTC, s.kind);
    EXPECT_EQ(0, s.flags);
    EXPECT_EQ(0, s.flags2);
    EXPECT_TRUE(t.hundredths >= 0 && t.hundredths <= 99);
    EXPECT_TRUE(s.hundredths >= 0 && s.hundredths <= 99);
}

// The null at the front makes the reader numbers in the tables start at 1.
const READER READERS[] = {
    nullptr, DATE_read_name_date_time, DATE_read_date_time, DATE_read_name_date, DATE_read_date, DATE_read_time};

TEST(DATE, ReadersAccept) {
    struct CASE {
        // A kind of 1 is local time and 2 a text that ends in UTC. Parts that a reader does not
        // read are expected as 0, such as the date of reader 5. The červen and červenec rows
        // matter together: one name begins with the other, so a match on the beginning alone would
        // mix up months 6 and 7.
        int reader;
        const char* text;
        int16_t year, month, day, hour, minute, second, kind;
    } cases[] = {
        {3, "13. prosinec 2026", 2026, 12, 13, 0, 0, 0, 1},
        {3, "13 PROSINEC 2026", 2026, 12, 13, 0, 0, 0, 1},
        {3, "13.prosinec 2026", 2026, 12, 13, 0, 0, 0, 1},
        {3, "13. Prosinec 2026 UTC", 2026, 12, 13, 0, 0, 0, 2},
        {3, " 5. březen 2026", 2026, 3, 5, 0, 0, 0, 1}, // what DATE_text writes
        {3, "1. BREZEN 0", 0, 3, 1, 0, 0, 0, 1},        // without diacritics
        {3, "1. červen 2026", 2026, 6, 1, 0, 0, 0, 1},
        {3, "1. červenec 2026", 2026, 7, 1, 0, 0, 0, 1},
        {1, "13. prosinec 2026 14:05.00", 2026, 12, 13, 14, 5, 0, 1},
        {2, "1.2.2003 14:05.00", 2003, 2, 1, 14, 5, 0, 1},
        {2, "1.2.2003 14:05.07 UTC", 2003, 2, 1, 14, 5, 7, 2},
        {4, "31.2.2026", 2026, 2, 31, 0, 0, 0, 1}, // the day is not checked against the month
        {4, "1 2 2026", 2026, 2, 1, 0, 0, 0, 1},   // blanks pass as separators
        {5, "23:59.59", 0, 0, 0, 23, 59, 59, 1},
        {5, "9:05.07", 0, 0, 0, 9, 5, 7, 1},
    };
    for (const CASE& c : cases) {
        int16_t r;
        DATE_stamp s = read(READERS[c.reader], c.text, &r);
        std::string what = "reader " + std::to_string(c.reader) + " '" + c.text + "'";
        // ASSERT, as the fields of a refused stamp would only add failures that say nothing new.
        ASSERT_EQ(1, r) << what;
        EXPECT_EQ(0, s.flags) << what;
        EXPECT_EQ(0, s.flags2) << what;
        EXPECT_EQ(c.kind, s.kind) << what;
        EXPECT_EQ(c.year, s.year) << what;
        EXPECT_EQ(c.month, s.month) << what;
        EXPECT_EQ(c.day, s.day) << what;
        EXPECT_EQ(c.hour, s.hour) << what;
        EXPECT_EQ(c.minute, s.minute) << what;
        EXPECT_EQ(c.second, s.second) << what;
        EXPECT_EQ(0, s.hundredths) << what;
    }
}

TEST(DATE, ReadersReject) {
    struct CASE {
        // The rows step just over a limit or leave out a part: day 0 and 32, month 13, hour 24,
        // minute and second 60, year -1 (year 0 is accepted above), and a month name short of its
        // last letter.
        int reader;
        const char* text;
    } cases[] = {
        {3, "1. červe 2026"},
        {3, "13. dec 2026"},
        {3, "13. prosinec"},
        {3, "32. leden 2026"},
        {3, "0. leden 2026"},
        {3, "1. leden -1"},
        {3, ""},
        {1, "13. prosinec 2026 24:05.00"},
        {2, "1.2.2003 14:05:00"}, // a colon where the point belongs
        {2, "1.2.2003 14:05"},
        {4, "1.13.2026"},
        {4, "1.2."},
        {4, "1.2.99999"}, // beyond a 16-bit year
        {4, "x1.2.2026"},
        {5, "12:60.00"},
        {5, "12:00.60"},
        {5, "-1:00.00"},
    };
    for (const CASE& c : cases) {
        int16_t r;
        DATE_stamp s = read(READERS[c.reader], c.text, &r);
        std::string what = "reader " + std::to_string(c.reader) + " '" + c.text + "'";
        EXPECT_EQ(0, r) << what;
        // Only the DATE_INVALID bit is tested, so other flags may be set beside it.
        EXPECT_EQ(DATE_INVALID, s.flags & DATE_INVALID) << what;
        EXPECT_EQ(0, s.kind) << what;
    }
}

TEST(DATE, ReaderLimitsAndNullText) {
    DATE_stamp s = valid(2026, 1, 1);
    // Null differs from a bad text: the call gives 0 but does not mark the stamp, and no internal
    // error is announced here.
    EXPECT_EQ(0, DATE_read_date(&s, nullptr));
    EXPECT_EQ(0, s.flags); // left as it was
    EXPECT_EQ(2026, s.year);

    // Only the first 80 characters are read: a pattern that ends beyond them fails.
    std::string text = std::string(76, ' ') + "1.2.2026";
    // 76 blanks and 8 characters make 84, so the reader sees only "1.2." and misses the year.
    EXPECT_EQ(0, DATE_read_date(&s, text.c_str()));
    EXPECT_EQ(DATE_INVALID, s.flags & DATE_INVALID);
    // 72 and 8 make exactly 80, so the date fits. The UTC lies far behind the limit, and the stamp
    // is therefore local.
    text = std::string(72, ' ') + "1.2.2026" + std::string(200, 'x') + "UTC";
    EXPECT_EQ(1, DATE_read_date(&s, text.c_str()));
    EXPECT_EQ(DATE_KIND_LOCAL, s.kind);
}

TEST(DATE, StampCompare) {
    DATE_stamp invalid = {};
    invalid.flags = DATE_INVALID;
    DATE_stamp other_invalid = valid(2030, 1, 1);
    other_invalid.flags = DATE_INVALID;
    DATE_stamp a = valid(2003, 2, 1);

    EXPECT_EQ(-1, DATE_stamp_compare(&invalid, &a));
    EXPECT_EQ(1, DATE_stamp_compare(&a, &invalid));
    // Two invalid stamps are equal whatever their fields hold, here year 0 against 2030.
    EXPECT_EQ(0, DATE_stamp_compare(&invalid, &other_invalid));

    int16_t r;
    // The day stands first in the text: these are 1 February and 2 January, so the month must
    // decide before the larger day.
    DATE_stamp feb1 = read(DATE_read_date, "1.2.2003", &r), jan2 = read(DATE_read_date, "2.1.2003", &r);
    EXPECT_EQ(1, DATE_stamp_compare(&feb1, &jan2));
    EXPECT_EQ(-1, DATE_stamp_compare(&jan2, &feb1));

    // Each field decides in turn, the larger one first; the kind is ignored.
    const DATE_stamp later[] = {valid(2004, 1, 1),
                                valid(2003, 3, 1),
                                valid(2003, 2, 2),
                                valid(2003, 2, 1, 1),
                                valid(2003, 2, 1, 0, 1),
                                valid(2003, 2, 1, 0, 0, 1),
                                valid(2003, 2, 1, 0, 0, 0, 1)};
    DATE_stamp base = valid(2003, 2, 1, 0, 0, 0, 0);
    base.kind = DATE_KIND_UTC;
    // One is UTC and the other local with the same fields: equal, as no shift between the zones is
    // made.
    EXPECT_EQ(0, DATE_stamp_compare(&base, &a));
    for (const DATE_stamp& l : later) {
        EXPECT_EQ(-1, DATE_stamp_compare(&base, &l));
        EXPECT_EQ(1, DATE_stamp_compare(&l, &base));
    }
    DATE_stamp year_wins = valid(2004, 1, 1);
    DATE_stamp rest_larger = valid(2003, 12, 31, 23, 59, 59, 99);
    EXPECT_EQ(1, DATE_stamp_compare(&year_wins, &rest_larger));
}
