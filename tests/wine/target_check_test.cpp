// Whole installations through the installer's form on targets and distributions a user
// (or an attacker) may give it: target spellings taken in their normal form or refused with
// nothing left, damaged distributions ending in a true word and a state that removes to
// nothing, a user's own folder, and the longest target Windows allows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/wide.h"
#include "inst/ipath.h"
#include "menu/sw_inst.h"
#include "support/run.h"
#include "support/script.h"
#include "wine/form_support.h"
#include "wine/frame_support.h"
#include "wine/suite_support.h"

namespace {

std::string real_remover() {
    return WIDE_n((build_dir() + L"KREMOVE.exe").c_str());
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One run through a fresh form: the paths typed, Start pressed. Gives the last status line.
std::string run_form(const std::string& source, const std::string& target) {
    FRAME f;
    C_SW_INST* s = open_installer_form(f);
    SCR_set_text(s, 7, source.c_str());
    SCR_set_text(s, 10, target.c_str());
    SendMessageW(SCR_find(s, 14)->window, BM_CLICK, 0, 0);
    wait_for_run(s);
    std::vector<std::string> lines = SCRIPT().texts(REPORT_MESSAGE);
    return lines.empty() ? "" : lines.back();
}

// Every file and directory record names the target in its normal form, a place below it or
// a directory above it that the run made, or a shortcut in the world's shell folders.
void expect_records_below(const WORLD& w, const std::string& target) {
    for (const RECORD& r : read_records(target + "UNINST.LST")) {
        if (r.kind != 0 && r.kind != 1) continue;
        std::string text = r.text + (r.kind == 1 ? "\\" : "");
        EXPECT_TRUE(text.compare(0, target.size(), target) == 0 || target.compare(0, text.size(), text) == 0 ||
                    text.compare(0, w.shell.root.size(), w.shell.root) == 0)
            << WIDE_to_utf8(r.text.c_str());
    }
}

// The installed uninstaller takes everything away: the target, the suite's keys, the
// Start-menu folder.
void expect_removable(const WORLD& w, const std::string& target) {
    ASSERT_EQ(0, run_program(W(target + "EXE\\KREMOVE.EXE"), L"-r", W(w.root), 120000));
    EXPECT_TRUE(eventually([&] { return !exists(target); })) << WIDE_to_utf8(target.c_str());
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan"));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL"));
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, "d32_file"));
}

// Nothing of an installation anywhere: no target, no keys, no shortcuts.
void expect_nothing_installed(const WORLD& w, const std::string& target) {
    EXPECT_FALSE(exists(target)) << WIDE_to_utf8(target.c_str());
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan"));
    EXPECT_FALSE(exists(w.shell.programs + "\\Korvan"));
}

} // namespace

// Spellings of a target typed into the form: those that name a place are taken in their
// normal form, the whole installation is recorded in it and its own uninstaller removes it;
// those that cannot be a target are refused with the reason, no run starts and nothing
// appears anywhere.
TEST(TargetCheck, SpellingsThroughTheForm) {
    WORLD w;
    w.make_distribution("--packed", real_remover());
    const std::string& r = w.root;
    std::string forward = r;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    struct CASE {
        std::string typed;
        std::string installed; // the normal form; empty when refused
        std::string reason;    // part of the refusal
    } cases[] = {
        {r + "\\KV\\..\\KW\\", r + "\\KW\\", ""},
        {forward + "/Korvan//./VXL5", r + "\\Korvan\\VXL5\\", ""},
        {r + "\\ KL \\", r + "\\KL\\", ""},
        {r.substr(0, 2) + "KR\\", "", "za dvojtečkou musí následovat \\"},
        {"\\\\?\\" + r + "\\Korvan\\", "", "cesty tvaru \\\\?\\ a \\\\.\\ nejsou přípustné"},
        {"\\\\.\\" + r + "\\Korvan\\", "", "cesty tvaru \\\\?\\ a \\\\.\\ nejsou přípustné"},
        {"C:\\" + std::string(4000, 'a'), "", "je delší než 1024 znaků"},
        {r + "\\COM1\\", "", "jméno \"COM1\" nemůže být jménem adresáře"},
        {r + "\\Korvan\\a*b\\", "", "jméno \"a*b\""},
    };
    std::vector<std::string> before = tree(r);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 200));
        FRAME f;
        C_SW_INST* s = open_installer_form(f);
        std::string target_before = s->params->target;
        SCR_set_text(s, 7, w.dist.c_str());
        // As typed or pasted: the edit takes more than a path's length.
        SetWindowTextW(SCR_find(s, 10)->window, W(c.typed).c_str());
        SendMessageW(SCR_find(s, 14)->window, BM_CLICK, 0, 0);
        wait_for_run(s);
        std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
        std::vector<std::string> lines = SCRIPT().texts(REPORT_MESSAGE);
        if (c.installed.empty()) {
            ASSERT_EQ(1u, errors.size());
            EXPECT_TRUE(contains(errors[0], "Cílová cesta ") && contains(errors[0], c.reason)) << errors[0];
            EXPECT_TRUE(lines.empty()) << lines[0]; // no run started
            EXPECT_EQ(target_before, s->params->target);
            EXPECT_TRUE(SCR_is_enabled(s, 14));
            EXPECT_EQ(10, SCR_focused_id(s));
            EXPECT_EQ(before, tree(r));
        } else {
            EXPECT_EQ(std::vector<std::string>{}, errors);
            ASSERT_EQ("Instalace proběhla úspěšně", lines.back());
            char shown[IFL_PATH_MAX + 1];
            SCR_get_text(s, 10, shown, sizeof shown);
            EXPECT_EQ(c.installed, shown);
            EXPECT_EQ(installed_tree(), tree(c.installed));
            expect_records_below(w, c.installed);
            expect_removable(w, c.installed);
            EXPECT_EQ(before, tree(r));
        }
        SCRIPT().clear();
    }
}

