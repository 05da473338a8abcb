// Whole installations through the installer's window, worked from outside by the driver
// program as a person would (keys, clicks, typed paths, answered boxes), on distributions
// made by kdist; the results are checked as the engine's whole-run tests check them.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "support/run.h"
#include "wine/kremove_support.h"
#include "wine/suite_support.h"

namespace {

// With the target this long the paths pass the 80 characters of the old edits.
const char LONG_TARGET[] = "Korvan Cíl v adresáři s dlouhým jménem, aby cesta měla přes osmdesát znaků\\";

const char* const DONE_LINE = "Instalace systému Korvan proběhla úspěšně. Další informace o systému najdete v souboru";

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

// Ends every process of that program name at once, as a kill does; whether one was found.
bool kill_program(const wchar_t* name) {
    HOLD_FILE snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W p = {};
    p.dwSize = sizeof p;
    bool found = false;
    for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &p); more; more = Process32NextW(snapshot.get(), &p)) {
        if (_wcsicmp(p.szExeFile, name) != 0) continue;
        HOLD_HANDLE process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, p.th32ProcessID));
        if (process && TerminateProcess(process.get(), 9)) {
            WaitForSingleObject(process.get(), 10000);
            found = true;
        }
    }
    return found;
}

// The script's opening: the installer started, its form up, both paths typed in.
std::vector<std::string> opening(const std::string& source, const std::string& target) {
    return {"start " + in_quotes(WIDE_n((build_dir() + L"KINSTALL.exe").c_str())),
            "window UNI_MAIN_WINDOW",
            "wait 14 \"&Start instalace\"",
            "set 7 " + in_quotes(source),
            "set 10 " + in_quotes(target)};
}

// The end of a successful run: the closing lines, the end button focused and Enter ends.
const std::vector<std::string> SUCCESS = {
    "wait status \"Instalace proběhla úspěšně\"",
    "expect 18 " + in_quotes(DONE_LINE),
    "enabled 16 0",
    "focus 15",
    "key Enter",
    "expect-exit 0",
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs the driver on a script in the current directory; `pause` serves its pauses by
// name. The driver's report stays in `log`.
struct DRIVEN {
    std::string log;
    std::function<void(const std::string& name)> pause;

    long run(const std::vector<std::string>& script) {
        std::string text;
        for (const std::string& line : script)
            text += WIDE_to_utf8(line.c_str()) + "\n";
        put("SCRIPT.TXT", text);
        remove_tree("DRIVER.LOG");
        SetEnvironmentVariableW(L"KDRIVER_PAUSES", W(current_dir()).c_str());
        RUNNING_PROGRAM driver(build_dir() + L"driver\\KDRIVER.EXE", L"SCRIPT.TXT --log DRIVER.LOG",
                               W(current_dir()));
        SetEnvironmentVariableW(L"KDRIVER_PAUSES", nullptr);
        long code = -1;
        for (int waited = 0; waited < 600 && code < 0; waited++) {
            code = driver.wait_exit(500);
            if (code >= 0 || !pause) continue;
            WIN32_FIND_DATAW found;
            HANDLE h = FindFirstFileW(L"*.want", &found);
            if (h == INVALID_HANDLE_VALUE) continue;
            FindClose(h);
            std::string name = WIDE_n(found.cFileName);
            pause(name.substr(0, name.size() - 5));
            DeleteFileW(found.cFileName);
        }
        log = slurp("DRIVER.LOG"); // UTF-8, as the driver writes it
        return code;
    }
};

// Every file and directory of the target is recorded, UNINST.LST and INST.LST aside, and
// nothing of the stages after the transfer was done.
void expect_all_recorded(const WORLD& w) {
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    for (const std::string& name : tree(w.target)) {
        if (name == "UNINST.LST" || name == "INST.LST") continue;
        std::string path = w.target + name;
        if (path.back() == '\\') path.pop_back();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const RECORD& r) { return r.text == path; }))
            << WIDE_to_utf8(path.c_str());
    }
    EXPECT_FALSE(exists(w.target + "EXE\\SYSTEM.WCO"));
    EXPECT_EQ(L"(missing)", reg_text(HKEY_LOCAL_MACHINE, APP_PATH_KEY, nullptr));
}

