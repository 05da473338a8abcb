/*
 * Builds an installation set from a text manifest: it checks the command line and each manifest
 * entry, decides stored names and diskettes, and only then writes labels, list, README and files.
 * All steps work on one STATE, and each fills fields that later ones read, so KDIST_main must keep
 * their order: manifest, names, sizes, diskettes, writing. A step that fails prints its own
 * message and returns false, and the caller just passes that on. Once writing has begun, each file
 * and directory created is noted, so that a failure can be undone.
 */
#include "kdist.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "common/fe.h"
#include "common/file.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/ifl.h"
#include "win/we.h"

static const char SRC[] = "kdist";

// EXIT_DONE is also the value by which parse_args reports success, so KDIST_main goes on only when
// it gets 0.
enum { EXIT_DONE = 0, EXIT_REFUSED = 1, EXIT_USAGE = 2 };
// The label line "USER: " + label must fit the 80 characters the installer reads.
enum { USER_MAX = 80 - 6, COPY_BLOCK = 1 << 18 };

// One entry per output line; print_utf8 adds the line end. The limits quoted here, such as 74
// characters for the user text, are plain text and have to be changed by hand together with the
// constants.
static const char* const HELP[] = {
    "kdist - sestavení distribuce Korvan pro instalační program kinstall",
    "",
    "Použití: kdist [přepínače] --out ADRESÁŘ SEZNAM",
    "",
    "SEZNAM je textový soubor v UTF-8, jeden řádek na soubor:",
    "    jméno|adresář|zdroj|popis",
    "  jméno    jméno souboru v cíli, nejvýše 16 znaků",
    "  adresář  podadresář cíle (jedno jméno bez oddělovačů), \".\" je cílový adresář",
    "  zdroj    cesta k souboru; relativní cesta platí od adresáře seznamu",
    "  popis    popis souboru, nejvýše 80 znaků (smí obsahovat |)",
    "  Prázdné řádky a řádky začínající # se přeskočí; mezery kolem polí se odstraní.",
    "  Jméno nesmí končit tečkou ani mezerou, nesmí být DISKLIST.LST, README.TXT, INST.LST,",
    "  UNINST.LST ani Navrhy, jménem podadresáře cíle (také EXE) ani, v podadresáři, jménem",
    "  souboru cílového adresáře. Velká a malá písmena se nerozlišují.",
    "  Zdrojem je jen obyčejný soubor (ne zařízení ani roura) do 4294967295 bajtů.",
    "",
    "Přepínače:",
    "  --out ADRESÁŘ      výstupní adresář; vytvoří se, jinak musí být prázdný",
    "  --user TEXT        označení uživatele (nejvýše 74 znaků), zapíše se do seznamu i štítků",
    "  --set ČÍSLO        číslo série disket (výchozí 1)",
    "  --packed           každý soubor uložit zabalený jako jeden proud zlib",
    "  --plain            soubory uložit tak, jak jsou (výchozí)",
    "  --capacity BAJTY   kapacita diskety: vytvoří DISK1, DISK2, ... se štítky A.VXL, B.VXL, ...",
    "                     (počítají se velikosti souborů včetně štítku, seznamu a README.TXT)",
    "  --readme SOUBOR    README.TXT distribuce",
    "  --quiet            bez souhrnu na konci",
    "  --help             tento text",
    "",
    "Bez --capacity vznikne jeden adresář s DISKLIST.LST, A.VXL, README.TXT a soubory.",
    "Zabalené soubory dostanou uložené jméno s posledním znakem přípony '_' (VXL5.EX_).",
    "Návratový kód: 0 hotovo, 1 odmítnutý vstup nebo chyba zápisu, 2 chybný příkazový řádek.",
};

namespace {

// The initial values apply when a switch is absent, and a switch given twice keeps its last value.
// An empty readme means that the set gets no README.TXT.
struct OPTIONS {
    std::string out, user, manifest, readme;
    int16_t set = 1;
    bool packed = false;
    bool quiet = false;
    uint32_t capacity = 0; // 0: one directory
};

// Filled in stages: read_manifest sets everything from line to size except stored,
// name_stored_files sets stored, measure_stored sets stored_size and assign_disks sets disk.
struct ITEM {
    // Counted from 1 and including blank and comment lines, so that messages point at the line an
    // editor shows.
    int line;
    std::string name, dir, source, description, stored;
    uint64_t size;        // the installed file's size
    uint64_t stored_size; // its size on the medium
    // Counted from 0: disk 0 is the directory DISK1 with the label A.VXL.
    int16_t disk;
};

struct STATE {
    OPTIONS opt;
    std::vector<ITEM> items;
    // Stays 0 without a README, so assign_disks can add it in either case.
    uint64_t readme_size = 0;
    int16_t disks = 1;
    std::vector<std::string> made; // files and directories this run created, in order
};

// Program text is kept in a single-byte code page and becomes UTF-8 only here, on its way out.
void print_utf8(FILE* stream, const char* text) {
    fputs(WIDE_to_utf8(text).c_str(), stream);
    fputc('\n', stream);
}

// Name comparisons in this tool go through this function. The sets and maps of names hold
// upper-cased keys, and a lookup with an unconverted name would miss them.
std::string upper(const std::string& text) {
    std::string u = text;
    ST_upper(&u[0]);
    return u;
}

// Strips spaces and tabs at both ends only; blanks inside stay. For an all-blank text the first
// loop runs up to b, and the result is empty.
std::string trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t'))
        a++;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t'))
        b--;
    return text.substr(a, b - a);
}

