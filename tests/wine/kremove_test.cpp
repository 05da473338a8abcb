/*
 * Runs the real uninstaller against throwaway installations and checks both what disappears and
 * what stays. A Kremove test builds a FAKE_INSTALL, writes its record, runs the program unattended
 * with "-r" or through DIALOG, and then looks at files, keys and log. The program leaves its own
 * file and the last directories to a batch, so tests wait for that batch before looking at them.
 * The KremovePlaces tests call the judging functions directly, without starting the uninstaller.
 * Tests work on the real drive C: and registry and clean up what they make there.
 */
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/wide.h"
#include "inst/urec.h"
#include "support/run.h"
#include "kremove_support.h"
#include "support/script.h"
#include "support/win_files.h"
#include "uninst/rm_ids.h"
#include "uninst/rm_places.h"

// The keys of an installation, in the order the installer records them.
struct SUITE_KEY {
    HKEY root;
    const char* key;
    const char* value;
};
// Subkeys stand before their parents: command, Open, Shell, DefaultIcon, then d32_file itself, and
// 5 before Korvan before VXL. The test records the keys in this order, and a plain RegDeleteKey
// refuses a key that still has subkeys, so keep the order when adding entries.
static const SUITE_KEY SUITE_KEYS[] = {
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
     "C:\\KRMFULL\\EXE\\VXL5.EXE"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan", ""},
    {HKEY_CLASSES_ROOT, ".d32", "d32_file"},
    {HKEY_CLASSES_ROOT, ".s32", "s32_file"},
    {HKEY_CLASSES_ROOT, ".l32", "l32_file"},
    {HKEY_CLASSES_ROOT, "d32_file\\Shell\\Open\\command", "x"},
    {HKEY_CLASSES_ROOT, "s32_file\\Shell\\Open\\command", "x"},
    {HKEY_CLASSES_ROOT, "l32_file\\Shell\\Open\\command", "x"},
    {HKEY_CLASSES_ROOT, "d32_file\\Shell\\Open", "&Otevřít"},
    {HKEY_CLASSES_ROOT, "s32_file\\Shell\\Open", "&Otevřít"},
    {HKEY_CLASSES_ROOT, "l32_file\\Shell\\Open", "&Otevřít"},
    {HKEY_CLASSES_ROOT, "d32_file\\Shell", ""},
    {HKEY_CLASSES_ROOT, "s32_file\\Shell", ""},
    {HKEY_CLASSES_ROOT, "l32_file\\Shell", ""},
    {HKEY_CLASSES_ROOT, "d32_file\\DefaultIcon", "x,-10"},
    {HKEY_CLASSES_ROOT, "s32_file\\DefaultIcon", "x,-11"},
    {HKEY_CLASSES_ROOT, "l32_file\\DefaultIcon", "x,-12"},
    {HKEY_CLASSES_ROOT, "d32_file", "Soubor návrhu Korvan"},
    {HKEY_CLASSES_ROOT, "s32_file", "Knihovna značek Korvan"},
    {HKEY_CLASSES_ROOT, "l32_file", "Knihovna patic Korvan"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5", ""},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan", ""},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL", ""},
};

