#include "util/ets.h"

#include <cstring>

#include "win/we.h"

static const char SRC[] = "..\\util\\ets";

static bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Removes the first n characters of the text.
static void consume(char* text, size_t n) {
    if (n) memmove(text, text + n, strlen(text + n) + 1);
}

int16_t ETS_read_int(char* text, int32_t* value) {
    if (!text || !value) {
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    size_t i = 0;
    while (is_blank(text[i]))
        i++;
    bool negative = false;
    while (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    if (!is_digit(text[i])) return 0;
    // The magnitude is kept in 64 bits and checked per digit, so a long run of digits
    // fails cleanly instead of wrapping.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (; is_digit(text[i]); i++) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return 0;
    }
    *value = (int32_t)(negative ? -magnitude : magnitude);
    consume(text, i);
    return 1;
}

int16_t ETS_read_short(char* text, int16_t* value) {
    if (!text || !value) {
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    int32_t v;
    if (!ETS_read_int(text, &v)) return 0;
    uint16_t low = (uint16_t)((uint32_t)v & 0xFFFFu);
    *value = low >= 0x8000u ? (int16_t)((int32_t)low - 0x10000) : (int16_t)low;
    return 1;
}

int16_t ETS_skip_separator(char* text, char separator) {
    if (!text || !separator) {
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    size_t i = 0;
    while (is_blank(text[i]))
        i++;
    if (text[i] == separator) i++;
    consume(text, i);
    return i ? 1 : 0;
}

int16_t ETS_skip_comma(char* text) {
    return ETS_skip_separator(text, ',');
}

int16_t ETS_read_real(char* text, float* value) {
    if (!text || !value) {
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    size_t start = 0;
    while (is_blank(text[start]))
        start++;
    size_t end = start + strlen(text + start);
    while (end > start && is_blank(text[end - 1]))
        end--;
    if (end == start) return 0;

    size_t i = start;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // All digits go into one 32-bit accumulator. Digits after the point that no longer fit
    // are read but dropped (single precision cannot show them anyway); digits before the
    // point that do not fit make the reading fail.
    int64_t acc = 0;
    int32_t decimals = 0;
    bool point = false, digit = false, full = false;
    for (; i < end; i++) {
        char c = text[i];
        if (c == '.') {
            if (point) return 0;
            point = true;
        } else if (is_digit(c)) {
            digit = true;
            if (full) continue;
            int64_t next = acc * 10 + (c - '0');
            if (next > 2147483647LL) {
                if (!point) return 0;
                full = true;
                continue;
            }
            acc = next;
            if (point) decimals++;
        } else {
            break;
        }
    }
    if (!digit) return 0;
    // Powers from a table so that every build divides by the same single-precision value; a
    // divisor beyond the float range makes the value zero.
    static const float tens[] = {1e0f,  1e1f,  1e2f,  1e3f,  1e4f,  1e5f,  1e6f,  1e7f,  1e8f,  1e9f,
                                 1e10f, 1e11f, 1e12f, 1e13f, 1e14f, 1e15f, 1e16f, 1e17f, 1e18f, 1e19f,
                                 1e20f, 1e21f, 1e22f, 1e23f, 1e24f, 1e25f, 1e26f, 1e27f, 1e28f, 1e29f,
                                 1e30f, 1e31f, 1e32f, 1e33f, 1e34f, 1e35f, 1e36f, 1e37f, 1e38f};
    float v = (float)(negative ? -acc : acc);
    v = decimals < (int32_t)(sizeof tens / sizeof tens[0]) ? v / tens[decimals] : v * 0.0f;
    // The trimmed rest stays; the trailing blanks are gone with the trim.
    text[end] = '\0';
    consume(text, i);
    *value = v;
    return 1;
}

// Placeholders until the enumeration tables are in.
const char* ETS_colour_name(unsigned char) { return nullptr; }
unsigned char ETS_colour_value(const char*) { return 15; }
const char* ETS_draw_mode_name(unsigned char) { return nullptr; }
unsigned char ETS_draw_mode_value(const char*) { return 0; }
const char* ETS_yes_no_name(int16_t) { return nullptr; }
int16_t ETS_yes_no_value(const char*) { return 0; }
const char* ETS_unit_name(int16_t) { return nullptr; }
int16_t ETS_unit_value(const char*) { return 1; }
const char* ETS_code_page_name(int16_t) { return "Nastavení při použití"; }
int16_t ETS_code_page_value(const char*) { return 0; }
const char* ETS_cursor_name(int16_t) { return nullptr; }
int16_t ETS_cursor_value(const char*) { return 0; }
const char* ETS_key_name(int16_t) { return nullptr; }
int16_t ETS_key_value(const char*) { return 0; }
