// Whole installation runs under Wine on distributions made by kdist: the target tree,
// INST.LST, UNINST.LST in its order, SYSTEM.WCO, the shortcuts and the registry; a
// diskette set; a second installation over the first; the stops.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/wide.h"
#include "inst/ifl.h"
#include "inst/inst.h"
#include "inst/urec.h"
#include "support/run.h"
#include "support/script.h"
#include "swin/wco.h"
#include "wine/dialog_support.h"
#include "wine/engine_support.h"
#include "wine/frame_support.h"

#include "wine/suite_support.h"

namespace {

// What every complete run leaves besides its tree and its records.
void expect_installed(const WORLD& w, const ENGINE& engine) {
    expect_installed_outside(w);
    for (const std::string& line : engine.form.lines)
        EXPECT_EQ("", line);
    std::vector<std::string> messages = SCRIPT().texts(REPORT_MESSAGE);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("", messages.back());
}

} // namespace

// A fresh installation from a plain and from a packed distribution.
TEST(EngineE2E, FreshInstallation) {
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        SCRIPT().clear();
        WORLD w;
        w.make_distribution(packed ? "--packed" : "--plain");
        ENGINE engine(w.dist, w.target);
        engine.params->desktop_icon = 1;
        engine.params->quick_launch_icon = 1;
        EXPECT_EQ(1, engine.run());
        EXPECT_EQ(std::vector<std::string>{}, SCRIPT().texts(WE_BOX_ERROR));

        EXPECT_EQ(installed_tree(), tree(w.target));
        EXPECT_EQ(slurp(w.data + "ZNAČKY.S32"), slurp(w.target + "SLIB\\ZNAČKY.S32"));
        EXPECT_EQ(slurp(standins_dir() + "VXL5.EXE"), slurp(w.target + "EXE\\VXL5.EXE"));
        EXPECT_EQ("Korvan 5.003\r\n", slurp(w.target + "README.TXT"));
        EXPECT_EQ(inst_lines(w), read_lines(w.target + "INST.LST"));
        std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
        EXPECT_EQ(full_record(w, w.entries(w.dist), packed, true), records) << show(records);
        std::string wco = w.target + "EXE\\SYSTEM.WCO";
        EXPECT_EQ(w.target + "Navrhy", config_value(wco, "CO_common", "initial_directory"));
        EXPECT_EQ(w.target + "SLIB\\", config_value(wco, "CO_schematic", "schema_default_library_path"));
        expect_installed(w, engine);

        // Every stage says what it does, in the order of the run.
        std::vector<std::string> headlines;
        for (const std::string& m : SCRIPT().texts(REPORT_MESSAGE))
            if (!m.empty() && m.rfind("Kopíruje se ", 0) != 0 && m.rfind("Rozbaluje se ", 0) != 0)
                headlines.push_back(m);
        EXPECT_EQ(
            std::vector<std::string>(
                {"Kontrola zdrojové cesty ...", "Odstranění předchozí instalace ...", "Kontrola cílové cesty ...",
                 "Vytváření adresářů ...", "Kontrola místa na disku ...", "Zápis/oprava konfiguračního souboru",
                 "Aktualizace nabídky Start ...", "Aktualizace pracovní plochy ...", "Aktualizace systémové lišty ...",
                 "Aktualizace registru (registrace aplikace) ...", "Aktualizace registru (odinstalace) ...",
                 "Aktualizace registru (ikony souborů) ...", "Aktualizace registru (cesta systémové konfigurace) ..."}),
            headlines);
    }
}

