#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "common/wide.h"
#include "uninst/rm_places.h"

enum { PATH_LIMIT = 1024, FULL_LIMIT = 32768 };

static bool ascii_letter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

static wchar_t ascii_upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? (wchar_t)(c - L'a' + L'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an extension: names of devices, not files.
static bool device_name(const std::wstring& component) {
    std::wstring base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = ascii_upper(c);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

// Two forms the rest of the program accepts: "X:\..." and "\\server\share\...".
static bool absolute_form(const std::wstring& p) {
    if (p.size() >= 3 && ascii_letter(p[0]) && p[1] == L':' && p[2] == L'\\') return true;
    return p.size() >= 5 && p[0] == L'\\' && p[1] == L'\\' && p[2] != L'\\' && p[2] != L'.' && p[2] != L'?';
}

// Long names for the part of the path that exists, so that a short name in a record and a
// long name of the program's own place compare equal.
static std::wstring long_form(const std::wstring& path) {
    std::wstring head = path, tail;
    std::vector<wchar_t> buf(FULL_LIMIT);
    for (;;) {
        DWORD n = GetLongPathNameW(head.c_str(), buf.data(), FULL_LIMIT);
        if (n > 0 && n < FULL_LIMIT) return std::wstring(buf.data(), n) + tail;
        size_t cut = head.find_last_of(L'\\');
        if (cut == std::wstring::npos || cut <= 2) return path;
        tail = head.substr(cut) + tail;
        head.erase(cut);
    }
}

bool RM_canonical(const std::wstring& path, std::wstring& out) {
    out.clear();
    if (path.empty() || path.size() > PATH_LIMIT || !absolute_form(path)) return false;
    for (wchar_t c : path)
        if (c < 0x20 || wcschr(L"*?\"<>|/", c)) return false;
    if (path.find(L':', 2) != std::wstring::npos) return false; // alternate data streams
    size_t start = path[1] == L':' ? 3 : 2;
    for (size_t i = start; i <= path.size();) {
        size_t j = path.find(L'\\', i);
        if (j == std::wstring::npos) j = path.size();
        std::wstring component = path.substr(i, j - i);
        // ".", ".." and names of dots and blanks only would step out or vanish.
        if (!component.empty() && component.find_first_not_of(L". ") == std::wstring::npos) return false;
        if (device_name(component)) return false;
        i = j + 1;
    }
    std::vector<wchar_t> buf(FULL_LIMIT);
    DWORD n = GetFullPathNameW(path.c_str(), FULL_LIMIT, buf.data(), nullptr);
    if (n == 0 || n >= FULL_LIMIT) return false;
    std::wstring full(buf.data(), n);
    if (!absolute_form(full)) return false;
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    if (full.size() == 2) full += L'\\';
    out = long_form(full);
    return true;
}

bool RM_canonical(const char* path, std::wstring& out) {
    if (!path) {
        out.clear();
        return false;
    }
    return RM_canonical(WIDE_w(path), out);
}

bool RM_same_path(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(a.c_str(), (int)a.size(), b.c_str(), (int)b.size(), TRUE) == CSTR_EQUAL;
}

bool RM_at_or_below(const std::wstring& path, const std::wstring& dir) {
    if (dir.empty() || path.size() < dir.size()) return false;
    if (CompareStringOrdinal(path.c_str(), (int)dir.size(), dir.c_str(), (int)dir.size(), TRUE) != CSTR_EQUAL)
        return false;
    return path.size() == dir.size() || dir.back() == L'\\' || path[dir.size()] == L'\\';
}

static bool is_link(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Some directory between base (exclusive) and path (inclusive) is a link.
static bool passes_link(const std::wstring& path, const std::wstring& base) {
    for (size_t k = base.size() + 1; k <= path.size(); k++)
        if ((k == path.size() || path[k] == L'\\') && is_link(path.substr(0, k))) return true;
    return false;
}

static const wchar_t* const MENU_LINKS[] = {L"Korvan.LNK", L"Konfigurace Korvan.LNK", L"Odinstalace Korvan.LNK"};

bool RM_file_allowed(const RM_PLACES& places, const std::wstring& file) {
    if (RM_at_or_below(file, places.root) && !RM_same_path(file, places.root)) return !passes_link(file, places.root);
    for (const std::wstring& folder : places.menu_folders)
        for (const wchar_t* name : MENU_LINKS)
            if (RM_same_path(file, folder + L"\\" + name)) return !is_link(folder) && !is_link(file);
    for (const std::wstring& link : places.links)
        if (RM_same_path(file, link)) return !is_link(file);
    return false;
}

bool RM_dir_allowed(const RM_PLACES& places, const std::wstring& dir) {
    if (RM_at_or_below(dir, places.root)) return !passes_link(dir, places.root);
    for (const std::wstring& folder : places.menu_folders)
        if (RM_same_path(dir, folder)) return !is_link(folder);
    return false;
}

static std::wstring shell_folder(HKEY root, const wchar_t* name) {
    HKEY key;
    if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return L"";
    wchar_t value[PATH_LIMIT + 1] = {};
    DWORD type = 0, size = sizeof value - sizeof(wchar_t);
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, (BYTE*)value, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return L"";
    value[size / sizeof(wchar_t)] = 0;
    if (type == REG_EXPAND_SZ) {
        wchar_t expanded[PATH_LIMIT + 1] = {};
        DWORD n = ExpandEnvironmentStringsW(value, expanded, PATH_LIMIT + 1);
        return n > 0 && n <= PATH_LIMIT + 1 ? expanded : L"";
    }
    return value;
}

static std::wstring known_folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

static void add_place(std::vector<std::wstring>& list, const std::wstring& folder, const wchar_t* tail) {
    if (folder.empty()) return;
    std::wstring p = folder;
    if (p.back() != L'\\') p += L'\\';
    p += tail;
    std::wstring canonical;
    if (!RM_canonical(p, canonical)) return;
    for (const std::wstring& known : list)
        if (RM_same_path(known, canonical)) return;
    list.push_back(canonical);
}

void RM_find_places(const std::wstring& root, RM_PLACES& places) {
    places.root = root;
    places.menu_folders.clear();
    places.links.clear();
    // The installer took the all-users Programs folder on the NT family, the user's one on 9x.
    add_place(places.menu_folders, shell_folder(HKEY_LOCAL_MACHINE, L"Common Programs"), L"Korvan");
    add_place(places.menu_folders, shell_folder(HKEY_CURRENT_USER, L"Programs"), L"Korvan");
    add_place(places.menu_folders, known_folder(CSIDL_COMMON_PROGRAMS), L"Korvan");
    add_place(places.menu_folders, known_folder(CSIDL_PROGRAMS), L"Korvan");
    add_place(places.links, shell_folder(HKEY_CURRENT_USER, L"Desktop"), L"Korvan.LNK");
    add_place(places.links, known_folder(CSIDL_DESKTOPDIRECTORY), L"Korvan.LNK");
    const wchar_t* quick = L"Microsoft\\Internet Explorer\\Quick Launch\\Korvan.LNK";
    add_place(places.links, shell_folder(HKEY_CURRENT_USER, L"AppData"), quick);
    add_place(places.links, known_folder(CSIDL_APPDATA), quick);
}

// Registry names are compared without regard to ASCII case.
static bool same_name(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        char x = *a >= 'a' && *a <= 'z' ? (char)(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? (char)(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

static const char* const HKLM_KEYS[] = {
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan",
    "SOFTWARE\\VXL\\Korvan\\5",
    "SOFTWARE\\VXL\\Korvan",
    "SOFTWARE\\VXL",
};

static const char* const FILE_TYPES[] = {"d32_file", "s32_file", "l32_file"};
static const char* const TYPE_SUBKEYS[] = {"", "\\DefaultIcon", "\\Shell", "\\Shell\\Open", "\\Shell\\Open\\command"};

bool RM_hklm_key_allowed(const char* key) {
    if (!key) return false;
    for (const char* k : HKLM_KEYS)
        if (same_name(key, k)) return true;
    return false;
}

bool RM_hkcr_key_allowed(const char* key) {
    if (!key) return false;
    for (const char* type : FILE_TYPES)
        for (const char* sub : TYPE_SUBKEYS)
            if (same_name(key, (std::string(type) + sub).c_str())) return true;
    // An extension key: "." and up to four characters.
    size_t n = strlen(key);
    if (key[0] != '.' || n < 2 || n > 5) return false;
    for (size_t i = 1; i < n; i++)
        if ((unsigned char)key[i] < 0x20 || key[i] == '\\' || key[i] == '.') return false;
    HKEY h;
    LONG rc = RegOpenKeyExW(HKEY_CLASSES_ROOT, WIDE_w(key).c_str(), 0, KEY_QUERY_VALUE, &h);
    if (rc == ERROR_FILE_NOT_FOUND) return true; // nothing there to take away
    if (rc != ERROR_SUCCESS) return false;
    wchar_t value[64] = {};
    DWORD type = 0, size = sizeof value - sizeof(wchar_t);
    rc = RegQueryValueExW(h, nullptr, nullptr, &type, (BYTE*)value, &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
    value[size / sizeof(wchar_t)] = 0;
    std::string name = WIDE_n(value);
    for (const char* type_name : FILE_TYPES)
        if (same_name(name.c_str(), type_name)) return true;
    return false;
}
