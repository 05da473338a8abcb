// What the Windows tests share for files, directories and the registry. Paths and key
// names are CP1250 texts, as the programs take them; they cross into Windows as UTF-16.
// Helpers that check report at the caller's line.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

std::wstring W(const std::string& text);

bool exists(const std::string& path);
// A whole file; empty when it cannot be read.
std::string slurp(const std::string& path);
std::string slurp(const std::wstring& path);
// Writes a whole file, creating or truncating it; a failure fails the calling test.
void put(const std::string& path, const std::string& data = "x", const char* file = __builtin_FILE(),
         int line = __builtin_LINE());
void put(const std::wstring& path, const std::string& data, const char* file = __builtin_FILE(),
         int line = __builtin_LINE());
// Makes a directory and its missing parents.
void make_dirs(const std::string& path);
// Removes a file or a directory with everything below it, read-only ones included.
void remove_tree(const std::string& path);
// Every file and directory below a directory, relative, directories ending in a backslash, sorted.
std::vector<std::string> tree(const std::string& dir);
std::string current_dir();
// The running test's temporary directory (CP1250, no final backslash).
std::string temp_path();
// The directory of the built stand-ins, ending in a backslash.
std::string standins_dir();

// Registry text value, "(missing)" when absent, "(not a text)" for another type.
std::wstring reg_text(HKEY root, const std::wstring& key, const wchar_t* name);
// Sets a value, creating the key; a failure fails the calling test.
void reg_put(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size,
             const char* file = __builtin_FILE(), int line = __builtin_LINE());
void reg_put_text(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text,
                  const char* file = __builtin_FILE(), int line = __builtin_LINE());
bool key_exists(HKEY root, const std::string& key);
// Creates a key with a default text value.
void set_key(HKEY root, const std::string& key, const std::string& value = "", const char* file = __builtin_FILE(),
             int line = __builtin_LINE());
void delete_key(HKEY root, const std::string& key);
// A shell folder as the installer reads it ("Shell Folders" of the root), empty if unset.
std::string shell_folder(HKEY root, const wchar_t* name);

// Waits until `done` holds, polling; whether it did within the time.
bool eventually(const std::function<bool()>& done, unsigned timeout_ms = 30000);
#endif
