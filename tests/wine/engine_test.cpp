// The installation procedure's stages under Wine: drives, directories, the list walks,
// the free-space rule, the transfer with its diskette questions, the previous
// installation's removal and the abort checkpoint, on hand-made distributions.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/ipath.h"
#include "inst/urec.h"
#include "support/script.h"
#include "swin/wco.h"
#include "wine/engine_support.h"
#include "zip/zip_util.h"

namespace {

// The test's source and target (with a blank and Czech letters) below its own directory.
struct PLACES {
    TEMP_DIR temp;
    std::string root = temp_path();
    std::string source = root + "\\Zdroj\\";
    std::string target = root + "\\Cíl instalace\\";
    PLACES() { make_dirs(source); }
};

RECORD file(const std::string& path) {
    return {UNINST_FILE, path};
}
RECORD dir(const std::string& path) {
    return {UNINST_DIR, path};
}

std::vector<std::string> error_texts() {
    return SCRIPT().texts(WE_BOX_ERROR);
}

std::vector<std::string> messages() {
    return SCRIPT().texts(REPORT_MESSAGE);
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

} // namespace

// The checks before anything is made: a missing list, a target without a drive, a drive
// that is not there. Nothing appears at the target.
TEST(Engine, SourceAndTargetChecksStopBeforeAnything) {
    struct CASE {
        bool list;
        const char* target; // null: the test's target
        const char* error;  // null: the missing list's message
    } cases[] = {
        {false, nullptr, nullptr},
        {true, "VXL5\\", "Cílová cesta VXL5\\ není přípustná: musí začínat písmenem disku a dvojtečkou (např. C:\\Korvan\\)."},
        {true, "Q:\\VXL5\\", "Nelze najít disk Q:"},
    };
    for (const CASE& c : cases) {
        PLACES at;
        if (c.list) write_list(at.source, {});
        ENGINE engine(at.source, c.target ? c.target : at.target);
        EXPECT_EQ(0, engine.run());
        std::string expected = c.error ? c.error : "Chybná cesta/soubor nenalezen: " + at.source + "DISKLIST.LST";
        EXPECT_EQ(std::vector<std::string>{expected}, error_texts());
        std::vector<std::string> untouched = {"Zdroj\\"};
        if (c.list) untouched.push_back("Zdroj\\DISKLIST.LST");
        EXPECT_EQ(untouched, tree(at.root));
        SCRIPT().clear();
    }
}

// Without a parameter block or a form the run is refused as a program fault.
TEST(Engine, RunNeedsParametersAndForm) {
    SCRIPT().allow_internal();
    EXPECT_EQ(0, INST_run(nullptr));
    INST_STATE saved = INST_state;
    INST_state.screen = nullptr;
    INST_PARAMS* params = nullptr;
    IFL_create(&params);
    EXPECT_EQ(0, INST_run(params));
    IFL_destroy(&params);
    INST_state = saved;
    EXPECT_EQ(std::vector<std::string>({"Chyba v souboru inst řádek 94", "Chyba v souboru inst řádek 95"}),
              SCRIPT().texts(WE_BOX_INTERNAL));
}

// A target that is the distribution itself, by any spelling: copying a file onto itself
// would empty it, so the run is refused before anything is written there.
TEST(Engine, TargetIsTheSource) {
    PLACES at;
    write_list(at.source, {{"A.DAT", "A.DAT", ".", 1, 0, "a"}});
    write_label(at.source, 0);
    put(at.source + "README.TXT", "čti");
    std::vector<std::string> before = tree(at.root);
    std::string upper = at.root;
    CharUpperBuffA(&upper[0], (DWORD)upper.size());
    const std::string spellings[][2] = {{at.source, at.source},
                                        {upper + "\\Jinam\\..\\zdroj\\.", upper + "\\zdroj\\"}};
    for (const auto& target : spellings) {
        ENGINE engine(at.source, target[0]);
        EXPECT_EQ(0, engine.run());
        EXPECT_EQ(std::vector<std::string>({"Cílová cesta " + target[1] +
                                            " je adresářem distribuce, ze kterého se instaluje. Zvolte jiný cílový "
                                            "adresář."}),
                  error_texts());
        EXPECT_EQ(before, tree(at.root));
        SCRIPT().clear();
    }
}

// The walk skips an empty part, trims blanks, upper-cases the drive and records exactly
// the directories it made (once the record is open); the target is the current directory
// afterwards.
TEST(Engine, TargetWalkRecordsWhatItCreates) {
    PLACES at;
    make_dirs(at.root + "\\Stávající");
    std::string lower = "c" + at.root.substr(1);
    ENGINE engine(at.source, lower + "\\Stávající\\\\ Nový adresář \\Další\\");
    ASSERT_TRUE(SetCurrentDirectoryW(W(at.root).c_str()));
    INST_state.params = engine.params;
    INST_open_uninstall_record();
    EXPECT_EQ(1, INST_check_target());
    INST_record_target_dirs();
    std::string made = at.root + "\\Stávající\\Nový adresář";
    EXPECT_EQ(made + "\\Další", current_dir());
    engine.after_run();
    EXPECT_EQ(std::vector<RECORD>({dir(made), dir(made + "\\Další")}), read_records(at.root + "\\UNINST.LST"))
        << show(read_records(at.root + "\\UNINST.LST"));
    EXPECT_EQ(0u, error_texts().size());

    // A file in the way of a directory.
    put(at.root + "\\Soubor", "x");
    ST_copy(engine.params->target, (at.root + "\\Soubor\\X\\").c_str(), IFL_PATH_MAX);
    EXPECT_EQ(0, INST_check_target());
    EXPECT_EQ(std::vector<std::string>{"Nelze vytvořit adresář Soubor na disku C:"}, error_texts());
}

// Each entry's subdirectory is recorded once per entry, "." never; Navrhy comes last;
// an existing directory is kept, a file in the place of one stops the stage.
TEST(Engine, MakeDirectories) {
    PLACES at;
    write_list(at.source, {{"A.TXT", "A.TXT", ".", 1, 0, "a"},
                           {"B.LIB", "B.LIB", "LIB", 1, 0, "b"},
                           {"C.LIB", "C.LIB", "LIB", 1, 0, "c"},
                           {"D.EXE", "D.EXE", "EXE", 1, 0, "d"}});
    ENGINE engine(at.source, at.target);
    engine.enter_target();
    make_dirs(at.target + "EXE");
    put(at.target + "EXE\\STARÝ.TXT", "kept");
    EXPECT_EQ(1, INST_make_directories());
    EXPECT_EQ(at.target.substr(0, at.target.size() - 1), current_dir());
    engine.after_run();
    const std::string& t = at.target;
    EXPECT_EQ(std::vector<RECORD>({dir(t + "LIB"), dir(t + "LIB"), dir(t + "EXE"), dir(t + "Navrhy")}),
              read_records(t + "UNINST.LST"));
    for (const char* d : {"LIB", "EXE", "Navrhy"})
        EXPECT_TRUE(exists(t + d)) << d;
    EXPECT_EQ("kept", slurp(t + "EXE\\STARÝ.TXT"));

    remove_tree(t + "LIB");
    put(t + "LIB", "file");
    engine.enter_target();
    EXPECT_EQ(0, INST_make_directories());
    EXPECT_EQ(std::vector<std::string>{"Nelze vytvořit adresář LIB na disku C:"}, error_texts());
}

// One question before the first existing file; No keeps everything. An abort requested
// meanwhile is asked at the checkpoint after each file: No goes on, Yes stops there.
TEST(Engine, DeleteExistingAsksOnceAndHonoursAbort) {
    struct CASE {
        bool overwrite;
        bool abort;
        bool confirm_abort;
        int16_t result;
        bool a_gone, c_gone;
    } cases[] = {
        {false, false, false, 0, false, false},
        {true, false, false, 1, true, true},
        {true, true, false, 1, true, true},
        {true, true, true, 0, true, false},
    };
    for (const CASE& c : cases) {
        PLACES at;
        write_list(at.source, {{"A.TXT", "A.TXT", ".", 1, 0, "a"},
                               {"B.DAT", "B.DAT", "LIB", 1, 0, "b"},
                               {"C.DAT", "C.DAT", "LIB", 1, 0, "c"}});
        ENGINE engine(at.source, at.target);
        engine.enter_target();
        make_dirs(at.target + "LIB");
        put(at.target + "A.TXT", "old");
        put(at.target + "LIB\\C.DAT", "old");
        SCRIPT().answer("Existující soubory budou přepsány, pokračovat", c.overwrite ? WE_RES_OK : WE_RES_NO);
        if (c.abort) {
            INST_request_abort();
            SCRIPT().answer("Přerušit instalaci ?", c.confirm_abort ? WE_RES_OK : WE_RES_NO);
        }
        EXPECT_EQ(c.result, INST_delete_existing());
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_EQ(c.a_gone, !exists(at.target + "A.TXT"));
        EXPECT_EQ(c.c_gone, !exists(at.target + "LIB\\C.DAT"));
        EXPECT_EQ(c.a_gone, has(messages(), "Maže se : " + at.target + "A.TXT"));
        EXPECT_EQ(c.c_gone, has(messages(), "Maže se : " + at.target + "LIB\\C.DAT"));
        EXPECT_EQ(c.abort && c.confirm_abort ? 1 : 0, INST_state.abort_request);
        EXPECT_EQ(0u, error_texts().size());
        SCRIPT().clear();
    }
}

// Every file takes one cluster more than its size fills, plus the reserve; exactly enough
// passes, one cluster less fails with the bytes needed. Sums that 32 bits cannot hold are
// still right.
TEST(Engine, FreeSpaceRule) {
    struct CASE {
        std::vector<uint32_t> sizes;
        uint32_t cluster;
        uint64_t clusters_needed;
        const char* bytes_needed;
    } cases[] = {
        {{}, 4096, 244, "1000000"},
        {{0, 4096, 4097}, 4096, 249, "1020480"},
        {{100, 511}, 512, 1955, "1001024"},
        {{0xffffffffu, 0xffffffffu, 0xffffffffu}, 512, 25167777, "12885901888"},
    };
    for (const CASE& c : cases) {
        PLACES at;
        std::vector<ENTRY> entries;
        for (uint32_t size : c.sizes)
            entries.push_back({"F" + std::to_string(entries.size()), "F", ".", size, 0, ""});
        write_list(at.source, entries);
        ENGINE engine(at.source, at.target);
        engine.enter_target();
        EXPECT_EQ(1, INST_space_check(c.clusters_needed, c.cluster));
        EXPECT_EQ(0u, error_texts().size());
        EXPECT_EQ(0, INST_space_check(c.clusters_needed - 1, c.cluster));
        EXPECT_EQ(std::vector<std::string>{std::string("Málo místa na disku, je třeba ") + c.bytes_needed + " B"},
                  error_texts());
        SCRIPT().clear();
    }
    // The real drive of the test has room for a small list.
    PLACES at;
    write_list(at.source, {{"A", "A", ".", 1000, 0, ""}});
    ENGINE engine(at.source, at.target);
    engine.enter_target();
    EXPECT_EQ(1, INST_check_space());
    EXPECT_EQ(0u, error_texts().size());
}

// A plain distribution: files into their directories, a lower-case variant replaces an
// earlier VXL5.EXE, one INST.LST line per file under its listed name, the records in
// order, the info lines while it runs and empty at the end.
TEST(Engine, PlainTransfer) {
    PLACES at;
    const std::string& s = at.source;
    const std::string& t = at.target;
    write_list(s, {{"VXL5.EXE", "VXL5.EXE", "EXE", 3, 0, "Starší hlavní program"},
                   {"varib.exe", "VARIB.EXE", "EXE", 9, 0, "Hlavní program B"},
                   {"ČTIMĚ.TXT", "ČTIMĚ.TXT", ".", 5, 0, "Poznámky"},
                   {"ZNAČKY.S32", "ZNAČKY.S32", "SLIB", 6, 0, "Knihovna značek"}});
    write_label(s, 0);
    put(s + "VXL5.EXE", "old");
    put(s + "VARIB.EXE", "program B");
    put(s + "ČTIMĚ.TXT", "ahoj!");
    put(s + "ZNAČKY.S32", "značky");
    ENGINE engine(s, t);
    engine.enter_target();
    make_dirs(t + "EXE");
    make_dirs(t + "SLIB");
    std::vector<std::string> details;
    engine.form.on_line = [&](int16_t id, const std::string& text) {
        if (id != INST_INFO_FIRST && !text.empty()) details.push_back(text);
    };
    EXPECT_EQ(1, INST_transfer());
    engine.after_run();

    EXPECT_EQ(std::vector<std::string>({"DISKLIST.LST", "EXE\\", "EXE\\VXL5.EXE", "INST.LST", "SLIB\\",
                                        "SLIB\\ZNAČKY.S32", "UNINST.LST", "ČTIMĚ.TXT"}),
              tree(t));
    EXPECT_EQ("program B", slurp(t + "EXE\\VXL5.EXE"));
    EXPECT_EQ("ahoj!", slurp(t + "ČTIMĚ.TXT"));
    EXPECT_EQ(
        std::vector<std::string>({t + "EXE\\VXL5.EXE Starší hlavní program", t + "EXE\\varib.exe Hlavní program B",
                                  t + "ČTIMĚ.TXT Poznámky", t + "SLIB\\ZNAČKY.S32 Knihovna značek"}),
        read_lines(t + "INST.LST"));
    EXPECT_EQ(std::vector<RECORD>({file(t + "EXE\\VXL5.EXE"), file(t + "EXE\\varib.exe"), file(t + "EXE\\VXL5.EXE"),
                                   file(t + "ČTIMĚ.TXT"), file(t + "SLIB\\ZNAČKY.S32")}),
              read_records(t + "UNINST.LST"))
        << show(read_records(t + "UNINST.LST"));

    std::vector<std::string> paths = {t + "EXE\\VXL5.EXE", t + "EXE\\varib.exe", t + "ČTIMĚ.TXT",
                                      t + "SLIB\\ZNAČKY.S32"};
    ASSERT_EQ(4u, engine.form.installing.size());
    for (size_t i = 0; i < paths.size(); i++) {
        std::string full = "Instaluje se  : " + paths[i];
        std::string shown = full.size() <= 80 ? full : full.substr(0, 79) + "\xAF";
        EXPECT_EQ(shown, engine.form.installing[i]);
    }
    EXPECT_EQ("Popis souboru : Starší hlavní program", details.at(0));
    EXPECT_EQ("Číslo diskety : 1", details.at(1));
    for (const std::string& line : engine.form.lines)
        EXPECT_EQ("", line);
    EXPECT_TRUE(has(messages(), "Kopíruje se " + s + "VARIB.EXE -> " + t + "EXE\\varib.exe ..."));
    EXPECT_EQ(0u, SCRIPT().reports.size() - messages().size()) << "no questions or errors";
}

// A packed distribution: each file is unpacked from the distribution straight into its
// place, and the records name the packed copy and the unpacked file at the target level as
// ever, though neither is made; a damaged packed file is reported, leaves only the record
// of its packed copy and no INST.LST line, and the transfer goes on.
TEST(Engine, PackedTransfer) {
    PLACES at;
    const std::string& s = at.source;
    const std::string& t = at.target;
    write_list(s,
               {{"ZNAČKY.S32", "ZNAČKY.S3_", "SLIB", 20000, 0, "Knihovna značek"},
                {"VADNÝ.DAT", "VADNÝ.DA_", ".", 10, 0, "Poškozený"},
                {"varia.exe", "VARIA.EX_", "EXE", 9, 0, "Hlavní program A"},
                {"ČTIMĚ.TXT", "ČTIMĚ.TX_", ".", 5, 0, "Poznámky"},
                // A stored name that is the installed name in other letters: the same file.
                {"SAME.DAT", "same.dat", ".", 5, 0, "Týž"},
                {"DATA.BIN", "data.bin", "SLIB", 5, 0, "Týž jinde"}},
               1);
    write_label(s, 0);
    std::string symbols(20000, 's');
    for (size_t i = 0; i < symbols.size(); i += 7)
        symbols[i] = (char)i;
    put(at.root + "\\s", symbols);
    put(at.root + "\\a", "program A");
    put(at.root + "\\c", "ahoj!");
    C_ZIP zip;
    ASSERT_TRUE(zip.compress_file((at.root + "\\s").c_str(), (s + "ZNAČKY.S3_").c_str()));
    ASSERT_TRUE(zip.compress_file((at.root + "\\a").c_str(), (s + "VARIA.EX_").c_str()));
    ASSERT_TRUE(zip.compress_file((at.root + "\\c").c_str(), (s + "ČTIMĚ.TX_").c_str()));
    ASSERT_TRUE(zip.compress_file((at.root + "\\c").c_str(), (s + "same.dat").c_str()));
    ASSERT_TRUE(zip.compress_file((at.root + "\\c").c_str(), (s + "data.bin").c_str()));
    put(s + "VADNÝ.DA_", "this is no zlib stream");
    ENGINE engine(s, t);
    engine.enter_target();
    make_dirs(t + "EXE");
    make_dirs(t + "SLIB");
    EXPECT_EQ(1, INST_transfer());
    engine.after_run();

    EXPECT_EQ(std::vector<std::string>({"DISKLIST.LST", "EXE\\", "EXE\\VXL5.EXE", "INST.LST", "SAME.DAT", "SLIB\\",
                                        "SLIB\\DATA.BIN", "SLIB\\ZNAČKY.S32", "UNINST.LST", "ČTIMĚ.TXT"}),
              tree(t));
    EXPECT_EQ("ahoj!", slurp(t + "SAME.DAT"));
    EXPECT_EQ("ahoj!", slurp(t + "SLIB\\DATA.BIN"));
    EXPECT_TRUE(slurp(t + "SLIB\\ZNAČKY.S32") == symbols);
    EXPECT_EQ("program A", slurp(t + "EXE\\VXL5.EXE"));
    EXPECT_EQ("ahoj!", slurp(t + "ČTIMĚ.TXT"));
    EXPECT_EQ(std::vector<std::string>{"Soubor " + s + "VADNÝ.DA_ je poškozen a nebude nainstalován:\nKomprese/dekomprese "
                                                                  "dat - chyba ve vstupních datech"},
              error_texts());
    EXPECT_EQ(std::vector<std::string>({t + "SLIB\\ZNAČKY.S32 Knihovna značek", t + "EXE\\varia.exe Hlavní program A",
                                        t + "ČTIMĚ.TXT Poznámky", t + "SAME.DAT Týž", t + "SLIB\\DATA.BIN Týž jinde"}),
              read_lines(t + "INST.LST"));
    EXPECT_EQ(std::vector<RECORD>({file(t + "ZNAČKY.S3_"), file(t + "ZNAČKY.S32"), file(t + "SLIB\\ZNAČKY.S32"),
                                   file(t + "VADNÝ.DA_"), file(t + "VARIA.EX_"), file(t + "varia.exe"),
                                   file(t + "EXE\\varia.exe"), file(t + "EXE\\VXL5.EXE"), file(t + "ČTIMĚ.TX_"),
                                   file(t + "ČTIMĚ.TXT"), file(t + "same.dat"), file(t + "SAME.DAT"),
                                   file(t + "data.bin"), file(t + "DATA.BIN"), file(t + "SLIB\\DATA.BIN")}),
              read_records(t + "UNINST.LST"))
        << show(read_records(t + "UNINST.LST"));
    EXPECT_TRUE(has(messages(), "Rozbaluje se " + s + "ZNAČKY.S3_ ..."));
}

namespace {
// What the bytes hook saw: per file, whether its record was on the disk when its first
// bytes were, and the last count with the listed size.
struct HEARD {
    std::string path;
    bool recorded;
    uint64_t done, size, before; // before: the transfer's bytes before this file
};
std::vector<HEARD> heard;

void listen(uint64_t done, uint64_t size) {
    char path[INST_PATH_SIZE];
    INST_entry_path(path, INST_state.params->name);
    if (heard.empty() || heard.back().path != path) {
        std::vector<RECORD> records = read_records(std::string(INST_state.params->target) + "UNINST.LST");
        heard.push_back({path, std::find(records.begin(), records.end(), RECORD{UNINST_FILE, path}) != records.end(),
                         0, 0, INST_state.bytes_before});
    }
    heard.back().done = done;
    heard.back().size = size;
}
} // namespace

// Each file's record is on the disk before the file gets its first bytes, so an
// installation killed in the middle leaves nothing unrecorded; the bytes hook hears each
// file grow to its listed size, in a packed and in a plain distribution, measured against
// the whole transfer's listed bytes.
TEST(Engine, FilesAreRecordedBeforeTheyAreMade) {
    for (int16_t packed : {1, 0}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        PLACES at;
        const std::string big(600000, 'b');
        write_list(at.source, {{"A.DAT", "A.DA_", ".", 5, 0, "a"}, {"B.DAT", "B.DA_", "LIB", 600000, 0, "b"}}, packed);
        write_label(at.source, 0);
        put(at.root + "\\a", "obsah");
        put(at.root + "\\b", big);
        C_ZIP zip;
        for (const char* n : {"a", "b"}) {
            std::string from = at.root + "\\" + n, to = at.source + (char)(n[0] - 'a' + 'A') + ".DA_";
            if (packed) {
                ASSERT_TRUE(zip.compress_file(from.c_str(), to.c_str()));
            } else {
                put(to, slurp(from));
            }
        }
        ENGINE engine(at.source, at.target);
        engine.enter_target();
        make_dirs(at.target + "LIB");
        heard.clear();
        INST_bytes_hook = listen;
        EXPECT_EQ(1, INST_transfer());
        INST_bytes_hook = nullptr;
        engine.after_run();
        ASSERT_EQ(2u, heard.size());
        EXPECT_EQ(600005u, INST_state.list_bytes);
        EXPECT_EQ(0u, heard[0].before);
        EXPECT_EQ(5u, heard[1].before);
        EXPECT_EQ(at.target + "A.DAT", heard[0].path);
        EXPECT_EQ(at.target + "LIB\\B.DAT", heard[1].path);
        for (const HEARD& h : heard) {
            EXPECT_TRUE(h.recorded) << h.path;
            EXPECT_EQ(h.size, h.done) << h.path;
        }
        EXPECT_TRUE(slurp(at.target + "LIB\\B.DAT") == big);
        SCRIPT().clear();
    }
}

// The transfer's stops: no A.VXL at the start, a refused retry, a refused skip, a copy
// that cannot be made. What was installed before stays recorded.
TEST(Engine, TransferStops) {
    struct CASE {
        const char* name;
        std::vector<std::pair<const char*, int16_t>> answers;
        std::vector<std::string> errors; // "$S" stands for the source, "$T" for the target
    } cases[] = {
        {"no first label", {}, {"Nesprávná disketa"}},
        {"retry refused", {{"Vlož DISK2", WE_RES_OK}, {"Zkusit znovu", WE_RES_NO}}, {"Nesprávná disketa"}},
        {"skip refused", {{"Vlož DISK2", WE_RES_OK}, {"Soubor $SB.DAT nenalezen, vynechat", WE_RES_NO}}, {}},
        {"copy fails", {}, {"Nelze otevřít soubor $TLIB\\A.DAT", "Chyba při kopírování souboru $SA.DAT"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        PLACES at;
        auto fill = [&](std::string text) {
            for (size_t p; (p = text.find("$S")) != std::string::npos;)
                text.replace(p, 2, at.source);
            for (size_t p; (p = text.find("$T")) != std::string::npos;)
                text.replace(p, 2, at.target);
            return text;
        };
        std::string name = c.name;
        write_list(at.source, {{"A.DAT", "A.DAT", "LIB", 1, 0, "a"}, {"B.DAT", "B.DAT", "LIB", 1, 1, "b"}});
        if (name != "no first label") write_label(at.source, 0);
        if (name == "skip refused") write_label(at.source, 1);
        put(at.source + "A.DAT", "a");
        ENGINE engine(at.source, at.target);
        engine.enter_target();
        make_dirs(at.target + "LIB");
        if (name == "copy fails") make_dirs(at.target + "LIB\\A.DAT");
        std::vector<std::string> answers;
        for (auto& a : c.answers) {
            answers.push_back(fill(a.first));
            SCRIPT().answer(answers.back().c_str(), a.second);
        }
        EXPECT_EQ(0, INST_transfer());
        EXPECT_TRUE(SCRIPT().all_answered());
        std::vector<std::string> errors;
        for (const std::string& e : c.errors)
            errors.push_back(fill(e));
        EXPECT_EQ(errors, error_texts());
        engine.after_run();
        bool first_done = name == "retry refused" || name == "skip refused";
        EXPECT_EQ(first_done ? std::vector<RECORD>{file(at.target + "LIB\\A.DAT")} : std::vector<RECORD>{},
                  read_records(at.target + "UNINST.LST"));
        EXPECT_EQ(first_done ? 1u : 0u, read_lines(at.target + "INST.LST").size());
        SCRIPT().clear();
    }
}

// A packed file that cannot be written to its place stops the transfer like a failed
// copy, and neither the half-made file nor its records remain. Its file is written while
// the next entry is unpacked, so the failure may be found during that entry: the next one's
// file and records do not remain either, and the entry before keeps its file, records and
// INST.LST line.
TEST(Engine, PackedFileThatCannotBeMadeStops) {
    PLACES at;
    write_list(at.source,
               {{"X.DAT", "X.DA_", "LIB", 5, 0, "x"}, {"A.DAT", "A.DA_", "LIB", 5, 0, "a"}, {"B.DAT", "B.DA_", "LIB", 5, 0, "b"}},
               1);
    write_label(at.source, 0);
    put(at.root + "\\a", "obsah");
    C_ZIP zip;
    for (const char* stored : {"X.DA_", "A.DA_", "B.DA_"})
        ASSERT_TRUE(zip.compress_file((at.root + "\\a").c_str(), (at.source + stored).c_str()));
    ENGINE engine(at.source, at.target);
    engine.enter_target();
    make_dirs(at.target + "LIB\\A.DAT");
    EXPECT_EQ(0, INST_transfer());
    engine.after_run();
    EXPECT_EQ(std::vector<std::string>({"Soubor " + at.target + "LIB\\A.DAT nelze otevřít",
                                        "Chyba při kopírování souboru " + at.source + "A.DA_"}),
              error_texts());
    std::vector<RECORD> records = read_records(at.target + "UNINST.LST");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(at.target + "LIB\\X.DAT", records.back().text) << show(records);
    EXPECT_EQ(std::vector<std::string>{at.target + "LIB\\X.DAT x"}, read_lines(at.target + "INST.LST"));
    EXPECT_EQ(std::vector<std::string>({"DISKLIST.LST", "INST.LST", "LIB\\", "LIB\\A.DAT\\", "LIB\\X.DAT", "UNINST.LST"}),
              tree(at.target));
}

// The abort checkpoint: before each file, and inside a file between its blocks, so that a
// request during a large or the last file is asked about at once. The request comes as the
// window thread's would, while a file is shown or while the last file is being made; Yes
// stops with the files before it installed and recorded and the half-made file gone
// without an error, No clears the request and the transfer completes.
TEST(Engine, AbortCheckpointBetweenAndInsideFiles) {
    static bool requested;
    struct CASE {
        const char* name;
        bool packed, inside;
    } cases[] = {{"between files", false, false}, {"inside the last copied file", false, true},
                 {"inside the last unpacked file", true, true}};
    for (const CASE& c : cases)
        for (bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (confirm ? ", yes" : ", no"));
            PLACES at;
            const char* stored = c.packed ? "C.DA_" : "C.DAT";
            write_list(at.source,
                       {{"A.DAT", c.packed ? "A.DA_" : "A.DAT", ".", 1, 0, "a"},
                        {"B.DAT", c.packed ? "B.DA_" : "B.DAT", ".", 1, 0, "b"},
                        {"C.DAT", stored, ".", 3 << 20, 0, "c"}},
                       c.packed ? 1 : 0);
            write_label(at.source, 0);
            std::string big(3 << 20, '\0');
            for (size_t i = 0; i < big.size(); i++)
                big[i] = (char)((i * 2654435761u) >> 13);
            put(at.source + "A.DAT", "A");
            put(at.source + "B.DAT", "B");
            put(at.source + "C.DAT", big);
            if (c.packed) {
                C_ZIP zip;
                for (const char* n : {"A", "B", "C"})
                    ASSERT_EQ(1, zip.compress_file((at.source + n + ".DAT").c_str(), (at.source + n + ".DA_").c_str()));
            }
            ENGINE engine(at.source, at.target);
            engine.enter_target();
            requested = false;
            engine.form.on_line = [&](int16_t, const std::string& text) {
                if (!c.inside && text == "Popis souboru : b") INST_request_abort();
            };
            void (*during_last)(uint64_t, uint64_t) = [](uint64_t, uint64_t size) {
                if (size == (3u << 20) && !requested) {
                    requested = true;
                    INST_request_abort();
                }
            };
            INST_bytes_hook = c.inside ? during_last : nullptr;
            SCRIPT().answer("Přerušit instalaci ?", confirm ? WE_RES_OK : WE_RES_NO);
            EXPECT_EQ(confirm ? 0 : 1, INST_transfer());
            INST_bytes_hook = nullptr;
            EXPECT_TRUE(SCRIPT().all_answered());
            EXPECT_EQ(std::vector<std::string>{}, error_texts());
            EXPECT_EQ(confirm ? 1 : 0, INST_state.abort_request);
            engine.after_run();
            const std::string& t = at.target;
            std::vector<RECORD> all;
            for (const char* n : {"A", "B", "C"}) {
                if (c.packed) all.push_back(file(t + n + ".DA_"));
                all.push_back(file(t + n + ".DAT"));
            }
            size_t kept = confirm ? (c.inside ? 2 : 1) : 3;
            all.resize(kept * (c.packed ? 2 : 1));
            EXPECT_EQ(all, read_records(t + "UNINST.LST"));
            EXPECT_EQ(kept, read_lines(t + "INST.LST").size());
            EXPECT_EQ(kept >= 2, exists(t + "B.DAT"));
            EXPECT_EQ(kept == 3, exists(t + "C.DAT"));
            if (kept == 3) {
                EXPECT_TRUE(slurp(t + "C.DAT") == big);
            }
            SCRIPT().clear();
        }
}

namespace {
// A target that holds a previous installation: its record, its uninstaller (the stand-in,
// which writes its arguments to KREMOVE.ARGS in the target) and optionally its configuration.
void previous_installation(const std::string& target, bool remover, bool config) {
    make_dirs(target + "EXE");
    put(target + "UNINST.LST", std::string(UNINST_RECORD_SIZE, '\0'));
    if (remover) put(target + "EXE\\KREMOVE.EXE", slurp(standins_dir() + "KREMOVE.EXE"));
    if (config)
        put(target + "EXE\\SYSTEM.WCO", "Konfiguracni soubor Korvan\r\n\r\nBEGIN[CO_common]\r\n   initial_directory = "
                                        "D:\\Staré návrhy\r\nEND[CO_common]\r\n");
}

std::string initial_directory() {
    char value[WCO_PATH_MAX + 1] = "";
    WCO_get_text_in(WCO_store, "CO_common", "initial_directory", value, WCO_PATH_MAX);
    return value;
}

const wchar_t SUITE_KEY[] = L"Software\\VXL\\Korvan\\5";
} // namespace

// Only a record and an uninstaller together are a previous installation; declining its
// removal stops the run before anything changes.
TEST(Engine, PreviousInstallationFoundOrDeclined) {
    SUITE_KEYS_GONE keys;
    for (bool remover : {false, true}) {
        PLACES at;
        previous_installation(at.target, remover, true);
        ENGINE engine(at.source, at.target);
        INST_state.params = engine.params;
        if (remover) SCRIPT().answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_NO);
        EXPECT_EQ(remover ? 0 : 1, INST_remove_previous());
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_FALSE(exists(at.target + "KREMOVE.ARGS"));
        EXPECT_EQ(0u, error_texts().size());
        SCRIPT().clear();
    }
}

// Taking over the configuration: the file the registry names, else the target's own; the
// store gets its values on Yes. The old uninstaller runs with "-r" (its path has a blank),
// the window comes back to the front and the stage waits for the clean-up batch.
TEST(Engine, PreviousInstallationRemoved) {
    SUITE_KEYS_GONE keys;
    struct CASE {
        const char* registry; // "$R": a file of the test's own; "" no value
        bool target_config;
        bool take_over; // the answer, when the question comes
        const char* expected_directory;
    } cases[] = {
        {"$R", true, true, "E:\\Jiné"},
        {"C:\\NENÍ\\SYSTEM.WCO", true, true, "D:\\Staré návrhy"},
        {"", true, false, "."},
        {"", false, false, "."},
    };
    for (const CASE& c : cases) {
        PLACES at;
        previous_installation(at.target, true, c.target_config);
        std::string registry = c.registry;
        if (registry == "$R") {
            registry = at.root + "\\JINÝ.WCO";
            put(registry, "BEGIN[CO_common]\r\ninitial_directory = E:\\Jiné\r\nEND[CO_common]\r\n");
        }
        if (!registry.empty())
            reg_put_text(HKEY_LOCAL_MACHINE, SUITE_KEY, L"system_wco_path", W(registry));
        else
            SUITE_KEYS_GONE::remove();
        ENGINE engine(at.source, at.target);
        INST_state.params = engine.params;
        SCRIPT().answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_OK);
        if (c.registry == std::string("$R") || c.target_config)
            SCRIPT().answer("Pro novou instalaci může být převzata systémová konfigurace",
                            c.take_over ? WE_RES_OK : WE_RES_NO);
        DWORD start = GetTickCount();
        EXPECT_EQ(1, INST_remove_previous());
        EXPECT_GE(GetTickCount() - start, 2000u);
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_EQ(c.expected_directory, initial_directory());
        EXPECT_EQ(c.take_over ? 1 : 0, INST_state.config_taken_over);
        EXPECT_EQ(std::vector<std::string>({WIDE_to_utf8((at.target + "EXE\\KREMOVE.EXE").c_str()), "-r"}),
                  read_lines(at.target + "KREMOVE.ARGS"));
        EXPECT_EQ(1, engine.form.activations);
        EXPECT_TRUE(has(messages(), "Dokončení odstranění předchozí instalace ..."));
        EXPECT_EQ(0u, error_texts().size());
        SCRIPT().clear();
    }
}

