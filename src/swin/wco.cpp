#include "swin/wco.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/fe.h"
#include "common/file.h"
#include "common/mm.h"
#include "common/qsearch.h"
#include "common/st.h"
#include "util/ets.h"
#include "win/we.h"

static const char SRC[] = "..\\swin\\wco";

enum {
    SECTION_SLOTS = 20,
    SECTION_GROW = 5,
    ENTRY_SLOTS = 100,
    ENTRY_GROW = 10,
    SLOTS_MAX = 32767,
    KEY_FIELD = 42,        // "   key" padded to this width, then "=  value"
    LINE_MAX_CHARS = 4096, // longest line kept when reading; a written key line is at most 1046
    LINE_BUF = 3 + WCO_NAME_MAX + 3 + WCO_VALUE_MAX + 2
};

static_assert(offsetof(WCO_RGB, name) == 8, "the name of an RGB record begins at its ninth byte");

static const char HEADER[] = "Konfiguracni soubor Korvan";
static const char MSG_READ[] = "Ze souboru %s nelze číst";

// Keys dropped from every file read; a null key drops the whole section.
static const struct {
    const char* section;
    const char* key;
} OBSOLETE[] = {
    {"CO_common", "browse_timeout"},
    {"CO_common", "use_local_config"},
    {"CO_common", "make_text_file_without_czech"},
    {"CO_common", "xmax_ratsnest_points"},
    {"CO_common", "real_schema_sjoin_width"},
    {"CO_gex_output", "default_gex_config_extension"},
    {"TP_table_print_window", "text_space"},
    {"CO_gerin_input", "default_gerin_input_file"},
};

C_WCO* WCO_store = nullptr;

// Outcome of storing one value: reading goes on after a refused line but stops when memory is out.
enum PUT_RESULT { PUT_OK, PUT_REFUSED, PUT_STOP };

// ---------------------------------------------------------------------------
// Names and values.

static bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The trimmed part of a text as start and length.
static void trimmed_span(const char* text, const char** start, size_t* len) {
    while (blank(*text))
        text++;
    size_t n = strlen(text);
    while (n && blank(text[n - 1]))
        n--;
    *start = text;
    *len = n;
}

// A line break inside a name or value would split its line in the file.
static bool has_line_break(const char* text, size_t len) {
    for (size_t i = 0; i < len; i++)
        if (text[i] == '\n' || text[i] == '\r') return true;
    return false;
}

// While a file is read, what is wrong with its text is damage of outside data: counted
// here, for the caller to report once, instead of an internal error for every line.
static int32_t* reading_damage = nullptr;

static bool broken_text(bool broken, int16_t line) {
    if (!broken) return false;
    if (reading_damage)
        ++*reading_damage;
    else
        WE_internal_error(SRC, line);
    return true;
}

// The caller's key or section name trimmed and cut to 40 characters, into out (41 bytes).
// The caller's text is never changed.
static int16_t take_name(const char* text, char* out, bool is_key) {
    if (WE_BROKEN(!text)) return 0;
    const char* start;
    size_t len;
    trimmed_span(text, &start, &len);
    if (broken_text(!len, __LINE__)) return 0;
    if (len > WCO_NAME_MAX) {
        broken_text(true, __LINE__);
        len = WCO_NAME_MAX;
        while (len && blank(start[len - 1]))
            len--;
    }
    // A key with '=' would be split at it when read back.
    if (WE_BROKEN(has_line_break(start, len) || (is_key && memchr(start, '=', len)))) return 0;
    memcpy(out, start, len);
    out[len] = 0;
    return 1;
}

static int16_t sign(int c) {
    return (int16_t)(c < 0 ? -1 : c > 0 ? 1 : 0);
}

static int16_t compare_section(void* array, int16_t i, const void* key) {
    return sign(ST_compare_cz(((C_WCO_SECTION*)array)[i].name, (const char*)key));
}

static int16_t compare_entry(void* array, int16_t i, const void* key) {
    return sign(ST_compare_cz(((WCO_ENTRY*)array)[i].key, (const char*)key));
}

