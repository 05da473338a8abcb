/*
 * Edits, searches and orders zero-terminated CP1250 texts in buffers whose size the code cannot
 * see, so callers state the limits. Blocks taken through ST_alloc go back through ST_free. Editing
 * works in place, while the searches return pointers into the text they were given. The Czech
 * comparisons walk to the first difference and let compare_pair decide it; the numbered one splits
 * both texts and compares them piece by piece.
 */
#include "common/st.h"

#include <cstring>

#include "common/cz.h"
#include "common/mm.h"
#include "win/we.h"

static const char SRC[] = "..\\common\\st";

int16_t ST_alloc(int32_t n, char** p) {
    // INT32_MAX is refused because n + 1, which counts the terminator, would overflow.
    if (WE_BROKEN(!p || n < 0 || n == INT32_MAX)) return 0;
    *p = (char*)MM_calloc(1, n + 1, SRC, __LINE__);
    if (!*p) {
        WE_no_memory();
        return 0;
    }
    return 1;
}

int16_t ST_free(char*& p) {
    if (!p) return 0;
    MM_free(p, SRC, __LINE__);
    p = nullptr;
    return 1;
}

int16_t ST_dup(const char* text, char** p) {
    if (WE_BROKEN(!text || !p)) return 0;
    int32_t n = (int32_t)strlen(text);
    if (!ST_alloc(n, p)) return 0;
    // The terminator is not copied: the block comes zeroed and one byte longer than n.
    memcpy(*p, text, (size_t)n);
    return 1;
}

int32_t ST_len(const char* text) {
    return text ? (int32_t)strlen(text) : 0;
}

static bool blank(char c) {
    return c == ' ' || c == '\t';
}

int16_t ST_trim(char* text) {
    if (WE_BROKEN(!text)) return 0;
    size_t start = 0;
    while (blank(text[start]))
        start++;
    size_t n = strlen(text + start);
    // Source and target overlap, hence memmove. Moving n + 1 bytes takes the terminator along, so
    // an all-blank text becomes empty and gives 0.
    memmove(text, text + start, n + 1);
    while (n > 0 && blank(text[n - 1]))
        n--;
    text[n] = 0;
    return n > 0 ? 1 : 0;
}

int16_t ST_copy(char* dest, const char* src, int32_t n) {
    // A negative limit is what an exhausted room computes to: nothing is written.
    if (WE_BROKEN(!dest || !src || n < 0)) return 0;
    size_t len = strlen(src);
    if (n > 0 && len > (size_t)n) len = (size_t)n;
    memmove(dest, src, len);
    dest[len] = 0;
    return 1;
}

int16_t ST_fill(char* buffer, int32_t size, const char* src) {
    if (WE_BROKEN(!buffer || !src) || size <= 0) return 0;
    size_t len = strnlen(src, (size_t)size - 1);
    memmove(buffer, src, len);
    buffer[len] = 0;
    return 1;
}

int16_t ST_append(char* dest, const char* src, int32_t n) {
    if (WE_BROKEN(!dest || !src)) return 0;
    size_t dl = strlen(dest), sl = strlen(src);
    // Past this branch n is at least 1, so the casts to size_t and the index n - 1 below are
    // valid.
    if (n <= 0 || dl + sl <= (size_t)n) {
        memmove(dest + dl, src, sl + 1);
        return 1;
    }
    // Too long: fill up to n characters (or cut a destination that is already longer)
    // and mark the cut in the last place.
    if (dl < (size_t)n) memmove(dest + dl, src, (size_t)n - dl);
    // With n = 5, abc plus defg first becomes abcde, then the mark replaces the e.
    dest[n - 1] = (char)ST_CUT_MARK;
    dest[n] = 0;
    return 1;
}

int16_t ST_pad_spaces(char* text, int32_t n) {
    if (WE_BROKEN(!text || n <= 0)) return 0;
    size_t len = strlen(text);
    if (len >= (size_t)n) {
        text[n - 1] = '>';
    } else {
        memset(text + len, ' ', (size_t)n - len);
    }
    text[n] = 0;
    return 1;
}

int16_t ST_upper(char* text) {
    if (WE_BROKEN(!text)) return 0;
    CZ_upper(text);
    return 1;
}

int16_t ST_lower(char* text) {
    if (WE_BROKEN(!text)) return 0;
    CZ_lower(text);
    return 1;
}

// The searches are written once on const texts; the non-const forms hand the same position back.
const char* ST_find_char(const char* text, char c) {
    if (WE_BROKEN(!text)) return nullptr;
    return strchr(text, c);
}

char* ST_find_char(char* text, char c) {
    return const_cast<char*>(ST_find_char((const char*)text, c));
}

const char* ST_find_last_char(const char* text, char c) {
    if (WE_BROKEN(!text)) return nullptr;
    return strrchr(text, c);
}

char* ST_find_last_char(char* text, char c) {
    return const_cast<char*>(ST_find_last_char((const char*)text, c));
}

const char* ST_find_text(const char* text, const char* sought) {
    if (WE_BROKEN(!text || !sought)) return nullptr;
    return strstr(text, sought);
}