// An uninstaller that does not remove the old installation stops the run; the message says
// why, from the uninstaller's exit code (it did run, so "could not start" would be untrue).
TEST(Engine, PreviousUninstallerFails) {
    SUITE_KEYS_GONE keys;
    const std::string cannot = "Předchozí instalaci Korvan nelze odstranit: ";
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"2", cannot + "některé její soubory nebo klíče registru nelze odstranit (nejspíš je používá spuštěný "
                        "program Korvan).\nUkončete jej a spusťte instalaci znovu."},
        {L"3", cannot + "její záznam UNINST.LST právě používá jiný instalační nebo odinstalační program "
                        "Korvan.\nPočkejte na jeho konec a spusťte instalaci znovu."},
        {L"5", cannot + "odinstalační program skončil s kódem 5 (podrobnosti uvádí jeho okno)."},
    };
    for (const auto& c : cases) {
        PLACES at;
        previous_installation(at.target, true, false);
        ENGINE engine(at.source, at.target);
        INST_state.params = engine.params;
        SetEnvironmentVariableW(L"KORVAN_STANDIN_EXIT", c.first);
        SCRIPT().answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_OK);
        EXPECT_EQ(0, INST_remove_previous());
        SetEnvironmentVariableW(L"KORVAN_STANDIN_EXIT", nullptr);
        EXPECT_EQ(std::vector<std::string>{c.second}, error_texts());
        EXPECT_TRUE(exists(at.target + "KREMOVE.ARGS"));
        SCRIPT().clear();
    }
}