// Binary search; 1 with the position of an equal name, or 0 with the position after which the
// name belongs (-1: at the front).
static int16_t search(int16_t count, void* array, const char* key, int16_t* pos, QSEARCH_COMPARE compare) {
    if (QSEARCH_find(count, array, key, pos, compare)) return 1;
    // Names that differ in case and diacritics can make the Czech order contradict itself, and
    // the search may then pass an equal name by, noticed or not; a scan still finds it, so that
    // a stored name is never missed or stored twice.
    int16_t before = -1;
    for (int16_t i = 0; i < count; i++) {
        int16_t c = compare(array, i, key);
        if (c == 0) {
            *pos = i;
            return 1;
        }
        if (c < 0) before = i;
    }
    if (*pos == -2) *pos = before;
    return 0;
}

// A copy of an array in a larger block; the old block is freed.
static void* grown(void* old, int32_t count, int32_t slots, int32_t size, int line) {
    void* p = MM_calloc(slots, size, SRC, line);
    if (!p) {
        WE_no_memory();
        return nullptr;
    }
    if (old) {
        if (count) memcpy(p, old, (size_t)count * (size_t)size);
        MM_free(old, SRC, line);
    }
    return p;
}

// ---------------------------------------------------------------------------
// Sections and entries.

static void free_section(C_WCO_SECTION& s) {
    for (int16_t i = 0; i < s.entry_count; i++) {
        ST_free(s.entries[i].key);
        ST_free(s.entries[i].value);
    }
    if (s.entries) MM_free(s.entries, SRC, __LINE__);
    s.entries = nullptr;
    s.entry_count = s.entry_slots = 0;
    ST_free(s.name);
}

static void remove_section(C_WCO* store, int16_t index) {
    free_section(store->sections[index]);
    memmove(&store->sections[index], &store->sections[index + 1],
            (size_t)(store->section_count - index - 1) * sizeof(C_WCO_SECTION));
    store->section_count--;
    memset(&store->sections[store->section_count], 0, sizeof(C_WCO_SECTION));
    if (store->current == index)
        store->current = -1;
    else if (store->current > index)
        store->current--;
    store->changed = 1;
}

static void remove_entry(C_WCO_SECTION& s, int16_t index) {
    ST_free(s.entries[index].key);
    ST_free(s.entries[index].value);
    memmove(&s.entries[index], &s.entries[index + 1], (size_t)(s.entry_count - index - 1) * sizeof(WCO_ENTRY));
    s.entry_count--;
    s.entries[s.entry_count].key = s.entries[s.entry_count].value = nullptr;
    s.changed = 1;
}

// Index of the section of a name already taken by take_name; creates it in its sorted place
// when asked. -1 when it is missing and not created; -2 when it cannot be created.
static int16_t find_section(C_WCO* store, const char* name, bool create) {
    int16_t pos;
    if (search(store->section_count, store->sections, name, &pos, compare_section)) return pos;
    if (!create) return -1;
    if (WE_BROKEN(store->section_count >= SLOTS_MAX)) return -2;
    if (store->section_count >= store->section_slots) {
        int32_t slots = store->section_slots + SECTION_GROW;
        if (slots > SLOTS_MAX) slots = SLOTS_MAX;
        void* p = grown(store->sections, store->section_count, slots, sizeof(C_WCO_SECTION), __LINE__);
        if (!p) return -2;
        store->sections = (C_WCO_SECTION*)p;
        store->section_slots = (int16_t)slots;
    }
    C_WCO_SECTION s = {};
    s.entries = (WCO_ENTRY*)MM_calloc(ENTRY_SLOTS, sizeof(WCO_ENTRY), SRC, __LINE__);
    if (!s.entries) {
        WE_no_memory();
        return -2;
    }
    s.entry_slots = ENTRY_SLOTS;
    if (!ST_dup(name, &s.name)) {
        MM_free(s.entries, SRC, __LINE__);
        return -2;
    }
    int16_t at = (int16_t)(pos + 1);
    memmove(&store->sections[at + 1], &store->sections[at],
            (size_t)(store->section_count - at) * sizeof(C_WCO_SECTION));
    store->sections[at] = s;
    store->section_count++;
    if (store->current >= at) store->current++;
    store->changed = 1;
    return at;
}

