// Runs that stop anywhere, as a killed program stops: whatever an installation or a removal
// made before it was stopped, a later removal (and where no uninstaller was installed yet, a
// later installation and its removal) takes away, to nothing, and nothing else changes.
// The installer is the engine driven by engine_run.exe, which ends itself abruptly at a
// record or a status line; the uninstaller is KRMSTOP.exe, the uninstaller built with a stop
// point after its N-th change.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/wide.h"
#include "inst/urec.h"
#include "support/run.h"
#include "support/script.h"
#include "support/win_files.h"
#include "wine/engine_support.h"
#include "wine/kremove_support.h"
#include "wine/suite_support.h"

namespace {

enum { STOPPED = 99 };

typedef std::vector<std::pair<const wchar_t*, std::string>> ENV;

// A path as one argument: a final backslash would escape the closing quote.
std::wstring arg(const std::string& path) {
    return L"\"" + W(path) + (path.back() == '\\' ? L"\\" : L"") + L"\"";
}

// Runs engine_run with the environment given for it; its exit code.
long run_engine(const WORLD& w, const std::string& target, const ENV& env = {}) {
    for (const auto& e : env)
        SetEnvironmentVariableW(e.first, W(e.second).c_str());
    long code = run_program(build_dir() + L"engine_run.exe", arg(w.dist) + L" " + arg(target), W(w.root), 120000);
    for (const auto& e : env)
        SetEnvironmentVariableW(e.first, nullptr);
    return code;
}

// The keys an installation writes, parents only (the rest lies below them).
const std::pair<HKEY, const char*> SUITE_TOP_KEYS[] = {
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL"},
    {HKEY_CLASSES_ROOT, ".d32"},
    {HKEY_CLASSES_ROOT, ".s32"},
    {HKEY_CLASSES_ROOT, ".l32"},
    {HKEY_CLASSES_ROOT, "d32_file"},
    {HKEY_CLASSES_ROOT, "s32_file"},
    {HKEY_CLASSES_ROOT, "l32_file"},
};

// Nothing of the suite is left: no file or directory (the world's tree is as it was before
// the installation), no shortcut, no registry key.
// The tree is read once the removal's batch has ended: a directory listed while the batch
// removes it would be held by the listing, and its parent would stay.
void expect_nothing_left(const WORLD& w, const std::vector<std::string>& before) {
    EXPECT_TRUE(krm_batch_done());
    EXPECT_EQ(before, tree(w.root)) << show(read_records(w.target + "UNINST.LST"));
    for (const auto& k : SUITE_TOP_KEYS)
        EXPECT_FALSE(key_exists(k.first, k.second)) << k.second;
}

// A world whose target lies in a parent that the installation makes as well.
struct STOP_WORLD : WORLD {
    STOP_WORLD() {
        target = root + "\\Korvan\\VXL5 Cíl\\";
        make_distribution("--packed", WIDE_n((build_dir() + L"KREMOVE.exe").c_str()));
    }
    std::string remover() const { return target + "EXE\\KREMOVE.EXE"; }
    long remove() const { return run_program(W(remover()), L"-r", W(root), 120000); }
};

} // namespace

