/*
 * Keeps a registry of function tables and finds, runs, changes, copies and lists their entries by
 * id. The registry holds pointers, so a state change writes straight into the registered arrays,
 * while menus work on templates filled with copies. Searches go through the tables in registration
 * order, each up to its PFU_END entry. Menu texts come through PFU_menu_text, which must be set
 * before PFU_register, because key placeholders are replaced there.
 */
#include "win/pfu.h"

#include <cstdio>
#include <cstring>

#include "common/cz.h"
#include "common/file.h"
#include "common/mm.h"
#include "common/st.h"
#include "swin/key.h"
#include "win/we.h"

static const char SRC[] = "..\\win\\pfu";

static const char LIST_FILE[] = "PFU_LIST.PFU";
enum { LIST_TEXT_MAX = 250 };

C_PFU* PFU_registry = nullptr;
void (*PFU_on_function_state)(int32_t id) = nullptr;
const char* (*PFU_menu_text)(int32_t id) = nullptr;
const char* (*PFU_help_text)(int32_t id) = nullptr;

// Gives a string and not null while no lookup is set, so callers can search it or test its first
// character directly.
static const char* menu_text_of(int32_t id) { return PFU_menu_text ? PFU_menu_text(id) : ""; }
static const char* help_text_of(int32_t id) { return PFU_help_text ? PFU_help_text(id) : ""; }

// Fields not named here are zero, so config_text starts as null, as the first copy into the entry
// requires. Being constexpr, it lets the templates below be ready before any constructor runs.
static constexpr PFU_ENTRY row(int32_t id, uint16_t state) {
    PFU_ENTRY e{};
    e.id = id;
    e.state = state;
    return e;
}

// Only the ids and the right-end mark are given here; PFU_fill supplies the rest from the
// registered entries.
PFU_ENTRY PFU_menu_bar[5] = {row(1000, 0), row(1006, PFU_RIGHT), row(1032, 0), row(1007, 0), row(0, PFU_END)};
PFU_ENTRY PFU_menu_end[3] = {row(5000, 0), row(5001, 0), row(0, PFU_END)};

// Tests the bit alone, whatever other bits are set. Every walk relies on it: a table without such
// an entry would be read past its end.
static bool at_end(const PFU_ENTRY* e) {
    return (e->state & PFU_END) != 0;
}

void PFU_release_templates() {
    for (PFU_ENTRY* e = PFU_menu_bar; !at_end(e); e++)
        PFU_release_texts(e);
    for (PFU_ENTRY* e = PFU_menu_end; !at_end(e); e++)
        PFU_release_texts(e);
}

// ---------------------------------------------------------------------------
// Registry.

int16_t PFU_create(C_PFU*& registry) {
    registry = new (SRC, __LINE__) C_PFU();
    if (!registry) {
        WE_no_memory();
        return 0;
    }
    registry->count = 0;
    registry->total = 0;
    return 1;
}

// Frees the registry alone; the registered tables and their texts stay with their owners.
int16_t PFU_destroy(C_PFU*& registry) {
    if (WE_BROKEN(!registry)) return 0;
    MM_destroy(registry, SRC, __LINE__);
    return 1;
}

// The key of the character after the first '&' of the id's menu text, reduced to its base
// letter: typed for PFU_KEY_MNEMONIC, with Alt for PFU_KEY_ALT_MNEMONIC.
static uint16_t mnemonic_key(int32_t id, uint16_t placeholder) {
    const char* amp = ST_find_char(menu_text_of(id), '&');
    if (!amp) return 0;
    char c[2] = {amp[1], 0};
    CZ_char_to_ascii(&c[0]);
    if (placeholder == PFU_KEY_MNEMONIC) return KEY_from_char(c[0]);
    // The Alt key is looked up by the capital letter, the typed key by the letter as written:
    // "U&lož" gives the key of 'l' when typed and of 'L' with Alt.
    ST_upper(c);
    return KEY_from_alt_char(c[0]);
}

