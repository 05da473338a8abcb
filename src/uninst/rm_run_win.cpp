// The removal: three passes over UNINST.LST (registry keys, files, directories), after
// everything that decides whether to remove at all has been decided.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "inst/urec.h"
#include "uninst/rm.h"

RM_JOB RM_job;
RM_DIR_TABLE RM_dirs;

static const char RECORD_NAME[] = "UNINST.LST";

namespace {

// UNINST.LST in use: held open (others may read it, nobody else may write or delete it) from
// the search until the end, and read record by record in passes, never whole: its size is
// the installation's (or, damaged, anything).
RM_OBJECT record_object;

// Records read through a fixed buffer from the start of the file.
class RECORD_READER {
public:
    explicit RECORD_READER(HANDLE h) : h(h) { rewind(); }
    bool rewind() {
        LARGE_INTEGER zero = {};
        at = filled = 0;
        offset = 0;
        failed = !SetFilePointerEx(h, zero, nullptr, FILE_BEGIN);
        return !failed;
    }
    // The next whole record; false at the end (a short tail is no record) or on a read error.
    bool next(UNINST_RECORD& r) {
        if (filled - at < UNINST_RECORD_SIZE) {
            if (failed || !fill()) return false;
            if (filled - at < UNINST_RECORD_SIZE) return false;
        }
        UNINST_decode(block + at, r);
        at += UNINST_RECORD_SIZE;
        offset += UNINST_RECORD_SIZE;
        return true;
    }
    bool error() const { return failed; }
    // Where the record just read began.
    uint64_t position() const { return offset - UNINST_RECORD_SIZE; }

private:
    bool fill() {
        DWORD keep = filled - at;
        memmove(block, block + at, keep);
        at = 0;
        filled = keep;
        while (filled < UNINST_RECORD_SIZE) {
            DWORD got = 0;
            if (!ReadFile(h, block + filled, sizeof block - filled, &got, nullptr)) {
                failed = true;
                RM_log_f("Ze souboru %s nelze číst", RM_text(RM_job.record_file).c_str());
                return false;
            }
            if (got == 0) break;
            filled += got;
        }
        return true;
    }
    HANDLE h;
    unsigned char block[64 * UNINST_RECORD_SIZE];
    DWORD at = 0, filled = 0;
    uint64_t offset = 0;
    bool failed = false;
};

// Calls `each` for every record of the file in order; false when the file cannot be read.
template <typename F> bool for_each_record(F each) {
    RECORD_READER reader((HANDLE)record_object.handle);
    UNINST_RECORD r;
    while (reader.next(r)) {
        each(r);
        // A damaged record file may name ever other directories: their judgements are not kept.
        if (RM_job.places.judged.size() > 1024) RM_job.places.judged.clear();
    }
    return !reader.error();
}

std::wstring parent_of(const std::wstring& path) {
    size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return L"";
    std::wstring dir = path.substr(0, cut);
    if (dir.size() == 2 && dir[1] == L':') dir += L'\\';
    return dir;
}

std::wstring in_dir(const std::wstring& dir, const std::wstring& name) {
    return dir + (dir.back() == L'\\' ? L"" : L"\\") + name;
}

// The final path is `name` in `dir` (the name in any case).
bool named_in(const std::wstring& final, const std::wstring& dir, const std::wstring& name) {
    return RM_same_path(final, in_dir(dir, name)) && RM_at_or_below_exact(final, dir);
}

// The program's directory as the system resolves it, and the program's name in it.
bool find_program() {
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), (DWORD)buf.size());
    std::wstring spelled(buf.data(), n < buf.size() ? n : 0), program;
    RM_OBJECT dir, file;
    size_t cut;
    if (!RM_canonical(spelled, program) || (cut = program.find_last_of(L'\\')) == std::wstring::npos ||
        RM_open(parent_of(program), 0, dir) != RM_OPEN_OK || !dir.directory()) {
        RM_log_f("Nelze určit adresář programu %s", RM_text(spelled).c_str());
        return false;
    }
    std::wstring name = program.substr(cut + 1);
    RM_job.program = in_dir(dir.final, name);
    RM_job.program_linked = RM_open(RM_job.program, 0, file) != RM_OPEN_OK || !named_in(file.final, dir.final, name);
    return true;
}

