#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "inst/ifl.h"
#include "inst/ipath.h"
#include "inst/plan.h"
#include "inst/urec.h"
#include "support/script.h"

namespace {

INST_PARAMS entry(const char* name, const char* dir) {
    INST_PARAMS p = {};
    strcpy(p.name, name);
    strcpy(p.dir, dir);
    return p;
}

std::string record_bytes(int16_t kind, const char* text) {
    UNINST_RECORD r = {};
    r.kind = kind;
    strcpy(r.text, text);
    unsigned char raw[UNINST_RECORD_SIZE];
    UNINST_encode(r, raw);
    return std::string((const char*)raw, sizeof raw);
}

} // namespace

// Lists whose names meet at the target, or take a name of the installer's own files in any
// directory (an EXE\UNINST.LST would be the record the installed uninstaller reads), are
// refused at the entry that meets; sound lists pass whole.
TEST(InstallPlan, NamesThatMeet) {
    struct CASE {
        std::vector<INST_PARAMS> list;
        int refused_at; // 0: the whole list passes
        const char* named;
    } cases[] = {
        {{entry("VARIA.EXE", "EXE"), entry("KREMOVE.EXE", "exe"), entry("README.DOC", ".")}, 0, nullptr},
        {{entry("VARIA.EXE", "EXE"), entry("UNINST.LST", "EXE")}, 2, "UNINST.LST"},
        {{entry("inst.lst.", "LIB")}, 1, "inst.lst."},
        {{entry("A.DAT", "Navrhy"), entry("NAVRHY", "LIB")}, 2, "NAVRHY"},
        {{entry("A.DAT", "readme.txt")}, 1, "readme.txt"},
        {{entry("LIB", "."), entry("A.DAT", "lib")}, 2, "lib"},
        {{entry("A.DAT", "LIB"), entry("Lib. ", ".")}, 2, "Lib. "},
        {{entry("DISKLIST.LST", ".")}, 1, "DISKLIST.LST"},
    };
    for (const CASE& c : cases) {
        C_PLAN_NAMES names;
        int refused = 0;
        for (size_t i = 0; i < c.list.size() && !refused; i++)
            if (!names.add(&c.list[i], (int)i + 1)) refused = (int)i + 1;
        EXPECT_EQ(c.refused_at, refused) << c.list[0].name;
        std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
        if (c.refused_at) {
            ASSERT_EQ(1u, errors.size());
            EXPECT_EQ(std::string("Seznam DISKLIST.LST je poškozen: jméno \"") + c.named + "\" (položka " +
                          std::to_string(c.refused_at) + ") se kryje se souborem nebo adresářem instalace",
                      errors[0]);
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(std::set<std::string>({"README.DOC"}), names.tops);
            EXPECT_EQ(std::set<std::string>({"EXE"}), names.dirs);
        }
        SCRIPT().clear();
    }
}

// The longest file and directory below the target decide: a target that leaves them within
// what Windows allows passes, one character more is refused with both lengths named.
TEST(InstallPlan, LongestPathBoundary) {
    C_PLAN_PATHS paths;
    INST_PARAMS e = entry("KNIHOVNA.S32", "SYMBOLY_SCHEMAT");
    paths.add_entry(&e);
    EXPECT_EQ("SYMBOLY_SCHEMAT\\KNIHOVNA.S32", paths.longest_file);
    EXPECT_EQ("SYMBOLY_SCHEMAT", paths.longest_dir);
    for (size_t extra : {0, 1}) {
        std::string target = "C:\\" + std::string(IPATH_FILE_MAX - paths.longest_file.size() - 4 + extra, 'k') + "\\";
        EXPECT_EQ(extra ? 0 : 1, paths.check(target.c_str())) << target.size();
        std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
        ASSERT_EQ(extra, errors.size());
        if (extra) {
            EXPECT_NE(std::string::npos, errors[0].find("cesta k souboru SYMBOLY_SCHEMAT\\KNIHOVNA.S32 by v ní měla 260 "
                                                        "znaků, Windows dovolí nejvýše 259"))
                << errors[0];
        }
        SCRIPT().clear();
    }
    // A short file name in a deep directory: the directory's own limit decides.
    C_PLAN_PATHS deep;
    INST_PARAMS d = entry("A", "ADRESAR_S_JMENEM");
    deep.add_entry(&d);
    std::string target = "C:\\" + std::string(IPATH_DIR_MAX - 16 - 4, 'k') + "\\";
    EXPECT_EQ(1, deep.check(target.c_str()));
    target.insert(3, "k");
    EXPECT_EQ(0, deep.check(target.c_str()));
    EXPECT_NE(std::string::npos, SCRIPT().texts(WE_BOX_ERROR)[0].find("cesta k adresáři ADRESAR_S_JMENEM"));
    // The installer's own files count even for an empty list.
    EXPECT_EQ("EXE\\PFU_LIST.PFU", C_PLAN_PATHS().longest_file);
}

// What an earlier installation recorded belongs to it, by any spelling of the same place;
// records of another place add nothing.
TEST(InstallPlan, NamesOfAnEarlierRecord) {
    TEMP_DIR dir;
    write_file("UNINST.LST", record_bytes(UNINST_DIR, "C:\\KV\\..\\KW\\Stará knihovna") +
                                 record_bytes(UNINST_FILE, "c:\\kw\\STARÝ.TXT") +
                                 record_bytes(UNINST_FILE, "C:\\Jinde\\CIZÍ.TXT") +
                                 record_bytes(UNINST_HKLM_KEY, "SOFTWARE\\VXL") + record_bytes(UNINST_DIR, "C:\\KW"));
    std::set<std::string> names;
    PLAN_record_names("UNINST.LST", "C:\\KW\\", names);
    EXPECT_EQ(std::set<std::string>({"STARÁ KNIHOVNA", "STARÝ.TXT"}), names);
    PLAN_record_names("MISSING.LST", "C:\\KW\\", names);
    EXPECT_EQ(2u, names.size());

    EXPECT_EQ(1, PLAN_essential("kremove.exe"));
    EXPECT_EQ(1, PLAN_essential("VARIC.EXE"));
    EXPECT_EQ(0, PLAN_essential("CONFIG.EXE"));
}
