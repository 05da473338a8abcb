// The removal: three passes over UNINST.LST (registry keys, files, directories), after
// everything that decides whether to remove at all has been decided.
#include <windows.h>
#include <shlobj.h>

#include <cwchar>
#include <vector>

#include "common/wide.h"
#include "inst/urec.h"
#include "uninst/rm.h"
#include "win/hold.h"

RM_JOB RM_job;
RM_DIR_TABLE RM_dirs;

static const char RECORD_NAME[] = "UNINST.LST";

namespace {

struct ITEM {
    int16_t kind;
    std::string text;
};
// UNINST.LST's records, read once; the file stays open until the directory pass deletes it
// through the same handle.
std::vector<ITEM> records;
RM_OBJECT record_object;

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
// for reading and for its deletion at the end. Gives the installation's directory.
enum FOUND { FOUND_OK, FOUND_NONE, FOUND_STOP };
FOUND find_record(std::wstring& root) {
    std::wstring dir = parent_of(RM_job.program);
    std::wstring name = WIDE_w(RECORD_NAME);
    for (int i = 0; i < 2 && !dir.empty(); i++, dir = dir.size() > 3 ? parent_of(dir) : L"") {
        std::wstring path = in_dir(dir, name);
        switch (RM_open(path, GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, record_object)) {
        case RM_OPEN_MISSING:
        case RM_OPEN_DIRECTORY:
            continue;
        case RM_OPEN_FAILED:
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

bool read_records() {
    records.clear();
    HANDLE h = (HANDLE)record_object.handle;
    std::vector<unsigned char> data;
    unsigned char block[65536];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(h, block, sizeof block, &got, nullptr)) {
            RM_log_f("Ze souboru %s nelze číst", RM_text(RM_job.record_file).c_str());
            return false;
        }
        if (got == 0) break;
        data.insert(data.end(), block, block + got);
    }
    UNINST_RECORD r;
    for (size_t at = 0; at + UNINST_RECORD_SIZE <= data.size(); at += UNINST_RECORD_SIZE) {
        UNINST_decode(&data[at], r);
        records.push_back({r.kind, r.text});
    }
    return true;
}

// The records belong to this installation when one of the files or directories they name
// lies in it (judged by the nearest directory that exists). Otherwise they were written for
// another place (a copy, another installation) and nothing may be taken on their word.
bool records_belong() {
    for (const ITEM& r : records) {
        if (r.kind != UNINST_FILE && r.kind != UNINST_DIR) continue;
        std::wstring path;
        if (!RM_canonical(r.text.c_str(), path)) continue;
        for (std::wstring d = r.kind == UNINST_DIR ? path : parent_of(path); !d.empty();
             d = d.size() > 3 ? parent_of(d) : L"") {
            const RM_DIR& v = RM_judge_dir(RM_job.places, d);
            if (v.kind == RM_DIR_MISSING) continue;
            if (v.kind == RM_DIR_ROOT || v.kind == RM_DIR_INSIDE || v.kind == RM_DIR_LINK) return true;
            break;
        }
    }
    return false;
}

} // namespace

int16_t RM_run() {
    RM_log("UNINSTALL start");
    record_object.close();
    records.clear();
    if (!find_program()) return 0;
    // The program's own directory becomes current (drive and directory).
    std::wstring dir = parent_of(RM_job.program);
    if (!SetCurrentDirectoryW(dir.c_str())) {
        RM_log_f("Nelze přejít do adresáře %s", RM_text(dir).c_str());
        return 0;
    }

    // Everything that can stop the removal is decided before anything is changed.
    std::wstring root;
    if (find_record(root) != FOUND_OK) return 0;
    RM_find_places(root, RM_job.places);
    bool go = false;
    if (RM_root_refused(RM_job.places, root))
        RM_log_f("Adresář %s je kořenem disku nebo adresářem systému, instalace v něm nemůže být odstraněna",
                 RM_text(root).c_str());
    else if (read_records() && !(go = records_belong()))
        RM_log_f("Záznamy v souboru %s nepatří k adresáři %s, nic nebylo změněno", RECORD_NAME, RM_text(root).c_str());
    if (!go) {
        record_object.close();
        return 0;
    }

    RM_remove_keys();
    RM_remove_files();
    RM_remove_dirs();
    records.clear();
    RM_write_batch();
    RM_log("Systém Korvan byl úspěšně odinstalován.");
    RM_log("Na shledanou.");
    return 1;
}

static void remove_key(HKEY root, const char* root_name, const char* key, bool allowed) {
    if (!allowed) {
        RM_log_f("Klíč registru %s\\%s nepatří k instalaci Korvan, zůstává beze změny", root_name, key);
        return;
    }
    switch (RM_delete_key(root, key)) {
    case RM_KEY_DELETED:
        RM_log("Z registru byl odstraněn klíč:");
        break;
    case RM_KEY_LINK_DELETED:
        RM_log("Z registru byl odstraněn odkaz (klíč, na který vede, zůstává):");
        break;
    case RM_KEY_VIA_LINK:
        RM_log_f("Klíč registru %s\\%s leží za odkazem v registru, zůstává beze změny", root_name, key);
        return;
    case RM_KEY_FAILED:
        RM_log("Z registru nelze odstranit klíč");
        break;
    }
    RM_log_f("   %s\\%s", root_name, key);
}

int16_t RM_remove_keys() {
    // Children were recorded before their parents, so record order empties each parent in time.
    for (const ITEM& r : records)
        if (r.kind == UNINST_HKCR_KEY)
            remove_key(HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", r.text.c_str(), RM_hkcr_key_allowed(r.text.c_str()));
    for (const ITEM& r : records)
        if (r.kind == UNINST_HKLM_KEY)
            remove_key(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", r.text.c_str(), RM_hklm_key_allowed(r.text.c_str()));
    if (RegFlushKey(HKEY_CLASSES_ROOT) != ERROR_SUCCESS) RM_log("Chyba při ukládání registru (RegFlushKey)");
    if (RegFlushKey(HKEY_LOCAL_MACHINE) != ERROR_SUCCESS) RM_log("Chyba při ukládání registru (RegFlushKey)");
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
    return 1;
}

int16_t RM_remove_files() {
    RM_OBJECT file;
    for (const ITEM& r : records) {
        if (r.kind != UNINST_FILE) {
            if (r.kind < UNINST_FILE || r.kind > UNINST_HKLM_KEY)
                RM_log_f("Neznámý druh záznamu %d v souboru %s, záznam vynechán", r.kind, RECORD_NAME);
            continue;
        }
        std::wstring path;
        if (!RM_canonical(r.text.c_str(), path)) {
            RM_log_f("Soubor %s nepatří k instalaci Korvan, zůstává beze změny", r.text.c_str());
            continue;
        }
        switch (RM_judge_file(RM_job.places, path, file)) {
        case RM_FILE_OK:
            // The running program and the record itself go later (the batch, the directory pass).
            if (RM_same_path(file.final, RM_job.program) || RM_same_path(file.final, RM_job.record_file)) {
                file.close();
            } else {
                std::wstring final = file.final;
                if (RM_delete(file, true))
                    RM_log_f("Zrušený soubor : %s ", RM_text(final).c_str());
                else
                    RM_log_f("Nelze zrušit soubor %s", RM_text(final).c_str());
            }
            break;
        case RM_FILE_MISSING:
        case RM_FILE_NOT_FILE:
            break;
        case RM_FILE_REFUSED:
            RM_log_f("Soubor %s nepatří k instalaci Korvan, zůstává beze změny", r.text.c_str());
            break;
        case RM_FILE_VIA_LINK:
            RM_log_f("Soubor %s je odkazem nebo leží za odkazem, zůstává beze změny", r.text.c_str());
            break;
        case RM_FILE_FAILED:
            RM_log_f("Nelze zrušit soubor %s", r.text.c_str());
            break;
        }
    }
    return 1;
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
            if (RM_same_path(file.final, RM_job.program) || RM_same_path(file.final, RM_job.record_file))
                file.close();
            else if (RM_delete(file, false))
                RM_log_f("Zrušený soubor : %s ", RM_text(path).c_str());
            else
                RM_log_f("Nelze zrušit soubor %s", RM_text(path).c_str());
            break;
        case RM_FILE_VIA_LINK:
            RM_log_f("Soubor %s je odkazem, zůstává beze změny", RM_text(path).c_str());
            break;
        case RM_FILE_FAILED:
            RM_log_f("Nelze zrušit soubor %s", RM_text(path).c_str());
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
    for (const ITEM& r : records) {
        if (full || r.kind != UNINST_DIR) continue;
        std::wstring path;
        if (!RM_canonical(r.text.c_str(), path)) {
            RM_log_f("Adresář %s nepatří k instalaci Korvan, zůstává beze změny", r.text.c_str());
            continue;
        }
        const RM_DIR& d = RM_judge_dir(RM_job.places, path);
        switch (d.kind) {
        case RM_DIR_MISSING:
            continue;
        case RM_DIR_ROOT:
        case RM_DIR_INSIDE:
        case RM_DIR_MENU:
        case RM_DIR_ABOVE:
            break;
        case RM_DIR_LINK:
        case RM_DIR_VIA_LINK:
            RM_log_f("Adresář %s je odkazem nebo leží za odkazem, zůstává beze změny", r.text.c_str());
            continue;
        default:
            RM_log_f("Adresář %s nepatří k instalaci Korvan, zůstává beze změny", r.text.c_str());
            continue;
        }
        if (d.final.size() > RM_PATH_MAX) {
            RM_log_f("Adresář %s nepatří k instalaci Korvan, zůstává beze změny", r.text.c_str());
            continue;
        }
        bool known = false;
        for (int i = 0; i < RM_dirs.count && !known; i++)
            known = d.final == RM_dirs.slot[i];
        if (known) continue;
        if (RM_dirs.count == RM_DIR_SLOTS) {
            RM_log("Příliš mnoho adresářů");
            full = true;
            continue;
        }
        RM_dirs.own[RM_dirs.count] = d.kind == RM_DIR_ROOT || d.kind == RM_DIR_INSIDE;
        wcscpy(RM_dirs.slot[RM_dirs.count++], d.final.c_str());
    }

    if (!RM_delete(record_object, true)) RM_log_f("Nelze zrušit soubor %s", RM_text(RM_job.record_file).c_str());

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
        } else {
            RM_log_f("Nelze zrušit adresář %s (není prázdný)", RM_text(dir).c_str());
            RM_dirs.failed[i] = 1;
        }
    }
    return 1;
}