// A complete installation, removed unattended: registry keys, files, the Start-menu folder
// with its shortcuts, desktop and quick-launch shortcuts, the design system's leftovers,
// and through the batch the uninstaller itself, EXE and the target directory.
TEST(Kremove, UnattendedRemovalTakesEverything) {
    FAKE_INSTALL inst("KRMFULL");
    std::string menu = shell_folder(HKEY_LOCAL_MACHINE, L"Common Programs") + "\\Korvan";
    std::string desktop = shell_folder(HKEY_CURRENT_USER, L"Desktop") + "\\Korvan.LNK";
    std::string quick_dir = shell_folder(HKEY_CURRENT_USER, L"AppData") + "\\Microsoft\\Internet Explorer";
    make_dirs(quick_dir);
    quick_dir += "\\Quick Launch";
    make_dirs(quick_dir);
    std::string quick = quick_dir + "\\Korvan.LNK";
    // "\Korvan" alone has 7 characters, so a length of exactly 7 means that no menu folder was
    // found; the remove_tree() below would then work on a path at the root of the current drive.
    ASSERT_GT(menu.size(), 7u);
    remove_tree(menu);
    make_dirs(menu);
    const char* links[] = {"Korvan.LNK", "Konfigurace Korvan.LNK", "Odinstalace Korvan.LNK"};
    for (const char* l : links)
        put(menu + "\\" + l);
    put(desktop);
    put(quick);
    for (const char* d : {"LIB", "Navrhy", "Navrhy\\Příklady"})
        make_dirs(inst.at(d));
    for (const char* f : {"README.TXT", "DISKLIST.LST", "INST.LST", "EXE\\VXL5.EXE", "EXE\\SYSTEM.WCO",
                          "EXE\\PFU_LIST.PFU", "LIB\\ZNACKY.S32", "Navrhy\\Příklady\\zesilovač.d32"})
        put(inst.at(f));
    // What the design system leaves behind without a record.
    for (const char* f : {"Navrhy\\zesilovač.$$$", "Navrhy\\x.$1", "Navrhy\\INDEX.DB", "LIB\\ZNACKY.DB"})
        put(inst.at(f));
    for (const SUITE_KEY& k : SUITE_KEYS)
        set_key(k.root, k.key, k.value);

    // The record is uneven: the target has a trailing backslash, LIB\ZNACKY.PAK names a file that
    // was not made, and one file follows the registry keys. None of this may stop the removal or
    // change its exit code.
    inst.record([&] {
        UNINST_add_dir(inst.at("LIB").c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_dir(inst.at("Navrhy\\Příklady").c_str());
        UNINST_add_dir(inst.at("Navrhy").c_str());
        UNINST_add_dir((inst.target + "\\").c_str());
        UNINST_add_dir(inst.at("Navrhy").c_str()); // recorded twice, tried once
        for (const char* f : {"README.TXT", "DISKLIST.LST", "LIB\\ZNACKY.S32", "LIB\\ZNACKY.PAK",
                              "Navrhy\\Příklady\\zesilovač.d32", "EXE\\VXL5.EXE", "EXE\\KREMOVE.EXE", "INST.LST"})
            UNINST_add_file(inst.target.c_str(), f);
        UNINST_add_file(inst.target.c_str(), "EXE", "SYSTEM.WCO");
        UNINST_add_dir(menu.c_str());
        for (const char* l : links)
            UNINST_add_file(menu.c_str(), l);
        UNINST_add_file(desktop.c_str());
        UNINST_add_file(quick.c_str());
        for (const SUITE_KEY& k : SUITE_KEYS)
            k.root == HKEY_CLASSES_ROOT ? UNINST_add_hkcr_key(k.key) : UNINST_add_hklm_key(k.key);
        UNINST_add_file(inst.target.c_str(), "EXE", "PFU_LIST.PFU");
    });

    EXPECT_EQ(0, inst.run(L"-r")); // ended by itself, successfully
    // The exit code arrives before the batch is through: a running program's file cannot be
    // deleted, so KREMOVE.EXE, EXE and the target go later. Checking exists() without this wait
    // would be a race.
    EXPECT_TRUE(krm_batch_done());
    EXPECT_FALSE(exists(inst.target));
    EXPECT_FALSE(exists(menu));
    EXPECT_FALSE(exists(desktop));
    EXPECT_FALSE(exists(quick));
    for (const SUITE_KEY& k : SUITE_KEYS)
        EXPECT_FALSE(key_exists(k.root, k.key)) << k.key;
    for (const SUITE_KEY& k : SUITE_KEYS)
        delete_key(k.root, k.key);
    remove_tree(menu);
}

// Without "-r" the user starts the removal: the dialog shows its Czech texts, the log
// tells what happened, and "Konec" ends the program.
TEST(Kremove, InteractiveRemoval) {
    FAKE_INSTALL inst("KRMDLG");
    put(inst.at("README.TXT"));
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_file(inst.target.c_str(), "README.TXT");
    });
    DIALOG dialog(inst.program());
    ASSERT_NE(nullptr, dialog.window);
    EXPECT_EQ(KRM_START_TEXT, dialog.state());
    EXPECT_EQ("UNINSTALL program - Korvan\r\n", dialog.log());
    EXPECT_TRUE(dialog.enabled(RM_ID_OK));
    EXPECT_TRUE(dialog.enabled(RM_ID_END));

    dialog.press(RM_ID_OK);
    EXPECT_EQ(KRM_DONE_TEXT, dialog.state());
    std::string log = dialog.log();
    // EXE still holds the running KREMOVE.EXE, so the log calls it not empty and also announces
    // that it will probably go, which is the batch's part. The pieces are searched for separately,
    // so their order in the log is not checked.
    for (const std::string& line :
         std::vector<std::string>{"UNINSTALL start", "Zrušený soubor : " + inst.at("README.TXT") + " ",
                                  "Nelze zrušit adresář " + inst.exe + " (není prázdný)",
                                  "Adresář " + inst.exe + " bude pravděpodobně zrušen",
                                  "Adresář " + inst.target + " bude pravděpodobně zrušen",
                                  "Systém Korvan byl úspěšně odinstalován.\r\nNa shledanou.\r\n"})
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
    EXPECT_FALSE(dialog.enabled(RM_ID_OK));
    EXPECT_TRUE(dialog.enabled(RM_ID_END));
    {
        // The log's bars take exactly their widths of its frame inside the sunken edge: the
        // vertical one runs the client area's height down to the horizontal one (the square
        // beside both is the size box).
        HWND log = GetDlgItem(dialog.window, RM_ID_LOG);
        RECT frame, client;
        GetWindowRect(log, &frame);
        GetClientRect(log, &client);
        // client.left is 0, so client.right is the width. For a frame 400 wide with edges of 2 and
        // a bar of 17, the client must be 379 wide: 400 - 379 - 4 = 17. A bar that is wider or
        // missing breaks the equation.
        EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL),
                  frame.right - frame.left - client.right - 2 * GetSystemMetrics(SM_CXEDGE));
        EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL),
                  frame.bottom - frame.top - client.bottom - 2 * GetSystemMetrics(SM_CYEDGE));
        EXPECT_EQ((LONG)(WS_VSCROLL | WS_HSCROLL), GetWindowLongW(log, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    }
    EXPECT_EQ(-1, dialog.program.wait_exit(300)); // waits for the user

    dialog.press(RM_ID_END);
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(krm_batch_done());
    EXPECT_FALSE(exists(inst.target));
}