// Stores a value (trimmed and cut here) under a key already taken by take_name.
static PUT_RESULT put_value(C_WCO_SECTION& s, const char* key, const char* text) {
    if (WE_BROKEN(!text)) return PUT_REFUSED;
    const char* start;
    size_t len;
    trimmed_span(text, &start, &len);
    if (len > WCO_VALUE_MAX) {
        broken_text(true, __LINE__);
        len = WCO_VALUE_MAX;
        while (len && blank(start[len - 1]))
            len--;
    }
    if (WE_BROKEN(has_line_break(start, len))) return PUT_REFUSED;
    int16_t pos;
    bool found = search(s.entry_count, s.entries, key, &pos, compare_entry);
    if (found && strlen(s.entries[pos].value) == len && !memcmp(s.entries[pos].value, start, len)) return PUT_OK;

    char* value;
    if (!ST_alloc((int32_t)len, &value)) return PUT_STOP;
    memcpy(value, start, len);
    if (found) {
        ST_free(s.entries[pos].value);
        s.entries[pos].value = value;
        s.changed = 1;
        return PUT_OK;
    }
    if (s.entry_count >= SLOTS_MAX) {
        WE_internal_error(SRC, __LINE__);
        ST_free(value);
        return PUT_STOP;
    }
    if (s.entry_count >= s.entry_slots) {
        int32_t slots = s.entry_slots + ENTRY_GROW;
        if (slots > SLOTS_MAX) slots = SLOTS_MAX;
        void* p = grown(s.entries, s.entry_count, slots, sizeof(WCO_ENTRY), __LINE__);
        if (!p) {
            ST_free(value);
            return PUT_STOP;
        }
        s.entries = (WCO_ENTRY*)p;
        s.entry_slots = (int16_t)slots;
    }
    char* key_copy;
    if (!ST_dup(key, &key_copy)) {
        ST_free(value);
        return PUT_STOP;
    }
    int16_t at = (int16_t)(pos + 1);
    memmove(&s.entries[at + 1], &s.entries[at], (size_t)(s.entry_count - at) * sizeof(WCO_ENTRY));
    s.entries[at].key = key_copy;
    s.entries[at].value = value;
    s.entry_count++;
    s.changed = 1;
    return PUT_OK;
}

// The stored value of a key, or null when the key is missing or cannot be a key.
static const char* find_value(C_WCO_SECTION* s, const char* key) {
    char name[WCO_NAME_MAX + 1];
    if (!s || !take_name(key, name, true)) return nullptr;
    int16_t pos;
    if (!search(s->entry_count, s->entries, name, &pos, compare_entry)) return nullptr;
    return s->entries[pos].value;
}

static int16_t store_value(C_WCO_SECTION* s, const char* key, const char* text) {
    char name[WCO_NAME_MAX + 1];
    if (!s || !take_name(key, name, true)) return 0;
    return put_value(*s, name, text) == PUT_OK ? 1 : 0;
}

// The section the current-section operations act on; null (an internal error) when none is selected.
static C_WCO_SECTION* current_section(C_WCO* store) {
    if (WE_BROKEN(!store || store->current < 0 || store->current >= store->section_count)) return nullptr;
    return &store->sections[store->current];
}

static C_WCO_SECTION* named_section(C_WCO* store, const char* section, bool create) {
    char name[WCO_NAME_MAX + 1];
    if (WE_BROKEN(!store)) return nullptr;
    if (!take_name(section, name, false)) return nullptr;
    int16_t i = find_section(store, name, create);
    return i >= 0 ? &store->sections[i] : nullptr;
}

