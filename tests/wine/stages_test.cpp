// The late installation stages against Wine's real registry, shell links, files and
// processes: shortcuts, registration, help check and function list.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/co.h"
#include "common/fe.h"
#include "common/hold.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/reg.h"
#include "inst/urec.h"
#include "support/run.h"
#include "support/script.h"
#include "support/win_files.h"
#include "swin/wco.h"

namespace fs = std::filesystem;

namespace {

// A target with a Czech letter. Wine keeps a link's target path in the prefix's ANSI code
// page, so it is one that page has as well; letters of CP1250 alone are in the texts.
const char TARGET[] = "C:\\KTést1\\";
const char SHELL_ROOT[] = "C:\\KTEST_SHELL";
const wchar_t SHELL_FOLDERS[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";


// Keeps a registry value for the life of the object and puts the old one back afterwards.
class SAVED_VALUE {
public:
    SAVED_VALUE(HKEY root, const std::wstring& key, const wchar_t* name) : root(root), key(key), name(name) {
        DWORD size = sizeof old;
        present = RegGetValueW(root, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, old, &size) == ERROR_SUCCESS;
        old_size = size;
    }
    ~SAVED_VALUE() {
        if (present)
            reg_put(root, key, name, type, old, old_size);
        else
            RegDeleteKeyValueW(root, key.c_str(), name);
    }

private:
    HKEY root;
    std::wstring key;
    const wchar_t* name;
    bool present;
    DWORD type = 0, old_size = 0;
    BYTE old[4096];
};

// Wine's loader does not load a library whose override is set to nothing.
class DLL_DISABLED {
public:
    explicit DLL_DISABLED(const wchar_t* name) : saved(HKEY_CURRENT_USER, KEY, name) {
        reg_put_text(HKEY_CURRENT_USER, KEY, name, L"");
    }

private:
    static constexpr const wchar_t* KEY = L"Software\\Wine\\DllOverrides";
    SAVED_VALUE saved;
};

// The shell folders of the prefix, pointed into a test directory for the life of the
// object: the desktop of Wine's prefix is the Unix home, which a test must not litter.
class SHELL_FOLDERS_HERE {
public:
    std::string common_programs = std::string(SHELL_ROOT) + "\\Společné\\Programs";
    std::string user_programs = std::string(SHELL_ROOT) + "\\Uživatel\\Programs";
    std::string desktop = std::string(SHELL_ROOT) + "\\Plocha";
    std::string app_data = std::string(SHELL_ROOT) + "\\Data";
    std::string quick_launch = app_data + "\\Microsoft\\Internet Explorer\\Quick Launch";

    SHELL_FOLDERS_HERE() {
        std::error_code ec;
        fs::remove_all(W(SHELL_ROOT), ec);
        for (const std::string* d : {&common_programs, &user_programs, &desktop, &quick_launch})
            fs::create_directories(W(*d));
        // The shell rewrites the legacy values from the user's choices whenever it looks at
        // a folder, so both are set.
        for (const wchar_t* key : {SHELL_FOLDERS, USER_SHELL_FOLDERS}) {
            DWORD type = key == SHELL_FOLDERS ? REG_SZ : REG_EXPAND_SZ;
            set(HKEY_LOCAL_MACHINE, key, L"Common Programs", type, common_programs);
            set(HKEY_CURRENT_USER, key, L"Programs", type, user_programs);
            set(HKEY_CURRENT_USER, key, L"Desktop", type, desktop);
            set(HKEY_CURRENT_USER, key, L"AppData", type, app_data);
        }
    }
    ~SHELL_FOLDERS_HERE() {
        // The stages leave the current directory in one of the folders.
        SetCurrentDirectoryW(L"C:\\");
        std::error_code ec;
        fs::remove_all(W(SHELL_ROOT), ec);
    }

private:
    static constexpr const wchar_t* USER_SHELL_FOLDERS =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    SAVED_VALUE saved[8] = {{HKEY_LOCAL_MACHINE, SHELL_FOLDERS, L"Common Programs"},
                            {HKEY_CURRENT_USER, SHELL_FOLDERS, L"Programs"},
                            {HKEY_CURRENT_USER, SHELL_FOLDERS, L"Desktop"},
                            {HKEY_CURRENT_USER, SHELL_FOLDERS, L"AppData"},
                            {HKEY_LOCAL_MACHINE, USER_SHELL_FOLDERS, L"Common Programs"},
                            {HKEY_CURRENT_USER, USER_SHELL_FOLDERS, L"Programs"},
                            {HKEY_CURRENT_USER, USER_SHELL_FOLDERS, L"Desktop"},
                            {HKEY_CURRENT_USER, USER_SHELL_FOLDERS, L"AppData"}};

    static void set(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const std::string& path) {
        std::wstring w = W(path);
        reg_put(root, key, name, type, w.c_str(), (DWORD)((w.size() + 1) * sizeof(wchar_t)));
    }
};

// Removes the suite's registry keys before and after a test.
class SUITE_KEYS_REMOVED {
public:
    SUITE_KEYS_REMOVED() { remove(); }
    ~SUITE_KEYS_REMOVED() { remove(); }

private:
    static void remove() {
        for (const wchar_t* k : {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
                                 L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan", L"SOFTWARE\\VXL"})
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, k);
        for (const char* k : {".d32", ".s32", ".l32", ".dsn", ".šab", "d32_file", "s32_file", "l32_file"})
            RegDeleteTreeW(HKEY_CLASSES_ROOT, W(k).c_str());
    }
};

struct LINK {
    std::wstring path, description, work_dir, arguments;
};

// A shortcut file read back through the shell's own link object.
LINK read_link(const std::string& file) {
    LINK link;
    COM_SCOPE com;
    HOLD_COM<IShellLinkW> shell_link;
    HOLD_COM<IPersistFile> persist;
    wchar_t text[INFOTIPSIZE + 1];
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell_link.out())) &&
        SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, persist.out())) &&
        SUCCEEDED(persist->Load(W(file).c_str(), STGM_READ))) {
        if (SUCCEEDED(shell_link->GetPath(text, INFOTIPSIZE, nullptr, SLGP_RAWPATH))) link.path = text;
        if (SUCCEEDED(shell_link->GetDescription(text, INFOTIPSIZE))) link.description = text;
        if (SUCCEEDED(shell_link->GetWorkingDirectory(text, INFOTIPSIZE))) link.work_dir = text;
        if (SUCCEEDED(shell_link->GetArguments(text, INFOTIPSIZE))) link.arguments = text;
    } else {
        link.path = L"(unreadable)";
    }
    return link;
}