// UNINST.LST beside the program, else in the directory above (the target directory); opened
// for reading, for keeping what is left and for its deletion at the end, and held against
// an installation or another removal at work on it. Gives the installation's directory.
enum FOUND { FOUND_OK, FOUND_NONE, FOUND_STOP, FOUND_BUSY };
FOUND find_record(std::wstring& root) {
    std::wstring dir = parent_of(RM_job.program);
    std::wstring name = WIDE_w(RECORD_NAME);
    for (int i = 0; i < 2 && !dir.empty(); i++, dir = dir.size() > 3 ? parent_of(dir) : L"") {
        std::wstring path = in_dir(dir, name);
        // Deletion access that nobody else may share: an installer writing it, or another
        // removal, holds it the same way. Writing (what is left) goes through a second handle.
        switch (RM_open(path, GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, record_object,
                        FILE_SHARE_READ | FILE_SHARE_WRITE)) {
        case RM_OPEN_MISSING:
        case RM_OPEN_DIRECTORY:
            continue;
        case RM_OPEN_FAILED:
            if (GetLastError() == ERROR_SHARING_VIOLATION) {
                RM_log_f("Soubor %s právě používá jiný program (instalace nebo odinstalace Korvan), odinstalace "
                         "nebude provedena",
                         RM_text(path).c_str());
                return FOUND_BUSY;
            }
            RM_log_f("Nelze otevřít soubor %s", RM_text(path).c_str());
            return FOUND_STOP;
        case RM_OPEN_OK:
            break;
        }
        if (record_object.directory()) {
            record_object.close();
            continue;
        }
        if (!named_in(record_object.final, dir, name)) {
            // Read through a link it could be any installation's record, or none.
            RM_log_f("Soubor %s je odkazem na %s, odinstalace nebude provedena", RM_text(path).c_str(),
                     RM_text(record_object.final).c_str());
            record_object.close();
            return FOUND_STOP;
        }
        root = dir;
        RM_job.record_file = record_object.final;
        return FOUND_OK;
    }
    RM_log_f("Datový soubor odinstalace %s nenalezen", RECORD_NAME);
    return FOUND_NONE;
}

// The records belong to this installation when one of the files or directories they name
// lies in it (judged by the nearest directory that exists). Otherwise they were written for
// another place (a copy, another installation) and nothing may be taken on their word.
bool record_belongs(const UNINST_RECORD& r) {
    if (r.kind != UNINST_FILE && r.kind != UNINST_DIR) return false;
    std::wstring path;
    if (!RM_canonical(r.text, path)) return false;
    for (std::wstring d = r.kind == UNINST_DIR ? path : parent_of(path); !d.empty();
         d = d.size() > 3 ? parent_of(d) : L"") {
        const RM_DIR& v = RM_judge_dir(RM_job.places, d);
        if (v.kind == RM_DIR_MISSING) continue;
        return v.kind == RM_DIR_ROOT || v.kind == RM_DIR_INSIDE || v.kind == RM_DIR_LINK;
    }
    return false;
}

// Stops at the first record that belongs; reads the whole file only when none does.
bool records_belong(bool& read) {
    RECORD_READER reader((HANDLE)record_object.handle);
    UNINST_RECORD r;
    while (reader.next(r)) {
        if (record_belongs(r)) return read = true;
        if (RM_job.places.judged.size() > 1024) RM_job.places.judged.clear();
    }
    read = !reader.error();
    return false;
}

bool key_exists(HKEY root, const char* key) {
    HOLD_KEY h;
    return RegOpenKeyExW(root, WIDE_w(key).c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, h.out()) == ERROR_SUCCESS;
}

// Whether a record names something of the installation that is still there.
bool still_there(const UNINST_RECORD& r) {
    std::wstring path;
    switch (r.kind) {
    case UNINST_HKCR_KEY:
        return RM_hkcr_key_allowed(r.text) && key_exists(HKEY_CLASSES_ROOT, r.text);
    case UNINST_HKLM_KEY:
        return RM_hklm_key_allowed(r.text) && key_exists(HKEY_LOCAL_MACHINE, r.text);
    case UNINST_FILE: {
        if (!RM_canonical(r.text, path)) return false;
        RM_OBJECT file;
        RM_FILE_KIND k = RM_judge_file(RM_job.places, path, file);
        return k == RM_FILE_OK || k == RM_FILE_FAILED;
    }
    case UNINST_DIR: {
        if (!RM_canonical(r.text, path)) return false;
        RM_DIR_KIND k = RM_judge_dir(RM_job.places, path).kind;
        return k == RM_DIR_ROOT || k == RM_DIR_INSIDE || k == RM_DIR_MENU || k == RM_DIR_ABOVE;
    }
    default:
        return false;
    }
}