// ---------------------------------------------------------------------------
// The store.

int16_t WCO_new(C_WCO*& store) {
    store = new (SRC, __LINE__) C_WCO;
    if (!store) {
        WE_no_memory();
        return 0;
    }
    store->sections = (C_WCO_SECTION*)MM_calloc(SECTION_SLOTS, sizeof(C_WCO_SECTION), SRC, __LINE__);
    if (!store->sections) {
        MM_destroy(store, SRC, __LINE__);
        WE_no_memory();
        return 0;
    }
    store->section_slots = SECTION_SLOTS;
    store->section_count = 0;
    store->file_name[0] = 0;
    store->current = -1;
    store->changed = 0;
    store->damaged_lines = 0;
    return 1;
}

int16_t WCO_delete(C_WCO*& store) {
    if (WE_BROKEN(!store)) return 0;
    for (int16_t i = 0; i < store->section_count; i++)
        free_section(store->sections[i]);
    if (store->sections) MM_free(store->sections, SRC, __LINE__);
    store->sections = nullptr;
    MM_destroy(store, SRC, __LINE__);
    return 1;
}

int16_t WCO_select(C_WCO* store, const char* section) {
    if (WE_BROKEN(!store)) return 0;
    if (!section) {
        store->current = -1;
        return 1;
    }
    char name[WCO_NAME_MAX + 1];
    if (!take_name(section, name, false)) return 0;
    int16_t i = find_section(store, name, true);
    if (i < 0) return 0;
    store->current = i;
    return 1;
}

// ---------------------------------------------------------------------------
// Reading and writing the file.

// The next line whole, without its line end; the part of a line beyond LINE_MAX_CHARS is
// dropped. 0 at the end of the file, -1 on a read error.
static int read_line(FILE* stream, char* line) {
    size_t n = 0;
    int c;
    bool any = false;
    while ((c = getc(stream)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n < LINE_MAX_CHARS) line[n++] = (char)c;
    }
    if (c == EOF && ferror(stream)) return -1;
    // A file with CR LF line ends read where the stream does not translate them.
    if (n && line[n - 1] == '\r') n--;
    line[n] = 0;
    return any ? 1 : 0;
}

static bool starts_with(const char* text, const char* prefix) {
    return !strncmp(text, prefix, strlen(prefix));
}

// Merges the lines of an open file into the store; 0 when reading had to stop.
static int16_t read_lines(C_WCO* store, FILE_OBJ* f) {
    char line[LINE_MAX_CHARS + 1];
    int16_t open = -1;
    bool skipping = false; // inside a section whose name was unusable
    int got;
    while ((got = read_line(f->stream, line)) > 0) {
        ST_trim(line);
        size_t len = strlen(line);
        if (!len) continue;
        if (starts_with(line, "BEGIN[") && line[len - 1] == ']') {
            line[len - 1] = 0;
            char name[WCO_NAME_MAX + 1];
            open = -1;
            // A section with an unusable name is left out; the rest of the file is still read.
            skipping = !take_name(line + 6, name, false);
            if (skipping) continue;
            open = find_section(store, name, true);
            if (open < 0) return 0;
            continue;
        }
        if (starts_with(line, "END[") && line[len - 1] == ']') {
            open = -1;
            skipping = false;
            continue;
        }
        char* eq = strchr(line, '=');
        if (!eq) continue;
        *eq = 0;
        const char* key_start;
        size_t key_len;
        trimmed_span(line, &key_start, &key_len);
        if (!key_len || skipping) continue;
        if (open < 0) {
            broken_text(true, __LINE__); // a key line outside any section
            continue;
        }
        char key[WCO_NAME_MAX + 1];
        if (!take_name(line, key, true)) continue;
        if (put_value(store->sections[open], key, eq + 1) == PUT_STOP) return 0;
    }
    if (got < 0) {
        WE_error_f(MSG_READ, f->name);
        return 0;
    }
    return 1;
}