// ... and the records are the opening of a complete run's.
void expect_recorded_prefix(const WORLD& w, const std::string& list_dir) {
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    std::vector<RECORD> full, without_list;
    for (const RECORD& r : full_record(w, w.entries(list_dir), false, true))
        if (r.text != w.target + "INST.LST") full.push_back(r);
    for (const RECORD& r : records)
        if (r.text != w.target + "INST.LST") without_list.push_back(r);
    ASSERT_LE(without_list.size(), full.size()) << show(records);
    EXPECT_TRUE(std::equal(without_list.begin(), without_list.end(), full.begin())) << show(records);
    expect_all_recorded(w);
}

// A diskette size that puts the two programs on the first diskette, the uninstaller and
// the symbols on the second, the rest on the third, whatever the stand-ins weigh.
size_t diskette_capacity(const std::string& remover_file = standins_dir() + "KREMOVE.EXE") {
    size_t remover = slurp(remover_file).size(),
           programs = slurp(standins_dir() + "VXL5.EXE").size() + slurp(standins_dir() + "CONFIG.EXE").size();
    return std::max(remover + 30000, programs + 20000) + 1000;
}

// A plain distribution on three diskettes read from one drive, the first one in; the driver's
// "pause DISKn" puts in that diskette. The uninstaller is the stand-in unless `remover` names
// another.
struct DISKETTE_RUN {
    WORLD w;
    std::string floppy;
    DRIVEN d;
    explicit DISKETTE_RUN(const std::string& remover = "") {
        size_t capacity = remover.empty() ? diskette_capacity() : diskette_capacity(remover);
        w.make_distribution("--plain --capacity " + std::to_string(capacity), remover);
        floppy = w.root + "\\Disketa\\";
        fill_from(floppy, w.dist + "DISK1\\");
        d.pause = [this](const std::string& name) { fill_from(floppy, w.dist + name + "\\"); };
    }
    DISKETTE_RUN(const DISKETTE_RUN&) = delete;
    DISKETTE_RUN& operator=(const DISKETTE_RUN&) = delete;
};

} // namespace

// A fresh installation from a packed distribution into a target of more than 80
// characters, all by the keyboard: Alt+C and Alt+Z reach the edits, Tab walks the form,
// Enter starts, and Enter on the end button ends with 0. Then a second installation over
// the first answers the boxes of the previous installation.
TEST(KinstallDriven, FreshByKeyboardThenOverTheFirst) {
    WORLD w;
    w.target = w.root + "\\" + LONG_TARGET;
    ASSERT_GT(w.target.size(), 80u);
    w.make_distribution("--packed");
    std::vector<std::string> tabs;
    for (const char* id : {"8", "10", "11", "12", "13", "14", "15", "7"}) {
        tabs.push_back("key Tab");
        tabs.push_back(std::string("focus ") + id);
    }
    DRIVEN d;
    std::vector<std::string> keyboard = {"start " + in_quotes(WIDE_n((build_dir() + L"KINSTALL.exe").c_str())),
                                         "window UNI_MAIN_WINDOW",
                                         "wait 14 \"&Start instalace\"",
                                         "focus 7",
                                         "enabled 16 0",
                                         "key Alt+C",
                                         "focus 10",
                                         "key Alt+Z",
                                         "focus 7"};
    std::vector<std::string> typing = {"set 7 " + in_quotes(w.dist), "set 10 " + in_quotes(w.target), "key Enter"};
    ASSERT_EQ(0, d.run(keyboard + tabs + typing + SUCCESS)) << d.log;

    EXPECT_EQ(installed_tree(), tree(w.target));
    EXPECT_EQ(slurp(w.data + "ZNAČKY.S32"), slurp(w.target + "SLIB\\ZNAČKY.S32"));
    // The list's lines keep their 160 characters.
    std::vector<std::string> lines = inst_lines(w);
    for (std::string& line : lines)
        line.resize(std::min<size_t>(line.size(), 160));
    EXPECT_EQ(lines, read_lines(w.target + "INST.LST"));
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    EXPECT_EQ(full_record(w, w.entries(w.dist), true, true), records) << show(records);
    EXPECT_EQ(w.target + "Navrhy", config_value(w.target + "EXE\\SYSTEM.WCO", "CO_common", "initial_directory"));
    expect_installed_outside(w);

    ASSERT_EQ(0, d.run(opening(w.dist, w.target) +
                       std::vector<std::string>{
                           "click 14",
                           "answer \"Na cílové cestě byla nalezena předchozí instalace Korvan.\" yes",
                           "answer \"Pro novou instalaci může být převzata systémová konfigurace\" yes",
                           "answer \"Existující soubory budou přepsány, pokračovat\" yes",
                       } +
                       SUCCESS))
        << d.log;
    std::vector<std::string> expected_tree = installed_tree();
    expected_tree.push_back("KREMOVE.ARGS"); // the stand-in removes nothing
    std::sort(expected_tree.begin(), expected_tree.end());
    EXPECT_EQ(expected_tree, tree(w.target));
    records = read_records(w.target + "UNINST.LST");
    EXPECT_EQ(full_record(w, w.entries(w.dist), true, false), records) << show(records);
    expect_installed_outside(w);
}

