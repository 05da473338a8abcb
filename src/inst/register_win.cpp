#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/co.h"
#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/reg.h"
#include "inst/urec.h"
#include "resources/version.h"
#include "swin/wco.h"
#include "win/we.h"

static const char SRC[] = "inst";

// A longer configured extension is read whole, so that it is refused rather than cut.
enum { PATH_BUF = IFL_PATH_MAX + 64, EXT_MAX = 4, EXT_READ = 16 };

static const char APP_PATH_KEY[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE";
static const char UNINSTALL_KEY[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan";
static const char FLUSH_FAILED[] = "Chyba při ukládání registru\n(RegFlushKey)";

static bool ready() {
    if (INST_state.params) return true;
    WE_internal_error(SRC, __LINE__);
    return false;
}

int16_t INST_register_app_path() {
    if (!ready()) return 0;
    WE_message("Aktualizace registru (registrace aplikace) ...");
    char text[PATH_BUF];
    // Every key is recorded before it is written: a run stopped in between leaves nothing
    // that a removal would not find.
    UNINST_add_hklm_key(APP_PATH_KEY);
    snprintf(text, sizeof text, "%sVXL5.EXE", CO_system.program_dir);
    if (!REG_set_default(REG_HKLM, APP_PATH_KEY, text)) WE_error("Chyba při do ukládání registru");
    snprintf(text, sizeof text, "%s", CO_system.program_dir);
    size_t n = strlen(text);
    if (n && text[n - 1] == '\\') text[n - 1] = 0;
    if (!REG_set_value(REG_HKLM, APP_PATH_KEY, "Path", text)) WE_error("Chyba při do ukládání registru");
    if (!REG_flush(REG_HKLM)) WE_error(FLUSH_FAILED);
    return 1;
}

// Besides the name and the command, what the system's list of programs shows: version,
// publisher, icon, place, size in KiB, and that the suite offers no change and no repair.
int16_t INST_register_uninstall() {
    if (!ready()) return 0;
    WE_message("Aktualizace registru (odinstalace) ...");
    UNINST_add_hklm_key(UNINSTALL_KEY);
    char text[PATH_BUF];
    snprintf(text, sizeof text, "Korvan V%d.%03d-%03d", CO_system.version_major, CO_system.version_minor,
             CO_system.version_build);
    if (!REG_set_value(REG_HKLM, UNINSTALL_KEY, "DisplayName", text)) WE_error("Chyba při ukládání do registru");
    // A command line: the program is quoted, since the installation's path may hold blanks.
    snprintf(text, sizeof text, "\"%sKREMOVE.EXE\"", CO_system.program_dir);
    if (!REG_set_value(REG_HKLM, UNINSTALL_KEY, "UninstallString", text)) WE_error("Chyba při ukládání registru");
    char version[32], icon[PATH_BUF], place[PATH_BUF];
    snprintf(version, sizeof version, "%d.%03d-%03d", CO_system.version_major, CO_system.version_minor,
             CO_system.version_build);
    snprintf(icon, sizeof icon, "%sVXL5.EXE", CO_system.program_dir);
    snprintf(place, sizeof place, "%s", INST_state.params->target);
    size_t n = strlen(place);
    if (n > 3 && place[n - 1] == '\\') place[n - 1] = 0;
    const char* const texts[][2] = {
        {"DisplayVersion", version}, {"Publisher", KORVAN_PUBLISHER}, {"DisplayIcon", icon}, {"InstallLocation", place}};
    bool ok = true;
    for (const auto& t : texts)
        ok = REG_set_value(REG_HKLM, UNINSTALL_KEY, t[0], t[1]) && ok;
    uint64_t kib = (INST_state.bytes_installed + 1023) / 1024;
    ok = REG_set_number(REG_HKLM, UNINSTALL_KEY, "EstimatedSize", kib > 0xffffffffu ? 0xffffffffu : (uint32_t)kib) &&
         ok;
    ok = REG_set_number(REG_HKLM, UNINSTALL_KEY, "NoModify", 1) && ok;
    ok = REG_set_number(REG_HKLM, UNINSTALL_KEY, "NoRepair", 1) && ok;
    if (!ok) WE_error("Chyba při ukládání registru");
    if (!REG_flush(REG_HKLM)) WE_error(FLUSH_FAILED);
    return 1;
}

struct FILE_TYPE {
    const char* name;    // file-type key
    const char* section; // where a taken-over configuration keeps the extension
    const char* key;
    const char* fallback;
    const char* description;
    const char* icon;
};

static const FILE_TYPE FILE_TYPES[3] = {
    {"d32_file", "CO_common", "default_design_extension", "D32", "Soubor návrhu Korvan", "10"},
    {"s32_file", "CO_schematic", "schema_default_library_extension", "S32", "Knihovna značek Korvan", "11"},
    {"l32_file", "CO_layout", "layout_default_library_extension", "L32", "Knihovna patic Korvan", "12"},
};

// The extension key ".ext" in lower case. A taken-over configuration is outside data: it
// names the extension only when that is one the suite can own, else the default holds.
static void extension_key(const FILE_TYPE& t, char* key) {
    char ext[EXT_READ + 1] = "";
    if (INST_state.config_taken_over && WCO_store) {
        if (!WCO_get_text_in(WCO_store, t.section, t.key, ext, EXT_READ)) ext[0] = 0;
        ST_trim(ext);
        if (!INST_extension_usable(ext)) ext[0] = 0;
    }
    snprintf(key, EXT_MAX + 2, ".%s", ext[0] ? ext : t.fallback);
    ST_lower(key);
}

// The file type an extension key already belongs to, when it is not one of the suite's:
// such a key is left as it is. Empty when the key is free or the suite's own.
static std::wstring foreign_type(const char* key) {
    HOLD_KEY hk;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, WIDE_w(key).c_str(), 0, KEY_QUERY_VALUE, hk.out()) != ERROR_SUCCESS)
        return L"";
    wchar_t value[256] = L"";
    DWORD type = 0, size = sizeof value - sizeof(wchar_t);
    LONG rc = RegQueryValueExW(hk.get(), nullptr, nullptr, &type, (BYTE*)value, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return L"";
    // Another kind of value, or one too long to be ours, is somebody else's.
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return L"?";
    value[size / sizeof(wchar_t)] = 0;
    if (!value[0]) return L"";
    for (const FILE_TYPE& t : FILE_TYPES)
        if (CompareStringOrdinal(value, -1, WIDE_w(t.name).c_str(), -1, TRUE) == CSTR_EQUAL) return L"";
    return value;
}

int16_t INST_register_file_types() {
    if (!ready()) return 0;
    WE_message("Aktualizace registru (ikony souborů) ...");

    for (const FILE_TYPE& t : FILE_TYPES) {
        char key[EXT_MAX + 2];
        extension_key(t, key);
        std::wstring other = foreign_type(key);
        if (!other.empty()) {
            WE_message_f("Přípona %s patří jinému typu souborů (%s), ponechává se beze změny", key,
                         WIDE_n(other.c_str()).c_str());
            continue;
        }
        UNINST_add_hkcr_key(key);
        if (!REG_set_default(REG_HKCR, key, t.name))
            WE_error_f("Do systémového registru nelze doplnit příponu %s", key);
    }

    static const char* const TYPE_FAILED[3] = {"Do systémového registru nelze doplnit příponu D32",
                                               "Do systémového registru nelze doplnit příponu S32",
                                               "Do systémového registru nelze doplnit příponu L32"};
    static const char* const DETAIL_FAILED[3] = {"Do systémového registru nelze doplnit popis přípony D32",
                                                 "Do systémového registru nelze doplnit popis přípony S32",
                                                 "Do systémového registru nelze doplnit popis přípony L32"};
    // The subkeys below each type, parents first when written, children first when recorded
    // (a key goes only once it has no subkeys), and all recorded before the first is written.
    static const char* const SUBKEYS[4] = {"DefaultIcon", "Shell", "Shell\\Open", "Shell\\Open\\command"};
    char key[64], text[PATH_BUF];
    for (int s = 3; s >= 0; s--) {
        for (const FILE_TYPE& t : FILE_TYPES) {
            snprintf(key, sizeof key, "%s\\%s", t.name, SUBKEYS[s]);
            UNINST_add_hkcr_key(key);
        }
    }
    for (const FILE_TYPE& t : FILE_TYPES)
        UNINST_add_hkcr_key(t.name);

    for (int i = 0; i < 3; i++)
        if (!REG_set_default(REG_HKCR, FILE_TYPES[i].name, FILE_TYPES[i].description)) WE_error(TYPE_FAILED[i]);

    for (int s = 0; s < 4; s++) {
        for (int i = 0; i < 3; i++) {
            const FILE_TYPE& t = FILE_TYPES[i];
            snprintf(key, sizeof key, "%s\\%s", t.name, SUBKEYS[s]);
            switch (s) {
            case 0:
                snprintf(text, sizeof text, "%sVXL5.EXE,-%s", CO_system.program_dir, t.icon);
                break;
            case 1:
                text[0] = 0;
                break;
            case 2:
                snprintf(text, sizeof text, "&Otevřít");
                break;
            // A command line: the program is quoted, since the installation's path may hold blanks.
            default:
                snprintf(text, sizeof text, "\"%sVXL5.EXE\" \"%%1\"", CO_system.program_dir);
                break;
            }
            if (!REG_set_default(REG_HKCR, key, text)) WE_error(DETAIL_FAILED[i]);
        }
    }

    if (!REG_flush(REG_HKCR)) WE_error(FLUSH_FAILED);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
    return 1;
}

int16_t INST_register_config_path() {
    if (!ready()) return 0;
    WE_message("Aktualizace registru (cesta systémové konfigurace) ...");
    UNINST_add_hklm_key("SOFTWARE\\VXL\\Korvan\\5");
    UNINST_add_hklm_key("SOFTWARE\\VXL\\Korvan");
    UNINST_add_hklm_key("SOFTWARE\\VXL");
    if (!REG_set_default(REG_HKLM, "SOFTWARE\\VXL", "")) WE_error("Chyba při do ukládání registru");
    if (!REG_set_default(REG_HKLM, "SOFTWARE\\VXL\\Korvan", "")) WE_error("Chyba při do ukládání registru");
    char text[PATH_BUF];
    snprintf(text, sizeof text, "%sEXE\\SYSTEM.WCO", INST_state.params->target);
    if (!REG_set_value(REG_HKLM, "SOFTWARE\\VXL\\Korvan\\5", "system_wco_path", text))
        WE_error("Chyba při do ukládání registru");
    if (!REG_flush(REG_HKLM)) WE_error(FLUSH_FAILED);
    return 1;
}
