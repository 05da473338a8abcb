// Stages of the installation run that work with drives, processes and the window.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "common/fe.h"
#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/plan.h"
#include "inst/reg.h"
#include "inst/urec.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "win/we.h"

static const char MSG_CHANGE_DIR[] = "Nelze změnit adresář na disku %s";

// Makes the target's drive the current one; the message names the letter alone.
static int16_t select_target_drive(char drive[3]) {
    if (!INST_target_drive(drive)) return 0;
    int16_t number = (int16_t)(drive[0] - 'A');
    if (!FE_drive_exists(number) || !FE_select_drive(number)) {
        char letter[2] = {drive[0], 0};
        WE_error_f("Nelze najít disk %s:", letter);
        return 0;
    }
    return INST_target_forbidden(INST_state.params->target) ? 0 : 1;
}

// A configuration file is a file: a directory or anything else of the name is none.
static bool is_file(const char* path) {
    return FE_sys_kind(path) == 0;
}

// The previous installation's SYSTEM.WCO: where the registry says, else in its EXE directory.
static bool previous_configuration(char* path) {
    char named[IFL_PATH_MAX + 1] = "";
    if (REG_get_value(REG_HKLM, "Software\\VXL\\Korvan\\5", "system_wco_path", named, IFL_PATH_MAX) && named[0] &&
        is_file(named)) {
        ST_copy(path, named, IFL_PATH_MAX);
        return true;
    }
    INST_join(path, INST_state.params->target, "EXE", "\\", "SYSTEM.WCO");
    return is_file(path);
}

// Loads the previous configuration over the defaults only when the whole file can be
// read: a load that fails half way would leave the store neither the one nor the other.
static bool take_over(const char* path) {
    C_WCO* trial = nullptr;
    bool readable = WCO_new(trial) && WCO_load(trial, path);
    int32_t damaged = trial ? trial->damaged_lines : 0;
    if (trial) WCO_delete(trial);
    if (readable && WCO_load(WCO_store, path)) {
        // Lines that cannot be used are said once; the rest of the file is taken over.
        if (damaged)
            WE_error((std::string("Systémová konfigurace ") + path + " je poškozena: " + std::to_string(damaged) +
                      " řádků nelze použít, vynechají se. Ostatní hodnoty se převezmou.")
                         .c_str());
        return true;
    }
    WE_error((std::string("Systémovou konfiguraci ") + path + " nelze načíst, použije se výchozí.").c_str());
    return false;
}

// The old uninstaller runs with the installer's rights: one that ordinary users could have
// replaced is run only when the user says so.
static bool remover_trusted(const char* remover) {
    char dir[INST_PATH_SIZE];
    INST_join(dir, INST_state.params->target, "EXE");
    if (!INST_users_may_change(remover) && !INST_users_may_change(dir) &&
        !INST_users_may_change(INST_state.params->target))
        return true;
    // Built here: a long path does not fit the reporting's formatting buffer.
    std::string question = std::string("Odinstalační program ") + remover +
                           "\nmohou změnit i běžní uživatelé. Spustí se s právy správce, takže by mohl spustit i cizí "
                           "program. Přesto jej spustit?";
    return WE_yes_no(question.c_str()) != 0;
}

// Why the old installation stays, by the exit code of its uninstaller's unattended run.
static std::string removal_failed(long code) {
    if (code == -1) return "Chyba při spuštění odinstalačního programu Korvan";
    std::string why;
    switch (code) {
    case 2:
        why = "některé její soubory nebo klíče registru nelze odstranit (nejspíš je používá spuštěný program "
              "Korvan).\nUkončete jej a spusťte instalaci znovu.";
        break;
    case 3:
        why = "její záznam UNINST.LST právě používá jiný instalační nebo odinstalační program Korvan.\nPočkejte na "
              "jeho konec a spusťte instalaci znovu.";
        break;
    default:
        why = "odinstalační program skončil s kódem " + std::to_string(code) + " (podrobnosti uvádí jeho okno).";
        break;
    }
    return "Předchozí instalaci Korvan nelze odstranit: " + why;
}

