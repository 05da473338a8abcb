// The sampler's main window, function table and screens.
#include "sampler/sampler.h"

#include <cstdio>
#include <initializer_list>

#include "common/mm.h"
#include "common/st.h"
#include "menu/menu_msg.h"
#include "swin/key.h"
#include "swin/wgd.h"
#include "win/pfu.h"
#include "swin/ucc_tab.h"
#include "win/dw_wm.h"
#include "win/we.h"

// Goes with __LINE__ into the framework's operator new and MM_destroy.
static const char SRC[] = "sampler";

// The pointer has to be the SAMPLER_SOURCE that C_SAMPLER's constructor hands to the menu, since
// the cast cannot check it. A null source gives a null owner, and the handlers then return 0.
static C_SAMPLER* owner_of(void* source) {
    return source ? ((SAMPLER_SOURCE*)source)->main : nullptr;
}

// Searches the top screen at each call, so no stored pointer goes stale when screens are replaced.
// The result is null while the table screen is on top.
static C_WT_TW* log_of(C_SAMPLER* m) {
    C_SCR1* s = SAMPLER_controls_screen(m);
    return s ? SCR_find_text_window(s, SAMPLER_LOG) : nullptr;
}

// ---------------------------------------------------------------------------
// Handlers.

static int16_t show_screen(void* source, int16_t kind) {
    // The kind is one of the numbers C_SAMPLER::create_screen tests. Without a window there is
    // nothing to post to, and the result is 0.
    C_SAMPLER* m = owner_of(source);
    return m && m->window ? BW_post_screen_replace(m->window, kind) : 0;
}
static int16_t show_controls(void* source) { return show_screen(source, SAMPLER_CONTROLS); }
static int16_t show_table(void* source) { return show_screen(source, SAMPLER_TABLE); }

static int16_t open_floating(void* source) {
    return SAMPLER_open_floating(owner_of(source));
}

static int16_t add_line(void* source) {
    C_SAMPLER* m = owner_of(source);
    if (!m) return 0;
    // Raised before printing, so the first line is number 1 and both windows show the same number.
    // The counter lives in the main window object: neither a screen change nor clear_log()
    // restarts it.
    m->lines_added++;
    TW_T_add_line_f(log_of(m), "Řádek záznamu č. %d", (int)m->lines_added);
    // The test is for the text object, not for its window, so lines are also handed over while the
    // floating window is closed.
    if (m->floating) TW_add_line_f(m->floating, "Řádek záznamu č. %d", (int)m->lines_added);
    return 1;
}

// Clears the log of the controls screen; the floating window keeps its lines.
static int16_t clear_log(void* source) {
    C_SAMPLER* m = owner_of(source);
    if (!m) return 0;
    TW_T_clear(log_of(m));
    return 1;
}

// Flips a state bit of a function against the normal state.
static int16_t toggle(int32_t id, uint16_t bit) {
    if (!PFU_registry) return 0;
    // When the bit is set, PFU_NORMAL is passed; otherwise the bit alone is passed. For
    // SAMPLER_TOGGLE_CHECK the first call thus passes PFU_CHECKED and the second PFU_NORMAL.
    return PFU_set_state(PFU_registry, 0, id, (PFU_get_state(PFU_registry, id) & bit) ? (uint16_t)PFU_NORMAL : bit);
}

static int16_t toggle_check(void*) { return toggle(SAMPLER_TOGGLE_CHECK, PFU_CHECKED); }
// Unlike toggle_check, this changes another function than its own: the bar's help popup.
static int16_t toggle_help(void*) { return toggle(SAMPLER_HELP, PFU_DISABLED); }

static int16_t about(void*) {
    WE_message("Vzorník ovládacích prvků systému Korvan");
    return 1;
}

static int16_t exit_sampler(void* source) {
    C_SAMPLER* m = owner_of(source);
    // Posted rather than sent, so this handler returns before the window deals with the request.
    return m && m->window ? (int16_t)PostMessageW(m->window, WMU_CLOSE_REQUEST, 0, 0) : 0;
}

// ---------------------------------------------------------------------------
// The function table.

static PFU_ENTRY* file_menu(void*);
// Declared ahead because FILE_MENU names this function while the function returns a table defined
// after FILE_MENU; the other popups follow the same pattern.
static PFU_ENTRY* more_menu(void*);
static PFU_ENTRY* options_menu(void*);
static PFU_ENTRY* help_menu(void*);

