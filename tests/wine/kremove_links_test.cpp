// The uninstaller against what can make a record's name lead elsewhere: links (Unix
// symbolic links inside the prefix: Wine 8 makes no Windows links, its CreateSymbolicLinkW
// does nothing), bind mounts, case twins, registry links, other paths to the installation,
// drive roots and the system's places; and its batch, its log and its unattended end.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "inst/urec.h"
#include "kremove_support.h"
#include "support/run.h"
#include "support/win_files.h"
#include "uninst/rm_ids.h"

namespace {

// Removes a tree from the Unix side at the end of a test, before anything else tidies up: a
// tidy-up through Windows calls would delete through the links what they lead to.
struct UNIX_TIDY {
    std::vector<std::string> paths;
    ~UNIX_TIDY() {
        for (const std::string& p : paths)
            unix_remove(p);
    }
};

// Unmounts a bind mount at the end of a test, or earlier.
struct UNMOUNT {
    std::string point;
    void now() {
        if (!point.empty()) unix_run("umount", "\"$(realpath " + sh_quote(point) + ")\"");
        point.clear();
    }
    ~UNMOUNT() { now(); }
};

// Where the system resolves a path, as GetFinalPathNameByHandleW gives it.
std::string final_path_of(const std::string& path) {
    HOLD_FILE h(CreateFileW(W(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return "";
    wchar_t buf[2048] = {};
    DWORD n = GetFinalPathNameByHandleW(h.get(), buf, 2048, 0);
    return n && n < 2048 ? WIDE_n(buf) : "";
}

const std::string VICTIM = "victim";

void put_victims(const std::string& dir, const std::vector<std::string>& names) {
    make_dirs(dir);
    for (const std::string& n : names)
        put(dir + "\\" + n, VICTIM);
}

// Every file there still holds what it held.
void expect_victims(const std::string& dir, const std::vector<std::string>& names, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
    for (const std::string& n : names)
        if (slurp(dir + "\\" + n) != VICTIM) ADD_FAILURE_AT(file, line) << dir << "\\" << n << " was touched";
}

bool log_has(const std::string& log, const std::string& line) {
    return log.find(line) != std::string::npos;
}

// Whether a path is a symbolic link on the Unix side.
bool unix_link(const std::string& windows_path) {
    return unix_run("test", "-L " + sh_quote(unix_path(windows_path))) == 0;
}

} // namespace

// A linked file inside the installation (also one the clean-up patterns match, and a
// shortcut in the Start menu) and a linked directory lead nowhere: what they lead to stays,
// also a file of the user's inside the installation; the links stay with a log line, since
// Wine deletes a link's target. The rest of the installation goes.
TEST(KremoveLinks, LinksLeadNothingOutside) {
    const std::string out = "C:\\KRMLNK_OUT";
    remove_tree(out);
    const std::vector<std::string> victims = {"victim.txt",       "victim.DB",     "victim.$$$", "victim.LNK",
                                              "sub\\victim2.txt", "sub\\INDEX.DB", "sub\\x.$1"};
    make_dirs(out + "\\sub");
    put_victims(out, victims);
    std::string menu = shell_folder(HKEY_LOCAL_MACHINE, L"Common Programs") + "\\Korvan";
    ASSERT_GT(menu.size(), 7u);
    unix_remove(menu);
    make_dirs(menu);

    unix_remove("C:\\KRMLNK");
    FAKE_INSTALL inst("KRMLNK");
    UNIX_TIDY tidy{{inst.target, menu + "\\Korvan.LNK"}};
    make_dirs(inst.at("LIB"));
    make_dirs(inst.at("Navrhy"));
    put(inst.at("LIB\\own.s32"));
    put(inst.at("Navrhy\\mine.d32"), VICTIM); // the user's
    std::string out_unix = unix_path(out);
    unix_symlink(out_unix + "/victim.txt", inst.at("LIB\\linked.s32"));
    unix_symlink("../Navrhy/mine.d32", inst.at("LIB\\inside.s32"));
    unix_symlink(out_unix + "/victim.DB", inst.at("Navrhy\\INDEX.DB"));
    unix_symlink(out_unix + "/victim.$$$", inst.at("Navrhy\\old.$$$"));
    unix_symlink(out_unix + "/sub", inst.at("Navrhy\\Out"));
    unix_symlink(out_unix + "/victim.LNK", menu + "\\Korvan.LNK");
    put(menu + "\\Odinstalace Korvan.LNK");
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_dir(inst.at("LIB").c_str());
        UNINST_add_dir(inst.at("Navrhy").c_str());
        UNINST_add_dir(inst.at("Navrhy\\Out").c_str());
        for (const char* f :
             {"LIB\\own.s32", "LIB\\linked.s32", "LIB\\inside.s32", "Navrhy\\Out\\victim2.txt", "Navrhy\\INDEX.DB"})
            UNINST_add_file(inst.target.c_str(), f);
        UNINST_add_dir(menu.c_str());
        UNINST_add_file(menu.c_str(), "Korvan.LNK");
        UNINST_add_file(menu.c_str(), "Odinstalace Korvan.LNK");
    });

    DIALOG dialog(inst.program());
    ASSERT_NE(nullptr, dialog.window);
    dialog.press(RM_ID_OK);
    EXPECT_EQ(KRM_DONE_TEXT, dialog.state());
    std::string log = dialog.log();
    for (const std::string& line :
         {"Zrušený soubor : " + inst.at("LIB\\own.s32") + " ",
          "Soubor " + inst.at("LIB\\linked.s32") + " je odkazem nebo leží za odkazem, zůstává beze změny",
          "Soubor " + inst.at("LIB\\inside.s32") + " je odkazem",
          "Soubor " + inst.at("Navrhy\\Out\\victim2.txt") + " je odkazem",
          "Soubor " + inst.at("Navrhy\\INDEX.DB") + " je odkazem", "Soubor " + menu + "\\Korvan.LNK je odkazem",
          "Adresář " + inst.at("Navrhy\\Out") + " je odkazem", "Soubor " + inst.at("Navrhy\\old.$$$") + " je odkazem"})
        EXPECT_TRUE(log_has(log, line)) << line << "\n" << log;
    dialog.press(RM_ID_END);
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(krm_batch_done());

    expect_victims(out, victims);
    expect_victims(inst.at("Navrhy"), {"mine.d32"});
    for (const char* link :
         {"LIB\\linked.s32", "LIB\\inside.s32", "Navrhy\\INDEX.DB", "Navrhy\\old.$$$", "Navrhy\\Out"})
        EXPECT_TRUE(unix_link(inst.at(link))) << link;
    EXPECT_TRUE(unix_link(menu + "\\Korvan.LNK"));
    EXPECT_FALSE(exists(inst.at("LIB\\own.s32")));
    EXPECT_FALSE(exists(menu + "\\Odinstalace Korvan.LNK"));
    EXPECT_FALSE(exists(inst.exe));
    EXPECT_FALSE(exists(inst.at("UNINST.LST")));
    tidy.paths.clear();
    unix_remove(inst.target);
    unix_remove(menu);
    remove_tree(out);
}

// UNINST.LST reached through a link could be any installation's record: nothing happens.
TEST(KremoveLinks, LinkedRecordChangesNothing) {
    const std::string out = "C:\\KRMLNKR_OUT";
    remove_tree(out);
    make_dirs(out);
    FAKE_INSTALL inst("KRMLNKR");
    UNIX_TIDY tidy{{inst.target}};
    put(inst.at("own.txt"), VICTIM);
    set_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5");
    // A record that names this installation, kept outside and linked in.
    inst.record(
        [&] {
            UNINST_add_dir(inst.target.c_str());
            UNINST_add_dir(inst.exe.c_str());
            UNINST_add_file(inst.target.c_str(), "own.txt");
            UNINST_add_hklm_key("SOFTWARE\\VXL\\Korvan\\5");
        },
        out);
    std::string record = slurp(out + "\\UNINST.LST");
    unix_symlink(unix_path(out) + "/UNINST.LST", inst.at("UNINST.LST"));

    DIALOG dialog(inst.program(), L"-r");
    ASSERT_NE(nullptr, dialog.window);
    EXPECT_TRUE(eventually([&] { return log_has(dialog.log(), "je odkazem na"); }, 10000)) << dialog.log();
    EXPECT_EQ(1, dialog.program.wait_exit(30000));
    EXPECT_EQ(VICTIM, slurp(inst.at("own.txt")));
    EXPECT_EQ(record, slurp(out + "\\UNINST.LST"));
    EXPECT_TRUE(unix_link(inst.at("UNINST.LST")));
    EXPECT_TRUE(exists(inst.program()));
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5"));
    EXPECT_FALSE(exists(KRM_BATCH));
    delete_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5");
    delete_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan");
    delete_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL");
    tidy.paths.clear();
    unix_remove(inst.target);
    remove_tree(out);
}

// A directory and a file bind-mounted below the installation from outside: no final path
// shows them, the mount table does. What they show stays. (Needs a root that may mount;
// skipped elsewhere.)
TEST(KremoveLinks, BindMountsBelowInstallation) {
    const std::string out = "C:\\KRMBIND_OUT";
    remove_tree(out);
    const std::vector<std::string> victims = {"victim.txt", "INDEX.DB", "x.$$$", "bound.s32"};
    put_victims(out, victims);
    FAKE_INSTALL inst("KRMBIND");
    make_dirs(inst.at("Navrhy\\Mnt"));
    make_dirs(inst.at("LIB"));
    put(inst.at("LIB\\bound.s32"));
    put(inst.at("LIB\\own.s32"));
    UNMOUNT dir_mount, file_mount;
    // mount takes "c:" in a path for a network name: the paths go without the drive links.
    auto real = [](const std::string& path) { return "\"$(realpath " + sh_quote(unix_path(path)) + ")\""; };
    if (unix_run("mount", "--bind " + real(out) + " " + real(inst.at("Navrhy\\Mnt"))) != 0)
        GTEST_SKIP() << "bind mounts cannot be made here (mount needs root)";
    dir_mount.point = unix_path(inst.at("Navrhy\\Mnt"));
    ASSERT_EQ(0, unix_run("mount", "--bind " + real(out + "\\bound.s32") + " " + real(inst.at("LIB\\bound.s32"))));
    file_mount.point = unix_path(inst.at("LIB\\bound.s32"));
    ASSERT_TRUE(exists(inst.at("Navrhy\\Mnt\\victim.txt")));
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_dir(inst.at("LIB").c_str());
        UNINST_add_dir(inst.at("Navrhy").c_str());
        UNINST_add_dir(inst.at("Navrhy\\Mnt").c_str());
        for (const char* f : {"LIB\\own.s32", "LIB\\bound.s32", "Navrhy\\Mnt\\victim.txt"})
            UNINST_add_file(inst.target.c_str(), f);
    });

    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(eventually([&] { return !exists(inst.exe); }));
    expect_victims(out, victims);
    EXPECT_FALSE(exists(inst.at("LIB\\own.s32")));
    EXPECT_TRUE(exists(inst.at("Navrhy\\Mnt\\INDEX.DB")));
    file_mount.now();
    dir_mount.now();
    expect_victims(out, victims);
    remove_tree(out);
}