// The installer stopped at points spread over every stage, each right after a record was
// written and before what it names was made (the worst moment), or at a stage's status line.
// With the uninstaller installed, its removal leaves nothing; without it, the next
// installation takes over the stopped run's record, and its removal leaves nothing.
TEST(StoppedRuns, InstallerStoppedAnywhere) {
    SCOPED_TRACE("engine_run stopped");
    STOP_WORLD w;
    // Inside the library after the three programs: the uninstaller is installed by then.
    std::string inside = std::to_string(slurp(standins_dir() + "VXL5.EXE").size() +
                                        slurp(standins_dir() + "CONFIG.EXE").size() +
                                        slurp(build_dir() + L"KREMOVE.exe").size() + 15000);
    struct POINT {
        const wchar_t* var;
        std::string value;
    } points[] = {
        {L"KORVAN_STOP_RECORD", "\\Korvan"}, // the parent made for the target, before the target
        {L"KORVAN_STOP_RECORD", "README.TXT"},
        {L"KORVAN_STOP_LINE", "Vytváření adresářů"},
        {L"KORVAN_STOP_RECORD", "INST.LST"},
        {L"KORVAN_STOP_BYTES", "1"},      // the first file begun
        {L"KORVAN_STOP_BYTES", inside},   // further in, the uninstaller installed
        {L"KORVAN_STOP_RECORD", "SYSTEM.WCO"},
        {L"KORVAN_STOP_RECORD", "Korvan\\Korvan.LNK"},
        {L"KORVAN_STOP_RECORD", "Odinstalace Korvan.LNK"},
        {L"KORVAN_STOP_RECORD", "Uninstall\\Korvan"},
        {L"KORVAN_STOP_RECORD", ".s32"},
        {L"KORVAN_STOP_RECORD", "l32_file\\Shell\\Open\\command"}, // the types recorded, none written
        {L"KORVAN_STOP_LINE", "Aktualizace registru (cesta"},    // the types written
        {L"KORVAN_STOP_RECORD", "PFU_LIST.PFU"},
    };
    std::vector<std::string> before = tree(w.root);
    for (const POINT& p : points) {
        SCOPED_TRACE(WIDE_to_utf8(p.value.c_str()));
        ASSERT_EQ(STOPPED, run_engine(w, w.target, {{p.var, p.value}}));
        ASSERT_TRUE(exists(w.target + "UNINST.LST"));
        if (!exists(w.remover())) {
            EXPECT_EQ(0, run_engine(w, w.target));
            std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
            // The stopped run's records come first.
            EXPECT_EQ(dir(w.root + "\\Korvan"), records.at(0)) << show(records);
        }
        EXPECT_EQ(0, w.remove());
        expect_nothing_left(w, before);
    }
}

// The uninstaller stopped after its N-th change (among the keys, the files, the directories):
// a second run finishes the removal, to nothing.
TEST(StoppedRuns, UninstallerStoppedAnywhere) {
    STOP_WORLD w;
    std::vector<std::string> before = tree(w.root);
    for (const char* after : {"1", "12", "24", "31", "37"}) {
        SCOPED_TRACE(after);
        ASSERT_EQ(0, run_engine(w, w.target));
        ASSERT_TRUE(CopyFileW((build_dir() + L"KRMSTOP.exe").c_str(), W(w.remover()).c_str(), FALSE));
        SetEnvironmentVariableW(L"KORVAN_STOP_AFTER", W(after).c_str());
        EXPECT_EQ(STOPPED, w.remove());
        SetEnvironmentVariableW(L"KORVAN_STOP_AFTER", nullptr);
        EXPECT_TRUE(exists(w.remover()));
        EXPECT_TRUE(exists(w.target + "UNINST.LST"));
        EXPECT_EQ(0, w.remove());
        expect_nothing_left(w, before);
    }
}