// The table is written to and stays referenced, so it must be writable and outlive the registry. A
// registry with PFU_TABLES_MAX tables refuses another.
int16_t PFU_register(C_PFU* registry, PFU_ENTRY* table) {
    if (WE_BROKEN(!registry || !table || registry->count >= PFU_TABLES_MAX)) return 0;
    registry->tables[registry->count++] = table;
    for (PFU_ENTRY* e = table; !at_end(e); e++) {
        // The end entry is not counted: four functions and their end add 4.
        registry->total++;
        if (e->key_code == PFU_KEY_MNEMONIC || e->key_code == PFU_KEY_ALT_MNEMONIC)
            e->key_code = mnemonic_key(e->id, e->key_code);
    }
    return 1;
}

// The first entry with the id, without a report.
static PFU_ENTRY* lookup(C_PFU* registry, int32_t id) {
    for (int32_t t = 0; t < registry->count; t++)
        for (PFU_ENTRY* e = registry->tables[t]; !at_end(e); e++)
            if (e->id == id) return e;
    return nullptr;
}

// Shows an error for an unknown id, and so do PFU_get_state and PFU_run, which go through here.
// Code that may meet unknown ids uses lookup.
PFU_ENTRY* PFU_find(C_PFU* registry, int32_t id) {
    if (WE_BROKEN(!registry)) return nullptr;
    PFU_ENTRY* e = lookup(registry, id);
    if (!e) WE_error_f("Funkce (id=%d) není v žádné tabulce funkcí", (int)id);
    return e;
}

// An unknown id gives 0, the same as an entry with no state bits.
uint16_t PFU_get_state(C_PFU* registry, int32_t id) {
    PFU_ENTRY* e = PFU_find(registry, id);
    return e ? e->state : 0;
}

int16_t PFU_run(C_PFU* registry, void* owner, int32_t id) {
    PFU_ENTRY* e = PFU_find(registry, id);
    // Only these two states block a call; a hidden or separator entry with a handler still runs.
    if (!e || (e->state & (PFU_DISABLED | PFU_UNAVAILABLE)) || !e->handler) return 0;
    return e->handler(owner);
}

// ---------------------------------------------------------------------------
// State changes.

struct STATE_RULE {
    // Setting bit first removes the bits in clears; notifies tells whether PFU_on_function_state
    // hears of it.
    uint16_t bit, clears;
    bool notifies;
};

// In the order the bits are applied. Disabled and checked combine; the states from
// PFU_SEPARATOR up exclude each other and everything below PFU_RIGHT.
static const STATE_RULE STATE_RULES[] = {
    {PFU_NORMAL, 0x3FF & ~(PFU_NORMAL | PFU_RIGHT), true},
    {PFU_DISABLED, 0x3FF & ~(PFU_DISABLED | PFU_CHECKED | PFU_RIGHT), true},
    {PFU_MARKED, 0x3FF & ~(PFU_MARKED | PFU_RIGHT), true},
    {PFU_CHECKED, 0x3FF & ~(PFU_CHECKED | PFU_DISABLED | PFU_MARKED | PFU_RIGHT), true},
    {PFU_SEPARATOR, 0x3FF & ~(PFU_SEPARATOR | PFU_RIGHT), true},
    {PFU_SEPARATOR2, 0x3FF & ~(PFU_SEPARATOR2 | PFU_RIGHT), true},
    {PFU_HIDDEN, 0x3FF & ~(PFU_HIDDEN | PFU_RIGHT), false},
    {PFU_UNAVAILABLE, 0x3FF & ~(PFU_UNAVAILABLE | PFU_RIGHT), true},
    {PFU_END, 0x3FF & ~(PFU_END | PFU_RIGHT), true},
};