// Fields not set here stay zero through the value initialisation. A popup passes a submenu and no
// handler, a command the reverse.
static constexpr PFU_ENTRY entry(int32_t id, uint16_t state, PFU_SUBMENU submenu, PFU_HANDLER handler) {
    PFU_ENTRY e{};
    e.id = id;
    e.state = state;
    e.type = PFU_TYPE_ALL | PFU_TYPE_UNLISTED;
    e.submenu = submenu;
    e.handler = handler;
    return e;
}
static constexpr PFU_ENTRY separator() { return entry(0, PFU_SEPARATOR, nullptr, nullptr); }
// Closes each table. Tables travel as bare pointers without a length, so a table must not lose
// this last entry.
static constexpr PFU_ENTRY end() { return entry(0, PFU_END, nullptr, nullptr); }

static PFU_ENTRY BAR[] = {entry(SAMPLER_FILE, PFU_NORMAL, file_menu, nullptr),
                          entry(SAMPLER_OPTIONS, PFU_NORMAL, options_menu, nullptr),
                          entry(SAMPLER_HELP, PFU_NORMAL | PFU_RIGHT, help_menu, nullptr), end()};
// Separators lead, run and trail here on purpose: the menu shows each run once, inside.
static PFU_ENTRY FILE_MENU[] = {separator(),
                                entry(SAMPLER_CONTROLS_SCREEN, PFU_NORMAL, nullptr, show_controls),
                                entry(SAMPLER_TABLE_SCREEN, PFU_NORMAL, nullptr, show_table),
                                entry(SAMPLER_FLOATING, PFU_NORMAL, nullptr, open_floating),
                                separator(),
                                entry(0, PFU_SEPARATOR2, nullptr, nullptr),
                                entry(SAMPLER_MORE, PFU_NORMAL, more_menu, nullptr),
                                entry(SAMPLER_HIDDEN, PFU_HIDDEN, nullptr, about),
                                separator(),
                                entry(SAMPLER_EXIT, PFU_NORMAL, nullptr, exit_sampler),
                                separator(),
                                end()};
// SAMPLER_PLAIN starts checked and has neither handler nor popup; SAMPLER_DISABLED has a handler
// in spite of its state.
static PFU_ENTRY MORE_MENU[] = {entry(SAMPLER_ADD_LINE, PFU_NORMAL, nullptr, add_line),
                                entry(SAMPLER_CLEAR_LOG, PFU_NORMAL, nullptr, clear_log),
                                entry(SAMPLER_PLAIN, PFU_CHECKED, nullptr, nullptr),
                                entry(SAMPLER_DISABLED, PFU_DISABLED, nullptr, about), end()};
static PFU_ENTRY OPTIONS_MENU[] = {entry(SAMPLER_TOGGLE_CHECK, PFU_NORMAL, nullptr, toggle_check),
                                   entry(SAMPLER_TOGGLE_HELP, PFU_NORMAL, nullptr, toggle_help), end()};
static PFU_ENTRY HELP_MENU[] = {entry(SAMPLER_ABOUT, PFU_NORMAL, nullptr, about), end()};

static PFU_ENTRY* file_menu(void*) { return FILE_MENU; }
static PFU_ENTRY* more_menu(void*) { return MORE_MENU; }
static PFU_ENTRY* options_menu(void*) { return OPTIONS_MENU; }
static PFU_ENTRY* help_menu(void*) { return HELP_MENU; }

// Plugged into the menu source by C_SAMPLER's constructor; from BAR the popups are reached through
// the submenu functions.
static PFU_ENTRY* top_entries(MENU_SOURCE*) { return BAR; }

