/*
 * Checks the arguments of file and directory operations, passes them to the platform's FE_sys_
 * functions and turns the outcome into 1 or 0. Null paths are caught by WE_BROKEN, and empty ones
 * give 0 without reaching the system. The current directory and drive belong to the whole process,
 * so the functions that change them affect every relative path used afterwards.
 */
#include "common/fe.h"

#include <cstring>

#include "win/we.h"

static const char SRC[] = "..\\common\\fe";

enum { PATH_MAX_CHARS = 1024 };

int16_t FE_exists(const char* path) {
    if (WE_BROKEN(!path)) return 0;
    // Kinds 0 and 1 both pass, so a directory counts as existing too.
    return *path && FE_sys_kind(path) >= 0 ? 1 : 0;
}

int16_t FE_dir_exists(const char* path) {
    if (WE_BROKEN(!path)) return 0;
    if (FE_exists(path)) return 1;
    // An empty name would become the root after the appended backslash.
    if (!*path) return 0;
    // Two bytes beyond the longest path, for the added backslash and the closing zero.
    char copy[PATH_MAX_CHARS + 2];
    size_t n = strnlen(path, PATH_MAX_CHARS);
    memcpy(copy, path, n);
    copy[n] = 0;
    // The path is not empty here, so n is at least 1 and copy[n - 1] is a real character.
    if (copy[n - 1] != '\\') {
        copy[n++] = '\\';
        copy[n] = 0;
    }
    int kind = FE_sys_kind(copy);
    if (kind >= 0) return kind == 1 ? 1 : 0;
    // The second try drops the final backslash, so "DATA\" is asked as "DATA". A lone "\" would
    // become empty, hence the test of *copy.
    copy[n - 1] = 0;
    return *copy && FE_sys_kind(copy) == 1 ? 1 : 0;
}

int16_t FE_rename(const char* old_path, const char* new_path) {
    if (WE_BROKEN(!old_path || !new_path)) return 0;
    return *old_path && *new_path && FE_sys_rename(old_path, new_path) ? 1 : 0;
}

int16_t FE_delete(const char* path) {
    if (WE_BROKEN(!path)) return 0;
    return *path && FE_sys_delete(path) ? 1 : 0;
}

int16_t FE_get_dir(char* buffer) {
    if (WE_BROKEN(!buffer)) return 0;
    std::string dir;
    // A directory longer than a path buffer cannot be handed on whole.
    if (!FE_sys_get_dir(dir) || dir.size() > PATH_MAX_CHARS) {
        buffer[0] = 0;
        return 0;
    }
    memcpy(buffer, dir.c_str(), dir.size() + 1);
    return 1;
}

int16_t FE_set_dir(const char* path) {
    if (WE_BROKEN(!path)) return 0;
    return *path && FE_sys_set_dir(path) ? 1 : 0;
}

int16_t FE_make_dir(const char* path) {
    if (WE_BROKEN(!path)) return 0;
    return *path && FE_sys_make_dir(path) ? 1 : 0;
}

int16_t FE_same_file(const char* a, const char* b) {
    if (WE_BROKEN(!a || !b)) return 0;
    return *a && *b && FE_sys_same_file(a, b) ? 1 : 0;
}

int16_t FE_change_dir(const char* path) {
    if (WE_BROKEN(!path)) return 0;
    char copy[PATH_MAX_CHARS + 1];
    size_t n = strnlen(path, PATH_MAX_CHARS);
    memcpy(copy, path, n);
    copy[n] = 0;
    const char* rest = copy;
    if (n >= 2 && copy[1] == ':') {
#ifdef _WIN32
        // Windows names are case-blind, so only the drive letter needs upper-casing.
        char letter = copy[0] >= 'a' && copy[0] <= 'z' ? (char)(copy[0] - 'a' + 'A') : copy[0];
        // For "c:" the letter becomes 'C' and the drive number 2. A character that is no letter
        // gives a number outside 0-25, which FE_select_drive refuses.
        if (WE_BROKEN(!FE_select_drive((int16_t)(letter - 'A')))) return 0;
        rest = copy + 2;
        // "C:" alone selects the drive and keeps its directory.
        if (!*rest) return 1;
#else
        // Unix has no drives to select.
        WE_internal_error(SRC, __LINE__);
        return 0;
#endif
    }
    return FE_set_dir(rest);
}

#ifdef _WIN32
int16_t FE_set_drive(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 0;
    return FE_select_drive((int16_t)(letter - 'A'));
}

int16_t FE_select_drive(int16_t drive) {
    if (drive < 0 || drive > 25) return 0;
    // Success is confirmed by asking which drive is now current.
    return FE_sys_select_drive(drive) && FE_sys_current_drive() == drive ? 1 : 0;
}

int16_t FE_drive_exists(int16_t drive) {
    char dir[PATH_MAX_CHARS + 1];
    // Selecting a drive is the test itself, so the directory is saved first; without it there
    // would be no way back.
    if (!FE_get_dir(dir)) return 0;
    int old = FE_sys_current_drive();
    int16_t found = FE_select_drive(drive);
    // The old drive is -1 when the current directory has no drive letter; then only the saved
    // directory is restored.
    if (old >= 0) FE_select_drive((int16_t)old);
    FE_change_dir(dir);
    return found;
}
#endif
