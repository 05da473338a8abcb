// Floor of a removal: every file and directory of a tree deleted, the tree's root included.
// Usage: floor_delete TREE
#include "floor.h"

using namespace floor_bench;

static bool remove_tree(const std::wstring& dir) {
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &f);
    bool ok = true;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = f.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = dir + L"\\" + name;
            if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ok = remove_tree(path) && ok;
            else
                ok = DeleteFileW(path.c_str()) && ok;
        } while (FindNextFileW(h, &f));
        FindClose(h);
    }
    return RemoveDirectoryW(dir.c_str()) && ok;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    if (!remove_tree(argv[1])) return fail("delete", argv[1]);
    print_figures("floor_delete");
    return 0;
}
