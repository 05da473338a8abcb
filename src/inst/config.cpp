#include <cstdio>
#include <cstring>

#include "common/co.h"
#include "common/st.h"
#include "inst/inst.h"
#include "inst/urec.h"
#include "swin/wco.h"
#include "win/we.h"

static const char SRC[] = "inst";

// Longest target whose derived paths (target + "EXE\SYSTEM.WCO" and the like) still fit a
// configuration value; a longer one could only be stored cut, naming another place.
enum { TARGET_MAX = WCO_VALUE_MAX - 24 };

struct DIR_VALUE {
    const char* section;
    const char* key;
    const char* tail;
};

static const DIR_VALUE DIR_VALUES[] = {
    {"CO_common", "initial_directory", "Navrhy"},
    {"CO_schematic", "schema_default_library_path", "SLIB\\"},
    {"CO_layout", "layout_default_library_path", "LLIB\\"},
    {"CO_edit", "edit_default_library_path", "ELIB\\"},
    {"CO_simulator", "default_model_library_path", "MLIB\\"},
};

int16_t INST_write_configuration() {
    const INST_PARAMS* p = INST_state.params;
    if (WE_BROKEN(!p || !WCO_store || strlen(p->target) < 3)) return 0;
    const char* target = p->target;
    if (strlen(target) > TARGET_MAX) {
        WE_error_f("Chybná cílová cesta %s", target);
        return 0;
    }
    WE_message("Zápis/oprava konfiguračního souboru");

    // The path without its drive: the installed programs put their own drive in front.
    ST_copy(CO_system.system_path, target + 2, CO_PATH_MAX);
    WCO_put_text_in(WCO_store, "CO_common", "system_path", CO_system.system_path);
    snprintf(CO_system.program_dir, sizeof CO_system.program_dir, "%sEXE\\", target);

    // A taken-over configuration keeps the directories its user chose.
    if (!INST_state.config_taken_over) {
        char value[WCO_VALUE_MAX + 1];
        for (const DIR_VALUE& d : DIR_VALUES) {
            snprintf(value, sizeof value, "%s%s", target, d.tail);
            WCO_put_text_in(WCO_store, d.section, d.key, value);
        }
    }

    char path[WCO_PATH_MAX + 1];
    snprintf(path, sizeof path, "%sEXE\\SYSTEM.WCO", target);
    // Recorded before it is written, so that a run killed meanwhile leaves it recorded.
    UNINST_add_file(target, "EXE", "SYSTEM.WCO");
    // The file layer reports a failed save; the installation goes on without it.
    WCO_save_always(WCO_store, path);

    WE_message("");
    return 1;
}
