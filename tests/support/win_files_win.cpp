/*
 * Wraps Windows file and registry calls for tests that hold their paths as byte strings: W widens
 * a path on the way in and WIDE_n narrows results on the way out. The writers put and reg_put fail
 * the test when the system refuses, while make_dirs and the removing helpers drop errors, so a
 * problem there shows up only in later checks. The text setters all end in reg_put and hand the
 * caller's file and line down to it.
 */
#include "support/win_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/hold.h"
#include "common/wide.h"
#include "support/run.h"

namespace fs = std::filesystem;

std::wstring W(const std::string& text) {
    return WIDE_w(text.c_str());
}

bool exists(const std::string& path) {
    return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string slurp(const std::string& path) {
    return slurp(W(path));
}

std::string slurp(const std::wstring& path) {
    std::string data;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return data;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        data.append(block, n);
    fclose(f);
    return data;
}

void put(const std::string& path, const std::string& data, const char* file, int line) {
    put(W(path), data, file, line);
}

void put(const std::wstring& path, const std::string& data, const char* file, int line) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) {
        ADD_FAILURE_AT(file, line) << "cannot write " << WIDE_to_utf8(WIDE_n(path.c_str()).c_str());
        return;
    }
    size_t written = fwrite(data.data(), 1, data.size(), f);
    // Buffered data may reach the disk only in fclose, so its result counts as much as the written
    // size. It stands first in the condition so that the file is closed after a short write too.
    if (fclose(f) != 0 || written != data.size())
        ADD_FAILURE_AT(file, line) << "cannot write all of " << WIDE_to_utf8(WIDE_n(path.c_str()).c_str());
}

void make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(W(path)), ec);
}

static void remove_tree(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    // Windows refuses to delete read-only entries, so the attribute goes first.
    SetFileAttributesW(path.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
    // A link is removed as a link, never followed.
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    if (!(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW found;
        // The search handle goes out of scope before RemoveDirectoryW below; an open search would
        // hold the directory. The contents go first because that call removes only empty
        // directories.
        HOLD_FIND h(FindFirstFileW((path + L"\\*").c_str(), &found));
        if (h) {
            do {
                std::wstring name = found.cFileName;
                if (name != L"." && name != L"..") remove_tree(path + L"\\" + name);
            } while (FindNextFileW(h.get(), &found));
        }
    }
    RemoveDirectoryW(path.c_str());
}

void remove_tree(const std::string& path) {
    std::wstring w = W(path);
    // Names are appended after a backslash, so trailing ones are cut. The length test keeps the
    // one in a root such as C:\, which has three characters.
    while (!w.empty() && w.back() == L'\\' && w.size() > 3)
        w.pop_back();
    remove_tree(w);
}

std::vector<std::string> tree(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path root(W(dir));
    // An error ends the walk and leaves the names found so far; a missing directory gives an empty
    // list.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::wstring rel = it->path().lexically_relative(root).wstring();
        std::string name = WIDE_n(rel.c_str());
        if (it->is_directory()) name += "\\";
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string current_dir() {
    wchar_t buf[2048];
    DWORD n = GetCurrentDirectoryW(2048, buf);
    // The call gives 0 on failure and the needed size when the buffer is too small, so both cases
    // end as an empty string.
    return n && n < 2048 ? WIDE_n(buf) : std::string();
}

std::string temp_path() {
    std::wstring w = fs::temp_directory_path().wstring();
    // The test's own directory is the current one while TEMP_DIR lives.
    std::string cur = current_dir();
    // Without a TEMP_DIR this is whatever directory the test program runs in.
    return cur.empty() ? WIDE_n(w.c_str()) : cur;
}

std::string standins_dir() {
    return WIDE_n((build_dir() + L"standins\\").c_str());
}

std::wstring reg_text(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t data[2048];
    // The size is in bytes and holds back one character, so the terminator set below stays inside
    // the array even for the longest value. RRF_NOEXPAND leaves references such as %TEMP% as they
    // are stored.
    DWORD size = sizeof data - sizeof(wchar_t), type = 0;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) != ERROR_SUCCESS)
        return L"(missing)";
    if (type != REG_SZ && type != REG_EXPAND_SZ) return L"(not a text)";
    data[size / sizeof(wchar_t)] = 0;
    return data;
}

void reg_put(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size,
             const char* file, int line) {
    HOLD_KEY hk;
    LONG rc = RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, hk.out(), nullptr);
    if (rc != ERROR_SUCCESS) {
        ADD_FAILURE_AT(file, line) << "cannot create key, error " << rc;
        return;
    }
    rc = RegSetValueExW(hk.get(), name, 0, type, (const BYTE*)data, size);
    if (rc != ERROR_SUCCESS) ADD_FAILURE_AT(file, line) << "cannot set value, error " << rc;
}

void reg_put_text(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text, const char* file,
                  int line) {
    // The registry counts bytes and includes the terminator: "abc" is stored as (3 + 1) * 2 = 8
    // bytes.
    reg_put(root, key, name, REG_SZ, text.c_str(), (DWORD)((text.size() + 1) * sizeof(wchar_t)), file, line);
}

bool key_exists(HKEY root, const std::string& key) {
    HOLD_KEY h;
    return RegOpenKeyExW(root, W(key).c_str(), 0, KEY_READ, h.out()) == ERROR_SUCCESS;
}

void set_key(HKEY root, const std::string& key, const std::string& value, const char* file, int line) {
    // A null name addresses the key's default value.
    reg_put_text(root, W(key), nullptr, W(value), file, line);
}

void delete_key(HKEY root, const std::string& key) {
    // Takes the subkeys along. The result is ignored, so deleting an absent key is no error.
    RegDeleteTreeW(root, W(key).c_str());
}

std::string shell_folder(HKEY root, const wchar_t* name) {
    std::wstring v = reg_text(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", name);
    return v == L"(missing)" || v == L"(not a text)" ? "" : WIDE_n(v.c_str());
}

bool eventually(const std::function<bool()>& done, unsigned timeout_ms) {
    timeout_ms = scaled_wait(timeout_ms);
    for (unsigned waited = 0; waited < timeout_ms; waited += 50) {
        if (done()) return true;
        Sleep(50);
    }
    // A last check after the final pause, so a condition met during it still counts; with a limit
    // of 0 it is the only check. The condition may be called many times and must bear that.
    return done();
}
