// The colour table: defaults, look-up and its section of the configuration store.
#include <cstdio>
#include <cstring>

#include "common/st.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "win/we.h"

// Holds a table of colours and the way from default to stored to ready value. COL_set_defaults
// fills each field of all entries, COL_read_store then replaces the components and names from the
// store, and COL_get hands out the ready value. Reading leaves that value as it was, so the caller
// recomputes it afterwards, as WGD_load_colours does.
static const char SRC[] = "..\\swin\\wgd";

namespace {
struct DEFAULT_COLOUR {
    const char* name;
    unsigned char red, green, blue;
};
const DEFAULT_COLOUR SCHEME[16] = {
    {"černá", 0, 0, 0},
    {"modrá", 0, 0, 128},
    {"zelená", 0, 128, 0},
    {"modrozelená", 0, 128, 128},
    {"červená", 128, 0, 0},
    {"fialová", 128, 0, 128},
    {"hnědá", 192, 128, 0},
    {"světle šedá", 192, 192, 192},
    {"tmavě šedá", 128, 128, 128},
    {"světle modrá", 0, 0, 255},
    {"světle zelená", 0, 255, 0},
    {"světle modrozelená", 0, 255, 255},
    {"světle červená", 255, 0, 0},
    {"světle fialová", 255, 0, 255},
    {"žlutá", 255, 255, 0},
    {"bílá", 255, 255, 255},
};
} // namespace

void COL_set_defaults(COL_ENTRY* table) {
    if (WE_BROKEN(!table)) return;
    for (int i = 0; i < COL_COUNT; i++) {
        const DEFAULT_COLOUR& d = SCHEME[i < 15 ? i : 15];
        COL_ENTRY& e = table[i];
        e.red = d.red;
        e.green = d.green;
        e.blue = d.blue;
        e.index = (unsigned char)(i < 15 ? i : 15);
        e.value = COL_rgb(e);
        ST_copy(e.name, d.name, COL_NAME_MAX);
    }
}

uint32_t COL_get(const COL_ENTRY* table, int32_t index) {
    if (WE_BROKEN(!table || index < 0 || index >= COL_COUNT)) return 0;
    return table[index].value;
}

int16_t COL_read_store(COL_ENTRY* table, C_WCO* store) {
    if (WE_BROKEN(!table || !store)) return 0;
    if (!WCO_select(store, "CO_color_table")) return 0;
    for (int i = 0; i < COL_STORED; i++) {
        char key[32];
        snprintf(key, sizeof key, "color_table_item_%02d", i);
        WCO_RGB rgb = {};
        COL_ENTRY& e = table[i];
        if (WCO_get_rgb(store, key, &rgb)) {
            e.red = rgb.red;
            e.green = rgb.green;
            e.blue = rgb.blue;
            ST_copy(e.name, rgb.name, COL_NAME_MAX);
        } else {
            // The table's present colour goes into the store, so the defaults must be set before
            // this call.
            rgb.red = e.red;
            rgb.green = e.green;
            rgb.blue = e.blue;
            ST_copy(rgb.name, e.name, WCO_NAME_MAX);
            WCO_put_rgb(store, key, &rgb);
        }
    }
    return 1;
}

int32_t WGD_scale(int32_t pixels, int32_t dpi) {
    if (dpi < 1) dpi = 96;
    int64_t scaled = (int64_t)pixels * dpi;
    // Division cuts towards zero, so half of 96 is added away from zero first: 3 pixels at 120 dpi
    // give 360 + 48 = 408, and 408 / 96 is 4; -3 gives -4. The 64-bit product cannot overflow.
    return (int32_t)((scaled + (scaled >= 0 ? 48 : -48)) / 96);
}