// Targets that fail once a run has begun, before anything is installed, take back what
// the run made: the distribution itself as the target (by another spelling), a disk too
// small, existing files the user will not have overwritten. Only what was there before
// stays.
TEST(TargetCheck, FailedStartLeavesNothing) {
    WORLD w;
    w.make_distribution("--plain", real_remover());
    std::string upper = w.dist;
    CharUpperBuffA(&upper[0], (DWORD)upper.size());
    // A list that needs more space than any disk has: 1,000 entries of 4 GiB each.
    std::string huge = w.root + "\\Obrovská\\";
    make_dirs(huge);
    std::vector<ENTRY> entries(1000, ENTRY{"A.DAT", "A.DAT", "LIB", 0xFFFFFFFFu, 0, "a"});
    write_list(huge, entries);
    write_label(huge, 0);
    put(huge + "README.TXT", "čti");
    // A target holding one of the suite's files, whose overwriting the user declines.
    std::string existing = w.root + "\\Stávající\\";
    make_dirs(existing);
    put(existing + "ČTIMĚ.TXT", "moje poznámky");
    struct CASE {
        std::string source, target, error;
        const char* declined;
    } cases[] = {
        {w.dist, upper + "..\\Distribuce\\.", "je adresářem distribuce", nullptr},
        {huge, w.root + "\\Nový\\Cíl\\", "Málo místa na disku", nullptr},
        {w.dist, existing, "", "Existující soubory budou přepsány, pokračovat"},
    };
    std::vector<std::string> before = tree(w.root);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.declined) SCRIPT().answer(c.declined, WE_RES_NO);
        EXPECT_EQ("Instalace nebyla úspěšná", run_form(c.source, c.target));
        std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
        if (c.error.empty()) {
            EXPECT_EQ(std::vector<std::string>{}, errors);
        } else {
            ASSERT_EQ(1u, errors.size());
            EXPECT_TRUE(contains(errors[0], c.error)) << errors[0];
        }
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_EQ(before, tree(w.root));
        EXPECT_EQ("moje poznámky", slurp(existing + "ČTIMĚ.TXT"));
        SCRIPT().clear();
    }
}

namespace {

// Rewrites one entry of a distribution's list.
void change_entry(const std::string& dist, const char* name, const std::function<void(DISKLIST_ENTRY&)>& change) {
    std::string raw = slurp(dist + "DISKLIST.LST");
    for (size_t at = DISKLIST_HEADER_SIZE; at + DISKLIST_ENTRY_SIZE <= raw.size(); at += DISKLIST_ENTRY_SIZE) {
        DISKLIST_ENTRY e;
        DISKLIST_decode_entry((const unsigned char*)raw.data() + at, e);
        if (std::string(e.name) != name) continue;
        change(e);
        unsigned char bytes[DISKLIST_ENTRY_SIZE];
        DISKLIST_encode_entry(e, bytes);
        raw.replace(at, DISKLIST_ENTRY_SIZE, (const char*)bytes, DISKLIST_ENTRY_SIZE);
        put(dist + "DISKLIST.LST", raw);
        return;
    }
    ADD_FAILURE() << name;
}

std::string stored_of(const WORLD& w, const char* name) {
    for (const DISKLIST_ENTRY& e : w.entries(w.dist))
        if (std::string(e.name) == name) return w.dist + e.stored;
    ADD_FAILURE() << name;
    return "";
}

// Flips bytes in the middle of a packed file: its check value no longer fits.
void spoil(const std::string& path) {
    std::string data = slurp(path);
    for (size_t i = data.size() / 2; i < data.size() / 2 + 8 && i < data.size(); i++)
        data[i] = (char)~data[i];
    put(path, data);
}

} // namespace

