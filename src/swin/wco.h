// Configuration store: one configuration file in memory as sorted sections of
// key = value texts, with typed access to the values.
#pragma once
#include <cstdint>

enum { WCO_NAME_MAX = 40, WCO_VALUE_MAX = 1000, WCO_PATH_MAX = 1024 };

struct WCO_ENTRY {
    char* key;
    char* value;
};

struct C_WCO_SECTION {
    char* name;
    WCO_ENTRY* entries; // in collation order of the keys
    int16_t entry_count, entry_slots;
    int16_t changed;
};

struct C_WCO {
    C_WCO_SECTION* sections; // in collation order of the names
    int16_t section_count, section_slots;
    char file_name[WCO_PATH_MAX + 1];
    int16_t current; // index of the current section, -1 for none
    int16_t changed;
    // Lines of the last file read that were left out as damaged (a key line outside any
    // section, a name empty or too long); reported by the caller, not by the reading.
    int32_t damaged_lines;
};

// An RGB colour as the store reads and writes it.
struct WCO_RGB {
    unsigned char red, green, blue;
    unsigned char pad[5];
    char name[WCO_NAME_MAX + 1]; // from the ninth byte
};

// The process-wide store, created with the global data.
extern C_WCO* WCO_store;

int16_t WCO_new(C_WCO*& store);
int16_t WCO_delete(C_WCO*& store);
int16_t WCO_load(C_WCO* store, const char* path);
int16_t WCO_save(C_WCO* store, const char* path);
int16_t WCO_save_always(C_WCO* store, const char* path);
int16_t WCO_select(C_WCO* store, const char* section);

int16_t WCO_get_text(C_WCO* store, const char* key, char* buffer, int32_t limit);
int16_t WCO_put_text(C_WCO* store, const char* key, const char* text);
int16_t WCO_get_int(C_WCO* store, const char* key, int32_t* value);
int16_t WCO_put_int(C_WCO* store, const char* key, int32_t value);
int16_t WCO_get_short(C_WCO* store, const char* key, int16_t* value);
int16_t WCO_put_short(C_WCO* store, const char* key, int16_t value);
int16_t WCO_get_real(C_WCO* store, const char* key, float* value);
int16_t WCO_put_real(C_WCO* store, const char* key, float value);
int16_t WCO_get_double(C_WCO* store, const char* key, double* value);
int16_t WCO_put_double(C_WCO* store, const char* key, double value);
int16_t WCO_get_2real(C_WCO* store, const char* key, float* x, float* y);
int16_t WCO_put_2real(C_WCO* store, const char* key, float x, float y);
int16_t WCO_get_4real(C_WCO* store, const char* key, float* x1, float* y1, float* x2, float* y2);
int16_t WCO_put_4real(C_WCO* store, const char* key, float x1, float y1, float x2, float y2);
int16_t WCO_get_yes_no(C_WCO* store, const char* key, int16_t* flag);
int16_t WCO_put_yes_no(C_WCO* store, const char* key, int16_t flag);
int16_t WCO_get_colour(C_WCO* store, const char* key, unsigned char* colour);
int16_t WCO_put_colour(C_WCO* store, const char* key, unsigned char colour);
int16_t WCO_get_draw_mode(C_WCO* store, const char* key, unsigned char* mode);
int16_t WCO_put_draw_mode(C_WCO* store, const char* key, unsigned char mode);
int16_t WCO_get_rgb(C_WCO* store, const char* key, WCO_RGB* rgb);
int16_t WCO_put_rgb(C_WCO* store, const char* key, const WCO_RGB* rgb);
int16_t WCO_get_code_page(C_WCO* store, const char* key, int16_t* code_page);
int16_t WCO_put_code_page(C_WCO* store, const char* key, int16_t code_page);
int16_t WCO_get_unit(C_WCO* store, const char* key, int16_t* unit);
int16_t WCO_put_unit(C_WCO* store, const char* key, int16_t unit);
int16_t WCO_get_cursor(C_WCO* store, const char* key, int16_t* cursor);
int16_t WCO_put_cursor(C_WCO* store, const char* key, int16_t cursor);
int16_t WCO_get_key(C_WCO* store, const char* key, int16_t* code);
int16_t WCO_put_key(C_WCO* store, const char* key, int16_t code);

// Named-section forms: act on one section without changing the current one.
int16_t WCO_get_text_in(C_WCO* store, const char* section, const char* key, char* buffer, int32_t limit);
int16_t WCO_get_int_in(C_WCO* store, const char* section, const char* key, int32_t* value);
int16_t WCO_get_yes_no_in(C_WCO* store, const char* section, const char* key, int16_t* flag);
int16_t WCO_put_text_in(C_WCO* store, const char* section, const char* key, const char* text);
int16_t WCO_put_int_in(C_WCO* store, const char* section, const char* key, int32_t value);
int16_t WCO_put_yes_no_in(C_WCO* store, const char* section, const char* key, int16_t flag);
