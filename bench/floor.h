// What the benchmark's floor programs share: the distribution list read straight from its
// records, CP1250 names made wide, directories made once, and the closing figures line.
// The floors do the least a Windows program must do for the same result, so they use no
// part of the installer.
#pragma once
#include <windows.h>

#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace floor_bench {

struct ENTRY {
    std::wstring name, stored, dir;
};

inline std::wstring wide(const char* cp1250) {
    int n = MultiByteToWideChar(1250, 0, cp1250, -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(1250, 0, cp1250, -1, &w[0], n);
    return w;
}

inline bool read_all(const std::wstring& path, std::string& data) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) != 0;
    data.assign(ok ? (size_t)size.QuadPart : 0, '\0');
    DWORD got = 0;
    ok = ok && (data.empty() || (ReadFile(h, &data[0], (DWORD)data.size(), &got, nullptr) && got == data.size()));
    CloseHandle(h);
    return ok;
}

// DISKLIST.LST: a 92-byte header with the count at 86, then 140-byte entries with the
// name at 0, the stored name at 17 and the directory at 34.
inline bool read_list(const std::wstring& dist, std::vector<ENTRY>& entries) {
    std::string data;
    if (!read_all(dist + L"\\DISKLIST.LST", data) || data.size() < 92) return false;
    int count = (unsigned char)data[86] | (unsigned char)data[87] << 8;
    for (int i = 0; i < count; i++) {
        size_t at = 92 + (size_t)i * 140;
        if (at + 140 > data.size()) return false;
        char field[18] = {};
        ENTRY e;
        memcpy(field, &data[at], 17);
        e.name = wide(field);
        memcpy(field, &data[at + 17], 17);
        e.stored = wide(field);
        memcpy(field, &data[at + 34], 17);
        e.dir = wide(field);
        entries.push_back(e);
    }
    return true;
}

// The directory of an entry below the target, made the first time it is needed.
class DIRS {
    std::set<std::wstring> made;

public:
    std::wstring place(const std::wstring& target, const ENTRY& e) {
        if (e.dir == L".") return target + L"\\" + e.name;
        std::wstring dir = target + L"\\" + e.dir;
        if (made.insert(dir).second) CreateDirectoryW(dir.c_str(), nullptr);
        return dir + L"\\" + e.name;
    }
};

// One line the harness reads: the process's own peak working set and CPU time.
inline void print_figures(const char* program) {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ms = [](const FILETIME& t) { return (((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) / 10000; };
    printf("BENCH %s peak_kib=%llu cpu_ms=%llu\n", program, (unsigned long long)(pmc.PeakWorkingSetSize / 1024),
           (unsigned long long)(ms(user) + ms(kernel)));
    fflush(stdout);
}

inline int fail(const char* what, const std::wstring& path) {
    fprintf(stderr, "%s: %ls (%lu)\n", what, path.c_str(), GetLastError());
    return 1;
}

// The whole of a floor that puts each file of a distribution in its place:
// PROGRAM DIST TARGET, `put` from the stored file to the installed path.
template <class PUT> int place_each(int argc, wchar_t** argv, const char* program, PUT put) {
    if (argc != 3) return 2;
    std::vector<ENTRY> entries;
    if (!read_list(argv[1], entries)) return fail("list", argv[1]);
    CreateDirectoryW(argv[2], nullptr);
    DIRS dirs;
    for (const ENTRY& e : entries)
        if (!put(std::wstring(argv[1]) + L"\\" + e.stored, dirs.place(argv[2], e))) return fail(program, e.stored);
    print_figures(program);
    return 0;
}

} // namespace floor_bench
