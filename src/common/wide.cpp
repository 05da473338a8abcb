/*
 * Converts texts between CP1250 and Unicode, as UTF-16 or UTF-8, one code point at a time.
 * WIDE_char and WIDE_byte map single characters through one shared table, and the text functions
 * add the packing of each encoding around them. A null text gives an empty string. On the way back
 * to CP1250, a character without a byte of its own becomes the caller's replacement and the
 * conversion goes on.
 */
#include "common/wide.h"

// Indexed by byte - 0x80: byte 0x8A is entry 10, 0x0160. Entries such as 0x0081 repeat their own
// byte value, which lets those bytes survive a round trip.
static const uint16_t HIGH[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

uint16_t WIDE_char(unsigned char c) { return c < 0x80 ? c : HIGH[c - 0x80]; }

int WIDE_byte(uint32_t cp) {
    if (cp < 0x80) return (int)cp;
    for (int i = 0; i < 128; i++)
        if (HIGH[i] == cp) return 0x80 + i;
    return -1;
}

std::u16string WIDE_to_utf16(const char* text) {
    std::u16string out;
    if (!text) return out;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) out += (char16_t)WIDE_char(*p);
    return out;
}

std::string WIDE_from_utf16(const char16_t* text, char replacement) {
    std::string out;
    if (!text) return out;
    for (const char16_t* p = text; *p; p++) {
        uint32_t cp = *p;
        // p[1] can be read because *p is not the terminator. A full pair gives one replacement; a
        // lone half finds no match in WIDE_byte and also gives one.
        if (cp >= 0xD800 && cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            p++; // a character beyond the basic plane has no CP1250 form
            out += replacement;
            continue;
        }
        int b = WIDE_byte(cp);
        out += b < 0 ? replacement : (char)b;
    }
    return out;
}

std::string WIDE_to_utf8(const char* text) {
    std::string out;
    if (!text) return out;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        uint32_t cp = WIDE_char(*p);
        if (cp < 0x80) {
            out += (char)cp;
        } else if (cp < 0x800) {
            // 0x0160 becomes 0xC5 0xA0.
            out += (char)(0xC0 | (cp >> 6));
            out += (char)(0x80 | (cp & 0x3F));
        } else {
            // Three bytes suffice, since the highest value in the table is 0x2122; 0x20AC becomes
            // 0xE2 0x82 0xAC.
            out += (char)(0xE0 | (cp >> 12));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string WIDE_from_utf8(const char* text, char replacement) {
    std::string out;
    if (!text) return out;
    // Read as unsigned, since with a signed char the bytes from 0x80 up would be negative and pass
    // the test for ASCII.
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            out += replacement;
            p++;
            continue;
        }
        p++;
        bool ok = true;
        for (int i = 0; i < extra; i++, p++) {
            // p stays on the offending byte, which is then read as a new start: 0xE2 0x41 gives
            // the replacement and then A. The terminator fails this test too, so a sequence cut
            // short at the end does not run past it.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        int b = ok ? WIDE_byte(cp) : -1;
        out += b < 0 ? replacement : (char)b;
    }
    return out;
}

#ifdef _WIN32
std::wstring WIDE_w(const char* text) {
    std::u16string u = WIDE_to_utf16(text);
    return std::wstring(u.begin(), u.end());
}

// The cast relies on wchar_t being 16 bits wide on Windows.
std::string WIDE_n(const wchar_t* text) { return WIDE_from_utf16((const char16_t*)text); }
#endif
