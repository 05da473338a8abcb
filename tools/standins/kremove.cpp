// Stand-in for an installed uninstaller EXE\KREMOVE.EXE (test material). It writes its
// arguments, the program path first, one per line (UTF-8, CR LF), to KREMOVE.ARGS in the
// parent of its own directory (the installation's target), and ends with
// KORVAN_STANDIN_EXIT (default 0).
#include <cstdio>
#include <string>

#include "standin.h"

static std::string utf8(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return "";
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &s[0], n, nullptr, nullptr);
    s.resize((size_t)n - 1);
    return s;
}

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    std::wstring target(self, n);
    for (int up = 0; up < 2; up++) {
        size_t slash = target.find_last_of(L'\\');
        if (slash == std::wstring::npos) return 1;
        target.resize(slash);
    }
    FILE* f = _wfopen((target + L"\\KREMOVE.ARGS").c_str(), L"wb");
    if (!f) return 1;
    for (int i = 0; i < argc; i++)
        fprintf(f, "%s\r\n", utf8(argv[i]).c_str());
    if (fclose(f) != 0) return 1;
    return standin_exit_code();
}
