/*
 * Exercises the registry of menu functions: state changes, lookup and running, key assignment,
 * copying into menu templates and the list file, followed by the menu and help texts these rely
 * on. A table is an array of entries closed by an end marker. The registry works on the caller's
 * own array, so the tests read results straight from their vectors, which must neither move nor
 * die while it is in use. The texts, the menu bar and the notification hook are global, so a test
 * that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/st.h"
#include "menu/menu_msg.h"
#include "support/script.h"
#include "win/pfu.h"

namespace {


// Ids passed to the hook, in order of arrival. SetUp empties it, and a test that repeats calls in
// a loop has to clear it itself.
std::vector<int32_t> notified;
void on_state(int32_t id) {
    notified.push_back(id);
}

// Shows whether the handler ran and which owner it got. Tests reset it to null before calls that
// must not reach the handler.
void* last_owner = nullptr;
int16_t handler(void* owner) {
    last_owner = owner;
    // Differs from the 0 that PFU_run gives for a refusal, so the two can be told apart.
    return 7;
}
// The tests need just its address, to make an entry a submenu.
PFU_ENTRY* submenu(void*) {
    return nullptr;
}

PFU_ENTRY entry(int32_t id, uint16_t state = PFU_NORMAL, uint16_t type = PFU_TYPE_ALL) {
    // Zeroing leaves no key, protection, submenu or configuration text. With the handler set
    // below, the entry has exactly one of handler and submenu, which the copy routine requires.
    PFU_ENTRY e{};
    e.id = id;
    e.state = state;
    e.type = type;
    e.handler = handler;
    return e;
}

PFU_ENTRY end_marker() {
    PFU_ENTRY e{};
    // The state marks the end, not the id: tables below hold an entry with id 0 in the middle and
    // go on after it.
    e.state = PFU_END;
    return e;
}

// A table with its end marker.
std::vector<PFU_ENTRY> table(std::vector<PFU_ENTRY> entries) {
    entries.push_back(end_marker());
    return entries;
}

class PFU : public testing::Test {
protected:
    C_PFU* reg = nullptr;
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs on a null registry.
        ASSERT_EQ(1, PFU_create(reg));
        notified.clear();
        PFU_on_function_state = on_state;
    }
    void TearDown() override {
        // The hook is global; left set, it would go on filling the list from tests that do not use
        // this fixture.
        PFU_on_function_state = nullptr;
        PFU_destroy(reg);
    }
};

} // namespace

// Setting a bit clears the ones it cannot stand beside and keeps the right-end bit 0x010: from
// 0x016, the bit 0x020 drops 0x006 and gives 0x030. Several bits in one call are applied one after
// another, so 0x003 sets normal and then disabled replaces it, leaving 0x002.
TEST_F(PFU, StateChanges) {
    const struct CASE {
        uint16_t start;
        uint16_t protect;
        // Protection holds a change back when this is nonzero and the entry carries PFU_PROTECTED.
        // With 0 the same entry changes, and another protect value, such as 0x0001, does not
        // block.
        int16_t respect;
        uint16_t bits, expected;
        bool notifies;
    } cases[] = {
        {0x001, 0, 0, 0x002, 0x002, true}, // disabled and checked combine; normal ends both
        {0x002, 0, 0, 0x004, 0x006, true},
        {0x006, 0, 0, 0x001, 0x001, true},
        {0x008, 0, 0, 0x004, 0x00C, true},
        {0x006, 0, 0, 0x008, 0x008, true},
        {0x001, 0, 0, 0x001, 0x001, false}, // a bit already there changes nothing
        {0x011, 0, 0, 0x080, 0x090, false}, // hiding alone does not notify; right end stays
        {0x090, 0, 0, 0x001, 0x011, true},
        {0x016, 0, 0, 0x020, 0x030, true},
        {0x020, 0, 0, 0x040, 0x040, true},
        {0x100, 0, 0, 0x002, 0x002, true},
        {0x401, 0, 0, 0x100, 0x500, true}, // high bits are never cleared
        {0x000, 0, 0, 0x003, 0x002, true}, // applied in order: normal, then disabled
        {0x001, 0, 0, 0x003, 0x002, true},
        {0x000, 0, 0, 0x006, 0x006, true},
        {0x000, 0, 0, 0x082, 0x080, true},  // disabled notifies before hidden
        {0x000, 0, 0, 0x010, 0x000, false}, // not a bit a change applies
        {0x001, PFU_PROTECTED, 1, 0x002, 0x001, false},
        {0x001, PFU_PROTECTED, 0, 0x002, 0x002, true},
        {0x001, 0x0001, 1, 0x002, 0x002, true},
    };
    for (const CASE& c : cases) {
        std::vector<PFU_ENTRY> t = table({entry(1000, c.start)});
        t[0].protect = c.protect;
        // Each case gets its own registry because its table dies at the end of the pass; a shared
        // one would keep pointers to freed entries and find the same id in them.
        C_PFU* r = nullptr;
        ASSERT_EQ(1, PFU_create(r));
        PFU_register(r, t.data());
        notified.clear();
        // The result says that the id was found, so it is 1 also when protection or an already set
        // bit leaves the state as it was.
        EXPECT_EQ(1, PFU_set_state(r, c.respect, 1000, c.bits));
        EXPECT_EQ(c.expected, t[0].state) << std::hex << "start 0x" << c.start << " bits 0x" << c.bits;
        // One call gives at most one notification for the entry, even with two bits applied, as in
        // 0x003 or 0x006.
        EXPECT_EQ(c.notifies ? std::vector<int32_t>{1000} : std::vector<int32_t>{}, notified)
            << std::hex << "start 0x" << c.start << " bits 0x" << c.bits;
        PFU_destroy(r);
    }
}

TEST_F(PFU, StateChangeReachesEveryEntryOfTheId) {
    std::vector<PFU_ENTRY> a = table({entry(1000), entry(1001)}), b = table({entry(1001, 0x011)});
    PFU_register(reg, a.data());
    PFU_register(reg, b.data());
    EXPECT_EQ(1, PFU_set_state(reg, 0, 1001, PFU_CHECKED));
    EXPECT_EQ(0x004, a[1].state);
    // Normal gives way to checked while the right-end bit stays: 0x011 becomes 0x014.
    EXPECT_EQ(0x014, b[0].state);
    EXPECT_EQ(PFU_NORMAL, a[0].state);
    // The id comes twice since it lies in both tables and each changed entry is notified
    // separately.
    EXPECT_EQ((std::vector<int32_t>{1001, 1001}), notified);

    // Without a main window nobody is told.
    PFU_on_function_state = nullptr;
    EXPECT_EQ(1, PFU_set_state(reg, 0, 1000, PFU_DISABLED));
    // Still the two from before: the change was made, but there was no hook to call.
    EXPECT_EQ(2u, notified.size());

    EXPECT_EQ(0, PFU_set_state(reg, 0, 77, PFU_DISABLED));
    EXPECT_EQ(std::vector<std::string>{"Změna statu funkce (id=77) - není v žádné tabulce funkcí"},
              SCRIPT().texts(WE_BOX_ERROR));
}

TEST_F(PFU, FindGetStateAndRun) {
    std::vector<PFU_ENTRY> a =
        table({entry(1000, 0x001), entry(1001, 0x006), entry(1002, 0x101), entry(1003), entry(1004, 0x005)});
    std::vector<PFU_ENTRY> b = table({entry(1000, 0x002)});
    // Turns this entry into a submenu. Clearing the handler matters, since an entry must not have
    // both.
    a[3].handler = nullptr;
    a[3].submenu = submenu;
    PFU_register(reg, a.data());
    PFU_register(reg, b.data());

    // Id 1000 is in both tables. A lookup stops at the first one registered, whereas a state
    // change goes on to the others.
    EXPECT_EQ(&a[0], PFU_find(reg, 1000)); // registration order
    EXPECT_EQ(0x006, PFU_get_state(reg, 1001));

    int owner = 0;
    EXPECT_EQ(7, PFU_run(reg, &owner, 1000));
    EXPECT_EQ(&owner, last_owner);
    EXPECT_EQ(7, PFU_run(reg, &owner, 1004)); // checked still runs
    // Cleared so that the null check after the three refused runs proves that none of them called
    // the handler.
    last_owner = nullptr;
    EXPECT_EQ(0, PFU_run(reg, &owner, 1001)); // disabled
    EXPECT_EQ(0, PFU_run(reg, &owner, 1002)); // not available
    EXPECT_EQ(0, PFU_run(reg, &owner, 1003)); // a submenu
    EXPECT_EQ(nullptr, last_owner);
    // Refusing a known function is silent; the error box is kept for ids found in no table.
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));

    // Three different ids, so that the collected texts show which call reported which.
    EXPECT_EQ(nullptr, PFU_find(reg, 77));
    EXPECT_EQ(0, PFU_get_state(reg, 78));
    EXPECT_EQ(0, PFU_run(reg, &owner, 79));
    EXPECT_EQ((std::vector<std::string>{"Funkce (id=77) není v žádné tabulce funkcí",
                                        "Funkce (id=78) není v žádné tabulce funkcí",
                                        "Funkce (id=79) není v žádné tabulce funkcí"}),
              SCRIPT().texts(WE_BOX_ERROR));
}

// Placeholders take the key of the menu text's '&' letter reduced to its base letter.
TEST_F(PFU, RegistrationGivesMnemonicKeys) {
    // The texts must be in their slots before PFU_register, which works out the keys from them.
    MSG_set_text(1052, "&Číslo");
    MSG_set_text(1053, "&řez");
    const struct {
        int32_t id;
        // The value put into key_code before registration and the one expected there afterwards. A
        // placeholder whose text has no '&' becomes 0.
        uint16_t placeholder, key;
    } cases[] = {
        {1000, PFU_KEY_MNEMONIC, 198},     // "&Soubor": typed S
        {1002, PFU_KEY_ALT_MNEMONIC, 202}, // "Výs&tupy-schéma": Alt+T
        {1004, PFU_KEY_MNEMONIC, 237},     // "Výstupy - s&poje": typed p
        {1052, PFU_KEY_MNEMONIC, 150},     // typed C
        {1053, PFU_KEY_ALT_MNEMONIC, 196}, // Alt+R
        {5001, PFU_KEY_MNEMONIC, 0},       // no '&'
        {1001, 55, 55},                    // a real key stays
    };
    std::vector<PFU_ENTRY> entries;
    for (const auto& c : cases) {
        entries.push_back(entry(c.id));
        entries.back().key_code = c.placeholder;
    }
    std::vector<PFU_ENTRY> t = table(entries);
    EXPECT_EQ(1, PFU_register(reg, t.data()));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(cases[i].key, t[i].key_code) << cases[i].id;
    EXPECT_EQ(1, reg->count);
    // Counts the seven entries without the end marker.
    EXPECT_EQ(7, reg->total);
    MSG_set_text(1052, "");
    MSG_set_text(1053, "");
}

TEST_F(PFU, RegistryHoldsAHundredTables) {
    std::vector<PFU_ENTRY> t = table({entry(1000), entry(1001)});
    // The same table may be registered repeatedly. Each time takes a place and adds its two
    // entries to the total.
    for (int i = 0; i < PFU_TABLES_MAX; i++)
        ASSERT_EQ(1, PFU_register(reg, t.data()));
    SCRIPT().allow_internal();
    // One table too many is refused with an internal error and leaves both counters as they were.
    EXPECT_EQ(0, PFU_register(reg, t.data()));
    EXPECT_EQ(PFU_TABLES_MAX, reg->count);
    EXPECT_EQ(2 * PFU_TABLES_MAX, reg->total);
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));

    C_PFU* none = nullptr;
    EXPECT_EQ(0, PFU_destroy(none));
    EXPECT_EQ(0, PFU_write_list(none));
    EXPECT_EQ(0, PFU_set_state(none, 0, 1000, PFU_NORMAL));
    // The refused table plus the three calls on a null registry.
    EXPECT_EQ(4, SCRIPT().count(WE_BOX_INTERNAL));
}

// The type is a set of bits saying in which context kinds an entry is offered. PFU_TYPE_ALL covers
// kinds 0 to 6, and PFU_NO_CONTEXT switches the filter off, so even type 0 passes. An entry not
// offered is still copied with its own state and gets PFU_UNAVAILABLE added, hence the result 1 in
// each case.
TEST_F(PFU, CopyFiltersByContextKind) {
    const struct {
        uint16_t type;
        int16_t kind;
        bool offered;
    } cases[] = {
        {PFU_TYPE_ALL, 0, true},    {PFU_TYPE_ALL, 6, true},    {0, PFU_NO_CONTEXT, true},  {0, 0, false},
        {PFU_TYPE_KIND1, 1, true},  {PFU_TYPE_KIND1, 2, false}, {PFU_TYPE_KIND2, 2, true},  {PFU_TYPE_KIND3, 3, true},
        {PFU_TYPE_KIND3, 4, false}, {PFU_TYPE_KIND4, 4, true},  {PFU_TYPE_KIND4, 3, false}, {PFU_TYPE_KIND5, 5, true},
        {PFU_TYPE_KIND6, 6, true},  {PFU_TYPE_KIND6, 5, false}, {PFU_TYPE_ALL, 7, false},   {PFU_TYPE_KIND1, -2, false},
    };
    SCRIPT().allow_internal();
    for (const auto& c : cases) {
        PFU_ENTRY s = entry(1000, PFU_DISABLED, c.type), t{};
        EXPECT_EQ(1, PFU_copy_entry(reg, c.kind, &s, &t));
        EXPECT_EQ(c.offered ? PFU_DISABLED : PFU_DISABLED | PFU_UNAVAILABLE, t.state)
            << "type " << c.type << " kind " << c.kind;
        EXPECT_EQ(c.type, t.type);
    }
    // Kinds 7 and -2 are reported and treated as not offered.
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL)); // the kinds outside 0 to 6
}

TEST_F(PFU, CopyFields) {
    PFU_ENTRY s = entry(1049, PFU_CHECKED, 0x42);
    s.protect = PFU_PROTECTED;
    s.help_code = 1234;
    PFU_ENTRY t{};
    // The right-end bit describes the place in the target menu and must survive the copy; the
    // hidden bit is there to show that the rest of the old state is replaced.
    t.state = PFU_RIGHT | PFU_HIDDEN;
    t.key_code = 99;
    EXPECT_EQ(1, PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t));
    EXPECT_EQ(1049, t.id);
    EXPECT_EQ(PFU_RIGHT | PFU_CHECKED, t.state); // the target's right end is kept
    EXPECT_EQ(PFU_PROTECTED, t.protect);
    EXPECT_EQ(1234, t.help_code);
    EXPECT_EQ(handler, t.handler);
    // The source has no key, so one is made from the '&' letter of its menu text, and the old 99
    // does not stay.
    EXPECT_EQ(174, t.key_code); // "&Konec": typed K

    // The '&' letter is translated as typed, without reducing it.
    MSG_set_text(1052, "&Číslo");
    s.id = 1052;
    EXPECT_EQ(1, PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t));
    // Registration gives 150 for this same text, because there the letter is first reduced to C.
    EXPECT_EQ(269, t.key_code);
    MSG_set_text(1052, "");
    s.key_code = 55;
    EXPECT_EQ(1, PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t));
    EXPECT_EQ(55, t.key_code);

    // Submenu and handler together or neither are broken entries.
    SCRIPT().allow_internal();
    // The source now has both, and the copy keeps the handler and drops the submenu. With neither,
    // further down, the copy still returns 1. Each of the two cases adds one internal error.
    s.submenu = submenu;
    EXPECT_EQ(1, PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t));
    EXPECT_EQ(nullptr, t.submenu);
    EXPECT_EQ(handler, t.handler);
    s.submenu = nullptr;
    s.handler = nullptr;
    EXPECT_EQ(1, PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t));
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST_F(PFU, CopyConfigurationTexts) {
    PFU_ENTRY s = entry(1000), t = entry(1000);
    ST_dup("SOUBOR_DLOUHY", &t.config_text);
    ST_dup("ABC", &s.config_text);
    // Kept to tell reuse from reallocation: "ABC" fits into the 13 letters already there, while
    // the 17 of "KONFIGURACE_DELSI" need a new buffer.
    char* buffer = t.config_text;
    PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t);
    EXPECT_EQ(buffer, t.config_text); // long enough: reused
    EXPECT_STREQ("ABC", t.config_text);

    ST_free(s.config_text);
    ST_dup("KONFIGURACE_DELSI", &s.config_text);
    PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t);
    EXPECT_STREQ("KONFIGURACE_DELSI", t.config_text);
    // The target owns its own copy, so source and target are released independently.
    EXPECT_NE(s.config_text, t.config_text);

    // Source and target text are the same buffer here, so freeing the old text before reading the
    // new one would lose it.
    PFU_copy_entry(reg, PFU_NO_CONTEXT, &t, &t); // onto itself
    EXPECT_STREQ("KONFIGURACE_DELSI", t.config_text);

    PFU_release_texts(&s);
    EXPECT_EQ(nullptr, s.config_text);
    // A source without a text clears the target's, so nothing is left to release in it.
    PFU_copy_entry(reg, PFU_NO_CONTEXT, &s, &t);
    EXPECT_EQ(nullptr, t.config_text);
}

TEST_F(PFU, FillTemplates) {
    std::vector<PFU_ENTRY> src = table({entry(1000), entry(1006, PFU_DISABLED), entry(1032, PFU_NORMAL, PFU_TYPE_KIND1),
                                        entry(1007, PFU_NORMAL, PFU_TYPE_KIND2)});
    ST_dup("SOUBOR", &src[0].config_text);
    src[0].help_code = 5;
    PFU_register(reg, src.data());

    // The menu bar is a global template of four entries and an end marker. Its original content is
    // saved here because PFU_fill writes into it.
    PFU_ENTRY saved[5];
    memcpy(saved, PFU_menu_bar, sizeof saved);
    EXPECT_EQ(1, PFU_fill(reg, 2, PFU_menu_bar));
    EXPECT_EQ(PFU_NORMAL, PFU_menu_bar[0].state);
    EXPECT_STREQ("SOUBOR", PFU_menu_bar[0].config_text);
    EXPECT_EQ(5, PFU_menu_bar[0].help_code);
    // The right-end bit comes from the template and the disabled state from the registered table.
    EXPECT_EQ(PFU_RIGHT | PFU_DISABLED, PFU_menu_bar[1].state);
    EXPECT_EQ(PFU_NORMAL | PFU_UNAVAILABLE, PFU_menu_bar[2].state); // not offered in kind 2
    EXPECT_EQ(PFU_NORMAL, PFU_menu_bar[3].state);
    EXPECT_EQ(PFU_END, PFU_menu_bar[4].state);
    // Must come before the memcpy that restores the bar, which would overwrite the pointers to the
    // copied texts and leak them.
    PFU_release_templates();
    EXPECT_EQ(nullptr, PFU_menu_bar[0].config_text);
    memcpy(PFU_menu_bar, saved, sizeof saved);

    // Ids in no table are skipped; the rest is still filled.
    std::vector<PFU_ENTRY> templ = table({entry(0, 0), entry(4242, 0), entry(1006, 0)});
    SCRIPT().allow_internal();
    EXPECT_EQ(1, PFU_fill(reg, PFU_NO_CONTEXT, templ.data()));
    EXPECT_EQ(0, templ[0].state);
    EXPECT_EQ(4242, templ[1].id);
    EXPECT_EQ(PFU_DISABLED, templ[2].state);
    // Two of the ids are in no table, yet one box is expected, and it is an internal error and not
    // the error box PFU_find shows.
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
    EXPECT_EQ(0, PFU_fill(reg, PFU_NO_CONTEXT, nullptr));
    PFU_release_texts(&src[0]);
}

TEST_F(PFU, FillByConfigurationText) {
    std::vector<PFU_ENTRY> a = table({entry(1000), entry(1001)}), b = table({entry(1002)});
    ST_dup("OTEVRI", &a[1].config_text);
    ST_dup("OTEVRI", &b[0].config_text);
    PFU_register(reg, a.data());
    PFU_register(reg, b.data());
    PFU_ENTRY t{};
    EXPECT_EQ(1, PFU_fill_by_config(reg, PFU_NO_CONTEXT, &t, "OTEVRI"));
    // Both tables hold the text; the first registered wins, so 1001 is taken and not 1002.
    EXPECT_EQ(1001, t.id);
    EXPECT_STREQ("OTEVRI", t.config_text);
    EXPECT_EQ(0, PFU_fill_by_config(reg, PFU_NO_CONTEXT, &t, "ZAVRI"));
    // A text found nowhere gives 0, leaves the target as it was and reports nothing.
    EXPECT_EQ(1001, t.id);
    EXPECT_TRUE(SCRIPT().reports.empty());
    PFU_release_texts(&a[1]);
    PFU_release_texts(&b[0]);
    // The filled entry holds its own copy of the text, to be released besides those of the two
    // tables.
    PFU_release_texts(&t);
}

TEST_F(PFU, EmptyRegistryListsOnlyTheClosingLine) {
    TEMP_DIR dir;
    // An older and longer file stands in the way, so leftovers would show if the list did not
    // start from an empty file.
    write_file("PFU_LIST.PFU", std::string(500, 'x') + "\n");
    EXPECT_EQ(1, PFU_write_list(reg));
    EXPECT_EQ("KONEC" + NL, read_file("PFU_LIST.PFU"));
}

// Entries follow in registration order, each as six labelled lines and one holding a single blank.
// Entries with an empty menu text are left out, and so is 1049 although it has one. The closing
// KONEC comes once, after the last table.
TEST_F(PFU, ListOfRegisteredTables) {
    std::vector<PFU_ENTRY> a = table({
        entry(1000, PFU_NORMAL, 0x0041), // written, with configuration text
        entry(1049, PFU_NORMAL, 0x0081), // not listed
        entry(0),                        // empty menu text
        entry(1050),                     // empty slot
        entry(1051),                     // slot with a text
        entry(4000, PFU_NORMAL, 0xAB12), // separator, no configuration text
        entry(1001),                     // configuration text longer than a line
    });
    std::vector<PFU_ENTRY> b = table({entry(5000)});
    a[0].help_code = 12;
    ST_dup("SOUBOR", &a[0].config_text);
    // Longer than the list takes: of the 170 letters the CONFIG line keeps the first 149.
    std::string long_text(170, 'k');
    ST_dup(long_text.c_str(), &a[6].config_text);
    // Help codes are written as signed decimals, whereas the type is written as four hexadecimal
    // digits.
    b[0].help_code = -1;
    // Gives this slot a text so that it is listed, while 1050 stays empty and drops out.
    MSG_set_text(1051, "C:\\NAVRHY\\ZESILOVAC.SCH");
    PFU_register(reg, a.data());
    PFU_register(reg, b.data());

    TEMP_DIR dir;
    EXPECT_EQ(1, PFU_write_list(reg));
    std::string expected;
    for (const char* line : {"ID_CODE  : 1000",
                             "TEXT     : &Soubor",
                             "HELP     : Práce se soubory návrhů",
                             "CONFIG   : SOUBOR",
                             "HELP_CODE: 12",
                             "FT_TYPE  : 0x0041",
                             " ",
                             "ID_CODE  : 1051",
                             "TEXT     : C:\\NAVRHY\\ZESILOVAC.SCH",
                             "HELP     : Předchozí zpracovávané soubory",
                             "CONFIG   : ",
                             "HELP_CODE: 0",
                             "FT_TYPE  : 0x0001",
                             " ",
                             "ID_CODE  : 4000",
                             "TEXT     : MSG---",
                             "HELP     : TTH---",
                             "CONFIG   : ",
                             "HELP_CODE: 0",
                             "FT_TYPE  : 0xAB12",
                             " "})
        expected += line + NL;
    expected += "ID_CODE  : 1001" + NL + "TEXT     : &Blok" + NL +
                "HELP     : Práce s bloky návrhu - schéma a symboly" + NL + "CONFIG   : " + long_text.substr(0, 149) +
                NL + "HELP_CODE: 0" + NL + "FT_TYPE  : 0x0001" + NL + " " + NL;
    expected += "ID_CODE  : 5000" + NL + "TEXT     : &Konec" + NL + "HELP     : Ukončení aktivní funkce" + NL +
                "CONFIG   : " + NL + "HELP_CODE: -1" + NL + "FT_TYPE  : 0x0001" + NL + " " + NL + "KONEC" + NL;
    EXPECT_EQ(expected, read_file("PFU_LIST.PFU"));

    MSG_set_text(1051, "");
    PFU_release_texts(&a[0]);
    PFU_release_texts(&a[6]);
}

TEST_F(PFU, ListThatCannotBeCreated) {
    TEMP_DIR dir;
    // A directory with the list's name makes opening it for writing fail, without depending on
    // access rights.
    std::filesystem::create_directory("PFU_LIST.PFU");
    EXPECT_EQ(0, PFU_write_list(reg));
    EXPECT_EQ(std::vector<std::string>{"Soubor PFU_LIST.PFU nelze otevřít"}, SCRIPT().texts(WE_BOX_ERROR));
}

// Takes fixed texts and the ends of the id ranges, such as 1050 and 1059 or 4000 and 4011, which
// share one text. Slots have an empty menu text but a fixed help text, so the other tests must
// empty the slots they fill.
TEST(MSG, Texts) {
    const struct {
        int32_t id;
        const char *menu, *help;
    } cases[] = {
        {0, "", ""},
        {1000, "&Soubor", "Práce se soubory návrhů"},
        {1001, "&Blok", "Práce s bloky návrhu - schéma a symboly"},
        {1002, "Výs&tupy-schéma", "Generace výstupů schémat a symbolů"},
        {1003, "&Modul", "Práce s moduly návrhu - plošné spoje a patice"},
        {1004, "Výstupy - s&poje", "Generace výstupů plošných spojů a patic"},
        {1006, "&Volby", "Nastavení proměnných pro celý systém"},
        {1007, "&Nápověda", "Otevře nápovědu"},
        {1032, "&Okno", "Práce s okny"},
        {1049, "&Konec", "Ukončí program"},
        {1050, "", "Předchozí zpracovávané soubory"},
        {1059, "", "Předchozí zpracovávané soubory"},
        {1830, "", "Nastavení minulého zobrazení"},
        {1839, "", "Nastavení minulého zobrazení"},
        {2013, "", "Výběr okna"},
        {2021, "", "Výběr okna"},
        {4000, "MSG---", "TTH---"},
        {4011, "MSG---", "TTH---"},
        {5000, "&Konec", "Ukončení aktivní funkce"},
        {5001, "Konec menu (Esc)", "Ukončení menu"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.menu, MSG_menu_text(c.id)) << c.id;
        EXPECT_STREQ(c.help, MSG_help_text(c.id)) << c.id;
    }
}

// 515 ids have texts; every other id is an unexpected case with the "???" texts.
TEST(MSG, UnknownIds) {
    SCRIPT().allow_internal();
    int known = 0;
    for (int32_t id = -10; id <= 6000; id++) {
        // Whether an id is known is read from the number of reports, not from the text, since
        // known ids may have an empty one.
        size_t before = SCRIPT().reports.size();
        const char* menu = MSG_menu_text(id);
        bool unknown = SCRIPT().reports.size() > before;
        known += !unknown;
        if (unknown) {
            EXPECT_STREQ("MSG_???", menu) << id;
        }
    }
    EXPECT_EQ(515, known);
    // Drops the thousands of reports from the sweep, so the count below covers just the chosen
    // ids.
    SCRIPT().clear();
    for (int32_t id : {1005, 1045, 1048, 1339, 3016, 4012, 5002, -1}) {
        EXPECT_STREQ("MSG_???", MSG_menu_text(id)) << id;
        EXPECT_STREQ("TTH_???", MSG_help_text(id)) << id;
    }
    // Eight ids, each reported once for the menu text and once for the help text.
    EXPECT_EQ(16, SCRIPT().count(WE_BOX_SWITCH));
}

TEST(MSG, TextSlots) {
    EXPECT_EQ(1, MSG_set_text(1830, "Zobrazení 1"));
    EXPECT_STREQ("Zobrazení 1", MSG_menu_text(1830));
    std::string long_text(100, 'o');
    EXPECT_EQ(1, MSG_set_text(2021, long_text.c_str()));
    // A text too long for its slot is cut to MSG_SLOT_MAX letters and still accepted with 1.
    EXPECT_EQ(std::string(MSG_SLOT_MAX, 'o'), MSG_menu_text(2021));
    EXPECT_STREQ("", MSG_menu_text(2013)); // slots are separate

    SCRIPT().allow_internal();
    EXPECT_EQ(0, MSG_set_text(2012, "x")); // a fixed text, not a slot
    EXPECT_EQ(0, MSG_set_text(1060, "x"));
    // An id that is no slot counts as an unexpected case, while a null text for a valid slot is an
    // internal error.
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_SWITCH));
    EXPECT_EQ(0, MSG_set_text(1050, nullptr));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    MSG_set_text(1830, "");
    MSG_set_text(2021, "");
}