// A list entry that would leave the target is refused with the reader's message before
// anything is made at the target, and nothing lands outside it.
TEST(Engine, MaliciousListStaysInTarget) {
    SUITE_KEYS_GONE keys;
    struct CASE {
        ENTRY bad;
        const char* shown; // the refused text
    } cases[] = {
        {{"..\\..\\evil.dll", "evil.dll", ".", 1, 0, ""}, "..\\..\\evil.dll"},
        {{"evil.dll", "..\\evil.dll", ".", 1, 0, ""}, "..\\evil.dll"},
        {{"evil.dll", "evil.dll", "C:", 1, 0, ""}, "C:"},
        {{"evil.dll", "evil.dll", "..", 1, 0, ""}, ".."},
        {{"evil.dll", "evil.dll", "C:\\Windows", 1, 0, ""}, "C:\\Windows"},
        {{"CON.txt", "evil.dll", ".", 1, 0, ""}, "CON.txt"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.shown);
        PLACES at;
        write_list(at.source, {{"A.DAT", "A.DAT", "LIB", 1, 0, "a"}, c.bad, {"B.DAT", "B.DAT", "LIB2", 1, 0, "b"}});
        write_label(at.source, 0);
        put(at.source + "A.DAT", "a");
        put(at.source + "evil.dll", "evil");
        make_dirs(at.root + "\\Zdroj2");
        put(at.root + "\\Zdroj2\\evil.dll", "evil");
        ENGINE engine(at.source, at.target);
        EXPECT_EQ(0, engine.run());
        ASSERT_EQ(1u, error_texts().size());
        EXPECT_NE(std::string::npos, error_texts()[0].find("Seznam DISKLIST.LST je poškozen")) << error_texts()[0];
        EXPECT_NE(std::string::npos, error_texts()[0].find(std::string("\"") + c.shown + "\" (položka 2)"))
            << error_texts()[0];
        EXPECT_EQ(std::vector<std::string>({"Zdroj2\\", "Zdroj2\\evil.dll", "Zdroj\\", "Zdroj\\A.DAT", "Zdroj\\A.VXL",
                                            "Zdroj\\DISKLIST.LST", "Zdroj\\evil.dll"}),
                  tree(at.root));
        EXPECT_FALSE(exists("C:\\evil.dll"));
        SCRIPT().clear();
    }
}

