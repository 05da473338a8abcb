// The installation run and its stages that need nothing of Windows.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/fe.h"
#include "common/file.h"
#include "common/st.h"
#include "inst/inst.h"
#include "inst/ipath.h"
#include "inst/plan.h"
#include "inst/urec.h"
#include "pack/copy.h"
#include "win/we.h"

static const char SRC[] = "inst";

static const char MSG_NO_FILE[] = "Chybná cesta/soubor nenalezen: %s";
static const char MSG_MAKE_DIR[] = "Nelze vytvořit adresář %s na disku %s";

void INST_join(char* out, const char* a, const char* b, const char* c, const char* d) {
    snprintf(out, INST_PATH_SIZE, "%s%s%s%s", a ? a : "", b ? b : "", c ? c : "", d ? d : "");
}

void INST_entry_path(char* out, const char* name) {
    const INST_PARAMS* p = INST_state.params;
    if (strcmp(p->dir, ".") == 0)
        INST_join(out, p->target, name);
    else
        INST_join(out, p->target, p->dir, "\\", name);
}

int16_t INST_target_drive(char drive[3]) {
    const char* target = INST_state.params->target;
    if (target[0] == 0 || target[1] != ':') {
        WE_error_f("Chybná cílová cesta %s", target);
        return 0;
    }
    char letter = target[0];
    if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
    drive[0] = letter;
    drive[1] = ':';
    drive[2] = 0;
    return 1;
}

// Opens the working copy of the list. A damaged list has been reported by the reader.
static int16_t open_list() {
    if (IFL_open(INST_state.params)) return 1;
    if (!IFL_list_unusable(INST_state.params)) WE_error_f(MSG_NO_FILE, "DISKLIST.LST");
    return 0;
}

// After the last entry: a list that ended on a damaged entry stops the run.
static int16_t list_ended() {
    return IFL_list_unusable(INST_state.params) ? 0 : 1;
}

int16_t INST_clear_info() {
    if (INST_state.screen)
        for (int16_t id = INST_INFO_FIRST; id <= INST_INFO_LAST; id++)
            INST_state.screen->set_info_line(id, "");
    return 1;
}

int16_t INST_check_source() {
    WE_message("Kontrola zdrojové cesty ...");
    char path[INST_PATH_SIZE];
    INST_join(path, INST_state.params->source, "DISKLIST.LST");
    if (FE_exists(path)) return 1;
    WE_error_f(MSG_NO_FILE, path);
    return 0;
}

// Copies one file of the source path into the target directory and records it.
static int16_t copy_to_target(const char* name) {
    char from[INST_PATH_SIZE], to[INST_PATH_SIZE];
    INST_join(from, INST_state.params->source, name);
    INST_join(to, INST_state.params->target, name);
    int16_t done = INST_copy_recorded(from, to);
    COPY_release_buffer();
    return done;
}

int16_t INST_copy_readme_and_list() {
    if (INST_abort_requested()) return 0;
    char path[INST_PATH_SIZE];
    INST_join(path, INST_state.params->source, "README.TXT");
    if (FE_exists(path) && !copy_to_target("README.TXT")) return 0;
    if (INST_abort_requested()) return 0;
    INST_join(path, INST_state.params->source, "DISKLIST.LST");
    if (!FE_exists(path)) {
        WE_error_f(MSG_NO_FILE, path);
        return 0;
    }
    if (!copy_to_target("DISKLIST.LST")) return 0;
    return INST_abort_requested() ? 0 : 1;
}

// Makes a directory below the target (the current directory) unless it is there.
static int16_t make_dir(const char* name, const char* drive, int16_t users_write = 0) {
    if (FE_sys_kind(name) == 1) return 1;
    if (INST_make_protected_dir(name, users_write)) {
        char path[INST_PATH_SIZE];
        INST_join(path, INST_state.params->target, name);
        INST_undo_dir_made(path);
        return 1;
    }
    WE_error_f(MSG_MAKE_DIR, name, drive);
    return 0;
}

int16_t INST_make_directories() {
    WE_message("Vytváření adresářů ...");
    char drive[3];
    if (!INST_target_drive(drive)) return 0;
    if (!open_list()) return 0;
    INST_PARAMS* p = INST_state.params;
    // A hand-made list may name an entry like the installer's own files, or a file at the
    // top level like another entry's directory: one would overwrite the other. Such an
    // entry is refused before anything is made for it.
    C_PLAN_NAMES names;
    int index = 0;
    while (IFL_next(p)) {
        size_t known = names.dirs.size();
        if (!names.add(p, ++index)) return 0;
        if (strcmp(p->dir, ".") == 0) continue;
        // Every entry's directory is recorded, so a shared one several times (the
        // uninstaller copes); each is made once, when it is new to the list.
        char path[INST_PATH_SIZE];
        INST_join(path, p->target, p->dir);
        UNINST_add_dir(path);
        if (names.dirs.size() > known && !make_dir(p->dir, drive)) return 0;
    }
    if (!list_ended()) return 0;
    char navrhy[INST_PATH_SIZE];
    INST_join(navrhy, p->target, "Navrhy");
    UNINST_add_dir(navrhy);
    return make_dir("Navrhy", drive, 1);
}

int16_t INST_delete_existing() {
    if (!open_list()) return 0;
    INST_PARAMS* p = INST_state.params;
    bool asked = false;
    while (IFL_next(p)) {
        char path[INST_PATH_SIZE];
        INST_entry_path(path, p->name);
        if (!FE_exists(path)) continue;
        if (!asked) {
            if (!WE_yes_no("Existující soubory budou přepsány, pokračovat")) return 0;
            asked = true;
        }
        WE_message_f("Maže se : %s", path);
        FE_delete(path);
        if (INST_abort_requested()) return 0;
    }
    if (!list_ended()) return 0;
    WE_message("");
    return 1;
}