// A directory whose name differs from the installation's only in case is another directory
// on a case-sensitive file system (Wine on Linux): nothing of it goes.
TEST(KremoveLinks, CaseTwinIsAnotherDirectory) {
    FAKE_INSTALL inst("KRMCASE");
    const std::string twin = "C:\\krmcase";
    UNIX_TIDY tidy{{twin}};
    make_dirs(inst.at("LIB"));
    ASSERT_EQ(0, unix_run("mkdir", "-p " + sh_quote(unix_dosdevices() + "/c:/krmcase/EXE")));
    ASSERT_EQ(0, unix_run("mkdir", "-p " + sh_quote(unix_dosdevices() + "/c:/KRMCASE/lib")));
    const std::vector<std::string> victims = {"victim.txt", "INDEX.DB", "EXE\\VXL5.EXE"};
    put_victims(twin, victims);
    put(inst.at("own.txt"));
    put(inst.at("LIB\\own.s32"));
    put(inst.at("lib\\theirs.s32"), VICTIM); // a twin inside: "lib" is not "LIB" either
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_dir(inst.at("LIB").c_str());
        UNINST_add_file(inst.target.c_str(), "own.txt");
        UNINST_add_file(inst.target.c_str(), "LIB\\own.s32");
        UNINST_add_dir(twin.c_str());
        UNINST_add_dir((twin + "\\EXE").c_str());
        UNINST_add_file(twin.c_str(), "victim.txt");
        UNINST_add_file(twin.c_str(), "EXE\\VXL5.EXE");
    });
    EXPECT_EQ(0, inst.run(L"-r"));
    EXPECT_TRUE(krm_batch_done());
    expect_victims(twin, victims);
    expect_victims(inst.at("lib"), {"theirs.s32"});
    EXPECT_FALSE(exists(inst.at("own.txt")));
    EXPECT_FALSE(exists(inst.at("LIB\\own.s32")));
    EXPECT_FALSE(exists(inst.exe));
}

