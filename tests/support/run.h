// Starting the programs under test (Windows tree only).
#pragma once
#ifdef _WIN32
#include <string>

// Directory of the running test program, where the built programs lie; ends in a backslash.
std::wstring build_dir();
// Runs a program with a command line in a directory and waits at most timeout_ms;
// gives its exit code, or -1 when it could not start or had to be killed.
long run_program(const std::wstring& exe, const std::wstring& args, const std::wstring& dir, unsigned timeout_ms);
#endif