char* ST_find_text(char* text, const char* sought) {
    return const_cast<char*>(ST_find_text((const char*)text, sought));
}

const char* ST_find_any(const char* text, const char* set) {
    if (WE_BROKEN(!text || !set)) return nullptr;
    // For the text a-b;c and the set ;- the result points at the semicolon, though the dash comes
    // earlier.
    for (const char* s = set; *s; s++) {
        const char* hit = strchr(text, *s);
        if (hit) return hit;
    }
    return nullptr;
}

char* ST_find_any(char* text, const char* set) {
    return const_cast<char*>(ST_find_any((const char*)text, set));
}

int16_t ST_replace_char(char* text, char old_c, char new_c) {
    if (WE_BROKEN(!text)) return 0;
    for (char* p = text; *p; p++)
        if (*p == old_c) *p = new_c;
    return 1;
}

int16_t ST_remove_char(char* text, char c) {
    if (WE_BROKEN(!text)) return 0;
    // out never gets ahead of p, so the text can be squeezed within its own buffer.
    char* out = text;
    for (const char* p = text; *p; p++)
        if (*p != c) *out++ = *p;
    *out = 0;
    return 1;
}

int16_t ST_is_digit(char c) {
    return c >= '0' && c <= '9' ? 1 : 0;
}

int ST_compare(const char* a, const char* b) {
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    // Bytes from 0x80 up are negative here and precede even an empty text, whose first byte is 0.
    // When the first bytes are equal, strcmp compares the rest as unsigned.
    signed char x = (signed char)a[0], y = (signed char)b[0];
    if (x < y) return -1;
    if (x > y) return 1;
    return strcmp(a, b);
}

static char up(char c) {
    CZ_char_upper(&c);
    return c;
}

static char asc(char c) {
    CZ_char_to_ascii(&c);
    return c;
}

// Order of the first differing pair of characters x (from a) and y (from b).
static int compare_pair(char x, char y) {
    // The rules can form a circle, so a sort may depend on the starting order: small a precedes A
    // (case only), A precedes Á (diacritics only), yet Á precedes small a, because when both
    // differ the lower ASCII code wins, 65 against 97.
    uint8_t ax = (uint8_t)asc(x), ay = (uint8_t)asc(y);
    if (up(x) == up(y)) return ax > ay ? -1 : 1;                           // case only: small first
    if (ax == ay) return (uint8_t)up(x) < (uint8_t)up(y) ? -1 : 1;         // diacritics only: plain first
    if (up((char)ax) == up((char)ay)) return ax < ay ? -1 : 1;             // both case and diacritics
    return (signed char)up((char)ax) < (signed char)up((char)ay) ? -1 : 1; // different letters
}

int ST_compare_cz(const char* a, const char* b) {
    if (WE_BROKEN(!a || !b)) return 0;
    // Nothing after the first difference counts: ab precedes Aa, because small a goes before
    // capital A.
    while (*a && *b && *a == *b)
        a++, b++;
    if (!*a && !*b) return 0;
    if (!*a) return -1;
    if (!*b) return 1;
    return compare_pair(*a, *b);
}

int ST_compare_cz_amp(const char* a, const char* b) {
    if (WE_BROKEN(!a || !b)) return 0;
    while (*a && *b) {
        if (*a == '&' || *b == '&') {
            // Each side skips its own mark without using up a letter of the other, so &File and
            // F&ile compare equal.
            if (*a == '&') a++;
            if (*b == '&') b++;
        } else if (*a == *b) {
            a++, b++;
        } else {
            return compare_pair(*a, *b);
        }
    }
    if (!*a && !*b) return 0;
    return !*a ? -1 : 1;
}

// Splits a text into prefix (copied to `prefix`), the number of its digit run (wrapping
// at 16 bits) and the rest; *digits tells whether there was a run.
static const char* split_numbered(const char* text, char* prefix, int16_t* number, bool* digits) {
    size_t n = 0;
    while (text[n] && !ST_is_digit(text[n]))
        n++;
    // The copy has no limit of its own. ST_compare_numbered admits at most 99 characters, so its
    // 100-byte buffers hold the longest prefix and the terminator.
    memcpy(prefix, text, n);
    prefix[n] = 0;
    const char* p = text + n;
    uint16_t value = 0;
    *digits = ST_is_digit(*p) != 0;
    while (ST_is_digit(*p))
        value = (uint16_t)(value * 10 + (*p++ - '0'));
    *number = (int16_t)value;
    return p;
}

int ST_compare_numbered(const char* a, const char* b) {
    if (!a || !b || strlen(a) > 99 || strlen(b) > 99) return ST_compare_cz(a, b);
    char pa[100], pb[100];
    int16_t na, nb;
    bool da, db;
    const char* ra = split_numbered(a, pa, &na, &da);
    const char* rb = split_numbered(b, pb, &nb, &db);
    int r = ST_compare_cz(pa, pb);
    if (r) return r;
    if (!da || !db) return 0;
    // Leading zeros do not count: R02 and R2 both yield 2, and the rest of the text decides.
    if (na != nb) return na < nb ? -1 : 1;
    return ST_compare_cz(ra, rb);
}