// Only exactly one argument beginning with "-r" starts the removal by itself.
TEST(Kremove, OtherArgumentsWaitForTheUser) {
    // A wrong case, a second argument and another switch character, one per round. Each round
    // makes its installation anew and ends the program before the tree is cleared.
    for (const wchar_t* args : {L"-R", L"-r -r", L"/r"}) {
        FAKE_INSTALL inst("KRMARGS");
        inst.record([&] { UNINST_add_dir(inst.target.c_str()); });
        DIALOG dialog(inst.program(), args);
        ASSERT_NE(nullptr, dialog.window);
        // Reading the state at once could miss a removal that is only starting; after idle, the
        // unchanged text and the list still on disk show that none ran.
        EXPECT_TRUE(dialog.program.wait_idle(30000)); // at rest, waiting for input
        EXPECT_EQ(KRM_START_TEXT, dialog.state());
        EXPECT_TRUE(exists(inst.at("UNINST.LST")));
        dialog.press(RM_ID_END);
        EXPECT_EQ(0, dialog.program.wait_exit(30000));
    }
}

// Without UNINST.LST nothing happens. The unattended run shows why and ends by itself with a
// failure code (the installer that started it waits for its end); the interactive one stays
// for the user, who may try again.
TEST(Kremove, MissingRecordEndsUnattendedRun) {
    FAKE_INSTALL inst("KRMNONE");
    put(inst.at("README.TXT"));
    {
        DIALOG dialog(inst.program(), L"-r");
        ASSERT_NE(nullptr, dialog.window);
        // The unattended program ends by itself, so its log has to be read while the window is
        // still there.
        EXPECT_TRUE(eventually([&] { return dialog.log().find("nenalezen") != std::string::npos; }, 10000));
        EXPECT_NE(std::string::npos, dialog.log().find("Datový soubor odinstalace UNINST.LST nenalezen\r\n"));
        EXPECT_EQ(1, dialog.program.wait_exit(30000)); // by itself, nobody pressed anything
    }
    EXPECT_EQ(1, inst.run(L"-r"));
    EXPECT_TRUE(exists(inst.at("README.TXT")));
    EXPECT_TRUE(exists(inst.program()));
    EXPECT_FALSE(exists(KRM_BATCH));

    DIALOG dialog(inst.program());
    ASSERT_NE(nullptr, dialog.window);
    dialog.press(RM_ID_OK);
    EXPECT_NE(std::string::npos, dialog.log().find("Datový soubor odinstalace UNINST.LST nenalezen\r\n"));
    // A missing list leaves the dialog as it was at the start: the first text, and OK still
    // enabled, unlike after a successful removal, where it is disabled.
    EXPECT_EQ(KRM_START_TEXT, dialog.state());
    EXPECT_TRUE(dialog.enabled(RM_ID_OK));
    EXPECT_TRUE(dialog.enabled(RM_ID_END));
    EXPECT_EQ(-1, dialog.program.wait_exit(500)); // waits for the user
    dialog.press(RM_ID_END);
    // Ending by hand gives 0 even though nothing was removed; the code 1 belongs to the unattended
    // run.
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(exists(inst.at("README.TXT")));
}

