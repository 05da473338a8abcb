#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/wide.h"
#include "inst/urec.h"
#include "support/run.h"
#include "support/script.h"
#include "support/win_files.h"
#include "uninst/rm_ids.h"
#include "uninst/rm_places.h"

namespace {

const char BATCH[] = "C:\\~VXLRMV~.BAT";

const char START_TEXT[] =
    " Tento program VYMAŽE všechny soubory a adresáře vytvořené systémem Korvan\n při instalaci. Pokud byla "
    "struktura adresářů změněna, odinstalace\n nemusí být úspěšná. Soubory vytvořené po instalaci uživatelem "
    "nebudou dotčeny.";
const char DONE_TEXT[] = "Návrhový systém pro elektroniku Korvan byl úspěšně odinstalován¨.";

// A hand-made installation C:\<name> with the uninstaller in its EXE directory; the test
// writes UNINST.LST with the installer's own writer.
class FAKE_INSTALL {
public:
    std::string target, exe;

    explicit FAKE_INSTALL(const std::string& name, const std::string& exe_name = "EXE")
        : target("C:\\" + name), exe(target + "\\" + exe_name) {
        remove_tree(target);
        make_dirs(target);
        make_dirs(exe);
        EXPECT_TRUE(CopyFileW((build_dir() + L"KREMOVE.exe").c_str(), W(program()).c_str(), FALSE));
    }
    ~FAKE_INSTALL() { remove_tree(target); }

    std::string at(const std::string& relative) const { return target + "\\" + relative; }
    std::string program() const { return exe + "\\KREMOVE.EXE"; }

    // UNINST.LST in `dir` (the target by default) with the records `adds` writes.
    void record(const std::function<void()>& adds, const std::string& dir = "") {
        wchar_t old[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, old);
        ASSERT_TRUE(SetCurrentDirectoryW(W(dir.empty() ? target : dir).c_str()));
        INST_open_uninstall_record();
        adds();
        INST_close_uninstall_record();
        SetCurrentDirectoryW(old);
    }

    long run(const wchar_t* args) { return run_program(W(program()), args, L"", 60000); }
};

// The clean-up batch has done its lines (it deletes itself last).
bool batch_done() {
    return eventually([] { return !exists(BATCH); });
}

// An interactive kremove with its dialog.
class DIALOG {
public:
    explicit DIALOG(const FAKE_INSTALL& install, const wchar_t* args = L"") : program(W(install.program()), args, L"") {
        window = (HWND)program.wait_window(W("Odinstalování Korvan"), 30000);
    }
    HWND window = nullptr;
    RUNNING_PROGRAM program;

    std::string state() const { return text(RM_ID_STATE); }
    std::string log() const { return text(RM_ID_LOG); }
    bool enabled(int id) const { return IsWindowEnabled(GetDlgItem(window, id)) != 0; }
    // Presses a button as the user would; OK runs the removal before this returns.
    void press(int id) { SendMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0); }

private:
    std::string text(int id) const {
        HWND item = GetDlgItem(window, id);
        // Messages, not GetWindowText: an edit control of another process keeps its own text.
        std::vector<wchar_t> buf(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0) + 1);
        SendMessageW(item, WM_GETTEXT, buf.size(), (LPARAM)buf.data());
        return WIDE_n(buf.data());
    }
};

} // namespace

