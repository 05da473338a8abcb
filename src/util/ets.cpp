/*
 * Converts settings between their stored text and their values, in two halves. The scanners work
 * on a caller's writable line from the front: they measure an item with an index, and once it is
 * accepted they cut it off through consume, so successive calls walk along the line. The rest
 * pairs a writer, which indexes a constant name table, with a reader that maps text back to the
 * index. Most readers first normalise a bounded copy through prepare and then compare or search;
 * cursor and key names are matched exactly. The tables are constant and no state is kept between
 * calls, but the position of a name in its table is its value, so reordering a table changes what
 * stored settings mean.
 */
#include "util/ets.h"

#include <cstring>

#include "common/cz.h"
#include "common/st.h"
#include "win/we.h"

// Passed with the line number to the error reports below.
static const char SRC[] = "..\\util\\ets";

static bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Removes the first n characters of the text.
static void consume(char* text, size_t n) {
    // The source and target overlap, hence memmove; the extra byte carries the terminator along. n
    // must not exceed the length of the text.
    if (n) memmove(text, text + n, strlen(text + n) + 1);
}

// An index runs over blanks, signs and digits while the text stays untouched, so each early return
// leaves both arguments as they were. "  -12,7" gives -12 and leaves ",7", ready for
// ETS_skip_comma.
int16_t ETS_read_int(char* text, int32_t* value) {
    if (WE_BROKEN(!text || !value)) return 0;
    size_t i = 0;
    while (is_blank(text[i]))
        i++;
    bool negative = false;
    // Each sign overwrites the one before instead of combining with it: "+-5" reads as -5 and
    // "-+5" as 5. Blanks are not skipped after a sign, so "- 5" fails at the digit test.
    while (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    if (!is_digit(text[i])) return 0;
    // The magnitude is kept in 64 bits and checked per digit, so a long run of digits
    // fails cleanly instead of wrapping.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (; is_digit(text[i]); i++) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // The check follows each digit, so magnitude never exceeds ten times the limit plus nine,
        // far inside 64 bits. The negative limit is one larger, which lets -2147483648 through
        // while 2147483648 fails.
        if (magnitude > limit) return 0;
    }
    *value = (int32_t)(negative ? -magnitude : magnitude);
    consume(text, i);
    return 1;
}

// Succeeds whenever ETS_read_int does, since a number outside 16 bits is wrapped and not refused:
// 70000 becomes 4464 and 40000 becomes -25536. The local v keeps the caller's value untouched on
// failure.
int16_t ETS_read_short(char* text, int16_t* value) {
    if (WE_BROKEN(!text || !value)) return 0;
    int32_t v;
    if (!ETS_read_int(text, &v)) return 0;
    // Going through unsigned types makes the masking well defined for negative numbers: -1 gives
    // 0xFFFF, which the next step maps back to -1 by subtracting 0x10000.
    uint16_t low = (uint16_t)((uint32_t)v & 0xFFFFu);
    *value = low >= 0x8000u ? (int16_t)((int32_t)low - 0x10000) : (int16_t)low;
    return 1;
}

int16_t ETS_skip_separator(char* text, char separator) {
    // A zero separator is refused because it would match the terminator and push the index past
    // the end of the text.
    if (WE_BROKEN(!text || !separator)) return 0;
    size_t i = 0;
    while (is_blank(text[i]))
        i++;
    if (text[i] == separator) i++;
    consume(text, i);
    // The result tells that something was removed, not that the separator was there: "  5" returns
    // 1 on its blanks alone, while "5" returns 0. A second separator stays in the text, so " ,,5"
    // leaves ",5".
    return i ? 1 : 0;
}

int16_t ETS_skip_comma(char* text) {
    return ETS_skip_separator(text, ',');
}