namespace {
// A whole run with everything it touches outside its target put aside.
struct WHOLE_RUN {
    SUITE_KEYS_GONE keys;
    SHELL_FOLDERS_AWAY shell{temp_path() + "\\Shell"};
};

std::string no_slash(const std::string& path) {
    return path.substr(0, path.size() - 1);
}
} // namespace

// A hand-made list may name entries like each other in other directories, and like the
// stored names of others. Each entry goes straight into its own place, so all of them land and
// UNINST.LST and INST.LST stay whole, in a packed and in a plain distribution alike.
TEST(Engine, HandMadeListNamesLandInTheirPlaces) {
    const std::vector<ENTRY> entries = {
        {"A.DAT", "S01", ".", 9, 0, "a nahoře"},
        {"A.DAT", "S02", "LIB", 9, 0, "a v LIB"},
        {"a.dat", "S03", "EXE", 9, 0, "a v EXE"},
        {"B.DA_", "S04", ".", 9, 0, "jako uložené jméno"},
        {"B.DAT", "B.DA_", "LIB", 9, 0, "uloženo jako B.DA_"},
        {"VXL5.EXE", "S11", "EXE", 9, 0, "hlavní program"},
        {"CONFIG.EXE", "S12", "EXE", 9, 0, "konfigurace"},
        {"KREMOVE.EXE", "S13", "EXE", 9, 0, "odinstalace"},
    };
    for (int16_t packed : {1, 0}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        PLACES at;
        WHOLE_RUN world;
        const std::string& s = at.source;
        const std::string& t = at.target;
        std::vector<ENTRY> listed = entries;
        C_ZIP zip;
        for (ENTRY& e : listed) {
            bool program = e.name.find(".EXE") != std::string::npos;
            std::string data = program ? slurp(standins_dir() + e.name) : "obsah " + e.description;
            e.size = (uint32_t)data.size();
            put(at.root + "\\data", data);
            if (packed) {
                ASSERT_TRUE(zip.compress_file((at.root + "\\data").c_str(), (s + e.stored).c_str()));
            } else {
                put(s + e.stored, data);
            }
        }
        write_list(s, listed, packed);
        write_label(s, 0);
        put(s + "README.TXT", "čti mě");
        ENGINE engine(s, t);
        EXPECT_EQ(1, engine.run());
        EXPECT_EQ(std::vector<std::string>{}, error_texts());

        std::vector<RECORD> expected = {dir(no_slash(t)), file(t + "README.TXT"), file(t + "DISKLIST.LST")};
        for (const ENTRY& e : entries)
            if (e.dir != ".") expected.push_back(dir(t + e.dir));
        expected.push_back(dir(t + "Navrhy"));
        expected.push_back(dir(no_slash(t)));
        expected.push_back(file(t + "INST.LST")); // recorded before it is made
        std::vector<std::string> lines;
        for (const ENTRY& e : entries) {
            std::string installed = t + (e.dir == "." ? "" : e.dir + "\\") + e.name;
            if (packed) {
                expected.push_back(file(t + e.stored));
                expected.push_back(file(t + e.name));
                if (e.dir != ".") expected.push_back(file(installed));
            } else {
                expected.push_back(file(installed));
            }
            lines.push_back(installed + " " + e.description);
            if (e.name.find(".EXE") == std::string::npos) {
                EXPECT_EQ("obsah " + e.description, slurp(installed)) << installed;
            }
        }
        std::vector<RECORD> records = read_records(t + "UNINST.LST");
        ASSERT_GT(records.size(), expected.size()) << show(records);
        EXPECT_EQ(expected, std::vector<RECORD>(records.begin(), records.begin() + expected.size())) << show(records);
        EXPECT_EQ(file(t + "EXE\\PFU_LIST.PFU"), records.back());
        EXPECT_EQ(lines, read_lines(t + "INST.LST"));
        EXPECT_EQ("čti mě", slurp(t + "README.TXT"));
        EXPECT_TRUE(exists(t + "Navrhy\\"));
        for (const char* temporary : {"S01", "S02", "S03", "S11", "B.DAT"})
            EXPECT_FALSE(exists(t + temporary)) << temporary;
        SCRIPT().clear();
    }
}

