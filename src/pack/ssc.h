// Text-scanning helpers of the installer.
#pragma once
#include <cstdint>

// Takes the first word of a line into `word` and removes it (and the blanks after it)
// from the line; 0 when the line holds no word. The line loses one final line feed, its
// tabs become spaces and its blanks at both ends go; `word` holds as many bytes as the line.
int16_t SSC_take_word(char* line, char* word);
// 1 when the texts are equal byte for byte.
int16_t SSC_equal(const char* a, const char* b);