// What the procedure's form would be; the late stages do not write to it.
class FORM : public C_INST_FORM {
public:
    void set_info_line(int16_t, const char*) override {}
};

// One installation's state at the late stages: a target whose files the transfer has
// placed, the configuration store, CO_system's installed paths and an open UNINST.LST.
class InstStages : public testing::Test {
protected:
    INST_PARAMS params = {};
    FORM form;
    std::string target = TARGET;
    char old_dir[1025] = "";
    // Wine hands every saved shortcut to its menu builder, which would put entries into the
    // Unix desktop and hold the shortcut's folder as its current directory.
    DLL_DISABLED no_menu_builder{L"winemenubuilder.exe"};

    void SetUp() override {
        FE_get_dir(old_dir);
        std::error_code ec;
        fs::remove_all(W(target), ec);
        fs::create_directories(W(target + "EXE"));
        strcpy(params.target, TARGET);
        CO_reset_defaults();
        snprintf(CO_system.program_dir, sizeof CO_system.program_dir, "%sEXE\\", TARGET);
        INST_state = {};
        INST_state.screen = &form;
        INST_state.params = &params;
        ASSERT_TRUE(WCO_new(WCO_store));
        ASSERT_TRUE(FE_set_dir(TARGET));
        INST_open_uninstall_record();
    }
    void TearDown() override {
        INST_close_uninstall_record();
        FE_change_dir(old_dir);
        WCO_delete(WCO_store);
        INST_state = {};
        CO_reset_defaults();
        std::error_code ec;
        fs::remove_all(W(target), ec);
    }