// What would overwrite one of the installer's files or directories at the target's top
// level, also in another spelling Windows takes for the same name, a file there named like
// another entry's directory, or one of the installer's file names in any directory, refuses
// the list before anything is made at the target.
TEST(Engine, HandMadeListClashingWithTheInstallerIsRefused) {
    const struct {
        ENTRY bad;
        const char* shown;
    } cases[] = {
        {{"UNINST.LST", "S2", ".", 1, 0, ""}, "UNINST.LST"},
        {{"inst.lst", "S2", ".", 1, 0, ""}, "inst.lst"},
        {{"DISKLIST.LST ", "S2", ".", 1, 0, ""}, "DISKLIST.LST "},
        {{"README.TXT.", "S2", ".", 1, 0, ""}, "README.TXT."},
        {{"NAVRHY", "S2", ".", 1, 0, ""}, "NAVRHY"},
        {{"lib", "S2", ".", 1, 0, ""}, "lib"},
        {{"X.DAT", "S2", "INST.LST", 1, 0, ""}, "INST.LST"},
        {{"X.DAT", "S2", "Uninst.lst", 1, 0, ""}, "Uninst.lst"},
        // In any directory, as kdist refuses them: the installed uninstaller would take an
        // EXE\UNINST.LST beside it for its record.
        {{"UNINST.LST", "S2", "EXE", 1, 0, ""}, "UNINST.LST"},
        {{"readme.txt", "S2", "LIB", 1, 0, ""}, "readme.txt"},
        {{"Navrhy", "S2", "LIB", 1, 0, ""}, "Navrhy"},
    };
    // The other order of a file and a directory of one name: the later entry is refused.
    {
        PLACES at;
        write_list(at.source, {{"A.DAT", "S1", "LIB", 1, 0, "a"}, {"exe", "S2", ".", 1, 0, ""}, {"B", "S3", "EXE", 1, 0, ""}});
        ENGINE engine(at.source, at.target);
        EXPECT_EQ(0, engine.run());
        EXPECT_EQ(std::vector<std::string>{"Seznam DISKLIST.LST je poškozen: jméno \"EXE\" (položka 3) se kryje se "
                                           "souborem nebo adresářem instalace"},
                  error_texts());
        EXPECT_FALSE(exists(at.target));
        SCRIPT().clear();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        PLACES at;
        write_list(at.source, {{"A.DAT", "S1", "LIB", 1, 0, "a"}, c.bad, {"B.DAT", "S3", ".", 1, 0, "b"}}, 1);
        write_label(at.source, 0);
        ENGINE engine(at.source, at.target);
        EXPECT_EQ(0, engine.run());
        EXPECT_EQ(std::vector<std::string>{std::string("Seznam DISKLIST.LST je poškozen: jméno \"") + c.shown +
                                           "\" (položka 2) se kryje se souborem nebo adresářem instalace"},
                  error_texts());
        EXPECT_FALSE(exists(at.target));
        SCRIPT().clear();
    }
}

