// The transfer stage: every listed file from the distribution into the target.
#include <cstdio>
#include <cstring>

#include "common/fe.h"
#include "common/mm.h"
#include "common/st.h"
#include "inst/inst.h"
#include "inst/urec.h"
#include "pack/copy.h"
#include "win/we.h"
#include "zip/zip_util.h"

static const char SRC[] = "inst";

static const char MSG_COPY[] = "Kopíruje se %s -> %s ...";

int16_t INST_show_entry() {
    C_INST_FORM* form = INST_state.screen;
    const INST_PARAMS* p = INST_state.params;
    if (!form || !p) return 1;
    char line[INST_PATH_SIZE], path[INST_PATH_SIZE];
    INST_entry_path(path, p->name);
    ST_copy(line, "Instaluje se  : ", 0);
    ST_append(line, path, 80);
    form->set_info_line(18, line);
    snprintf(line, sizeof line, "Popis souboru : %s", p->description);
    form->set_info_line(19, line);
    snprintf(line, sizeof line, "Číslo diskety : %d", p->disk + 1);
    form->set_info_line(20, line);
    return 1;
}

// Windows names are case-blind: a packed copy whose name differs only in case from the
// unpacked file is that file.
static bool same_name(const char* a, const char* b) {
    char x[IFL_NAME_MAX + 1], y[IFL_NAME_MAX + 1];
    ST_copy(x, a, IFL_NAME_MAX);
    ST_copy(y, b, IFL_NAME_MAX);
    ST_upper(x);
    ST_upper(y);
    return strcmp(x, y) == 0;
}

int16_t INST_unpack() {
    const INST_PARAMS* p = INST_state.params;
    if (WE_BROKEN(!p)) return 0;
    // Deleting the target name would delete the packed copy when both names are one file.
    if (!same_name(p->name, p->stored) && FE_exists(p->name)) FE_delete(p->name);
    C_ZIP* zip = new (SRC, __LINE__) C_ZIP();
    if (!zip) {
        WE_no_memory();
        return 0;
    }
    int16_t ok = zip->decompress_file(p->stored, p->name);
    if (!ok) WE_error(C_ZIP::ZIP_error_text(zip->last_error()));
    MM_destroy(zip, SRC, __LINE__);
    return ok;
}

// Copies and reports a failed copy with the file the step started from.
static int16_t copy(const char* from, const char* to) {
    WE_message_f(MSG_COPY, from, to);
    if (COPY_file(from, to)) return 1;
    WE_error_f("Chyba při kopírování souboru %s", from);
    return 0;
}

// Finds the stored file, asking for the entry's diskette when the medium lacks it.
// 1: present, 0: stop the run, -1: skip the entry.
static int16_t find_source(const char* source) {
    if (!FE_exists(source)) {
        INST_state.disk = INST_state.params->disk;
        for (;;) {
            char text[40];
            snprintf(text, sizeof text, "Vlož DISK%d", INST_state.disk + 1);
            WE_notice(text);
            if (INST_check_disk_label()) break;
            if (!WE_yes_no("Zkusit znovu")) return 0;
        }
    }
    if (FE_exists(source)) return 1;
    return WE_yes_no_f("Soubor %s nenalezen, vynechat", source) ? -1 : 0;
}

static bool variant_name(const char* name) {
    static const char* const VARIANTS[] = {"VARIA.EXE", "VARIB.EXE", "VARIC.EXE", "VARID.EXE"};
    char upper[IFL_NAME_MAX + 1];
    ST_copy(upper, name, IFL_NAME_MAX);
    ST_upper(upper);
    for (const char* v : VARIANTS)
        if (strcmp(upper, v) == 0) return true;
    return false;
}

// One entry of a packed distribution; 1 installed, 0 stop, -1 unpacking failed.
static int16_t transfer_packed(const char* source, const char* installed) {
    const INST_PARAMS* p = INST_state.params;
    char packed[INST_PATH_SIZE], unpacked[INST_PATH_SIZE];
    INST_join(packed, p->target, p->stored);
    INST_join(unpacked, p->target, p->name);
    if (!copy(source, packed)) return 0;
    UNINST_add_file(packed);
    WE_message("");
    if (INST_abort_requested()) return 0;
    WE_message_f("Rozbaluje se %s ...", packed);
    if (!INST_unpack()) return -1;
    UNINST_add_file(p->target, p->name);
    WE_message("");
    if (INST_abort_requested()) return 0;
    if (!same_name(p->name, p->stored)) FE_delete(packed);
    if (strcmp(p->dir, ".") != 0) {
        if (!copy(unpacked, installed)) return 0;
        UNINST_add_file(installed);
        WE_message("");
        FE_delete(unpacked);
    }
    return 1;
}

int16_t INST_transfer() {
    INST_PARAMS* p = INST_state.params;
    if (WE_BROKEN(!p)) return 0;
    INST_state.disk = 0;
    if (!INST_check_disk_label()) return 0;
    if (!IFL_open(p)) {
        if (!IFL_list_unusable(p)) WE_error_f("Chybná cesta/soubor nenalezen: %s", "DISKLIST.LST");
        return 0;
    }
    while (IFL_next(p)) {
        INST_show_entry();
        char source[INST_PATH_SIZE], installed[INST_PATH_SIZE];
        INST_join(source, p->source, p->stored);
        INST_entry_path(installed, p->name);
        int16_t found = find_source(source);
        if (found == 0) return 0;
        if (found < 0) continue;
        if (INST_abort_requested()) return 0;
        if (p->packed) {
            int16_t done = transfer_packed(source, installed);
            if (done == 0) return 0;
            if (done < 0) continue;
        } else {
            if (!copy(source, installed)) return 0;
            UNINST_add_file(installed);
            WE_message("");
            if (INST_abort_requested()) return 0;
        }
        if (variant_name(p->name)) {
            char main_exe[INST_PATH_SIZE];
            INST_entry_path(main_exe, "VXL5.EXE");
            FE_delete(main_exe);
            FE_rename(installed, main_exe);
            UNINST_add_file(main_exe);
        }
        IFL_write_inst_line(INST_state.list_file, p);
    }
    if (IFL_list_unusable(p)) return 0;
    INST_clear_info();
    return 1;
}