// UNINST.LST beside the program wins over the one in the directory above.
TEST(Kremove, RecordBesideProgramFirst) {
    FAKE_INSTALL inst("KRMNEAR");
    put(inst.at("EXE\\near.txt"));
    put(inst.at("far.txt"));
    // Each list names one file that the other does not, so the file that disappears tells which
    // list was read. record() writes into EXE here and into the target on the next line.
    inst.record([&] { UNINST_add_file(inst.at("EXE\\near.txt").c_str()); }, inst.exe);
    inst.record([&] { UNINST_add_file(inst.at("far.txt").c_str()); });
    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(krm_batch_done());
    EXPECT_FALSE(exists(inst.at("EXE\\near.txt")));
    // The list that was used and the program both go, although the record names neither.
    EXPECT_FALSE(exists(inst.at("EXE\\UNINST.LST")));
    EXPECT_FALSE(exists(inst.program()));
    EXPECT_TRUE(exists(inst.at("far.txt")));
    EXPECT_TRUE(exists(inst.at("UNINST.LST")));
}

// A directory that holds a file of the user stays, with its parents; the log says so.
TEST(Kremove, UserFileKeepsItsDirectory) {
    FAKE_INSTALL inst("KRMUSER");
    make_dirs(inst.at("Navrhy"));
    put(inst.at("Navrhy\\můj návrh.d32"));
    // INDEX.DB has no record of its own; it goes as a leftover of the design system, while the
    // equally unrecorded můj návrh.d32 beside it is the user's and stays.
    put(inst.at("Navrhy\\INDEX.DB"));
    inst.record([&] {
        UNINST_add_dir(inst.at("Navrhy").c_str());
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
    });
    DIALOG dialog(inst.program());
    ASSERT_NE(nullptr, dialog.window);
    dialog.press(RM_ID_OK);
    std::string log = dialog.log();
    EXPECT_NE(std::string::npos, log.find("Nelze zrušit adresář " + inst.at("Navrhy") + " (není prázdný)")) << log;
    // The announcement comes for Navrhy too, although the user's file will keep it there: the log
    // tells what is likely, and the checks after the batch tell what really happened.
    EXPECT_NE(std::string::npos, log.find("Adresář " + inst.at("Navrhy") + " bude pravděpodobně zrušen")) << log;
    dialog.press(RM_ID_END);
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(krm_batch_done());
    EXPECT_TRUE(exists(inst.at("Navrhy\\můj návrh.d32")));
    EXPECT_FALSE(exists(inst.at("Navrhy\\INDEX.DB")));
    EXPECT_FALSE(exists(inst.exe));
}

// The directory table has 30 slots: a 31st different directory is reported and, like all
// after it, left in place.
TEST(Kremove, ThirtyDirectoriesAtMost) {
    // 30 fills the table exactly and must pass without a complaint; 32 goes two past it, so that a
    // directory after the first refused one is tested too. D100 to D129 get slots, D130 and D131
    // do not.
    for (int dirs : {30, 32}) {
        FAKE_INSTALL inst("KRMMANY");
        std::vector<std::string> made;
        for (int i = 0; i < dirs; i++) {
            made.push_back(inst.at("D" + std::to_string(100 + i)));
            make_dirs(made.back());
        }
        // With every directory recorded twice, a table that took duplicates would be full after 15
        // directories, and the round of 30 would fail.
        inst.record([&] {
            for (const std::string& d : made) {
                UNINST_add_dir(d.c_str());
                UNINST_add_dir(d.c_str()); // the same directory takes no second slot
            }
        });
        DIALOG dialog(inst.program());
        ASSERT_NE(nullptr, dialog.window);
        dialog.press(RM_ID_OK);
        std::string log = dialog.log();
        EXPECT_EQ(dirs > 30, log.find("Příliš mnoho adresářů") != std::string::npos) << dirs;
        dialog.press(RM_ID_END);
        EXPECT_EQ(0, dialog.program.wait_exit(30000));
        EXPECT_TRUE(krm_batch_done());
        for (int i = 0; i < dirs; i++)
            EXPECT_EQ(i >= 30, exists(made[i])) << made[i];
    }
}

