// kdist on Unix: the arguments are UTF-8.
#include <string>
#include <vector>

#include "common/wide.h"
#include "kdist.h"
#include "win/we.h"

int main(int argc, char** argv) {
    std::vector<std::string> texts;
    for (int i = 0; i < argc; i++) {
        texts.push_back(WIDE_from_utf8(argv[i]));
        if (WIDE_to_utf8(texts.back().c_str()) != argv[i]) {
            WE_error_f("Argument %d obsahuje znak, který kódová stránka 1250 nemá", i);
            return 2;
        }
    }
    std::vector<const char*> args;
    for (const std::string& t : texts)
        args.push_back(t.c_str());
    return KDIST_main(argc, args.data());
}