    void place(const std::string& name, const std::string& data = "x") { put(target + name, data); }

    // The records written so far, as "kind text".
    std::vector<std::string> records() {
        INST_close_uninstall_record();
        std::string data = slurp(target + "UNINST.LST");
        std::vector<std::string> out;
        for (size_t at = 0; at + UNINST_RECORD_SIZE <= data.size(); at += UNINST_RECORD_SIZE) {
            UNINST_RECORD r;
            UNINST_decode((const unsigned char*)data.data() + at, r);
            out.push_back(std::to_string(r.kind) + " " + r.text);
        }
        return out;
    }
};

std::string version_text() {
    char text[32];
    snprintf(text, sizeof text, "%d.%03d-%03d", CO_system.version_major, CO_system.version_minor,
             CO_system.version_build);
    return text;
}

// ---------------------------------------------------------------------------
// Shortcuts

// The Start-menu folder goes below the all-users Programs folder (NT family); its three
// shortcuts, the desktop's and the quick-launch bar's point at the installed programs with
// Czech descriptions intact. A missing program is reported and its shortcut made anyway.
TEST_F(InstStages, ShortcutsInStartMenuDesktopAndQuickLaunch) {
    SHELL_FOLDERS_HERE shell;
    place("EXE\\VXL5.EXE");
    place("EXE\\KREMOVE.EXE");
    params.desktop_icon = params.quick_launch_icon = 1;

    EXPECT_EQ(1, INST_start_menu());
    EXPECT_EQ(1, INST_desktop_icon());
    EXPECT_EQ(1, INST_quick_launch_icon());

    EXPECT_EQ((std::vector<std::string>{"Nelze najít konfigurační program systému Korvan"}),
              SCRIPT().texts(WE_BOX_ERROR));
    EXPECT_EQ((std::vector<std::string>{"Aktualizace nabídky Start ...", "Aktualizace pracovní plochy ...",
                                        "Aktualizace systémové lišty ..."}),
              SCRIPT().texts(REPORT_MESSAGE));

    std::string menu = shell.common_programs + "\\Korvan";
    std::string main_description = "Korvan - Návrhový systém pro elektroniku " + version_text();
    struct ROW {
        std::string file, program, description, work_dir;
    } rows[] = {
        {menu + "\\Korvan.LNK", "EXE\\VXL5.EXE", main_description, target + "Navrhy"},
        {menu + "\\Konfigurace Korvan.LNK", "EXE\\CONFIG.EXE", "Konfigurace Korvan", target + "EXE"},
        {menu + "\\Odinstalace Korvan.LNK", "EXE\\KREMOVE.EXE", "Odinstalace Korvan", "C:\\KTést1"},
        {shell.desktop + "\\Korvan.LNK", "EXE\\VXL5.EXE", main_description, target + "Navrhy"},
        {shell.quick_launch + "\\Korvan.LNK", "EXE\\VXL5.EXE", main_description, target + "Navrhy"},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.file);
        LINK link = read_link(r.file);
        EXPECT_EQ(W(target + r.program), link.path);
        EXPECT_EQ(W(r.description), link.description);
        EXPECT_EQ(W(r.work_dir), link.work_dir);
    }
    EXPECT_EQ(std::wstring(L"Korvan - N\u00e1vrhov\u00fd syst\u00e9m pro elektroniku 5.003-016"),
              read_link(menu + "\\Korvan.LNK").description);
    EXPECT_FALSE(fs::exists(W(shell.user_programs + "\\Korvan")));

    EXPECT_EQ((std::vector<std::string>{"1 " + menu, "0 " + rows[0].file, "0 " + rows[1].file, "0 " + rows[2].file,
                                        "0 " + rows[3].file, "0 " + rows[4].file}),
              records());
}

