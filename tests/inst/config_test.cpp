#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/co.h"
#include "common/file.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/urec.h"
#include "support/script.h"
#include "swin/wco.h"

namespace {

// One configuration stage in a fresh directory with its own store and uninstall record.
// Natively the target D:\CAD\ is a directory "D:" below the test directory (the file layer
// turns backslashes into slashes there); on Windows it is inside the test directory.
class ConfigPlacement : public testing::Test {
protected:
    TEMP_DIR dir;
    INST_PARAMS params = {};
    std::string target;

    void SetUp() override {
#ifdef _WIN32
        target = dir.path() + "\\CAD\\";
        std::filesystem::create_directories(dir.path() + "\\CAD\\EXE");
#else
        target = "D:\\CAD\\";
        std::filesystem::create_directories("D:/CAD/EXE");
#endif
        strcpy(params.target, target.c_str());
        CO_reset_defaults();
        INST_state = {};
        INST_state.params = &params;
        ASSERT_TRUE(WCO_new(WCO_store));
        INST_open_uninstall_record();
    }
    void TearDown() override {
        INST_close_uninstall_record();
        WCO_delete(WCO_store);
        INST_state = {};
        CO_reset_defaults();
    }

    std::vector<UNINST_RECORD> records() {
        INST_close_uninstall_record();
        std::string data = read_file("UNINST.LST");
        std::vector<UNINST_RECORD> out;
        for (size_t at = 0; at + UNINST_RECORD_SIZE <= data.size(); at += UNINST_RECORD_SIZE) {
            UNINST_RECORD r;
            UNINST_decode((const unsigned char*)data.data() + at, r);
            out.push_back(r);
        }
        return out;
    }

    // The saved file, read back into a store of its own.
    std::string saved(const char* section, const char* key) {
        C_WCO* store = nullptr;
        EXPECT_TRUE(WCO_new(store));
        EXPECT_TRUE(WCO_load(store, (target + "EXE\\SYSTEM.WCO").c_str()));
        char value[WCO_VALUE_MAX + 1] = "";
        if (!WCO_get_text_in(store, section, key, value, WCO_VALUE_MAX)) strcpy(value, "(missing)");
        WCO_delete(store);
        return value;
    }

    // The directory values are the target's own on a fresh installation and the previous
    // installation's when its configuration was taken over; the system path is always new.
    void check_placement(bool taken_over) {
        struct ROW {
            const char *section, *key, *fresh, *old;
        };
        const ROW rows[] = {
            {"CO_common", "initial_directory", "Navrhy", "E:\\STARA\\Návrhy"},
            {"CO_schematic", "schema_default_library_path", "SLIB\\", "F:\\MOJE\\SLIB\\"},
            {"CO_layout", "layout_default_library_path", "LLIB\\", "F:\\MOJE\\LLIB\\"},
            {"CO_edit", "edit_default_library_path", "ELIB\\", "F:\\MOJE\\ELIB\\"},
            {"CO_simulator", "default_model_library_path", "MLIB\\", "F:\\MOJE\\MLIB\\"},
        };
        INST_state.config_taken_over = taken_over;
        // What the store held before: the previous file's values, and an unrelated key.
        for (const ROW& r : rows)
            WCO_put_text_in(WCO_store, r.section, r.key, r.old);
        WCO_put_text_in(WCO_store, "CO_common", "system_path", "\\STARA\\");
        WCO_put_text_in(WCO_store, "CO_colors", "trace_color", "12");

        EXPECT_EQ(1, INST_write_configuration());

        EXPECT_EQ(target.substr(2), CO_system.system_path);
        EXPECT_EQ(target + "EXE\\", CO_system.program_dir);
        EXPECT_EQ(target.substr(2), saved("CO_common", "system_path"));
        EXPECT_EQ("12", saved("CO_colors", "trace_color"));
        for (const ROW& r : rows)
            EXPECT_EQ(taken_over ? std::string(r.old) : target + r.fresh, saved(r.section, r.key)) << r.key;

        std::vector<UNINST_RECORD> rec = records();
        ASSERT_EQ(1u, rec.size());
        EXPECT_EQ(UNINST_FILE, rec[0].kind);
        EXPECT_EQ(target + "EXE\\SYSTEM.WCO", rec[0].text);
        EXPECT_EQ((std::vector<std::string>{"Zápis/oprava konfiguračního souboru", ""}),
                  SCRIPT().texts(REPORT_MESSAGE));
        EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
    }
};

TEST_F(ConfigPlacement, FreshInstallation) {
    check_placement(false);
}

TEST_F(ConfigPlacement, TakenOverConfiguration) {
    check_placement(true);
}

// A file saved from a store that nothing changed is still written whole.
TEST_F(ConfigPlacement, SavesUnchangedStore) {
    INST_state.config_taken_over = 1;
    WCO_put_text_in(WCO_store, "CO_common", "system_path", target.substr(2).c_str());
    WCO_save(WCO_store, (target + "EXE\\SYSTEM.WCO").c_str());
    // Emptied through the file layer, which knows the platform's form of the name.
    FILE_OBJ* f = nullptr;
    ASSERT_TRUE(FILE_new(f, (target + "EXE\\SYSTEM.WCO").c_str()));
    ASSERT_TRUE(FILE_open(f, FILE_BIN_WRITE));
    FILE_close(f, 0);
    FILE_delete(f);
    EXPECT_EQ(1, INST_write_configuration());
    EXPECT_EQ(target.substr(2), saved("CO_common", "system_path"));
}

// A target too long for the paths made from it is refused before anything is written;
// cut paths would send the installed programs elsewhere.
TEST_F(ConfigPlacement, OverlongTargetIsRefused) {
    std::string long_target = "C:\\" + std::string(990, 'a') + "\\";
    strcpy(params.target, long_target.c_str());
    EXPECT_EQ(0, INST_write_configuration());
    ASSERT_EQ(1, SCRIPT().count(WE_BOX_ERROR));
    EXPECT_EQ(0u, SCRIPT().texts(WE_BOX_ERROR)[0].find("Chybná cílová cesta C:\\aaa"));
    EXPECT_TRUE(records().empty());
    EXPECT_STREQ("\\", CO_system.program_dir);
}

} // namespace