// A file held open during the removal (a running program): the removal says it is not
// complete and what to do, keeps the uninstaller and a record of exactly what is left, ends
// "-r" with code 2 and no batch; once the file is free, a second run removes the rest.
TEST(StoppedRuns, HeldFileLeavesTheRestRecorded) {
    SUITE_KEYS_GONE keys;
    FAKE_INSTALL inst("KRMHELD");
    make_dirs(inst.at("LIB"));
    for (const char* f : {"README.TXT", "LIB\\ZNAČKY.S32", "LIB\\PATICE.L32"})
        put(inst.at(f));
    set_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL");
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_dir(inst.at("LIB").c_str());
        for (const char* f : {"README.TXT", "LIB\\ZNAČKY.S32", "EXE\\KREMOVE.EXE", "LIB\\PATICE.L32"})
            UNINST_add_file(inst.at(f).c_str());
        UNINST_add_hklm_key("SOFTWARE\\VXL");
    });
    HANDLE held = CreateFileW(W(inst.at("LIB\\ZNAČKY.S32")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    {
        DIALOG dialog(inst.program(), L"-r");
        ASSERT_NE(nullptr, dialog.window);
        EXPECT_TRUE(eventually([&] { return dialog.state().find("NEBYLA DOKONČENA") != std::string::npos; }));
        EXPECT_EQ(" Odinstalace Korvan NEBYLA DOKONČENA: některé soubory nebo klíče registru nelze\n odstranit (viz "
                  "záznam). Ukončete program Korvan a programy, které je používají,\n a spusťte odinstalaci znovu.",
                  dialog.state());
        std::string log = dialog.log();
        for (const std::string& line :
             {"Nelze zrušit soubor " + inst.at("LIB\\ZNAČKY.S32"), "Zrušený soubor : " + inst.at("LIB\\PATICE.L32"),
              std::string("Odinstalace nebyla dokončena"), std::string("spusťte odinstalaci znovu")})
            EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
        EXPECT_EQ(std::string::npos, log.find("úspěšně odinstalován")) << log;
        EXPECT_EQ(2, dialog.program.wait_exit(30000));
    }
    EXPECT_EQ((std::vector<RECORD>{dir(inst.target), dir(inst.exe), dir(inst.at("LIB")), file(inst.at("LIB\\ZNAČKY.S32")),
                                   file(inst.program())}),
              read_records(inst.at("UNINST.LST")));
    EXPECT_TRUE(exists(inst.program()));
    EXPECT_FALSE(exists(inst.at("README.TXT")));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL"));
    EXPECT_FALSE(exists(KRM_BATCH));

    CloseHandle(held);
    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(krm_batch_done());
    EXPECT_TRUE(eventually([&] { return !exists(inst.target); }));
}

// While an installation runs, a second installer into the same target, by any spelling of
// it, is refused with a message before it changes anything; the first goes on undisturbed
// and its removal leaves nothing.
TEST(StoppedRuns, SecondInstallerIntoTargetInUseIsRefused) {
    STOP_WORLD w;
    std::vector<std::string> before = tree(w.root);
    std::string paused = w.root + "\\paused";
    std::unique_ptr<RUNNING_PROGRAM> first;
    {
        SetEnvironmentVariableW(L"KORVAN_PAUSE_LINE", W("Rozbaluje se").c_str());
        SetEnvironmentVariableW(L"KORVAN_PAUSE_FILE", W(paused).c_str());
        first.reset(new RUNNING_PROGRAM(build_dir() + L"engine_run.exe", arg(w.dist) + L" " + arg(w.target), W(w.root)));
        SetEnvironmentVariableW(L"KORVAN_PAUSE_LINE", nullptr);
        SetEnvironmentVariableW(L"KORVAN_PAUSE_FILE", nullptr);
    }
    ASSERT_TRUE(eventually([&] { return exists(paused); }, 60000));
    std::string record = slurp(w.target + "UNINST.LST");
    std::vector<std::string> made = tree(w.target);

    std::string upper = w.target;
    CharUpperBuffA(&upper[0], (DWORD)upper.size());
    std::string doubled = w.root + "\\Korvan\\\\VXL5 Cíl\\";
    wchar_t short_name[MAX_PATH] = L"";
    GetShortPathNameW(W(w.target).c_str(), short_name, MAX_PATH);
    for (const std::string& other : {upper, doubled, WIDE_n(short_name)}) {
        SCOPED_TRACE(other);
        ENGINE second(w.dist, other);
        EXPECT_EQ(0, second.run());
        EXPECT_EQ(std::vector<std::string>{"Do cílové cesty " + other +
                                           " právě instaluje jiný instalační program Korvan.\nPočkejte na jeho "
                                           "konec a spusťte instalaci znovu."},
                  SCRIPT().texts(WE_BOX_ERROR));
        SCRIPT().clear();
        EXPECT_EQ(record, slurp(w.target + "UNINST.LST"));
        EXPECT_EQ(made, tree(w.target));
    }

    DeleteFileW(W(paused).c_str());
    EXPECT_EQ(0, first->wait_exit(120000));
    EXPECT_EQ(0, w.remove());
    expect_nothing_left(w, before);
}