// A tampered record touches nothing outside the installation: files and directories outside
// it (also by "..", by a name that only begins like the target, and by a stream name), keys
// outside the suite's and an extension the user gave to another program. A "%" in the
// program's directory reaches the batch as a literal character.
TEST(Kremove, TamperedRecordStaysInside) {
    // C:\KRMEVILX begins with the whole of C:\KRMEVIL, so a plain prefix comparison would take it
    // for part of the installation.
    const std::string out = "C:\\KRMEVIL_OUT", sibling = "C:\\KRMEVILX";
    remove_tree(out);
    remove_tree(sibling);
    make_dirs(out);
    make_dirs(sibling);
    put(out + "\\victim.txt");
    // A .DB file can go as a leftover without a record, so this one shows whether the sweep for
    // leftovers reaches a directory that the record names but that lies outside.
    put(out + "\\victim.DB");
    put(sibling + "\\file.txt");
    set_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\KorvanTestOutside");
    set_key(HKEY_CLASSES_ROOT, ".krt", "txtfile");
    // What an extension points to decides its fate: .krt leads to txtfile and must stay, .krx
    // leads to d32_file, one of the suite's types, and is removed.
    set_key(HKEY_CLASSES_ROOT, ".krx", "d32_file");
    set_key(HKEY_CLASSES_ROOT, "krt_file");

    // A batch expands %PATH% unless the percent signs are doubled; its lines would then name
    // another directory, and the real one would stay.
    FAKE_INSTALL inst("KRMEVIL", "EX%PATH%E");
    put(inst.at("own.txt"));
    inst.record([&] {
        UNINST_add_file((out + "\\victim.txt").c_str());
        UNINST_add_file((inst.target + "\\..\\KRMEVIL_OUT\\victim.txt").c_str());
        UNINST_add_file((sibling + "\\file.txt").c_str());
        UNINST_add_file(inst.at("own.txt:stream").c_str());
        UNINST_add_file("KRMEVIL\\own.txt");
        UNINST_add_file(inst.at("own.txt").c_str());
        UNINST_add_dir(out.c_str());
        UNINST_add_dir(sibling.c_str());
        UNINST_add_dir((inst.exe + "\\..\\..\\KRMEVIL_OUT").c_str());
        UNINST_add_dir("C:\\");
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_hklm_key("SOFTWARE\\KorvanTestOutside");
        UNINST_add_hklm_key("SOFTWARE\\VXL\\..\\KorvanTestOutside");
        UNINST_add_hkcr_key(".krt");
        UNINST_add_hkcr_key(".krx");
        UNINST_add_hkcr_key("krt_file");
        UNINST_add_hkcr_key("");
    });
    {
        // A record of a kind no installer writes.
        UNINST_RECORD r = {7, "C:\\KRMEVIL_OUT\\victim.txt"};
        unsigned char bytes[UNINST_RECORD_SIZE];
        UNINST_encode(r, bytes);
        // Appended in binary mode behind the records that record() has already written and closed;
        // text mode could alter bytes of the fixed-size record.
        FILE* f = _wfopen(W(inst.at("UNINST.LST")).c_str(), L"ab");
        ASSERT_NE(nullptr, f);
        fwrite(bytes, 1, sizeof bytes, f);
        fclose(f);
    }

    DIALOG dialog(inst.program());
    ASSERT_NE(nullptr, dialog.window);
    dialog.press(RM_ID_OK);
    // Refused records do not make the removal a failure: the final text is the usual one.
    EXPECT_EQ(KRM_DONE_TEXT, dialog.state());
    std::string log = dialog.log();
    for (const std::string& line : std::vector<std::string>{
             "Soubor " + out + "\\victim.txt nepatří k instalaci Korvan, zůstává beze změny",
             "Soubor " + sibling + "\\file.txt nepatří k instalaci Korvan", "Soubor KRMEVIL\\own.txt nepatří",
             "Adresář " + out + " nepatří k instalaci Korvan", std::string("Adresář C: nepatří"),
             std::string("Klíč registru HKEY_LOCAL_MACHINE\\SOFTWARE\\KorvanTestOutside nepatří"),
             std::string("Klíč registru HKEY_CLASSES_ROOT\\.krt nepatří"),
             std::string("Klíč registru HKEY_CLASSES_ROOT\\krt_file nepatří"),
             std::string("Neznámý druh záznamu 7 v souboru UNINST.LST"), "Zrušený soubor : " + inst.at("own.txt") + " ",
             std::string("Z registru byl odstraněn klíč:\r\n   HKEY_CLASSES_ROOT\\.krx\r\n")})
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
    dialog.press(RM_ID_END);
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(krm_batch_done());

    EXPECT_FALSE(exists(inst.target)); // the batch's lines did their work, "%PATH%" included
    EXPECT_TRUE(exists(out + "\\victim.txt"));
    EXPECT_TRUE(exists(out + "\\victim.DB"));
    EXPECT_TRUE(exists(sibling + "\\file.txt"));
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\KorvanTestOutside"));
    EXPECT_TRUE(key_exists(HKEY_CLASSES_ROOT, ".krt"));
    EXPECT_TRUE(key_exists(HKEY_CLASSES_ROOT, "krt_file"));
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, ".krx"));
    remove_tree(out);
    remove_tree(sibling);
    delete_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\KorvanTestOutside");
    delete_key(HKEY_CLASSES_ROOT, ".krt");
    delete_key(HKEY_CLASSES_ROOT, ".krx");
    delete_key(HKEY_CLASSES_ROOT, "krt_file");
}

