// What an installation is going to make at its target, judged from the distribution's list
// before anything is made there, and the taking back of what a run made when it fails
// before it has installed anything that counts.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "inst/ifl.h"

// A name as Windows compares names: trailing dots and blanks dropped, any case.
std::string PLAN_key(const char* name);

// The names of a list's entries as they meet at the target. Refused: an entry named like
// one of the installer's own files (UNINST.LST, INST.LST, DISKLIST.LST, README.TXT,
// Navrhy) in any directory, as kdist refuses it (the uninstaller takes an UNINST.LST beside
// it for its record); a subdirectory named like one of the installer's files; a file at the
// top level named like another entry's subdirectory, or the reverse.
class C_PLAN_NAMES {
public:
    std::set<std::string> tops, dirs; // keys of the top-level files and of the subdirectories
    // 0, with the message naming the entry (`index` counts from 1), for a refused entry.
    int16_t add(const INST_PARAMS* p, int index);
};

// The longest paths an installation makes below its target, relative to it: every entry's
// file (and VXL5.EXE beside a variant), every subdirectory, and the installer's own files.
class C_PLAN_PATHS {
public:
    std::string longest_file, longest_dir;
    C_PLAN_PATHS();
    void add_entry(const INST_PARAMS* p);
    // 0, with the message, when a path below `target` would be longer than Windows allows.
    int16_t check(const char* target) const;

private:
    void file(const std::string& relative);
    void dir(const std::string& relative);
};

// The top-level names below `target` (a normal form) that the records of an UNINST.LST
// name, added as keys to `names`; records of another place are passed over.
void PLAN_record_names(const char* record_path, const char* target, std::set<std::string>& names);

// The message for a target that already holds `found`, which no Korvan installation makes.
std::string PLAN_foreign_message(const char* target, const char* found);

// Essential files: without the uninstaller an installation can never be removed, without
// the main program it is no installation. 1 for KREMOVE.EXE, VXL5.EXE and the variants.
int16_t PLAN_essential(const char* name);

// Source and target in their normal form (stored back into the parameter block), or the
// refusal in words; a target that is the source is refused too.
int16_t INST_normalise_paths();

// The stage before anything is written: the source's list read through (damaged names,
// names that meet, paths too long for Windows), and a target that holds nothing but what
// a Korvan installation makes.
int16_t INST_check_plan();

// Taking back a failed run. The run calls INST_undo_begin first; the target check and the
// directory stage tell each directory they make (full path); INST_undo_record_opened
// tells where this run's records begin and whether UNINST.LST was there before.
// INST_undo_run deletes the files this run's records name, removes the directories it
// made (when empty, deepest first) and UNINST.LST when the run made it or holds nothing
// of an earlier run, or else takes this run's records out of it.
void INST_undo_begin();
void INST_undo_dir_made(const char* path);
void INST_undo_record_opened(int16_t existed);
void INST_undo_run();
