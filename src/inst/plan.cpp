/*
 * Checks a planned installation by its names and path lengths, and recognises which names in a
 * target belong to earlier runs. Names are compared through PLAN_key, so spellings that differ in
 * case or in closing dots and blanks meet as one. C_PLAN_NAMES refuses entries that collide, while
 * C_PLAN_PATHS gathers the longest relative paths first and tests them against a target
 * afterwards.
 */
#include "inst/plan.h"

#include <cstring>

#include "common/file.h"
#include "common/st.h"
#include "inst/ipath.h"
#include "inst/urec.h"
#include "win/we.h"

static const char MSG_CLASH[] =
    "Seznam DISKLIST.LST je poškozen: jméno \"%s\" (položka %d) se kryje se souborem nebo adresářem instalace";

// "Readme.txt. " and "README.TXT" give the same key, as Windows would open the same file for both.
std::string PLAN_key(const char* name) {
    char key[IFL_PATH_MAX + 1];
    ST_copy(key, name, IFL_PATH_MAX);
    size_t n = strlen(key);
    while (n && (key[n - 1] == '.' || key[n - 1] == ' '))
        key[--n] = 0;
    ST_upper(key);
    return key;
}

// The installer's own files at the target's top level, and its designs directory.
static const char* const OWN_NAMES[] = {"UNINST.LST", "INST.LST", "DISKLIST.LST", "README.TXT", "Navrhy"};

static bool own_name(const std::string& key, bool directory) {
    // As a directory "Navrhy" is allowed, since entries may be placed in it; as a file name it is
    // refused like the others.
    for (const char* own : OWN_NAMES)
        if (key == PLAN_key(own)) return !(directory && strcmp(own, "Navrhy") == 0);
    return false;
}

int16_t C_PLAN_NAMES::add(const INST_PARAMS* p, int index) {
    bool in_target = strcmp(p->dir, ".") == 0;
    std::string name = PLAN_key(p->name);
    if (own_name(name, false)) {
        WE_error_f(MSG_CLASH, p->name, index);
        return 0;
    }
    // A top-level name cannot be both a file and a directory. Each kind is checked against the set
    // of the other, so the clash is found whichever entry comes first; a repeat of the same kind
    // passes.
    if (in_target) {
        if (dirs.count(name)) {
            WE_error_f(MSG_CLASH, p->name, index);
            return 0;
        }
        tops.insert(name);
        return 1;
    }
    std::string dir = PLAN_key(p->dir);
    if (own_name(dir, true) || tops.count(dir)) {
        WE_error_f(MSG_CLASH, p->dir, index);
        return 0;
    }
    dirs.insert(dir);
    return 1;
}

// Seeding with the installer's own paths makes the check hold even when no entry is added.
C_PLAN_PATHS::C_PLAN_PATHS() {
    for (const char* own : {"UNINST.LST", "INST.LST", "DISKLIST.LST", "README.TXT", "EXE\\SYSTEM.WCO",
                            "EXE\\PFU_LIST.PFU"})
        file(own);
    dir("Navrhy");
}

void C_PLAN_PATHS::file(const std::string& relative) {
    if (relative.size() > longest_file.size()) longest_file = relative;
}

void C_PLAN_PATHS::dir(const std::string& relative) {
    if (relative.size() > longest_dir.size()) longest_dir = relative;
}

void C_PLAN_PATHS::add_entry(const INST_PARAMS* p) {
    std::string sub = strcmp(p->dir, ".") == 0 ? "" : std::string(p->dir) + "\\";
    if (!sub.empty()) dir(p->dir);
    // VXL5.EXE, made beside a variant, is never longer than the variant's own name.
    file(sub + p->name);
}

int16_t C_PLAN_PATHS::check(const char* target) const {
    // The target must end with a backslash, as the lengths are simply added. With the seeded paths
    // alone, a target of 242 characters passes for files (242 + 16 = 258) but fails for "Navrhy"
    // (242 + 6 = 248, over 247).
    size_t base = strlen(target);
    const std::string* over = nullptr;
    size_t limit = 0;
    if (base + longest_file.size() > IPATH_FILE_MAX) {
        over = &longest_file;
        limit = IPATH_FILE_MAX;
    } else if (base + longest_dir.size() > IPATH_DIR_MAX) {
        over = &longest_dir;
        limit = IPATH_DIR_MAX;
    }
    if (!over) return 1;
    WE_error((std::string("Cílová cesta ") + IPATH_shorten(target, 120) + " je příliš dlouhá: cesta " +
              (over == &longest_file ? "k souboru " : "k adresáři ") + *over + " by v ní měla " +
              std::to_string(base + over->size()) + " znaků, Windows dovolí nejvýše " + std::to_string(limit) +
              ".\nZvolte kratší cílovou cestu.")
                 .c_str());
    return 0;
}

// Adds to `names` the keys of the top-level names recorded below the target; a record file that
// cannot be opened adds nothing.
void PLAN_record_names(const char* record_path, const char* target, std::set<std::string>& names) {
    FILE* f = FILE_sys_open(record_path, "rb");
    if (!f) return;
    size_t base = strlen(target);
    unsigned char raw[UNINST_RECORD_SIZE];
    // An incomplete record at the end of the file stops the loop and is ignored.
    while (fread(raw, 1, UNINST_RECORD_SIZE, f) == UNINST_RECORD_SIZE) {
        UNINST_RECORD r;
        UNINST_decode(raw, r);
        if (r.kind != UNINST_FILE && r.kind != UNINST_DIR) continue;
        // Records of older runs may spell the place otherwise ("C:\A\..\B\x").
        char normal[IFL_PATH_MAX + 1];
        // A path no longer than the target cannot lie below it, and this also drops the record of
        // the target directory itself.
        if (IPATH_normalise(r.text, normal) != IPATH_OK || strlen(normal) <= base) continue;
        char head[IFL_PATH_MAX + 1];
        // The target's closing backslash is part of the comparison, so "C:\KR2\" is not taken as
        // lying in "C:\KR\". For that target "c:/kr/EXE/A.DAT" leaves "EXE\A.DAT\" and adds "EXE".
        ST_copy(head, normal, (int32_t)base);
        if (!IPATH_same(head, target)) continue;
        std::string rest = normal + base;
        names.insert(PLAN_key(rest.substr(0, rest.find('\\')).c_str()));
    }
    fclose(f);
}

std::string PLAN_foreign_message(const char* target, const char* found) {
    std::string t = IPATH_shorten(target, 100);
    return "Cílový adresář " + t + " už obsahuje soubory, které nepatří k instalaci Korvan (například " +
           IPATH_shorten(found, 60) + ").\nOdinstalace by v něm mohla smazat i je. Zvolte nový nebo prázdný adresář, " +
           "například " + t + "VXL5\\.";
}

int16_t PLAN_essential(const char* name) {
    static const char* const NAMES[] = {"KREMOVE.EXE", "VXL5.EXE", "VARIA.EXE", "VARIB.EXE", "VARIC.EXE", "VARID.EXE"};
    // The names in the table are compared as they stand, so they must be written in capitals to
    // match a key.
    std::string key = PLAN_key(name);
    for (const char* n : NAMES)
        if (key == n) return 1;
    return 0;
}
