// kdist on Windows: wide arguments, UTF-8 on the console.
#include <windows.h>

#include <string>
#include <vector>

#include "common/wide.h"
#include "kdist.h"
#include "win/we.h"

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> texts;
    for (int i = 0; i < argc; i++) {
        texts.push_back(WIDE_n(argv[i]));
        if (WIDE_w(texts.back().c_str()) != argv[i]) {
            WE_error_f("Argument %d obsahuje znak, který kódová stránka 1250 nemá", i);
            return 2;
        }
    }
    std::vector<const char*> args;
    for (const std::string& t : texts)
        args.push_back(t.c_str());
    return KDIST_main(argc, args.data());
}
