// kdist: the maker's distribution builder. It writes DISKLIST.LST, the label files, the
// stored files (plain or packed) and README.TXT in the formats kinstall reads.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "win/we.h"

// The whole program on CP1250 arguments (the program name first); the exit code:
// 0 done, 1 refused input or a failed write, 2 a wrong command line.
int KDIST_main(int argc, const char* const* argv);

// The program's arguments converted to CP1250 by `to_cp1250`; an argument that does not
// come back the same through `from_cp1250` holds a letter CP1250 lacks and is refused.
template <class ARG, class TO, class FROM>
int KDIST_main_converted(int argc, ARG** argv, TO to_cp1250, FROM from_cp1250) {
    std::vector<std::string> texts;
    for (int i = 0; i < argc; i++) {
        texts.push_back(to_cp1250(argv[i]));
        if (from_cp1250(texts.back().c_str()) != argv[i]) {
            WE_error_f("Argument %d obsahuje znak, který kódová stránka 1250 nemá", i);
            return 2;
        }
    }
    std::vector<const char*> args;
    for (const std::string& t : texts)
        args.push_back(t.c_str());
    return KDIST_main(argc, args.data());
}

// Platform pieces on CP1250 paths.
// True when the path is a directory without any entry.
bool KDIST_sys_dir_empty(const char* path);
// Makes one directory; false when it cannot be made (also when it is there already).
bool KDIST_sys_make_dir(const char* path);
// Removes a file or an empty directory.
bool KDIST_sys_remove(const char* path);

enum { KDIST_REGULAR, KDIST_MISSING, KDIST_DIRECTORY, KDIST_NOT_REGULAR, KDIST_UNREADABLE };
// Opens a regular file for binary reading with its size; devices and named pipes are
// refused without waiting on them. The result is one of the kinds above.
int KDIST_sys_open_regular(const char* path, FILE** file, uint64_t* size);
