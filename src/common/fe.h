// Whole-file and environment helpers: existence, rename, delete, drives, current directory.
#pragma once
#include <cstdint>
#include <string>

int16_t FE_exists(const char* path);
int16_t FE_dir_exists(const char* path);
int16_t FE_rename(const char* old_path, const char* new_path);
int16_t FE_delete(const char* path);
// The buffer holds 1025 bytes.
int16_t FE_get_dir(char* buffer);
int16_t FE_set_dir(const char* path);
int16_t FE_change_dir(const char* path);
// Creates one directory; 0 when it cannot be made (also when it exists).
int16_t FE_make_dir(const char* path);
// 1 when both names lead to one existing file (a copy onto itself would empty it).
int16_t FE_same_file(const char* a, const char* b);

#ifdef _WIN32
// Drives exist only on Windows; drive numbers count from 0 = A.
int16_t FE_set_drive(char letter);
int16_t FE_select_drive(int16_t drive);
int16_t FE_drive_exists(int16_t drive);
#endif

// Platform primitives on CP1250 paths.
// 1 directory, 0 something else, -1 the path cannot be examined.
int FE_sys_kind(const char* path);
bool FE_sys_rename(const char* old_path, const char* new_path);
bool FE_sys_delete(const char* path);
bool FE_sys_get_dir(std::string& dir);
bool FE_sys_set_dir(const char* path);
bool FE_sys_make_dir(const char* path);
bool FE_sys_same_file(const char* a, const char* b);
#ifdef _WIN32
bool FE_sys_select_drive(int drive);
int FE_sys_current_drive();
#endif