// Changes every entry with the id, not just the first. With PFU_CHECKED, a state of 0x012
// (disabled, right end) becomes 0x016, since those two may stay; PFU_NORMAL then makes it 0x011,
// since only the right-end bit survives.
int16_t PFU_set_state(C_PFU* registry, int16_t respect, int32_t id, uint16_t bits) {
    if (WE_BROKEN(!registry)) return 0;
    bool found = false;
    for (int32_t t = 0; t < registry->count; t++) {
        for (PFU_ENTRY* e = registry->tables[t]; !at_end(e); e++) {
            if (e->id != id) continue;
            found = true;
            // A protected entry still counts as found, so the call succeeds without changing it.
            if (respect && (e->protect & PFU_PROTECTED)) continue;
            bool notify = false;
            for (const STATE_RULE& r : STATE_RULES) {
                // A bit already set is passed over, so repeating a state clears nothing and
                // notifies nobody. Later rules work on the result of earlier ones: normal and
                // disabled requested together end as disabled.
                if (!(bits & r.bit) || (e->state & r.bit)) continue;
                e->state = (uint16_t)((e->state & ~r.clears) | r.bit);
                notify = notify || r.notifies;
            }
            // Called after all rules have run, once for each changed entry; an id in two tables
            // can thus be told twice.
            if (notify && PFU_on_function_state) PFU_on_function_state(id);
            // An entry that became the end marker ends its table here.
            if (at_end(e)) break;
        }
    }
    if (!found) {
        WE_error_f("Změna statu funkce (id=%d) - není v žádné tabulce funkcí", (int)id);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Copies.

// Type bit of each context kind besides PFU_TYPE_ALL.
static const uint16_t KIND_BITS[7] = {
    0, PFU_TYPE_KIND1, PFU_TYPE_KIND2, PFU_TYPE_KIND3, PFU_TYPE_KIND4, PFU_TYPE_KIND5, PFU_TYPE_KIND6};

// Kind 0 has no bit of its own and gets only PFU_TYPE_ALL entries. The bits do not follow the kind
// numbers (kind 3 is 0x10, kind 4 is 0x08), so they come from a table and not from a shift.
static bool offered(int16_t kind, uint16_t type) {
    if (WE_BROKEN(kind < 0 || kind > 6)) return false;
    return (type & PFU_TYPE_ALL) || (type & KIND_BITS[kind]);
}

// The target must be initialised, because its config_text is reused or freed: null or a string of
// its own.
int16_t PFU_copy_entry(C_PFU* registry, int16_t context_kind, const PFU_ENTRY* source, PFU_ENTRY* target) {
    if (WE_BROKEN(!source || !target)) return 0;
    const PFU_ENTRY* s = source;
    PFU_ENTRY* t = target;
    t->id = s->id;
    // The place at the right end belongs to the target and survives; its other state bits are
    // replaced. Source 0x004 and target 0x010 give 0x014.
    t->state = (uint16_t)(s->state | (t->state & PFU_RIGHT));
    t->protect = s->protect;
    t->type = s->type;
    if (context_kind != PFU_NO_CONTEXT && !offered(context_kind, s->type)) t->state |= PFU_UNAVAILABLE;

    t->help_code = s->help_code;
    t->submenu = s->submenu;
    t->handler = s->handler;
    // An entry has either a submenu or a handler. With both, the handler wins; with neither, the
    // error is reported and the copy goes on.
    if (t->submenu && t->handler) {
        WE_internal_error(SRC, __LINE__);
        t->submenu = nullptr;
    } else if (!t->submenu && !t->handler) {
        WE_internal_error(SRC, __LINE__);
    }

    // The target's own text buffer is reused when the source text fits in it.
    const char* text = s->config_text;
    if (!text) {
        ST_free(t->config_text);
    } else if (t->config_text != text) {
        int32_t len = ST_len(text);
        // The length of the present text stands for the size of the buffer, which is at least that
        // large. The next line allocates only on null, so it counts on ST_free clearing the
        // pointer.
        if (t->config_text && ST_len(t->config_text) < len) ST_free(t->config_text);
        if (!t->config_text && !ST_alloc(len, &t->config_text)) return 0;
        memcpy(t->config_text, text, (size_t)len + 1);
    }

    // The source's own key goes first; without one the letter after '&' in the menu text is used,
    // or 0 when there is none.
    if (s->key_code) {
        t->key_code = s->key_code;
    } else {
        const char* amp = ST_find_char(menu_text_of(s->id), '&');
        t->key_code = amp ? KEY_from_char(amp[1]) : 0;
    }
    return 1;
}

// An unregistered id is reported and its entry left as it was, while a failed copy ends the
// filling. Copies cannot shorten the template, since lookup never returns an entry with PFU_END.
int16_t PFU_fill(C_PFU* registry, int16_t context_kind, PFU_ENTRY* templ) {
    if (WE_BROKEN(!registry || !templ)) return 0;
    for (PFU_ENTRY* e = templ; !at_end(e); e++) {
        if (!e->id) continue;
        const PFU_ENTRY* s = lookup(registry, e->id);
        if (!s) {
            WE_internal_error(SRC, __LINE__);
            continue;
        }
        if (!PFU_copy_entry(registry, context_kind, s, e)) return 0;
    }
    return 1;
}

// No match gives 0 without an error box and leaves the target untouched.
int16_t PFU_fill_by_config(C_PFU* registry, int16_t context_kind, PFU_ENTRY* target, const char* config_text) {
    if (WE_BROKEN(!registry || !target || !config_text)) return 0;
    for (int32_t t = 0; t < registry->count; t++)
        for (PFU_ENTRY* e = registry->tables[t]; !at_end(e); e++)
            if (e->config_text && ST_compare(e->config_text, config_text) == 0)
                return PFU_copy_entry(registry, context_kind, e, target);
    return 0;
}

void PFU_release_texts(PFU_ENTRY* entry) {
    if (WE_BROKEN(!entry)) return;
    ST_free(entry->config_text);
}

// ---------------------------------------------------------------------------
// Function list.

// A label followed by a text, cut the way ST_append cuts.
static int16_t write_text_line(FILE_OBJ* f, const char* label, const char* text) {
    // The label counts towards the limit: its 11 characters leave 239 for the text.
    char line[LIST_TEXT_MAX + 1];
    ST_copy(line, label, LIST_TEXT_MAX);
    ST_append(line, text ? text : "", LIST_TEXT_MAX);
    return FILE_write_line(f, line);
}

// Writes seven lines, the last one separating the entries, and stops at the first that fails.
static int16_t write_entry(FILE_OBJ* f, const PFU_ENTRY* e, const char* menu_text) {
    char line[64];
    snprintf(line, sizeof line, "ID_CODE  : %d", (int)e->id);
    if (!FILE_write_line(f, line)) return 0;
    if (!write_text_line(f, "TEXT     : ", menu_text)) return 0;
    if (!write_text_line(f, "HELP     : ", help_text_of(e->id))) return 0;
    if (!write_text_line(f, "CONFIG   : ", e->config_text)) return 0;
    snprintf(line, sizeof line, "HELP_CODE: %d", (int)e->help_code);
    if (!FILE_write_line(f, line)) return 0;
    snprintf(line, sizeof line, "FT_TYPE  : 0x%04X", (unsigned)e->type);
    if (!FILE_write_line(f, line)) return 0;
    return FILE_write_line(f, " ");
}

int16_t PFU_write_list(C_PFU* registry) {
    if (WE_BROKEN(!registry)) return 0;
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, LIST_FILE)) return 0;
    if (!FILE_open(f, FILE_TEXT_WRITE)) {
        FILE_delete(f);
        return 0;
    }
    // A write that fails is reported by the file layer and makes the list a failure.
    int16_t ok = 1;
    for (int32_t t = 0; ok && t < registry->count; t++) {
        for (const PFU_ENTRY* e = registry->tables[t]; ok && !at_end(e); e++) {
            if (e->type & PFU_TYPE_UNLISTED) continue;
            const char* menu_text = menu_text_of(e->id);
            // Functions without a menu text are left out of the list.
            if (!menu_text[0]) continue;
            ok = write_entry(f, e, menu_text);
        }
    }
    // Written only after every entry went through, so this last line marks a complete list.
    if (ok) ok = FILE_write_line(f, "KONEC");
    // Closed after a failed write too; a failure in closing also makes the list a failure.
    if (!FILE_close(f, 0)) ok = 0;
    FILE_delete(f);
    return ok;
}