// Installing again keeps what the existing shortcut holds beyond the three set values.
TEST_F(InstStages, ExistingShortcutIsUpdatedInPlace) {
    {
        COM_SCOPE com;
        HOLD_COM<IShellLinkW> shell_link;
        HOLD_COM<IPersistFile> persist;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell_link.out()));
        ASSERT_HRESULT_SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, persist.out()));
        shell_link->SetPath(L"C:\\STARY\\VXL5.EXE");
        shell_link->SetArguments(L"-x");
        ASSERT_HRESULT_SUCCEEDED(persist->Save(W(target + "Korvan.LNK").c_str(), TRUE));
    }
    EXPECT_EQ(1, INST_make_shortcut("Korvan.LNK", "C:\\NOVY\\VXL5.EXE", "Popis č. 2", "C:\\Nový\\ř"));
    LINK link = read_link(target + "Korvan.LNK");
    EXPECT_EQ(L"C:\\NOVY\\VXL5.EXE", link.path);
    EXPECT_EQ(L"Popis \u010d. 2", link.description);
    EXPECT_EQ(L"C:\\Nov\u00fd\\\u0159", link.work_dir);
    EXPECT_EQ(L"-x", link.arguments);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

// Check boxes off make nothing; folders that cannot be found or entered are reported by
// name and the stage makes nothing.
TEST_F(InstStages, ShortcutFoldersMissing) {
    SHELL_FOLDERS_HERE shell;
    place("EXE\\VXL5.EXE");
    EXPECT_EQ(0, INST_desktop_icon());
    EXPECT_EQ(0, INST_quick_launch_icon());
    EXPECT_TRUE(SCRIPT().reports.empty());

    params.desktop_icon = params.quick_launch_icon = 1;
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, L"Common Programs");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, L"Desktop");
    std::error_code ec;
    fs::remove(W(shell.quick_launch), ec);
    EXPECT_EQ(0, INST_start_menu());
    EXPECT_EQ(0, INST_desktop_icon());
    EXPECT_EQ(0, INST_quick_launch_icon());
    EXPECT_EQ((std::vector<std::string>{"Windows NT - Nelze zjistit adresář nabídky Start|Programy",
                                        "Nelze zjistit adresář složky Pracovní plocha",
                                        "Nelze přejít do adresáře " + shell.quick_launch +
                                            "\nDo systémové lišty nelze doplnit ikonu,\nVáš systém Windows tuto "
                                            "funkci nepodporuje."}),
              SCRIPT().texts(WE_BOX_ERROR));
    EXPECT_TRUE(records().empty());
}

// ---------------------------------------------------------------------------
// Registry