// Shortens UNINST.LST in place to the records of what is still there, in their order. The
// kept records move towards the start, each over records already read, so that a run
// stopped at any point leaves a file that still names everything left (some twice).
bool keep_what_is_left() {
    HANDLE h = (HANDLE)record_object.handle;
    RM_job.places.judged.clear(); // judged before the removal
    FILE_BASIC_INFO basic = {};
    if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
        if (!basic.FileAttributes) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
    }
    HOLD_FILE out(CreateFileW(RM_job.record_file.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!out) {
        RM_log_f("Do souboru %s nelze zapisovat", RM_text(RM_job.record_file).c_str());
        return false;
    }
    RECORD_READER reader(h);
    UNINST_RECORD r;
    uint64_t written = 0;
    unsigned char raw[UNINST_RECORD_SIZE];
    bool ok = true;
    while (ok && reader.next(r)) {
        if (RM_job.places.judged.size() > 1024) RM_job.places.judged.clear();
        if (!still_there(r)) continue;
        uint64_t from = reader.position();
        if (from != written) {
            // Only over records already read: nothing unread changes.
            UNINST_encode(r, raw);
            LARGE_INTEGER to;
            to.QuadPart = (LONGLONG)written;
            DWORD n = 0;
            ok = SetFilePointerEx(out.get(), to, nullptr, FILE_BEGIN) &&
                 WriteFile(out.get(), raw, UNINST_RECORD_SIZE, &n, nullptr) && n == UNINST_RECORD_SIZE;
        }
        written += UNINST_RECORD_SIZE;
        RM_stop_point();
    }
    LARGE_INTEGER end;
    end.QuadPart = (LONGLONG)written;
    ok = ok && !reader.error() && SetFilePointerEx(out.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(out.get()) &&
         FlushFileBuffers(out.get());
    if (!ok) RM_log_f("Do souboru %s nelze zapisovat (plný disk?)", RM_text(RM_job.record_file).c_str());
    return ok;
}

} // namespace
int16_t RM_run() {
    RM_log("UNINSTALL start");
    record_object.close();
    RM_job.left = 0;
    RM_job.places.judged.clear();
    if (!find_program()) return RM_NOT_DONE;
    // The program's own directory becomes current (drive and directory).
    std::wstring dir = parent_of(RM_job.program);
    if (!SetCurrentDirectoryW(dir.c_str())) {
        RM_log_f("Nelze přejít do adresáře %s", RM_text(dir).c_str());
        return RM_NOT_DONE;
    }

    // Everything that can stop the removal is decided before anything is changed.
    std::wstring root;
    switch (find_record(root)) {
    case FOUND_OK:
        break;
    case FOUND_BUSY:
        return RM_BUSY;
    default:
        return RM_NOT_DONE;
    }
    RM_find_places(root, RM_job.places);
    bool go = false, read = false;
    if (RM_root_refused(RM_job.places, root))
        RM_log_f("Adresář %s je kořenem disku nebo adresářem systému, instalace v něm nemůže být odstraněna",
                 RM_text(root).c_str());
    else if (!(go = records_belong(read)) && read)
        RM_log_f("Záznamy v souboru %s nepatří k adresáři %s, nic nebylo změněno", RECORD_NAME, RM_text(root).c_str());
    if (!go) {
        record_object.close();
        return RM_NOT_DONE;
    }

    // The record stays whole until the passes are done: a run stopped among them is finished
    // by the next one, which passes over what is gone.
    if (!RM_remove_keys() || !RM_remove_files() || !RM_remove_dirs()) {
        record_object.close();
        return RM_NOT_DONE;
    }
    if (RM_job.left) {
        // What could not go stays recorded, with the uninstaller, for a later run.
        keep_what_is_left();
        record_object.close();
        RM_log("Odinstalace nebyla dokončena: některé soubory nebo klíče registru nelze odstranit (viz výše).");
        RM_log("Ukončete program Korvan a jiné programy, které je používají, a spusťte odinstalaci znovu.");
        return RM_INCOMPLETE;
    }
    // The record goes last, once the batch that finishes the removal is under way: a run
    // stopped before still finds it.
    RM_write_batch();
    if (!RM_delete(record_object, true)) RM_log_f("Nelze zrušit soubor %s", RM_text(RM_job.record_file).c_str());
    RM_log("Systém Korvan byl úspěšně odinstalován.");
    RM_log("Na shledanou.");
    return RM_DONE;
}

