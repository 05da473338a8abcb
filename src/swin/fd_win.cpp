// The folder chooser: the shell's folder browser; its item list is freed with the shell's
// allocator.
#include "swin/fd.h"

#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "common/st.h"
#include "common/wide.h"
#include "win/hold.h"

int16_t FD_choose_folder(HWND owner, const char* title, char* path) {
    if (!path) return 0;
    COM_SCOPE com;
    std::wstring t = WIDE_w(title ? title : "");
    BROWSEINFOW bi = {};
    bi.hwndOwner = owner;
    bi.lpszTitle = t.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
    if (!chosen) return 0;
    wchar_t buffer[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListW(chosen, buffer);
    HOLD_COM<IMalloc> allocator;
    if (SUCCEEDED(SHGetMalloc((IMalloc**)allocator.out()))) allocator->Free(chosen);
    if (!ok) return 0;
    ST_copy(path, WIDE_n(buffer).c_str(), 1024);
    return 1;
}

int16_t FD_save_file(HWND owner, const char* filter, const char* default_extension, char* path) {
    if (!path) return 0;
    std::wstring f = WIDE_w(filter ? filter : "");
    for (wchar_t& c : f)
        if (c == L'|') c = 0;
    f.push_back(0);
    std::wstring extension = WIDE_w(default_extension ? default_extension : "");
    std::wstring name = WIDE_w(path);
    name.resize(1025, 0);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = f.c_str();
    ofn.lpstrFile = &name[0];
    ofn.nMaxFile = 1025;
    ofn.lpstrDefExt = extension.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&ofn)) return 0;
    ST_copy(path, WIDE_n(name.c_str()).c_str(), 1024);
    return 1;
}