// A second installation finds the first, takes its configuration over when asked, runs
// its uninstaller with "-r" (the path has a blank), waits, and installs again.
TEST(EngineE2E, SecondInstallationOverFirst) {
    WORLD w;
    w.make_distribution("--plain");
    {
        ENGINE first(w.dist, w.target);
        ASSERT_EQ(1, first.run());
    }
    // The user changed the installed configuration meanwhile.
    std::string wco = w.target + "EXE\\SYSTEM.WCO";
    {
        C_WCO* store = nullptr;
        WCO_new(store);
        WCO_load(store, wco.c_str());
        WCO_put_text_in(store, "CO_layout", "layout_default_library_path", "D:\\Moje patice\\");
        WCO_save_always(store, wco.c_str());
        WCO_delete(store);
    }
    ASSERT_EQ("D:\\Moje patice\\", config_value(wco, "CO_layout", "layout_default_library_path"));
    SCRIPT().clear();

    ENGINE second(w.dist, w.target);
    second.params->desktop_icon = 1;
    second.params->quick_launch_icon = 1;
    SCRIPT()
        .answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_OK)
        .answer("Pro novou instalaci může být převzata systémová konfigurace", WE_RES_OK)
        .answer("Existující soubory budou přepsány, pokračovat", WE_RES_OK);
    DWORD start = GetTickCount();
    EXPECT_EQ(1, second.run());
    EXPECT_GE(GetTickCount() - start, 2000u);
    EXPECT_TRUE(SCRIPT().all_answered());
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));

    EXPECT_EQ(std::vector<std::string>({WIDE_to_utf8((w.target + "EXE\\KREMOVE.EXE").c_str()), "-r"}),
              read_lines(w.target + "KREMOVE.ARGS"));
    EXPECT_EQ(1, second.form.activations);
    EXPECT_EQ(1, INST_state.config_taken_over);
    EXPECT_EQ("D:\\Moje patice\\", config_value(wco, "CO_layout", "layout_default_library_path"));
    std::vector<std::string> expected_tree = installed_tree();
    expected_tree.push_back("KREMOVE.ARGS"); // the stand-in removes nothing
    std::sort(expected_tree.begin(), expected_tree.end());
    EXPECT_EQ(expected_tree, tree(w.target));
    EXPECT_EQ(inst_lines(w), read_lines(w.target + "INST.LST"));
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    EXPECT_EQ(full_record(w, w.entries(w.dist), false, false), records) << show(records);
    expect_installed(w, second);
}

namespace {
// The program's main window and its presenter: questions and notices are its message
// dialogs, errors its message boxes.
struct ON_SCREEN {
    FRAME frame;
    C_WEP* saved = WE_set_presenter(WE_window_presenter());
    ~ON_SCREEN() { WE_set_presenter(saved); }
};

// What the dialogs a run showed asked, each as caption: text.
std::vector<std::string> asked(const ANSWERER& a) {
    std::vector<std::string> out;
    for (const SEEN& s : a.seen)
        out.push_back(s.caption + ": " + (s.statics.empty() ? "" : s.statics.back()));
    return out;
}
} // namespace

// The same answered in the program's own dialogs, through their buttons and keys: the old
// installation goes, its configuration is not taken over, existing files are overwritten.
TEST(EngineE2E, SecondInstallationAnsweredInItsDialogs) {
    WORLD w;
    w.make_distribution("--plain");
    {
        ENGINE first(w.dist, w.target);
        ASSERT_EQ(1, first.run());
    }
    SCRIPT().clear();
    ON_SCREEN screen;
    ENGINE second(w.dist, w.target);
    ANSWERER a;
    a.input("&Ano").input("Alt+N").input("Enter");
    EXPECT_EQ(1, second.run());
    std::vector<std::string> questions = asked(a);
    ASSERT_EQ(3u, questions.size());
    EXPECT_EQ(0u, questions[0].find("Dotaz: Na cílové cestě byla nalezena předchozí instalace Korvan.\n"))
        << questions[0];
    EXPECT_EQ(0u, questions[1].find("Dotaz: Pro novou instalaci může být převzata systémová konfigurace\n"))
        << questions[1];
    EXPECT_EQ("Dotaz: Existující soubory budou přepsány, pokračovat", questions[2]);
    EXPECT_EQ(0, INST_state.config_taken_over);
    EXPECT_TRUE(exists(w.target + "KREMOVE.ARGS"));
    EXPECT_EQ(inst_lines(w), read_lines(w.target + "INST.LST"));
    EXPECT_TRUE(IsWindowEnabled(screen.frame.window()));
}