// Where the suite's key names are registry links, the links go as links (or stay when they
// lead to the key's parents), and the keys they lead to stay.
TEST(KremoveLinks, RegistryLinksGoAsLinks) {
    const wchar_t* app_path = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE";
    for (const char* k : {"SOFTWARE\\KorvanLinkVictim\\Korvan\\5", "SOFTWARE\\KorvanLinkVictim2\\Sub"})
        set_key(HKEY_LOCAL_MACHINE, k, "v");
    set_key(HKEY_CLASSES_ROOT, "krm_victim_file\\Shell\\Open\\command", "v");
    reg_make_link(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VXL", L"\\REGISTRY\\MACHINE\\SOFTWARE\\KorvanLinkVictim");
    reg_make_link(HKEY_LOCAL_MACHINE, app_path, L"\\REGISTRY\\MACHINE\\SOFTWARE\\KorvanLinkVictim2");
    reg_make_link(HKEY_CLASSES_ROOT, L"d32_file", L"\\REGISTRY\\MACHINE\\SOFTWARE\\Classes\\krm_victim_file");
    reg_make_link(HKEY_CLASSES_ROOT, L".d32", L"\\REGISTRY\\MACHINE\\SOFTWARE\\Classes\\krm_victim_file");
    ASSERT_TRUE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5")); // through the link

    FAKE_INSTALL inst("KRMREGL");
    put(inst.at("own.txt"));
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_file(inst.target.c_str(), "own.txt");
        UNINST_add_hklm_key(WIDE_n(app_path).c_str());
        UNINST_add_hkcr_key(".d32");
        UNINST_add_hkcr_key("d32_file\\Shell\\Open\\command");
        UNINST_add_hkcr_key("d32_file\\Shell\\Open");
        UNINST_add_hkcr_key("d32_file\\Shell");
        UNINST_add_hkcr_key("d32_file");
        UNINST_add_hklm_key("SOFTWARE\\VXL\\Korvan\\5");
        UNINST_add_hklm_key("SOFTWARE\\VXL\\Korvan");
        UNINST_add_hklm_key("SOFTWARE\\VXL");
    });
    DIALOG dialog(inst.program());
    ASSERT_NE(nullptr, dialog.window);
    dialog.press(RM_ID_OK);
    std::string log = dialog.log();
    for (const std::string& line :
         {std::string(
              "Z registru byl odstraněn odkaz (klíč, na který vede, zůstává):\r\n   HKEY_CLASSES_ROOT\\d32_file\r\n"),
          std::string("Klíč registru HKEY_CLASSES_ROOT\\d32_file\\Shell\\Open\\command leží za odkazem v registru"),
          std::string("Klíč registru HKEY_LOCAL_MACHINE\\SOFTWARE\\VXL\\Korvan\\5 leží za odkazem v registru"),
          std::string("odkaz (klíč, na který vede, zůstává):\r\n   HKEY_LOCAL_MACHINE\\SOFTWARE\\VXL\r\n")})
        EXPECT_TRUE(log_has(log, line)) << line << "\n" << log;
    dialog.press(RM_ID_END);
    EXPECT_EQ(0, dialog.program.wait_exit(30000));
    EXPECT_TRUE(krm_batch_done());

    for (const char* k : {"SOFTWARE\\KorvanLinkVictim\\Korvan\\5", "SOFTWARE\\KorvanLinkVictim2\\Sub"})
        EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, k)) << k;
    EXPECT_TRUE(key_exists(HKEY_CLASSES_ROOT, "krm_victim_file\\Shell\\Open\\command"));
    for (const wchar_t* k : {L"SOFTWARE\\VXL", app_path}) {
        EXPECT_FALSE(reg_is_link(HKEY_LOCAL_MACHINE, k)) << WIDE_n(k);
        EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, WIDE_n(k))) << WIDE_n(k);
    }
    for (const wchar_t* k : {L"d32_file", L".d32"})
        EXPECT_FALSE(reg_is_link(HKEY_CLASSES_ROOT, k)) << WIDE_n(k);
    EXPECT_FALSE(exists(inst.target));

    for (const wchar_t* k : {L"SOFTWARE\\VXL", app_path})
        reg_delete_link(HKEY_LOCAL_MACHINE, k);
    for (const wchar_t* k : {L"d32_file", L".d32"})
        reg_delete_link(HKEY_CLASSES_ROOT, k);
    for (const char* k :
         {"SOFTWARE\\KorvanLinkVictim\\Korvan\\5", "SOFTWARE\\KorvanLinkVictim\\Korvan", "SOFTWARE\\KorvanLinkVictim",
          "SOFTWARE\\KorvanLinkVictim2\\Sub", "SOFTWARE\\KorvanLinkVictim2"})
        delete_key(HKEY_LOCAL_MACHINE, k);
    for (const char* k : {"krm_victim_file\\Shell\\Open\\command", "krm_victim_file\\Shell\\Open",
                          "krm_victim_file\\Shell", "krm_victim_file"})
        delete_key(HKEY_CLASSES_ROOT, k);
}

