/*
 * Carries out the file and directory primitives with POSIX calls. Every incoming path passes
 * through native first, and failures come back as false, -1 or a null stream, with the cause left
 * in errno.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/fe.h"
#include "common/file.h"
#include "common/wide.h"

// The system's paths are Windows paths: backslashes separate the parts.
static std::string native(const char* path) {
    // The slashes are replaced after the conversion: in UTF-8 the bytes of a multi-byte character
    // are all 0x80 or above, so a backslash byte is a real backslash.
    std::string s = WIDE_to_utf8(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

FILE* FILE_sys_open(const char* name, const char* mode) {
    // Unix streams have no text mode.
    char m[8];
    size_t n = 0;
    // Drops the letter t, so "w+t" becomes "w+".
    for (const char* p = mode; *p && n < sizeof m - 1; p++)
        if (*p != 't') m[n++] = *p;
    m[n] = 0;
    return fopen(native(name).c_str(), m);
}

FILE* FILE_sys_open_held(const char* name, const char* mode) {
    return FILE_sys_open(name, mode);
}

bool FILE_sys_full() {
    return errno == ENOSPC || errno == EDQUOT;
}

bool FILE_sys_truncate(FILE* stream, int32_t size) {
    // Works on the descriptor beneath the stream's buffer, so pending output must be flushed
    // beforehand.
    return ftruncate(fileno(stream), size) == 0;
}

int FE_sys_kind(const char* path) {
    struct stat st;
    if (stat(native(path).c_str(), &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

// Like Windows, a rename never replaces an existing file.
bool FE_sys_rename(const char* old_path, const char* new_path) {
    std::string to = native(new_path);
    struct stat st;
    // Unlike stat, lstat also finds a dangling link, which rename would otherwise replace.
    if (lstat(to.c_str(), &st) == 0) return false;
    return rename(native(old_path).c_str(), to.c_str()) == 0;
}

bool FE_sys_delete(const char* path) {
    return unlink(native(path).c_str()) == 0;
}

bool FE_sys_get_dir(std::string& dir) {
    std::string buf(4096, '\0');
    while (!getcwd(&buf[0], buf.size())) {
        // Doubles from 4096 while the path does not fit; a buffer of 1048576 bytes is doubled one
        // last time.
        if (errno != ERANGE || buf.size() > (1u << 20)) return false;
        buf.resize(buf.size() * 2);
    }
    dir = WIDE_from_utf8(buf.c_str());
    return true;
}

bool FE_sys_set_dir(const char* path) {
    return chdir(native(path).c_str()) == 0;
}

bool FE_sys_make_dir(const char* path) {
    return mkdir(native(path).c_str(), 0777) == 0;
}

bool FE_sys_same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(native(a).c_str(), &sa) != 0 || stat(native(b).c_str(), &sb) != 0) return false;
    // Inode numbers are unique only within one device, so both must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
