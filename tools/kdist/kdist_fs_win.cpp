#include <filesystem>
#include <system_error>

#include "common/wide.h"
#include "kdist.h"

namespace fs = std::filesystem;

int KDIST_sys_prepare_dir(const char* path) {
    std::error_code ec;
    fs::path p(WIDE_w(path));
    if (fs::exists(p, ec)) return fs::is_directory(p, ec) && fs::is_empty(p, ec) ? 1 : 0;
    return fs::create_directories(p, ec) ? 1 : -1;
}

bool KDIST_sys_make_dir(const char* path) {
    std::error_code ec;
    return fs::create_directory(fs::path(WIDE_w(path)), ec);
}