// A run retried in the same process after a failed one records again the directories
// the failed one made for the target, though it finds them there; a directory that was
// there before either is never recorded.
TEST(Engine, RetryRecordsTheDirectoriesItMade) {
    PLACES at;
    write_list(at.source, {{"A.DAT", "A.DAT", ".", 1, 0, "a"}});
    put(at.source + "A.DAT", "a"); // no A.VXL: the transfer stops
    std::string parent = at.root + "\\Nový";
    std::string target = parent + "\\Cíl\\";
    for (int attempt = 1; attempt <= 2; attempt++) {
        SCOPED_TRACE(attempt);
        ENGINE engine(at.source, target);
        EXPECT_EQ(0, engine.run());
        EXPECT_EQ(std::vector<std::string>{"Nesprávná disketa"}, error_texts());
        std::vector<RECORD> records = read_records(target + "UNINST.LST");
        ASSERT_GE(records.size(), 3u) << show(records);
        EXPECT_EQ(std::vector<RECORD>({dir(parent), dir(parent + "\\Cíl"), file(target + "DISKLIST.LST")}),
                  std::vector<RECORD>(records.begin(), records.begin() + 3));
        SCRIPT().clear();
    }
}

// Only a configuration file read whole is taken over. A directory named by the registry is
// none: the target's own file is offered instead, or nothing. A file that cannot be read
// is reported and leaves the defaults; the flag stays clear.
TEST(Engine, UnreadableConfigurationIsNotTakenOver) {
    SUITE_KEYS_GONE keys;
    const struct {
        bool locked;      // the registry names a file held open by someone else; else a directory
        bool target_config;
        int16_t taken_over;
        const char* expected_directory;
    } cases[] = {
        {false, false, 0, "."},
        {false, true, 1, "D:\\Staré návrhy"},
        {true, false, 0, "."},
    };
    for (const auto& c : cases) {
        PLACES at;
        previous_installation(at.target, true, c.target_config);
        std::string named = at.root + (c.locked ? "\\JINÝ.WCO" : "\\Adresář.WCO");
        if (c.locked)
            put(named, "BEGIN[CO_common]\r\ninitial_directory = E:\\Jiné\r\nEND[CO_common]\r\n");
        else
            make_dirs(named);
        HANDLE lock = c.locked ? CreateFileW(W(named).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        reg_put_text(HKEY_LOCAL_MACHINE, SUITE_KEY, L"system_wco_path", W(named));
        ENGINE engine(at.source, at.target);
        INST_state.params = engine.params;
        SCRIPT().answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_OK);
        if (c.locked || c.target_config)
            SCRIPT().answer("Pro novou instalaci může být převzata systémová konfigurace", WE_RES_OK);
        EXPECT_EQ(1, INST_remove_previous());
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_EQ(c.taken_over, INST_state.config_taken_over);
        EXPECT_EQ(c.expected_directory, initial_directory());
        std::vector<std::string> errors;
        if (c.locked)
            errors = {"Soubor " + named + " nelze otevřít",
                      "Systémovou konfiguraci " + named + " nelze načíst, použije se výchozí."};
        EXPECT_EQ(errors, error_texts());
        EXPECT_TRUE(exists(at.target + "KREMOVE.ARGS"));
        SCRIPT().clear();
    }
}