// Diskettes asked for in the notice, a wrong one reported in an error box and the new
// attempt asked in a question, all answered on the screen.
TEST(EngineE2E, DiskettesAskedInTheirDialogs) {
    WORLD w;
    // The programs and the symbols on the first diskette, the rest on the second.
    size_t programs = slurp(standins_dir() + "VXL5.EXE").size() + slurp(standins_dir() + "CONFIG.EXE").size() +
                      slurp(standins_dir() + "KREMOVE.EXE").size();
    w.make_distribution("--plain --capacity " + std::to_string(programs + 35000));
    std::string floppy = w.root + "\\Disketa\\", disk2 = w.dist + "DISK2\\";
    ASSERT_TRUE(exists(disk2 + "B.VXL"));
    ASSERT_FALSE(exists(w.dist + "DISK3"));
    fill_from(floppy, w.dist + "DISK1\\");
    ON_SCREEN screen;
    ENGINE engine(floppy, w.target);
    ANSWERER a;
    a.input("Enter") // the first diskette is still in
        .input("OK")
        .input("Alt+A")
        .then([&](HWND d) {
            fill_from(floppy, disk2);
            SendMessageW(GetDlgItem(d, 1), BM_CLICK, 0, 0);
        });
    EXPECT_EQ(1, engine.run());
    EXPECT_EQ(std::vector<std::string>({"Oznámení: Vlož DISK2", " Chyba : Nesprávná disketa",
                                        "Dotaz: Zkusit znovu", "Oznámení: Vlož DISK2"}),
              asked(a));
    EXPECT_EQ(installed_tree(), tree(w.target));
}

// The same with the real uninstaller: it takes the first installation away (the user's own
// design stays), and the second installs into the emptied place without finding old files.
TEST(EngineE2E, SecondInstallationWithTheRealUninstaller) {
    WORLD w;
    w.make_distribution("--plain", WIDE_n((build_dir() + L"KREMOVE.exe").c_str()));
    {
        ENGINE first(w.dist, w.target);
        ASSERT_EQ(1, first.run());
    }
    put(w.target + "Navrhy\\MŮJ.D32", "návrh");
    SCRIPT().clear();

    ENGINE second(w.dist, w.target);
    second.params->desktop_icon = 1;
    second.params->quick_launch_icon = 1;
    SCRIPT()
        .answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_OK)
        .answer("Pro novou instalaci může být převzata systémová konfigurace", WE_RES_NO);
    EXPECT_EQ(1, second.run());
    EXPECT_TRUE(SCRIPT().all_answered());
    EXPECT_EQ(std::vector<std::string>{}, SCRIPT().texts(WE_BOX_ERROR));

    std::vector<std::string> expected_tree = installed_tree();
    expected_tree.push_back("Navrhy\\MŮJ.D32");
    std::sort(expected_tree.begin(), expected_tree.end());
    EXPECT_EQ(expected_tree, tree(w.target));
    EXPECT_EQ("návrh", slurp(w.target + "Navrhy\\MŮJ.D32"));
    EXPECT_EQ(slurp(WIDE_n((build_dir() + L"KREMOVE.exe").c_str())), slurp(w.target + "EXE\\KREMOVE.EXE"));
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    EXPECT_EQ(full_record(w, w.entries(w.dist), false, false), records) << show(records);
    expect_installed(w, second);
}