bool read_long(const char* text, long min, long max, long* value) {
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    // Refuses overflow, text without digits, anything left after the number ("12x") and values out
    // of range. *value is written only on success.
    if (errno || end == text || *end || v < min || v > max) return false;
    *value = v;
    return true;
}

// A second character ':' is enough, so "C:list.txt" also counts as absolute and is not joined to
// the manifest's directory.
bool is_absolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

std::string join(const std::string& dir, const std::string& name) {
    // A directory that already ends in a separator, such as "C:\", gets no second one, and an
    // empty directory gives the bare name.
    if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir + name;
    return dir + "\\" + name;
}

// Opens a regular file for reading; null with the message when it is missing, a directory,
// a device or a pipe, or too big for the list's 32-bit size field.
FILE* open_source(const std::string& path, uint64_t* size, const char* what, int line) {
    FILE* f = nullptr;
    int kind = KDIST_sys_open_regular(path.c_str(), &f, size);
    std::string where = line ? "Řádek " + std::to_string(line) + " seznamu: " : "";
    switch (kind) {
    case KDIST_REGULAR:
        // The limit itself, 4294967295 bytes, is still accepted. Above it the file is closed here,
        // because the caller gets null and could not close it.
        if (*size <= UINT32_MAX) return f;
        fclose(f);
        WE_error_f("%s%s %s má %s B, seznam pojme velikost nejvýše %lu B", where.c_str(), what, path.c_str(),
                   std::to_string(*size).c_str(), (unsigned long)UINT32_MAX);
        return nullptr;
    case KDIST_MISSING:
        WE_error_f("%s%s %s nenalezen", where.c_str(), what, path.c_str());
        return nullptr;
    case KDIST_DIRECTORY:
        WE_error_f("%s%s %s je adresář", where.c_str(), what, path.c_str());
        return nullptr;
    case KDIST_NOT_REGULAR:
        WE_error_f("%s%s %s není obyčejný soubor (zařízení nebo roura)", where.c_str(), what, path.c_str());
        return nullptr;
    default:
        WE_error_f("Soubor %s nelze otevřít", path.c_str());
        return nullptr;
    }
}

// Opens the file just to measure it, so a source that exists but cannot be opened is refused
// before anything is written.
bool file_size(const std::string& path, uint64_t* size, const char* what, int line) {
    FILE* f = open_source(path, size, what, line);
    if (f) fclose(f);
    return f != nullptr;
}

// ---------------------------------------------------------------------------
// Command line.

int parse_args(int argc, const char* const* argv, OPTIONS& opt, bool& help) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i] ? argv[i] : "";
        // Help ends the parsing at once: arguments after it are not looked at, but an error in an
        // earlier one has already been returned.
        if (a == "--help" || a == "-h" || a == "/?") {
            help = true;
            return EXIT_DONE;
        }
        if (a == "--quiet") {
            opt.quiet = true;
            continue;
        }
        if (a == "--packed" || a == "--plain") {
            opt.packed = a == "--packed";
            continue;
        }
        // Besides words without a leading '-', an empty argument and a lone "-" count as
        // positional; the check after the loop then demands exactly one.
        if (a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        std::string key = a, value;
        size_t eq = a.find('=');
        bool has_value = eq != std::string::npos;
        // Splits at the first '=' only, so "--user=A=B" gives the value "A=B".
        if (has_value) {
            key = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        // Tested before a value is fetched, so an unknown switch at the end of the line is
        // reported as unknown and not as lacking a value.
        if (key != "--out" && key != "--user" && key != "--set" && key != "--capacity" && key != "--readme") {
            WE_error_f("Neznámý přepínač %s (nápověda: kdist --help)", a.c_str());
            return EXIT_USAGE;
        }
        if (!has_value) {
            if (i + 1 >= argc) {
                WE_error_f("Přepínač %s potřebuje hodnotu", key.c_str());
                return EXIT_USAGE;
            }
            // The next argument is taken whatever it looks like, which is what lets "--set -5"
            // work.
            value = argv[++i];
        }
        long number = 0;
        if (key == "--out") {
            opt.out = value;
            // "dist\" is "dist"; a root keeps its separator.
            while (opt.out.size() > 1 && strchr("\\/", opt.out.back()) && opt.out[opt.out.size() - 2] != ':')
                opt.out.pop_back();
        } else if (key == "--user") {
            opt.user = value;
        } else if (key == "--readme") {
            opt.readme = value;
        } else if (key == "--set") {
            // The bounds are those of the 16-bit field in OPTIONS, so the cast below cannot change
            // the number.
            if (!read_long(value.c_str(), INT16_MIN, INT16_MAX, &number)) {
                WE_error_f("Nesprávné číslo série %s (od %d do %d)", value.c_str(), INT16_MIN, INT16_MAX);
                return EXIT_USAGE;
            }
            opt.set = (int16_t)number;
        } else {
            // 0 is refused because a capacity of 0 stands for the single-directory layout inside
            // the program.
            if (!read_long(value.c_str(), 1, INT32_MAX, &number)) {
                WE_error_f("Nesprávná kapacita diskety %s (počet bajtů)", value.c_str());
                return EXIT_USAGE;
            }
            opt.capacity = (uint32_t)number;
        }
    }
    if (positional.size() != 1 || opt.out.empty()) {
        WE_error("Je třeba zadat jeden seznam souborů a výstupní adresář --out (nápověda: kdist --help)");
        return EXIT_USAGE;
    }
    opt.manifest = positional[0];
    return EXIT_DONE;
}

