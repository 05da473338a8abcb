// The uninstaller kremove: one dialog with a log; removes what UNINST.LST records in three
// passes (registry keys, files, directories) and leaves the rest to a clean-up batch.
#pragma once
#include "uninst/rm_ids.h"
#include <cstdint>

#include "uninst/rm_places.h"

enum { RM_LOG_SIZE = 128000, RM_DIR_SLOTS = 30, RM_PATH_MAX = 1024 };

// Set for exactly one argument beginning with "-r": the removal runs unattended.
extern int16_t RM_auto_mode;
// The dialog, once it exists (an HWND).
extern void* RM_window;

// What the passes work on, found by RM_run.
struct RM_JOB {
    std::wstring program;     // this program's own file
    std::wstring record_file; // UNINST.LST in use
    RM_PLACES places;
};
extern RM_JOB RM_job;

// Directories recorded, removed longest first; the failed ones go to the batch.
struct RM_DIR_TABLE {
    wchar_t slot[RM_DIR_SLOTS][RM_PATH_MAX + 1];
    int16_t failed[RM_DIR_SLOTS];
    int16_t count;
};
extern RM_DIR_TABLE RM_dirs;

void RM_start();
int16_t RM_run();
void RM_log(const char* text);
void RM_log_f(const char* format, ...);
int16_t RM_remove_keys();
int16_t RM_remove_files();
int16_t RM_remove_dirs();
int16_t RM_delete_matching(const wchar_t* directory, const wchar_t* pattern);
int16_t RM_write_batch();
// Releases the log buffer.
void RM_log_release();

// A path as a CP1250 text for the log.
std::string RM_text(const std::wstring& path);
