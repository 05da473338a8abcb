// String operations on CP1250 texts: buffers with a length limit, trimming, searching
// and the comparisons that order lists and tables.
//
// A limit n is the largest number of characters a result may hold; the destination needs
// room for n + 1 bytes. A null text where one is required is an internal error and gives
// 0 or null, with nothing changed.
#pragma once
#include <cstdint>

// Byte that ends a text cut by ST_append.
enum { ST_CUT_MARK = 0xAF };

// n + 1 zeroed bytes from the memory manager into *p; 0 (and the out-of-memory message) on failure.
int16_t ST_alloc(int32_t n, char** p);
// Releases a text taken by ST_alloc or ST_dup and nulls the pointer; a null pointer is left alone (0).
int16_t ST_free(char*& p);
// A fresh copy of the text into *p.
int16_t ST_dup(const char* text, char** p);
// Length; 0 for a null pointer.
int32_t ST_len(const char* text);
// Removes spaces and tabs at both ends; 1 if something is left.
int16_t ST_trim(char* text);

// Copies at most n characters (0: no limit) and terminates; cuts silently.
int16_t ST_copy(char* dest, const char* src, int32_t n);
// Fills a caller's buffer of `size` bytes: at most size - 1 characters and the terminator,
// cut silently. Size 1 gives the empty text; size 0 (or less) writes nothing and gives 0.
int16_t ST_fill(char* buffer, int32_t size, const char* src);
// Appends; a result that would be longer than n (n > 0) keeps n characters, the last of
// them replaced by ST_CUT_MARK. n <= 0: no limit.
int16_t ST_append(char* dest, const char* src, int32_t n);
// Pads with blanks to exactly n characters; a text of n or more is cut to n and ends in '>'.
int16_t ST_pad_spaces(char* text, int32_t n);

// Czech-aware case mapping in place; 1 for any text that is there.
int16_t ST_upper(char* text);
int16_t ST_lower(char* text);

// Searches; null when nothing is found.
char* ST_find_char(char* text, char c);
const char* ST_find_char(const char* text, char c);
char* ST_find_last_char(char* text, char c);
const char* ST_find_last_char(const char* text, char c);
char* ST_find_text(char* text, const char* sought);
const char* ST_find_text(const char* text, const char* sought);
// Tries the set's characters in the set's own order; gives the first occurrence of the
// first of them that occurs at all (not the leftmost occurrence of any of them).
char* ST_find_any(char* text, const char* set);
const char* ST_find_any(const char* text, const char* set);

int16_t ST_replace_char(char* text, char old_c, char new_c);
int16_t ST_remove_char(char* text, char c);
int16_t ST_is_digit(char c);

// Orderings: negative, 0 or positive.
// Signed first byte (CP1250 letters before ASCII), then the byte comparison of the run-time.
int ST_compare(const char* a, const char* b);
// Czech ordering decided by the first differing character (not transitive across case and diacritics).
int ST_compare_cz(const char* a, const char* b);
// The same, ignoring '&' accelerator marks.
int ST_compare_cz_amp(const char* a, const char* b);
// Prefix, number, rest: 'R2' before 'R10'.
int ST_compare_numbered(const char* a, const char* b);
