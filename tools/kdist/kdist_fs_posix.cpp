/*
 * Runs kdist's file system calls on POSIX. Each path first passes through native(), and failures
 * come back as plain results because the std::filesystem calls get an error_code instead of
 * throwing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/wide.h"
#include "kdist.h"

namespace fs = std::filesystem;

// Backslashes separate the parts of the tool's paths on every system.
static fs::path native(const char* path) {
    std::string s = WIDE_to_utf8(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return fs::path(s);
}

bool KDIST_sys_dir_empty(const char* path) {
    std::error_code ec;
    return fs::is_empty(native(path), ec) && !ec;
}

bool KDIST_sys_make_dir(const char* path) {
    std::error_code ec;
    return fs::create_directory(native(path), ec);
}

bool KDIST_sys_remove(const char* path) {
    std::error_code ec;
    return fs::remove(native(path), ec);
}

int KDIST_sys_open_regular(const char* path, FILE** file, uint64_t* size) {
    *file = nullptr;
    // Non-blocking, so that a named pipe without a writer cannot hold the open.
    int fd = open(native(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // ENOTDIR means that a parent part of the path is not a directory, so the target counts as
    // missing too.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? KDIST_MISSING : KDIST_UNREADABLE;
    struct stat st;
    // fdopen stays last: once it succeeds, the stream owns the descriptor, while a failure in any
    // earlier test leaves a bare descriptor for close() below.
    int kind = fstat(fd, &st) != 0           ? KDIST_UNREADABLE
               : S_ISDIR(st.st_mode)         ? KDIST_DIRECTORY
               : !S_ISREG(st.st_mode)        ? KDIST_NOT_REGULAR
               : fcntl(fd, F_SETFL, 0) != 0  ? KDIST_UNREADABLE
               : !(*file = fdopen(fd, "rb")) ? KDIST_UNREADABLE
                                             : KDIST_REGULAR;
    if (kind != KDIST_REGULAR) {
        close(fd);
        return kind;
    }
    *size = (uint64_t)st.st_size;
    return kind;
}