// Every key and value of the four registration stages, as Windows reads them, and the
// records in the order the uninstaller must delete them (children before parents).
TEST_F(InstStages, RegistrationKeysValuesAndRecords) {
    SUITE_KEYS_REMOVED keys;
    EXPECT_EQ(1, INST_register_app_path());
    EXPECT_EQ(1, INST_register_uninstall());
    EXPECT_EQ(1, INST_register_file_types());
    EXPECT_EQ(1, INST_register_config_path());
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR)) << WIDE_to_utf8(SCRIPT().texts(WE_BOX_ERROR)[0].c_str());

    const std::string exe = target + "EXE\\";
    struct ROW {
        HKEY root;
        std::string key;
        const wchar_t* name;
        std::string value;
    } rows[] = {
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE", nullptr,
         exe + "VXL5.EXE"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE", L"Path",
         target + "EXE"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan", L"DisplayName",
         "Korvan V5.003-016"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan", L"UninstallString",
         "\"" + exe + "KREMOVE.EXE\""},
        {HKEY_CLASSES_ROOT, ".d32", nullptr, "d32_file"},
        {HKEY_CLASSES_ROOT, ".s32", nullptr, "s32_file"},
        {HKEY_CLASSES_ROOT, ".l32", nullptr, "l32_file"},
        {HKEY_CLASSES_ROOT, "d32_file", nullptr, "Soubor návrhu Korvan"},
        {HKEY_CLASSES_ROOT, "s32_file", nullptr, "Knihovna značek Korvan"},
        {HKEY_CLASSES_ROOT, "l32_file", nullptr, "Knihovna patic Korvan"},
        {HKEY_CLASSES_ROOT, "d32_file\\DefaultIcon", nullptr, exe + "VXL5.EXE,-10"},
        {HKEY_CLASSES_ROOT, "s32_file\\DefaultIcon", nullptr, exe + "VXL5.EXE,-11"},
        {HKEY_CLASSES_ROOT, "l32_file\\DefaultIcon", nullptr, exe + "VXL5.EXE,-12"},
        {HKEY_CLASSES_ROOT, "d32_file\\Shell", nullptr, ""},
        {HKEY_CLASSES_ROOT, "l32_file\\Shell\\Open", nullptr, "&Otevřít"},
        {HKEY_CLASSES_ROOT, "s32_file\\Shell\\Open\\command", nullptr, "\"" + exe + "VXL5.EXE\" \"%1\""},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL", nullptr, ""},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\VXL\\Korvan", nullptr, ""},
        {HKEY_LOCAL_MACHINE, "Software\\VXL\\Korvan\\5", L"system_wco_path", exe + "SYSTEM.WCO"},
    };
    for (const ROW& r : rows)
        EXPECT_EQ(W(r.value), reg_text(r.root, W(r.key), r.name)) << r.key;
    // The Czech texts are UTF-16 of their own letters, not of the system's code page.
    EXPECT_EQ(L"Soubor n\u00e1vrhu Korvan", reg_text(HKEY_CLASSES_ROOT, L"d32_file", nullptr));
    EXPECT_EQ(L"&Otev\u0159\u00edt", reg_text(HKEY_CLASSES_ROOT, L"d32_file\\Shell\\Open", nullptr));
    EXPECT_EQ(L"C:\\KT\u00e9st1\\EXE\\SYSTEM.WCO",
              reg_text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VXL\\Korvan\\5", L"system_wco_path"));
    // The previous-installation check reads the value back through the same module.
    char read[1025];
    ASSERT_EQ(1, REG_get_value(REG_HKLM, "Software\\VXL\\Korvan\\5", "system_wco_path", read, 1024));
    EXPECT_EQ(exe + "SYSTEM.WCO", read);

    std::vector<std::string> expected = {"3 SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
                                         "3 SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan", "2 .d32",
                                         "2 .s32", "2 .l32"};
    for (const char* sub : {"\\Shell\\Open\\command", "\\Shell\\Open", "\\Shell", "\\DefaultIcon", ""})
        for (const char* type : {"d32_file", "s32_file", "l32_file"})
            expected.push_back(std::string("2 ") + type + sub);
    for (const char* k : {"SOFTWARE\\VXL\\Korvan\\5", "SOFTWARE\\VXL\\Korvan", "SOFTWARE\\VXL"})
        expected.push_back(std::string("3 ") + k);
    EXPECT_EQ(expected, records());
    EXPECT_EQ(
        (std::vector<std::string>{"Aktualizace registru (registrace aplikace) ...",
                                  "Aktualizace registru (odinstalace) ...", "Aktualizace registru (ikony souborů) ...",
                                  "Aktualizace registru (cesta systémové konfigurace) ..."}),
        SCRIPT().texts(REPORT_MESSAGE));
}

