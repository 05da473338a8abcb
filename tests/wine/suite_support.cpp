/*
 * Builds the expected results that whole-run tests compare with a real installation. The SUITE
 * table is the common source: the manifest, the INST.LST lines and the expected size are all
 * derived from it, while the record list follows the entries read from DISKLIST.LST. The record
 * builders give single expected entries, full_record joins them in writing order, and cut_at
 * shortens that list for a run that ended early. The remaining helpers read back the installed
 * state or prepare a diskette directory.
 */
#include "wine/suite_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/wide.h"
#include "inst/urec.h"
#include "support/run.h"
#include "swin/wco.h"

// The header's extern declarations give these const arrays external linkage; without them each
// would be local to this file. full_record spells the same keys again as narrow text, so a changed
// key must be changed in both places.
const wchar_t APP_PATH_KEY[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE";
const wchar_t SUITE_KEY[] = L"SOFTWARE\\VXL\\Korvan\\5";
const wchar_t UNINSTALL_KEY[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan";

const FILE_SPEC SUITE[6] = {
    {"VARIB.EXE", "EXE", "VXL5.EXE", "Hlavní program Korvan", 0},
    {"CONFIG.EXE", "EXE", "CONFIG.EXE", "Konfigurace", 0},
    {"KREMOVE.EXE", "EXE", "KREMOVE.EXE", "Odinstalace", 0},
    {"ZNAČKY.S32", "SLIB", nullptr, "Knihovna značek", 30000},
    {"PATICE.L32", "LLIB", nullptr, "Knihovna patic", 60000},
    {"ČTIMĚ.TXT", ".", nullptr, "Poznámky k verzi", 100},
};

RECORD file(const std::string& path) {
    return {UNINST_FILE, path};
}
RECORD dir(const std::string& path) {
    return {UNINST_DIR, path};
}
RECORD hkcr(const std::string& key) {
    return {UNINST_HKCR_KEY, key};
}
RECORD hklm(const std::string& key) {
    return {UNINST_HKLM_KEY, key};
}

// Drops the last character without looking at it, so the path must end in a backslash.
std::string no_slash(const std::string& path) {
    return path.substr(0, path.size() - 1);
}

// The records of a complete run into an existing parent, in the order the stages write
// them; `skipped` names an entry that was not installed.
std::vector<RECORD> full_record(const WORLD& w, const std::vector<DISKLIST_ENTRY>& list, bool packed, bool fresh,
                                const std::string& skipped) {
    const std::string& t = w.target;
    std::vector<RECORD> r;
    // A target made by the run itself is recorded first, and again after Navrhy, so a fresh run
    // holds this record twice. cut_at stops at the first of them.
    if (fresh) r.push_back(dir(no_slash(t)));
    r.push_back(file(t + "README.TXT"));
    r.push_back(file(t + "DISKLIST.LST"));
    // One record per entry, duplicates kept: the suite's three EXE programs give three equal
    // directory records. A skipped entry still has its directory expected here.
    for (const DISKLIST_ENTRY& e : list)
        if (std::string(e.dir) != ".") r.push_back(dir(t + e.dir));
    r.push_back(dir(t + "Navrhy"));
    r.push_back(dir(no_slash(t)));
    r.push_back(file(t + "INST.LST"));
    for (const DISKLIST_ENTRY& e : list) {
        if (e.name == skipped) continue;
        std::string sub = std::string(e.dir) == "." ? "" : std::string(e.dir) + "\\";
        // A packed entry is recorded at each place it passes through: VARIB.EXE in EXE gives its
        // stored name and VARIB.EXE in the target, then EXE\VARIB.EXE, then EXE\VXL5.EXE. An entry
        // in "." has no third place.
        if (packed) {
            r.push_back(file(t + e.stored));
            r.push_back(file(t + e.name));
            if (!sub.empty()) r.push_back(file(t + sub + e.name));
        } else {
            r.push_back(file(t + sub + e.name));
        }
        if (std::string(e.name) == "VARIB.EXE") r.push_back(file(t + sub + "VXL5.EXE"));
    }
    r.push_back(file(t + "EXE\\SYSTEM.WCO"));
    std::string menu = w.shell.programs + "\\Korvan";
    r.push_back(dir(menu));
    for (const char* link : {"Korvan.LNK", "Konfigurace Korvan.LNK", "Odinstalace Korvan.LNK"})
        r.push_back(file(menu + "\\" + link));
    r.push_back(file(w.shell.desktop + "\\Korvan.LNK"));
    r.push_back(file(w.shell.quick_launch + "\\Korvan.LNK"));
    r.push_back(hklm("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE"));
    r.push_back(hklm("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan"));
    for (const char* ext : {".d32", ".s32", ".l32"})
        r.push_back(hkcr(ext));
    // Deepest keys first, each level for all three types before the next: 15 records, from
    // d32_file\Shell\Open\command to l32_file itself, so no key comes before one of its subkeys.
    for (const char* key : {"\\Shell\\Open\\command", "\\Shell\\Open", "\\Shell", "\\DefaultIcon", ""})
        for (const char* type : {"d32_file", "s32_file", "l32_file"})
            r.push_back(hkcr(std::string(type) + key));
    r.push_back(hklm("SOFTWARE\\VXL\\Korvan\\5"));
    r.push_back(hklm("SOFTWARE\\VXL\\Korvan"));
    r.push_back(hklm("SOFTWARE\\VXL"));
    r.push_back(file(t + "EXE\\PFU_LIST.PFU"));
    return r;
}

// The records of a complete run before the first `first_missing`.
std::vector<RECORD> cut_at(std::vector<RECORD> full, const RECORD& first_missing) {
    auto at = std::find(full.begin(), full.end(), first_missing);
    // A record that is not found fails the test but does not stop it; the erase is then empty and
    // the whole list is returned.
    EXPECT_TRUE(at != full.end()) << WIDE_to_utf8(first_missing.text.c_str());
    full.erase(at, full.end());
    return full;
}

// The main program is listed under its distribution name, EXE\VARIB.EXE, not as the installed
// VXL5.EXE. `skipped` is a bare name here.
std::vector<std::string> inst_lines(const WORLD& w, const std::string& skipped) {
    std::vector<std::string> lines;
    for (const FILE_SPEC& f : SUITE) {
        if (f.name == skipped) continue;
        std::string sub = std::string(f.dir) == "." ? "" : std::string(f.dir) + "\\";
        lines.push_back(w.target + sub + f.name + " " + f.description);
    }
    return lines;
}

// Names are relative to the target, directories with a final backslash. `skipped` must be such a
// relative name, as "SLIB\ZNAČKY.S32"; its directory stays in the list.
std::vector<std::string> installed_tree(const std::string& skipped) {
    std::vector<std::string> t = {
        "EXE\\",         "EXE\\CONFIG.EXE", "EXE\\KREMOVE.EXE", "EXE\\PFU_LIST.PFU", "EXE\\SYSTEM.WCO",
        "EXE\\VXL5.EXE", "INST.LST",        "LLIB\\",           "LLIB\\PATICE.L32",  "Navrhy\\",
        "README.TXT",    "SLIB\\",          "SLIB\\ZNAČKY.S32", "UNINST.LST",        "ČTIMĚ.TXT"};
    t.erase(std::remove_if(t.begin(), t.end(), [&](const std::string& n) { return !skipped.empty() && n == skipped; }),
            t.end());
    std::sort(t.begin(), t.end());
    return t;
}

std::string config_value(const std::string& path, const char* section, const char* key) {
    C_WCO* store = nullptr;
    WCO_new(store);
    WCO_load(store, path.c_str());
    // One byte more than the limit passed on, for the closing zero. Starting empty, it gives an
    // empty result if the lookup writes nothing.
    char value[WCO_PATH_MAX + 1] = "";
    WCO_get_text_in(store, section, key, value, WCO_PATH_MAX);
    WCO_delete(store);
    return value;
}

// Names are appended directly, so both paths must end in a backslash. Clearing first keeps files
// of the previous diskette from remaining.
void fill_from(const std::string& floppy, const std::string& disk) {
    remove_tree(floppy);
    make_dirs(floppy);
    for (const std::string& name : tree(disk))
        put(floppy + name, slurp(disk + name));
}

// What every complete run leaves outside its tree and its records.
void expect_installed_outside(const WORLD& w) {
    const std::string& t = w.target;
    EXPECT_EQ(W(t + "EXE\\VXL5.EXE"), reg_text(HKEY_LOCAL_MACHINE, APP_PATH_KEY, nullptr));
    EXPECT_EQ(W(t + "EXE\\SYSTEM.WCO"), reg_text(HKEY_LOCAL_MACHINE, SUITE_KEY, L"system_wco_path"));
    // The program's path is quoted: the target may hold blanks.
    EXPECT_EQ(W("\"" + t + "EXE\\VXL5.EXE\" \"%1\""),
              reg_text(HKEY_CLASSES_ROOT, L"d32_file\\Shell\\Open\\command", nullptr));
    // The uninstall entry as the system's list of programs shows it.
    EXPECT_EQ(L"Korvan V5.003-016", reg_text(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, L"DisplayName"));
    EXPECT_EQ(W("\"" + t + "EXE\\KREMOVE.EXE\""), reg_text(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, L"UninstallString"));
    EXPECT_EQ(L"5.003-016", reg_text(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, L"DisplayVersion"));
    EXPECT_EQ(L"VXL", reg_text(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, L"Publisher"));
    EXPECT_EQ(W(t + "EXE\\VXL5.EXE"), reg_text(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, L"DisplayIcon"));
    EXPECT_EQ(W(no_slash(t)), reg_text(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, L"InstallLocation"));
    // Only the suite's own files are summed, each at its installed place; further manifest files
    // would make the expected size too small.
    uint64_t bytes = 0;
    for (const FILE_SPEC& f : SUITE) {
        std::string installed = std::string(f.dir) == "." ? t + f.name : t + f.dir + "\\" + f.name;
        if (std::string(f.name) == "VARIB.EXE") installed = t + "EXE\\VXL5.EXE";
        bytes += slurp(installed).size();
    }
    // The size is in whole kilobytes, rounded up: 1024 bytes give 1, 1025 give 2.
    const std::pair<const wchar_t*, DWORD> numbers[] = {
        {L"EstimatedSize", (DWORD)((bytes + 1023) / 1024)}, {L"NoModify", 1}, {L"NoRepair", 1}};
    for (const auto& n : numbers) {
        // Set anew for each value, because RegGetValueW takes the buffer size in `size` and writes
        // the data size back.
        DWORD value = 0, size = sizeof value;
        EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, n.first, RRF_RT_REG_DWORD, nullptr,
                                              &value, &size))
            << WIDE_to_utf8(WIDE_n(n.first).c_str());
        EXPECT_EQ(n.second, value) << WIDE_to_utf8(WIDE_n(n.first).c_str());
    }
    for (const std::string& link :
         {w.shell.programs + "\\Korvan\\Korvan.LNK", w.shell.programs + "\\Korvan\\Konfigurace Korvan.LNK",
          w.shell.programs + "\\Korvan\\Odinstalace Korvan.LNK", w.shell.desktop + "\\Korvan.LNK",
          w.shell.quick_launch + "\\Korvan.LNK"})
        EXPECT_TRUE(exists(link)) << WIDE_to_utf8(link.c_str());
    // The stored path has no drive: "C:\Korvan\" would be expected as "\Korvan\".
    EXPECT_EQ(t.substr(2), config_value(t + "EXE\\SYSTEM.WCO", "CO_common", "system_path"));
    EXPECT_NE(std::string::npos, slurp(t + "EXE\\PFU_LIST.PFU").find("KONEC"));
}