// Works in three steps: find the trimmed range, gather the digits as one integer with a count of
// decimals, then scale by a power of ten. "12.5 mm " gathers 125 with one decimal, gives 12.5 and
// leaves " mm". The text is changed after the last possible failure.
int16_t ETS_read_real(char* text, float* value) {
    if (WE_BROKEN(!text || !value)) return 0;
    size_t start = 0;
    while (is_blank(text[start]))
        start++;
    // end is one past the last non-blank character. It is just remembered here, because cutting
    // the text now would alter it even if the reading failed later.
    size_t end = start + strlen(text + start);
    while (end > start && is_blank(text[end - 1]))
        end--;
    if (end == start) return 0;

    size_t i = start;
    bool negative = false;
    // A single sign is taken, unlike in ETS_read_int; a second one stops the digit loop at once
    // and the reading fails for want of a digit.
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
            // A second point rejects the whole item, so "1.2.3" fails instead of reading as 1.2.
            if (point) return 0;
            point = true;
        } else if (is_digit(c)) {
            digit = true;
            // Once one digit has been dropped, all later ones must be too. A smaller digit might
            // still fit, but it would land in the wrong decimal place.
            if (full) continue;
            int64_t next = acc * 10 + (c - '0');
            // For "3.1415926535" the accumulator stops at 314159265 with 8 decimals, as the next
            // digit would make 3141592653. Without a point, "3000000000" fails here.
            if (next > 2147483647LL) {
                if (!point) return 0;
                full = true;
                continue;
            }
            acc = next;
            // Counts the kept digits alone, so the divisor matches the accumulator even after
            // later digits were dropped.
            if (point) decimals++;
        } else {
            break;
        }
    }
    // Refuses a lone sign or point, while ".5" and "5." are both accepted.
    if (!digit) return 0;
    // Powers from a table so that every build divides by the same single-precision value; a
    // divisor beyond the float range makes the value zero.
    static const float tens[] = {1e0f,  1e1f,  1e2f,  1e3f,  1e4f,  1e5f,  1e6f,  1e7f,  1e8f,  1e9f,
                                 1e10f, 1e11f, 1e12f, 1e13f, 1e14f, 1e15f, 1e16f, 1e17f, 1e18f, 1e19f,
                                 1e20f, 1e21f, 1e22f, 1e23f, 1e24f, 1e25f, 1e26f, 1e27f, 1e28f, 1e29f,
                                 1e30f, 1e31f, 1e32f, 1e33f, 1e34f, 1e35f, 1e36f, 1e37f, 1e38f};
    float v = (float)(negative ? -acc : acc);
    // The table ends at 1e38, so 39 or more decimals take the other branch. That needs a fraction
    // opening with many zeros, since digits stop being counted once the accumulator is full.
    v = decimals < (int32_t)(sizeof tens / sizeof tens[0]) ? v / tens[decimals] : v * 0.0f;
    // The trimmed rest stays; the trailing blanks are gone with the trim.
    text[end] = '\0';
    // Must follow the cut at end: moving the text first would make that index point to the wrong
    // place. i is at most end, so the new terminator is moved down with the rest.
    consume(text, i);
    *value = v;
    return 1;
}

// --- Enumeration texts ---

// Copies at most n characters of the text into buf (room for n + 1), upper-cased and
// stripped of diacritics; null counts as the empty text.
static void prepare(const char* text, int32_t n, char* buf) {
    // The cut to n characters comes first, so a reader never sees a word that lies beyond its own
    // limit.
    ST_copy(buf, text ? text : "", n);
    ST_upper(buf);
    CZ_to_ascii(buf);
}

// Lets a reader accept a word anywhere in the prepared text, so surrounding blanks or other words
// do not matter.
static bool contains(const char* text, const char* sought) {
    return ST_find_text(text, sought) != nullptr;
}

// COLOUR_LEN leaves out the terminator and must cover the longest name, now 18 characters. A
// longer name would be cut on both sides of the comparison and could be confused with another.
enum { COLOURS = 16, COLOUR_LEN = 20 };

static const char* const colour_names[COLOURS] = {
    "černá",          "modrá",          "zelená",     "modrozelená",  "červená",       "fialová",
    "hnědá",          "světle šedá",    "tmavě šedá", "světle modrá", "světle zelená", "světle modrozelená",
    "světle červená", "světle fialová", "žlutá",      "bílá"};

