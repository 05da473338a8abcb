// File-name part of a path (after the last backslash): extension tests and edits.
#pragma once
#include <cstdint>

int16_t FN_has_ext(const char* path);
// The path buffer holds 1025 bytes.
int16_t FN_add_ext(char* path, const char* ext);
int16_t FN_cut_ext(char* path);
const char* FN_get_ext(const char* path);
char* FN_get_ext(char* path);