namespace {

// A kremove placed at `program` with a UNINST.LST in `record_dir` naming victims; it must
// refuse and change nothing.
void expect_refused(const std::string& program, const std::string& record_dir, const std::string& victim_dir) {
    SCOPED_TRACE(program);
    make_dirs(program.substr(0, program.find_last_of('\\')));
    ASSERT_TRUE(CopyFileW((build_dir() + L"KREMOVE.exe").c_str(), W(program).c_str(), FALSE));
    put(victim_dir + "\\krm_victim.txt", VICTIM);
    put(victim_dir + "\\krm_victim.DB", VICTIM);
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryW(W(record_dir).c_str()));
    INST_open_uninstall_record();
    UNINST_add_file(victim_dir.c_str(), "krm_victim.txt");
    UNINST_add_dir(victim_dir.c_str());
    UNINST_add_dir(record_dir.c_str());
    INST_close_uninstall_record();
    SetCurrentDirectoryW(old);
    std::string record = record_dir + (record_dir.back() == '\\' ? "" : "\\") + "UNINST.LST";
    std::string before = slurp(record);

    EXPECT_EQ(1, run_program(W(program), L"-r", L"", 60000));
    expect_victims(victim_dir, {"krm_victim.txt", "krm_victim.DB"});
    EXPECT_EQ(before, slurp(record));
    EXPECT_TRUE(exists(program));
    EXPECT_FALSE(exists(KRM_BATCH));
    DeleteFileW(W(record).c_str());
    DeleteFileW(W(program).c_str());
    DeleteFileW(W(victim_dir + "\\krm_victim.txt").c_str());
    DeleteFileW(W(victim_dir + "\\krm_victim.DB").c_str());
}