// The keys of an installation, in the order the installer records them.
struct SUITE_KEY {
    HKEY root;
    const char* key;
    const char* value;
};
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
    EXPECT_TRUE(batch_done());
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
    DIALOG dialog(inst);
    ASSERT_NE(nullptr, dialog.window);
    EXPECT_EQ(START_TEXT, dialog.state());
    EXPECT_EQ("UNINSTALL program - Korvan\r\n", dialog.log());
    EXPECT_TRUE(dialog.enabled(RM_ID_OK));
    EXPECT_TRUE(dialog.enabled(RM_ID_END));

    dialog.press(RM_ID_OK);
    EXPECT_EQ(DONE_TEXT, dialog.state());
    std::string log = dialog.log();
    for (const std::string& line :
         std::vector<std::string>{"UNINSTALL start", "Zrušený soubor : " + inst.at("README.TXT") + " ",
                                  "Nelze zrušit adresář " + inst.exe + " (není prázdný)",
                                  "Adresář " + inst.exe + " bude pravděpodobně zrušen",
                                  "Adresář " + inst.target + " bude pravděpodobně zrušen",
                                  "Systém Korvan byl úspěšně odinstalován.\r\nNa shledanou.\r\n"})
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
    EXPECT_FALSE(dialog.enabled(RM_ID_OK));
    EXPECT_TRUE(dialog.enabled(RM_ID_END));
    EXPECT_EQ(-1, dialog.program.wait_exit(300)); // waits for the user

    dialog.press(RM_ID_END);
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(batch_done());
    EXPECT_FALSE(exists(inst.target));
}

// Only exactly one argument beginning with "-r" starts the removal by itself.
TEST(Kremove, OtherArgumentsWaitForTheUser) {
    for (const wchar_t* args : {L"-R", L"-r -r", L"/r"}) {
        FAKE_INSTALL inst("KRMARGS");
        inst.record([&] { UNINST_add_dir(inst.target.c_str()); });
        DIALOG dialog(inst, args);
        ASSERT_NE(nullptr, dialog.window);
        EXPECT_TRUE(dialog.program.wait_idle(30000)); // at rest, waiting for input
        EXPECT_EQ(START_TEXT, dialog.state());
        EXPECT_TRUE(exists(inst.at("UNINST.LST")));
        dialog.press(RM_ID_END);
        EXPECT_EQ(0, dialog.program.wait_exit(30000));
    }
}

// Without UNINST.LST nothing happens; the unattended run does not end by itself, and ends
// with a failure code when it is closed.
TEST(Kremove, MissingRecordKeepsWindowOpen) {
    FAKE_INSTALL inst("KRMNONE");
    put(inst.at("README.TXT"));
    DIALOG dialog(inst, L"-r");
    ASSERT_NE(nullptr, dialog.window);
    EXPECT_TRUE(eventually([&] { return dialog.log().find("nenalezen") != std::string::npos; }, 10000));
    EXPECT_NE(std::string::npos, dialog.log().find("Datový soubor odinstalace UNINST.LST nenalezen\r\n"));
    EXPECT_EQ(START_TEXT, dialog.state());
    EXPECT_TRUE(dialog.enabled(RM_ID_OK));
    EXPECT_TRUE(dialog.enabled(RM_ID_END));
    EXPECT_EQ(-1, dialog.program.wait_exit(500));
    dialog.press(RM_ID_END);
    EXPECT_EQ(1, dialog.program.wait_exit(30000));
    EXPECT_TRUE(exists(inst.at("README.TXT")));
    EXPECT_FALSE(exists(BATCH));
}

// UNINST.LST beside the program wins over the one in the directory above.
TEST(Kremove, RecordBesideProgramFirst) {
    FAKE_INSTALL inst("KRMNEAR");
    put(inst.at("EXE\\near.txt"));
    put(inst.at("far.txt"));
    inst.record([&] { UNINST_add_file(inst.at("EXE\\near.txt").c_str()); }, inst.exe);
    inst.record([&] { UNINST_add_file(inst.at("far.txt").c_str()); });
    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(batch_done());
    EXPECT_FALSE(exists(inst.at("EXE\\near.txt")));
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
    put(inst.at("Navrhy\\INDEX.DB"));
    inst.record([&] {
        UNINST_add_dir(inst.at("Navrhy").c_str());
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
    });
    DIALOG dialog(inst);
    ASSERT_NE(nullptr, dialog.window);
    dialog.press(RM_ID_OK);
    std::string log = dialog.log();
    EXPECT_NE(std::string::npos, log.find("Nelze zrušit adresář " + inst.at("Navrhy") + " (není prázdný)")) << log;
    EXPECT_NE(std::string::npos, log.find("Adresář " + inst.at("Navrhy") + " bude pravděpodobně zrušen")) << log;
    dialog.press(RM_ID_END);
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(batch_done());
    EXPECT_TRUE(exists(inst.at("Navrhy\\můj návrh.d32")));
    EXPECT_FALSE(exists(inst.at("Navrhy\\INDEX.DB")));
    EXPECT_FALSE(exists(inst.exe));
}