bool check_user(const std::string& user) {
    if (user.size() > USER_MAX) {
        WE_error_f("Označení uživatele je delší než %d znaků", USER_MAX);
        return false;
    }
    // The unsigned type matters: with a signed char, accented letters above 0x7F would be negative
    // and count as control characters. A line break let through here would start a new line in the
    // label.
    for (unsigned char c : user)
        if (c < 0x20) {
            WE_error("Označení uživatele nesmí obsahovat tabulátor ani jiné řídicí znaky");
            return false;
        }
    // The label check compares the rest of the USER: line without its blanks at the ends.
    if (!user.empty() && (user.front() == ' ' || user.back() == ' ')) {
        WE_error("Označení uživatele nesmí začínat ani končit mezerou");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The manifest.

// Names that meet in the target: a file named like a subdirectory of the target (the
// installer always makes EXE and Navrhy), and a file in a subdirectory named like a file of
// the target directory itself, where an older installer unpacks every entry first.
bool check_clashes(const STATE& st) {
    // Maps the upper-cased names of files in the target directory itself to their entries, so that
    // a clash can name both lines.
    std::map<std::string, const ITEM*> top;
    std::set<std::string> dirs = {"EXE", "NAVRHY"};
    for (const ITEM& it : st.items) {
        if (it.dir == ".")
            top.emplace(upper(it.name), &it);
        else
            dirs.insert(upper(it.dir));
    }
    for (const ITEM& it : st.items) {
        std::string name = upper(it.name);
        if (dirs.count(name)) {
            WE_error_f("Řádek %d seznamu: soubor %s má jméno podadresáře cíle", it.line, it.name.c_str());
            return false;
        }
        auto same = top.find(name);
        // Only entries in subdirectories are tested, as an entry in "." would find itself. Two
        // different subdirectories may hold files of the same name.
        if (it.dir != "." && same != top.end()) {
            WE_error_f("Řádek %d seznamu: soubor %s\\%s má stejné jméno jako soubor v cílovém adresáři (řádek %d)",
                       it.line, it.dir.c_str(), it.name.c_str(), same->second->line);
            return false;
        }
    }
    return true;
}

// Reads the whole manifest into memory, then checks it line by line and stops at the first error.
// An entry is added to st.items only after passing its own checks; clashes between entries are
// looked for at the end.
bool read_manifest(STATE& st) {
    uint64_t size = 0;
    FILE* f = open_source(st.opt.manifest, &size, "Seznam", 0);
    if (!f) return false;
    std::string data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    // The stream's error flag must be read before fclose, after which the stream can no longer be
    // used.
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        WE_error_f("Ze souboru %s nelze číst", st.opt.manifest.c_str());
        return false;
    }
    // A UTF-8 byte order mark is dropped, as it would otherwise become part of the first line's
    // text.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);

    std::string base = st.opt.manifest;
    size_t slash = base.find_last_of("\\/");
    // Keeps its trailing separator, so a relative source can simply be appended. It is empty when
    // the manifest was given without a directory.
    base = slash == std::string::npos ? "" : base.substr(0, slash + 1);

    std::set<std::string> targets;
    int line_no = 0;
    for (size_t at = 0; at < data.size();) {
        size_t end = data.find('\n', at);
        // A last line without a line end runs to the end of the data; `at` then lands past the end
        // and the loop stops.
        if (end == std::string::npos) end = data.size();
        std::string raw = data.substr(at, end - at);
        at = end + 1;
        line_no++;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string text = WIDE_from_utf8(raw.c_str());
        // The text is converted and converted back: a character lost on the way makes the two
        // differ. The NUL test is separate because c_str() ends at the first NUL, which would cut
        // the line. From here on one byte is one character, so size() can be held against the
        // length limits.
        if (raw.find('\0') != std::string::npos || WIDE_to_utf8(text.c_str()) != raw) {
            WE_error_f("Řádek %d seznamu obsahuje znak, který kódová stránka 1250 nemá", line_no);
            return false;
        }
        std::string t = trim(text);
        if (t.empty() || t[0] == '#') continue;

        // Two bars are required and the third is optional. "A.TXT|.|a.txt" has an empty
        // description, while in "A.TXT|.|a.txt|x|y" the description is "x|y", because no bar after
        // the third is searched for.
        size_t p1 = text.find('|'), p2 = p1 == std::string::npos ? p1 : text.find('|', p1 + 1);
        if (p2 == std::string::npos) {
            WE_error_f("Řádek %d seznamu: očekává se jméno|adresář|zdroj|popis", line_no);
            return false;
        }
        size_t p3 = text.find('|', p2 + 1);
        ITEM it = {};
        it.line = line_no;
        it.name = trim(text.substr(0, p1));
        it.dir = trim(text.substr(p1 + 1, p2 - p1 - 1));
        it.source = trim(text.substr(p2 + 1, p3 == std::string::npos ? std::string::npos : p3 - p2 - 1));
        it.description = p3 == std::string::npos ? "" : trim(text.substr(p3 + 1));

        if (it.name.size() > IFL_NAME_MAX) {
            WE_error_f("Řádek %d seznamu: jméno %s je delší než %d znaků", line_no, it.name.c_str(), IFL_NAME_MAX);
            return false;
        }
        if (!IFL_name_usable(it.name.c_str(), 0)) {
            WE_error_f("Řádek %d seznamu: nepřípustné jméno souboru \"%s\"", line_no, it.name.c_str());
            return false;
        }
        if (it.dir.size() > IFL_NAME_MAX) {
            WE_error_f("Řádek %d seznamu: adresář %s je delší než %d znaků", line_no, it.dir.c_str(), IFL_NAME_MAX);
            return false;
        }
        if (!IFL_name_usable(it.dir.c_str(), 1)) {
            WE_error_f("Řádek %d seznamu: nepřípustný adresář \"%s\" (cílový adresář je \".\")", line_no,
                       it.dir.c_str());
            return false;
        }
        // Windows drops dots and blanks at the end of a name, so "a.txt." would become "a.txt".
        for (const std::string* n : {&it.name, &it.dir})
            if (*n != "." && (n->back() == '.' || n->back() == ' ')) {
                WE_error_f("Řádek %d seznamu: jméno \"%s\" končí tečkou nebo mezerou", line_no, n->c_str());
                return false;
            }
        if (it.description.size() > IFL_DESC_MAX) {
            WE_error_f("Řádek %d seznamu: popis je delší než %d znaků", line_no, IFL_DESC_MAX);
            return false;
        }
        // The installer's own files and design directory, and names an older installer unpacks
        // into the target directory first whatever the entry's directory.
        static const char* const OWN[] = {"DISKLIST.LST", "README.TXT", "INST.LST", "UNINST.LST", "NAVRHY"};
        for (const char* own : OWN) {
            if (upper(it.name) == own) {
                WE_error_f("Řádek %d seznamu: jméno %s patří instalačnímu programu", line_no, it.name.c_str());
                return false;
            }
            // NAVRHY is exempt because it is a directory: entries may go into it, though no file
            // may bear its name. The other four are files, and a directory cannot share their
            // names.
            if (upper(it.dir) == own && strcmp(own, "NAVRHY") != 0) {
                WE_error_f("Řádek %d seznamu: adresář %s má jméno souboru instalačního programu", line_no,
                           it.dir.c_str());
                return false;
            }
        }
        // The key joins directory and name in upper case, so Docs\a.txt and DOCS\A.TXT are the
        // same target, while equal names in different directories pass.
        if (!targets.insert(upper(it.dir) + "\\" + upper(it.name)).second) {
            WE_error_f("Řádek %d seznamu: soubor %s\\%s je v seznamu podruhé", line_no, it.dir.c_str(),
                       it.name.c_str());
            return false;
        }
        if (it.source.empty()) {
            WE_error_f("Řádek %d seznamu: chybí zdrojový soubor", line_no);
            return false;
        }
        // From here on source is the path which later steps open, and no other place adds the
        // manifest's directory.
        if (!is_absolute(it.source)) it.source = base + it.source;
        // The size recorded here goes into the list. Copying and packing count the bytes again and
        // fail if the source no longer matches.
        if (!file_size(it.source, &it.size, "zdrojový soubor", line_no)) return false;
        // The list header holds the count in 16 bits. The test comes before the push, so 32767
        // entries pass and the next one is refused.
        if (st.items.size() >= INT16_MAX) {
            WE_error_f("Seznam má více než %d souborů", INT16_MAX);
            return false;
        }
        st.items.push_back(it);
    }
    return check_clashes(st);
}

// ---------------------------------------------------------------------------
// Stored names: unique on the medium (case does not count on Windows) and, for a packed
// distribution, different from every target name, because the installer unpacks each
// file beside its packed copy in the target directory.

std::string packed_name(const std::string& name) {
    // VXL5.EXE becomes VXL5.EX_, README becomes README._ and .cfg becomes .cfg._, because a dot in
    // first place does not start an extension.
    std::string s = name;
    size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0)
        s += "._"; // no extension: one is added
    else if (dot + 1 == s.size())
        s += "_"; // an empty extension gets its one character
    else
        s.back() = '_';
    // Only the branches that append can get here. A 15-character name without an extension would
    // grow to 17, so its last character is replaced instead.
    if (s.size() > IFL_NAME_MAX) {
        s = name;
        s.back() = '_';
    }
    return s;
}