// Further names read for colours 0-14 (white is everything else).
static const char* const colour_ascii[COLOURS - 1] = {
    "CERNA",         "MODRA",         "ZELENA",    "MODROZELENA", "CERVENA",      "FIALOVA",
    "HNEDA",         "SVETLESEDA",    "TMAVESEDA", "SVETLEMODRA", "SVETLEZELENA", "SVETLEMODROZELENA",
    "SVETLECERVENA", "SVETLEFIALOVA", "ZLUTA"};
// Runs parallel to colour_ascii and the first 15 of colour_names; one index serves all three in
// ETS_colour_value.
static const char* const colour_english[COLOURS - 1] = {
    "BLACK",    "BLUE",      "GREEN",      "CYAN",      "RED",      "MAGENTA",      "BROWN", "LIGHTGRAY",
    "DARKGRAY", "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA", "YELLOW"};

const char* ETS_colour_name(unsigned char colour) {
    if (colour >= COLOURS) {
        WE_switch_error(SRC, __LINE__);
        return nullptr;
    }
    return colour_names[colour];
}

// Builds two readings of the text, one per code page, and compares both with three names per
// colour. "yellow" becomes "YELLOW" and matches at index 14. White has no lookup of its own: its
// name falls through to the final return like unknown text.
unsigned char ETS_colour_value(const char* text) {
    if (WE_BROKEN(!text)) return COLOURS - 1;
    char a[COLOUR_LEN + 1], b[COLOUR_LEN + 1];
    prepare(text, COLOUR_LEN, a);
    ST_trim(a);
    // The same text as if it had been typed in the DOS code page.
    ST_copy(b, text, COLOUR_LEN);
    // The conversion runs on the raw copy, before upper-casing, so that ST_upper then meets plain
    // letters and not bytes of the other code page.
    CZ_kbcs_to_ascii(b);
    ST_upper(b);
    ST_trim(b);
    for (unsigned char c = 0; c < COLOURS - 1; c++) {
        char czech[COLOUR_LEN + 1];
        // The Czech name passes through the same preparation as the input. It keeps its inner
        // blank, so "světle modrá" matches here and "SVETLEMODRA" matches through colour_ascii.
        prepare(colour_names[c], COLOUR_LEN, czech);
        const char* names[] = {colour_english[c], colour_ascii[c], czech};
        for (const char* name : names)
            if (!strcmp(a, name) || !strcmp(b, name)) return c;
    }
    return COLOURS - 1;
}

static const char* const draw_mode_names[] = {"REPLACE", "AND", "OR", "XOR"};

const char* ETS_draw_mode_name(unsigned char mode) {
    if (mode > 3) {
        WE_switch_error(SRC, __LINE__);
        return nullptr;
    }
    return draw_mode_names[mode];
}

// Text without a known word, the empty one included, gives 0, the same as "REPLACE".
unsigned char ETS_draw_mode_value(const char* text) {
    if (!text) WE_internal_error(SRC, __LINE__);
    char buf[11];
    prepare(text, 10, buf);
    // "XOR" contains "OR": the longer name is tried first.
    if (contains(buf, "XOR")) return 3;
    if (contains(buf, "OR")) return 2;
    if (contains(buf, "AND")) return 1;
    return 0;
}

const char* ETS_yes_no_name(int16_t flag) {
    return flag ? "Ano" : "Ne ";
}

// Looks for an affirmative word within the first five characters; whatever lacks one is 0, which
// is how "Ne " reads back without being tested for.
int16_t ETS_yes_no_value(const char* text) {
    if (!text) WE_internal_error(SRC, __LINE__);
    char buf[6];
    prepare(text, 5, buf);
    return contains(buf, "ON") || contains(buf, "YES") || contains(buf, "ANO") ? 1 : 0;
}

static const char* const unit_names[] = {"mm", "mils", "m", "km", "inch"};

