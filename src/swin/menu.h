// Menus built from function tables: the menu bar from a top-level table, each popup filled
// when it opens, owner-drawn popup items with icons, help texts in the status bar, mnemonic
// letters and the commands of the entries' handlers.
#pragma once
#include <windows.h>

#include <cstdint>

struct PFU_ENTRY;
struct C_SBAR;

// The object a menu serves: it supplies the top-level table and the texts of its entries'
// ids, and is handed to submenu providers and handlers.
struct MENU_SOURCE {
    PFU_ENTRY* (*top_entries)(MENU_SOURCE* source); // null or a null table: no bar
    int16_t show_bar;                               // 0 keeps the bar off the window
    // An entry's menu text (its mnemonic marked with '&') and its help text for the status
    // bar; each text stays valid while the menu is used. Without them the texts are empty.
    const char* (*menu_text)(int32_t id);
    const char* (*help_text)(int32_t id);
};

enum { MENU_LEVELS = 10 };

struct MENU_LEVEL {
    HMENU menu;
    PFU_ENTRY* table;
    int32_t index; // position of the popup's item in the level above; -1 for the bar
};

struct C_MENU {
    HWND window;
    PFU_ENTRY* top_entries;
    HMENU bar;
    MENU_LEVEL levels[MENU_LEVELS]; // 0 the bar, n the popup open at depth n
    int32_t depth;                  // levels in use; 1 once the bar is built
    // Levels of the menu that closed last: a popup's command arrives after its menu closed.
    int32_t closed_depth;
    MENU_SOURCE* source;
    int16_t help_shown;
    C_SBAR* status_bar; // where help texts go; the main window's bar
};

int16_t MENU_create(C_MENU*& menu, MENU_SOURCE* source);
void MENU_destroy(C_MENU*& menu);
int16_t MENU_attach(C_MENU* menu, HWND window);
void MENU_remove(C_MENU* menu);
int16_t MENU_refresh(C_MENU* menu, int32_t id);
LRESULT MENU_init_popup(C_MENU* menu, HMENU popup, LPARAM lparam);
LRESULT MENU_select(C_MENU* menu, WPARAM wparam, LPARAM lparam);
int16_t MENU_measure_item(HWND window, WPARAM id, MEASUREITEMSTRUCT* item);
int16_t MENU_draw_item(C_MENU* menu, WPARAM id, DRAWITEMSTRUCT* item);
LRESULT MENU_char(C_MENU* menu, WPARAM wparam, LPARAM lparam);
int16_t MENU_command(C_MENU* menu, int32_t id);
int16_t MENU_popup_at(C_MENU* menu, PFU_ENTRY* table, int32_t x, int32_t y);