static void remove_empty_sections(C_WCO* store) {
    for (int16_t i = store->section_count - 1; i >= 0; i--)
        if (!store->sections[i].entry_count) remove_section(store, i);
}

// What every reading ends with: marks cleared, empty sections and obsolete keys removed.
static void tidy_after_reading(C_WCO* store) {
    store->changed = 0;
    for (int16_t i = 0; i < store->section_count; i++)
        store->sections[i].changed = 0;
    remove_empty_sections(store);
    for (const auto& o : OBSOLETE) {
        int16_t i = find_section(store, o.section, false);
        if (i < 0) continue;
        if (!o.key) {
            remove_section(store, i);
            continue;
        }
        C_WCO_SECTION& s = store->sections[i];
        int16_t pos;
        if (search(s.entry_count, s.entries, o.key, &pos, compare_entry)) remove_entry(s, pos);
    }
    remove_empty_sections(store);
    // A removed key must reach the file with the next save.
    for (int16_t i = 0; i < store->section_count; i++)
        if (store->sections[i].changed) store->changed = 1;
}

int16_t WCO_load(C_WCO* store, const char* path) {
    if (WE_BROKEN(!store || !path || strlen(path) > WCO_PATH_MAX)) return 0;
    strcpy(store->file_name, path);
    if (!FE_exists(path)) return 0;
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, path)) return 0;
    if (!FILE_open(f, FILE_TEXT_READ)) {
        FILE_delete(f);
        return 0;
    }
    store->damaged_lines = 0;
    reading_damage = &store->damaged_lines;
    int16_t ok = read_lines(store, f);
    reading_damage = nullptr;
    FILE_delete(f);
    tidy_after_reading(store);
    return ok;
}

// One line of text and its line end; the stream's text mode makes that CR LF on Windows.
// Lines are written whole: a cut line would change the value it holds.
static bool write_text(FILE_OBJ* f, const char* text) {
    char line[LINE_BUF + 2];
    size_t len = strlen(text);
    if (WE_BROKEN(len > LINE_BUF)) return false;
    memcpy(line, text, len);
    line[len++] = '\n';
    return FILE_write(f, line, (int32_t)len) == 1;
}

static bool write_section(FILE_OBJ* f, const C_WCO_SECTION& s) {
    char line[LINE_BUF + 1];
    snprintf(line, sizeof line, "BEGIN[%s]", s.name);
    if (!write_text(f, line)) return false;
    for (int16_t i = 0; i < s.entry_count; i++) {
        const WCO_ENTRY& e = s.entries[i];
        if (!e.key || !e.value) continue;
        // Keys too long for the field are written whole rather than cut.
        int n = snprintf(line, sizeof line, "   %s", e.key);
        while (n < KEY_FIELD)
            line[n++] = ' ';
        snprintf(line + n, sizeof line - (size_t)n, "=  %s", e.value);
        if (!write_text(f, line)) return false;
    }
    snprintf(line, sizeof line, "END[%s]", s.name);
    return write_text(f, line) && write_text(f, "");
}

static int16_t write_file(C_WCO* store) {
    // Until the file is written whole, the next save must write it again.
    store->changed = 1;
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, store->file_name)) return 0;
    if (!FILE_open(f, FILE_TEXT_WRITE)) {
        FILE_delete(f);
        return 0;
    }
    bool ok = write_text(f, HEADER) && write_text(f, "");
    for (int16_t i = 0; ok && i < store->section_count; i++)
        if (store->sections[i].entry_count) ok = write_section(f, store->sections[i]);
    if (!FILE_close(f, 0)) ok = false;
    FILE_delete(f);
    if (!ok) return 0;
    store->changed = 0;
    for (int16_t i = 0; i < store->section_count; i++)
        store->sections[i].changed = 0;
    return 1;
}