std::string windows_dir() {
    wchar_t dir[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(dir, MAX_PATH + 1);
    return WIDE_n(dir);
}

std::string known(int csidl) {
    wchar_t dir[MAX_PATH + 1] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, dir);
    return WIDE_n(dir);
}

} // namespace

// An installation whose directory is a drive's root, the Windows directory, a program-files
// or profile root is none: "at or below it" would be the whole drive or the system.
TEST(KremoveRoots, DriveRootsAndSystemPlacesAreRefused) {
    expect_refused("C:\\KREMOVE.EXE", "C:\\", windows_dir());
    make_dirs("C:\\EXE");
    expect_refused("C:\\EXE\\KREMOVE.EXE", "C:\\", windows_dir());
    RemoveDirectoryW(L"C:\\EXE");
    expect_refused(windows_dir() + "\\KRMEXE\\KREMOVE.EXE", windows_dir(), windows_dir());
    RemoveDirectoryW(W(windows_dir() + "\\KRMEXE").c_str());
    std::string program_files = known(CSIDL_PROGRAM_FILES);
    expect_refused(program_files + "\\KRMEXE\\KREMOVE.EXE", program_files, windows_dir());
    RemoveDirectoryW(W(program_files + "\\KRMEXE").c_str());
    std::string profile = known(CSIDL_PROFILE);
    std::string profiles = profile.substr(0, profile.find_last_of('\\'));
    expect_refused(profiles + "\\KRMEXE\\KREMOVE.EXE", profiles, profile);
    RemoveDirectoryW(W(profiles + "\\KRMEXE").c_str());

    // The log says why.
    make_dirs("C:\\EXE");
    CopyFileW((build_dir() + L"KREMOVE.exe").c_str(), L"C:\\EXE\\KREMOVE.EXE", FALSE);
    SetCurrentDirectoryW(L"C:\\");
    INST_open_uninstall_record();
    UNINST_add_dir("C:\\EXE");
    INST_close_uninstall_record();
    {
        DIALOG dialog("C:\\EXE\\KREMOVE.EXE");
        ASSERT_NE(nullptr, dialog.window);
        dialog.press(RM_ID_OK);
        EXPECT_TRUE(log_has(dialog.log(), "Adresář C:\\ je kořenem disku nebo adresářem systému, instalace v něm "
                                          "nemůže být odstraněna"))
            << dialog.log();
        EXPECT_EQ(KRM_START_TEXT, dialog.state());
        dialog.press(RM_ID_END);
        EXPECT_EQ(0, dialog.program.wait_exit(30000));
    }
    EXPECT_TRUE(exists("C:\\EXE\\KREMOVE.EXE"));
    EXPECT_TRUE(exists("C:\\UNINST.LST"));
    DeleteFileW(L"C:\\UNINST.LST");
    remove_tree("C:\\EXE");
}

