// What an installation can have created, and the checks that keep a removal to it.
// UNINST.LST is outside data: a record naming anything else is refused.
//
// Everything is judged by where the system finally resolves it (the final path of an open
// handle), never by the record's spelling: a link (a Windows reparse point, or under Wine a
// Unix symbolic link, which Wine does not report as a reparse point and deletes through), a
// bind mount, another drive letter or a directory whose name differs only in case can make
// a spelling lead somewhere else. Below the installation's directory nothing reached through
// a link is touched.
#pragma once
#include <map>
#include <string>
#include <vector>

// The full form of a path: absolute (drive or network share), no trailing backslash except
// for a drive's root. Refused (false): relative and device paths, "." or ".." components,
// stream colons, wildcard and control characters. Text only; the file system is not asked.
bool RM_canonical(const std::wstring& path, std::wstring& out);
bool RM_canonical(const char* path, std::wstring& out);

// Whole-path equality and containment, by whole components and without regard to case.
bool RM_same_path(const std::wstring& a, const std::wstring& b);
bool RM_at_or_below(const std::wstring& path, const std::wstring& dir);
// The same with the case as it is: for final paths, where a name differing only in case may
// be another directory (a case-sensitive file system under Wine).
bool RM_at_or_below_exact(const std::wstring& path, const std::wstring& dir);

// A file or directory opened without following a link in its last component
// (FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS).
struct RM_OBJECT {
    void* handle = nullptr; // a HANDLE, null when not open
    std::wstring final;     // where the system resolved it ("C:\...", "\\server\share\...")
    unsigned long attributes = 0;
    RM_OBJECT() = default;
    RM_OBJECT(const RM_OBJECT&) = delete;
    RM_OBJECT& operator=(const RM_OBJECT&) = delete;
    ~RM_OBJECT() { close(); }
    void close();
    bool directory() const;
    bool reparse_point() const;
};
enum RM_OPEN { RM_OPEN_OK, RM_OPEN_MISSING, RM_OPEN_FAILED, RM_OPEN_DIRECTORY };
// Opens `path` with `access` (0: attributes only) and asks the system for its final path and
// its attributes.
// `share` is what others may do meanwhile (by default anything).
RM_OPEN RM_open(const std::wstring& path, unsigned long access, RM_OBJECT& out, unsigned long share = 7);
// The same for a file, at the least cost a deletion allows: a directory is not opened
// (RM_OPEN_DIRECTORY), and the attributes are not asked for (0).
RM_OPEN RM_open_file(const std::wstring& path, unsigned long access, RM_OBJECT& out);

// What a directory named by a record is, judged where the system resolves it.
enum RM_DIR_KIND {
    RM_DIR_MISSING,  // does not exist
    RM_DIR_ROOT,     // the installation's directory itself (by whatever path)
    RM_DIR_INSIDE,   // below it, every component reached without a link
    RM_DIR_MENU,     // the suite's folder in a Programs folder of the Start menu
    RM_DIR_LINKS,    // a folder where the installer puts Korvan.LNK (desktop, quick launch)
    RM_DIR_ABOVE,    // a directory the installation lies in (removed only when empty)
    RM_DIR_LINK,     // below the installation, but itself a link or a mount point
    RM_DIR_VIA_LINK, // below the installation only through a link, or another directory of its name
    RM_DIR_OUTSIDE,  // anything else, also a file
};
struct RM_DIR {
    RM_DIR_KIND kind = RM_DIR_MISSING;
    std::wstring final;
};

struct RM_PLACES {
    std::wstring root; // the installation's directory as the system resolves it
    // Start-menu folders: the Programs folders as resolved, each holding the suite's "Korvan".
    std::vector<std::wstring> menu_bases;
    // Folders holding Korvan.LNK (desktop, quick launch), as resolved.
    std::vector<std::wstring> link_folders;
    // Mount points below the installation (under Wine: the bind mounts of the Unix side).
    std::vector<std::wstring> mounts;
    // The system's own places: no installation is there, nor above them.
    std::vector<std::wstring> system_places;
    // Directories judged so far, by their spelling.
    std::map<std::wstring, RM_DIR> judged;
};

// The places of an installation whose directory resolves to `root` on this system (shell
// folders from the registry and from the shell, the system's places, mount points).
void RM_find_places(const std::wstring& root, RM_PLACES& places);
// Whether `root` (a final path) cannot be an installation's directory: a drive, share or
// volume root, the Windows or system directory, a program-files or profile root, or above one.
bool RM_root_refused(const RM_PLACES& places, const std::wstring& root);

// Judges a directory by its canonical spelling; remembered per spelling.
const RM_DIR& RM_judge_dir(RM_PLACES& places, const std::wstring& dir);

enum RM_FILE_KIND {
    RM_FILE_OK,       // may be deleted through `object` (opened with delete access)
    RM_FILE_MISSING,  // does not exist: nothing to do
    RM_FILE_REFUSED,  // outside what the installation can have created
    RM_FILE_VIA_LINK, // reached through a link (or is a mount point): left as it is
    RM_FILE_NOT_FILE, // a directory
    RM_FILE_FAILED,   // exists but cannot be opened
};
// Judges a file by its canonical spelling and, when it may go, leaves it open in `object`.
RM_FILE_KIND RM_judge_file(RM_PLACES& places, const std::wstring& file, RM_OBJECT& object);
// A file found in a directory that passed (by its final path), opened the same way.
RM_FILE_KIND RM_judge_file_in(const RM_PLACES& places, const std::wstring& dir_final, const std::wstring& name,
                              RM_OBJECT& object);

// Deletes an object opened with delete access, through its handle. With `clear_read_only`,
// a read-only flag that keeps it is cleared, unless the file has other names (hard links),
// whose flag is the same and must not change; restored when the deletion still fails.
// `shared` (when given) tells that such a flag was left for that reason.
bool RM_delete(RM_OBJECT& object, bool clear_read_only, bool* shared = nullptr);

// Key paths below HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT that the installer writes.
// An extension key counts only while its default value names one of the suite's file types.
bool RM_hklm_key_allowed(const char* key);
bool RM_hkcr_key_allowed(const char* key);

// How a key of the suite went: opened component by component without following registry
// links; a link among its parents leaves it, a key that is itself a link goes as a link.
// A key that is not there is missing; one that stays because it holds subkeys is others'.
enum RM_KEY_RESULT { RM_KEY_DELETED, RM_KEY_LINK_DELETED, RM_KEY_FAILED, RM_KEY_VIA_LINK, RM_KEY_MISSING, RM_KEY_OTHERS };
RM_KEY_RESULT RM_delete_key(void* root, const char* key);
