/*
 * Starts a program and blocks until it ends, handing back its exit code, or -1 when it could not
 * be started or the code could not be read.
 */
#include <windows.h>

#include <string>

#include "common/hold.h"
#include "common/wide.h"
#include "inst/inst.h"

long INST_run_program(const char* program, const char* arguments, const char* work_dir) {
    if (!program) return -1;
    std::wstring exe = WIDE_w(program);
    // The path is quoted: a target directory may hold blanks.
    std::wstring line = L"\"" + exe + L"\"";
    if (arguments && *arguments) line += L" " + WIDE_w(arguments);
    std::wstring dir = work_dir ? WIDE_w(work_dir) : std::wstring();
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer; without
    // work_dir the program inherits the current directory.
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, work_dir ? dir.c_str() : nullptr,
                        &si, &pi))
        return -1;
    HOLD_HANDLE thread(pi.hThread), process(pi.hProcess);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = (DWORD)-1;
    if (!GetExitCodeProcess(process.get(), &code)) code = (DWORD)-1;
    return (long)code;
}
