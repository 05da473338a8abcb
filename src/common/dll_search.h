// Both programs load libraries from the system directory only: a DLL planted beside the
// program on the distribution medium, or in the current directory, is never loaded.
#pragma once
#ifdef _WIN32
#include <windows.h>

inline void DLL_restrict_search() {
    typedef BOOL(WINAPI * SET_DEFAULT_DLL_DIRECTORIES)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    SET_DEFAULT_DLL_DIRECTORIES set_dirs =
        kernel ? (SET_DEFAULT_DLL_DIRECTORIES)(void*)GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    if (set_dirs) set_dirs(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");
}
#endif
