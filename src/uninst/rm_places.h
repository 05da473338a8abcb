// What an installation can have created, and the checks that keep a removal to it.
// UNINST.LST is outside data: a record naming anything else is refused.
#pragma once
#include <string>
#include <vector>

// The full form of a path: absolute (drive or network share), canonical, long names where
// they exist, no trailing backslash except for a drive's root. Refused (false): relative and
// device paths, "." or ".." components, stream colons, wildcard and control characters.
bool RM_canonical(const std::wstring& path, std::wstring& out);
bool RM_canonical(const char* path, std::wstring& out);

// Whole-path equality and containment, by whole components and without regard to case.
bool RM_same_path(const std::wstring& a, const std::wstring& b);
bool RM_at_or_below(const std::wstring& path, const std::wstring& dir);

struct RM_PLACES {
    std::wstring root;                      // the installation's directory (holds UNINST.LST)
    std::vector<std::wstring> menu_folders; // the suite's Start-menu folder in each Programs folder
    std::vector<std::wstring> links;        // Korvan.LNK on the desktop and in quick launch
};

// The places of an installation in `root` on this system (shell folders from the registry
// and from the shell).
void RM_find_places(const std::wstring& root, RM_PLACES& places);

// Canonical paths only. A path that passes through a link (reparse point) below its base
// is refused, so that nothing outside is reached through it.
bool RM_file_allowed(const RM_PLACES& places, const std::wstring& file);
bool RM_dir_allowed(const RM_PLACES& places, const std::wstring& dir);

// Key paths below HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT that the installer writes.
// An extension key counts only while its default value names one of the suite's file types.
bool RM_hklm_key_allowed(const char* key);
bool RM_hkcr_key_allowed(const char* key);