// Sets the texts before any table is registered. A table that is refused ends the loop with 0,
// which the entry point turns into exit code 1; tables registered before it are not taken back.
int16_t SAMPLER_register_functions(C_PFU* registry) {
    static const struct {
        int32_t id;
        const char* text;
    } TEXTS[] = {{SAMPLER_CONTROLS_SCREEN, "&Ovládací prvky"},
                 {SAMPLER_TABLE_SCREEN, "&Tabulka součástek"},
                 {SAMPLER_FLOATING, "&Plovoucí textové okno"},
                 {SAMPLER_MORE, "&Další"},
                 {SAMPLER_ADD_LINE, "Přidat řádek do &záznamu"},
                 {SAMPLER_CLEAR_LOG, "&Vymazat záznam"},
                 {SAMPLER_TOGGLE_CHECK, "&Šířka čáry"},
                 {SAMPLER_TOGGLE_HELP, "Zakázat &nápovědu"},
                 {SAMPLER_ABOUT, "&O vzorníku"}};
    for (const auto& t : TEXTS)
        MSG_set_text(t.id, t.text);
    // Each popup's table is passed by itself, so a new one belongs in this list as well.
    for (PFU_ENTRY* table : {BAR, FILE_MENU, MORE_MENU, OPTIONS_MENU, HELP_MENU})
        if (!PFU_register(registry, table)) return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// The controls screen: every control kind the framework has, a message text window among them.

namespace {
// The constructor builds and fills the whole screen from CONTROLS and ITEMS; after that
// on_control_command() keeps the check, the radios and the log up to date.
class CONTROLS_SCREEN : public C_SCR1 {
public:
    explicit CONTROLS_SCREEN(C_SAMPLER* o);
    LRESULT on_control_command(int32_t id, int32_t code) override;
};

// One row of the layout. All the add functions share one signature, which lets a single loop
// create different control kinds; a null text means that none is set.
struct CONTROL {
    int16_t (*add)(C_SCR1*, int32_t, int32_t, int32_t, int32_t, int32_t);
    int32_t id, x, y, width, height;
    const char* text;
};

// Positions are absolute, so moving one control means checking its neighbours. The tree ends at
// 200 + 1700 = 1900 and the log starts at 2000; the vertical track, 60 wide at 1920, stands in
// that gap. The title, edit field, log and key field all end at 5600.
const CONTROL CONTROLS[] = {
    {SCR_add_title, SAMPLER_TITLE, 200, 100, 5400, 330, "Vzorník ovládacích prvků"},
    {SCR_add_static, SAMPLER_LABEL, 200, 560, 1500, 210, "&Text řádku :"},
    {SCR_add_edit, SAMPLER_EDIT, 1800, 540, 3800, 230, "Žluťoučký kůň úpěl ďábelské ódy"},
    {SCR_add_button, SAMPLER_ADD, 200, 900, 1500, 260, "&Přidat řádek"},
    {SCR_add_check, SAMPLER_CHECK, 1900, 920, 1700, 220, "&Zaškrtávací pole"},
    {SCR_add_radio, SAMPLER_RADIO_A, 3800, 920, 900, 220, "Volba &A"},
    {SCR_add_radio, SAMPLER_RADIO_B, 4800, 920, 900, 220, "Volba &B"},
    {SCR_add_tree, SAMPLER_TREE, 200, 1350, 1700, 1500, nullptr},
    {SCR_add_text_window, SAMPLER_LOG, 2000, 1350, 3600, 1500, nullptr},
    {SCR_add_vtrack, SAMPLER_VTRACK, 1920, 1350, 60, 1500, nullptr},
    {SCR_add_htrack, SAMPLER_HTRACK, 200, 2900, 5400, 40, nullptr},
    {SCR_add_combo, SAMPLER_COMBO, 200, 3050, 1700, 1000, nullptr},
    {SCR_add_list, SAMPLER_LIST, 2000, 3050, 1600, 700, nullptr},
    {SCR_add_key, SAMPLER_KEY, 3700, 3050, 1900, 240, nullptr},
    {SCR_add_rot, SAMPLER_ROT, 3700, 3380, 1900, 300, "Korvan: schémata, plošné spoje, knihovny a simulátor"},
    {SCR_add_bitmap, SAMPLER_BITMAP, 2000, 3850, 1600, 600, nullptr},
};

// Fills both the combo and the list.
const char* const ITEMS[] = {"Schéma", "Plošný spoj", "Knihovna značek", "Simulátor"};
} // namespace

CONTROLS_SCREEN::CONTROLS_SCREEN(C_SAMPLER* o) : C_SCR1(o) {
    // top_screen_of() compares this number; without it the log would not be found and the floating
    // window would not open.
    screen_kind = SAMPLER_CONTROLS;
    SCR_create(this);
    BW_set_title(o, "Vzorník ovládacích prvků");
    for (const CONTROL& c : CONTROLS) {
        c.add(this, c.id, c.x, c.y, c.width, c.height);
        // Texts are set by id, so the control has to be added first.
        if (c.text) SCR_set_text(this, c.id, c.text);
    }
    // WS_GROUP starts a Windows control group at the first radio; the second follows it directly
    // in CONTROLS and so belongs to the same group.
    SCR_add_style(this, SAMPLER_RADIO_A, WS_GROUP);
    SCR_set_default_button(this, SAMPLER_ADD);
    C_WT_TW* log = SCR_find_text_window(this, SAMPLER_LOG);
    TW_T_add_line(log, "Záznam zpráv vzorníku");
    // Divides the setup: controls, texts, styles and the default button are laid down above, and
    // the tree, combo, list and the other controls get their contents below. The log alone takes
    // its first line before this call.
    SCR_create_controls(this);
    C_WT_TREE* tree = SCR_find_tree(this, SAMPLER_TREE);
    // The numbers are the parent and the node's own key: -1 puts key 1 at the root, and keys 2 and
    // 3 go under 1. The parent is added before its children.
    TREE_add(tree, -1, 1, "Knihovny");
    TREE_add(tree, 1, 2, "Schématické značky");
    TREE_add(tree, 1, 3, "Pouzdra součástek");
    TREE_expand(tree, 1);
    // Gives the pair its starting choice; the click handler then keeps exactly one of the two set.
    CHECK_set(SCR_find_radio(this, SAMPLER_RADIO_A), 1);
    for (const char* item : ITEMS) {
        COMBO_add(SCR_find_combo(this, SAMPLER_COMBO), item);
        LIST_add(SCR_find_list(this, SAMPLER_LIST), item);
    }
    COMBO_select(SCR_find_combo(this, SAMPLER_COMBO), 0);
    LIST_select(SCR_find_list(this, SAMPLER_LIST), 1);
    KEY_set(SCR_find_key(this, SAMPLER_KEY), KB_f(2));
    ROT_set_second_colour(SCR_find_rot(this, SAMPLER_ROT), 4);
    BMP_keep_aspect(SCR_find_bitmap(this, SAMPLER_BITMAP), 1);
    SCR_set_colour_b(this, SAMPLER_HTRACK, 8);
    SCR_set_colour_b(this, SAMPLER_VTRACK, 8);
    resize_to_client();
}

// Returns 1 for a click handled here and 0 for everything else.
LRESULT CONTROLS_SCREEN::on_control_command(int32_t id, int32_t code) {
    // The cast holds because the constructor accepts only a C_SAMPLER as owner.
    C_SAMPLER* m = (C_SAMPLER*)owner;
    if (id == SAMPLER_ADD && code == BN_CLICKED) {
        // One byte more than the longest text, for the terminator; zeroed, so it is an empty
        // string even if nothing is written to it.
        char text[WT_EDIT_MAX + 1] = {};
        SCR_get_text(this, SAMPLER_EDIT, text, WT_EDIT_MAX + 1);
        TW_T_add_line(SCR_find_text_window(this, SAMPLER_LOG), text);
        if (m && m->floating) TW_add_line(m->floating, text);
        return 1;
    }
    if ((id == SAMPLER_CHECK) && code == BN_CLICKED) {
        C_WT_CHECK* c = SCR_find_check(this, id);
        // The state is flipped here by hand: 1 becomes 0, and any other value becomes 1.
        CHECK_set(c, CHECK_get(c) == 1 ? 0 : 1);
        return 1;
    }
    if ((id == SAMPLER_RADIO_A || id == SAMPLER_RADIO_B) && code == BN_CLICKED) {
        // Both radios are written on each click. A click on B gives A the value 0 and B the value
        // 1; a click on the radio already chosen changes nothing.
        CHECK_set(SCR_find_radio(this, SAMPLER_RADIO_A), id == SAMPLER_RADIO_A);
        CHECK_set(SCR_find_radio(this, SAMPLER_RADIO_B), id == SAMPLER_RADIO_B);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The table screen: a parts list. A header click sorts by that column (the sort is stable,
// so the previous order stays among equal rows); typing searches the cursor's column;
// Space toggles a fitting check; the button, or a double click on a colour, picks the row's
// colour. Column widths the user sets are kept in the sampler's settings.

namespace {
// Rows are addressed by key, 1 to SAMPLER_PARTS_ROWS, and not by position, because sorting moves
// them. Handlers therefore ask the table for the cursor's key before they read or change a cell.
class TABLE_SCREEN : public C_SCR1 {
public:
    explicit TABLE_SCREEN(C_SAMPLER* o);
    LRESULT on_control_command(int32_t id, int32_t code) override;

private:
    // Looked up by id at each use, so it works only after the constructor has added the table.
    C_WT_TABLE* parts() { return SCR_find_table(this, SAMPLER_PARTS); }
    void fill();
    void sort_by(int32_t column);
    void pick_colour();
};

// The index is the column number, so the order must match the SAMPLER_COL_ values; fill() also
// takes the column count from here.
const struct {
    const char* title;
    int16_t sort_type;
    int16_t alignment;
} COLUMNS[] = {{"Značka", TAB_SORT_NUMBERED, 0}, {"Součástka", TAB_SORT_CZ, 0},   {"Hodnota", TAB_SORT_INTEGER, 2},
               {"Datum", TAB_SORT_DATE, 2},      {"Osadit", TAB_SORT_CHECKED, 1}, {"Barva", TAB_SORT_COLOUR, 0}};

// SAMPLER_part() takes the count from the array and steps through it by 7. The count, now 15, must
// not be a multiple of 7, or some names would never appear.
const char* const NAMES[] = {"Rezistor",  "Kondenzátor", "Dioda",    "Tranzistor", "Cívka",
                             "Žárovka",   "Čidlo",       "Šroubek",  "Relé",       "Ťukátko",
                             "Zesilovač", "Oscilátor",   "Pojistka", "Spínač",     "Řadič"};
} // namespace

// The texts depend on the key alone, so a caller can work out what a row shows without asking the
// table. Key 1 gives name index 7, "Šroubek", value 919 and date 2.2.2001.
void SAMPLER_part(uint32_t key, char* name, char* value, char* date, int32_t size) {
    const int32_t names = (int32_t)(sizeof NAMES / sizeof NAMES[0]);
    snprintf(name, (size_t)size, "%s", NAMES[(key * 7) % names]);
    // The value runs from 0 to 999 and repeats after 1000 keys, so among 3000 rows each value
    // occurs three times and a sort by value meets equal rows.
    snprintf(value, (size_t)size, "%u", (unsigned)((key * 7919u) % 1000u));
    // The day stops at 28, which makes the date valid in every month; the years run from 2000 to
    // 2026.
    snprintf(date, (size_t)size, "%u.%u.%u", (unsigned)(key % 28 + 1), (unsigned)(key % 12 + 1),
             (unsigned)(2000 + key % 27));
}

TABLE_SCREEN::TABLE_SCREEN(C_SAMPLER* o) : C_SCR1(o) {
    // SAMPLER_table_screen() recognises the screen by this number.
    screen_kind = SAMPLER_TABLE;
    SCR_create(this);
    BW_set_title(o, "Tabulka součástek");
    SCR_add_table(this, SAMPLER_PARTS, 200, 150, 8000, 6000);
    SCR_add_button(this, SAMPLER_COLOUR, 200, 6350, 1500, 260);
    SCR_set_text(this, SAMPLER_COLOUR, "&Barva řádku");
    SCR_add_static(this, SAMPLER_NOTICE, 1900, 6380, 3700, 210);
    SCR_create_controls(this);
    // The controls are created by now; the rows and the cursor are in place before the table gets
    // the focus.
    fill();
    SCR_focus(this, SAMPLER_PARTS);
    resize_to_client();
}

void TABLE_SCREEN::fill() {
    C_WT_TABLE* t = parts();
    TABLE_row_mode(t, 1);
    TABLE_show_header(t, 1);
    TABLE_show_footer(t, 1);
    for (int32_t c = 0; c < (int32_t)(sizeof COLUMNS / sizeof COLUMNS[0]); c++) {
        // The header is written like a row, under a reserved key; the footer below works the same
        // way.
        TABLE_set_text(t, TAB_HEADER_KEY, c, COLUMNS[c].title);
        TABLE_set_sort_type(t, c, COLUMNS[c].sort_type);
        TABLE_set_alignment(t, c, COLUMNS[c].alignment);
    }
    char mark[16], name[32], value[16], date[16];
    for (uint32_t key = 1; key <= SAMPLER_PARTS_ROWS; key++) {
        SAMPLER_part(key, name, value, date, (int32_t)sizeof name);
        // Key 1 gives "C1" and key 5 gives "R5". The number keeps the marks unique; the letter has
        // no tie to the part name.
        snprintf(mark, sizeof mark, "%c%u", "RCDTL"[key % 5], (unsigned)key);
        TABLE_set_text(t, key, SAMPLER_COL_MARK, mark);
        TABLE_set_text(t, key, SAMPLER_COL_NAME, name);
        TABLE_set_text(t, key, SAMPLER_COL_VALUE, value);
        TABLE_set_text(t, key, SAMPLER_COL_DATE, date);
        // Rows 3, 6, 9 and so on start checked, 1000 of the 3000.
        TABLE_set_check(t, key, SAMPLER_COL_FIT, key % 3 == 0);
        // Stays within 0 to 15, the range pick_colour() accepts; row 16 starts again at 0.
        TABLE_set_palette_colour(t, key, SAMPLER_COL_COLOUR, (int32_t)(key % 16));
    }
    snprintf(mark, sizeof mark, "%d řádků", (int)SAMPLER_PARTS_ROWS);
    TABLE_set_text(t, TAB_FOOTER_KEY, SAMPLER_COL_MARK, mark);
    // The fitted widths are the default, and the widths kept under the section name are read after
    // them. In the other order the fit would undo what the user had set.
    TABLE_fit_to_window(t);
    TABLE_set_width_section(t, "SAMPLER_parts_widths");
    TABLE_read_widths(t);
    TABLE_cursor_to_position(t, 0);
}

// The chosen column becomes the only sort key, since all others drop to 0. Clicking "Hodnota" and
// then "Součástka" leaves parts of the same name ordered by value.
void TABLE_SCREEN::sort_by(int32_t column) {
    C_WT_TABLE* t = parts();
    // Counted once: the count lays out a changed table, and each priority changes it.
    for (int32_t c = 0, n = TABLE_column_count(t); c < n; c++)
        TABLE_set_sort_priority(t, c, c == column ? 1 : 0);
    // Shows the start of the new order instead of the old scroll position.
    TABLE_top_to_position(t, 0);
}

void TABLE_SCREEN::pick_colour() {
    C_WT_TABLE* t = parts();
    // Taken before the dialog runs, so the answer goes to the row the user started from.
    uint32_t key = TABLE_cursor_key(t);
    int32_t index = TABLE_get_palette_index(t, key, SAMPLER_COL_COLOUR);
    // An index outside 0 to 15, such as -1, opens the dialog on colour 0.
    unsigned char colour = (unsigned char)(index >= 0 && index < 16 ? index : 0);
    // The dialog works on the local variable through its address and leaves the choice there, so
    // it has to be destroyed before this method returns.
    C_DW_WM_MINI_COLOR* d = new (SRC, __LINE__) C_DW_WM_MINI_COLOR(window, &colour);
    // Any result but WE_RES_OK leaves the row's colour as it was, and so does a failed allocation.
    if (d && d->run_modal() == WE_RES_OK) TABLE_set_palette_colour(t, key, SAMPLER_COL_COLOUR, colour);
    MM_destroy(d, SRC, __LINE__);
    // Back to the table after either answer, so that keys reach the rows again.
    SCR_focus(this, SAMPLER_PARTS);
}

// Handles the button first, then the table. Every table code returns 1, including those the switch
// does not name; other controls get 0.
LRESULT TABLE_SCREEN::on_control_command(int32_t id, int32_t code) {
    if (id == SAMPLER_COLOUR && code == BN_CLICKED) {
        pick_colour();
        return 1;
    }
    if (id != SAMPLER_PARTS) return 0;
    char notice[64];
    // Written before the switch, so the line also shows codes that have no case below.
    snprintf(notice, sizeof notice, "Tabulka oznámila %d", (int)code);
    SCR_set_text(this, SAMPLER_NOTICE, notice);
    C_WT_TABLE* t = parts();
    switch (code) {
    case UCC_TAB_HEADER_CLICK:
        sort_by(TABLE_clicked_header(t));
        return 1;
    case UCC_TAB_SPACE:
        // Space acts in the fitting column alone; elsewhere it changes nothing but still counts as
        // handled.
        if (TABLE_cursor_column(t) == SAMPLER_COL_FIT) {
            uint32_t key = TABLE_cursor_key(t);
            TABLE_set_check(t, key, SAMPLER_COL_FIT, TABLE_get_check(t, key, SAMPLER_COL_FIT) ? 0 : 1);
        }
        return 1;
    case UCC_TAB_DOUBLE_CLICK:
        // The click has to land in the colour column; the button works from any column.
        if (TABLE_cursor_column(t) == SAMPLER_COL_COLOUR) pick_colour();
        return 1;
    }
    return 1;
}

// The top screen when it is of that kind.
static C_SCR1* top_screen_of(C_SAMPLER* m, int16_t kind) {
    C_CW* top = m ? m->top_screen() : nullptr;
    // The cast relies on screen_kind: the two classes made by create_screen() each set their own
    // number, and both derive from C_SCR1. A null main window or an empty screen stack gives null.
    return top && top->screen_kind == kind ? (C_SCR1*)top : nullptr;
}

C_SCR1* SAMPLER_table_screen(C_SAMPLER* m) { return top_screen_of(m, SAMPLER_TABLE); }

// ---------------------------------------------------------------------------
// The main window.

C_SAMPLER::C_SAMPLER() {
    source.top_entries = top_entries;
    source.show_bar = 1;
    source.menu_text = MSG_menu_text;
    source.help_text = MSG_help_text;
    // The way back from a menu handler to this window, read by owner_of().
    source.main = this;
    // The menu gets the address of a member, valid only as long as this object lives.
    if (menu) menu->source = &source;
}

C_SAMPLER::~C_SAMPLER() {
    // The floating window is a child of a screen; it may be gone with it already.
    TW_destroy(floating);
}

void C_SAMPLER::on_init(WPARAM wparam, LPARAM lparam) {
    // The base class sets up first; the first screen is requested after it.
    C_UMAIN::on_init(wparam, lparam);
    // The first screen is pushed; the menu commands later replace it.
    BW_post_screen_push(window, SAMPLER_CONTROLS);
}

int16_t C_SAMPLER::create_screen(C_CW** slot, int16_t kind) {
    // The constructor does all the building, so the screen is complete when the slot receives it.
    if (kind == SAMPLER_CONTROLS && slot) *slot = new (SRC, __LINE__) CONTROLS_SCREEN(this);
    if (kind == SAMPLER_TABLE && slot) *slot = new (SRC, __LINE__) TABLE_SCREEN(this);
    return 1;
}

// Message lines land in the controls screen's log as well as in the status bar.
int16_t C_SAMPLER::show_message_line(const char* text) {
    TW_T_add_line(log_of(this), text);
    return 1;
}

C_SCR1* SAMPLER_controls_screen(C_SAMPLER* m) { return top_screen_of(m, SAMPLER_CONTROLS); }

// Works only with the controls screen on top, which becomes the parent; with the table screen
// there the result is 0.
int16_t SAMPLER_open_floating(C_SAMPLER* m) {
    C_SCR1* s = SAMPLER_controls_screen(m);
    if (!s) return 0;
    // The text object is made once and outlives its window, so the title and the first two lines
    // are not added again on reopening.
    if (!m->floating) {
        m->floating = TW_create();
        if (!m->floating) return 0;
        ST_dup("Informace", &m->floating->title);
        TW_add_line(m->floating, "Plovoucí okno zpráv: Uložení, Tisk a Vymazání jsou v jeho systémové nabídce.");
        TW_add_line(m->floating, "Příliš žluťoučký kůň úpěl ďábelské ódy.");
    }
    // Already open: success without a second window. After the user has closed it, only the window
    // is made anew, on the same text object.
    if (m->floating->window) return 1;
    return TW_open_window(m->floating, s, TW_FLOATING);
}

// Handed to WGD_run_with() as a function, so the window object is made during that call and not
// before.
C_UMAIN* SAMPLER_new() {
    return new (SRC, __LINE__) C_SAMPLER;
}
