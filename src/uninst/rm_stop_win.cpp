// The stop point of the test build: the program ends abruptly after the N-th change, as a
// removal that is killed would, so that tests can show that a later run finishes the job.
#include "uninst/rm.h"

#ifdef KORVAN_STOP_SEAM
#include <windows.h>

#include <cwchar>

void RM_stop_point() {
    static long count = 0, stop_after = -1;
    if (stop_after < 0) {
        wchar_t text[32] = L"";
        DWORD n = GetEnvironmentVariableW(L"KORVAN_STOP_AFTER", text, 32);
        stop_after = n > 0 && n < 32 ? wcstol(text, nullptr, 10) : 0;
    }
    if (stop_after > 0 && ++count >= stop_after) TerminateProcess(GetCurrentProcess(), 99);
}
#endif
