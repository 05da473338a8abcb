/*
 * Reads the arguments and the program path from Linux's /proc on first use and keeps them as
 * converted texts, so the pointers handed out stay valid until the statics are destroyed at exit.
 */
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/wide.h"

static std::vector<std::string>& args() {
    static std::vector<std::string> list;
    static bool read = false;
    if (!read) {
        read = true;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string a;
        while (std::getline(in, a, '\0')) list.push_back(WIDE_from_utf8(a.c_str()));
    }
    return list;
}

int ARGS_count() { return (int)args().size(); }

// Gives nullptr for an index outside the list.
const char* ARGS_get(int i) { return i >= 0 && i < ARGS_count() ? args()[i].c_str() : nullptr; }

const char* ARGS_program_path() {
    static std::string path;
    static bool read = false;
    if (!read) {
        read = true;
        char buffer[4096];
        // readlink adds no terminating zero, so one byte is kept back for it.
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0) {
            buffer[n] = 0;
            path = WIDE_from_utf8(buffer);
        }
    }
    return path.c_str();
}