// Three diskettes read from one drive: each missing file asks for its diskette; a wrong
// diskette gives the label check's message and a new attempt; a file missing from the
// right diskette offers to be skipped.
TEST(EngineE2E, ThreeDiskettes) {
    WORLD w;
    // A capacity that puts the main program and the configuration program on the first
    // diskette, the uninstaller and the symbols on the second, the rest on the third,
    // whatever the stand-ins weigh in this build.
    size_t main_size = slurp(standins_dir() + "VXL5.EXE").size(), config = slurp(standins_dir() + "CONFIG.EXE").size(),
           remover = slurp(standins_dir() + "KREMOVE.EXE").size();
    size_t capacity = std::max(remover + 30000, main_size + config + 20000) + 1000;
    ASSERT_LT(capacity, remover + 30000 + 60000);
    ASSERT_LT(capacity, main_size + config + remover);
    w.make_distribution("--plain --capacity " + std::to_string(capacity));
    std::string disk[3];
    for (int i = 0; i < 3; i++) {
        disk[i] = w.dist + "DISK" + std::to_string(i + 1) + "\\";
        ASSERT_TRUE(exists(disk[i] + std::string(1, (char)('A' + i)) + ".VXL")) << i;
    }
    ASSERT_FALSE(exists(w.dist + "DISK4"));
    std::vector<DISKLIST_ENTRY> list = w.entries(disk[0]);
    std::vector<int> disks;
    for (const DISKLIST_ENTRY& e : list)
        disks.push_back(e.disk);
    ASSERT_EQ(std::vector<int>({0, 0, 1, 1, 2, 2}), disks); // KREMOVE.EXE starts the second, PATICE.L32 the third

    std::string floppy = w.root + "\\Disketa\\";
    fill_from(floppy, disk[0]);
    ENGINE engine(floppy, w.target);
    engine.params->desktop_icon = 1;
    engine.params->quick_launch_icon = 1;
    std::vector<std::string> disk_lines;
    engine.form.on_line = [&](int16_t id, const std::string& text) {
        if (id == 20 && (disk_lines.empty() || disk_lines.back() != text)) disk_lines.push_back(text);
    };
    SCRIPT()
        .answer("Vlož DISK2", WE_RES_OK, [&] { fill_from(floppy, disk[1]); })
        // The second diskette once more where the third is asked for.
        .answer("Vlož DISK3", WE_RES_OK)
        .answer("Zkusit znovu", WE_RES_OK)
        // A third diskette of another set.
        .answer("Vlož DISK3", WE_RES_OK,
                [&] {
                    fill_from(floppy, disk[2]);
                    put(floppy + "C.VXL", "DISK: 3\r\nDISK_SET: 8\r\nUSER: " + std::string(TEST_USER) + "\r\n");
                })
        .answer("Zkusit znovu", WE_RES_OK)
        // The right one, but a file is missing from it.
        .answer("Vlož DISK3", WE_RES_OK,
                [&] {
                    fill_from(floppy, disk[2]);
                    remove_tree(floppy + "ČTIMĚ.TXT");
                })
        .answer("Vlož DISK3", WE_RES_OK)
        .answer(("Soubor " + floppy + "ČTIMĚ.TXT nenalezen, vynechat").c_str(), WE_RES_OK);
    EXPECT_EQ(1, engine.run());
    EXPECT_TRUE(SCRIPT().all_answered());
    // The installation completes, and says which file it lacks.
    EXPECT_EQ(std::vector<std::string>({"Nesprávná disketa", "Disketa je z jiné série",
                                        "Instalace není úplná. Tyto soubory nebyly nainstalovány (celkem 1):\n   "
                                        "ČTIMĚ.TXT\nOpravte distribuci a instalaci opakujte."}),
              SCRIPT().texts(WE_BOX_ERROR));
    EXPECT_EQ(std::vector<std::string>({"Číslo diskety : 1", "Číslo diskety : 2", "Číslo diskety : 3", ""}),
              disk_lines);

    EXPECT_EQ(installed_tree("ČTIMĚ.TXT"), tree(w.target));
    EXPECT_EQ(slurp(w.data + "PATICE.L32"), slurp(w.target + "LLIB\\PATICE.L32"));
    EXPECT_EQ(inst_lines(w, "ČTIMĚ.TXT"), read_lines(w.target + "INST.LST"));
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    EXPECT_EQ(full_record(w, list, false, true, "ČTIMĚ.TXT"), records) << show(records);
    expect_installed(w, engine);
}

