/*
 * Checks how the record CO_SYSTEM is filled from a WCO store of sections, keys and texts, and what
 * the load puts back into that store. A key that is missing or cannot be read takes its value from
 * the record, and its text goes into the store, so one load both reads and completes a store. The
 * global CO_system is shared by the tests, and the fixture resets it around them. Whole stores are
 * checked by saving them and comparing the lines with system_default.wco.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/co.h"
#include "support/script.h"
#include "swin/wco.h"

namespace {

// The expected file beside the tests, as the running program can open it.
std::string data_path(const char* name) {
    // KORVAN_SOURCE_DIR must be defined by the build as a string literal, because it is joined
    // with the next literal at compile time.
    std::string path = KORVAN_SOURCE_DIR "/tests/data/";
    path += name;
#ifdef _WIN32
    // Only a path from the root gets the drive: "/src/tests/data/x" becomes "Z:/src/tests/data/x",
    // while one that begins with a drive letter stays as it is.
    if (path[0] == '/') path = "Z:" + path; // Wine's drive for the Unix root
#endif
    return path;
}

// Starts with one empty line, so a text with n line feeds gives n + 1 lines: "a\r\nb\n" gives "a",
// "b" and "". A carriage return is dropped wherever it stands, so texts that differ only in these
// compare as equal.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> lines(1);
    for (char c : s)
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    return lines;
}

// The file equals the expected file, line ends aside; names the lines that differ.
void expect_file(const std::string& expected_path, const char* name) {
    std::string expected = read_file(expected_path.c_str());
    // Without this an empty expected text would equal an empty result. ASSERT leaves only this
    // helper; the calling test runs on.
    ASSERT_FALSE(expected.empty()) << expected_path;
    std::vector<std::string> want = lines_of(expected), got = lines_of(read_file(name));
    // A differing count does not end the comparison: the common part is still compared, as the
    // first differing line shows where a line is missing or extra. Such a shift makes the lines
    // after it differ too, hence the limit of five.
    EXPECT_EQ(want.size(), got.size()) << name;
    int shown = 0;
    for (size_t i = 0; i < want.size() && i < got.size() && shown < 5; i++)
        if (want[i] != got[i]) {
            ADD_FAILURE() << name << " line " << i + 1 << ": expected '" << want[i] << "', got '" << got[i] << "'";
            shown++;
        }
}

// A fresh store that the test owns.
struct STORE {
    C_WCO* s = nullptr;
    // EXPECT and not ASSERT, since gtest's fatal macros return and cannot be used in a
    // constructor. The struct must not be copied, or both copies would delete the same store.
    STORE() { EXPECT_EQ(1, WCO_new(s)); }
    ~STORE() { WCO_delete(s); }
};

// No section and the store itself carry a change mark.
void expect_unchanged(const C_WCO* store) {
    EXPECT_EQ(0, store->changed);
    for (int i = 0; i < store->section_count; i++)
        EXPECT_EQ(0, store->sections[i].changed) << store->sections[i].name;
}

std::string text_in(C_WCO* store, const char* section, const char* key) {
    // One byte more than WCO_VALUE_MAX for the terminator.
    char buf[WCO_VALUE_MAX + 1] = "?";
    EXPECT_EQ(1, WCO_get_text_in(store, section, key, buf, WCO_VALUE_MAX)) << section << " " << key;
    return buf;
}

class CoSystem : public ::testing::Test {
protected:
    // The one-argument CO_load_system writes the global record, so values from one test would
    // otherwise be the starting values of the next.
    void SetUp() override { CO_reset_defaults(); }
    void TearDown() override { CO_reset_defaults(); }
};

} // namespace

TEST_F(CoSystem, EmptyStoreGetsEveryDefaultAndSavesTheExpectedFile) {
    TEMP_DIR dir;
    STORE store;
    CO_SYSTEM defaults;
    CO_reset_defaults(defaults);

    EXPECT_EQ(1, CO_load_system(store.s));
    // The record is compared as bytes, so a field added later is covered without a change here.
    EXPECT_EQ(0, memcmp(&defaults, &CO_system, sizeof defaults)) << "a missing key changed its field";

    // names[i] and counts[i] belong together and follow the order of the sections in the store,
    // which is alphabetical here.
    const char* names[] = {"CO_colors", "CO_common",         "CO_edit",      "CO_layout",
                           "CO_pp",     "CO_printer_output", "CO_schematic", "CO_simulator"};
    // 211 keys in all. A new key raises the count of its section here and also changes the
    // expected file.
    const int counts[] = {19, 44, 18, 56, 1, 11, 60, 2};
    // ASSERT, because the loop below indexes eight sections and must not run with fewer.
    ASSERT_EQ(8, store.s->section_count);
    for (int i = 0; i < 8; i++) {
        EXPECT_STREQ(names[i], store.s->sections[i].name);
        EXPECT_EQ(counts[i], store.s->sections[i].entry_count) << names[i];
    }

    // The save has to come before the second pass: the check after that pass wants no change mark
    // at all, so none may be left from the 211 keys put by the first one.
    ASSERT_EQ(1, WCO_save(store.s, "SYSTEM.WCO"));
    expect_file(data_path("system_default.wco"), "SYSTEM.WCO");

    // A second pass finds every key, so nothing is put and nothing marked changed.
    EXPECT_EQ(1, CO_load_system(store.s));
    expect_unchanged(store.s);
    EXPECT_STREQ("\\VXL5\\", CO_system.system_path);
    EXPECT_EQ(311, CO_system.macro_end_character);
}

TEST_F(CoSystem, DefaultFileReadBackGivesTheDefaultsAgain) {
    TEMP_DIR dir;
    STORE loaded;
    ASSERT_EQ(1, WCO_load(loaded.s, data_path("system_default.wco").c_str()));
    // Every key field starts as rubbish, so the file must provide them all.
    CO_SYSTEM record{};
    // Stops at system_drive: the fields from there on are not read from keys and keep the zeros of
    // the initializer. A key field placed behind system_drive would escape this check.
    memset(&record, 0x55, offsetof(CO_SYSTEM, system_drive));

    EXPECT_EQ(1, CO_load_system(loaded.s, record));
    // No mark means that no key was missing or repaired, so each value below came from the file.
    expect_unchanged(loaded.s);
    EXPECT_STREQ("", record.default_pp_output_directory);
    // The store keeps the colour as its name and the record as a number: this text is read as 7.
    EXPECT_STREQ("světle šedá", text_in(loaded.s, "CO_printer_output", "default_pcf_black_color").c_str());
    EXPECT_EQ(7, record.default_pcf_black_color);
    EXPECT_FLOAT_EQ(0.33f, record.real_schema_add_y_port_name);
    EXPECT_DOUBLE_EQ(297.0, record.layout_obmp_mm_size_y);
    // Two fields share the key name real_default_edit_boundary and differ by section: the one in
    // CO_pp fills the pp_ field, the one in CO_edit the other.
    EXPECT_FLOAT_EQ(600.0f, record.pp_real_default_edit_boundary.x2);
    EXPECT_FLOAT_EQ(170.0f, record.real_default_edit_boundary.x2);

    // What was read writes the same file again from an empty store.
    STORE fresh;
    // With an empty store the load works as a writer: no key is found, so the record keeps its
    // fields and their texts are put into the store.
    EXPECT_EQ(1, CO_load_system(fresh.s, record));
    ASSERT_EQ(1, WCO_save(fresh.s, "AGAIN.WCO"));
    expect_file(data_path("system_default.wco"), "AGAIN.WCO");
}

TEST_F(CoSystem, StoredValuesWinOverDefaultsAndBadOnesAreRepaired) {
    STORE store;
    // Well-formed rows must reach their fields converted, for example "Ne" as 0, "Ano" as 1 and
    // "LINE_CURSOR" as 1. The rows cover each kind of value: texts, switches, whole and real
    // numbers, named choices, colours, pairs and rectangles.
    struct {
        const char *section, *key, *text;
    } stored[] = {
        {"CO_common", "system_path", "\\X\\"},
        {"CO_common", "default_design_extension", "ABCDE"},
        {"CO_common", "sound_on", "Ne"},
        {"CO_common", "check_file_owerwrite", "Ano"},
        {"CO_common", "autosave_subpath", "ULOZ"},
        {"CO_common", "context_menu_timeout", "250"},
        {"CO_common", "bg_dash_multiple", "-7"},
        {"CO_common", "cursor_type", "LINE_CURSOR"},
        {"CO_common", "output_code", "CP1250"},
        {"CO_common", "macro_end_character", "Esc"},
        {"CO_colors", "flexi_color", "žlutá"},
        {"CO_colors", "draw_priority", "XOR"},
        {"CO_simulator", "default_model_library_path", "d:\\MLIB\\"},
        {"CO_schematic", "schematic_units", "mils"},
        {"CO_schematic", "schema_obmp_mm_size_x", "100.5"},
        {"CO_layout", "real_layout_primary_grid_factor", "2.5 3.5"},
        {"CO_edit", "real_edit_thick", "7"},
        {"CO_pp", "real_default_edit_boundary", "1, 2, 3, 4"},
        // Malformed: the defaults replace them.
        {"CO_schematic", "real_schema_size", "big"},
        {"CO_common", "dynamic_info_first_timeout", "x1"},
        {"CO_edit", "real_default_edit_boundary", "1 2 3 4"},
        // A key in a section the record does not read it from is left alone.
        {"CO_simulator", "system_path", "\\Y\\"},
    };
    for (const auto& s : stored)
        ASSERT_EQ(1, WCO_put_text_in(store.s, s.section, s.key, s.text));

    EXPECT_EQ(1, CO_load_system(store.s));

    EXPECT_STREQ("\\X\\", CO_system.system_path);
    // The field holds four characters, so "ABCDE" is cut in the record; the store keeps all five,
    // as checked at the end.
    EXPECT_STREQ("ABCD", CO_system.default_design_extension);
    EXPECT_EQ(0, CO_system.sound_on);
    EXPECT_EQ(1, CO_system.check_file_owerwrite);
    // Only the key spelled check_file_owerwrite was stored, and both fields must be 1 after the
    // load.
    EXPECT_EQ(1, CO_system.check_file_overwrite);
    EXPECT_STREQ("ULOZ", CO_system.autosave_subpath);
    EXPECT_EQ(250, CO_system.context_menu_timeout);
    EXPECT_EQ(-7, CO_system.bg_dash_multiple);
    EXPECT_EQ(1, CO_system.cursor_type);
    EXPECT_EQ(3, CO_system.output_code);
    EXPECT_EQ(6, CO_system.macro_end_character);
    EXPECT_EQ(14, CO_system.flexi_color);
    EXPECT_EQ(3, CO_system.draw_priority);
    EXPECT_STREQ("d:\\MLIB\\", CO_system.default_model_library_path);
    EXPECT_EQ(1, CO_system.schematic_units);
    EXPECT_DOUBLE_EQ(100.5, CO_system.schema_obmp_mm_size_x);
    // A pair is accepted with a blank between its numbers, but a rectangle needs commas: "1, 2, 3,
    // 4" is read and "1 2 3 4" is replaced by the default.
    EXPECT_FLOAT_EQ(2.5f, CO_system.real_layout_primary_grid_factor.x);
    EXPECT_FLOAT_EQ(3.5f, CO_system.real_layout_primary_grid_factor.y);
    EXPECT_EQ(7, CO_system.real_edit_thick);
    EXPECT_FLOAT_EQ(1.0f, CO_system.pp_real_default_edit_boundary.x1);
    EXPECT_FLOAT_EQ(4.0f, CO_system.pp_real_default_edit_boundary.y2);

    EXPECT_FLOAT_EQ(2.0f, CO_system.real_schema_size);
    EXPECT_EQ(2000, CO_system.dynamic_info_first_timeout);
    EXPECT_FLOAT_EQ(0.0f, CO_system.real_default_edit_boundary.x1);
    EXPECT_FLOAT_EQ(170.0f, CO_system.real_default_edit_boundary.x2);
    // A repair reaches the store as well as the record, in the form in which the load writes
    // values, with six decimals for real numbers: "big" becomes "2.000000".
    EXPECT_EQ("2.000000", text_in(store.s, "CO_schematic", "real_schema_size"));
    EXPECT_EQ("2000", text_in(store.s, "CO_common", "dynamic_info_first_timeout"));
    EXPECT_EQ("0.000000, 0.000000, 170.000000, 120.000000", text_in(store.s, "CO_edit", "real_default_edit_boundary"));

    // Values that were read stay as they were written, cut or not.
    EXPECT_EQ("ABCDE", text_in(store.s, "CO_common", "default_design_extension"));
    EXPECT_EQ("\\X\\", text_in(store.s, "CO_common", "system_path"));
    EXPECT_EQ("\\Y\\", text_in(store.s, "CO_simulator", "system_path"));
    EXPECT_EQ("2.5 3.5", text_in(store.s, "CO_layout", "real_layout_primary_grid_factor"));
}

TEST_F(CoSystem, NullStoreIsReported) {
    // The internal error box is expected here and must be allowed before the call that raises it.
    SCRIPT().allow_internal();
    EXPECT_EQ(0, CO_load_system(nullptr));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
}
