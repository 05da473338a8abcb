// The uninstaller kremove: one dialog with a log; removes what UNINST.LST records in three
// passes (registry keys, files, directories) and leaves the rest to a clean-up batch.
#pragma once
#include "uninst/rm_ids.h"
#include <cstdint>

#include "uninst/rm_places.h"

enum { RM_LOG_SIZE = 128000, RM_DIR_SLOTS = 30, RM_PATH_MAX = 1024 };

// Set for exactly one argument beginning with "-r": the removal runs unattended.
extern int16_t RM_auto_mode;

// What the passes work on, found by RM_run. Paths are final paths (see rm_places.h).
struct RM_JOB {
    std::wstring program;     // this program's own file, in the directory it was started from
    bool program_linked;      // that name is a link: the batch must not delete through it
    std::wstring record_file; // UNINST.LST in use
    RM_PLACES places;
    long left;                // things of the installation that could not be removed
};

// How a removal ended; also the exit code of an unattended run (the installer that started
// it tells the user why the old installation stays).
enum RM_RESULT {
    RM_DONE = 0,       // removed; the batch takes the uninstaller and its directories
    RM_NOT_DONE = 1,   // nothing changed (no record, a record of another place, ...)
    RM_INCOMPLETE = 2, // something is left: the record holds it and the uninstaller stays
    RM_BUSY = 3,       // the record is in use by an installation or another removal
};

// A test build (KORVAN_STOP_SEAM) ends the program abruptly after the N-th change, N from
// the environment variable KORVAN_STOP_AFTER; the shipped program has no such point.
#ifdef KORVAN_STOP_SEAM
void RM_stop_point();
#else
inline void RM_stop_point() {}
#endif
extern RM_JOB RM_job;

// Directories recorded, removed longest first; the failed ones go to the batch.
struct RM_DIR_TABLE {
    wchar_t slot[RM_DIR_SLOTS][RM_PATH_MAX + 1];
    int16_t failed[RM_DIR_SLOTS];
    // The installation's own directory or one below it: only there do the design system's
    // temporary and index files go with it (never in the Start menu's folder).
    int16_t own[RM_DIR_SLOTS];
    int16_t count;
};
extern RM_DIR_TABLE RM_dirs;

// The removal, with everything that may stop it decided before anything is changed. An
// unattended run calls it in a thread of its own, as soon as the program starts; it never
// touches the dialog, only the log. Gives an RM_RESULT.
int16_t RM_run();
void RM_log(const char* text);
void RM_log_f(const char* format, ...);
// Shows the log lines not shown yet (RM_log shows them a few times a second).
void RM_log_show();
int16_t RM_remove_keys();
int16_t RM_remove_files();
int16_t RM_remove_dirs();
// Deletes the files matching `pattern` in a directory that passed (by its final path).
int16_t RM_delete_matching(const wchar_t* directory, const wchar_t* pattern);
int16_t RM_write_batch();
// Releases the log buffer.
void RM_log_release();

// A log line as it is given to the dialog's edit control (see rm_main_win.cpp).
std::wstring RM_display_form(const std::wstring& line);
// A path as a CP1250 text for the log.
std::string RM_text(const std::wstring& path);
