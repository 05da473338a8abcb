// kdist on Windows: wide arguments, UTF-8 on the console.
#include <windows.h>

#include <string>

#include "common/wide.h"
#include "kdist.h"

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    return KDIST_main_converted(
        argc, argv, [](const wchar_t* a) { return WIDE_n(a); }, [](const char* t) { return WIDE_w(t); });
}