// A taken-over configuration names the extensions; an unusable one falls back to the
// default, and only the extension keys change, never the file-type names.
TEST_F(InstStages, TakenOverExtensions) {
    SUITE_KEYS_REMOVED keys;
    INST_state.config_taken_over = 1;
    WCO_put_text_in(WCO_store, "CO_common", "default_design_extension", "DSN");
    WCO_put_text_in(WCO_store, "CO_schematic", "schema_default_library_extension", "ŠAB");
    WCO_put_text_in(WCO_store, "CO_layout", "layout_default_library_extension", "A\\B");
    EXPECT_EQ(1, INST_register_file_types());
    EXPECT_EQ(L"d32_file", reg_text(HKEY_CLASSES_ROOT, L".dsn", nullptr));
    EXPECT_EQ(L"s32_file", reg_text(HKEY_CLASSES_ROOT, L".\u0161ab", nullptr));
    EXPECT_EQ(L"l32_file", reg_text(HKEY_CLASSES_ROOT, L".l32", nullptr));
    EXPECT_EQ(L"(missing)", reg_text(HKEY_CLASSES_ROOT, L".d32", nullptr));
    std::vector<std::string> rec = records();
    ASSERT_GE(rec.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"2 .dsn", "2 .šab", "2 .l32"}),
              std::vector<std::string>(rec.begin(), rec.begin() + 3));
}

// A taken-over configuration never takes a system type or another program's type over:
// EXE falls back to the default; an extension key that belongs to another file type is
// left as it is, gets no record, and the status line says so; a key the suite's own type
// holds from before is the suite's.
TEST_F(InstStages, TakenOverExtensionsLeaveOtherTypes) {
    SUITE_KEYS_REMOVED keys;
    struct OTHER_KEYS {
        OTHER_KEYS() { remove(); }
        ~OTHER_KEYS() { remove(); }
        void remove() {
            for (const char* k : {".kvt", ".p32"})
                delete_key(HKEY_CLASSES_ROOT, k);
        }
    } other;
    set_key(HKEY_CLASSES_ROOT, ".kvt", "kvtfile");
    set_key(HKEY_CLASSES_ROOT, ".kvt\\ShellNew", "");
    set_key(HKEY_CLASSES_ROOT, ".p32", "l32_file");
    std::wstring exe = reg_text(HKEY_CLASSES_ROOT, L".exe", nullptr);
    INST_state.config_taken_over = 1;
    WCO_put_text_in(WCO_store, "CO_common", "default_design_extension", "EXE");
    WCO_put_text_in(WCO_store, "CO_schematic", "schema_default_library_extension", "KVT");
    WCO_put_text_in(WCO_store, "CO_layout", "layout_default_library_extension", "P32");
    EXPECT_EQ(1, INST_register_file_types());
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L".exe", exe}, {L".d32", L"d32_file"}, {L".kvt", L"kvtfile"}, {L".p32", L"l32_file"}};
    for (const auto& v : values)
        EXPECT_EQ(v.second, reg_text(HKEY_CLASSES_ROOT, v.first, nullptr)) << WIDE_n(v.first);
    std::vector<std::string> rec = records();
    rec.resize(std::min<size_t>(rec.size(), 3));
    EXPECT_EQ((std::vector<std::string>{"2 .d32", "2 .p32", "2 d32_file\\Shell\\Open\\command"}), rec);
    std::vector<std::string> messages = SCRIPT().texts(REPORT_MESSAGE);
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(),
                                        "Přípona .kvt patří jinému typu souborů (kvtfile), ponechává se beze změny"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