int16_t WCO_save(C_WCO* store, const char* path) {
    if (WE_BROKEN(!store || (path && strlen(path) > WCO_PATH_MAX))) return 0;
    bool needed = store->changed != 0;
    if (path) {
        char a[WCO_PATH_MAX + 1], b[WCO_PATH_MAX + 1];
        strcpy(a, path);
        strcpy(b, store->file_name);
        ST_upper(a);
        ST_upper(b);
        if (strcmp(a, b)) {
            strcpy(store->file_name, path);
            needed = true;
        }
    }
    if (WE_BROKEN(!store->file_name[0])) return 0;
    for (int16_t i = 0; !needed && i < store->section_count; i++)
        needed = store->sections[i].changed != 0;
    if (!needed && FE_exists(store->file_name)) return 1;
    return write_file(store);
}

int16_t WCO_save_always(C_WCO* store, const char* path) {
    if (WE_BROKEN(!store)) return 0;
    store->changed = 1;
    return WCO_save(store, path);
}

// ---------------------------------------------------------------------------
// Typed values on one section.

// The value of a key copied into a work buffer for the scanners.
static bool value_copy(C_WCO_SECTION* s, const char* key, char* work) {
    const char* v = find_value(s, key);
    if (!v) return false;
    ST_copy(work, v, WCO_VALUE_MAX);
    return true;
}

static int16_t get_text(C_WCO_SECTION* s, const char* key, char* buffer, int32_t limit) {
    if (WE_BROKEN(!buffer || limit < 0)) return 0;
    const char* v = find_value(s, key);
    if (!v) return 0;
    size_t n = strlen(v);
    if (n > (size_t)limit) n = (size_t)limit;
    memcpy(buffer, v, n);
    buffer[n] = 0;
    return 1;
}

static int16_t get_int(C_WCO_SECTION* s, const char* key, int32_t* value) {
    char work[WCO_VALUE_MAX + 1];
    if (WE_BROKEN(!value)) return 0;
    if (!value_copy(s, key, work)) return 0;
    return ETS_read_int(work, value);
}

static int16_t put_int(C_WCO_SECTION* s, const char* key, int32_t value) {
    char work[16];
    snprintf(work, sizeof work, "%d", (int)value);
    return store_value(s, key, work);
}

static int16_t get_yes_no(C_WCO_SECTION* s, const char* key, int16_t* flag) {
    if (WE_BROKEN(!flag)) return 0;
    const char* v = find_value(s, key);
    if (!v) return 0;
    *flag = ETS_yes_no_value(v);
    return 1;
}

static int16_t put_yes_no(C_WCO_SECTION* s, const char* key, int16_t flag) {
    return store_value(s, key, ETS_yes_no_name(flag));
}

// A required comma: blanks, then ','.
static bool read_comma(char* work) {
    const char* p = work;
    while (blank(*p))
        p++;
    return *p == ',' && ETS_skip_comma(work);
}

// ---------------------------------------------------------------------------
// Current-section operations.

int16_t WCO_get_text(C_WCO* store, const char* key, char* buffer, int32_t limit) {
    C_WCO_SECTION* s = current_section(store);
    return s ? get_text(s, key, buffer, limit) : 0;
}

int16_t WCO_put_text(C_WCO* store, const char* key, const char* text) {
    C_WCO_SECTION* s = current_section(store);
    return s ? store_value(s, key, text) : 0;
}

int16_t WCO_get_int(C_WCO* store, const char* key, int32_t* value) {
    C_WCO_SECTION* s = current_section(store);
    return s ? get_int(s, key, value) : 0;
}

int16_t WCO_put_int(C_WCO* store, const char* key, int32_t value) {
    C_WCO_SECTION* s = current_section(store);
    return s ? put_int(s, key, value) : 0;
}

int16_t WCO_get_short(C_WCO* store, const char* key, int16_t* value) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    if (WE_BROKEN(!value)) return 0;
    return value_copy(s, key, work) ? ETS_read_short(work, value) : 0;
}

int16_t WCO_put_short(C_WCO* store, const char* key, int16_t value) {
    return WCO_put_int(store, key, value);
}

