// CP1250 texts at the edges of the program: UTF-16 for Windows, UTF-8 for Unix and logs.
// The table is code page 1250 itself, never the system's ANSI code page.
#pragma once
#include <cstdint>
#include <string>

// Unicode code point of a CP1250 byte; the five unassigned bytes map to U+0080 + byte, as Windows does.
uint16_t WIDE_char(unsigned char c);
// CP1250 byte of a code point, or -1 when the code page has none.
int WIDE_byte(uint32_t cp);

std::u16string WIDE_to_utf16(const char* text);
std::string WIDE_from_utf16(const char16_t* text, char replacement = '?');
std::string WIDE_to_utf8(const char* text);
std::string WIDE_from_utf8(const char* text, char replacement = '?');

#ifdef _WIN32
// wchar_t is UTF-16 on Windows: the forms the W functions take.
std::wstring WIDE_w(const char* text);
std::string WIDE_n(const wchar_t* text);
#endif