// The batch is read in the system's OEM code page; Czech letters that code page lacks
// (Wine's is 437) must not turn into other names there.
TEST(Kremove, CzechPathsInBatch) {
    // Č, Ř, š and ě are missing from code page 437, and the space in the target's name needs
    // quoting in a batch line. Both the target and the program's directory carry such letters, so
    // a name altered on the way would leave a directory behind.
    FAKE_INSTALL inst("KRMČESKÝ Ř", "Spouštění");
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
    });
    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(krm_batch_done());
    EXPECT_FALSE(exists(inst.target));
}

// When the batch cannot be written in the root of the drive, it goes to the temporary
// directory and deletes itself there.
TEST(Kremove, BatchInTemporaryDirectory) {
    for (const std::string& name : krm_batches())
        make_dirs(name); // directories of the batch's names take their places
    // krm_batch_done() is no use here: it would take the ten directories for batches that never
    // finish. The helper looks at the installation and the temporary directory instead.
    krm_remove_via_temp_batch("KRMTEMP");
    for (const std::string& name : krm_batches())
        RemoveDirectoryW(W(name).c_str());
}

// What a removal may touch, checked directly.
TEST(KremovePlaces, CanonicalPaths) {
    struct CASE {
        const char* path;
        const char* canonical; // null: refused
    };
    const CASE cases[] = {
        {"C:\\KRMX\\EXE\\", "C:\\KRMX\\EXE"},
        {"c:\\KRMX\\\\EXE", "c:\\KRMX\\EXE"},
        {"C:\\", "C:\\"},
        {"C:\\KRMX\\EXE\\..\\x", nullptr},
        {"C:\\KRMX\\.\\x", nullptr},
        {"C:\\KRMX\\...", nullptr},
        {"KRMX\\x", nullptr},
        {"\\KRMX\\x", nullptr},
        {"C:KRMX", nullptr},
        {"C:\\KRMX\\x:stream", nullptr},
        {"C:\\KRMX\\*.DB", nullptr},
        {"C:\\KRMX\\a\"b", nullptr},
        {"C:\\KRMX\\a\r\nb", nullptr},
        {"C:\\KRMX/a", nullptr},
        {"C:\\KRMX\\CON", nullptr},
        {"C:\\KRMX\\nul.txt", nullptr},
        {"\\\\?\\C:\\KRMX", nullptr},
        {"\\\\.\\C:", nullptr},
        {"", nullptr},
    };
    for (const CASE& c : cases) {
        std::wstring out;
        EXPECT_EQ(c.canonical != nullptr, RM_canonical(c.path, out)) << c.path;
        if (c.canonical) {
            EXPECT_EQ(W(c.canonical), out) << c.path;
        }
    }
    std::wstring out;
    EXPECT_FALSE(RM_canonical((const char*)nullptr, out));
    EXPECT_FALSE(RM_canonical(("C:\\" + std::string(1030, 'a')).c_str(), out));
}