// Another path to the same installation (another drive letter, a copy, a link) never leaves
// it half removed: the records that do not belong to the directory the program was started
// from change nothing; a path that leads to the recorded directory removes it all.
TEST(KremoveRoots, AnotherPathToTheInstallation) {
    FAKE_INSTALL inst("KRMDUP");
    UNIX_TIDY tidy{{"C:\\KRMDUPALIAS"}};
    put(inst.at("own.txt"), VICTIM);
    make_dirs(inst.at("LIB"));
    put(inst.at("LIB\\a.s32"), VICTIM);
    set_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5");
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_dir(inst.exe.c_str());
        UNINST_add_dir(inst.at("LIB").c_str());
        UNINST_add_file(inst.target.c_str(), "own.txt");
        UNINST_add_file(inst.target.c_str(), "LIB\\a.s32");
        UNINST_add_file(inst.target.c_str(), "EXE\\KREMOVE.EXE");
        UNINST_add_hklm_key("SOFTWARE\\VXL\\Korvan\\5");
    });
    std::string record = slurp(inst.at("UNINST.LST"));
    auto unchanged = [&] {
        expect_victims(inst.target, {"own.txt", "LIB\\a.s32"});
        EXPECT_EQ(record, slurp(inst.at("UNINST.LST")));
        EXPECT_TRUE(exists(inst.program()));
        EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5"));
        EXPECT_FALSE(exists(KRM_BATCH));
    };

    // A second drive letter for the installation's directory.
    std::string letter = unix_dosdevices() + "/k:";
    unix_run("rm", "-f " + sh_quote(letter));
    ASSERT_EQ(0, unix_run("ln", "-s " + sh_quote(unix_path(inst.target)) + " " + sh_quote(letter)));
    EXPECT_TRUE(eventually([] { return exists("K:\\EXE\\KREMOVE.EXE"); }, 10000));
    // Wine names a directory by the drive whose root is nearest: the installation is K:\ now.
    EXPECT_TRUE(eventually([&] { return final_path_of(inst.target) == "\\\\?\\K:\\"; }, 10000));
    EXPECT_EQ(1, run_program(L"K:\\EXE\\KREMOVE.EXE", L"-r", L"", 60000));
    unchanged();
    unix_run("rm", "-f " + sh_quote(letter));
    EXPECT_TRUE(eventually([&] { return final_path_of(inst.target) == "\\\\?\\" + inst.target; }, 10000));

    // A copy of the installation's program and record somewhere else.
    remove_tree("C:\\KRMDUPCOPY");
    make_dirs("C:\\KRMDUPCOPY\\EXE");
    CopyFileW(W(inst.program()).c_str(), L"C:\\KRMDUPCOPY\\EXE\\KREMOVE.EXE", FALSE);
    CopyFileW(W(inst.at("UNINST.LST")).c_str(), L"C:\\KRMDUPCOPY\\UNINST.LST", FALSE);
    put("C:\\KRMDUPCOPY\\own.txt", VICTIM);
    EXPECT_EQ(1, run_program(L"C:\\KRMDUPCOPY\\EXE\\KREMOVE.EXE", L"-r", L"", 60000));
    unchanged();
    expect_victims("C:\\KRMDUPCOPY", {"own.txt"});
    EXPECT_TRUE(exists("C:\\KRMDUPCOPY\\UNINST.LST"));
    remove_tree("C:\\KRMDUPCOPY");

    // A directory link that leads to the installation's directory: the same installation.
    ASSERT_EQ(0, unix_run("ln", "-s KRMDUP " + sh_quote(unix_dosdevices() + "/c:/KRMDUPALIAS")));
    EXPECT_EQ(0, run_program(L"C:\\KRMDUPALIAS\\EXE\\KREMOVE.EXE", L"-r", L"", 60000));
    EXPECT_TRUE(krm_batch_done());
    EXPECT_FALSE(exists(inst.target));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5"));
    delete_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan\\5");
    delete_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan");
    delete_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL");
}

// The batch is created as a new file: an existing \~VXLRMV~.BAT, whatever it is (another
// removal's batch still running, a hard link, a link or a dangling link), is left as it was
// and never written through; the batch takes the next free name and deletes itself there.
TEST(KremoveBatch, NeverWrittenThrough) {
    const std::string out = "C:\\KRMBAT_OUT";
    for (int form = 0; form < 4; form++) {
        SCOPED_TRACE(form);
        remove_tree(out);
        put_victims(out, {"victim.txt"});
        unix_remove(KRM_BATCH);
        switch (form) {
        case 0:
            ASSERT_TRUE(CreateHardLinkW(W(KRM_BATCH).c_str(), W(out + "\\victim.txt").c_str(), nullptr));
            break;
        case 1:
            unix_symlink(unix_path(out) + "/victim.txt", KRM_BATCH);
            break;
        case 2:
            unix_symlink(unix_path(out) + "/created.txt", KRM_BATCH);
            break;
        case 3:
            put(KRM_BATCH, "old batch");
            break;
        }
        {
            FAKE_INSTALL inst("KRMBATL");
            inst.record([&] {
                UNINST_add_dir(inst.target.c_str());
                UNINST_add_dir(inst.exe.c_str());
            });
            EXPECT_EQ(0, inst.run(L"-r"));
            EXPECT_TRUE(eventually([&] { return !exists(inst.target); }));
            EXPECT_TRUE(krm_batch_done(KRM_BATCH));
        }
        expect_victims(out, {"victim.txt"});
        EXPECT_FALSE(exists(out + "\\created.txt"));
        if (form == 3) {
            EXPECT_EQ("old batch", slurp(KRM_BATCH));
        }
        EXPECT_EQ(0, unix_run("test", "-e " + sh_quote(unix_path(KRM_BATCH)) + " -o -L " +
                                          sh_quote(unix_path(KRM_BATCH)))); // left as it was
        unix_remove(KRM_BATCH);
    }
    remove_tree(out);
}

