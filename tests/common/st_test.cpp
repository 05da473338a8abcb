/*
 * Runs the ST_ string functions on small literal inputs and checks both the returned value and the
 * text left behind. Functions that write in place mostly get a ROOM, whose filler bytes show how
 * far a write went. SCRIPT() gives the reports by kind, so a test can tell a silent refusal from a
 * reported one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/st.h"
#include "support/script.h"

namespace {

int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// A buffer with a guard after the room the limit allows, to catch writes past n + 1 bytes.
struct ROOM {
    char buf[64];
    size_t used;
    explicit ROOM(const char* text) {
        // The filler goes in first, or it would wipe the text. The text with its terminator must
        // fit in 64 bytes, as strcpy does not check.
        memset(buf, '#', sizeof buf);
        strcpy(buf, text);
        used = strlen(text) + 1;
    }
    // Nothing written beyond the n + 1 bytes of the limit (or beyond what the text already used).
    bool guard_intact(int32_t n) const {
        // The text's own bytes are skipped because a cut leaves its old tail behind: "abcdefg"
        // limited to 5 has used = 8, so the scan starts at 8, not 6.
        for (size_t i = std::max(used, (size_t)n + 1); i < sizeof buf; i++)
            if (buf[i] != '#') return false;
        return true;
    }
};

} // namespace

TEST(ST, AllocDupFree) {
    char* p = nullptr;
    ASSERT_EQ(1, ST_alloc(5, &p));
    // Index 5 is read too: the size leaves out the terminator, so 5 gives six zeroed bytes.
    for (int i = 0; i <= 5; i++)
        EXPECT_EQ(0, p[i]);
    EXPECT_EQ(1, ST_free(p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(0, ST_free(p)); // a null pointer is left alone

    ASSERT_EQ(1, ST_dup("kůň", &p));
    EXPECT_STREQ("kůň", p);
    ST_free(p);
    ASSERT_EQ(1, ST_dup("", &p));
    EXPECT_STREQ("", p);
    ST_free(p);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(ST, AllocOutOfMemoryIsReported) {
    char* p = nullptr;
    // A machine with enough memory may grant this, which says nothing about the failure path, so
    // the test is then skipped.
    if (ST_alloc(INT32_MAX - 1, &p)) {
        ST_free(p);
        GTEST_SKIP() << "the system gave 2 GB";
    }
    EXPECT_EQ(nullptr, p);
    ASSERT_EQ(1, SCRIPT().count(WE_BOX_ERROR));
    EXPECT_EQ(" Málo paměti", SCRIPT().texts(WE_BOX_ERROR)[0]);
}

TEST(ST, LenAndTrim) {
    EXPECT_EQ(0, ST_len(nullptr));
    // Holds only where each Czech letter is one byte; the same literal in UTF-8 would count 5.
    EXPECT_EQ(3, ST_len("kůň"));

    struct CASE {
        const char* in;
        const char* out;
        // Tells whether any text is left, not whether something was trimmed: "ab" is unchanged and
        // gives 1, blanks alone give 0.
        int16_t result;
    } cases[] = {
        {" \t a b \t ", "a b", 1}, {"ab", "ab", 1}, {"  \t  ", "", 0}, {"", "", 0}, {"\tx", "x", 1},
    };
    for (const CASE& c : cases) {
        ROOM r(c.in);
        EXPECT_EQ(c.result, ST_trim(r.buf)) << '"' << c.in << '"';
        EXPECT_STREQ(c.out, r.buf);
    }
}

TEST(ST, CopyAppendPadLimits) {
    ROOM r("");
    EXPECT_EQ(1, ST_copy(r.buf, "abcdef", 3));
    EXPECT_STREQ("abc", r.buf);
    EXPECT_EQ(1, ST_copy(r.buf, "abcdef", 0));
    EXPECT_STREQ("abcdef", r.buf);

    // A caller's buffer of `size` bytes: size 1 is the empty text, size 0 is left alone.
    struct FILL {
        // Counts the terminator, unlike the limit of ST_copy: "abc" takes 4 here and 3 there.
        int32_t size;
        int16_t result;
        const char* out;
    } fills[] = {{0, 0, "#"}, {-3, 0, "#"}, {1, 1, ""}, {4, 1, "abc"}, {7, 1, "abcdef"}, {50, 1, "abcdef"}};
    for (const FILL& f : fills) {
        ROOM r("");
        // Removes the terminator ROOM wrote, so a buffer left alone is filler from its first byte.
        r.buf[0] = '#';
        EXPECT_EQ(f.result, ST_fill(r.buf, f.size, "abcdef")) << f.size;
        // Compared by length, because with size 0 or -3 the buffer has no terminator to stop at.
        EXPECT_EQ(std::string(f.out), std::string(r.buf, strlen(f.out))) << f.size;
        if (f.size > 0) {
            EXPECT_EQ(0, r.buf[strlen(f.out)]) << f.size;
        }
        for (size_t i = f.size > 0 ? strlen(f.out) + 1 : 0; i < sizeof r.buf; i++)
            ASSERT_EQ('#', r.buf[i]) << f.size << " at " << i;
    }

    struct APPEND {
        const char* dest;
        const char* src;
        // Limits the whole result, not the added part. With 7, the 8 characters of "abcdexyz" do
        // not fit, so 6 stay and the mark \xAF takes the seventh place.
        int32_t n;
        const char* out;
    } appends[] = {
        {"abcde", "xyz", 6, "abcde\xAF"}, {"abcde", "xyz", 8, "abcdexyz"},  {"abcde", "xyz", 7, "abcdex\xAF"},
        {"abcde", "xyz", 0, "abcdexyz"},  {"abcde", "xyz", -1, "abcdexyz"}, {"abc", "", 3, "abc"},
        {"abcdef", "", 4, "abc\xAF"}, // an already longer destination is cut and marked too
    };
    for (const APPEND& a : appends) {
        ROOM r(a.dest);
        EXPECT_EQ(1, ST_append(r.buf, a.src, a.n));
        EXPECT_STREQ(a.out, r.buf) << a.dest << "+" << a.src << " n=" << a.n;
        EXPECT_TRUE(r.guard_intact(a.n > 0 ? a.n : (int32_t)strlen(a.out)));
    }

    struct PAD {
        const char* in;
        // The exact width of the result. Only a shorter text survives whole: "abcde" fills 5
        // exactly and still loses its last character to '>'.
        int32_t n;
        const char* out;
    } pads[] = {{"abc", 5, "abc  "}, {"abcde", 5, "abcd>"}, {"abcdefg", 5, "abcd>"}, {"", 2, "  "}, {"a", 1, ">"}};
    for (const PAD& p : pads) {
        ROOM r(p.in);
        EXPECT_EQ(1, ST_pad_spaces(r.buf, p.n));
        EXPECT_STREQ(p.out, r.buf) << p.in << " n=" << p.n;
        EXPECT_TRUE(r.guard_intact(p.n));
    }
}

TEST(ST, BrokenArgumentsAreInternalErrors) {
    SCRIPT().allow_internal();
    ROOM r("abc");
    // Starts out non-null, so a failing ST_dup or ST_alloc that changed it would show in the
    // comparison with r.buf below.
    char* p = r.buf;
    EXPECT_EQ(0, ST_copy(r.buf, nullptr, 0));
    EXPECT_EQ(0, ST_copy(r.buf, "xyz", -1)); // an exhausted room: nothing written
    EXPECT_EQ(0, ST_append(nullptr, "x", 0));
    EXPECT_EQ(0, ST_pad_spaces(r.buf, 0));
    EXPECT_EQ(0, ST_trim(nullptr));
    EXPECT_EQ(0, ST_upper(nullptr));
    EXPECT_EQ(nullptr, ST_find_char((char*)nullptr, 'a'));
    EXPECT_EQ(nullptr, ST_find_any(r.buf, nullptr));
    // This 0 looks the same as equality; only the report tells them apart.
    EXPECT_EQ(0, ST_compare_cz(nullptr, "a"));
    EXPECT_EQ(0, ST_dup(nullptr, &p));
    EXPECT_EQ(0, ST_alloc(-1, &p));
    EXPECT_STREQ("abc", r.buf);
    EXPECT_EQ(r.buf, p);
    auto texts = SCRIPT().texts(WE_BOX_INTERNAL);
    ASSERT_EQ(11u, texts.size());
    for (const std::string& t : texts)
        EXPECT_NE(std::string::npos, t.find("..\\common\\st")) << t;
}

TEST(ST, Searches) {
    char text[] = "a,b;c,b";
    EXPECT_EQ(text + 1, ST_find_char(text, ','));
    EXPECT_EQ(text + 5, ST_find_last_char(text, ','));
    EXPECT_EQ(nullptr, ST_find_char(text, 'x'));
    EXPECT_EQ(nullptr, ST_find_last_char(text, 'x'));
    EXPECT_EQ(text + 4, ST_find_text(text, "c,"));
    EXPECT_EQ(nullptr, ST_find_text(text, "c;"));
    // The set's order decides, not the text's.
    EXPECT_EQ(text + 3, ST_find_any(text, ";,"));
    EXPECT_EQ(text + 1, ST_find_any(text, "x,;"));
    EXPECT_EQ(nullptr, ST_find_any(text, "xy"));
    EXPECT_EQ(nullptr, ST_find_any(text, ""));
}

TEST(ST, ReplaceRemoveUpperLower) {
    char text[] = "a&b&&c";
    EXPECT_EQ(1, ST_replace_char(text, '&', '_'));
    EXPECT_STREQ("a_b__c", text);
    EXPECT_EQ(1, ST_remove_char(text, '_'));
    EXPECT_STREQ("abc", text);

    char cz[] = "Čaj s ledem";
    EXPECT_EQ(1, ST_upper(cz));
    EXPECT_STREQ("ČAJ S LEDEM", cz);
    EXPECT_EQ(1, ST_lower(cz));
    EXPECT_STREQ("čaj s ledem", cz);

    EXPECT_EQ(1, ST_is_digit('0'));
    EXPECT_EQ(1, ST_is_digit('9'));
    EXPECT_EQ(0, ST_is_digit('a'));
    EXPECT_EQ(0, ST_is_digit('\xB9'));
}

TEST(ST, CompareSignedFirstByte) {
    EXPECT_EQ(0, ST_compare(nullptr, nullptr));
    EXPECT_EQ(-1, ST_compare(nullptr, ""));
    EXPECT_EQ(1, ST_compare("", nullptr));
    // First bytes compare as signed char: 'č' lies above 0x7F, so it is negative and comes before
    // 'a'.
    EXPECT_EQ(-1, ST_compare("čaj", "a"));
    EXPECT_EQ(1, ST_compare("a", "čaj"));
    EXPECT_EQ(-1, ST_compare("a", "b"));
    EXPECT_EQ(0, ST_compare("abc", "abc"));
    // After an equal first byte the bytes are unsigned: 'č' after 'z'.
    EXPECT_GT(ST_compare("ač", "az"), 0);
    EXPECT_LT(ST_compare("ab", "abc"), 0);
}

TEST(ST, CompareCzechPairs) {
    struct PAIR {
        // Each pair is checked in both directions. The rows hold a cycle, "a" < "A" < "á" < "Á" <
        // "a", so a sort by this comparison may depend on the order of its input.
        const char *before, *after;
    } pairs[] = {
        {"a", "A"},    {"A", "á"}, {"a", "á"}, {"á", "Á"}, {"Á", "b"}, {"abc", "abd"},
        {"ab", "abc"}, {"Á", "a"}, // rule 3 as it stands: not transitive across case and diacritics
        {"c", "č"},    {"č", "d"}, {"ž", "Ž"}, {"1", "a"}, {"", "a"},  {"«", "ž"},
    };
    for (const PAIR& p : pairs) {
        std::string s = "'" + std::string(p.before) + "' < '" + p.after + "'";
        EXPECT_EQ(-1, ST_compare_cz(p.before, p.after)) << s;
        EXPECT_EQ(1, ST_compare_cz(p.after, p.before)) << s;
    }
    EXPECT_EQ(0, ST_compare_cz("kůň", "kůň"));
    // Only the first difference counts.
    EXPECT_EQ(-1, ST_compare_cz("aZZZ", "Aaaa"));
}

TEST(ST, CompareIgnoringAccelerators) {
    EXPECT_EQ(0, ST_compare_cz_amp("&Soubor", "Soubor"));
    EXPECT_EQ(0, ST_compare_cz_amp("S&oubor", "&Soubor"));
    // Every '&' is skipped, a doubled one too, so both sides are compared as "A".
    EXPECT_EQ(0, ST_compare_cz_amp("&&A", "&A"));
    EXPECT_EQ(-1, ST_compare_cz_amp("&Konec", "Ko&nfigurace"));
    EXPECT_EQ(1, ST_compare_cz_amp("Ko&nfigurace", "&Konec"));
    EXPECT_EQ(-1, ST_compare_cz_amp("&ab", "abc"));
    EXPECT_EQ(1, ST_compare_cz_amp("abc", "a&b"));
    EXPECT_EQ(-1, ST_compare_cz_amp("&a", "A"));
}

TEST(ST, CompareNumbered) {
    struct CASE {
        const char *a, *b;
        // Only the sign is compared. A 0 does not mean identical texts: "R" equals "R1", and
        // leading zeros do not count. 65537 wraps to 1 in 16 bits and so comes before 2.
        int result;
    } cases[] = {
        {"C2", "C10", -1}, {"C10", "C2", 1},     {"C10a", "C10", 1},   {"D1", "C99", 1},
        {"R", "R1", 0},    {"R10", "R010", 0},   {"R2b", "R2a", 1},    {"abc", "abd", -1},
        {"r1", "R1", -1},  {"X65537", "X2", -1}, {"X32768", "X1", -1}, // the run wraps to a negative 16-bit number
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.result, sign(ST_compare_numbered(c.a, c.b))) << c.a << " : " << c.b;

    // Over 99 characters the whole texts are compared the Czech way.
    std::string a(100, 'a'), b(100, 'a');
    // As numbers 2 < 10 would give -1; character by character '2' follows '1', so the expected 1
    // proves that the numeric rule was left.
    a += "2";
    b += "10";
    EXPECT_EQ(1, ST_compare_numbered(a.c_str(), b.c_str()));
}