// The directory table has 30 slots: a 31st different directory is reported and, like all
// after it, left in place.
TEST(Kremove, ThirtyDirectoriesAtMost) {
    for (int dirs : {30, 32}) {
        FAKE_INSTALL inst("KRMMANY");
        std::vector<std::string> made;
        for (int i = 0; i < dirs; i++) {
            made.push_back(inst.at("D" + std::to_string(100 + i)));
            make_dirs(made.back());
        }
        inst.record([&] {
            for (const std::string& d : made) {
                UNINST_add_dir(d.c_str());
                UNINST_add_dir(d.c_str()); // the same directory takes no second slot
            }
        });
        DIALOG dialog(inst);
        ASSERT_NE(nullptr, dialog.window);
        dialog.press(RM_ID_OK);
        std::string log = dialog.log();
        EXPECT_EQ(dirs > 30, log.find("Příliš mnoho adresářů") != std::string::npos) << dirs;
        dialog.press(RM_ID_END);
        EXPECT_EQ(0, dialog.program.wait_exit(30000));
        EXPECT_TRUE(batch_done());
        for (int i = 0; i < dirs; i++)
            EXPECT_EQ(i >= 30, exists(made[i])) << made[i];
    }
}

// A tampered record touches nothing outside the installation: files and directories outside
// it (also by "..", by a name that only begins like the target, and by a stream name), keys
// outside the suite's and an extension the user gave to another program. A "%" in the
// program's directory reaches the batch as a literal character.
TEST(Kremove, TamperedRecordStaysInside) {
    const std::string out = "C:\\KRMEVIL_OUT", sibling = "C:\\KRMEVILX";
    remove_tree(out);
    remove_tree(sibling);
    make_dirs(out);
    make_dirs(sibling);
    put(out + "\\victim.txt");
    put(out + "\\victim.DB");
    put(sibling + "\\file.txt");
    set_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\KorvanTestOutside");
    set_key(HKEY_CLASSES_ROOT, ".krt", "txtfile");
    set_key(HKEY_CLASSES_ROOT, ".krx", "d32_file");
    set_key(HKEY_CLASSES_ROOT, "krt_file");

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
        FILE* f = _wfopen(W(inst.at("UNINST.LST")).c_str(), L"ab");
        ASSERT_NE(nullptr, f);
        fwrite(bytes, 1, sizeof bytes, f);
        fclose(f);
    }

    DIALOG dialog(inst);
    ASSERT_NE(nullptr, dialog.window);
    dialog.press(RM_ID_OK);
    EXPECT_EQ(DONE_TEXT, dialog.state());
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
    EXPECT_TRUE(batch_done());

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
    FAKE_INSTALL inst("KRMČESKÝ Ř", "Spouštění");
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
    });
    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(batch_done());
    EXPECT_FALSE(exists(inst.target));
}

