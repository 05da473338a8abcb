// What keeps an installation's directories the administrator's: access lists of the
// directories the installer makes, the check of an old uninstaller before it is run with
// the installer's rights, and the places that can never be an installation's target.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/reg.h"
#include "win/we.h"

static const char SRC[] = "inst";

// Like the system's program directory: administrators and the system may do everything,
// users read and run. The designs directory lets users change what they keep there.
static const wchar_t PROGRAM_ACL[] = L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";
static const wchar_t DESIGNS_ACL[] = L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1301bf;;;BU)";

int16_t INST_make_protected_dir(const char* path, int16_t users_write) {
    if (WE_BROKEN(!path)) return 0;
    const wchar_t* acl = users_write ? DESIGNS_ACL : PROGRAM_ACL;
    HOLD_LOCAL sd;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(acl, SDDL_REVISION_1, sd.out(), nullptr)) sd.reset();
    SECURITY_ATTRIBUTES sa = {sizeof sa, sd.get(), FALSE};
    return CreateDirectoryW(WIDE_w(path).c_str(), &sa) ? 1 : 0;
}

// The accounts every ordinary user is part of.
static bool ordinary_account(PSID sid) {
    static const WELL_KNOWN_SID_TYPE KINDS[] = {WinBuiltinUsersSid, WinAuthenticatedUserSid, WinWorldSid,
                                                WinInteractiveSid, WinBuiltinGuestsSid, WinAnonymousSid};
    for (WELL_KNOWN_SID_TYPE kind : KINDS) {
        BYTE buffer[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof buffer;
        if (CreateWellKnownSid(kind, nullptr, buffer, &size) && EqualSid(sid, buffer)) return true;
    }
    return false;
}

int16_t INST_users_may_change(const char* path) {
    if (WE_BROKEN(!path)) return 1;
    PACL dacl = nullptr;
    HOLD_LOCAL sd;
    if (GetNamedSecurityInfoW(WIDE_w(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, sd.out()) != ERROR_SUCCESS)
        return 1; // what cannot be read cannot be trusted
    // Writing, appending, deleting, or taking the access list or the ownership over.
    const ACCESS_MASK CHANGE = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                               WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    bool may = dacl == nullptr; // no access list: everybody may do everything
    for (DWORD i = 0; dacl && !may && i < dacl->AceCount; i++) {
        ACE_HEADER* ace = nullptr;
        if (!GetAce(dacl, i, (void**)&ace) || ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        if (ace->AceFlags & INHERIT_ONLY_ACE) continue; // only for what is made inside
        ACCESS_ALLOWED_ACE* allowed = (ACCESS_ALLOWED_ACE*)ace;
        if ((allowed->Mask & CHANGE) && ordinary_account(&allowed->SidStart)) may = true;
    }
    return may ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Places that are never a target.

// The path the target walk reaches: parts trimmed of blanks and tabs, empty parts and "."
// skipped, ".." one up; Windows drops trailing dots and blanks of a name as well. Upper
// case, no final backslash; a drive root is "X:".
static std::wstring walked(const std::wstring& path) {
    bool drive = path.size() >= 2 && path[1] == L':';
    std::vector<std::wstring> parts;
    for (size_t at = drive ? 2 : 0; at <= path.size();) {
        size_t end = path.find_first_of(L"\\/", at);
        if (end == std::wstring::npos) end = path.size();
        std::wstring part = path.substr(at, end - at);
        at = end + 1;
        size_t first = part.find_first_not_of(L" \t");
        if (first == std::wstring::npos) continue;
        part = part.substr(first, part.find_last_not_of(L" \t") - first + 1);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        while (!part.empty() && (part.back() == L' ' || part.back() == L'.'))
            part.pop_back();
        if (!part.empty()) parts.push_back(part);
    }
    std::wstring out = drive ? path.substr(0, 2) : L"";
    for (const std::wstring& part : parts)
        out += L"\\" + part;
    if (!out.empty()) CharUpperBuffW(&out[0], (DWORD)out.size());
    return out;
}

// Where the system finally resolves an existing directory (links, short names, case), in
// the walked form; false when it cannot be opened.
static bool final_dir(const std::wstring& dir, std::wstring& out) {
    HOLD_FILE h(CreateFileW((dir + L"\\").c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return false;
    wchar_t path[2048];
    DWORD n = GetFinalPathNameByHandleW(h.get(), path, 2048, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    h.reset();
    if (!n || n >= 2048) return false;
    std::wstring f(path, n);
    if (f.compare(0, 4, L"\\\\?\\") == 0) f = f.substr(4);
    out = walked(f);
    return true;
}

// The place a path leads to: its longest existing beginning resolved by the system, and
// the rest as walked (a directory still to be made below a link lands where the link leads).
static std::wstring resolved(const std::wstring& path) {
    std::wstring head = walked(path), rest;
    for (;;) {
        std::wstring final_head;
        if (final_dir(head, final_head)) return final_head + rest;
        size_t cut = head.rfind(L'\\');
        if (cut == std::wstring::npos) return head + rest;
        rest = head.substr(cut) + rest;
        head = head.substr(0, cut);
    }
}

static std::wstring folder(int csidl) {
    wchar_t path[MAX_PATH];
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return L"";
    return resolved(path);
}

static bool below(const std::wstring& path, const std::wstring& dir) {
    return !dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == L'\\';
}

int16_t INST_target_forbidden(const char* target) {
    if (WE_BROKEN(!target)) return 1;
    std::wstring t = resolved(WIDE_w(target));
    const char* what = nullptr;
    std::wstring windows = folder(CSIDL_WINDOWS);
    char profiles_dir[IFL_PATH_MAX + 1] = "";
    REG_get_value(REG_HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", "ProfilesDirectory",
                  profiles_dir, IFL_PATH_MAX);
    std::wstring profiles = profiles_dir[0] ? resolved(WIDE_w(profiles_dir)) : L"";
    std::wstring profile = folder(CSIDL_PROFILE);
    if (profiles.empty()) profiles = profile.substr(0, profile.rfind(L'\\'));
    wchar_t native_programs[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(L"ProgramW6432", native_programs, MAX_PATH);
    if (t.size() <= 2) {
        what = "kořenový adresář disku";
    } else if (t == windows || below(t, windows)) {
        what = "adresář systému Windows";
    } else if (t == folder(CSIDL_PROGRAM_FILES) || t == folder(CSIDL_PROGRAM_FILESX86) ||
               t == folder(CSIDL_PROGRAM_FILES_COMMON) || t == folder(CSIDL_PROGRAM_FILES_COMMONX86) ||
               (n && n < MAX_PATH && t == resolved(native_programs))) {
        what = "adresář programů";
    } else if (t == folder(CSIDL_COMMON_APPDATA)) {
        what = "adresář dat programů";
    } else if (t == profiles) {
        what = "adresář profilů uživatelů";
    } else if (t == profile || (below(t, profiles) && t.find(L'\\', profiles.size() + 1) == std::wstring::npos)) {
        what = "profil uživatele";
    }
    if (!what) return 0;
    WE_error((std::string("Do adresáře ") + target + " nelze instalovat, je to " + what +
              ".\nZvolte jiný cílový adresář.")
                 .c_str());
    return 1;
}