// Three diskettes read from one drive: the boxes ask for the second and the third, which
// are put in while the box is up.
TEST(KinstallDriven, ThreeDiskettes) {
    DISKETTE_RUN run;
    WORLD& w = run.w;
    ASSERT_EQ(0, run.d.run(opening(run.floppy, w.target) + std::vector<std::string>{"click 14", "box \"Vlož DISK2\"",
                                                                            "pause DISK2", "answer \"Vlož DISK2\" ok",
                                                                            "box \"Vlož DISK3\"", "pause DISK3",
                                                                            "answer \"Vlož DISK3\" ok"} +
                       SUCCESS))
        << run.d.log;
    EXPECT_EQ(installed_tree(), tree(w.target));
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    EXPECT_EQ(full_record(w, w.entries(w.dist + "DISK1\\"), false, true), records) << show(records);
    expect_installed_outside(w);
}

// An abort in the middle of the transfer, by the abort button and by closing the window,
// while the box asks for the second diskette: the run stops once the abort is confirmed,
// what was made is recorded, and the form is ready again or, after the close, the program
// ends with 0. A close whose abort is declined is forgotten: the run completes and the
// window stays with its closing texts.
TEST(KinstallDriven, AbortAndCloseDuringTheTransfer) {
    for (bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "close" : "abort button");
        DISKETTE_RUN run;
        WORLD& w = run.w;
        std::vector<std::string> stop = {"click 14", "box \"Vlož DISK2\"", by_close ? "close" : "click 16",
                                         "pause DISK2", "answer \"Vlož DISK2\" ok",
                                         "answer \"Přerušit instalaci ?\" yes"};
        std::vector<std::string> after =
            by_close ? std::vector<std::string>{"expect-exit 0"}
                     : std::vector<std::string>{"wait status \"Instalace nebyla úspěšná\"",
                                                "enabled 16 0",
                                                "enabled 14 1",
                                                "enabled 7 1",
                                                "focus 14",
                                                "close",
                                                "expect-exit 0"};
        ASSERT_EQ(0, run.d.run(opening(run.floppy, w.target) + stop + after)) << run.d.log;
        EXPECT_TRUE(exists(w.target + "EXE\\CONFIG.EXE"));
        EXPECT_FALSE(exists(w.target + "EXE\\KREMOVE.EXE"));
        expect_recorded_prefix(w, w.dist + "DISK1\\");
    }
}

// The run goes on its own thread: the window answers the driver's reads all through the
// transfer, and the abort button or the window's close during a large file (the window shows
// it at once) is asked about before the file ends; Yes stops the run there, the half-made
// file gone and nothing of the later stages done.
TEST(KinstallDriven, AbortAndCloseInsideALargeFile) {
    for (bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "close" : "abort button");
        WORLD w;
        std::string big(96 << 20, '\0');
        for (size_t i = 0; i < big.size(); i++)
            big[i] = (char)((i * 2654435761u) >> 13);
        put(w.data + "VELKÝ.DAT", big);
        w.make_distribution("--packed", "", {"VELKÝ.DAT|DATA|" + w.data + "VELKÝ.DAT|Velká data"});
        std::vector<std::string> stop = {"click 14", "ping 19 \"Velká data\" 60000", by_close ? "close" : "click 16",
                                         "answer \"Přerušit instalaci ?\" yes"};
        std::vector<std::string> after =
            by_close ? std::vector<std::string>{"expect-exit 0"}
                     : std::vector<std::string>{"wait status \"Instalace nebyla úspěšná\"", "enabled 16 0",
                                                "enabled 14 1", "close", "expect-exit 0"};
        DRIVEN d;
        ASSERT_EQ(0, d.run(opening(w.dist, w.target) + stop + after)) << d.log;
        EXPECT_NE(std::string::npos, d.log.find("ping: ")) << d.log;
        EXPECT_FALSE(exists(w.target + "DATA\\VELKÝ.DAT"));
        EXPECT_FALSE(exists(w.target + "EXE\\VXL5.EXE"));
        expect_all_recorded(w);
    }
}