// The candidate itself, or its base shortened and numbered: NAME~1.EX_, NAME~2.EX_, ...
bool unique_name(const std::string& candidate, std::set<std::string>& taken, std::string& out) {
    // As in packed_name, a leading dot belongs to the base.
    size_t dot = candidate.rfind('.');
    if (dot == 0) dot = std::string::npos;
    std::string base = dot == std::string::npos ? candidate : candidate.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : candidate.substr(dot);
    for (int k = 0; k < 100000; k++) {
        std::string name = candidate;
        if (k > 0) {
            std::string suffix = "~" + std::to_string(k);
            // At least one character of the base must remain before the number; a longer extension
            // leaves no room, and the search gives up.
            if (suffix.size() + ext.size() >= IFL_NAME_MAX) return false;
            // With the 16-character limit, a taken VXL5.EX_ gives the suffix "~1" and the
            // extension ".EX_", which leaves 10 characters for the base: VXL5~1.EX_.
            name = base.substr(0, IFL_NAME_MAX - suffix.size() - ext.size()) + suffix + ext;
        }
        // The insertion stands last in the condition, so a name is reserved only once it has
        // passed the other tests. The set must hold upper-cased names for this to find duplicates.
        if (name.size() <= IFL_NAME_MAX && IFL_name_usable(name.c_str(), 0) && taken.insert(upper(name)).second) {
            out = name;
            return true;
        }
    }
    return false;
}

