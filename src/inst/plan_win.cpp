// The checks before anything is written at the target, and the taking back of a failed run.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/fe.h"
#include "common/file.h"
#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/ipath.h"
#include "inst/plan.h"
#include "inst/urec.h"
#include "win/we.h"

static const char MSG_NO_FILE[] = "Chybná cesta/soubor nenalezen: %s";

int16_t INST_normalise_paths() {
    INST_PARAMS* p = INST_state.params;
    struct PATH {
        char* path;
        const char* what;
    } paths[] = {{p->source, "Zdrojová cesta"}, {p->target, "Cílová cesta"}};
    for (const PATH& at : paths) {
        char normal[IFL_PATH_MAX + 1], bad[IFL_PATH_MAX + 1];
        int16_t result = IPATH_normalise(at.path, normal, bad);
        if (result != IPATH_OK) {
            WE_error(IPATH_refusal(at.what, at.path, result, bad).c_str());
            return 0;
        }
        ST_copy(at.path, normal, IFL_PATH_MAX);
    }
    // Installing into the distribution would copy its files onto themselves.
    if (IPATH_same(p->source, p->target) || FE_same_file(p->source, p->target)) {
        WE_error((std::string("Cílová cesta ") + IPATH_shorten(p->target, 120) +
                  " je adresářem distribuce, ze kterého se instaluje. Zvolte jiný cílový adresář.")
                     .c_str());
        return 0;
    }
    return 1;
}

// Of the entries of an existing target that no Korvan installation makes, the first by
// name (so that the message names the same one every time), or empty.
static std::string foreign_entry(const char* target, const std::set<std::string>& allowed) {
    WIN32_FIND_DATAW found;
    HOLD_FIND h(FindFirstFileW((WIDE_w(target) + L"*").c_str(), &found));
    if (!h) return "";
    std::string first;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::string text = WIDE_n(name.c_str());
        if (!allowed.count(PLAN_key(text.c_str())) && (first.empty() || text < first)) first = text;
    } while (FindNextFileW(h.get(), &found));
    return first;
}

int16_t INST_check_plan() {
    INST_PARAMS* p = INST_state.params;
    // The source's own list, read through a block of its own: the run's list is the
    // working copy in the target, which does not exist yet.
    INST_PARAMS list = *p;
    list.list = nullptr;
    if (!IFL_open_at(&list, p->source)) {
        if (!IFL_list_unusable(&list)) {
            char path[INST_PATH_SIZE];
            INST_join(path, p->source, "DISKLIST.LST");
            WE_error_f(MSG_NO_FILE, path);
        }
        IFL_close(&list);
        return 0;
    }
    C_PLAN_NAMES names;
    C_PLAN_PATHS paths;
    bool sound = true;
    for (int index = 1; sound && IFL_next(&list); index++) {
        sound = names.add(&list, index) != 0;
        paths.add_entry(&list);
    }
    if (IFL_list_unusable(&list)) sound = false;
    IFL_close(&list);
    if (!sound || !paths.check(p->target)) return 0;

    // A target that is there already may hold only what a Korvan installation makes: the
    // removal's clean-up would take the user's own files with it.
    if (FE_sys_kind(p->target) != 1) return 1;
    if (INST_target_forbidden(p->target)) return 0;
    std::set<std::string> allowed = names.tops;
    allowed.insert(names.dirs.begin(), names.dirs.end());
    for (const char* own : {"UNINST.LST", "INST.LST", "DISKLIST.LST", "README.TXT", "Navrhy", "EXE"})
        allowed.insert(PLAN_key(own));
    char record[INST_PATH_SIZE];
    INST_join(record, p->target, "UNINST.LST");
    PLAN_record_names(record, p->target, allowed);
    std::string foreign = foreign_entry(p->target, allowed);
    if (foreign.empty()) return 1;
    WE_error(PLAN_foreign_message(p->target, foreign.c_str()).c_str());
    return 0;
}

// ---------------------------------------------------------------------------
// Taking back a failed run.

namespace {
std::vector<std::string> dirs_made;
int32_t record_mark = -1; // where this run's records begin; -1 while UNINST.LST is not open
bool record_made = false;
} // namespace

void INST_undo_begin() {
    dirs_made.clear();
    record_mark = -1;
    record_made = false;
}

void INST_undo_dir_made(const char* path) {
    if (path) dirs_made.push_back(path);
}

void INST_undo_record_opened(int16_t existed) {
    record_made = INST_state.uninstall_file && !existed;
    record_mark = INST_state.uninstall_file ? UNINST_mark() : -1;
}

// The files this run's records name: every one of them was made, or overwritten, by it.
static void delete_recorded_files(const char* record) {
    FILE* f = FILE_sys_open(record, "rb");
    if (!f) return;
    unsigned char raw[UNINST_RECORD_SIZE];
    if (fseek(f, record_mark, SEEK_SET) == 0)
        while (fread(raw, 1, UNINST_RECORD_SIZE, f) == UNINST_RECORD_SIZE) {
            UNINST_RECORD r;
            UNINST_decode(raw, r);
            if (r.kind == UNINST_FILE && FE_sys_kind(r.text) == 0) FE_delete(r.text);
        }
    fclose(f);
}

void INST_undo_run() {
    INST_PARAMS* p = INST_state.params;
    char record[INST_PATH_SIZE];
    INST_join(record, p->target, "UNINST.LST");
    // Open files cannot be deleted: the list's working copy goes with the rest.
    IFL_close(p);
    if (INST_state.uninstall_file && record_mark >= 0) {
        FILE_flush(INST_state.uninstall_file);
        delete_recorded_files(record);
        // A record the run made, or emptied on opening (an older run's records are not
        // carried over), goes whole; else this run's records come out of it.
        if (record_made || record_mark == 0) {
            INST_close_uninstall_record();
            FE_delete(record);
        } else {
            UNINST_withdraw(record_mark);
        }
    }
    // A process's current directory cannot be removed.
    FE_set_dir("\\");
    for (auto d = dirs_made.rbegin(); d != dirs_made.rend(); ++d)
        RemoveDirectoryW(WIDE_w(d->c_str()).c_str());
    INST_undo_begin();
}