const char* ETS_unit_name(int16_t unit) {
    if (unit < 0 || unit > 4) {
        WE_switch_error(SRC, __LINE__);
        return nullptr;
    }
    return unit_names[unit];
}

// Everything without "MM" is 1: "mils", but also "km", "inch" and the empty text. Units 2 to 4
// therefore do not survive being written and read back.
int16_t ETS_unit_value(const char* text) {
    if (!text) WE_internal_error(SRC, __LINE__);
    char buf[21];
    prepare(text, 20, buf);
    return contains(buf, "MM") ? 0 : 1;
}

static const char* const code_page_names[] = {"KEYBCS2", "LATIN2", "CP1250", "ASCII"};

const char* ETS_code_page_name(int16_t code_page) {
    // Values start at 1 while the table starts at 0, hence the shift here and its reverse in
    // ETS_code_page_value. Other values are valid input, so no error is raised.
    if (code_page >= 1 && code_page <= 4) return code_page_names[code_page - 1];
    return "Nastavení při použití";
}

// "cp1250" is found at index 2 and returns 3. The text for the setting in force holds none of the
// four names and so returns 0.
int16_t ETS_code_page_value(const char* text) {
    if (!text) WE_internal_error(SRC, __LINE__);
    char buf[81];
    prepare(text, 80, buf);
    for (int16_t i = 0; i < 4; i++)
        if (contains(buf, code_page_names[i])) return (int16_t)(i + 1);
    return 0;
}

static const char* const cursor_names[] = {"NORMAL_CURSOR", "LINE_CURSOR", "OBLIQUE_LINE_CURSOR"};

const char* ETS_cursor_name(int16_t cursor) {
    if (cursor < 0 || cursor > 2) {
        WE_switch_error(SRC, __LINE__);
        return nullptr;
    }
    return cursor_names[cursor];
}

// Compares the raw text, without trimming or upper-casing. A result of 0 can mean NORMAL_CURSOR,
// unknown text or null, and the caller cannot tell which.
int16_t ETS_cursor_value(const char* text) {
    if (!text) return 0;
    for (int16_t i = 0; i < 3; i++)
        if (!strcmp(text, cursor_names[i])) return i;
    return 0;
}

// Sizes key_names. Too many names would not compile, but too few would leave null pointers at the
// end, which ETS_key_value would hand to strcmp.
enum { KEYS = ETS_KEYS };

