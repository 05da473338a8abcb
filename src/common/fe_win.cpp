#include <windows.h>

#include <io.h>
#include <share.h>

#include <cerrno>

#include <cstdio>

#include "common/fe.h"
#include "common/file.h"
#include "common/hold.h"
#include "common/wide.h"

FILE* FILE_sys_open(const char* name, const char* mode) {
    return _wfopen(WIDE_w(name).c_str(), WIDE_w(mode).c_str());
}

FILE* FILE_sys_open_held(const char* name, const char* mode) {
    return _wfsopen(WIDE_w(name).c_str(), WIDE_w(mode).c_str(), _SH_DENYWR);
}

bool FILE_sys_full() {
    DWORD e = GetLastError();
    return errno == ENOSPC || e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL || e == ERROR_CANNOT_MAKE;
}

bool FILE_sys_truncate(FILE* stream, int32_t size) {
    return _chsize(_fileno(stream), size) == 0;
}

int FE_sys_kind(const char* path) {
    DWORD a = GetFileAttributesW(WIDE_w(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return -1;
    return a & FILE_ATTRIBUTE_DIRECTORY ? 1 : 0;
}

bool FE_sys_rename(const char* old_path, const char* new_path) {
    return _wrename(WIDE_w(old_path).c_str(), WIDE_w(new_path).c_str()) == 0;
}

bool FE_sys_delete(const char* path) {
    return _wremove(WIDE_w(path).c_str()) == 0;
}

bool FE_sys_get_dir(std::string& dir) {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (!n) return false;
    std::wstring w(n, L'\0');
    DWORD got = GetCurrentDirectoryW(n, &w[0]);
    if (!got || got >= n) return false;
    w.resize(got);
    dir = WIDE_n(w.c_str());
    return true;
}

// The run-time's chdir also keeps the per-drive directory that a later drive change returns to.
bool FE_sys_set_dir(const char* path) {
    return _wchdir(WIDE_w(path).c_str()) == 0;
}

bool FE_sys_make_dir(const char* path) {
    return _wmkdir(WIDE_w(path).c_str()) == 0;
}

static HANDLE open_for_identity(const char* path) {
    return CreateFileW(WIDE_w(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The volume and file index identify a file whatever its name's spelling. Both are opened
// before either is asked, the second first: the volume query is costly under Wine (a round
// trip to its mount manager), and the usual second name, a copy's destination, does not
// exist yet.
bool FE_sys_same_file(const char* a, const char* b) {
    HOLD_FILE hb(open_for_identity(b));
    if (!hb) return false;
    HOLD_FILE ha(open_for_identity(a));
    if (!ha) return false;
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!GetFileInformationByHandle(ha.get(), &ia) || !GetFileInformationByHandle(hb.get(), &ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

bool FE_sys_select_drive(int drive) {
    wchar_t root[3] = {(wchar_t)(L'A' + drive), L':', 0};
    return SetCurrentDirectoryW(root) != 0;
}

int FE_sys_current_drive() {
    wchar_t dir[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, dir);
    if (!n || n > MAX_PATH || dir[1] != L':') return -1;
    wchar_t c = dir[0];
    if (c >= L'a' && c <= L'z') return c - L'a';
    if (c >= L'A' && c <= L'Z') return c - L'A';
    return -1;
}
