// kdist on Unix: the arguments are UTF-8.
#include <string>

#include "common/wide.h"
#include "kdist.h"

int main(int argc, char** argv) {
    return KDIST_main_converted(
        argc, argv, [](const char* a) { return WIDE_from_utf8(a); }, [](const char* t) { return WIDE_to_utf8(t); });
}