// Reading a text value: what the value holds, or 0 where it is missing, not a text, too
// long for the buffer or not expressible in the code page (a cut or altered path would
// name another place).
TEST(InstReg, GetValue) {
    const std::wstring key = L"Software\\KorvanTest";
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    reg_put_text(HKEY_CURRENT_USER, key, L"plain", L"C:\\Cesta\\\u0159");
    reg_put_text(HKEY_CURRENT_USER, key, nullptr, L"default");
    reg_put_text(HKEY_CURRENT_USER, key, L"cyrillic", L"C:\\\u0418\u0432\u0430\u043d");
    std::wstring expand = L"%KORVAN_TEST_VAR%\\x";
    reg_put(HKEY_CURRENT_USER, key, L"expand", REG_EXPAND_SZ, expand.c_str(),
            (DWORD)((expand.size() + 1) * sizeof(wchar_t)));
    // Stored without its terminator.
    reg_put(HKEY_CURRENT_USER, key, L"bare", REG_SZ, L"abc", 3 * sizeof(wchar_t));
    DWORD number = 5;
    reg_put(HKEY_CURRENT_USER, key, L"number", REG_DWORD, &number, sizeof number);
    SetEnvironmentVariableW(L"KORVAN_TEST_VAR", L"D:\\Env");

    struct ROW {
        const char* name;
        int32_t limit;
        int16_t result;
        const char* text;
    } rows[] = {
        {"plain", 1024, 1, "C:\\Cesta\\ř"}, {nullptr, 1024, 1, "default"},    {"expand", 1024, 1, "D:\\Env\\x"},
        {"bare", 1024, 1, "abc"},           {"plain", 10, 1, "C:\\Cesta\\ř"}, {"plain", 9, 0, ""},
        {"cyrillic", 1024, 0, ""},          {"number", 1024, 0, ""},          {"absent", 1024, 0, ""},
    };
    for (const ROW& r : rows) {
        char buffer[1025];
        strcpy(buffer, "junk");
        EXPECT_EQ(r.result, REG_get_value(REG_HKCU, "Software\\KorvanTest", r.name, buffer, r.limit))
            << (r.name ? r.name : "(default)");
        EXPECT_STREQ(r.text, buffer) << (r.name ? r.name : "(default)");
    }
    char buffer[8];
    EXPECT_EQ(0, REG_get_value(REG_HKCU, "Software\\NoSuchKorvanKey", nullptr, buffer, 7));
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    SetEnvironmentVariableW(L"KORVAN_TEST_VAR", nullptr);
}

// ---------------------------------------------------------------------------
// Help check

// Wine brings the HTML Help control: nothing is asked or shown.
TEST_F(InstStages, HelpViewerPresent) {
    EXPECT_EQ(1, INST_check_help());
    EXPECT_TRUE(SCRIPT().reports.empty());
}

const char FIRST_NOTICE[] =
    "Nebyla nalezena knihovna HHCTRL.OCX. Pro práci s nápovědou je třeba nainstalovat aplikaci HTML HELP "
    "(Microsoft). Servisní balíček HHUPD.EXE lze získat zdarma na serverech firmy Microsoft nebo na našem serveru "
    "https://www.korvan.cz/ ";
const char SECOND_NOTICE[] =
    "Do systému je třeba doinstalovat aplikaci HTML HELP (Microsoft). Servisní balíček HHUPD.EXE lze získat zdarma "
    "na serverech firmy Microsoft nebo na našem serveru https://www.korvan.cz/ ";
const char OFFER[] = "Má se nyní spustit instalace tohoto servisního balíčku?";