// What a removal may touch is judged where the system resolves each name.
TEST(KremovePlaces, WhatBelongsToTheInstallation) {
    for (const char* d : {"C:\\KRMPL\\EXE", "C:\\KRMPL\\LIB\\Sub", "C:\\KRMPLX", "C:\\KRMPL_MENU\\Korvan",
                          "C:\\KRMPL_MENU\\Other", "C:\\KRMPL_DESK"})
        make_dirs(d);
    for (const char* f :
         {"C:\\KRMPL\\EXE\\VXL5.EXE", "C:\\KRMPL\\LIB\\Sub\\a.s32", "C:\\KRMPLX\\a",
          "C:\\KRMPL_MENU\\Korvan\\Korvan.LNK", "C:\\KRMPL_MENU\\Korvan\\Jiný.LNK", "C:\\KRMPL_MENU\\Other\\Korvan.LNK",
          "C:\\KRMPL_DESK\\Korvan.LNK", "C:\\KRMPL_DESK\\Other.LNK"})
        put(f);
    RM_PLACES places;
    RM_find_places(L"C:\\KRMPL", places);
    // Test directories take the place of the real menu and shortcut folders, so the cases do not
    // depend on the machine. This has to follow RM_find_places(), which is given places to fill.
    places.menu_bases = {L"C:\\KRMPL_MENU"};
    places.link_folders = {L"C:\\KRMPL_DESK"};
    struct DIR_CASE {
        const char* path;
        RM_DIR_KIND kind;
    };
    // Letter case does not count. Below the menu base just Korvan is accepted, not the base itself
    // or the neighbour Other; the shortcut folder gets a kind of its own, apart from the
    // installation's directories.
    const DIR_CASE dirs[] = {
        {"C:\\KRMPL", RM_DIR_ROOT},
        {"c:\\krmpl", RM_DIR_ROOT},
        {"C:\\KRMPL\\EXE", RM_DIR_INSIDE},
        {"C:\\KRMPL\\lib\\SUB", RM_DIR_INSIDE},
        {"C:\\KRMPL\\Missing", RM_DIR_MISSING},
        {"C:\\KRMPL\\EXE\\VXL5.EXE", RM_DIR_OUTSIDE}, // a file
        {"C:\\KRMPLX", RM_DIR_OUTSIDE},
        {"C:\\", RM_DIR_OUTSIDE}, // above, but a drive's root
        {"C:\\KRMPL_MENU\\Korvan", RM_DIR_MENU},
        {"C:\\KRMPL_MENU\\Other", RM_DIR_OUTSIDE},
        {"C:\\KRMPL_MENU", RM_DIR_OUTSIDE},
        {"C:\\KRMPL_DESK", RM_DIR_LINKS},
    };
    for (const DIR_CASE& c : dirs) {
        std::wstring path;
        ASSERT_TRUE(RM_canonical(c.path, path)) << c.path;
        EXPECT_EQ(c.kind, RM_judge_dir(places, path).kind) << c.path;
    }
    struct FILE_CASE {
        const char* path;
        RM_FILE_KIND kind;
    };
    // Outside the target, folder and name decide together: Korvan.LNK is accepted in the menu's
    // Korvan folder and in the shortcut folder but not in Other, and Jiný.LNK is refused even in
    // Korvan. An absent file is missing, also when its directory is, and a directory is told apart
    // from a file.
    const FILE_CASE files[] = {
        {"C:\\KRMPL\\EXE\\VXL5.EXE", RM_FILE_OK},
        {"c:\\krmpl\\exe\\vxl5.exe", RM_FILE_OK},
        {"C:\\KRMPL\\LIB\\Sub\\a.s32", RM_FILE_OK},
        {"C:\\KRMPL\\LIB\\Sub\\none", RM_FILE_MISSING},
        {"C:\\KRMPL\\Missing\\none", RM_FILE_MISSING},
        {"C:\\KRMPL\\LIB", RM_FILE_NOT_FILE},
        {"C:\\KRMPLX\\a", RM_FILE_REFUSED},
        {"C:\\KRMPL_MENU\\Korvan\\Korvan.LNK", RM_FILE_OK},
        {"C:\\KRMPL_MENU\\Korvan\\Jiný.LNK", RM_FILE_REFUSED},
        {"C:\\KRMPL_MENU\\Other\\Korvan.LNK", RM_FILE_REFUSED},
        {"C:\\KRMPL_DESK\\korvan.lnk", RM_FILE_OK},
        {"C:\\KRMPL_DESK\\Other.LNK", RM_FILE_REFUSED},
    };
    for (const FILE_CASE& c : files) {
        std::wstring path;
        ASSERT_TRUE(RM_canonical(c.path, path)) << c.path;
        RM_OBJECT object;
        EXPECT_EQ(c.kind, RM_judge_file(places, path, object)) << c.path;
        // A handle comes with an accepted file and with no other verdict. The object is new in
        // each round, so a handle from an earlier case cannot satisfy the check.
        EXPECT_EQ(c.kind == RM_FILE_OK, object.handle != nullptr) << c.path;
    }
    EXPECT_TRUE(RM_at_or_below(L"C:\\KRMX", L"C:\\"));
    EXPECT_FALSE(RM_at_or_below(L"C:\\KRMX", L"D:\\"));
    EXPECT_TRUE(RM_at_or_below_exact(L"C:\\KRMX\\a", L"C:\\KRMX"));
    // The exact form distinguishes letter case. The base must also end at a separator: after the 7
    // characters of C:\KRMX, the path C:\KRMXY goes on with Y and not with a backslash.
    EXPECT_FALSE(RM_at_or_below_exact(L"C:\\krmx\\a", L"C:\\KRMX"));
    EXPECT_FALSE(RM_at_or_below_exact(L"C:\\KRMXY", L"C:\\KRMX"));
    for (const char* d : {"C:\\KRMPL", "C:\\KRMPLX", "C:\\KRMPL_MENU", "C:\\KRMPL_DESK"})
        remove_tree(d);
}

