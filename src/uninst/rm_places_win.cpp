/*
 * Turns path and registry key names into verdicts on what may be removed, and carries out
 * deletions through handles it has opened. RM_find_places must run first: it fills the RM_PLACES
 * that the judging functions compare against and clears the verdicts cached there. A path goes
 * through RM_canonical, then RM_judge_dir walks its parents up to a root, and RM_judge_file opens
 * the file under the directory's final path. The handle that was checked is the one RM_delete
 * uses. Registry keys take a separate way: an allow-list test, then a walk from key to key in
 * RM_delete_key.
 */
#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "common/hold.h"
#include "common/wide.h"
#include "uninst/rm_places.h"

// Both limits count characters. PATH_LIMIT bounds canonical paths and values read from the
// registry or environment; FULL_LIMIT is the buffer for expanding short names, whose long form can
// exceed PATH_LIMIT.
enum { PATH_LIMIT = 1024, FULL_LIMIT = 32768 };

// Plain ranges keep the answer independent of the locale, so an accented letter does not pass as a
// drive letter.
static bool ascii_letter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

static wchar_t ascii_upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? (wchar_t)(c - L'a' + L'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an extension: names of devices, not files.
static bool device_name(const std::wstring& component) {
    // The extension is cut at the first dot and blanks before it are dropped: "con .tar.gz"
    // becomes "con ", then "con", then "CON". Without a dot, find gives npos and substr keeps the
    // whole component.
    std::wstring base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = ascii_upper(c);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    // The size test keeps longer names out: "COM1" matches, while "COM10" and "COM0" are ordinary
    // names.
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

// Two forms the rest of the program accepts: "X:\..." and "\\server\share\...".
static bool absolute_form(const std::wstring& p) {
    // The backslash is required because "C:name" is relative to the drive's current directory.
    if (p.size() >= 3 && ascii_letter(p[0]) && p[1] == L':' && p[2] == L'\\') return true;
    // The test of the third character refuses the device prefixes "\\?\" and "\\.\", which would
    // bypass the usual path rules. The shortest form accepted has the length of "\\s\h".
    return p.size() >= 5 && p[0] == L'\\' && p[1] == L'\\' && p[2] != L'\\' && p[2] != L'.' && p[2] != L'?';
}

// The text is checked before the system normalizes it, because normalizing would resolve ".." and
// hide that it was there. `out` is emptied first, so a refusal leaves no old path behind; `path`
// and `out` must therefore be different strings.
bool RM_canonical(const std::wstring& path, std::wstring& out) {
    out.clear();
    if (path.empty() || path.size() > PATH_LIMIT || !absolute_form(path)) return false;
    // Refusing "/" leaves the backslash as the one separator, which parent_of, leaf_of and the
    // containment tests rely on.
    for (wchar_t c : path)
        if (c < 0x20 || wcschr(L"*?\"<>|/", c)) return false;
    // The search starts at index 2 to pass over the drive's colon at index 1: "C:\a.txt" passes,
    // "C:\a.txt:s" does not.
    if (path.find(L':', 2) != std::wstring::npos) return false; // alternate data streams
    // Skips "C:\" or the two leading backslashes. The loop runs while i <= size, so a trailing
    // backslash yields one last empty component, which is let through: for "C:\A\" the components
    // are "A" and "".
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
    // An absolute path does not grow: a buffer of the limit's size is enough.
    wchar_t buf[PATH_LIMIT + 2];
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed, which exceeds PATH_LIMIT and is refused by the next line.
    DWORD n = GetFullPathNameW(path.c_str(), PATH_LIMIT + 2, buf, nullptr);
    if (n == 0 || n > PATH_LIMIT) return false;
    std::wstring full(buf, n);
    // The form is tested again because the callers use the system's text, not the one checked
    // above.
    if (!absolute_form(full)) return false;
    // "C:\A\" and "C:\A" must give one spelling, since RM_judge_dir remembers verdicts by
    // spelling. Stopping at three characters keeps the backslash of "C:\".
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    if (full.size() == 2) full += L'\\';
    out = full;
    return true;
}

// A null path is refused like a malformed one, with `out` left empty.
bool RM_canonical(const char* path, std::wstring& out) {
    if (!path) {
        out.clear();
        return false;
    }
    return RM_canonical(WIDE_w(path), out);
}

// An ordinal comparison ignores case by the system's own table and not by the user's language, so
// the result is the same on every locale. It maps character to character, which is why different
// lengths can be ruled out first.
static bool same_text(const wchar_t* a, size_t na, const wchar_t* b, size_t nb) {
    return na == nb && CompareStringOrdinal(a, (int)na, b, (int)nb, TRUE) == CSTR_EQUAL;
}

bool RM_same_path(const std::wstring& a, const std::wstring& b) {
    return same_text(a.c_str(), a.size(), b.c_str(), b.size());
}

// After the common prefix the path must end or go on with a backslash: "C:\Korvan2" has "2" at
// index 9, so it is not below "C:\Korvan". A root such as "C:\" already ends in the backslash. An
// empty `dir` contains nothing.
bool RM_at_or_below(const std::wstring& path, const std::wstring& dir) {
    if (dir.empty() || path.size() < dir.size()) return false;
    if (CompareStringOrdinal(path.c_str(), (int)dir.size(), dir.c_str(), (int)dir.size(), TRUE) != CSTR_EQUAL)
        return false;
    return path.size() == dir.size() || dir.back() == L'\\' || path[dir.size()] == L'\\';
}

// Both arguments should be final paths: a record's spelling in another case would fail here
// although it names the same directory on Windows.
bool RM_at_or_below_exact(const std::wstring& path, const std::wstring& dir) {
    if (dir.empty() || path.size() < dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
    return path.size() == dir.size() || dir.back() == L'\\' || path[dir.size()] == L'\\';
}

// Excludes the directory itself, so the installation's root does not count as lying inside itself.
static bool strictly_below_exact(const std::wstring& path, const std::wstring& dir) {
    return path.size() > dir.size() && RM_at_or_below_exact(path, dir);
}

// The directory a canonical path lies in ("C:\" for "C:\A"), empty for a root.
static std::wstring parent_of(const std::wstring& path) {
    // Gives "C:\A" for "C:\A\B", "C:\" for "C:\A" and nothing for "C:\", whose last backslash ends
    // the text. The empty result stops the recursion in RM_judge_dir.
    size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 >= path.size()) return L"";
    if (path[1] == L':') return cut <= 2 ? path.substr(0, 3) : path.substr(0, cut);
    // "\\server\share" is the root of a network path.
    size_t share = path.find(L'\\', 2);
    // In "\\s\h" the last backslash is the one before the share, so there is no parent; "\\s\h\d"
    // gives "\\s\h".
    return share == std::wstring::npos || cut <= share ? L"" : path.substr(0, cut);
}

// Empty for a drive's root, which RM_judge_file takes as a reason to refuse.
static std::wstring leaf_of(const std::wstring& path) {
    size_t cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// A root already ends in a backslash, so "C:\" and "x" give "C:\x" without doubling it.
static std::wstring in_dir(const std::wstring& dir, const std::wstring& name) {
    return dir + (!dir.empty() && dir.back() == L'\\' ? L"" : L"\\") + name;
}

// `final` is `name` directly in `dir_final`: the case of the directory as it is (another
// case would be another directory), the name in any case.
static bool directly_in(const std::wstring& final, const std::wstring& dir_final, const std::wstring& name) {
    // `dir_final` must not be empty, as its last character is read. For "C:\Korvan" and the name
    // "bin" the head is 10 characters, so "C:\Korvan\BIN" with 13 fits and "C:\Korvan\A\BIN" with
    // 15 does not.
    size_t head = dir_final.size() + (dir_final.back() == L'\\' ? 0 : 1);
    if (final.size() != head + name.size() || !strictly_below_exact(final, dir_final)) return false;
    return same_text(final.c_str() + head, name.size(), name.c_str(), name.size());
}

// ---------------------------------------------------------------------------------------
// Objects opened where the system resolves them.

void RM_OBJECT::close() {
    // Clearing the handle makes a second close harmless, such as the destructor's after RM_delete.
    // The final path and attributes stay as they were read.
    if (handle) CloseHandle((HANDLE)handle);
    handle = nullptr;
}

// Relies on attributes stored by RM_open. After RM_open_file they are 0, so this and reparse_point
// answer false whatever was opened.
bool RM_OBJECT::directory() const {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RM_OBJECT::reparse_point() const {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The final path in the form the program uses: "\\?\C:\x" becomes "C:\x", "\\?\UNC\s\h"
// becomes "\\s\h"; other forms (volume names, Wine's "\\?\unix\") stay and match nothing.
static bool final_path(HANDLE h, std::wstring& out) {
    // The first try has room for an ordinary path. If that is too small, the call returns the size
    // needed and the second try uses it; a path that has grown again in between counts as a
    // failure.
    std::vector<wchar_t> buf(MAX_PATH + 16);
    for (int i = 0; i < 2; i++) {
        DWORD n = GetFinalPathNameByHandleW(h, buf.data(), (DWORD)buf.size(), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return false;
        if (n < buf.size()) {
            // The UNC prefix is tested first, because it also begins with "\\?\". The colon at
            // index 5 tells "\\?\C:\x" from "\\?\Volume{...}", which keeps its prefix.
            out.assign(buf.data(), n);
            if (out.compare(0, 8, L"\\\\?\\UNC\\") == 0)
                out = L"\\\\" + out.substr(8);
            else if (out.size() >= 6 && out.compare(0, 4, L"\\\\?\\") == 0 && out[5] == L':')
                out = out.substr(4);
            // Final paths are compared with regard to case, so the drive letter is brought to one
            // case and a trailing backslash is dropped; otherwise equal places would look
            // different.
            if (out.size() >= 2 && out[1] == L':') out[0] = ascii_upper(out[0]);
            while (out.size() > 3 && out.back() == L'\\')
                out.pop_back();
            return true;
        }
        buf.resize(n + 1);
    }
    return false;
}

static RM_OPEN open_as(const std::wstring& path, unsigned long access, DWORD flags, RM_OBJECT& out,
                       DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) {
    // Emptied before the attempt, so a failed open leaves nothing from an earlier object. A handle
    // still held is closed here.
    out.close();
    out.final.clear();
    out.attributes = 0;
    // The link flag opens a link itself and not its target. The right to read attributes is added
    // whatever the caller asks for, because the queries on the handle need it.
    HANDLE h =
        CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // These errors mean that no such object can be found, so there is nothing to remove.
        // Anything else, such as a sharing violation or denied access, may hide an existing object
        // and is reported as a failure.
        DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME ||
                       e == ERROR_BAD_NETPATH || e == ERROR_BAD_NET_NAME || e == ERROR_DIRECTORY
                   ? RM_OPEN_MISSING
                   : RM_OPEN_FAILED;
    }
    out.handle = h;
    // Without a final path the object cannot be judged, so it is not handed out open.
    if (!final_path(h, out.final)) {
        out.close();
        return RM_OPEN_FAILED;
    }
    return RM_OPEN_OK;
}

RM_OPEN RM_open(const std::wstring& path, unsigned long access, RM_OBJECT& out, unsigned long share) {
    // Windows opens a directory only with backup semantics, so this is the way for anything that
    // may be one.
    RM_OPEN opened = open_as(path, access, FILE_FLAG_BACKUP_SEMANTICS, out, share);
    FILE_BASIC_INFO basic = {};
    if (opened == RM_OPEN_OK &&
        !GetFileInformationByHandleEx((HANDLE)out.handle, FileBasicInfo, &basic, sizeof basic)) {
        out.close();
        return RM_OPEN_FAILED;
    }
    // `basic` starts as zeros, so a failed open gives attributes of 0.
    out.attributes = basic.FileAttributes;
    return opened;
}

RM_OPEN RM_open_file(const std::wstring& path, unsigned long access, RM_OBJECT& out) {
    // Without backup semantics a directory cannot be opened; asking for attributes costs as
    // much as the rest of a deletion under Wine.
    RM_OPEN opened = open_as(path, access, 0, out);
    // Opening a directory without backup semantics is answered with "access denied", the same as
    // for a protected file. The attributes tell the two apart.
    if (opened == RM_OPEN_FAILED && GetLastError() == ERROR_ACCESS_DENIED) {
        DWORD a = GetFileAttributesW(path.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) return RM_OPEN_DIRECTORY;
        // The attribute query may have changed the last error; the caller gets that of the open.
        SetLastError(ERROR_ACCESS_DENIED);
    }
    return opened;
}

// The handle needs delete access, and also the right to write attributes if a read-only flag is to
// be cleared. The object is closed whether or not the deletion worked, so a retry needs a new
// open.
bool RM_delete(RM_OBJECT& object, bool clear_read_only, bool* shared) {
    if (shared) *shared = false;
    HANDLE h = (HANDLE)object.handle;
    if (!h) return false;
    FILE_DISPOSITION_INFO disposition = {TRUE};
    // This marks the object for deletion when its handle closes. The system refuses it for a
    // read-only file and for a directory that is not empty.
    bool deleted = SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
    FILE_BASIC_INFO basic = {};
    if (!deleted && clear_read_only && GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        // Another name of the same file (a hard link) shares the flag: it stays then.
        FILE_STANDARD_INFO standard = {};
        // Attributes outside this set, such as the directory or compressed bit, describe the
        // object and cannot be set this way, so they are left out of the value written back.
        const DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                               FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        DWORD old = basic.FileAttributes & settable;
        FILE_BASIC_INFO change = {};
        change.FileAttributes = old & ~FILE_ATTRIBUTE_READONLY;
        // Zero attributes mean "leave unchanged" in this structure. A file with just the read-only
        // flag would give 0 and keep it, so NORMAL is written. The zero times in `change` likewise
        // leave the file's times alone.
        if (!change.FileAttributes) change.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        // When the number of links cannot be read the flag stays, since another name might share
        // it; `shared` then remains false.
        bool known = GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) != 0;
        if (known && standard.NumberOfLinks > 1 && shared) *shared = true;
        if (known && standard.NumberOfLinks <= 1 && SetFileInformationByHandle(h, FileBasicInfo, &change, sizeof change)) {
            deleted = SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
            if (!deleted) {
                // `old` holds at least the read-only flag here, so it is never the zero that would
                // change nothing.
                change.FileAttributes = old;
                SetFileInformationByHandle(h, FileBasicInfo, &change, sizeof change);
            }
        }
    }
    object.close(); // the deletion happens here
    return deleted;
}

// ---------------------------------------------------------------------------------------
// The places of an installation.

static std::wstring shell_folder(HKEY root, const wchar_t* name) {
    // Any failure gives an empty string, which resolved and add_unique pass over, so a missing
    // value costs one candidate place and stops nothing.
    HOLD_KEY key;
    if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
        return L"";
    wchar_t value[PATH_LIMIT + 1] = {};
    // One character is held back, because a registry string may be stored without its terminator.
    // A full value of 2048 bytes puts the zero at index 1024, the last element; a longer one fails
    // the query and gives an empty string.
    DWORD type = 0, size = sizeof value - sizeof(wchar_t);
    LONG rc = RegQueryValueExW(key.get(), name, nullptr, &type, (BYTE*)value, &size);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return L"";
    value[size / sizeof(wchar_t)] = 0;
    if (type == REG_EXPAND_SZ) {
        wchar_t expanded[PATH_LIMIT + 1] = {};
        // Unlike most such calls this one counts the terminator, so PATH_LIMIT + 1 still fits.
        DWORD n = ExpandEnvironmentStringsW(value, expanded, PATH_LIMIT + 1);
        return n > 0 && n <= PATH_LIMIT + 1 ? expanded : L"";
    }
    return value;
}

// Asks for the folder's current place, so one the user has moved is found where it is now.
static std::wstring known_folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

static std::wstring profile_list(const wchar_t* name) {
    HOLD_KEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                      KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
        return L"";
    wchar_t value[PATH_LIMIT + 1] = {}, expanded[PATH_LIMIT + 1] = {};
    DWORD type = 0, size = sizeof value - sizeof(wchar_t);
    LONG rc = RegQueryValueExW(key.get(), name, nullptr, &type, (BYTE*)value, &size);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return L"";
    value[size / sizeof(wchar_t)] = 0;
    // Expanded for both string types, so a value with a variable such as %SystemDrive% works even
    // when it is stored as plain text.
    DWORD n = ExpandEnvironmentStringsW(value, expanded, PATH_LIMIT + 1);
    return n > 0 && n <= PATH_LIMIT + 1 ? expanded : L"";
}

static std::wstring environment(const wchar_t* name) {
    wchar_t value[PATH_LIMIT + 1] = {};
    // An unset variable gives 0; one too long gives the size needed, which exceeds PATH_LIMIT.
    // Both end as an empty string.
    DWORD n = GetEnvironmentVariableW(name, value, PATH_LIMIT + 1);
    return n > 0 && n <= PATH_LIMIT ? value : L"";
}

// A folder of the system as it resolves; its canonical spelling when it does not exist.
static std::wstring resolved(const std::wstring& folder) {
    // Lists of places must hold final paths, because judging compares them with final paths
    // character by character. Text that RM_canonical refuses gives an empty string.
    std::wstring canonical;
    if (folder.empty() || !RM_canonical(folder, canonical)) return L"";
    RM_OBJECT o;
    return RM_open(canonical, 0, o) == RM_OPEN_OK && o.directory() ? o.final : canonical;
}

// Skipping empty paths matters beyond tidiness: directly_in reads the last character of each menu
// base.
static void add_unique(std::vector<std::wstring>& list, const std::wstring& path) {
    if (path.empty()) return;
    for (const std::wstring& known : list)
        if (known == path) return;
    list.push_back(path);
}

// Under Wine the Unix side can mount another directory below the installation (a bind
// mount), which no final path shows: its mount table names them.
typedef WCHAR*(CDECL* WINE_DOS_NAME)(LPCSTR);

static void add_mounts(RM_PLACES& places) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // The export wine_get_version tells Wine from Windows; on Windows the list of mounts stays
    // empty.
    if (!ntdll || !kernel || !GetProcAddress(ntdll, "wine_get_version")) return;
    WINE_DOS_NAME dos_name = (WINE_DOS_NAME)(void*)GetProcAddress(kernel, "wine_get_dos_file_name");
    if (!dos_name) return;
    WCHAR* table_name = dos_name("/proc/self/mountinfo");
    if (!table_name) return;
    HOLD_FILE h(
        CreateFileW(table_name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    HeapFree(GetProcessHeap(), 0, table_name);
    if (!h) return;
    std::string table;
    char block[65536];
    DWORD got = 0;
    // The table is generated as it is read and has no size to ask for, so it is read until nothing
    // comes. The loop stops once 64 MiB have been collected.
    while (table.size() < (64u << 20) && ReadFile(h.get(), block, sizeof block, &got, nullptr) && got > 0)
        table.append(block, got);
    h.reset();
    // Each line: id parent major:minor root mount-point options...; blanks and backslashes
    // in the mount point are octal escapes.
    for (size_t line = 0; line < table.size();) {
        size_t end = table.find('\n', line);
        if (end == std::string::npos) end = table.size();
        size_t field = line;
        // Skips four fields to reach the mount point: in "41 27 8:3 /data /opt/k/lib rw" the field
        // then starts at "/opt/k/lib". A line with fewer fields leaves it at the line's end and
        // gives an empty point.
        for (int i = 0; i < 4 && field < end; i++) {
            field = table.find(' ', field);
            field = field == std::string::npos || field >= end ? end : field + 1;
        }
        size_t stop = table.find(' ', field);
        if (stop == std::string::npos || stop > end) stop = end;
        std::string point;
        for (size_t i = field; i < stop; i++) {
            if (table[i] == '\\' && i + 3 < stop) {
                // Three octal digits make one byte: "\040" is 0*64 + 4*8 + 0 = 32, a blank. The
                // bytes must be decoded before the name is converted, or it would name another
                // directory.
                point += (char)((table[i + 1] - '0') * 64 + (table[i + 2] - '0') * 8 + (table[i + 3] - '0'));
                i += 3;
            } else {
                point += table[i];
            }
        }
        line = end + 1;
        // Drops incomplete lines and the Unix root "/" itself.
        if (point.size() < 2 || point[0] != '/') continue;
        WCHAR* dos = dos_name(point.c_str());
        if (!dos) continue;
        std::wstring mount = dos;
        HeapFree(GetProcessHeap(), 0, dos);
        // Brought to the form final_path produces, since is_mount compares the two exactly.
        if (mount.size() >= 2 && mount[1] == L':') mount[0] = ascii_upper(mount[0]);
        while (mount.size() > 3 && mount.back() == L'\\')
            mount.pop_back();
        // A mount point that is the installation's directory itself is not listed; what matters is
        // another directory appearing below it.
        if (strictly_below_exact(mount, places.root)) add_unique(places.mounts, mount);
    }
}

// `root` must be a final path. Old verdicts are dropped with the old lists, because each depends
// on the root it was judged against.
void RM_find_places(const std::wstring& root, RM_PLACES& places) {
    places.root = root;
    places.menu_bases.clear();
    places.link_folders.clear();
    places.mounts.clear();
    places.system_places.clear();
    places.judged.clear();
    // The installer took the all-users Programs folder on the NT family, the user's one on 9x.
    for (const std::wstring& base :
         {shell_folder(HKEY_LOCAL_MACHINE, L"Common Programs"), shell_folder(HKEY_CURRENT_USER, L"Programs"),
          known_folder(CSIDL_COMMON_PROGRAMS), known_folder(CSIDL_PROGRAMS)})
        add_unique(places.menu_bases, resolved(base));
    add_unique(places.link_folders, resolved(shell_folder(HKEY_CURRENT_USER, L"Desktop")));
    add_unique(places.link_folders, resolved(known_folder(CSIDL_DESKTOPDIRECTORY)));
    // Built from both sources of the application data folder; an empty one is skipped, or the
    // suffix alone would be taken as a path.
    const wchar_t* quick = L"\\Microsoft\\Internet Explorer\\Quick Launch";
    for (const std::wstring& app_data : {shell_folder(HKEY_CURRENT_USER, L"AppData"), known_folder(CSIDL_APPDATA)})
        if (!app_data.empty()) add_unique(places.link_folders, resolved(app_data + quick));

    // The same places are asked for through the system, the shell, the environment and the
    // registry, so one source that fails or differs does not leave a place unprotected. Repeated
    // answers collapse in add_unique.
    wchar_t dir[MAX_PATH + 1] = {};
    UINT n = GetWindowsDirectoryW(dir, MAX_PATH + 1);
    if (n > 0 && n <= MAX_PATH) add_unique(places.system_places, resolved(dir));
    n = GetSystemDirectoryW(dir, MAX_PATH + 1);
    if (n > 0 && n <= MAX_PATH) add_unique(places.system_places, resolved(dir));
    for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86,
                      CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA, CSIDL_PROFILE})
        add_unique(places.system_places, resolved(known_folder(csidl)));
    for (const wchar_t* name :
         {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"CommonProgramFiles", L"CommonProgramFiles(x86)",
          L"CommonProgramW6432", L"ProgramData", L"SystemRoot", L"USERPROFILE", L"PUBLIC", L"ALLUSERSPROFILE"})
        add_unique(places.system_places, resolved(environment(name)));
    for (const wchar_t* name : {L"ProfilesDirectory", L"Public", L"ProgramData"})
        add_unique(places.system_places, resolved(profile_list(name)));
    // For a profile "C:\Users\x" this adds "C:\Users". An unknown profile gives an empty parent,
    // which is skipped.
    std::wstring profile = resolved(known_folder(CSIDL_PROFILE));
    add_unique(places.system_places, parent_of(profile)); // the profiles' own directory

    // Needs places.root, which was set at the start, to pick the mounts below it.
    add_mounts(places);
}

bool RM_root_refused(const RM_PLACES& places, const std::wstring& root) {
    if (root.empty()) return true;
    // A drive's root, a network share's root.
    if (root.size() <= 3 && root[1] == L':') return true;
    // For a network path, having no parent means it is the share itself.
    if (root[0] == L'\\' && parent_of(root).empty()) return true;
    // The root of a volume mounted in a folder.
    std::vector<wchar_t> volume(root.size() + MAX_PATH + 2);
    // The call returns the mount point of the volume holding `root`. If that is `root` itself, a
    // whole volume would be emptied.
    if (GetVolumePathNameW(root.c_str(), volume.data(), (DWORD)volume.size())) {
        std::wstring v = volume.data();
        while (v.size() > 3 && v.back() == L'\\')
            v.pop_back();
        if (RM_same_path(v, root)) return true;
    }
    // The place comes first: the question is whether it lies in `root`. "C:\Program Files" is
    // refused, "C:\Program Files\Korvan" is not. Ignoring case here refuses more, not less.
    for (const std::wstring& place : places.system_places)
        if (RM_at_or_below(place, root)) return true; // the place itself, or above it
    return false;
}

// ---------------------------------------------------------------------------------------
// Judging records.

static bool is_mount(const RM_PLACES& places, const std::wstring& final) {
    for (const std::wstring& m : places.mounts)
        if (final == m) return true;
    return false;
}

// A name in a short (8.3) form is compared by its long form.
static bool named(const std::wstring& final, const std::wstring& dir_final, const std::wstring& spelled) {
    // The plain comparison goes first because a long name may hold a tilde too. Otherwise a leaf
    // such as "KNIHOV~1" is expanded and must then match the final name, say "Knihovny".
    std::wstring leaf = leaf_of(spelled);
    if (directly_in(final, dir_final, leaf)) return true;
    if (leaf.find(L'~') == std::wstring::npos) return false;
    std::vector<wchar_t> buf(FULL_LIMIT);
    DWORD n = GetLongPathNameW(spelled.c_str(), buf.data(), FULL_LIMIT);
    return n > 0 && n < FULL_LIMIT && directly_in(final, dir_final, leaf_of(std::wstring(buf.data(), n)));
}

const RM_DIR& RM_judge_dir(RM_PLACES& places, const std::wstring& dir) {
    // Spellings are remembered as they are: on a case-sensitive file system two spellings
    // that differ in case can be two directories.
    auto known = places.judged.find(dir);
    if (known != places.judged.end()) return known->second;
    RM_DIR v;
    RM_OBJECT o;
    RM_OPEN opened = RM_open(dir, 0, o);
    if (opened == RM_OPEN_MISSING) {
        v.kind = RM_DIR_MISSING;
    } else if (opened != RM_OPEN_OK || !o.directory()) {
        v.kind = RM_DIR_OUTSIDE;
    } else {
        v.final = o.final;
        v.kind = RM_DIR_OUTSIDE;
        // The parent is judged first, and its entry is then in the map for the lookup of its final
        // path below. With root "C:\Korvan", the directory "C:\Korvan\LIB\A" is inside because
        // "C:\Korvan\LIB" is, which is because "C:\Korvan" is the root.
        std::wstring parent = parent_of(dir);
        RM_DIR_KIND p = parent.empty() ? RM_DIR_OUTSIDE : RM_judge_dir(places, parent).kind;
        // The order of these cases matters. The root is recognized by any path, then entries of a
        // passed directory. A link that resolves elsewhere fails the name test; a Windows link
        // opened as itself keeps its own name and is caught by its attribute, and a mount by the
        // list.
        if (v.final == places.root) {
            v.kind = RM_DIR_ROOT; // by whatever path it was reached
        } else if (p == RM_DIR_ROOT || p == RM_DIR_INSIDE) {
            // Inside only as its parent's entry of its name; anything else is a link.
            if (!named(v.final, places.judged[parent].final, dir))
                v.kind = RM_DIR_VIA_LINK;
            else
                v.kind = o.reparse_point() || is_mount(places, v.final) ? RM_DIR_LINK : RM_DIR_INSIDE;
        } else if (p == RM_DIR_LINK || p == RM_DIR_VIA_LINK || strictly_below_exact(v.final, places.root)) {
            v.kind = RM_DIR_VIA_LINK; // reached through a link, or into the installation by another way
        } else {
            // Reached when the path has nothing to do with the inside of the installation. The
            // start-menu folder must be the direct entry "Korvan" of a Programs folder, so the
            // Programs folder itself stays outside.
            for (const std::wstring& base : places.menu_bases)
                if (directly_in(v.final, base, L"Korvan") && !o.reparse_point()) v.kind = RM_DIR_MENU;
            for (const std::wstring& folder : places.link_folders)
                if (v.final == folder) v.kind = RM_DIR_LINKS;
            // A directory the installation lies in, named as it is (no link on the way).
            if (v.kind == RM_DIR_OUTSIDE && strictly_below_exact(places.root, v.final) && RM_same_path(v.final, dir) &&
                !RM_root_refused(places, v.final) && !o.reparse_point())
                v.kind = RM_DIR_ABOVE;
        }
    }
    // Stored for every outcome, also for missing directories, so further records in the same
    // directory cost no new open.
    return places.judged[dir] = v;
}

// The first entry has a second use: RM_judge_file accepts it alone on the desktop and in the quick
// launch folder, so it must stay first.
static const wchar_t* const MENU_LINKS[] = {L"Korvan.LNK", L"Konfigurace Korvan.LNK", L"Odinstalace Korvan.LNK"};

RM_FILE_KIND RM_judge_file_in(const RM_PLACES& places, const std::wstring& dir_final, const std::wstring& name,
                              RM_OBJECT& object) {
    // Delete access is for RM_delete's mark, the attribute right for clearing a read-only flag.
    // `dir_final` must come from a directory that passed.
    switch (RM_open_file(in_dir(dir_final, name), DELETE | FILE_WRITE_ATTRIBUTES, object)) {
    case RM_OPEN_MISSING:
        return RM_FILE_MISSING;
    case RM_OPEN_FAILED:
        return RM_FILE_FAILED;
    case RM_OPEN_DIRECTORY:
        return RM_FILE_NOT_FILE;
    case RM_OPEN_OK:
        break;
    }
    // The test is made on the open handle that will carry the deletion, so renaming the path
    // afterwards cannot redirect it.
    if (directly_in(object.final, dir_final, name) && !is_mount(places, object.final)) return RM_FILE_OK;
    object.close();
    return RM_FILE_VIA_LINK; // under Wine a deletion would reach the link's target
}

RM_FILE_KIND RM_judge_file(RM_PLACES& places, const std::wstring& file, RM_OBJECT& object) {
    // Closes what an earlier record left, so `object` is open after this call just when the result
    // is RM_FILE_OK.
    object.close();
    std::wstring parent = parent_of(file), name = leaf_of(file);
    if (parent.empty() || name.empty()) return RM_FILE_REFUSED;
    const RM_DIR& dir = RM_judge_dir(places, parent);
    switch (dir.kind) {
    case RM_DIR_MISSING:
        return RM_FILE_MISSING;
    case RM_DIR_ROOT:
    case RM_DIR_INSIDE:
        break;
    // In the start menu the folder alone is not enough: a shortcut the user put there has another
    // name and is refused.
    case RM_DIR_MENU: {
        bool known = false;
        for (const wchar_t* link : MENU_LINKS)
            known = known || RM_same_path(name, link);
        if (!known) return RM_FILE_REFUSED;
        break;
    }
    case RM_DIR_LINKS:
        if (!RM_same_path(name, MENU_LINKS[0])) return RM_FILE_REFUSED;
        break;
    case RM_DIR_LINK:
    case RM_DIR_VIA_LINK:
        return RM_FILE_VIA_LINK;
    // Covers directories above the installation as well: they may go when empty, but no file in
    // them may.
    default:
        return RM_FILE_REFUSED;
    }
    // A name in its short form is opened as spelled and must land on the same entry.
    if (name.find(L'~') != std::wstring::npos) {
        // RM_judge_file_in compares with the final path, which holds long names, so the short form
        // would not match there. If the expansion fails, the name stays as spelled.
        std::vector<wchar_t> buf(FULL_LIMIT);
        DWORD n = GetLongPathNameW(file.c_str(), buf.data(), FULL_LIMIT);
        if (n > 0 && n < FULL_LIMIT) name = leaf_of(std::wstring(buf.data(), n));
    }
    // Most records of a packed installation name files that are gone (its packed copies and
    // unpacked files): asking for the attributes costs a fraction of a failed open.
    if (GetFileAttributesW(in_dir(dir.final, name).c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetLastError() == ERROR_FILE_NOT_FOUND)
        return RM_FILE_MISSING;
    // Opened below the directory's final path and not the record's spelling, so the file is looked
    // for in the very directory that was judged.
    return RM_judge_file_in(places, dir.final, name, object);
}

// ---------------------------------------------------------------------------------------
// Registry keys.

// Registry names are compared without regard to ASCII case.
static bool same_name(const char* a, const char* b) {
    // The loop ends with the shorter name; the last comparison is true when both ended together,
    // so "VXL" does not equal "VXL5". Bytes outside a-z must match exactly.
    for (; *a && *b; a++, b++) {
        char x = *a >= 'a' && *a <= 'z' ? (char)(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? (char)(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Whole paths, not prefixes: a key below one of these that is not listed itself is refused.
static const char* const HKLM_KEYS[] = {
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan",
    "SOFTWARE\\VXL\\Korvan\\5",
    "SOFTWARE\\VXL\\Korvan",
    "SOFTWARE\\VXL",
};

static const char* const FILE_TYPES[] = {"d32_file", "s32_file", "l32_file"};
// Each suffix is joined to each file type, which allows 3 * 5 = 15 paths, among them
// "d32_file\Shell\Open".
static const char* const TYPE_SUBKEYS[] = {"", "\\DefaultIcon", "\\Shell", "\\Shell\\Open", "\\Shell\\Open\\command"};

bool RM_hklm_key_allowed(const char* key) {
    if (!key) return false;
    for (const char* k : HKLM_KEYS)
        if (same_name(key, k)) return true;
    return false;
}

// The key must have been opened with REG_OPTION_OPEN_LINK; otherwise the handle is the link's
// target and the value is not found. The type is enough, so no data is read.
static bool registry_link(HKEY key) {
    DWORD type = 0;
    return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_LINK;
}

bool RM_hkcr_key_allowed(const char* key) {
    if (!key) return false;
    for (const char* type : FILE_TYPES)
        for (const char* sub : TYPE_SUBKEYS)
            if (same_name(key, (std::string(type) + sub).c_str())) return true;
    // An extension key: "." and up to four characters.
    size_t n = strlen(key);
    // The length counts the dot: ".d32" is 4 and passes. The loop below refuses a backslash, so
    // the name cannot reach into a subkey.
    if (key[0] != '.' || n < 2 || n > 5) return false;
    for (size_t i = 1; i < n; i++)
        if ((unsigned char)key[i] < 0x20 || key[i] == '\\' || key[i] == '.') return false;
    HOLD_KEY h;
    LONG rc = RegOpenKeyExW(HKEY_CLASSES_ROOT, WIDE_w(key).c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, h.out());
    // Allowing an absent key lets RM_delete_key report it as missing instead of refused.
    if (rc == ERROR_FILE_NOT_FOUND) return true; // nothing there to take away
    if (rc != ERROR_SUCCESS) return false;
    // Room for 63 characters and the zero. A longer default value fails the query and refuses the
    // key, as it cannot be one of the short type names.
    wchar_t value[64] = {};
    DWORD type = 0, size = sizeof value - sizeof(wchar_t);
    rc = RegQueryValueExW(h.get(), nullptr, nullptr, &type, (BYTE*)value, &size);
    bool link = registry_link(h.get());
    h.reset();
    if (link) return true; // a link goes as a link; what it leads to stays
    // A default value that is absent or not plain text does not show that the extension belongs to
    // the suite, so the key is left.
    if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
    value[size / sizeof(wchar_t)] = 0;
    std::string name = WIDE_n(value);
    for (const char* type_name : FILE_TYPES)
        if (same_name(name.c_str(), type_name)) return true;
    return false;
}

// NtDeleteKey is looked up in ntdll at run time, so its signature is declared here. A status of 0
// is success.
typedef LONG(NTAPI* NT_DELETE_KEY)(HANDLE);

// Does not consult the allow lists; the caller has to ask RM_hklm_key_allowed or
// RM_hkcr_key_allowed first. An empty key is refused, as it would mean the root itself.
RM_KEY_RESULT RM_delete_key(void* root, const char* key) {
    if (!key || !*key) return RM_KEY_FAILED;
    std::wstring path = WIDE_w(key);
    std::vector<std::wstring> parts;
    for (size_t i = 0; i <= path.size();) {
        size_t j = path.find(L'\\', i);
        if (j == std::wstring::npos) j = path.size();
        // An empty part comes from a leading, trailing or doubled backslash; the whole key is then
        // refused before anything is opened.
        if (j == i) return RM_KEY_FAILED;
        parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    // The root belongs to the caller and is not closed here, which is why the opened keys are held
    // separately in own_parent.
    HKEY parent = (HKEY)root;
    HOLD_KEY own_parent; // every key below the root that the walk opened
    RM_KEY_RESULT result = RM_KEY_FAILED;
    for (size_t i = 0; i < parts.size(); i++) {
        bool last = i + 1 == parts.size();
        HOLD_KEY child;
        // One component at a time with the link option, because that option covers just the last
        // component of a path: a link in the middle would be followed unseen. Delete access is
        // asked for at the last key alone.
        LONG rc = RegOpenKeyExW(parent, parts[i].c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE | (last ? DELETE : 0),
                                child.out());
        // A missing parent counts like a missing key. Other errors leave the result at
        // RM_KEY_FAILED.
        if (rc == ERROR_FILE_NOT_FOUND) result = RM_KEY_MISSING;
        if (rc != ERROR_SUCCESS) break;
        if (registry_link(child.get())) {
            if (last) {
                // The link itself goes; NtDeleteKey deletes what the handle is, not its target.
                HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
                NT_DELETE_KEY nt_delete = ntdll ? (NT_DELETE_KEY)(void*)GetProcAddress(ntdll, "NtDeleteKey") : nullptr;
                if (nt_delete && nt_delete(child.get()) == 0) result = RM_KEY_LINK_DELETED;
            } else {
                result = RM_KEY_VIA_LINK;
            }
            break;
        }
        if (last) {
            // Counted before the deletion, since RegDeleteKeyW refuses a key with subkeys and this
            // tells that case from other failures. If the count cannot be read, the result is a
            // plain failure.
            DWORD subkeys = 0;
            bool others = RegQueryInfoKeyW(child.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                          subkeys > 0;
            // A deleted key lasts until its last handle is closed, so this one is given up first.
            child.reset();
            // Checked to be no link just now (its parents were, and stay open); a race with
            // someone making it a link in between is not guarded against.
            if (RegDeleteKeyW(parent, parts[i].c_str()) == ERROR_SUCCESS)
                result = RM_KEY_DELETED;
            else if (others)
                result = RM_KEY_OTHERS;
            break;
        }
        // The handle is read before the move empties `child`. own_parent then keeps it open for
        // the next step.
        parent = child.get();
        own_parent = std::move(child);
    }
    return result;
}