// Doubles are read with single precision, as the scanner reads every real.
template <class T> static int16_t get_real(C_WCO* store, const char* key, T* value) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    if (WE_BROKEN(!value)) return 0;
    float v;
    if (!value_copy(s, key, work) || !ETS_read_real(work, &v)) return 0;
    *value = v;
    return 1;
}

int16_t WCO_get_real(C_WCO* store, const char* key, float* value) {
    return get_real(store, key, value);
}

int16_t WCO_put_real(C_WCO* store, const char* key, float value) {
    return WCO_put_double(store, key, value);
}

int16_t WCO_get_double(C_WCO* store, const char* key, double* value) {
    return get_real(store, key, value);
}

int16_t WCO_put_double(C_WCO* store, const char* key, double value) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    snprintf(work, sizeof work, "%f", value);
    return store_value(s, key, work);
}

int16_t WCO_get_2real(C_WCO* store, const char* key, float* x, float* y) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    if (WE_BROKEN(!x || !y)) return 0;
    float a, b;
    if (!value_copy(s, key, work) || !ETS_read_real(work, &a)) return 0;
    ETS_skip_comma(work);
    if (!ETS_read_real(work, &b)) return 0;
    *x = a;
    *y = b;
    return 1;
}

int16_t WCO_put_2real(C_WCO* store, const char* key, float x, float y) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    snprintf(work, sizeof work, "%f %f", (double)x, (double)y);
    return store_value(s, key, work);
}

int16_t WCO_get_4real(C_WCO* store, const char* key, float* x1, float* y1, float* x2, float* y2) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    if (WE_BROKEN(!x1 || !y1 || !x2 || !y2)) return 0;
    float v[4];
    if (!value_copy(s, key, work)) return 0;
    for (int i = 0; i < 4; i++)
        if ((i && !read_comma(work)) || !ETS_read_real(work, &v[i])) return 0;
    *x1 = v[0];
    *y1 = v[1];
    *x2 = v[2];
    *y2 = v[3];
    return 1;
}

int16_t WCO_put_4real(C_WCO* store, const char* key, float x1, float y1, float x2, float y2) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    snprintf(work, sizeof work, "%f, %f, %f, %f", (double)x1, (double)y1, (double)x2, (double)y2);
    return store_value(s, key, work);
}

int16_t WCO_get_yes_no(C_WCO* store, const char* key, int16_t* flag) {
    C_WCO_SECTION* s = current_section(store);
    return s ? get_yes_no(s, key, flag) : 0;
}

int16_t WCO_put_yes_no(C_WCO* store, const char* key, int16_t flag) {
    C_WCO_SECTION* s = current_section(store);
    return s ? put_yes_no(s, key, flag) : 0;
}

// The enumerations: every text maps to some value, so these gets fail only for a missing key.
template <class T> static int16_t get_enum(C_WCO* store, const char* key, T* out, T (*value_of)(const char*)) {
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    if (WE_BROKEN(!out)) return 0;
    const char* v = find_value(s, key);
    if (!v) return 0;
    *out = value_of(v);
    return 1;
}

// A null name is a value outside its table, already reported by the enumeration.
template <class T> static int16_t put_name(C_WCO* store, const char* key, const char* (*name_of)(T value), T value) {
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    const char* name = name_of(value);
    return name ? store_value(s, key, name) : 0;
}

int16_t WCO_get_colour(C_WCO* store, const char* key, unsigned char* colour) {
    return get_enum(store, key, colour, ETS_colour_value);
}

int16_t WCO_put_colour(C_WCO* store, const char* key, unsigned char colour) {
    return put_name(store, key, ETS_colour_name, colour);
}

int16_t WCO_get_draw_mode(C_WCO* store, const char* key, unsigned char* mode) {
    return get_enum(store, key, mode, ETS_draw_mode_value);
}

int16_t WCO_put_draw_mode(C_WCO* store, const char* key, unsigned char mode) {
    return put_name(store, key, ETS_draw_mode_name, mode);
}

int16_t WCO_get_code_page(C_WCO* store, const char* key, int16_t* code_page) {
    return get_enum(store, key, code_page, ETS_code_page_value);
}