namespace {
// The access list of a file or directory in its text form.
std::string access_list(const std::string& path) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(W(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &sd) != ERROR_SUCCESS)
        return "(unreadable)";
    HOLD_LOCAL held(sd);
    LPWSTR text = nullptr;
    std::string out = "(none)";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                             nullptr)) {
        HOLD_LOCAL held_text(text);
        out = WIDE_n(text);
    }
    return out;
}

void set_access_list(const std::string& path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr));
    HOLD_LOCAL held(sd);
    ASSERT_TRUE(SetFileSecurityW(W(path).c_str(), DACL_SECURITY_INFORMATION, sd));
}

const char PROGRAM_ACL[] = "D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";

// Wine keeps no access lists: it makes one up from the Unix mode, where only Everyone has a
// place (the "other" bits). What needs other accounts is shown on Windows only.
bool under_wine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
} // namespace

// A taken-over SYSTEM.WCO of 100,000 key lines outside any section (hand-made or damaged):
// one message in words instead of a box per line, and its usable values are taken over.
TEST(Engine, DamagedConfigurationReportedOnce) {
    SUITE_KEYS_GONE keys;
    PLACES at;
    previous_installation(at.target, true, false);
    std::string text = "Konfiguracni soubor Korvan\r\n";
    for (int i = 0; i < 100000; i++)
        text += "klic" + std::to_string(i) + " = x\r\n";
    text += "BEGIN[CO_common]\r\n   initial_directory = D:\\Staré návrhy\r\nEND[CO_common]\r\n";
    std::string config = at.target + "EXE\\SYSTEM.WCO";
    put(config, text);
    SUITE_KEYS_GONE::remove();
    ENGINE engine(at.source, at.target);
    INST_state.params = engine.params;
    SCRIPT()
        .answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_OK)
        .answer("Pro novou instalaci může být převzata systémová konfigurace", WE_RES_OK);
    EXPECT_EQ(1, INST_remove_previous());
    EXPECT_EQ(std::vector<std::string>{"Systémová konfigurace " + config +
                                       " je poškozena: 100000 řádků nelze použít, vynechají se. Ostatní hodnoty se "
                                       "převezmou."},
              error_texts());
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(1, INST_state.config_taken_over);
    EXPECT_EQ("D:\\Staré návrhy", initial_directory());
}

