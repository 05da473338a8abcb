// What the stand-ins share: the exit code a test asks for.
#pragma once
#include <windows.h>

#include <cwchar>

// KORVAN_STANDIN_EXIT, or 0 when it is not set.
inline int standin_exit_code() {
    wchar_t buf[32];
    DWORD n = GetEnvironmentVariableW(L"KORVAN_STANDIN_EXIT", buf, 32);
    if (n == 0 || n >= 32) return 0;
    return (int)wcstol(buf, nullptr, 10);
}