bool name_stored_files(STATE& st) {
    std::set<std::string> taken = {"DISKLIST.LST", "README.TXT"};
    // All 26 label names are reserved whatever the layout, because the number of diskettes is not
    // known until assign_disks has run.
    for (char c = 'A'; c <= 'Z'; c++)
        taken.insert(std::string(1, c) + ".VXL");
    if (st.opt.packed) {
        // Nor a subdirectory: the packed copy lands in the target directory too.
        for (const char* name : {"INST.LST", "UNINST.LST", "EXE", "NAVRHY"})
            taken.insert(name);
        // Every target name is reserved before the first stored name is chosen; otherwise an early
        // packed copy could take the name of a file listed further down.
        for (const ITEM& it : st.items) {
            taken.insert(upper(it.name));
            taken.insert(upper(it.dir));
        }
    }
    // Names are unique over the whole set and not just per diskette. In a plain set with NOTES.TXT
    // in two subdirectories, the first keeps its name and the second is stored as NOTES~1.TXT.
    for (ITEM& it : st.items)
        if (!unique_name(st.opt.packed ? packed_name(it.name) : it.name, taken, it.stored)) {
            WE_error_f("Řádek %d seznamu: pro soubor %s nelze najít volné uložené jméno", it.line, it.name.c_str());
            return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Packing and the diskettes.

// Streams a source through deflate (level 9, one zlib stream) into `out`, or only counts
// the packed bytes when `out` is null; memory stays flat whatever the file's size.
bool pack_stream(const ITEM& it, FILE* out, const std::string& out_path, uint64_t* packed) {
    // Needed only for the call: the check at the end uses the bytes really read, not the size seen
    // on opening.
    uint64_t size = 0;
    FILE* in = open_source(it.source, &size, "zdrojový soubor", it.line);
    if (!in) return false;
    std::vector<unsigned char> inbuf(COPY_BLOCK), outbuf(COPY_BLOCK);
    z_stream z = {};
    // The zeroed z_stream makes zlib use its own allocator, and avail_in 0 makes the loop below
    // begin with a read.
    int rc = deflateInit(&z, 9);
    uint64_t read_total = 0;
    *packed = 0;
    bool write_ok = true;
    int flush = Z_NO_FLUSH;
    while (rc == Z_OK && write_ok) {
        // Input is refilled only when deflate has used it up, since next_in still points into
        // inbuf. A short read means the end or an error and switches to Z_FINISH. A file of
        // exactly 262144 bytes needs a second read, which returns 0, before that happens.
        if (z.avail_in == 0 && flush == Z_NO_FLUSH) {
            size_t n = fread(inbuf.data(), 1, inbuf.size(), in);
            read_total += n;
            z.next_in = inbuf.data();
            z.avail_in = (uInt)n;
            if (n < inbuf.size()) flush = Z_FINISH;
        }
        z.next_out = outbuf.data();
        z.avail_out = (uInt)outbuf.size();
        // With Z_FINISH, deflate returns Z_OK as long as output is still waiting and Z_STREAM_END
        // once all is out, so the loop condition also drains the tail.
        rc = deflate(&z, flush);
        size_t produced = outbuf.size() - z.avail_out;
        *packed += produced;
        // Deflate may take input without giving output yet. The test of produced is needed because
        // fwrite with a size of zero returns 0, which would look like a failed write.
        if (out && produced) write_ok = fwrite(outbuf.data(), produced, 1, out) == 1;
    }
    deflateEnd(&z);
    bool read_ok = !ferror(in);
    fclose(in);
    // Must come before the check of read_total: a failed write ends the loop early, and the short
    // count would then be blamed on the source.
    if (!write_ok) {
        WE_error_f("Do souboru %s nelze zapisovat (plný disk?)", out_path.c_str());
        return false;
    }
    if (!read_ok || read_total != it.size) {
        WE_error_f("Soubor %s se během sestavení změnil nebo nejde číst", it.source.c_str());
        return false;
    }
    if (rc != Z_STREAM_END) {
        WE_error_f("Soubor %s nelze zabalit: %s", it.source.c_str(), zError(rc));
        return false;
    }
    return true;
}

// The sizes on the medium; packed ones are needed only to fill diskettes.
bool measure_stored(STATE& st) {
    for (ITEM& it : st.items) {
        it.stored_size = it.size;
        // Packs the file once just to count; pack_file packs it again when writing. Without a
        // capacity the unpacked size stays here, and assign_disks then compares nothing.
        if (st.opt.packed && st.opt.capacity && !pack_stream(it, nullptr, "", &it.stored_size)) return false;
    }
    return true;
}

// Used both for writing the label and for counting its bytes, so the two cannot differ. For disk
// 0, set 1 and user "X" the lines take 9, 13 and 9 bytes, 31 in all.
std::string label_text(const OPTIONS& opt, int16_t disk) {
    return "DISK: " + std::to_string(disk + 1) + "\r\nDISK_SET: " + std::to_string(opt.set) + "\r\nUSER: " + opt.user +
           "\r\n";
}

// Fills the diskettes in list order; the first one also holds the list and README.TXT.
bool assign_disks(STATE& st) {
    uint32_t cap = st.opt.capacity;
    // Summed in 64 bits, as the sizes together may exceed 32 bits even though each file fits.
    uint64_t used = label_text(st.opt, 0).size() + DISKLIST_HEADER_SIZE +
                    (uint64_t)DISKLIST_ENTRY_SIZE * st.items.size() + st.readme_size;
    if (cap && used > cap) {
        WE_error_f("Seznam, README.TXT a štítek (%lu B) se nevejdou na disketu (%lu B)", (unsigned long)used,
                   (unsigned long)cap);
        return false;
    }
    int16_t disk = 0;
    for (ITEM& it : st.items) {
        // An exact fit is accepted. With capacity 1000 and 400 used, a file of 500 brings it to
        // 900; a following one of 200 would make 1100, so it opens the next diskette. Space left
        // on an earlier diskette is not used again.
        if (cap && used + it.stored_size > cap) {
            int16_t next = (int16_t)(disk + 1);
            // Tests the file against a diskette holding only its label. Without this, a file
            // bigger than any diskette would be placed on a new one all the same.
            if (label_text(st.opt, next).size() + (uint64_t)it.stored_size > cap) {
                WE_error_f("Soubor %s (%s B) se nevejde na disketu (%lu B)", it.source.c_str(),
                           std::to_string(it.stored_size).c_str(), (unsigned long)cap);
                return false;
            }
            // next counts from 0, so exactly IFL_DISKS_MAX diskettes are still allowed.
            if (next >= IFL_DISKS_MAX) {
                WE_error_f("Distribuce by potřebovala více než %d disket", IFL_DISKS_MAX);
                return false;
            }
            disk = next;
            used = label_text(st.opt, disk).size();
        }
        used += it.stored_size;
        it.disk = disk;
    }
    // An empty list or a missing capacity leaves disk at 0, which gives one diskette.
    st.disks = (int16_t)(disk + 1);
    return true;
}

// ---------------------------------------------------------------------------
// Writing.

// Creates a file of this run; it is noted so that a failed run can take it away again.
FILE* create_file(STATE& st, const std::string& path) {
    FILE* f = FILE_sys_open(path.c_str(), "wb");
    if (!f) {
        WE_error_f("Soubor %s nelze vytvořit", path.c_str());
        return nullptr;
    }
    // Noted as soon as the file exists, so a write that fails halfway is undone as well.
    st.made.push_back(path);
    return f;
}

bool close_written(FILE* f, bool ok, const std::string& path) {
    // fclose stands first so that the file is closed even after a failure. Its result counts too,
    // because buffered data may reach the disk only then.
    ok = fclose(f) == 0 && ok;
    if (!ok) WE_error_f("Do souboru %s nelze zapisovat (plný disk?)", path.c_str());
    return ok;
}

bool write_bytes(STATE& st, const std::string& path, const void* data, size_t n) {
    FILE* f = create_file(st, path);
    // Without the n == 0 case an empty file would be reported as a failure, since fwrite returns 0
    // for it.
    return f && close_written(f, n == 0 || fwrite(data, n, 1, f) == 1, path);
}

// A plain copy; the size must still be the one the list gives.
bool copy_file(STATE& st, const std::string& from, const std::string& to, uint64_t size, int line) {
    uint64_t now = 0;
    FILE* in = open_source(from, &now, "zdrojový soubor", line);
    if (!in) return false;
    FILE* out = create_file(st, to);
    if (!out) {
        fclose(in);
        return false;
    }
    std::vector<char> block(COPY_BLOCK);
    uint64_t copied = 0;
    bool ok = true;
    size_t n;
    // Stops as soon as more than size bytes have been copied, so a source that keeps growing costs
    // at most one block too many before it is refused below.
    while (ok && copied <= size && (n = fread(block.data(), 1, block.size(), in)) > 0) {
        ok = fwrite(block.data(), n, 1, out) == 1;
        copied += n;
    }
    bool read_ok = !ferror(in);
    fclose(in);
    // The write error is reported first: it ends the loop early, and the short count would
    // otherwise be taken for a changed source.
    if (!close_written(out, ok, to)) return false;
    if (!read_ok || copied != size) {
        WE_error_f("Soubor %s se během sestavení změnil nebo nejde číst", from.c_str());
        return false;
    }
    return true;
}

bool pack_file(STATE& st, const ITEM& it, const std::string& to) {
    FILE* out = create_file(st, to);
    if (!out) return false;
    uint64_t packed = 0;
    bool ok = pack_stream(it, out, to, &packed);
    // Passes true because pack_stream has already reported its own write errors; only a failure on
    // closing is new here. The close stands before ok so that it happens in either case.
    return close_written(out, true, to) && ok;
}

std::string disk_dir(const OPTIONS& opt, int16_t disk) {
    // With a capacity even a single diskette gets its own DISK1 directory.
    return opt.capacity ? join(opt.out, "DISK" + std::to_string(disk + 1)) : opt.out;
}

bool make_dir(STATE& st, const std::string& path) {
    if (!KDIST_sys_make_dir(path.c_str())) {
        WE_error_f("Adresář %s nelze vytvořit", path.c_str());
        return false;
    }
    st.made.push_back(path);
    return true;
}

// The output directory: an empty one, or made here with its missing parents.
bool prepare_out(STATE& st) {
    const std::string& out = st.opt.out;
    // By the tests below, 0 is a file, 1 a directory and a negative value a path that does not
    // exist.
    int kind = FE_sys_kind(out.c_str());
    if (kind == 0) {
        WE_error_f("Výstupní cesta %s je soubor, ne adresář", out.c_str());
        return false;
    }
    if (kind == 1) {
        // A directory that was already there is not added to st.made, so undo leaves it in place.
        if (KDIST_sys_dir_empty(out.c_str())) return true;
        WE_error_f("Výstupní adresář %s není prázdný", out.c_str());
        return false;
    }
    // The parents below a drive or root; on a network path below \\server\share.
    size_t from = 1;
    // For \\server\share\dist the start is the separator after the share name, so the first parent
    // looked at is the share and never the server alone. In other paths, starting at 1 skips a
    // leading separator, which would give an empty parent.
    if (out.size() > 2 && strchr("\\/", out[0]) && strchr("\\/", out[1])) {
        size_t share = out.find_first_of("\\/", 2);
        from = share == std::string::npos ? std::string::npos : out.find_first_of("\\/", share + 1);
        if (from == std::string::npos) from = out.size();
    }
    // Goes from the outermost parent inwards, so each missing directory is made inside one that
    // exists.
    for (size_t at = out.find_first_of("\\/", from); at != std::string::npos; at = out.find_first_of("\\/", at + 1)) {
        std::string parent = out.substr(0, at);
        int parent_kind = FE_sys_kind(parent.c_str());
        if (parent_kind == 0) {
            WE_error_f("Výstupní cesta %s vede přes soubor %s", out.c_str(), parent.c_str());
            return false;
        }
        if (parent_kind < 0 && !make_dir(st, parent)) return false;
    }
    return make_dir(st, out);
}

// A failed run takes away what it wrote, newest first, and nothing else.
void undo(STATE& st) {
    // A directory is noted before the files inside it, so walking backwards empties it before its
    // own turn comes.
    for (auto p = st.made.rbegin(); p != st.made.rend(); ++p)
        KDIST_sys_remove(p->c_str());
    st.made.clear();
}

bool write_distribution(STATE& st) {
    const OPTIONS& opt = st.opt;
    if (!prepare_out(st)) return false;
    // Directories and labels for all diskettes come first, because the files written further down
    // need their directory to exist.
    for (int16_t d = 0; d < st.disks; d++) {
        std::string dir = disk_dir(opt, d);
        if (opt.capacity && !make_dir(st, dir)) return false;
        std::string label = label_text(opt, d);
        std::string label_name = std::string(1, (char)('A' + d)) + ".VXL";
        if (!write_bytes(st, join(dir, label_name), label.data(), label.size())) return false;
    }

    std::string list;
    // Zeroed so that the unused part of the fixed-size fields has a defined content when it is
    // encoded.
    DISKLIST_HEADER h = {};
    ST_copy(h.user, opt.user.c_str(), IFL_USER_MAX);
    h.count = (int16_t)st.items.size();
    h.set = opt.set;
    h.packed = opt.packed ? 1 : 0;
    unsigned char header[DISKLIST_HEADER_SIZE];
    // The encoders give the byte layout of the list. Their size constants are the ones
    // assign_disks used to reserve room on the first diskette.
    DISKLIST_encode_header(h, header);
    list.append((const char*)header, sizeof header);
    for (const ITEM& it : st.items) {
        DISKLIST_ENTRY e = {};
        ST_copy(e.name, it.name.c_str(), IFL_NAME_MAX);
        ST_copy(e.stored, it.stored.c_str(), IFL_NAME_MAX);
        ST_copy(e.dir, it.dir.c_str(), IFL_NAME_MAX);
        e.size = (uint32_t)it.size; // held by the field: checked when the manifest was read
        e.disk = it.disk;
        ST_copy(e.description, it.description.c_str(), IFL_DESC_MAX);
        unsigned char raw[DISKLIST_ENTRY_SIZE];
        DISKLIST_encode_entry(e, raw);
        list.append((const char*)raw, sizeof raw);
    }
    std::string first = disk_dir(opt, 0);
    if (!write_bytes(st, join(first, "DISKLIST.LST"), list.data(), list.size())) return false;
    // README.TXT is copied as it is even in a packed set, and it must still have the size counted
    // by assign_disks.
    if (!opt.readme.empty() && !copy_file(st, opt.readme, join(first, "README.TXT"), st.readme_size, 0)) return false;

    for (const ITEM& it : st.items) {
        std::string to = join(disk_dir(opt, it.disk), it.stored);
        if (!(opt.packed ? pack_file(st, it, to) : copy_file(st, it.source, to, it.size, it.line))) return false;
    }
    return true;
}

} // namespace

int KDIST_main(int argc, const char* const* argv) {
    STATE st;
    bool help = false;
    int code = parse_args(argc, argv, st.opt, help);
    // Tested before code, so help succeeds even without a manifest or --out.
    if (help) {
        for (const char* line : HELP)
            print_utf8(stdout, line);
        fflush(stdout);
        return EXIT_DONE;
    }
    if (code != EXIT_DONE) return code;
    if (!check_user(st.opt.user)) return EXIT_REFUSED;
    // Must run before assign_disks, which counts readme_size as part of the first diskette.
    if (!st.opt.readme.empty() && !file_size(st.opt.readme, &st.readme_size, "README", 0)) return EXIT_REFUSED;
    // The || chain runs from left to right and stops at the first failure. Nothing has been
    // written up to here, so a refusal needs no undo.
    if (!read_manifest(st) || !name_stored_files(st) || !measure_stored(st) || !assign_disks(st)) return EXIT_REFUSED;
    if (!write_distribution(st)) {
        undo(st);
        return EXIT_REFUSED;
    }

    if (st.opt.quiet) return EXIT_DONE;
    char summary[200];
    // snprintf cuts the line to fit when the output path is very long.
    snprintf(summary, sizeof summary, "Distribuce %s: souborů %d, disket %d, %s", st.opt.out.c_str(),
             (int)st.items.size(), st.disks, st.opt.packed ? "zabalené" : "nezabalené");
    print_utf8(stdout, summary);
    fflush(stdout);
    return EXIT_DONE;
}