int16_t WCO_put_code_page(C_WCO* store, const char* key, int16_t code_page) {
    return put_name(store, key, ETS_code_page_name, code_page);
}

int16_t WCO_get_unit(C_WCO* store, const char* key, int16_t* unit) {
    return get_enum(store, key, unit, ETS_unit_value);
}

int16_t WCO_put_unit(C_WCO* store, const char* key, int16_t unit) {
    return put_name(store, key, ETS_unit_name, unit);
}

int16_t WCO_get_cursor(C_WCO* store, const char* key, int16_t* cursor) {
    return get_enum(store, key, cursor, ETS_cursor_value);
}

int16_t WCO_put_cursor(C_WCO* store, const char* key, int16_t cursor) {
    return put_name(store, key, ETS_cursor_name, cursor);
}

int16_t WCO_get_key(C_WCO* store, const char* key, int16_t* code) {
    return get_enum(store, key, code, ETS_key_value);
}

int16_t WCO_put_key(C_WCO* store, const char* key, int16_t code) {
    return put_name(store, key, ETS_key_name, code);
}

int16_t WCO_get_rgb(C_WCO* store, const char* key, WCO_RGB* rgb) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    if (WE_BROKEN(!rgb)) return 0;
    if (!value_copy(s, key, work)) return 0;
    int32_t c[3];
    for (int i = 0; i < 3; i++) {
        if ((i && !read_comma(work)) || !ETS_read_int(work, &c[i])) return 0;
        if (c[i] < 0 || c[i] > 255) return 0;
    }
    // The comma before the name is written always but not needed for reading.
    ETS_skip_comma(work);
    ST_trim(work);
    rgb->red = (unsigned char)c[0];
    rgb->green = (unsigned char)c[1];
    rgb->blue = (unsigned char)c[2];
    ST_copy(rgb->name, work, WCO_NAME_MAX);
    ST_trim(rgb->name);
    return 1;
}

int16_t WCO_put_rgb(C_WCO* store, const char* key, const WCO_RGB* rgb) {
    char work[WCO_VALUE_MAX + 1];
    C_WCO_SECTION* s = current_section(store);
    if (!s) return 0;
    if (WE_BROKEN(!rgb)) return 0;
    snprintf(work, sizeof work, "%d, %d, %d, %.*s", rgb->red, rgb->green, rgb->blue, (int)WCO_NAME_MAX, rgb->name);
    return store_value(s, key, work);
}

// ---------------------------------------------------------------------------
// Named-section operations: the current section stays what it was.

int16_t WCO_get_text_in(C_WCO* store, const char* section, const char* key, char* buffer, int32_t limit) {
    C_WCO_SECTION* s = named_section(store, section, false);
    return s ? get_text(s, key, buffer, limit) : 0;
}

int16_t WCO_get_int_in(C_WCO* store, const char* section, const char* key, int32_t* value) {
    C_WCO_SECTION* s = named_section(store, section, false);
    return s ? get_int(s, key, value) : 0;
}

int16_t WCO_get_yes_no_in(C_WCO* store, const char* section, const char* key, int16_t* flag) {
    C_WCO_SECTION* s = named_section(store, section, false);
    return s ? get_yes_no(s, key, flag) : 0;
}

int16_t WCO_put_text_in(C_WCO* store, const char* section, const char* key, const char* text) {
    C_WCO_SECTION* s = named_section(store, section, true);
    return s ? store_value(s, key, text) : 0;
}

int16_t WCO_put_int_in(C_WCO* store, const char* section, const char* key, int32_t value) {
    C_WCO_SECTION* s = named_section(store, section, true);
    return s ? put_int(s, key, value) : 0;
}

int16_t WCO_put_yes_no_in(C_WCO* store, const char* section, const char* key, int16_t flag) {
    C_WCO_SECTION* s = named_section(store, section, true);
    return s ? put_yes_no(s, key, flag) : 0;
}
