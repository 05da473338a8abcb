// The folder chooser: the shell's folder browser; its item list is freed with the shell's
// allocator.
#include "swin/fd.h"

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