// Each stop ends the run with its message; what was done stays, recorded up to there. A
// stop before the transfer (the overwrite declined) takes back what the run made, and only
// the user's file is left.
TEST(EngineE2E, StopsLeaveWhatWasDoneRecorded) {
    enum STOP { ABORT, OVERWRITE_DECLINED, NO_FIRST_LABEL, COPY_FAILS };
    struct CASE {
        STOP stop;
        const char* name;
    } cases[] = {
        {ABORT, "abort confirmed"},
        {OVERWRITE_DECLINED, "overwrite declined"},
        {NO_FIRST_LABEL, "first label missing"},
        {COPY_FAILS, "copy fails"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        WORLD w;
        w.make_distribution("--plain");
        const std::string& t = w.target;
        ENGINE engine(w.dist, t);
        // Where the stop prepares the target, the target check finds it.
        bool fresh = c.stop == ABORT || c.stop == NO_FIRST_LABEL;
        std::vector<RECORD> full = full_record(w, w.entries(w.dist), false, fresh);
        std::vector<RECORD> expected;
        std::vector<std::string> errors;
        size_t lines = 0;
        switch (c.stop) {
        case ABORT:
            // The click arrives while the third file is under way (the checkpoint does not
            // pump: the window's thread sets the request while the run goes on).
            engine.form.on_line = [&](int16_t, const std::string& text) {
                if (text == "Popis souboru : Odinstalace") INST_request_abort();
            };
            SCRIPT().answer("Přerušit instalaci ?", WE_RES_OK);
            expected = cut_at(full, file(t + "EXE\\KREMOVE.EXE"));
            lines = 2;
            break;
        case OVERWRITE_DECLINED:
            make_dirs(t);
            put(t + "ČTIMĚ.TXT", "user's own");
            SCRIPT().answer("Existující soubory budou přepsány, pokračovat", WE_RES_NO);
            break;
        case NO_FIRST_LABEL:
            remove_tree(w.dist + "A.VXL");
            errors = {"Nesprávná disketa"};
            expected = cut_at(full, file(t + "EXE\\VARIB.EXE"));
            break;
        case COPY_FAILS:
            make_dirs(t + "LLIB\\PATICE.L32");
            SCRIPT().answer("Existující soubory budou přepsány, pokračovat", WE_RES_OK);
            errors = {"Nelze otevřít soubor " + t + "LLIB\\PATICE.L32",
                      "Chyba při kopírování souboru " + w.dist + "PATICE.L32"};
            expected = cut_at(full, file(t + "LLIB\\PATICE.L32"));
            lines = 4;
            break;
        }
        EXPECT_EQ(0, engine.run());
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_EQ(errors, SCRIPT().texts(WE_BOX_ERROR));
        std::vector<RECORD> records = read_records(t + "UNINST.LST");
        EXPECT_EQ(expected, records) << show(records);
        EXPECT_EQ(lines, read_lines(t + "INST.LST").size());
        EXPECT_EQ(c.stop != OVERWRITE_DECLINED, exists(t + "INST.LST"));
        // Nothing of the later stages.
        EXPECT_FALSE(exists(t + "EXE\\SYSTEM.WCO"));
        EXPECT_EQ(L"(missing)", reg_text(HKEY_LOCAL_MACHINE, APP_PATH_KEY, nullptr));
        EXPECT_FALSE(exists(w.shell.programs + "\\Korvan"));
        if (c.stop == OVERWRITE_DECLINED) {
            EXPECT_EQ(std::vector<std::string>{"ČTIMĚ.TXT"}, tree(t));
            EXPECT_EQ("user's own", slurp(t + "ČTIMĚ.TXT"));
        } else {
            EXPECT_TRUE(exists(t + "DISKLIST.LST"));
        }
        for (const std::string& line : engine.form.lines)
            EXPECT_EQ("", line);
        SCRIPT().clear();
    }
}

// INST.LST or UNINST.LST that cannot be created (a directory holds the name) does not stop
// the run: it goes on without the lines or without the records.
TEST(EngineE2E, ListsThatCannotBeCreated) {
    for (const char* blocked : {"INST.LST", "UNINST.LST"}) {
        SCOPED_TRACE(blocked);
        SCRIPT().clear();
        WORLD w;
        w.make_distribution("--plain");
        make_dirs(w.target + blocked);
        ENGINE engine(w.dist, w.target);
        EXPECT_EQ(1, engine.run());
        // The file layer tells of the failed open; the run adds its word only for INST.LST.
        // UNINST.LST is named in full, so that the message says where.
        std::string shown = std::string(blocked) == "UNINST.LST" ? w.target + blocked : std::string(blocked);
        std::vector<std::string> errors = {"Soubor " + shown + " nelze otevřít"};
        if (std::string(blocked) == "INST.LST") errors.push_back("Nelze otevřít soubor INST.LST");
        EXPECT_EQ(errors, SCRIPT().texts(WE_BOX_ERROR));
        EXPECT_TRUE(exists(w.target + "EXE\\PFU_LIST.PFU"));
        if (std::string(blocked) == "INST.LST") {
            EXPECT_FALSE(read_records(w.target + "UNINST.LST").empty());
        } else {
            EXPECT_EQ(inst_lines(w), read_lines(w.target + "INST.LST"));
        }
    }
}
