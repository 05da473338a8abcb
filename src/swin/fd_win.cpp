// The choosers: the common file dialogs and the shell's folder browser, whose item list
// is freed with the shell's allocator.
#include "swin/fd.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/wgd.h"
#include "win/we.h"

namespace {

// A list of texts each ended by a zero byte, the list by an empty text, taking at most
// `size` bytes; UTF-16 the same list.
std::wstring list_w(const char* list, size_t size) {
    std::wstring out;
    // Ends at an empty text or at the size limit, whichever comes first; the filter passes the
    // largest size, so there only the empty text ends it.
    for (size_t at = 0; at < size && list[at];) {
        size_t n = strnlen(list + at, size - at);
        out += WIDE_w(std::string(list + at, n).c_str());
        out += L'\0';
        at += n + 1;
    }
    return out + L'\0';
}

// A name as CP1250; false, with a message, when a letter has no CP1250 byte (the name
// would be another file's).
bool to_cp1250(const wchar_t* name, std::string* out) {
    *out = WIDE_n(name);
    // Converting back shows a loss: a letter without a CP1250 byte does not return as itself.
    if (WIDE_w(out->c_str()) == name) return true;
    WE_error_f("Název obsahuje znaky mimo českou znakovou sadu, program jej nemůže použít : %s", out->c_str());
    return false;
}

// The way back into `size` bytes; false when a name has a letter CP1250 lacks or the list
// does not fit.
bool list_n(const wchar_t* list, char* out, size_t size) {
    std::string all;
    // The list is gathered aside first, so a refused name or a list that is too long leaves the
    // caller's buffer as it was.
    for (const wchar_t* at = list; *at; at += wcslen(at) + 1) {
        std::string text;
        if (!to_cp1250(at, &text)) return false;
        all += text;
        all += '\0';
    }
    all += '\0';
    // The size counts every terminator: a directory and two names of 5 letters each take 3 * 6 + 1
    // = 19 bytes.
    if (all.size() > size) return false;
    memcpy(out, all.data(), all.size());
    return true;
}

// Picks the system dialog and the form of the result; OPEN_MANY goes with OFN_ALLOWMULTISELECT in
// the flags, as its result is read as a list.
enum KIND { OPEN_ONE, OPEN_MANY, SAVE };

int16_t run(KIND kind, HWND owner, char* file, size_t size, const char* filter, const char* default_ext,
            const char* initial_dir, int16_t keep_dir, DWORD flags) {
    if (!file || size < 2) return 0;
    // These strings stay in named variables because the structure below holds bare pointers into
    // them until the dialog returns.
    std::wstring filter_w = filter ? list_w(filter, (size_t)-1) : L"";
    std::wstring ext = default_ext ? WIDE_w(default_ext) : L"", dir = initial_dir ? WIDE_w(initial_dir) : L"";
    std::wstring name(size, L'\0');
    std::wstring proposed = WIDE_w(std::string(file, strnlen(file, size - 1)).c_str());
    // At most size - 1 units are copied, so the last zero of the buffer remains as the terminator.
    proposed.copy(&name[0], proposed.size() < size - 1 ? proposed.size() : size - 1);
    OPENFILENAMEW o = {};
    o.lStructSize = sizeof o;
    o.hwndOwner = owner;
    o.hInstance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    o.lpstrFilter = filter ? filter_w.c_str() : nullptr;
    o.lpstrFile = &name[0];
    o.nMaxFile = (DWORD)size;
    o.lpstrInitialDir = initial_dir ? dir.c_str() : nullptr;
    o.lpstrDefExt = default_ext ? ext.c_str() : nullptr;
    // With multiple selection, OFN_EXPLORER makes the system separate the names by zeros, the form
    // list_n walks.
    o.Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY | (keep_dir ? 0 : OFN_NOCHANGEDIR);
    BOOL ok;
    {
        WGD_MODAL modal;
        ok = kind == SAVE ? GetSaveFileNameW(&o) : GetOpenFileNameW(&o);
    }
    // Zero means a cancel or a failure of the dialog, such as a selection too long for the buffer;
    // the caller's text is untouched.
    if (!ok) return 0;
    if (kind == OPEN_MANY) return list_n(name.c_str(), file, size) ? 1 : 0;
    return FD_take_name(name.c_str(), file, size);
}

} // namespace

int16_t FD_open_file(HWND owner, char* file, const char* filter, const char* default_ext, const char* initial_dir,
                     int16_t keep_dir, int16_t must_exist) {
    return run(OPEN_ONE, owner, file, FD_NAME_SIZE, filter, default_ext, initial_dir, keep_dir,
               OFN_PATHMUSTEXIST | (must_exist ? OFN_FILEMUSTEXIST : OFN_CREATEPROMPT));
}

int16_t FD_open_files(HWND owner, char* files, int32_t size, const char* filter, const char* default_ext,
                      const char* initial_dir, int16_t keep_dir) {
    // Tested before the cast, which would turn a negative size into a huge one.
    return size < 2 ? 0
                    : run(OPEN_MANY, owner, files, (size_t)size, filter, default_ext, initial_dir, keep_dir,
                          OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
}

int16_t FD_save_file(HWND owner, char* file, const char* filter, const char* default_ext, const char* initial_dir,
                     int16_t keep_dir) {
    return run(SAVE, owner, file, FD_NAME_SIZE, filter, default_ext, initial_dir, keep_dir, OFN_OVERWRITEPROMPT);
}

int16_t FD_choose_folder(HWND owner, const char* title, char* path) {
    if (!path) return 0;
    // Declared before the allocator holder, so it is destroyed after it.
    COM_SCOPE com;
    std::wstring t = WIDE_w(title ? title : "");
    BROWSEINFOW bi = {};
    bi.hwndOwner = owner;
    bi.lpszTitle = t.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen;
    {
        WGD_MODAL modal;
        chosen = SHBrowseForFolderW(&bi);
    }
    if (!chosen) return 0;
    // SHGetPathFromIDListW is given no size and expects room for MAX_PATH characters.
    wchar_t buffer[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListW(chosen, buffer);
    HOLD_COM<IMalloc> allocator;
    // The item list belongs to the caller and is freed only after its path has been read, also
    // when it had none.
    if (SUCCEEDED(SHGetMalloc((IMalloc**)allocator.out()))) allocator->Free(chosen);
    // The caller's buffer holds 1024 characters and the terminator, hence one byte more than
    // FD_NAME_SIZE.
    return ok ? FD_take_name(buffer, path, FD_NAME_SIZE + 1) : 0;
}

int16_t FD_take_name(const wchar_t* chosen, char* out, size_t size) {
    std::string name;
    // The letters are tested before the length, so a name failing both gives the message; a name
    // of 1023 letters just fits 1024 bytes.
    if (!chosen || !out || !to_cp1250(chosen, &name) || name.size() + 1 > size) return 0;
    memcpy(out, name.c_str(), name.size() + 1);
    return 1;
}
