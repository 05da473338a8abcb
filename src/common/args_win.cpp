/*
 * Splits the Windows command line and finds the program path on first use, converts both to CP1250
 * and keeps them in statics, so that returned pointers stay valid until exit.
 */
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "common/args.h"
#include "common/hold.h"
#include "common/wide.h"

static std::vector<std::string>& args() {
    static std::vector<std::string> list;
    static bool read = false;
    if (!read) {
        read = true;
        int n = 0;
        HOLD_LOCAL block(CommandLineToArgvW(GetCommandLineW(), &n));
        LPWSTR* w = (LPWSTR*)block.get();
        // A failed split gives a null array and leaves the list empty.
        for (int i = 0; w && i < n; i++) list.push_back(WIDE_n(w[i]));
    }
    return list;
}

int ARGS_count() { return (int)args().size(); }

const char* ARGS_get(int i) { return i >= 0 && i < ARGS_count() ? args()[i].c_str() : nullptr; }

const char* ARGS_program_path() {
    static std::string path;
    static bool read = false;
    if (!read) {
        read = true;
        // 32768 characters hold the longest extended Windows path.
        std::vector<wchar_t> buffer(32768);
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), (DWORD)buffer.size());
        // A result equal to the buffer size means the path was cut, so it is dropped.
        std::wstring wide(buffer.data(), n < buffer.size() ? n : 0);
        std::string text = WIDE_n(wide.c_str());
        // A path the code page cannot hold would name another place.
        if (WIDE_w(text.c_str()) == wide) path = text;
    }
    return path.c_str();
}
