/*
 * Cuts blank-separated words off the front of a line in place and compares words exactly, case
 * included; calling the cut until it returns 0 walks through the whole line.
 */
#include "pack/ssc.h"

#include <cstring>

#include "win/we.h"

static const char SRC[] = "..\\pack\\ssc";

// "  ADD\tx y\n" gives the word "ADD" and leaves "x y". `word` needs room for the longest word and
// its terminator.
int16_t SSC_take_word(char* line, char* word) {
    if (WE_BROKEN(!line || !word)) return 0;
    size_t len = strlen(line);
    if (len && line[len - 1] == '\n') line[--len] = 0;
    for (size_t i = 0; i < len; i++)
        if (line[i] == '\t') line[i] = ' ';
    size_t start = 0;
    while (start < len && line[start] == ' ')
        start++;
    while (len > start && line[len - 1] == ' ')
        len--;
    if (start == len) {
        line[0] = 0;
        return 0;
    }
    size_t end = start;
    while (end < len && line[end] != ' ')
        end++;
    memmove(word, line + start, end - start);
    word[end - start] = 0;
    size_t rest = end;
    while (rest < len && line[rest] == ' ')
        rest++;
    memmove(line, line + rest, len - rest);
    line[len - rest] = 0;
    return 1;
}

int16_t SSC_equal(const char* a, const char* b) {
    if (WE_BROKEN(!a || !b)) return 0;
    return strcmp(a, b) == 0 ? 1 : 0;
}