// No installation can be in a drive's root or in one of the system's own places, nor above one.
TEST(KremovePlaces, SystemPlacesAreNoInstallation) {
    make_dirs("C:\\Program Files\\KRMPF");
    make_dirs("C:\\KRMPLR\\Sub");
    RM_PLACES places;
    RM_find_places(L"C:\\KRMPLR", places);
    wchar_t windows[MAX_PATH + 1] = {}, profile[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(windows, MAX_PATH + 1);
    SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile);
    std::wstring profiles = std::wstring(profile).substr(0, std::wstring(profile).find_last_of(L'\\'));
    for (const std::wstring& refused :
         {std::wstring(L"C:\\"), std::wstring(windows), std::wstring(windows) + L"\\system32",
          std::wstring(L"C:\\Program Files"), std::wstring(L"C:\\ProgramData"), std::wstring(profile), profiles,
          std::wstring(L"Z:\\")})
        EXPECT_TRUE(RM_root_refused(places, refused)) << WIDE_n(refused.c_str());
    // Program Files itself is refused above, yet a directory in it must pass, and so must
    // directories one and two levels below the drive's root.
    for (const wchar_t* allowed : {L"C:\\KRMPLR", L"C:\\KRMPLR\\Sub", L"C:\\Program Files\\KRMPF"})
        EXPECT_FALSE(RM_root_refused(places, allowed)) << WIDE_n(allowed);
    remove_tree("C:\\Program Files\\KRMPF");
    remove_tree("C:\\KRMPLR");
}

// Machine keys are matched whole and without regard to case, not by prefix: SOFTWARE\VXL\Korvan\5
// passes, while its subkey x, the sibling 6, the parent SOFTWARE and a trailing backslash fail.
// Below the file types just the known subkeys pass. An extension is different, because its verdict
// depends on what the registry holds at that moment.
TEST(KremovePlaces, SuiteKeys) {
    for (const char* key : {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
                            "software\\microsoft\\windows\\currentversion\\uninstall\\korvan", "SOFTWARE\\VXL",
                            "SOFTWARE\\VXL\\Korvan", "Software\\VXL\\Korvan\\5"})
        EXPECT_TRUE(RM_hklm_key_allowed(key)) << key;
    for (const char* key : {"", "SOFTWARE", "SOFTWARE\\VXL\\Korvan\\6", "SOFTWARE\\VXL\\Korvan\\5\\x",
                            "SOFTWARE\\VXL\\", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"})
        EXPECT_FALSE(RM_hklm_key_allowed(key)) << key;
    EXPECT_FALSE(RM_hklm_key_allowed(nullptr));

    // A key left by an aborted run would spoil the first .krq case, which is about an extension
    // that does not exist and is allowed as such.
    delete_key(HKEY_CLASSES_ROOT, ".krq");
    for (const char* key : {"d32_file", "S32_FILE", "l32_file\\DefaultIcon", "d32_file\\Shell", "s32_file\\shell\\open",
                            "l32_file\\Shell\\Open\\command", ".krq"})
        EXPECT_TRUE(RM_hkcr_key_allowed(key)) << key;
    for (const char* key : {"", "d32_file\\Shell\\Open\\command\\x", "x32_file", "d32_file\\Other", "txtfile", ".krqrs",
                            ".", ".k\\x", "..\\x"})
        EXPECT_FALSE(RM_hkcr_key_allowed(key)) << key;
    // An extension key belongs to the suite while it names one of the suite's file types.
    set_key(HKEY_CLASSES_ROOT, ".krq", "L32_FILE");
    // The type was written as L32_FILE, so its name has to be compared without regard to case.
    EXPECT_TRUE(RM_hkcr_key_allowed(".krq"));
    set_key(HKEY_CLASSES_ROOT, ".krq", "krq_auto_file");
    // The key now leads to a foreign type; asking for .KRQ finds the same key, as registry names
    // ignore case.
    EXPECT_FALSE(RM_hkcr_key_allowed(".KRQ"));
    delete_key(HKEY_CLASSES_ROOT, ".krq");
}
