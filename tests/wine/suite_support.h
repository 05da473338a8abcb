// The suite that the whole-run tests install: its files, a distribution of it made by
// kdist in a world of its own (registry keys and shell folders put aside), and what a
// complete run is expected to leave. Paths are CP1250 texts.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inst/ifl.h"
#include "support/script.h"
#include "support/win_files.h"
#include "wine/engine_support.h"

extern const wchar_t APP_PATH_KEY[];
extern const wchar_t SUITE_KEY[];
extern const wchar_t UNINSTALL_KEY[];

struct FILE_SPEC {
    const char* name;
    const char* dir;
    const char* source; // a stand-in, or a data file of the test
    const char* description;
    size_t data_size;
};

// The suite as the distribution brings it: a variant main program, the configuration
// program and the uninstaller (stand-ins), two libraries and a note in the target itself.
extern const FILE_SPEC SUITE[6];

// Everything a whole run touches outside its target is put aside for the test.
struct WORLD {
    SUITE_KEYS_GONE keys;
    TEMP_DIR temp;
    std::string root = temp_path();
    SHELL_FOLDERS_AWAY shell{root + "\\Shell"};
    std::string data = root + "\\data\\";
    std::string dist = root + "\\Distribuce\\";
    std::string target = root + "\\Korvan Cíl\\";

    WORLD() {
        make_dirs(data);
        put(data + "README.TXT", "Korvan 5.003\r\n");
    }

    std::string data_of(const FILE_SPEC& f) const {
        std::string d(f.data_size, '\0');
        for (size_t i = 0; i < d.size(); i++)
            d[i] = (char)(i * 131 + (i >> 9));
        return d;
    }

    // The distribution, made by kdist with these options; `remover` replaces the stand-in
    // uninstaller; `first` are manifest lines of further files before the suite's.
    void make_distribution(const std::string& options, const std::string& remover = "",
                           const std::vector<std::string>& first = {}) {
        std::vector<std::string> manifest = {"# Korvan 5"};
        manifest.insert(manifest.end(), first.begin(), first.end());
        for (const FILE_SPEC& f : SUITE) {
            std::string source = f.data_size ? data + f.name : standins_dir() + f.source;
            if (!remover.empty() && std::string(f.name) == "KREMOVE.EXE") source = remover;
            if (f.data_size) put(source, data_of(f));
            manifest.push_back(std::string(f.name) + "|" + f.dir + "|" + source + "|" + f.description);
        }
        ASSERT_EQ(0, run_kdist(dist.substr(0, dist.size() - 1), manifest,
                               "--user \"" + std::string(TEST_USER) + "\" --set 7 --readme \"" + data +
                                   "README.TXT\" " + options));
    }

    // The list's entries as kdist wrote them (stored names, diskettes).
    std::vector<DISKLIST_ENTRY> entries(const std::string& list_dir) const {
        std::string raw = slurp(list_dir + "DISKLIST.LST");
        std::vector<DISKLIST_ENTRY> out;
        for (size_t at = DISKLIST_HEADER_SIZE; at + DISKLIST_ENTRY_SIZE <= raw.size(); at += DISKLIST_ENTRY_SIZE) {
            DISKLIST_ENTRY e;
            DISKLIST_decode_entry((const unsigned char*)raw.data() + at, e);
            out.push_back(e);
        }
        return out;
    }
};

RECORD file(const std::string& path);
RECORD dir(const std::string& path);
RECORD hkcr(const std::string& key);
RECORD hklm(const std::string& key);
std::string no_slash(const std::string& path);
// The records of a complete run into an existing parent, in the order the stages write
// them; `skipped` names an entry that was not installed.
std::vector<RECORD> full_record(const WORLD& w, const std::vector<DISKLIST_ENTRY>& list, bool packed, bool fresh,
                                const std::string& skipped = "");
// The records of a complete run before the first `first_missing`.
std::vector<RECORD> cut_at(std::vector<RECORD> full, const RECORD& first_missing);
std::vector<std::string> inst_lines(const WORLD& w, const std::string& skipped = "");
std::vector<std::string> installed_tree(const std::string& skipped = "");
std::string config_value(const std::string& path, const char* section, const char* key);
// What every complete run leaves outside its tree and its records: registry, shortcuts,
// SYSTEM.WCO's system path and the function list.
void expect_installed_outside(const WORLD& w);
// Makes a diskette drive's directory hold exactly what a diskette of the set holds.
void fill_from(const std::string& floppy, const std::string& disk);