// Indexed by key code.
// clang-format off
static const char* const key_names[KEYS] = {
    /*   0 */ "KB_null", "Control+Break",
    /*   2 */ "Enter", "Shift+Enter", "Alt+Enter", "Control+Enter",
    /*   6 */ "Esc", "Shift+Esc", "Alt+Esc", "Control+Esc",
    /*  10 */ "Mezera", "Shift+Mezera", "Alt+Mezera", "Control+Mezera",
    /*  14 */ "Backspace", "Shift+Backspace", "Alt+Backspace", "Control+BackSpace",
    /*  18 */ "Tab", "Shift+Tab", "Alt+Tab", "Control+Tab",
    /*  22 */ "PageUp", "Shift+PageUp", "Alt+PageUp", "Control+PageUp",
    /*  26 */ "PageDown", "Shift+PageDown", "Alt+PageDown", "Control+PageDown",
    /*  30 */ "End", "Shift+End", "Alt+End", "Control+End",
    /*  34 */ "Home", "Shift+Home", "Alt+Home", "Control+Home",
    /*  38 */ "Šipka_vlevo", "Shift+Šipka_vlevo", "Alt+Šipka_vlevo", "Control+Šipka_vlevo",
    /*  42 */ "Šipka_vpravo", "Shift+Šipka_vpravo", "Alt+Šipka_vpravo", "Control+Šipka_vpravo",
    /*  46 */ "Šipka_nahoru", "Shift+Šipka_nahoru", "Alt+Šipka_nahoru", "Control+Šipka_nahoru",
    /*  50 */ "Šipka_dolu", "Shift+Šipka_dolu", "Alt+Šipka_dolu", "Control+Šipka_dolu",
    /*  54 */ "Insert", "Shift+Insert", "Alt+Insert", "Control+Insert",
    /*  58 */ "Delete", "Shift+Delete", "Alt+Delete", "Control+Delete",
    /*  62 */ "Tilda`/~", "Shift+Tilda`/~", "Alt+Tilda`/~", "Control+Tilda`/~",
    /*  66 */ "F1", "Shift+F1", "Alt+F1", "Control+F1",
    /*  70 */ "F2", "Shift+F2", "Alt+F2", "Control+F2",
    /*  74 */ "F3", "Shift+F3", "Alt+F3", "Control+F3",
    /*  78 */ "F4", "Shift+F4", "Alt+F4", "Control+F4",
    /*  82 */ "F5", "Shift+F5", "Alt+F5", "Control+F5",
    /*  86 */ "F6", "Shift+F6", "Alt+F6", "Control+F6",
    /*  90 */ "F7", "Shift+F7", "Alt+F7", "Control+F7",
    /*  94 */ "F8", "Shift+F8", "Alt+F8", "Control+F8",
    /*  98 */ "F9", "Shift+F9", "Alt+F9", "Control+F9",
    /* 102 */ "F10", "Shift+F10", "Alt+F10", "Control+F10",
    /* 106 */ "F11", "Shift+F11", "Alt+F11", "Control+F11",
    /* 110 */ "F12", "Shift+F12", "Alt+F12", "Control+F12",
    /* 114 */ "0", "Alt+0", "Control+0",
    /* 117 */ "1", "Alt+1", "Control+1",
    /* 120 */ "2", "Alt+2", "Control+2",
    /* 123 */ "3", "Alt+3", "Control+3",
    /* 126 */ "4", "Alt+4", "Control+4",
    /* 129 */ "5", "Alt+5", "Control+5",
    /* 132 */ "6", "Alt+6", "Control+6",
    /* 135 */ "7", "Alt+7", "Control+7",
    /* 138 */ "8", "Alt+8", "Control+8",
    /* 141 */ "9", "Alt+9", "Control+9",
    /* 144 */ "A", "Alt+A", "Control+A",
    /* 147 */ "B", "Alt+B", "Control+B",
    /* 150 */ "C", "Alt+C", "Control+C",
    /* 153 */ "D", "Alt+D", "Control+D",
    /* 156 */ "E", "Alt+E", "Control+E",
    /* 159 */ "F", "Alt+F", "Control+F",
    /* 162 */ "G", "Alt+G", "Control+G",
    /* 165 */ "H", "Alt+H", "Control+H",
    /* 168 */ "I", "Alt+I", "Control+I",
    /* 171 */ "J", "Alt+J", "Control+J",
    /* 174 */ "K", "Alt+K", "Control+K",
    /* 177 */ "L", "Alt+L", "Control+L",
    /* 180 */ "M", "Alt+M", "Control+M",
    /* 183 */ "N", "Alt+N", "Control+N",
    /* 186 */ "O", "Alt+O", "Control+O",
    /* 189 */ "P", "Alt+P", "Control+P",
    /* 192 */ "Q", "Alt+Q", "Control+Q",
    /* 195 */ "R", "Alt+R", "Control+R",
    /* 198 */ "S", "Alt+S", "Control+S",
    /* 201 */ "T", "Alt+T", "Control+T",
    /* 204 */ "U", "Alt+U", "Control+U",
    /* 207 */ "V", "Alt+V", "Control+V",
    /* 210 */ "W", "Alt+W", "Control+W",
    /* 213 */ "X", "Alt+X", "Control+X",
    /* 216 */ "Y", "Alt+Y", "Control+Y",
    /* 219 */ "Z", "Alt+Z", "Control+Z",
    /* 222 */ "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    /* 235 */ "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    /* 248 */ "a_s_čárkou", "e_s_čárkou", "i_s_čárkou", "o_s_čárkou", "u_s_čárkou", "y_s_čárkou",
    /* 254 */ "A_s_čárkou", "E_s_čárkou", "I_s_čárkou", "O_s_čárkou", "U_s_čárkou", "Y_s_čárkou",
    /* 260 */ "c_s_háčkem", "d_s_háčkem", "e_s_háčkem", "n_s_háčkem", "r_s_háčkem",
    /* 265 */ "s_s_háčkem", "t_s_háčkem", "u_s_kroužkem", "z_s_háčkem",
    /* 269 */ "C_s_háčkem", "D_s_háčkem", "E_s_háčkem", "N_s_háčkem", "R_s_háčkem",
    /* 274 */ "S_s_háčkem", "T_s_háčkem", "U_s_kroužkem", "Z_s_háčkem",
    /* 278 */ "!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "[",
    /* 289 */ "]", "{", "}", "-", "+", "/", "\\", "=", "_", "|", "\"",
    /* 300 */ "'", "`", ":", ";", ",", ".", "?", "<", ">", "~", "paragraf",
    /* 311 */ "Break", "Shift+Break", "Alt+Break",
    /* 314 */ "Klávesa_aplikace", "Shift+Klávesa_aplikace", "Alt+Klávesa_aplikace", "Control+Klávesa_aplikace",
    /* 318 */ "Control_\\", "Alt_\\",
    /* 320 */ "Control_=", "Alt_=",
    /* 322 */ "Control_-", "Alt_-",
    /* 324 */ "Control_[", "Alt_[",
    /* 326 */ "Control_]", "Alt_]",
    /* 328 */ "Control_;", "Alt_;",
    /* 330 */ "Control_'", "Alt'",
    /* 332 */ "Control_,", "Alt_,",
    /* 334 */ "Control_.", "Alt_.",
    /* 336 */ "Control_/", "Alt_/",
    /* 338 */ "Control_numpad_0", "Alt_numpad_0",
    /* 340 */ "Control_numpad_1", "Alt_numpad_1",
    /* 342 */ "Control_numpad_2", "Alt_numpad_2",
    /* 344 */ "Control_numpad_3", "Alt_numpad_3",
    /* 346 */ "Control_numpad_4", "Alt_numpad_4",
    /* 348 */ "Control_numpad_5", "Alt_numpad_5",
    /* 350 */ "Control_numpad_6", "Alt_numpad_6",
    /* 352 */ "Control_numpad_7", "Alt_numpad_7",
    /* 354 */ "Control_numpad_8", "Alt_numpad_8",
    /* 356 */ "Control_numpad_9", "Alt_numpad_9",
    /* 358 */ "Control_numpad_*", "Alt_numpad_*",
    /* 360 */ "Control_numpad_+", "Alt_numpad_+",
    /* 362 */ "Control_numpad_/", "Alt_numpad_/",
    /* 364 */ "Control_numpad_-", "Alt_numpad_-",
    /* 366 */ "Control_numpad_.", "Alt_numpad_.",
};
// clang-format on

const char* ETS_key_name(int16_t key) {
    // The code is signed, so both ends are checked before it indexes the table.
    if (key < 0 || key >= KEYS) {
        WE_switch_error(SRC, __LINE__);
        return nullptr;
    }
    return key_names[key];
}

// Skips prepare on purpose of the names: upper-casing would merge "A" (144) with "a" (222), and
// stripping diacritics would alter the Czech key names. The copy is there so that blanks can be
// trimmed without touching the caller's text.
int16_t ETS_key_value(const char* text) {
    if (WE_BROKEN(!text)) return 0;
    char buf[81];
    ST_copy(buf, text, 80);
    ST_trim(buf);
    // Starts at 1 because entry 0 gives the same result as finding nothing. The first match wins,
    // so names must stay unique for a key to read back as itself.
    for (int16_t i = 1; i < KEYS; i++)
        if (!strcmp(buf, key_names[i])) return i;
    return 0;
}