// When the batch cannot be written in the root of the drive, it goes to the temporary
// directory and deletes itself there.
TEST(Kremove, BatchInTemporaryDirectory) {
    make_dirs(BATCH); // a directory of the batch's name takes its place
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    std::wstring temp_batch = std::wstring(temp) + L"~VXLRMV~.BAT";
    {
        FAKE_INSTALL inst("KRMTEMP");
        inst.record([&] {
            UNINST_add_dir(inst.target.c_str());
            UNINST_add_dir(inst.exe.c_str());
        });
        EXPECT_EQ(0, inst.run(L"-r"));
        EXPECT_TRUE(eventually([&] { return !exists(inst.target); }));
        EXPECT_TRUE(eventually([&] { return GetFileAttributesW(temp_batch.c_str()) == INVALID_FILE_ATTRIBUTES; }));
    }
    RemoveDirectoryW(W(BATCH).c_str());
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

TEST(KremovePlaces, WhatBelongsToTheInstallation) {
    RM_PLACES places;
    places.root = L"C:\\KRMX";
    places.menu_folders = {L"C:\\Menu\\Programs\\Korvan"};
    places.links = {L"C:\\Desk\\Korvan.LNK"};
    struct CASE {
        const char* path;
        bool file, dir;
    };
    const CASE cases[] = {
        {"C:\\KRMX", false, true},
        {"c:\\krmx\\EXE\\VXL5.EXE", true, true},
        {"C:\\KRMX\\EXE", true, true},
        {"C:\\KRMXY\\a", false, false},
        {"C:\\KRM", false, false},
        {"C:\\", false, false},
        {"C:\\Menu\\Programs\\Korvan", false, true},
        {"C:\\Menu\\Programs\\Korvan\\Korvan.LNK", true, false},
        {"C:\\Menu\\Programs\\Korvan\\odinstalace korvan.lnk", true, false},
        {"C:\\Menu\\Programs\\Korvan\\Jiný.LNK", false, false},
        {"C:\\Menu\\Programs", false, false},
        {"C:\\Desk\\Korvan.LNK", true, false},
        {"C:\\Desk\\Other.LNK", false, false},
        {"C:\\Desk", false, false},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(c.file, RM_file_allowed(places, W(c.path))) << c.path;
        EXPECT_EQ(c.dir, RM_dir_allowed(places, W(c.path))) << c.path;
    }
    EXPECT_TRUE(RM_at_or_below(L"C:\\KRMX", L"C:\\"));
    EXPECT_FALSE(RM_at_or_below(L"C:\\KRMX", L"D:\\"));
}

TEST(KremovePlaces, SuiteKeys) {
    for (const char* key : {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
                            "software\\microsoft\\windows\\currentversion\\uninstall\\korvan", "SOFTWARE\\VXL",
                            "SOFTWARE\\VXL\\Korvan", "Software\\VXL\\Korvan\\5"})
        EXPECT_TRUE(RM_hklm_key_allowed(key)) << key;
    for (const char* key : {"", "SOFTWARE", "SOFTWARE\\VXL\\Korvan\\6", "SOFTWARE\\VXL\\Korvan\\5\\x",
                            "SOFTWARE\\VXL\\", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"})
        EXPECT_FALSE(RM_hklm_key_allowed(key)) << key;
    EXPECT_FALSE(RM_hklm_key_allowed(nullptr));

    delete_key(HKEY_CLASSES_ROOT, ".krq");
    for (const char* key : {"d32_file", "S32_FILE", "l32_file\\DefaultIcon", "d32_file\\Shell", "s32_file\\shell\\open",
                            "l32_file\\Shell\\Open\\command", ".krq"})
        EXPECT_TRUE(RM_hkcr_key_allowed(key)) << key;
    for (const char* key : {"", "d32_file\\Shell\\Open\\command\\x", "x32_file", "d32_file\\Other", "txtfile", ".krqrs",
                            ".", ".k\\x", "..\\x"})
        EXPECT_FALSE(RM_hkcr_key_allowed(key)) << key;
    // An extension key belongs to the suite while it names one of the suite's file types.
    set_key(HKEY_CLASSES_ROOT, ".krq", "L32_FILE");
    EXPECT_TRUE(RM_hkcr_key_allowed(".krq"));
    set_key(HKEY_CLASSES_ROOT, ".krq", "krq_auto_file");
    EXPECT_FALSE(RM_hkcr_key_allowed(".KRQ"));
    delete_key(HKEY_CLASSES_ROOT, ".krq");
}