// The directories a run makes are the administrators': users read and run what is there
// and change only their designs; a directory that was there keeps its access list.
TEST(Engine, MadeDirectoriesAreProtected) {
    PLACES at;
    write_list(at.source, {{"A.DAT", "A.DAT", "LIB", 1, 0, "a"}, {"B.DAT", "B.DAT", "EXE", 1, 0, "b"}});
    std::string before = access_list(at.root);
    ENGINE engine(at.source, at.target);
    const std::string& t = at.target;
    INST_state.params = engine.params;
    ASSERT_EQ(1, INST_check_target());
    put(t + "DISKLIST.LST", slurp(at.source + "DISKLIST.LST"));
    make_dirs(t + "EXE");
    std::string existing = access_list(t + "EXE");
    ASSERT_EQ(1, INST_make_directories());
    EXPECT_EQ(existing, access_list(t + "EXE"));
    EXPECT_EQ(before, access_list(at.root));
    EXPECT_EQ(0, INST_users_may_change(t.c_str()));
    EXPECT_EQ(0, INST_users_may_change((t + "LIB").c_str()));
    if (!under_wine()) {
        EXPECT_EQ(PROGRAM_ACL, access_list(t));
        EXPECT_EQ(PROGRAM_ACL, access_list(t + "LIB"));
        EXPECT_EQ("D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1301bf;;;BU)", access_list(t + "Navrhy"));
        EXPECT_EQ(1, INST_users_may_change((t + "Navrhy").c_str()));
    }
    EXPECT_EQ(0u, error_texts().size());
}

// The old uninstaller runs with the installer's rights. When ordinary users may change it,
// its directory or the target, the user is asked first, and No stops before it runs.
TEST(Engine, ChangeableUninstallerRunsOnlyWhenConfirmed) {
    SUITE_KEYS_GONE keys;
    const struct {
        const char* changed; // below the target
        const wchar_t* sddl;
        int16_t answer; // 0: no question
        bool windows_only;
    } cases[] = {
        {"EXE\\KREMOVE.EXE", L"D:(A;;FA;;;BA)(A;;FA;;;WD)", WE_RES_NO, false},
        {"EXE\\KREMOVE.EXE", L"D:(A;;FA;;;BA)(A;;FA;;;WD)", WE_RES_OK, false},
        {"EXE", L"D:(A;;FA;;;BA)(A;;FA;;;WD)", WE_RES_NO, false},
        {"", L"D:(A;;FA;;;BA)(A;;FA;;;WD)", WE_RES_NO, false},
        {"EXE\\KREMOVE.EXE", L"D:(A;;FA;;;BA)(A;;0x1200a9;;;WD)", 0, false},
        {"EXE\\KREMOVE.EXE", L"D:(A;;FA;;;BA)(A;;FA;;;BU)", WE_RES_NO, true},
        {"EXE", L"D:(A;;FA;;;BA)(A;;0x1200a9;;;BU)(A;;0x100116;;;AU)", WE_RES_NO, true},
        {"", L"D:(A;;FA;;;BA)(A;;0x1200a9;;;BU)(A;;DE;;;IU)", WE_RES_NO, true},
        {"EXE\\KREMOVE.EXE", L"D:(A;;FA;;;BA)(A;;FA;;;SY)(A;IO;FA;;;BU)(A;;0x1200a9;;;BU)", 0, true},
    };
    for (const auto& c : cases) {
        if (c.windows_only && under_wine()) continue;
        SCOPED_TRACE(std::string(c.changed) + " " + WIDE_n(c.sddl));
        PLACES at;
        previous_installation(at.target, true, false);
        set_access_list(at.target + c.changed, c.sddl);
        ENGINE engine(at.source, at.target);
        INST_state.params = engine.params;
        SCRIPT().answer("Na cílové cestě byla nalezena předchozí instalace Korvan.", WE_RES_OK);
        std::string question = "Odinstalační program " + at.target + "EXE\\KREMOVE.EXE\nmohou změnit i běžní uživatelé.";
        if (c.answer) SCRIPT().answer(question.c_str(), c.answer);
        bool runs = c.answer != WE_RES_NO;
        EXPECT_EQ(runs ? 1 : 0, INST_remove_previous());
        EXPECT_TRUE(SCRIPT().all_answered());
        EXPECT_EQ(runs, exists(at.target + "KREMOVE.ARGS"));
        EXPECT_EQ(0u, error_texts().size());
        set_access_list(at.target + c.changed, L"D:(A;;FA;;;WD)"); // for the clean-up
        SCRIPT().clear();
    }
}

// A drive root, the Windows directory and what is in it, the program-files and programs'
// data directories, the profiles' directory and each profile are refused as the target,
// however they are spelled, before anything is written there.
TEST(Engine, ForbiddenTargetsAreRefusedBeforeAnything) {
    auto folder = [](int csidl) {
        wchar_t path[MAX_PATH] = L"";
        SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
        return WIDE_n(path);
    };
    std::string windows = folder(CSIDL_WINDOWS), profile = folder(CSIDL_PROFILE);
    std::string profiles = profile.substr(0, profile.find_last_of('\\'));
    std::string lower_windows = windows;
    ST_lower(&lower_windows[0]);
    std::vector<std::string> targets = {"C:\\",
                                        "c:\\\\ \\",
                                        "C:\\Korvan\\..\\",
                                        windows + "\\",
                                        lower_windows + ".\\",
                                        windows + "\\system32\\",
                                        windows + "\\Korvan\\",
                                        folder(CSIDL_PROGRAM_FILES) + "\\",
                                        folder(CSIDL_PROGRAM_FILES_COMMON) + "\\",
                                        folder(CSIDL_COMMON_APPDATA) + "\\",
                                        profiles + "\\",
                                        profile + "\\",
                                        profiles + "\\Public\\",
                                        profiles + "\\Jiný uživatel\\"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        PLACES at;
        write_list(at.source, {{"A.DAT", "A.DAT", ".", 1, 0, "a"}});
        bool had_dir = exists(target);
        ENGINE engine(at.source, target);
        EXPECT_EQ(0, engine.run());
        ASSERT_EQ(1u, error_texts().size());
        // The message names the target in its normal form.
        char normal[IFL_PATH_MAX + 1];
        ASSERT_EQ(IPATH_OK, IPATH_normalise(target.c_str(), normal));
        EXPECT_EQ(0u, error_texts()[0].find(std::string("Do adresáře ") + normal + " nelze instalovat, je to "))
            << error_texts()[0];
        EXPECT_FALSE(exists(target + "UNINST.LST"));
        EXPECT_FALSE(exists(target + "DISKLIST.LST"));
        EXPECT_EQ(had_dir, exists(target));
        SCRIPT().clear();
    }
}
