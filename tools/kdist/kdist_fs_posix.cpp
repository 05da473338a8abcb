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

int KDIST_sys_prepare_dir(const char* path) {
    std::error_code ec;
    fs::path p = native(path);
    if (fs::exists(p, ec)) return fs::is_directory(p, ec) && fs::is_empty(p, ec) ? 1 : 0;
    return fs::create_directories(p, ec) ? 1 : -1;
}

bool KDIST_sys_make_dir(const char* path) {
    std::error_code ec;
    return fs::create_directory(native(path), ec);
}