static void remove_key(HKEY root, const char* root_name, const char* key, bool allowed) {
    if (!allowed) {
        RM_log_f("Klíč registru %s\\%s nepatří k instalaci Korvan, zůstává beze změny", root_name, key);
        return;
    }
    switch (RM_delete_key(root, key)) {
    case RM_KEY_DELETED:
        RM_log("Z registru byl odstraněn klíč:");
        RM_stop_point();
        break;
    case RM_KEY_LINK_DELETED:
        RM_log("Z registru byl odstraněn odkaz (klíč, na který vede, zůstává):");
        RM_stop_point();
        break;
    case RM_KEY_VIA_LINK:
        RM_log_f("Klíč registru %s\\%s leží za odkazem v registru, zůstává beze změny", root_name, key);
        return;
    case RM_KEY_MISSING:
        return; // gone already (an earlier run, or recorded twice)
    case RM_KEY_OTHERS:
        RM_log("Z registru nelze odstranit klíč (obsahuje klíče jiných programů)");
        break;
    case RM_KEY_FAILED:
        RM_log("Z registru nelze odstranit klíč");
        RM_job.left++;
        break;
    }
    RM_log_f("   %s\\%s", root_name, key);
}

int16_t RM_remove_keys() {
    // Children were recorded before their parents, so record order empties each parent in time.
    bool read = for_each_record([](const UNINST_RECORD& r) {
        if (r.kind == UNINST_HKCR_KEY)
            remove_key(HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", r.text, RM_hkcr_key_allowed(r.text));
    });
    read = read && for_each_record([](const UNINST_RECORD& r) {
        if (r.kind == UNINST_HKLM_KEY)
            remove_key(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", r.text, RM_hklm_key_allowed(r.text));
    });
    if (RegFlushKey(HKEY_CLASSES_ROOT) != ERROR_SUCCESS) RM_log("Chyba při ukládání registru (RegFlushKey)");
    if (RegFlushKey(HKEY_LOCAL_MACHINE) != ERROR_SUCCESS) RM_log("Chyba při ukládání registru (RegFlushKey)");
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
    return read ? 1 : 0;
}

// The running program and the record itself go later (the batch, the end of the run).
static bool kept_to_the_end(const std::wstring& final) {
    return RM_same_path(final, RM_job.program) || RM_same_path(final, RM_job.record_file);
}

int16_t RM_remove_files() {
    RM_OBJECT file;
    return for_each_record([&](const UNINST_RECORD& r) {
        if (r.kind != UNINST_FILE) {
            if (r.kind < UNINST_FILE || r.kind > UNINST_HKLM_KEY)
                RM_log_f("Neznámý druh záznamu %d v souboru %s, záznam vynechán", r.kind, RECORD_NAME);
            return;
        }
        std::wstring path;
        if (!RM_canonical(r.text, path)) {
            RM_log_f("Soubor %s nepatří k instalaci Korvan, zůstává beze změny", r.text);
            return;
        }
        switch (RM_judge_file(RM_job.places, path, file)) {
        case RM_FILE_OK:
            if (kept_to_the_end(file.final)) {
                file.close();
            } else {
                std::wstring final = file.final;
                bool shared = false;
                if (RM_delete(file, true, &shared)) {
                    RM_log_f("Zrušený soubor : %s ", RM_text(final).c_str());
                    RM_stop_point();
                } else if (shared) {
                    RM_log_f("Soubor %s je jen pro čtení a má další jméno mimo instalaci, zůstává beze změny",
                             RM_text(final).c_str());
                } else {
                    RM_log_f("Nelze zrušit soubor %s", RM_text(final).c_str());
                    RM_job.left++;
                }
            }
            break;
        case RM_FILE_MISSING:
        case RM_FILE_NOT_FILE:
            break;
        case RM_FILE_REFUSED:
            RM_log_f("Soubor %s nepatří k instalaci Korvan, zůstává beze změny", r.text);
            break;
        case RM_FILE_VIA_LINK:
            RM_log_f("Soubor %s je odkazem nebo leží za odkazem, zůstává beze změny", r.text);
            break;
        case RM_FILE_FAILED:
            RM_log_f("Nelze zrušit soubor %s", r.text);
            RM_job.left++;
            break;
        }
    }) ? 1 : 0;
}

int16_t RM_delete_matching(const wchar_t* directory, const wchar_t* pattern) {
    std::wstring dir = directory;
    WIN32_FIND_DATAW found;
    HOLD_FIND h(FindFirstFileW(in_dir(dir, pattern).c_str(), &found));
    if (!h) return 1;
    RM_OBJECT file;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = in_dir(dir, found.cFileName);
        switch (RM_judge_file_in(RM_job.places, dir, found.cFileName, file)) {
        case RM_FILE_OK:
            if (kept_to_the_end(file.final)) {
                file.close();
            } else if (RM_delete(file, false)) {
                RM_log_f("Zrušený soubor : %s ", RM_text(path).c_str());
                RM_stop_point();
            } else {
                RM_log_f("Nelze zrušit soubor %s", RM_text(path).c_str());
                RM_job.left++;
            }
            break;
        case RM_FILE_VIA_LINK:
            RM_log_f("Soubor %s je odkazem, zůstává beze změny", RM_text(path).c_str());
            break;
        case RM_FILE_FAILED:
            RM_log_f("Nelze zrušit soubor %s", RM_text(path).c_str());
            RM_job.left++;
            break;
        default:
            break;
        }
    } while (FindNextFileW(h.get(), &found));
    return 1;
}

// Among the slots left, the longest path (the lower slot on a tie), or -1.
static int longest_left() {
    int best = -1;
    size_t best_len = 0;
    for (int i = 0; i < RM_dirs.count; i++) {
        size_t len = wcslen(RM_dirs.slot[i]);
        if (len && !RM_dirs.failed[i] && len > best_len) {
            best = i;
            best_len = len;
        }
    }
    return best;
}

int16_t RM_remove_dirs() {
    RM_dirs.count = 0;
    bool full = false;
    bool read = for_each_record([&](const UNINST_RECORD& r) {
        if (full || r.kind != UNINST_DIR) return;
        std::wstring path;
        if (!RM_canonical(r.text, path)) {
            RM_log_f("Adresář %s nepatří k instalaci Korvan, zůstává beze změny", r.text);
            return;
        }
        const RM_DIR& d = RM_judge_dir(RM_job.places, path);
        switch (d.kind) {
        case RM_DIR_MISSING:
            return;
        case RM_DIR_ROOT:
        case RM_DIR_INSIDE:
        case RM_DIR_MENU:
        case RM_DIR_ABOVE:
            break;
        case RM_DIR_LINK:
        case RM_DIR_VIA_LINK:
            RM_log_f("Adresář %s je odkazem nebo leží za odkazem, zůstává beze změny", r.text);
            return;
        default:
            RM_log_f("Adresář %s nepatří k instalaci Korvan, zůstává beze změny", r.text);
            return;
        }
        if (d.final.size() > RM_PATH_MAX) {
            RM_log_f("Adresář %s nepatří k instalaci Korvan, zůstává beze změny", r.text);
            return;
        }
        for (int i = 0; i < RM_dirs.count; i++)
            if (d.final == RM_dirs.slot[i]) return;
        if (RM_dirs.count == RM_DIR_SLOTS) {
            RM_log("Příliš mnoho adresářů");
            full = true;
            return;
        }
        RM_dirs.own[RM_dirs.count] = d.kind == RM_DIR_ROOT || d.kind == RM_DIR_INSIDE;
        wcscpy(RM_dirs.slot[RM_dirs.count++], d.final.c_str());
    });
    if (!read) return 0;

    for (int i = 0; i < RM_DIR_SLOTS; i++)
        RM_dirs.failed[i] = 0;
    for (int i; (i = longest_left()) >= 0;) {
        const wchar_t* dir = RM_dirs.slot[i];
        // Temporary and index files the design system leaves in its directories; none in the
        // directories the installation lies in, which go only when empty, nor in the Start
        // menu's folder.
        if (RM_dirs.own[i]) {
            RM_delete_matching(dir, L"*.$??");
            RM_delete_matching(dir, L"*.$?");
            RM_delete_matching(dir, L"*.DB");
        }
        if (RemoveDirectoryW(dir)) {
            RM_log_f("Zrušený adresář : %s", RM_text(dir).c_str());
            RM_dirs.slot[i][0] = 0;
            RM_stop_point();
        } else {
            RM_log_f("Nelze zrušit adresář %s (není prázdný)", RM_text(dir).c_str());
            RM_dirs.failed[i] = 1;
        }
    }
    return 1;
}
