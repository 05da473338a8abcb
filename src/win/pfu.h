// Function table: the suite's functions by id with their state, context kinds, help
// code, configuration name, handler or submenu and key; the registry of the tables; and
// the function-list file PFU_LIST.PFU.
#pragma once
#include <cstdint>

// State bits.
enum {
    PFU_NORMAL = 0x001,
    PFU_DISABLED = 0x002, // combines with PFU_CHECKED
    PFU_CHECKED = 0x004,
    PFU_MARKED = 0x008, // no effect in menus
    PFU_RIGHT = 0x010,  // right end of the menu bar; no state change clears it
    PFU_SEPARATOR = 0x020,
    PFU_SEPARATOR2 = 0x040,
    PFU_HIDDEN = 0x080,
    PFU_UNAVAILABLE = 0x100, // not offered in the current context kind
    PFU_END = 0x200          // end of a table
};

// Protection bit: the state is kept by changes that respect protection.
enum { PFU_PROTECTED = 0x0002 };

// Type bits: the context kinds that offer the entry.
enum {
    PFU_TYPE_ALL = 0x01,
    PFU_TYPE_KIND1 = 0x02,
    PFU_TYPE_KIND2 = 0x04,
    PFU_TYPE_KIND4 = 0x08,
    PFU_TYPE_KIND3 = 0x10,
    PFU_TYPE_KIND5 = 0x20,
    PFU_TYPE_KIND6 = 0x40,
    PFU_TYPE_UNLISTED = 0x80 // not written to PFU_LIST.PFU
};

// Key placeholders of a template: the key of the menu text's '&' letter, typed or with Alt.
enum { PFU_KEY_MNEMONIC = 29999, PFU_KEY_ALT_MNEMONIC = 29998 };

// Context kinds 0 to 6; copies without a context apply no filter.
enum { PFU_NO_CONTEXT = -1 };

enum { PFU_TABLES_MAX = 100 };

struct PFU_ENTRY;
// Gives the submenu's table for the menu's source object.
typedef PFU_ENTRY* (*PFU_SUBMENU)(void* source);
// Runs the command for the owner object.
typedef int16_t (*PFU_HANDLER)(void* owner);

// One function. A table is an array of entries closed by one whose state has PFU_END.
struct PFU_ENTRY {
    int32_t id; // 0 in a template: skipped
    uint16_t state;
    uint16_t protect;
    uint16_t type;
    int32_t help_code;
    PFU_SUBMENU submenu;
    PFU_HANDLER handler;
    char* config_text; // owned
    uint16_t key_code;
};

struct C_PFU {
    PFU_ENTRY* tables[PFU_TABLES_MAX];
    int32_t count; // registered tables
    int32_t total; // their entries
};

// The process-wide registry, created with the global data.
extern C_PFU* PFU_registry;

// Told the id of a function whose state changed, while the application's main window exists.
extern void (*PFU_on_function_state)(int32_t id);

// The menu text (with its '&') and the help text of a function id. Their tables lie above
// this module: the program gives the lookups before it registers tables or writes the
// list; until then every text is empty.
extern const char* (*PFU_menu_text)(int32_t id);
extern const char* (*PFU_help_text)(int32_t id);

// The two static menu templates of this program (menu bar, popup end); never registered.
extern PFU_ENTRY PFU_menu_bar[5];
extern PFU_ENTRY PFU_menu_end[3];
// Frees the configuration texts the templates took in copies.
void PFU_release_templates();

int16_t PFU_create(C_PFU*& registry);
int16_t PFU_destroy(C_PFU*& registry);
// Adds a table (kept, not copied) and gives its key placeholders their keys.
int16_t PFU_register(C_PFU* registry, PFU_ENTRY* table);

// The first entry with the id, tables in registration order; null (with the error box) when none.
PFU_ENTRY* PFU_find(C_PFU* registry, int32_t id);
uint16_t PFU_get_state(C_PFU* registry, int32_t id);
// The handler's result; 0 for a disabled or unavailable entry or one without a handler.
int16_t PFU_run(C_PFU* registry, void* owner, int32_t id);
// Applies the requested state bits to every entry with the id; protected entries are left
// alone when `respect` is set.
int16_t PFU_set_state(C_PFU* registry, int16_t respect, int32_t id, uint16_t bits);

// Copies an entry, marking it unavailable when the context kind does not offer it.
int16_t PFU_copy_entry(C_PFU* registry, int16_t context_kind, const PFU_ENTRY* source, PFU_ENTRY* target);
// Fills every entry of a template table from the registered entry of its id.
int16_t PFU_fill(C_PFU* registry, int16_t context_kind, PFU_ENTRY* templ);
// Fills the target from the first registered entry with the configuration text.
int16_t PFU_fill_by_config(C_PFU* registry, int16_t context_kind, PFU_ENTRY* target, const char* config_text);
void PFU_release_texts(PFU_ENTRY* entry);

// Writes PFU_LIST.PFU into the current directory.
int16_t PFU_write_list(C_PFU* registry);