int16_t INST_space_check(uint64_t free_clusters, uint32_t cluster_size) {
    if (!open_list()) return 0;
    // Whole 64 bits: sums of large files would wrap in 32 and pass a disk that is too small.
    uint64_t cluster = cluster_size ? cluster_size : 1;
    uint64_t clusters = 0, bytes = 0;
    INST_PARAMS* p = INST_state.params;
    while (IFL_next(p)) {
        uint64_t n = p->size / cluster + 1;
        clusters += n;
        bytes += cluster * n;
    }
    if (!list_ended()) return 0;
    clusters += 1000000 / cluster;
    bytes += 1000000;
    if (clusters <= free_clusters) return 1;
    char number[24];
    snprintf(number, sizeof number, "%llu", (unsigned long long)bytes);
    WE_error_f("Málo místa na disku, je třeba %s B", number);
    return 0;
}

static int16_t run(INST_PARAMS* params);

int16_t INST_run(INST_PARAMS* params) {
    if (WE_BROKEN_AT(!params, INST_LINE_RUN_NO_PARAMS)) return 0;
    if (WE_BROKEN_AT(!INST_state.screen, INST_LINE_RUN_NO_SCREEN)) return 0;
    INST_state.abort_request = 0;
    INST_state.params = params;
    if (!INST_hold_target()) return 0;
    // The run works in the target; afterwards the installer leaves it, so that the
    // installation can be removed while its window is still open.
    char previous_dir[IFL_PATH_MAX + 1] = "";
    FE_get_dir(previous_dir);
    int16_t done = run(params);
    if (previous_dir[0]) FE_set_dir(previous_dir);
    // The record is let go with the target, so that the next holder can take both.
    INST_close_uninstall_record();
    INST_release_target();
    // A complete installation's record holds its directories (a failed attempt's record is
    // kept by the next attempt; the memory serves one that stopped before it had a record).
    if (done) INST_forget_target_dirs();
    return done;
}

// From the target check to the free-space check: a run that fails here has installed
// nothing, and takes back what it made.
static int16_t start(INST_PARAMS* params) {
    if (!INST_check_target()) return 0;
    // A record left by an earlier run without an uninstaller (stopped, killed) is kept: what
    // that run made goes with this installation's removal; a failed start takes back only
    // its own records.
    char record[INST_PATH_SIZE];
    INST_join(record, params->target, "UNINST.LST");
    int16_t existed = FE_exists(record);
    INST_open_uninstall_record(1);
    INST_undo_record_opened(existed);
    INST_record_target_dirs();
    if (!INST_copy_readme_and_list()) return 0;
    if (!INST_make_directories()) return 0;
    UNINST_add_dir(params->target);
    if (!INST_delete_existing()) return 0;
    return INST_check_space();
}

// An installation that completed without some of its files says which.
static void report_skipped() {
    const std::vector<std::string>& skipped = INST_skipped_files();
    if (skipped.empty()) return;
    enum { SHOWN = 10 };
    std::string text = "Instalace není úplná. Tyto soubory nebyly nainstalovány (celkem " +
                       std::to_string(skipped.size()) + "):";
    for (size_t i = 0; i < skipped.size() && i < SHOWN; i++)
        text += "\n   " + IPATH_shorten(skipped[i], 100);
    if (skipped.size() > SHOWN) text += "\n   ... a další (" + std::to_string(skipped.size() - SHOWN) + ")";
    text += "\nOpravte distribuci a instalaci opakujte.";
    WE_error(text.c_str());
}

static int16_t run(INST_PARAMS* params) {
    if (!INST_normalise_paths()) return 0;
    if (!INST_check_source()) return 0;
    if (!INST_check_plan()) return 0;
    if (!INST_remove_previous()) return 0;
    INST_undo_begin();
    if (!start(params)) {
        INST_undo_run();
        return 0;
    }

    // Recorded before it is made, like everything else the run makes.
    int32_t mark = UNINST_mark();
    UNINST_add_file(params->target, "INST.LST");
    FILE_OBJ* list = nullptr;
    if (!FILE_new(list, "INST.LST") || !FILE_open(list, FILE_TEXT_WRITE)) {
        WE_error_f("Nelze otevřít soubor %s", "INST.LST");
        if (list) FILE_delete(list);
        list = nullptr;
        UNINST_withdraw(mark);
    }
    INST_state.list_file = list;
    int16_t transferred = INST_transfer();
    if (INST_state.list_file) {
        FILE_close(INST_state.list_file, 0);
        FILE_delete(INST_state.list_file);
        INST_state.list_file = nullptr;
    }
    INST_clear_info();
    if (!transferred) {
        // Without its uninstaller an installation could never be removed.
        if (INST_essential_missing()) INST_undo_run();
        return 0;
    }

    if (!INST_write_configuration()) return 0;
    IFL_close(params);
    char path[INST_PATH_SIZE];
    INST_join(path, params->target, "DISKLIST.LST");
    FE_delete(path);

    INST_start_menu();
    INST_desktop_icon();
    INST_quick_launch_icon();
    INST_register_app_path();
    INST_register_uninstall();
    INST_register_file_types();
    INST_register_config_path();
    INST_check_help();
    INST_make_function_list();
    report_skipped();
    WE_message("");
    return 1;
}