TEST(KinstallDriven, DeclinedCloseDuringTheTransfer) {
    DISKETTE_RUN run;
    WORLD& w = run.w;
    ASSERT_EQ(0, run.d.run(opening(run.floppy, w.target) +
                       std::vector<std::string>{"click 14", "box \"Vlož DISK2\"", "close", "pause DISK2",
                                                "answer \"Vlož DISK2\" ok", "answer \"Přerušit instalaci ?\" no",
                                                "box \"Vlož DISK3\"", "pause DISK3", "answer \"Vlož DISK3\" ok"} +
                       SUCCESS))
        << run.d.log;
    EXPECT_EQ(installed_tree(), tree(w.target));
}

// The installer killed in the middle of the transfer, once the uninstaller is installed
// (while it asks for the third diskette): the installed KREMOVE.EXE -r takes everything
// away, and nothing changed in the shell's folders.
TEST(KinstallDriven, KilledDuringTheTransferRemovesToNothing) {
    // The prefix's desktop is a folder of its own, not the home directory that every prefix
    // would share: a shortcut left there by one run is seen by that run's checks only.
    std::string desktop = shell_folder(HKEY_CURRENT_USER, L"Desktop");
    ASSERT_FALSE(desktop.empty());
    EXPECT_EQ(0, unix_run("test", "-d " + sh_quote(unix_path(desktop)) + " -a ! -L " + sh_quote(unix_path(desktop))))
        << desktop;
    DISKETTE_RUN run(WIDE_n((build_dir() + L"KREMOVE.exe").c_str()));
    WORLD& w = run.w;
    std::vector<std::string> shell = tree(w.shell.root);
    auto put_in = run.d.pause;
    run.d.pause = [&](const std::string& name) {
        if (name == "KILL")
            EXPECT_TRUE(kill_program(L"KINSTALL.exe"));
        else
            put_in(name);
    };
    ASSERT_EQ(0, run.d.run(opening(run.floppy, w.target) +
                           std::vector<std::string>{"click 14", "box \"Vlož DISK2\"", "pause DISK2",
                                                    "answer \"Vlož DISK2\" ok", "box \"Vlož DISK3\"", "pause KILL"}))
        << run.d.log;
    ASSERT_TRUE(exists(w.target + "EXE\\KREMOVE.EXE"));
    EXPECT_TRUE(exists(w.target + "SLIB\\ZNAČKY.S32"));
    EXPECT_EQ(0, run_program(W(w.target + "EXE\\KREMOVE.EXE"), L"-r", W(w.root), 120000));
    EXPECT_TRUE(eventually([&] { return !exists(w.target); })) << show(read_records(w.target + "UNINST.LST"));
    EXPECT_EQ(shell, tree(w.shell.root));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL"));
}

// Runs that fail give the ready state back with the reason in Czech and leave nothing
// unrecorded: a source without DISKLIST.LST, a target on a drive that does not exist;
// then, with the source corrected, the installation succeeds, and the installed
// uninstaller takes it away again, the uninstall entry with all its values included.
TEST(KinstallDriven, FailingRunsThenSuccessThenRemoval) {
    WORLD w;
    w.make_distribution("--plain", WIDE_n((build_dir() + L"KREMOVE.exe").c_str()));
    std::string empty = w.root + "\\Prázdný\\";
    make_dirs(empty);
    std::vector<std::string> script = opening(empty, w.target);
    struct CASE {
        std::string source, target, message;
    } cases[] = {
        {empty, w.target, "Chybná cesta/soubor nenalezen: " + empty + "DISKLIST.LST"},
        {w.dist, "Q:\\Korvan\\", "Nelze najít disk Q:"},
    };
    for (const CASE& c : cases) {
        script = script + std::vector<std::string>{"set 7 " + in_quotes(c.source),
                                                   "set 10 " + in_quotes(c.target),
                                                   "click 14",
                                                   "answer " + in_quotes(c.message) + " ok",
                                                   "wait status \"Instalace nebyla úspěšná\"",
                                                   "enabled 16 0",
                                                   "enabled 7 1",
                                                   "enabled 10 1",
                                                   "focus 14"};
    }
    DRIVEN d;
    ASSERT_EQ(0, d.run(script +
                       std::vector<std::string>{"set 7 " + in_quotes(w.dist), "set 10 " + in_quotes(w.target), "click 14"} +
                       SUCCESS))
        << d.log;
    EXPECT_EQ(installed_tree(), tree(w.target));
    EXPECT_FALSE(exists(empty + "UNINST.LST"));
    std::vector<RECORD> records = read_records(w.target + "UNINST.LST");
    EXPECT_EQ(full_record(w, w.entries(w.dist), false, true), records) << show(records);
    expect_installed_outside(w);

    EXPECT_EQ(0, run_program(W(w.target + "EXE\\KREMOVE.EXE"), L"-r", W(w.root), 120000));
    EXPECT_TRUE(eventually([&] { return !exists(w.target); })) << show(read_records(w.target + "UNINST.LST"));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan"));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL"));
}