int16_t INST_remove_previous() {
    WE_message("Odstranění předchozí instalace ...");
    char drive[3];
    if (!select_target_drive(drive)) return 0;
    const char* target = INST_state.params->target;
    char record[INST_PATH_SIZE], remover[INST_PATH_SIZE];
    INST_join(record, target, "UNINST.LST");
    INST_join(remover, target, "EXE\\KREMOVE.EXE");
    if (!FE_exists(record) || !FE_exists(remover)) return 1;
    if (!WE_yes_no("Na cílové cestě byla nalezena předchozí instalace Korvan.\nPřed novou instalací je třeba minulou "
                   "odstranit. Pokračovat?"))
        return 0;
    if (!remover_trusted(remover)) return 0;
    char config[INST_PATH_SIZE];
    if (previous_configuration(config) &&
        WE_yes_no("Pro novou instalaci může být převzata systémová konfigurace\nz předchozí instalace Korvan. Má se "
                  "převzít systémová\nkonfigurace z předchozí instalace?")) {
        if (take_over(config)) INST_state.config_taken_over = 1;
    }
    // A process's current directory cannot be removed: leave the old tree to the uninstaller.
    FE_set_dir("\\");
    long code = INST_run_program(remover, "-r", nullptr);
    if (code != 0) {
        WE_error(removal_failed(code).c_str());
        return 0;
    }
    // The old record is spent: this run's record starts anew (a record found later is one
    // that no uninstaller has worked through, and is kept).
    if (FE_exists(record)) FE_delete(record);
    WE_message("Dokončení odstranění předchozí instalace ...");
    if (INST_state.screen) INST_state.screen->activate_main_window();
    WGD_pump_messages();
    // The uninstaller's clean-up batch still removes the old directories.
    Sleep(2000);
    return 1;
}

