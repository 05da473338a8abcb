/*
 * Runs kdist's file system calls on Windows. Each path is widened by WIDE_w first, and failures
 * come back as plain results, never as a thrown filesystem error.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <system_error>

#include "common/wide.h"
#include "kdist.h"

namespace fs = std::filesystem;

bool KDIST_sys_dir_empty(const char* path) {
    std::error_code ec;
    return fs::is_empty(fs::path(WIDE_w(path)), ec) && !ec;
}

bool KDIST_sys_make_dir(const char* path) {
    return CreateDirectoryW(WIDE_w(path).c_str(), nullptr) != 0;
}

bool KDIST_sys_remove(const char* path) {
    std::error_code ec;
    return fs::remove(fs::path(WIDE_w(path)), ec);
}

int KDIST_sys_open_regular(const char* path, FILE** file, uint64_t* size) {
    *file = nullptr;
    // Backup semantics let a directory open, so that it is told apart from a missing file.
    HANDLE h = CreateFileW(WIDE_w(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Read straight after the failed open, before another call can overwrite it.
        DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? KDIST_MISSING : KDIST_UNREADABLE;
    }
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER n;
    // The handle type is tested first, so a device or pipe is never asked for file attributes; n
    // is filled in the last test, so it is valid for KDIST_REGULAR alone.
    int kind = GetFileType(h) != FILE_TYPE_DISK                   ? KDIST_NOT_REGULAR
               : !GetFileInformationByHandle(h, &info)            ? KDIST_UNREADABLE
               : info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? KDIST_DIRECTORY
               : !GetFileSizeEx(h, &n)                            ? KDIST_UNREADABLE
                                                                  : KDIST_REGULAR;
    // On success the descriptor takes over the handle, so later cleanup is _close(fd) and no
    // longer CloseHandle(h).
    int fd = kind == KDIST_REGULAR ? _open_osfhandle((intptr_t)h, _O_RDONLY | _O_BINARY) : -1;
    if (fd < 0) {
        CloseHandle(h);
        // A regular file that got no descriptor counts as unreadable; other kinds are reported as
        // found.
        return kind == KDIST_REGULAR ? KDIST_UNREADABLE : kind;
    }
    *file = _fdopen(fd, "rb");
    if (!*file) {
        _close(fd);
        return KDIST_UNREADABLE;
    }
    *size = (uint64_t)n.QuadPart;
    return KDIST_REGULAR;
}