// Two removals at once (two installations on one drive): each writes its own batch, neither
// replaces the other's, and both installations go to nothing.
TEST(KremoveBatch, TwoRemovalsAtOnce) {
    FAKE_INSTALL first("KRMTWO1"), second("KRMTWO2");
    for (FAKE_INSTALL* inst : {&first, &second}) {
        make_dirs(inst->at("LIB"));
        put(inst->at("LIB\\own.s32"));
        inst->record([&] {
            UNINST_add_dir(inst->target.c_str());
            UNINST_add_dir(inst->exe.c_str());
            UNINST_add_dir(inst->at("LIB").c_str());
            UNINST_add_file(inst->at("LIB\\own.s32").c_str());
        });
    }
    RUNNING_PROGRAM a(W(first.program()), L"-r", L""), b(W(second.program()), L"-r", L"");
    EXPECT_EQ(0, a.wait_exit(60000));
    EXPECT_EQ(0, b.wait_exit(60000));
    EXPECT_TRUE(krm_batch_done());
    EXPECT_TRUE(eventually([&] { return !exists(first.target) && !exists(second.target); }));
}

namespace {

// Names with every CP1250 character from 0x80 up in each place a log line can have it: right
// after a backslash, after a digit, doubled after punctuation, after a letter.
// Names that differ only in case are left out: they would name one file.
std::vector<std::string> every_letter_names() {
    std::vector<std::string> names, lower;
    for (int b = 0x80; b <= 0xFF; b++) {
        std::string c(1, (char)b);
        for (const std::string& name : {c + ".txt", "1" + c, "-" + c + c, "a" + c}) {
            std::wstring w = W(name);
            CharLowerBuffW(&w[0], (DWORD)w.size());
            std::string key = WIDE_n(w.c_str());
            bool known = false;
            for (const std::string& k : lower)
                known = known || k == key;
            if (known) continue;
            lower.push_back(key);
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

// No CP1250 letter in a file name stops the removal (some crashed Wine's text layout in the
// log's edit control); the log shows every deleted file.
TEST(KremoveLog, EveryCp1250LetterInFileNames) {
    std::vector<std::string> names = every_letter_names();
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended);
        FAKE_INSTALL inst("KRMZNAKY", "EXE");
        make_dirs("C:\\ˇ˛˝ mimo");
        put("C:\\ˇ˛˝ mimo\\ˇ", VICTIM);
        make_dirs(inst.at("Návrhy ˇ˛˝"));
        for (const std::string& n : names) {
            put(inst.at(n));
            put(inst.at("Návrhy ˇ˛˝\\" + n));
        }
        inst.record([&] {
            UNINST_add_dir(inst.target.c_str());
            UNINST_add_dir(inst.exe.c_str());
            UNINST_add_dir(inst.at("Návrhy ˇ˛˝").c_str());
            for (const std::string& n : names) {
                UNINST_add_file(inst.target.c_str(), n.c_str());
                UNINST_add_file(inst.at("Návrhy ˇ˛˝").c_str(), n.c_str());
            }
            UNINST_add_file("C:\\ˇ˛˝ mimo\\ˇ"); // refused, logged with its name
        });
        if (unattended) {
            EXPECT_EQ(0, inst.run(L"-r"));
        } else {
            DIALOG dialog(inst.program());
            ASSERT_NE(nullptr, dialog.window);
            dialog.press(RM_ID_OK);
            EXPECT_EQ(KRM_DONE_TEXT, dialog.state());
            std::string log = dialog.log();
            for (const std::string& n : names) {
                EXPECT_TRUE(log_has(log, "Zrušený soubor : " + inst.at(n) + " \r\n")) << n;
                EXPECT_TRUE(log_has(log, "Zrušený soubor : " + inst.at("Návrhy ˇ˛˝\\" + n) + " \r\n")) << n;
            }
            EXPECT_TRUE(log_has(log, "Soubor C:\\ˇ˛˝ mimo\\ˇ nepatří k instalaci Korvan"));
            dialog.press(RM_ID_END);
            EXPECT_EQ(0, dialog.program.wait_exit(30000));
        }
        EXPECT_TRUE(krm_batch_done());
        EXPECT_FALSE(exists(inst.target));
        expect_victims("C:\\ˇ˛˝ mimo", {"ˇ"});
        remove_tree("C:\\ˇ˛˝ mimo");
    }
}

// A record that cannot be read (held without sharing by another program) ends an unattended
// run by itself with the code of a record in use (3); nothing changes. A directory named
// UNINST.LST ends it with the code of nothing done (1).
// (A byte-range lock would make the reading fail on Windows; Wine does not hold reads to it.)
TEST(Kremove, UnreadableRecordEndsUnattendedRun) {
    FAKE_INSTALL inst("KRMLOCK");
    put(inst.at("own.txt"), VICTIM);
    inst.record([&] {
        UNINST_add_dir(inst.target.c_str());
        UNINST_add_file(inst.target.c_str(), "own.txt");
    });
    {
        HOLD_FILE held(
            CreateFileW(W(inst.at("UNINST.LST")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(3, inst.run(L"-r"));
    }
    expect_victims(inst.target, {"own.txt"});
    EXPECT_TRUE(exists(inst.at("UNINST.LST")));
    DeleteFileW(W(inst.at("UNINST.LST")).c_str());
    make_dirs(inst.at("UNINST.LST"));
    EXPECT_EQ(1, inst.run(L"-r"));
    expect_victims(inst.target, {"own.txt"});
    EXPECT_TRUE(exists(inst.program()));
    EXPECT_FALSE(exists(KRM_BATCH));
}

// The directories the installer made above the target go when they are empty (nothing of
// the user's there is touched, no clean-up patterns there); read-only files of the
// installation and a read-only UNINST.LST go; a read-only file that has another name (a
// hard link) outside stays, with its flag.
TEST(Kremove, DirectoriesAboveAndReadOnlyFiles) {
    remove_tree("C:\\KRMUP_A");
    remove_tree("C:\\KRMUP_B");
    remove_tree("C:\\KRMUP_OUT");
    put_victims("C:\\KRMUP_OUT", {"shared.txt"});
    {
        FAKE_INSTALL inst("KRMUP_A\\B\\KRM");
        put(inst.at("README.TXT"));
        SetFileAttributesW(W(inst.at("README.TXT")).c_str(), FILE_ATTRIBUTE_READONLY);
        ASSERT_TRUE(CreateHardLinkW(W(inst.at("shared.txt")).c_str(), L"C:\\KRMUP_OUT\\shared.txt", nullptr));
        SetFileAttributesW(L"C:\\KRMUP_OUT\\shared.txt", FILE_ATTRIBUTE_READONLY);
        inst.record([&] {
            UNINST_add_dir("C:\\KRMUP_A");
            UNINST_add_dir("C:\\KRMUP_A\\B");
            UNINST_add_dir(inst.target.c_str());
            UNINST_add_dir(inst.exe.c_str());
            UNINST_add_file(inst.target.c_str(), "README.TXT");
            UNINST_add_file(inst.target.c_str(), "shared.txt");
        });
        SetFileAttributesW(W(inst.at("UNINST.LST")).c_str(), FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(0, inst.run(L"-r"));
        EXPECT_TRUE(eventually([] { return !exists("C:\\KRMUP_A\\B\\KRM\\EXE"); }));
        EXPECT_FALSE(exists(inst.at("README.TXT")));
        EXPECT_FALSE(exists(inst.at("UNINST.LST")));
        expect_victims("C:\\KRMUP_OUT", {"shared.txt"});
        EXPECT_NE(0u, GetFileAttributesW(L"C:\\KRMUP_OUT\\shared.txt") & FILE_ATTRIBUTE_READONLY);
        // Its other name keeps the installation's directory and those above.
        EXPECT_TRUE(exists(inst.at("shared.txt")));
        SetFileAttributesW(L"C:\\KRMUP_OUT\\shared.txt", FILE_ATTRIBUTE_NORMAL);
    }
    remove_tree("C:\\KRMUP_A");
    {
        FAKE_INSTALL inst("KRMUP_B\\B\\KRM");
        put("C:\\KRMUP_B\\users.txt", VICTIM);
        put("C:\\KRMUP_B\\INDEX.DB", VICTIM);
        inst.record([&] {
            UNINST_add_dir("C:\\KRMUP_B");
            UNINST_add_dir("C:\\KRMUP_B\\B");
            UNINST_add_dir(inst.target.c_str());
            UNINST_add_dir(inst.exe.c_str());
        });
        EXPECT_EQ(0, inst.run(L"-r"));
        EXPECT_TRUE(eventually([] { return !exists("C:\\KRMUP_B\\B"); }));
        expect_victims("C:\\KRMUP_B", {"users.txt", "INDEX.DB"});
    }
    {
        // All of them, empty, go also when the record is beside the program.
        FAKE_INSTALL inst("KRMUP_A\\B\\KRM");
        inst.record(
            [&] {
                UNINST_add_dir("C:\\KRMUP_A");
                UNINST_add_dir("C:\\KRMUP_A\\B");
                UNINST_add_dir(inst.target.c_str());
                UNINST_add_dir(inst.exe.c_str());
            },
            inst.exe);
        EXPECT_EQ(0, inst.run(L"-r"));
        EXPECT_TRUE(eventually([] { return !exists("C:\\KRMUP_A"); }));
    }
    remove_tree("C:\\KRMUP_A");
    remove_tree("C:\\KRMUP_B");
    remove_tree("C:\\KRMUP_OUT");
}
