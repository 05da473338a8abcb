// Text-scanning helpers of the installer.
#pragma once
#include <cstdint>

// Takes the first word of a line into `word` and removes it (and the blanks after it)
// from the line; 0 when the line holds no word.
int16_t SSC_take_word(char* line, char* word);
int16_t SSC_equal(const char* a, const char* b);