// The target as the system resolves it, in capitals: its deepest existing directory by its
// final path (so short names, case, links and other drive letters lead to one text), then
// the parts that do not exist yet.
static std::wstring resolved_target(const char* target) {
    std::wstring spelled = WIDE_w(target);
    DWORD n = GetFullPathNameW(spelled.c_str(), 0, nullptr, nullptr);
    std::wstring full(n ? n : 1, L'\0');
    n = n ? GetFullPathNameW(spelled.c_str(), n, &full[0], nullptr) : 0;
    full.resize(n);
    if (full.empty()) full = spelled;
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    std::wstring head = full, rest;
    for (;;) {
        HOLD_FILE h(CreateFileW(head.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (h) {
            wchar_t buf[1100];
            DWORD got = GetFinalPathNameByHandleW(h.get(), buf, 1100, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (got > 0 && got < 1100) {
                head.assign(buf, got);
                while (!head.empty() && head.back() == L'\\')
                    head.pop_back();
            }
            break;
        }
        size_t cut = head.find_last_of(L'\\');
        if (cut == std::wstring::npos || cut < 3) break;
        rest = head.substr(cut) + rest;
        head.resize(cut);
    }
    std::wstring key = head + rest;
    CharUpperBuffW(&key[0], (DWORD)key.size());
    return key;
}

static HANDLE target_hold = nullptr;

int16_t INST_hold_target() {
    INST_release_target();
    std::wstring key = resolved_target(INST_state.params->target);
    // A kernel object's name holds no backslash and is short: the key's hash names it.
    uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : key)
        hash = (hash ^ (uint16_t)c) * 1099511628211ull;
    wchar_t name[64];
    swprintf(name, 64, L"Local\\Korvan-instalace-%016llx", (unsigned long long)hash);
    HANDLE h = CreateMutexW(nullptr, FALSE, name);
    if (h && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        WE_error((std::string("Do cílové cesty ") + INST_state.params->target +
                  " právě instaluje jiný instalační program Korvan.\nPočkejte na jeho konec a spusťte instalaci "
                  "znovu.")
                     .c_str());
        return 0;
    }
    // Without the object (no resources) the run goes on unheld, as before.
    target_hold = h;
    return 1;
}

void INST_release_target() {
    if (target_hold) CloseHandle(target_hold);
    target_hold = nullptr;
}

// The directories the target check made in this process, kept across failed attempts: a
// retry finds them existing, yet they are the installation's and must be recorded again.
static std::vector<std::string> made_by_us;
// Those of the current target, outermost first, until UNINST.LST is open to take them.
static std::vector<std::string> to_record;

static bool made_here(const std::string& path) {
    for (const std::string& m : made_by_us)
        if (CompareStringOrdinal(WIDE_w(m.c_str()).c_str(), -1, WIDE_w(path.c_str()).c_str(), -1, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

void INST_forget_target_dirs() {
    made_by_us.clear();
}

int16_t INST_record_target_dirs() {
    for (const std::string& dir : to_record)
        UNINST_add_dir(dir.c_str());
    to_record.clear();
    return 1;
}

int16_t INST_check_target() {
    to_record.clear();
    WE_message("Kontrola cílové cesty ...");
    char drive[3];
    if (!select_target_drive(drive)) return 0;
    if (!FE_set_dir("\\")) {
        WE_error_f(MSG_CHANGE_DIR, drive);
        return 0;
    }
    const char* target = INST_state.params->target;
    char rest[IFL_PATH_MAX + 1];
    ST_copy(rest, target + 2 + (target[2] == '\\' ? 1 : 0), IFL_PATH_MAX);
    ST_trim(rest);
    char built[INST_PATH_SIZE];
    INST_join(built, drive, "\\");
    char* part = rest;
    while (part) {
        char* next = strchr(part, '\\');
        if (next) *next++ = 0;
        char component[IFL_PATH_MAX + 1];
        ST_copy(component, part, IFL_PATH_MAX);
        part = next;
        if (!ST_trim(component)) continue;
        bool existed = FE_set_dir(component) != 0;
        if (!existed && !INST_make_protected_dir(component, 0)) {
            WE_error_f("Nelze vytvořit adresář %s na disku %s", component, drive);
            return 0;
        }
        ST_append(built, component, INST_PATH_SIZE - 1);
        if (!existed) {
            made_by_us.push_back(built);
            INST_undo_dir_made(built);
        }
        if (made_here(built)) to_record.push_back(built);
        ST_append(built, "\\", INST_PATH_SIZE - 1);
        if (!existed && !FE_set_dir(component)) {
            WE_error_f(MSG_CHANGE_DIR, drive);
            return 0;
        }
    }
    return 1;
}

int16_t INST_check_space() {
    WE_message("Kontrola místa na disku ...");
    char drive[3];
    if (!INST_target_drive(drive)) return 0;
    wchar_t root[4] = {(wchar_t)drive[0], L':', L'\\', 0};
    DWORD sectors = 0, bytes = 0, free_clusters = 0, total = 0;
    if (!GetDiskFreeSpaceW(root, &sectors, &bytes, &free_clusters, &total)) {
        // Nothing to measure against (some network drives): the copies report a full disk.
        return 1;
    }
    uint64_t cluster = (uint64_t)sectors * bytes;
    if (cluster == 0 || cluster > 0xffffffffu) cluster = 0xffffffffu;
    // The 32-bit cluster count of a disk larger than 2^32 clusters is cut (Wine gives its
    // low half); the 64-bit byte count of the space this user may fill is the true figure.
    uint64_t available = free_clusters;
    ULARGE_INTEGER caller_free, all, all_free;
    if (GetDiskFreeSpaceExW(root, &caller_free, &all, &all_free)) available = caller_free.QuadPart / cluster;
    return INST_space_check(available, (uint32_t)cluster);
}
