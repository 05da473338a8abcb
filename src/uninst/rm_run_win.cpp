// The removal: three passes over UNINST.LST (registry keys, files, directories).
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "common/wide.h"
#include "inst/urec.h"
#include "uninst/rm.h"

RM_JOB RM_job;
RM_DIR_TABLE RM_dirs;

static const char RECORD_NAME[] = "UNINST.LST";

static bool is_file(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

static std::wstring in_dir(const std::wstring& dir, const char* name) {
    return dir + (dir.back() == L'\\' ? L"" : L"\\") + WIDE_w(name);
}

// Reads the record file from its start; the callback gets each whole record.
template <class F> static int16_t read_records(F each) {
    FILE* f = _wfopen(RM_job.record_file.c_str(), L"rb");
    if (!f) return 0;
    unsigned char bytes[UNINST_RECORD_SIZE];
    UNINST_RECORD r;
    while (fread(bytes, 1, sizeof bytes, f) == sizeof bytes) {
        UNINST_decode(bytes, r);
        each(r);
    }
    fclose(f);
    return 1;
}

int16_t RM_run() {
    RM_log("UNINSTALL start");

    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), (DWORD)buf.size());
    std::wstring program(buf.data(), n < buf.size() ? n : 0);
    if (!RM_canonical(program, RM_job.program) || RM_job.program.find_last_of(L'\\') == std::wstring::npos) {
        RM_log_f("Nelze určit adresář programu %s", RM_text(program).c_str());
        return 0;
    }
    std::wstring dir = RM_job.program.substr(0, RM_job.program.find_last_of(L'\\'));
    if (dir.size() == 2) dir += L'\\';
    // The program's own directory becomes current (drive and directory).
    if (!SetCurrentDirectoryW(dir.c_str())) {
        RM_log_f("Nelze přejít do adresáře %s", RM_text(dir).c_str());
        return 0;
    }

    // UNINST.LST beside the program, else in the directory above (the target directory).
    std::wstring root = dir, record = in_dir(dir, RECORD_NAME);
    if (!is_file(record)) {
        size_t cut = dir.find_last_of(L'\\');
        root = dir.size() > 3 && cut != std::wstring::npos ? dir.substr(0, cut) : L"";
        if (root.size() == 2) root += L'\\';
        record = root.empty() ? L"" : in_dir(root, RECORD_NAME);
        if (!record.empty() && !is_file(record)) record.clear();
    }
    if (record.empty()) {
        RM_log_f("Datový soubor odinstalace %s nenalezen", RECORD_NAME);
        return 0;
    }
    RM_job.record_file = record;
    RM_find_places(root, RM_job.places);

    if (!RM_remove_keys() || !RM_remove_files() || !RM_remove_dirs()) {
        RM_log_f("Nelze otevřít soubor %s", RECORD_NAME);
        return 0;
    }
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
    if (RegDeleteKeyW(root, WIDE_w(key).c_str()) == ERROR_SUCCESS)
        RM_log("Z registru byl odstraněn klíč:");
    else
        RM_log("Z registru nelze odstranit klíč");
    RM_log_f("   %s\\%s", root_name, key);
}

int16_t RM_remove_keys() {
    // Children were recorded before their parents, so record order empties each parent in time.
    if (!read_records([](const UNINST_RECORD& r) {
            if (r.kind == UNINST_HKCR_KEY)
                remove_key(HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", r.text, RM_hkcr_key_allowed(r.text));
        }))
        return 0;
    if (!read_records([](const UNINST_RECORD& r) {
            if (r.kind == UNINST_HKLM_KEY)
                remove_key(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", r.text, RM_hklm_key_allowed(r.text));
        }))
        return 0;
    if (RegFlushKey(HKEY_CLASSES_ROOT) != ERROR_SUCCESS) RM_log("Chyba při ukládání registru (RegFlushKey)");
    if (RegFlushKey(HKEY_LOCAL_MACHINE) != ERROR_SUCCESS) RM_log("Chyba při ukládání registru (RegFlushKey)");
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
    return 1;
}

int16_t RM_remove_files() {
    return read_records([](const UNINST_RECORD& r) {
        if (r.kind != UNINST_FILE) {
            if (r.kind < UNINST_FILE || r.kind > UNINST_HKLM_KEY)
                RM_log_f("Neznámý druh záznamu %d v souboru %s, záznam vynechán", r.kind, RECORD_NAME);
            return;
        }
        std::wstring path;
        if (!RM_canonical(r.text, path) || !RM_file_allowed(RM_job.places, path)) {
            RM_log_f("Soubor %s nepatří k instalaci Korvan, zůstává beze změny", r.text);
            return;
        }
        // The running program and the record itself go later (the batch, the directory pass).
        if (RM_same_path(path, RM_job.program) || RM_same_path(path, RM_job.record_file)) return;
        if (!is_file(path)) return;
        if (DeleteFileW(path.c_str()))
            RM_log_f("Zrušený soubor : %s ", RM_text(path).c_str());
        else
            RM_log_f("Nelze zrušit soubor %s", RM_text(path).c_str());
    });
}

int16_t RM_delete_matching(const wchar_t* directory, const wchar_t* pattern) {
    std::wstring dir = directory;
    if (dir.back() != L'\\') dir += L'\\';
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 1;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = dir + found.cFileName;
        if (DeleteFileW(path.c_str()))
            RM_log_f("Zrušený soubor : %s ", RM_text(path).c_str());
        else
            RM_log_f("Nelze zrušit soubor %s", RM_text(path).c_str());
    } while (FindNextFileW(h, &found));
    FindClose(h);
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
    if (!read_records([&full](const UNINST_RECORD& r) {
            if (full || r.kind != UNINST_DIR) return;
            std::wstring path;
            if (!RM_canonical(r.text, path) || path.size() > RM_PATH_MAX || !RM_dir_allowed(RM_job.places, path)) {
                RM_log_f("Adresář %s nepatří k instalaci Korvan, zůstává beze změny", r.text);
                return;
            }
            for (int i = 0; i < RM_dirs.count; i++)
                if (RM_same_path(path, RM_dirs.slot[i])) return;
            if (RM_dirs.count == RM_DIR_SLOTS) {
                RM_log("Příliš mnoho adresářů");
                full = true;
                return;
            }
            wcscpy(RM_dirs.slot[RM_dirs.count++], path.c_str());
        }))
        return 0;

    if (!DeleteFileW(RM_job.record_file.c_str()))
        RM_log_f("Nelze zrušit soubor %s", RM_text(RM_job.record_file).c_str());

    for (int i = 0; i < RM_DIR_SLOTS; i++)
        RM_dirs.failed[i] = 0;
    for (int i; (i = longest_left()) >= 0;) {
        const wchar_t* dir = RM_dirs.slot[i];
        // Temporary and index files the design system leaves in its directories.
        RM_delete_matching(dir, L"*.$??");
        RM_delete_matching(dir, L"*.$?");
        RM_delete_matching(dir, L"*.DB");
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