// A target on a medium that cannot be written (a read-only bind mount; Wine runs as root
// here, so no access right would stop it): the box says so in Czech, the form is ready
// again and nothing is left there. (Needs a root that may mount; skipped elsewhere.)
TEST(KinstallDriven, ReadOnlyTarget) {
    WORLD w;
    w.make_distribution("--packed");
    std::string medium = w.root + "\\Médium\\";
    make_dirs(medium);
    std::string point = "\"$(realpath " + sh_quote(unix_path(medium)) + ")\"";
    if (unix_run("mount", "--bind " + point + " " + point) != 0) GTEST_SKIP() << "mounts cannot be made here";
    struct UNMOUNT {
        std::string point;
        ~UNMOUNT() { unix_run("umount", point); }
    } unmount{point};
    ASSERT_EQ(0, unix_run("mount", "-o remount,bind,ro " + point));
    DRIVEN d;
    ASSERT_EQ(0, d.run(opening(w.dist, medium + "Korvan\\") +
                       std::vector<std::string>{"click 14",
                                                "answer \"Nelze vytvořit adresář Korvan\" ok",
                                                "wait status \"Instalace nebyla úspěšná\"",
                                                "enabled 16 0",
                                                "enabled 14 1",
                                                "focus 14",
                                                "close",
                                                "expect-exit 0"}))
        << d.log;
    EXPECT_EQ(std::vector<std::string>{}, tree(medium));
}

// Targets refused through the real window: one so long that the installation's paths
// would not fit (once a crash in the last stages, and near 1,024 characters a stack
// overflow while the box was shown), one longer than any path, a device path. Each gets
// its box in Czech, the form is ready again, nothing is written, and the program ends
// with 0.
TEST(KinstallDriven, RefusedTargets) {
    WORLD w;
    w.make_distribution("--packed");
    std::string long_target = w.root + "\\" + std::string(1000 - w.root.size() - 2, 'd') + "\\";
    ASSERT_EQ(1000u, long_target.size());
    std::string longer = "C:\\" + std::string(1100, 'e') + "\\";
    // What is there apart from the driver's own files.
    auto place = [&] {
        std::vector<std::string> t = tree(w.root);
        t.erase(std::remove_if(t.begin(), t.end(),
                               [](const std::string& n) { return n == "SCRIPT.TXT" || n == "DRIVER.LOG"; }),
                t.end());
        return t;
    };
    std::vector<std::string> before = place();
    DRIVEN d;
    ASSERT_EQ(0, d.run(opening(w.dist, long_target) +
                       std::vector<std::string>{"click 14",
                                                "answer \"je příliš dlouhá: cesta k souboru\" ok",
                                                "wait status \"Instalace nebyla úspěšná\"",
                                                "enabled 14 1",
                                                "set 10 " + in_quotes(longer),
                                                "click 14",
                                                "answer \"je delší než 1024 znaků\" ok",
                                                "enabled 14 1",
                                                "set 10 \"\\\\?\\C:\\Korvan\\\"",
                                                "click 14",
                                                "answer \"cesty tvaru\" ok",
                                                "enabled 16 0",
                                                "focus 10",
                                                "close",
                                                "expect-exit 0"}))
        << d.log;
    EXPECT_EQ(before, place());
}
