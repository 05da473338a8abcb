/*
 * Feeds tables of texts to the in-place scanners and compares the return value, the number read
 * and the text that remains. A scanner cuts what it consumed off the front of the caller's buffer,
 * so several can be chained on one pointer, as the configuration readers do. The tests therefore
 * copy each literal into a writable array first. Outputs start at 77, which shows whether a
 * refused text really left them alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/script.h"
#include "util/ets.h"

namespace {

struct INT_CASE {
    const char* text;
    int16_t ok;
    int32_t value; // the value after the call (sentinel 77 when it must stay)
    // What the buffer must hold after the call. For a refused text it equals the input, blanks
    // included.
    const char* rest;
};

TEST(ETS, ReadInt) {
    // Several signs may stand before the digits and the last one decides: "+-+5" gives 5 and
    // "-+-5x" gives -5. A blank between sign and digits is refused. Both ends of the 32-bit range
    // are read, while one step past either is a failure and not a wrapped number.
    const INT_CASE cases[] = {
        {"42", 1, 42, ""},
        {"  42 rest", 1, 42, " rest"},
        {"\t-7,3", 1, -7, ",3"},
        {"+-+5", 1, 5, ""},
        {"-+-5x", 1, -5, "x"},
        {"007", 1, 7, ""},
        {"13. prosinec", 1, 13, ". prosinec"},
        {"2147483647", 1, 2147483647, ""},
        {"-2147483648", 1, INT32_MIN, ""},
        // Failures leave both the value and the text alone.
        {"", 0, 77, ""},
        {"   ", 0, 77, "   "},
        {"abc", 0, 77, "abc"},
        {"- 5", 0, 77, "- 5"},
        {"+", 0, 77, "+"},
        {"2147483648", 0, 77, "2147483648"},
        {"-2147483649", 0, 77, "-2147483649"},
        {"99999999999999999999999", 0, 77, "99999999999999999999999"},
    };
    for (const INT_CASE& c : cases) {
        // strcpy checks no length, so a new case must fit here with its terminator.
        char text[64];
        strcpy(text, c.text);
        int32_t value = 77;
        EXPECT_EQ(c.ok, ETS_read_int(text, &value)) << "'" << c.text << "'";
        EXPECT_EQ(c.value, value) << "'" << c.text << "'";
        EXPECT_STREQ(c.rest, text) << "'" << c.text << "'";
    }
}

TEST(ETS, ReadShortKeepsLowBits) {
    const struct {
        const char* text;
        int16_t value;
    } cases[] = {{"-5", -5}, {"32767", 32767}, {"32768", -32768}, {"65537", 1}, {"-32769", 32767}, {"-65536", 0}};
    // The number is read in full and cut to its low 16 bits, still with result 1. So 65537
    // (0x10001) gives 1, 32768 (0x8000) gives -32768 and -32769 gives 32767.
    for (const auto& c : cases) {
        char text[32];
        strcpy(text, c.text);
        int16_t value = 77;
        EXPECT_EQ(1, ETS_read_short(text, &value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
    char bad[] = "x1";
    int16_t value = 77;
    EXPECT_EQ(0, ETS_read_short(bad, &value));
    EXPECT_EQ(77, value);
}

// Leading blanks go first, then at most one separator. The result is 1 if either was removed, so "
// 4" counts as separated without a comma. Blanks after the separator stay: ", 4" leaves " 4", and
// ",," leaves one comma.
TEST(ETS, SkipSeparator) {
    const struct {
        const char* text;
        char separator;
        int16_t result;
        const char* rest;
    } cases[] = {
        {", 4", ',', 1, " 4"},
        {"  ,4", ',', 1, "4"},
        {"  4", ',', 1, "4"},
        {"4", ',', 0, "4"},
        {"", ',', 0, ""},
        {",,", ',', 1, ","},
        {". prosinec", '.', 1, " prosinec"},
        {" prosinec", '.', 1, "prosinec"},
        {":05", ':', 1, "05"},
        {",", '.', 0, ","},
    };
    for (const auto& c : cases) {
        char text[32];
        strcpy(text, c.text);
        EXPECT_EQ(c.result, ETS_skip_separator(text, c.separator)) << c.text;
        EXPECT_STREQ(c.rest, text) << c.text;
    }
    char text[] = " ,x";
    EXPECT_EQ(1, ETS_skip_comma(text));
    EXPECT_STREQ("x", text);
}

// Stricter than the integer reader on signs, as "--5" is refused. A success also drops blanks at
// the very end of the buffer: "-12.5 rest  " leaves " rest". A second point spoils the whole text,
// but a letter just ends the number, so "1e5" reads 1 and leaves "e5".
TEST(ETS, ReadReal) {
    const struct {
        const char* text;
        int16_t ok;
        float value;
        const char* rest;
    } cases[] = {
        {"3.000000", 1, 3.0f, ""},
        {"  0.300000  ", 1, 0.3f, ""},
        {"-12.5 rest  ", 1, -12.5f, " rest"},
        {"+.5", 1, 0.5f, ""},
        {"5.", 1, 5.0f, ""},
        {"3, 4", 1, 3.0f, ", 4"},
        {"1e5", 1, 1.0f, "e5"},
        {"210.000000", 1, 210.0f, ""},
        {"2147.483647", 1, 2147.483647f, ""},
        // More digits than the accumulator holds: the extra decimals are dropped.
        {"3000.000000", 1, 3000.0f, ""},
        {"-170.1234567891", 1, -170.1234567f, ""},
        {"0.0000000000000000000000000000000000000000001", 1, 0.0f, ""},
        // Failures leave both the value and the text alone.
        {"", 0, 77.0f, ""},
        {"   ", 0, 77.0f, "   "},
        {"-", 0, 77.0f, "-"},
        {".", 0, 77.0f, "."},
        {"--5", 0, 77.0f, "--5"},
        {"- 5", 0, 77.0f, "- 5"},
        {"1.2.3", 0, 77.0f, "1.2.3"},
        {"abc", 0, 77.0f, "abc"},
        {"99999999999.5", 0, 77.0f, "99999999999.5"},
    };
    for (const auto& c : cases) {
        char text[64];
        strcpy(text, c.text);
        float value = 77.0f;
        EXPECT_EQ(c.ok, ETS_read_real(text, &value)) << "'" << c.text << "'";
        EXPECT_FLOAT_EQ(c.value, value) << "'" << c.text << "'";
        EXPECT_STREQ(c.rest, text) << "'" << c.text << "'";
    }
}

// The readers of the configuration store chain the scanners over one copy of the value.
TEST(ETS, ChainedReals) {
    const struct {
        const char* text;
        float a, b;
    } pairs[] = {{"3.000000 3.000000", 3, 3}, {"3, 4", 3, 4}, {" 1.5 ,-2 ", 1.5f, -2}};
    for (const auto& p : pairs) {
        char text[64];
        strcpy(text, p.text);
        float a = 0, b = 0;
        ASSERT_EQ(1, ETS_read_real(text, &a)) << p.text;
        // With " 1.5 ,-2 " the first read leaves " ,-2", this call removes the blank and the
        // comma, and the second read empties the buffer.
        ETS_skip_comma(text);
        ASSERT_EQ(1, ETS_read_real(text, &b)) << p.text;
        EXPECT_FLOAT_EQ(p.a, a);
        EXPECT_FLOAT_EQ(p.b, b);
        EXPECT_STREQ("", text);
    }
}

TEST(ETS, NullArgumentsAreInternalErrors) {
    SCRIPT().allow_internal();
    char text[] = "12";
    int32_t i = 0;
    int16_t s = 0;
    float f = 0;
    EXPECT_EQ(0, ETS_read_int(nullptr, &i));
    EXPECT_EQ(0, ETS_read_int(text, nullptr));
    EXPECT_EQ(0, ETS_read_short(nullptr, &s));
    EXPECT_EQ(0, ETS_read_real(nullptr, &f));
    EXPECT_EQ(0, ETS_read_real(text, nullptr));
    EXPECT_EQ(0, ETS_skip_comma(nullptr));
    EXPECT_EQ(0, ETS_skip_separator(text, '\0'));
    EXPECT_STREQ("12", text);
    // One box for each of the seven refused calls above; a call added there changes this number.
    EXPECT_EQ(7, SCRIPT().count(WE_BOX_INTERNAL));
    for (const std::string& t : SCRIPT().texts(WE_BOX_INTERNAL))
        EXPECT_NE(std::string::npos, t.find("..\\util\\ets"));
}

} // namespace
