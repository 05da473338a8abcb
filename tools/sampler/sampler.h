// The sampler: a main window with a menu from its own function table and screens that hold
// the framework's controls, for tests and for a look at a control. Test material.
#pragma once
#include "swin/menu.h"
#include "swin2/scr1.h"
#include "swin2/tw2.h"
#include "swin2/umain.h"

struct C_PFU;
class C_SAMPLER;

// Screens.
enum { SAMPLER_CONTROLS = 1, SAMPLER_TABLE = 2 };
// Controls of the controls screen; the message text window is 17, where message lines go.
enum {
    SAMPLER_TITLE = 1,
    SAMPLER_LABEL = 2,
    SAMPLER_EDIT = 3,
    SAMPLER_ADD = 4,
    SAMPLER_CHECK = 5,
    SAMPLER_RADIO_A = 6,
    SAMPLER_RADIO_B = 7,
    SAMPLER_TREE = 8,
    SAMPLER_COMBO = 9,
    SAMPLER_LIST = 10,
    SAMPLER_BITMAP = 11,
    SAMPLER_ROT = 12,
    SAMPLER_HTRACK = 13,
    SAMPLER_VTRACK = 14,
    SAMPLER_KEY = 15,
    SAMPLER_LOG = 17
};
// Controls of the table screen: a parts list of a few thousand rows, a button that picks the
// colour of the cursor row, and a line that tells what the table notified last.
enum { SAMPLER_PARTS = 20, SAMPLER_COLOUR = 21, SAMPLER_NOTICE = 22 };
// The parts list's columns and its row count; row keys run from 1.
enum {
    SAMPLER_COL_MARK = 0,
    SAMPLER_COL_NAME = 1,
    SAMPLER_COL_VALUE = 2,
    SAMPLER_COL_DATE = 3,
    SAMPLER_COL_FIT = 4,
    SAMPLER_COL_COLOUR = 5,
    SAMPLER_PARTS_ROWS = 3000
};
// Functions: the bar's popups and the commands of the sampler's own texts (text slots).
enum {
    SAMPLER_FILE = 1000,
    SAMPLER_OPTIONS = 1006,
    SAMPLER_HELP = 1007,
    SAMPLER_EXIT = 1049,
    SAMPLER_CONTROLS_SCREEN = 1050,
    SAMPLER_FLOATING = 1051,
    SAMPLER_MORE = 1052,
    SAMPLER_ADD_LINE = 1053,
    SAMPLER_CLEAR_LOG = 1054,
    SAMPLER_TOGGLE_CHECK = 1055,
    SAMPLER_TOGGLE_HELP = 1056,
    SAMPLER_ABOUT = 1057,
    SAMPLER_TABLE_SCREEN = 1058,
    SAMPLER_PLAIN = 1011,   // a suite function without mnemonic
    SAMPLER_DISABLED = 1012, // always greyed, with an icon
    SAMPLER_HIDDEN = 1013
};

struct SAMPLER_SOURCE : MENU_SOURCE {
    C_SAMPLER* main;
};

class C_SAMPLER : public C_UMAIN {
public:
    SAMPLER_SOURCE source;
    TW_window* floating = nullptr;
    int32_t lines_added = 0;

    C_SAMPLER();
    ~C_SAMPLER() override;
    void on_init(WPARAM wparam, LPARAM lparam) override;
    int16_t create_screen(C_CW** slot, int16_t kind) override;
    int16_t show_message_line(const char* text) override;
};

// The sampler's tables in the registry, its slot texts set; once per registry.
int16_t SAMPLER_register_functions(C_PFU* registry);
C_UMAIN* SAMPLER_new();
// The controls screen of the sampler.
C_SCR1* SAMPLER_controls_screen(C_SAMPLER* m);
// The table screen of the sampler, when it is on top.
C_SCR1* SAMPLER_table_screen(C_SAMPLER* m);
// The part name, value and date texts of a row key (the table shows them).
void SAMPLER_part(uint32_t key, char* name, char* value, char* date, int32_t size);
// Opens the floating text window on the top screen (once; again after it was closed).
int16_t SAMPLER_open_floating(C_SAMPLER* m);
