/*
 * Finds, tests, adds and cuts extensions directly in the caller's path string. The search starts
 * after the last backslash, so a dot in a directory name does not count.
 */
#include "common/fn.h"

#include <cstring>

#include "win/we.h"

static const char SRC[] = "..\\common\\fn";

enum { PATH_MAX_CHARS = 1024 };

static const char* name_part(const char* path) {
    const char* slash = strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

int16_t FN_has_ext(const char* path) {
    if (WE_BROKEN(!path)) return 0;
    return strchr(name_part(path), '.') ? 1 : 0;
}

int16_t FN_add_ext(char* path, const char* ext) {
    if (WE_BROKEN(!path || !ext)) return 0;
    if (strchr(name_part(path), '.')) return 0;
    size_t used = strlen(path), add = strlen(ext);
    // The path buffer holds 1024 characters; a longer result would overrun it.
    if (WE_BROKEN(used + 1 + add > PATH_MAX_CHARS)) return 0;
    path[used] = '.';
    // The extra byte is the extension's terminator, which ends the joined path.
    memcpy(path + used + 1, ext, add + 1);
    return 1;
}

int16_t FN_cut_ext(char* path) {
    if (WE_BROKEN(!path)) return 0;
    // The cut is at the first dot, while FN_get_ext looks for the last: a.tar.gz is cut to a, yet
    // its extension is gz.
    char* dot = strchr((char*)name_part(path), '.');
    if (!dot) return 0;
    *dot = 0;
    return 1;
}

const char* FN_get_ext(const char* path) {
    if (WE_BROKEN(!path)) return nullptr;
    const char* dot = strrchr(name_part(path), '.');
    return dot ? dot + 1 : nullptr;
}

char* FN_get_ext(char* path) {
    return (char*)FN_get_ext((const char*)path);
}