// Damaged distributions: each damaged file is named; an installation without some of its
// files completes but says so and which, and is removed whole by its uninstaller; without
// its uninstaller or main program it fails and leaves nothing; a list naming EXE\UNINST.LST
// is refused before anything is made. The source path is long, so that the skip question
// would once have lost its last word.
TEST(TargetCheck, DamagedDistributions) {
    struct CASE {
        const char* what;
        std::function<void(WORLD&)> damage;
        std::vector<std::string> errors; // a part of each error, in order
        const char* status;
        const char* skipped; // the file named as not installed, for an incomplete installation
        const char* skip_question;
    } cases[] = {
        {"a library damaged",
         [](WORLD& w) { spoil(stored_of(w, "ZNAČKY.S32")); },
         {"ZNAČKY.S3_ je poškozen a nebude nainstalován:\nKomprese/dekomprese dat - ",
          "Instalace není úplná. Tyto soubory nebyly nainstalovány (celkem 1):\n   SLIB\\ZNAČKY.S32\n"},
         "Instalace proběhla, ale není úplná", "SLIB\\ZNAČKY.S32", nullptr},
        {"a library unpacking to more than listed",
         [](WORLD& w) { change_entry(w.dist, "PATICE.L32", [](DISKLIST_ENTRY& e) { e.size = 17; }); },
         {"délka rozbalených dat neodpovídá seznamu", "   LLIB\\PATICE.L32\n"},
         "Instalace proběhla, ale není úplná", "LLIB\\PATICE.L32", nullptr},
        {"a note unpacking to less than listed",
         [](WORLD& w) { change_entry(w.dist, "ČTIMĚ.TXT", [](DISKLIST_ENTRY& e) { e.size += 1; }); },
         {"délka rozbalených dat neodpovídá seznamu", "   ČTIMĚ.TXT\n"},
         "Instalace proběhla, ale není úplná", "ČTIMĚ.TXT", nullptr},
        {"a file missing and skipped",
         [](WORLD& w) { DeleteFileW(W(stored_of(w, "PATICE.L32")).c_str()); },
         {"   LLIB\\PATICE.L32\n"},
         "Instalace proběhla, ale není úplná", "LLIB\\PATICE.L32", "nenalezen, vynechat"},
        {"the uninstaller cut short",
         [](WORLD& w) {
             std::string path = stored_of(w, "KREMOVE.EXE");
             put(path, slurp(path).substr(0, 5000));
         },
         {"KREMOVE.EX_ je poškozen a nebude nainstalován:\nKomprese/dekomprese dat - nepostačující buffer",
          "EXE\\KREMOVE.EXE nebyl nainstalován. Bez hlavního programu a odinstalačního programu"},
         "Instalace nebyla úspěšná", nullptr, nullptr},
        {"the main program damaged",
         [](WORLD& w) { spoil(stored_of(w, "VARIB.EXE")); },
         {"VARIB.EX_ je poškozen", "EXE\\VXL5.EXE nebyl nainstalován."},
         "Instalace nebyla úspěšná", nullptr, nullptr},
        {"a list naming EXE\\UNINST.LST",
         [](WORLD& w) { change_entry(w.dist, "CONFIG.EXE", [](DISKLIST_ENTRY& e) { strcpy(e.name, "UNINST.LST"); }); },
         {"Seznam DISKLIST.LST je poškozen: jméno \"UNINST.LST\" (položka 2) se kryje se souborem nebo adresářem "
          "instalace"},
         "Instalace nebyla úspěšná", nullptr, nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        WORLD w;
        w.dist = w.root + "\\Distribuce s dlouhým jménem, aby cesta ke každému souboru měla přes dvě stě znaků, "
                          "jako když ji vybere nástroj pro distribuci v hluboko zanořeném adresáři uživatele\\";
        ASSERT_GT(w.dist.size(), 200u);
        w.make_distribution("--packed", real_remover());
        c.damage(w);
        if (c.skip_question) {
            SCRIPT().answer("Vlož DISK1", WE_RES_OK);
            SCRIPT().answer(c.skip_question, WE_RES_OK);
        }
        EXPECT_EQ(c.status, run_form(w.dist, w.target));
        EXPECT_TRUE(SCRIPT().all_answered());
        std::vector<std::string> asked = SCRIPT().texts(REPORT_ASK + WE_ASK_YES_NO);
        if (c.skip_question) {
            // The whole question, its last word included, whatever the path's length.
            ASSERT_EQ(1u, asked.size());
            EXPECT_TRUE(contains(asked[0], "...") && contains(asked[0], "PATICE.L3_ nenalezen, vynechat")) << asked[0];
        }
        std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
        ASSERT_EQ(c.errors.size(), errors.size());
        for (size_t i = 0; i < errors.size(); i++)
            EXPECT_TRUE(contains(errors[i], c.errors[i])) << errors[i];
        if (c.skipped) {
            std::vector<std::string> files = installed_tree(c.skipped);
            EXPECT_EQ(files, tree(w.target));
            expect_removable(w, w.target);
        } else {
            expect_nothing_installed(w, w.target);
        }
        SCRIPT().clear();
    }
}

// A user's own folder is refused as a target before anything changes there (the removal's
// clean-up would take its *.DB and *.$$$ files); the folder the message proposes installs.
// The removal then leaves the user's files wherever they are: in that folder and in the
// suite's Start-menu folder, which gets no clean-up. A folder holding only what a removal
// leaves of an earlier installation is taken again.
TEST(TargetCheck, UserFolder) {
    WORLD w;
    w.make_distribution("--packed", real_remover());
    std::string documents = w.root + "\\Dokumenty\\";
    make_dirs(documents + "Fotky");
    put(documents + "Adresy.DB", "moje adresy");
    put(documents + "Rozepsaný dopis.$$$", "moje");
    put(documents + "Fotky\\Dovolená.jpg", "foto");
    std::vector<std::string> mine = tree(documents);

    EXPECT_EQ("Instalace nebyla úspěšná", run_form(w.dist, documents));
    std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Cílový adresář " + documents + " už obsahuje soubory, které nepatří k instalaci Korvan (například " +
                  "Adresy.DB).\nOdinstalace by v něm mohla smazat i je. Zvolte nový nebo prázdný adresář, například " +
                  documents + "VXL5\\.",
              errors[0]);
    EXPECT_EQ(mine, tree(documents));
    SCRIPT().clear();

    std::string target = documents + "VXL5\\";
    ASSERT_EQ("Instalace proběhla úspěšně", run_form(w.dist, target));
    std::string menu_note = w.shell.programs + "\\Korvan\\Poznámky.DB";
    put(menu_note, "moje poznámky v nabídce");
    run_program(W(target + "EXE\\KREMOVE.EXE"), L"-r", W(w.root), 120000);
    // The batch's end: the installation's directory has gone.
    EXPECT_TRUE(eventually([&] { return !exists(target); }));
    EXPECT_EQ("moje poznámky v nabídce", slurp(menu_note));
    EXPECT_EQ(mine, tree(documents));

    // What a removal leaves of an installation (the user's designs) is the suite's: the same
    // target is taken again.
    remove_tree(target);
    make_dirs(target + "Navrhy");
    put(target + "Navrhy\\Zesilovač.s32", "můj návrh");
    SCRIPT().clear();
    EXPECT_EQ("Instalace proběhla úspěšně", run_form(w.dist, target));
    EXPECT_EQ("můj návrh", slurp(target + "Navrhy\\Zesilovač.s32"));
}

// The longest target whose every path stays within what Windows allows installs and is
// removed whole; one character more is refused before anything is written. With this suite
// the designs directory decides (target + "Navrhy" within 247 characters).
TEST(TargetCheck, LongestTargetBoundary) {
    WORLD w;
    w.make_distribution("--packed", real_remover());
    for (size_t extra : {1, 0}) {
        SCOPED_TRACE(extra);
        std::string base = w.root + "\\Dlouhá\\";
        size_t length = IPATH_DIR_MAX - std::string("Navrhy").size() + extra;
        std::string target = base + std::string(length - base.size() - 1, 'd') + "\\";
        ASSERT_EQ(length, target.size());
        if (extra) {
            EXPECT_EQ("Instalace nebyla úspěšná", run_form(w.dist, target));
            std::vector<std::string> errors = SCRIPT().texts(WE_BOX_ERROR);
            ASSERT_EQ(1u, errors.size());
            EXPECT_TRUE(contains(errors[0], "je příliš dlouhá: cesta k adresáři Navrhy by v ní měla 248 znaků, "
                                            "Windows dovolí nejvýše 247."))
                << errors[0];
            EXPECT_FALSE(exists(base));
        } else {
            ASSERT_EQ("Instalace proběhla úspěšně", run_form(w.dist, target));
            EXPECT_EQ(std::vector<std::string>{}, SCRIPT().texts(WE_BOX_ERROR));
            EXPECT_EQ(installed_tree(), tree(target));
            expect_removable(w, target);
            EXPECT_TRUE(eventually([&] { return !exists(base); }));
        }
        SCRIPT().clear();
    }
}
