/*
 * Exercises a store of named sections that hold key=value texts, through its calls for storing,
 * reading, loading and saving. A test selects a current section or names one per call, puts typed
 * values that are kept as text, then checks the stored order, the bytes of the written file or the
 * values read back. Change flags on the store and on its sections decide whether a save writes.
 * Loading records the file name that a later save with a null path uses. Expected program faults
 * and error messages are counted through SCRIPT().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/fe.h"
#include "common/st.h"
#include "support/script.h"
#include "swin/wco.h"

namespace {


// Lines as the store's text stream writes them.
std::string lines(const std::vector<std::string>& list) {
    // A line end follows the last entry as well, so an empty string at the end of the list stands
    // for a blank line that closes the file.
    std::string out;
    for (const std::string& l : list)
        out += l + NL;
    return out;
}

// A store for the life of a test.
struct STORE {
    // Starts null and is filled by WCO_new. If creation fails, the check in the constructor
    // records it and the destructor has nothing to delete.
    C_WCO* s = nullptr;
    STORE() { EXPECT_EQ(1, WCO_new(s)); }
    ~STORE() {
        if (s) WCO_delete(s);
    }
    // Lets a test pass the wrapper straight to the WCO functions, while the arrow operator reaches
    // the fields of the same store.
    operator C_WCO*() { return s; }
    C_WCO* operator->() { return s; }
};

// Every section with its keys in stored order, one section per line.
std::string dump(const C_WCO* s) {
    // Walks the arrays as they lie and sorts nothing, so a wrong insertion order shows up in the
    // compared string.
    std::string out;
    for (int i = 0; i < s->section_count; i++) {
        const C_WCO_SECTION& sec = s->sections[i];
        out += std::string(sec.name) + ":";
        for (int j = 0; j < sec.entry_count; j++)
            out += std::string(" ") + sec.entries[j].key + "=" + sec.entries[j].value;
        out += "\n";
    }
    return out;
}

std::string text_of(C_WCO* s, const char* key) {
    // One byte more than the length passed to the call, because that length does not count the
    // terminator.
    char buf[WCO_VALUE_MAX + 1] = "?";
    EXPECT_EQ(1, WCO_get_text(s, key, buf, WCO_VALUE_MAX)) << key;
    return buf;
}

// Looks at both levels of flags: a put marks its section, while the store's own flag can be set
// without any section being marked, for instance after a save that failed.
bool any_changed(const C_WCO* s) {
    for (int i = 0; i < s->section_count; i++)
        if (s->sections[i].changed) return true;
    return s->changed != 0;
}

} // namespace

// Sections and keys are put in scrambled order on purpose; the file must list them sorted.
// CO_schematic is filled first and comes last, and draw_priority is put before the two bad_atom
// keys that precede it in the file.
TEST(WcoFile, WritesTheLayoutByteForByte) {
    TEMP_DIR dir;
    STORE st;
    const std::string long_key(40, 'z');
    ASSERT_EQ(1, WCO_select(st, "CO_schematic"));
    EXPECT_EQ(1, WCO_put_real(st, "real_schema_port_width", 0.3f));
    // Sorting follows the Czech comparison, not byte values: real_schematic_... comes before
    // real_schema_..., so a letter ranks ahead of the underscore there. The two reals are joined
    // by a space, whereas the four of the next call are joined by a comma and a space.
    EXPECT_EQ(1, WCO_put_2real(st, "real_schematic_primary_grid_factor", 3, 3));
    EXPECT_EQ(1, WCO_put_4real(st, "real_default_schematic_boundary", 0, 0, 170, 120));
    ASSERT_EQ(1, WCO_select(st, "CO_empty")); // no keys: not written
    ASSERT_EQ(1, WCO_select(st, "CO_common"));
    // From here on several puts translate a number into words before storing it: code page 0
    // becomes a phrase, key 311 becomes "Break", yes/no 0 becomes "Ne" and cursor 0 becomes
    // "NORMAL_CURSOR". The file holds only the words.
    EXPECT_EQ(1, WCO_put_code_page(st, "output_code", 0));
    EXPECT_EQ(1, WCO_put_key(st, "macro_end_character", 311));
    EXPECT_EQ(1, WCO_put_yes_no(st, "autopanning", 0));
    EXPECT_EQ(1, WCO_put_text(st, "autosave_subname", "-AUTOSAVE"));
    EXPECT_EQ(1, WCO_put_int(st, "bg_dash_multiple", 3));
    EXPECT_EQ(1, WCO_put_cursor(st, "cursor_type", 0));
    // Three blanks and 40 letters make 43 characters, one more than the 42 that normally stand
    // before the equals sign, so no padding is left.
    EXPECT_EQ(1, WCO_put_int(st, long_key.c_str(), 1));
    ASSERT_EQ(1, WCO_select(st, "CO_colors"));
    EXPECT_EQ(1, WCO_put_draw_mode(st, "draw_priority", 2));
    EXPECT_EQ(1, WCO_put_colour(st, "bad_atom_color", 7));
    EXPECT_EQ(1, WCO_put_draw_mode(st, "bad_atom_priority", 2));
    EXPECT_EQ(1, WCO_save(st, "SYSTEM.WCO"));

    // A key too long for the 42-character field is written whole, '=' right after it.
    EXPECT_EQ(lines({"Konfiguracni soubor Korvan",
                     "",
                     "BEGIN[CO_colors]",
                     "   bad_atom_color                         =  světle šedá",
                     "   bad_atom_priority                      =  OR",
                     "   draw_priority                          =  OR",
                     "END[CO_colors]",
                     "",
                     "BEGIN[CO_common]",
                     "   autopanning                            =  Ne",
                     "   autosave_subname                       =  -AUTOSAVE",
                     "   bg_dash_multiple                       =  3",
                     "   cursor_type                            =  NORMAL_CURSOR",
                     "   macro_end_character                    =  Break",
                     "   output_code                            =  Nastavení při použití",
                     "   " + long_key + "=  1",
                     "END[CO_common]",
                     "",
                     "BEGIN[CO_schematic]",
                     "   real_default_schematic_boundary        =  0.000000, 0.000000, 170.000000, 120.000000",
                     "   real_schematic_primary_grid_factor     =  3.000000 3.000000",
                     "   real_schema_port_width                 =  0.300000",
                     "END[CO_schematic]",
                     ""}),
              read_file("SYSTEM.WCO"));
    // A successful save clears the flags of the store and of its sections; otherwise each later
    // save would write again.
    EXPECT_FALSE(any_changed(st));

    // Read back, the file gives the same store minus the empty section, and writes the same bytes.
    STORE back;
    EXPECT_EQ(1, WCO_load(back, "SYSTEM.WCO"));
    // Nothing has changed since the load. Writing regardless gives a second file whose bytes can
    // be compared with the first.
    EXPECT_EQ(1, WCO_save_always(back, "AGAIN.WCO"));
    EXPECT_EQ(read_file("SYSTEM.WCO"), read_file("AGAIN.WCO"));
}

// Values go through two stores, one that writes the file and another that reads it, so nothing can
// be answered from memory. The reals have exact binary forms and at most six decimals, which is
// why they can be compared for equality afterwards.
TEST(WcoFile, EveryKindSurvivesTheFile) {
    TEMP_DIR dir;
    std::string long_value;
    // Builds 1000 characters, the longest value kept whole, with a blank wherever i % 7 is 3.
    // Neither end is blank, so trimming cannot shorten it: i = 0 gives 'a' and the last character
    // is replaced by 'X'.
    for (int i = 0; i < 1000; i++)
        long_value += i % 7 == 3 ? ' ' : (char)('a' + i % 26);
    long_value.back() = 'X';
    WCO_RGB rgb = {10, 20, 30, {}, "Pozadí okna"};
    {
        STORE st;
        ASSERT_EQ(1, WCO_select(st, "K"));
        EXPECT_EQ(1, WCO_put_text(st, "text", "Návrh desky"));
        EXPECT_EQ(1, WCO_put_text(st, "long", long_value.c_str()));
        EXPECT_EQ(1, WCO_put_int(st, "int", INT32_MIN));
        EXPECT_EQ(1, WCO_put_short(st, "short", -12345));
        EXPECT_EQ(1, WCO_put_real(st, "real", -1.5f));
        EXPECT_EQ(1, WCO_put_double(st, "double", 0.25));
        EXPECT_EQ(1, WCO_put_2real(st, "2real", 1.25f, -2));
        EXPECT_EQ(1, WCO_put_4real(st, "4real", 0, 0.5f, 170, 120.125f));
        // Any non-zero flag is stored as "Ano", so the 5 comes back as 1.
        EXPECT_EQ(1, WCO_put_yes_no(st, "yes", 5));
        EXPECT_EQ(1, WCO_put_yes_no(st, "no", 0));
        EXPECT_EQ(1, WCO_put_colour(st, "colour", 14));
        EXPECT_EQ(1, WCO_put_draw_mode(st, "mode", 3));
        EXPECT_EQ(1, WCO_put_rgb(st, "rgb", &rgb));
        EXPECT_EQ(1, WCO_put_code_page(st, "cp", 3));
        EXPECT_EQ(1, WCO_put_code_page(st, "cp0", 0));
        EXPECT_EQ(1, WCO_put_unit(st, "mm", 0));
        EXPECT_EQ(1, WCO_put_unit(st, "inch", 4));
        EXPECT_EQ(1, WCO_put_cursor(st, "cursor", 2));
        EXPECT_EQ(1, WCO_put_key(st, "key", 80));
        EXPECT_EQ(1, WCO_put_key(st, "numpad", 366));
        EXPECT_EQ(1, WCO_save(st, "K.WCO"));
    }
    // The 1000-character value stands whole on its line.
    EXPECT_NE(std::string::npos, read_file("K.WCO").find("=  " + long_value + NL));

    STORE st;
    ASSERT_EQ(1, WCO_load(st, "K.WCO"));
    // Needed before the reads that name no section, since those use the current one.
    ASSERT_EQ(1, WCO_select(st, "K"));
    struct {
        const char* key;
        const char* text;
    } forms[] = {{"text", "Návrh desky"},
                 {"int", "-2147483648"},
                 {"short", "-12345"},
                 {"real", "-1.500000"},
                 {"double", "0.250000"},
                 {"2real", "1.250000 -2.000000"},
                 {"4real", "0.000000, 0.500000, 170.000000, 120.125000"},
                 {"yes", "Ano"},
                 {"no", "Ne"},
                 {"colour", "žlutá"},
                 {"mode", "XOR"},
                 {"rgb", "10, 20, 30, Pozadí okna"},
                 {"cp", "CP1250"},
                 {"cp0", "Nastavení při použití"},
                 {"inch", "inch"},
                 {"cursor", "OBLIQUE_LINE_CURSOR"},
                 {"key", "Alt+F4"},
                 {"numpad", "Control_numpad_."}};
    // Checks the stored words first. The typed reads below could otherwise hide a wrong text that
    // happens to be decoded by an equally wrong rule.
    for (const auto& f : forms)
        EXPECT_EQ(f.text, text_of(st, f.key)) << f.key;
    EXPECT_EQ(long_value, text_of(st, "long"));

    int32_t i = 0;
    int16_t sh = 0, flag = 0, cp = 0, unit = 0, cursor = 0, key = 0;
    float r = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double d = 0;
    unsigned char colour = 0, mode = 0;
    WCO_RGB got = {};
    EXPECT_EQ(1, WCO_get_int(st, "int", &i));
    EXPECT_EQ(INT32_MIN, i);
    EXPECT_EQ(1, WCO_get_short(st, "short", &sh));
    EXPECT_EQ(-12345, sh);
    EXPECT_EQ(1, WCO_get_real(st, "real", &r));
    EXPECT_EQ(-1.5f, r);
    EXPECT_EQ(1, WCO_get_double(st, "double", &d));
    EXPECT_EQ(0.25, d);
    EXPECT_EQ(1, WCO_get_2real(st, "2real", &x1, &y1));
    EXPECT_EQ(1.25f, x1);
    EXPECT_EQ(-2.0f, y1);
    EXPECT_EQ(1, WCO_get_4real(st, "4real", &x1, &y1, &x2, &y2));
    EXPECT_EQ((std::vector<float>{0, 0.5f, 170, 120.125f}), (std::vector<float>{x1, y1, x2, y2}));
    EXPECT_EQ(1, WCO_get_yes_no(st, "yes", &flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(1, WCO_get_yes_no(st, "no", &flag));
    EXPECT_EQ(0, flag);
    EXPECT_EQ(1, WCO_get_colour(st, "colour", &colour));
    EXPECT_EQ(14, colour);
    EXPECT_EQ(1, WCO_get_draw_mode(st, "mode", &mode));
    EXPECT_EQ(3, mode);
    EXPECT_EQ(1, WCO_get_rgb(st, "rgb", &got));
    EXPECT_EQ((std::vector<int>{10, 20, 30}), (std::vector<int>{got.red, got.green, got.blue}));
    EXPECT_STREQ("Pozadí okna", got.name);
    EXPECT_EQ(1, WCO_get_code_page(st, "cp", &cp));
    EXPECT_EQ(3, cp);
    EXPECT_EQ(1, WCO_get_code_page(st, "cp0", &cp));
    EXPECT_EQ(0, cp);
    EXPECT_EQ(1, WCO_get_unit(st, "mm", &unit));
    EXPECT_EQ(0, unit);
    // Unit 4 was written as "inch", and that text is read as 1, so this kind does not return the
    // number that was put.
    EXPECT_EQ(1, WCO_get_unit(st, "inch", &unit)); // only mm and mils survive the text
    EXPECT_EQ(1, unit);
    EXPECT_EQ(1, WCO_get_cursor(st, "cursor", &cursor));
    EXPECT_EQ(2, cursor);
    EXPECT_EQ(1, WCO_get_key(st, "key", &key));
    EXPECT_EQ(80, key);
    EXPECT_EQ(1, WCO_get_key(st, "numpad", &key));
    EXPECT_EQ(366, key);
    // None of the reads above may have raised an error message.
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

// Loads a file over a store that already has content. Keys from the file replace equal ones, the
// others stay, and sections left without keys disappear.
TEST(WcoFile, ReadingMergesSkipsAndDropsObsoleteKeys) {
    TEMP_DIR dir;
    // The input mixes line ends, blanks and tabs. CO_common appears twice and is merged, so "a"
    // goes from "old" to "first" to "second". END closes a section whatever name it carries, inner
    // double blanks of a value survive, and the final key counts although neither its line nor its
    // section is ended. browse_timeout and text_space are dropped, the latter taking its whole
    // section with it.
    write_file("IN.WCO", "Konfiguracni soubor Korvan\r\n"
                         "   early = 1\r\n"
                         "junk\n"
                         "BEGIN[CO_common]\r\n"
                         "   browse_timeout = 5\n"
                         "   a = first\n"
                         "   x=1\n"
                         "=5\n"
                         "END[CO_common]\n"
                         "\n"
                         "BEGIN[ CO_empty ]\n"
                         "END[CO_empty]\n"
                         "BEGIN[CO_common]\n"
                         "\tb\t=\t two  words \t\n"
                         "   a = second\n"
                         "END[whatever]\n"
                         "BEGIN[]\n"
                         "   lost = 1\n"
                         "END[]\n"
                         "BEGIN[TP_table_print_window]\n"
                         "   text_space = 3\n"
                         "END[TP_table_print_window]\n"
                         "BEGIN[CO_last]\n"
                         "   z = end of file without a line end");
    STORE st;
    ASSERT_EQ(1, WCO_select(st, "CO_common"));
    EXPECT_EQ(1, WCO_put_text(st, "pre", "kept"));
    EXPECT_EQ(1, WCO_put_text(st, "a", "old"));
    ASSERT_EQ(1, WCO_select(st, "CO_before")); // empty: removed by reading

    EXPECT_EQ(1, WCO_load(st, "IN.WCO"));
    EXPECT_EQ("CO_common: a=second b=two  words pre=kept x=1\n"
              "CO_last: z=end of file without a line end\n",
              dump(st));
    // The key line outside any section and the unusable section name: damaged outside
    // data, counted for the caller to report once, not a program fault.
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_INTERNAL));
    // Only two of the odd lines count as damaged; "junk" and "=5" are passed over without being
    // counted.
    EXPECT_EQ(2, st->damaged_lines);
    // An index of -1 means no current section; the one selected before the load was empty and has
    // been removed.
    EXPECT_EQ(-1, st->current);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));

    // The removals make the next save write the file.
    EXPECT_EQ(1, WCO_save(st, nullptr));
    EXPECT_EQ(
        lines({"Konfiguracni soubor Korvan", "", "BEGIN[CO_common]",
               "   a                                      =  second",
               "   b                                      =  two  words",
               "   pre                                    =  kept", "   x                                      =  1",
               "END[CO_common]", "", "BEGIN[CO_last]",
               "   z                                      =  end of file without a line end", "END[CO_last]", ""}),
        read_file("IN.WCO"));

    // A file of the header line alone: nothing in it, nothing to save.
    write_file("HEAD.WCO", "Konfiguracni soubor Korvan\n");
    // The counterpart of the case above: a load that removes nothing must leave no flag set, or
    // merely opening a file would cause it to be rewritten.
    STORE head;
    EXPECT_EQ(1, WCO_load(head, "HEAD.WCO"));
    EXPECT_EQ(0, head->section_count);
    EXPECT_FALSE(any_changed(head));
}

// A taken-over file of thousands of key lines outside any section, with names too long
// for the store: each damaged line is counted, none raises a box, the usable rest is read;
// after the reading a caller's fault is a program fault again.
TEST(WcoFile, DamagedLinesAreCountedNotBoxed) {
    TEMP_DIR dir;
    std::string text = "Konfiguracni soubor Korvan\n";
    // Each of these lines comes before the first BEGIN and so belongs to no section.
    for (int i = 0; i < 5000; i++)
        text += "klic" + std::to_string(i) + " = hodnota\n";
    // Two more damaged lines follow: a section name of 45 characters and a key of 50. Both are cut
    // to 40 and still used, so the total is 5000 + 2 = 5002 and the value under the cut key is
    // kept.
    text += "BEGIN[" + std::string(45, 's') + "]\n   " + std::string(50, 'k') + " = 1\n   ok = 2\nEND[x]\n";
    write_file("DAMAGED.WCO", text);
    STORE st;
    EXPECT_EQ(1, WCO_load(st, "DAMAGED.WCO"));
    EXPECT_EQ(5002, st->damaged_lines);
    EXPECT_EQ(0u, SCRIPT().reports.size());
    EXPECT_EQ(std::string(40, 's') + ": " + std::string(40, 'k') + "=1 ok=2\n", dump(st));

    SCRIPT().allow_internal();
    // Selecting null succeeds and leaves the store without a current section, which makes the next
    // put a fault of the caller.
    EXPECT_EQ(1, WCO_select(st, nullptr));
    EXPECT_EQ(0, WCO_put_int(st, "n", 1));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    // A caller's fault goes to the box and is not added to the count of damaged lines.
    EXPECT_EQ(5002, st->damaged_lines);
}

// Follows one store through saves that must and must not touch the disk. Overwriting the file with
// "stale" makes any write visible, because a save would replace that text.
TEST(WcoStore, SavesOnlyWhenNeeded) {
    TEMP_DIR dir;
    {
        STORE st;
        ASSERT_EQ(1, WCO_select(st, "S"));
        EXPECT_EQ(1, WCO_put_text(st, "k", "v"));
        EXPECT_EQ(1, WCO_save(st, "A.WCO"));
    }
    const std::string written = read_file("A.WCO");
    STORE st;
    ASSERT_EQ(1, WCO_load(st, "A.WCO"));
    EXPECT_FALSE(any_changed(st));
    // Whatever stands in the file now is left alone while nothing needs saving.
    write_file("A.WCO", "stale");
    EXPECT_EQ(1, WCO_save(st, nullptr));
    EXPECT_EQ(1, WCO_save(st, "a.wco")); // the same path, compared in upper case
    ASSERT_EQ(1, WCO_select(st, "S"));
    // Trimmed, the value equals the stored "v", so the section stays unmarked and the save below
    // does nothing.
    EXPECT_EQ(1, WCO_put_text(st, "k", "  v "));
    EXPECT_EQ(1, WCO_save(st, nullptr));
    EXPECT_EQ("stale", read_file("A.WCO"));
#ifndef _WIN32
    // Where file names are case-sensitive, a save that took the lower-case name for a new path
    // would have left a second file. On Windows both names mean the same file, so the check would
    // prove nothing.
    EXPECT_FALSE(FE_exists("a.wco"));
#endif

    // Ignores the flags but still takes the recorded name when the path is null.
    EXPECT_EQ(1, WCO_save_always(st, nullptr));
    EXPECT_EQ(written, read_file("A.WCO"));
    write_file("A.WCO", "stale");
    // A value that really differs marks the section, and the ordinary save writes again.
    EXPECT_EQ(1, WCO_put_text(st, "k", "w"));
    EXPECT_EQ(1, WCO_save(st, nullptr));
    EXPECT_NE(std::string::npos, read_file("A.WCO").find("=  w" + NL));

    // Another path is recorded and written although nothing changed.
    EXPECT_EQ(1, WCO_save(st, "B.WCO"));
    EXPECT_STREQ("B.WCO", st->file_name);
    EXPECT_EQ(read_file("A.WCO"), read_file("B.WCO"));

    // A missing file: the load fails but records the name, and the save creates the file.
    STORE fresh;
    ASSERT_EQ(1, WCO_select(fresh, "S"));
    // Put before the load on purpose: the failed load must not discard it.
    EXPECT_EQ(1, WCO_put_text(fresh, "k", "v"));
    EXPECT_EQ(0, WCO_load(fresh, "NEW.WCO"));
    EXPECT_EQ(1, WCO_save(fresh, nullptr));
    // The comparison holds because this store has the same section, key and value as the one that
    // wrote the first file.
    EXPECT_EQ(written, read_file("NEW.WCO"));

    // A file that cannot be created: the open message, failure, and the next save tries again.
    EXPECT_EQ(0, WCO_save(fresh, "nodir/X.WCO"));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_ERROR));
    // The flag stays set after the failure; cleared, it would make the next save skip data that
    // never reached the disk.
    EXPECT_TRUE(fresh->changed);
}

// Calls that name their section create it if needed but do not make it current. Those without a
// name keep using the selected one.
TEST(WcoStore, CurrentAndNamedSections) {
    STORE st;
    ASSERT_EQ(1, WCO_select(st, "CO_layout"));
    EXPECT_EQ(1, WCO_put_text_in(st, "AAA", "k", "in AAA"));
    // AAA sorts before CO_layout, so inserting it shifts CO_layout from index 0 to 1. The current
    // index has to move along, or this value would land in AAA.
    EXPECT_EQ(1, WCO_put_int(st, "n", 5));
    // Section names are trimmed like keys; the section is stored, and later found, as "ZZZ".
    EXPECT_EQ(1, WCO_put_yes_no_in(st, "  ZZZ  ", "f", 1));
    EXPECT_EQ(1, WCO_put_int_in(st, "CO_layout", "m", -3));
    EXPECT_EQ("AAA: k=in AAA\nCO_layout: m=-3 n=5\nZZZ: f=Ano\n", dump(st));
    EXPECT_STREQ("CO_layout", st->sections[st->current].name);

    char buf[20] = "unchanged";
    int32_t n = 0;
    int16_t flag = 0;
    EXPECT_EQ(1, WCO_get_text_in(st, "AAA", "k", buf, 19));
    EXPECT_STREQ("in AAA", buf);
    EXPECT_EQ(1, WCO_get_int_in(st, "CO_layout", "n", &n));
    EXPECT_EQ(5, n);
    EXPECT_EQ(1, WCO_get_yes_no_in(st, "ZZZ", "f", &flag));
    EXPECT_EQ(1, flag);
    // Gets never create a section.
    EXPECT_EQ(0, WCO_get_text_in(st, "missing", "k", buf, 19));
    EXPECT_EQ(0, WCO_get_int_in(st, "missing", "k", &n));
    // Still AAA, CO_layout and ZZZ: the two failed reads added nothing.
    EXPECT_EQ(3, st->section_count);

    // Without a current section both reading and writing are refused.
    EXPECT_EQ(1, WCO_select(st, nullptr));
    SCRIPT().allow_internal();
    EXPECT_EQ(0, WCO_put_int(st, "n", 1));
    EXPECT_EQ(0, WCO_get_int(st, "n", &n));
    // One report for the put and one for the get.
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST(WcoStore, KeepsOrderWhileGrowing) {
    STORE st;
    ASSERT_EQ(1, WCO_select(st, "S_middle"));
    // Many sections and keys in scrambled order: the arrays grow past their first slots.
    for (int i = 0; i < 37; i++) {
        // 17 and 37 have no common factor, so each number from 0 to 36 comes up once, in the order
        // 0, 17, 34, 14 and so on. Insertions therefore fall at the front, middle and end of the
        // array.
        std::string section = "S_" + std::to_string((i * 17) % 37);
        for (int j = 0; j < 130; j++) {
            // The same trick for keys: 31 and 130 share no factor, giving 0, 31, 62, 93, 124, 25
            // and so on without repeats.
            std::string key = "key_" + std::to_string((j * 31) % 130);
            ASSERT_EQ(1, WCO_put_int_in(st, section.c_str(), key.c_str(), j));
        }
        // Names no section, so it must reach S_middle even though the insertion just made may have
        // moved it. It ends with one key per round, 37 in all.
        ASSERT_EQ(1, WCO_put_int(st, section.c_str(), i));
    }
    // The 37 numbered sections and S_middle.
    ASSERT_EQ(38, st->section_count);
    EXPECT_STREQ("S_middle", st->sections[st->current].name);
    EXPECT_EQ(37, st->sections[st->current].entry_count);
    for (int i = 0; i < st->section_count; i++) {
        const C_WCO_SECTION& sec = st->sections[i];
        if (i) {
            // Strictly less, so two neighbours with the same name would fail as well as two in the
            // wrong order.
            EXPECT_LT(ST_compare_cz(st->sections[i - 1].name, sec.name), 0) << sec.name;
        }
        if (i != st->current) {
            EXPECT_EQ(130, sec.entry_count) << sec.name;
        }
        for (int j = 1; j < sec.entry_count; j++)
            EXPECT_LT(ST_compare_cz(sec.entries[j - 1].key, sec.entries[j].key), 0) << sec.entries[j].key;
    }
    int32_t v = -1;
    // Order alone does not show that values moved with their keys; this lookup does.
    EXPECT_EQ(1, WCO_get_int_in(st, "S_5", "key_62", &v)); // j = 2: 2 * 31 % 130 = 62
    EXPECT_EQ(2, v);
}

// Case and diacritics make the Czech order contradict itself ('C' before 'Č', yet 'Č'
// before 'c' and 'c' before 'C'): the binary search alone passed 'C' by.
TEST(WcoStore, NamesInAContradictoryOrderAreFoundAndKeptOnce) {
    TEMP_DIR dir;
    // Five key lines in S give four keys, because the second "C" replaces the first and leaves the
    // value 4. The sections repeat the pattern: S, c, C and Č, with the second block of C merged
    // into the first.
    write_file("CZ.WCO",
               lines({"BEGIN[S]", "a = 0", "c = 1", "C = 2", "Č = 3", "C = 4", "END[S]", "BEGIN[c]", "x = 1", "END[c]",
                      "BEGIN[C]", "x = 2", "END[C]", "BEGIN[Č]", "x = 3", "END[Č]", "BEGIN[C]", "y = 4", "END[C]"}));
    STORE st;
    ASSERT_EQ(1, WCO_load(st, "CZ.WCO"));
    ASSERT_EQ(1, WCO_select(st, "S"));
    EXPECT_EQ(4, st->sections[st->current].entry_count);
    EXPECT_EQ("0", text_of(st, "a"));
    EXPECT_EQ("1", text_of(st, "c"));
    EXPECT_EQ("4", text_of(st, "C"));
    EXPECT_EQ("3", text_of(st, "Č"));
    // Storing must find the existing "C" too. Were it missed, a second entry would be inserted and
    // the count would become 5.
    EXPECT_EQ(1, WCO_put_text(st, "C", "5"));
    EXPECT_EQ(4, st->sections[st->current].entry_count);
    EXPECT_EQ("5", text_of(st, "C"));

    EXPECT_EQ(4, st->section_count);
    int32_t v = 0;
    // Both x and y must be in the one section C, which shows that its two blocks were joined and
    // not kept side by side.
    EXPECT_EQ(1, WCO_get_int_in(st, "C", "x", &v));
    EXPECT_EQ(2, v);
    EXPECT_EQ(1, WCO_get_int_in(st, "C", "y", &v));
    EXPECT_EQ(4, v);
}

TEST(WcoStore, NamesAndValuesAreTrimmedAndCut) {
    STORE st;
    ASSERT_EQ(1, WCO_select(st, "S"));
    SCRIPT().allow_internal();

    // The outer blanks go first, leaving 45 characters, and the cut to 40 then drops "extra". Each
    // cut is reported as an internal fault, yet the put succeeds.
    const std::string key45 = "  " + std::string(40, 'k') + "extra  ";
    const std::string copy = key45;
    EXPECT_EQ(1, WCO_put_int(st, key45.c_str(), 1));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(copy, key45); // the caller's text is left as it was
    EXPECT_EQ("S: " + std::string(40, 'k') + "=1\n", dump(st));

    // Values are cut at 1000 characters in the same way: reported, but stored.
    EXPECT_EQ(1, WCO_put_text(st, "long", std::string(1005, 'v').c_str()));
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(std::string(1000, 'v'), text_of(st, "long"));

    // Refused: empty keys, and texts that would not read back as they were written.
    EXPECT_EQ(0, WCO_put_text(st, " \t ", "x"));
    EXPECT_EQ(0, WCO_put_text(st, "a=b", "x"));
    EXPECT_EQ(0, WCO_put_text(st, "k", "two\nlines"));
    EXPECT_EQ(0, WCO_select(st, ""));
    // The two cuts above and the four refusals just made.
    EXPECT_EQ(6, SCRIPT().count(WE_BOX_INTERNAL));
    // Only the cut key and "long" are stored; a refused put leaves no entry behind.
    EXPECT_EQ(2, st->sections[0].entry_count);

    // A value equal to the stored one leaves the section unmarked.
    EXPECT_EQ(1, WCO_put_text(st, "word", "ABCDEF"));
    int32_t n = 0;
    EXPECT_EQ(1, WCO_put_int(st, "seven", 7));
    EXPECT_EQ(1, WCO_get_int(st, "seven", &n));
    EXPECT_EQ(7, n);
    // Cleared by hand so that only the two puts below could set it again.
    st->sections[0].changed = 0;
    EXPECT_EQ(1, WCO_put_int(st, "seven", 7));
    EXPECT_EQ(1, WCO_put_text(st, " word ", " ABCDEF "));
    EXPECT_EQ(0, st->sections[0].changed);

    char buf[8] = "xxxxxxx";
    // Four characters and the terminator are written. Shortening on reading is still a success
    // and, unlike a cut on storing, raises no box.
    EXPECT_EQ(1, WCO_get_text(st, "word", buf, 4));
    EXPECT_STREQ("ABCD", buf);
    // A limit of zero leaves room for the terminator alone.
    EXPECT_EQ(1, WCO_get_text(st, "word", buf, 0));
    EXPECT_STREQ("", buf);
    // An absent key is an ordinary outcome: the call returns 0 without a report, so the count
    // below stays at 6.
    EXPECT_EQ(0, WCO_get_text(st, "missing", buf, 4));
    EXPECT_EQ(6, SCRIPT().count(WE_BOX_INTERNAL));
}

TEST(WcoStore, TypedReadsOfHandWrittenTexts) {
    // One text, the typed read to try on it and what that must give. Results are held as doubles
    // so that a single list serves every kind; for a refused text the list stays empty, since the
    // variables are then checked for being untouched.
    struct CASE {
        const char* text;
        const char* kind;
        int16_t ok;
        std::vector<double> want;
    } cases[] = {
        {"-12", "int", 1, {-12}},
        {"x", "int", 0, {}},
        {"70000", "short", 1, {4464}},
        {"abc", "real", 0, {}},
        {"0.5", "double", 1, {0.5}},
        {"3.000000 3.000000", "2real", 1, {3, 3}},
        {"3, 4", "2real", 1, {3, 4}},
        {"3", "2real", 0, {}},
        {"1, 2,3 ,4", "4real", 1, {1, 2, 3, 4}},
        {"1 2 3 4", "4real", 0, {}},
        {"1, 2, 3", "4real", 0, {}},
        {"abc", "yes_no", 1, {0}},
        {"Ano", "yes_no", 1, {1}},
        {"ano", "yes_no", 1, {1}},
        {"ANO", "yes_no", 1, {1}},
        {"YES", "yes_no", 1, {1}},
        {"on", "yes_no", 1, {1}},
        {"Ne", "yes_no", 1, {0}},
        {"0", "yes_no", 1, {0}},
        {"", "yes_no", 1, {0}},
        {"255, 0,7,  Mlha ", "rgb", 1, {255, 0, 7}},
        {"1, 2, 3", "rgb", 1, {1, 2, 3}},
        {"1, 2", "rgb", 0, {}},
        {"1 2 3 x", "rgb", 0, {}},
        {"256, 0, 0, x", "rgb", 0, {}},
        {"yellow", "colour", 1, {14}},
        {"white", "colour", 1, {15}},
        {"xor", "draw", 1, {3}},
        {"copy", "draw", 1, {0}},
        {"LINE_CURSOR", "cursor", 1, {1}},
        {"line_cursor", "cursor", 1, {0}},
    };
    STORE st;
    ASSERT_EQ(1, WCO_select(st, "S"));
    // The texts show how strict each read is. Yes/no takes "Ano" in any of the three spellings
    // tried, and an unknown word is 0 with success. Draw modes accept "xor" in lower case, but
    // "line_cursor" is not recognised and gives cursor 0. An rgb needs commas and values up to
    // 255, though its name may be absent.
    for (const CASE& c : cases) {
        // The same key is reused, so each case replaces the text of the one before.
        ASSERT_EQ(1, WCO_put_text(st, "k", c.text));
        const std::string kind = c.kind;
        // Every variable starts at -9 so that an untouched one shows.
        int32_t i = -9;
        int16_t s = -9;
        float f[4] = {-9, -9, -9, -9};
        double d = -9;
        // An unsigned byte cannot hold -9, so the byte-sized variables use 99 as their mark.
        unsigned char b = 99;
        WCO_RGB rgb = {99, 99, 99, {}, "old"};
        // Neither success nor failure: a kind that matches none of the branches below leaves -1
        // here and fails the check on the result.
        int16_t ok = -1;
        std::vector<double> got;
        // The values are gathered after the call even when it fails, so that the marks can be
        // inspected below.
        if (kind == "int") ok = WCO_get_int(st, "k", &i), got = {(double)i};
        // A number too large for 16 bits is wrapped, not refused: 70000 - 65536 = 4464.
        if (kind == "short") ok = WCO_get_short(st, "k", &s), got = {(double)s};
        if (kind == "real") ok = WCO_get_real(st, "k", &f[0]), got = {f[0]};
        if (kind == "double") ok = WCO_get_double(st, "k", &d), got = {d};
        if (kind == "2real") ok = WCO_get_2real(st, "k", &f[0], &f[1]), got = {f[0], f[1]};
        // All four are collected because a text such as "1, 2, 3" fails only at the missing fourth
        // number; the three already readable must not have been stored.
        if (kind == "4real") ok = WCO_get_4real(st, "k", &f[0], &f[1], &f[2], &f[3]), got = {f[0], f[1], f[2], f[3]};
        if (kind == "yes_no") ok = WCO_get_yes_no(st, "k", &s), got = {(double)s};
        if (kind == "rgb")
            ok = WCO_get_rgb(st, "k", &rgb), got = {(double)rgb.red, (double)rgb.green, (double)rgb.blue};
        if (kind == "colour") ok = WCO_get_colour(st, "k", &b), got = {(double)b};
        if (kind == "draw") ok = WCO_get_draw_mode(st, "k", &b), got = {(double)b};
        if (kind == "cursor") ok = WCO_get_cursor(st, "k", &s), got = {(double)s};
        EXPECT_EQ(c.ok, ok) << c.kind << " '" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(c.want, got) << c.kind << " '" << c.text << "'";
        } else {
            for (double v : got)
                EXPECT_TRUE(v == -9 || v == 99) << c.kind << " '" << c.text << "' changed the variable";
            // A refused rgb must leave the name alone as well as the three numbers.
            EXPECT_STREQ("old", rgb.name);
        }
    }
    WCO_RGB rgb = {};
    // The name is whatever follows the third comma, trimmed at both ends; the two blanks inside it
    // stay.
    ASSERT_EQ(1, WCO_put_text(st, "k", "1, 2, 3,   Mlha nad  řekou  "));
    EXPECT_EQ(1, WCO_get_rgb(st, "k", &rgb));
    EXPECT_STREQ("Mlha nad  řekou", rgb.name);
}