// Without the control: a notice when the distribution has no package; otherwise the offer,
// a second notice on No, and on Yes the package runs (an unstartable one is reported).
TEST_F(InstStages, HelpViewerMissing) {
    DLL_DISABLED disabled(L"hhctrl.ocx");
    {
        SCOPED_TRACE("no package");
        SCRIPT().answer("HTML HELP", WE_RES_OK);
        EXPECT_EQ(1, INST_check_help());
        ASSERT_EQ(1u, SCRIPT().reports.size());
        EXPECT_EQ(REPORT_ASK + WE_ASK_NOTICE, SCRIPT().reports[0].kind);
        EXPECT_EQ(FIRST_NOTICE, SCRIPT().reports[0].text);
    }
    fs::create_directories(W(target + "hhlppack"));
    place("hhlppack\\hhupd.exe", "not a program");
    {
        SCOPED_TRACE("declined");
        SCRIPT().clear();
        SCRIPT().answer(OFFER, WE_RES_NO).answer("doinstalovat", WE_RES_OK);
        EXPECT_EQ(1, INST_check_help());
        ASSERT_EQ(2u, SCRIPT().reports.size());
        EXPECT_EQ(REPORT_ASK + WE_ASK_YES_NO, SCRIPT().reports[0].kind);
        EXPECT_EQ(SECOND_NOTICE, SCRIPT().reports[1].text);
    }
    {
        SCOPED_TRACE("package that cannot start");
        SCRIPT().clear();
        SCRIPT().answer(OFFER, WE_RES_OK);
        EXPECT_EQ(1, INST_check_help());
        EXPECT_EQ((std::vector<std::string>{"Chyba při spuštění instalace HTML Help - hhupd.exe (soubor nenalezen?)"}),
                  SCRIPT().texts(WE_BOX_ERROR));
    }
    {
        SCOPED_TRACE("package that runs");
        ASSERT_TRUE(CopyFileW((build_dir() + L"standins\\CONFIG.EXE").c_str(),
                              W(target + "hhlppack\\hhupd.exe").c_str(), FALSE));
        SCRIPT().clear();
        SCRIPT().answer(OFFER, WE_RES_OK);
        EXPECT_EQ(1, INST_check_help());
        EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
    }
    EXPECT_TRUE(SCRIPT().all_answered());
}

// ---------------------------------------------------------------------------
// Function list

// The installed main program writes its list in the EXE directory; the stage records it and
// returns to the target directory.
TEST_F(InstStages, FunctionList) {
    ASSERT_TRUE(CopyFileW((build_dir() + L"standins\\VXL5.EXE").c_str(), W(target + "EXE\\VXL5.EXE").c_str(), FALSE));
    ASSERT_TRUE(FE_set_dir("C:\\"));
    EXPECT_EQ(1, INST_make_function_list());
    EXPECT_TRUE(SCRIPT().reports.empty());
    std::string list = slurp(target + "EXE\\PFU_LIST.PFU");
    EXPECT_EQ(0u, list.find("ID_CODE")) << list;
    EXPECT_EQ("C:\\KTést1", current_dir());
    EXPECT_EQ((std::vector<std::string>{"0 " + target + "EXE\\PFU_LIST.PFU"}), records());
}

// A program that fails or is missing is reported; the list is recorded all the same (the
// program may have left part of it) and the stage still returns to the target directory.
// Without the EXE directory nothing is started or recorded.
TEST_F(InstStages, FunctionListFailures) {
    const char* FAILED = "Chyba při vytvoření seznamu konfiguračního seznamu funkcí";
    struct ROW {
        const char* name;
        bool program, exe_dir;
        const wchar_t* exit_code;
        std::string error, dir;
        bool recorded;
    } rows[] = {
        {"exit code 1", true, true, L"1", FAILED, "C:\\KTést1", true},
        {"no program", false, true, nullptr, FAILED, "C:\\KTést1", true},
        {"no EXE directory", false, false, nullptr, "Nelze změnit adresář na disku C:", "C:\\", false},
    };
    for (const ROW& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        if (!r.exe_dir) fs::remove_all(W(target + "EXE"));
        if (r.program) {
            ASSERT_TRUE(
                CopyFileW((build_dir() + L"standins\\VXL5.EXE").c_str(), W(target + "EXE\\VXL5.EXE").c_str(), FALSE));
        }
        SetEnvironmentVariableW(L"KORVAN_STANDIN_EXIT", r.exit_code);
        ASSERT_TRUE(FE_set_dir("C:\\"));
        EXPECT_EQ(0, INST_make_function_list());
        SetEnvironmentVariableW(L"KORVAN_STANDIN_EXIT", nullptr);
        EXPECT_EQ(std::vector<std::string>{r.error}, SCRIPT().texts(WE_BOX_ERROR));
        EXPECT_EQ(r.dir, current_dir());
        EXPECT_EQ(r.recorded ? std::vector<std::string>{"0 " + target + "EXE\\PFU_LIST.PFU"}
                             : std::vector<std::string>{},
                  records());
        SCRIPT().clear();
    }
}

} // namespace
