// kdist: the maker's distribution builder. It writes DISKLIST.LST, the label files, the
// stored files (plain or packed) and README.TXT in the formats kinstall reads.
#pragma once
#include <cstdint>

// The whole program on CP1250 arguments (the program name first); the exit code:
// 0 done, 1 refused input or a failed write, 2 a wrong command line.
int KDIST_main(int argc, const char* const* argv);

// Platform pieces on CP1250 paths.
// Makes a directory with its missing parents: 1 made or present and empty, 0 present and
// not empty (or not a directory), -1 cannot be made.
int KDIST_sys_prepare_dir(const char* path);
// Makes one directory; false when it cannot be made.
bool KDIST_sys_make_dir(const char* path);
