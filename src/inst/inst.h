// The installation procedure: one run turns a distribution into an installed suite.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "inst/ifl.h"
#include "pack/copy.h"

struct FILE_OBJ;

// What the procedure sees of the installer form: its four info lines (ids 18 to 21) and
// the main window it must bring back to the front after the old uninstaller ran.
class C_INST_FORM {
public:
    virtual ~C_INST_FORM() {}
    virtual void set_info_line(int16_t id, const char* text) = 0;
    virtual void activate_main_window() {}
    // The user answered "Ne" to the abort question: the run goes on.
    virtual void abort_declined() {}
};

enum { INST_INFO_FIRST = 18, INST_INFO_LAST = 21 };

struct INST_STATE {
    C_INST_FORM* screen;
    INST_PARAMS* params;
    int16_t disk;              // the diskette expected, 0 for the first (A.VXL)
    int16_t abort_request;     // the abort button was pressed
    int16_t config_taken_over; // never cleared once set
    FILE_OBJ* uninstall_file;  // UNINST.LST while open
    FILE_OBJ* list_file;       // INST.LST while the transfer runs
    uint64_t list_bytes;       // listed sizes of all entries, counted when the transfer starts
    uint64_t bytes_before;     // listed sizes of the entries before the current one
    uint64_t bytes_installed;  // listed sizes of the entries installed
};

extern INST_STATE INST_state;

// Lines that the installer's own internal-error reports name: fixed by the system, not by
// where the guard happens to stand in the source.
enum { INST_LINE_NO_SCREEN = 74, INST_LINE_RUN_NO_PARAMS = 94, INST_LINE_RUN_NO_SCREEN = 95 };
int16_t INST_set_screen(C_INST_FORM* screen);
int16_t INST_run(INST_PARAMS* params);
// Any thread may request the abort; the procedure's thread sees it at its next checkpoint.
int16_t INST_request_abort();
// The window goes away under a running procedure: it stops at its next checkpoint unasked.
void INST_stop_unasked();
enum { INST_ABORT_UNASKED = 2 };
// The abort checkpoint, between files and inside them: asks when the abort was requested
// (it takes no messages: the window's thread does that); 1 when the run is to stop.
int16_t INST_abort_requested();

// Stages; each works on INST_state and its parameter block.
// Holds the target for this run: a second installer into the same directory (by any
// spelling) is refused with a message before it changes anything. 0 when it is held.
int16_t INST_hold_target();
void INST_release_target();
int16_t INST_check_source();
int16_t INST_remove_previous();
int16_t INST_check_target();
// Records the directories the target check made; UNINST.LST can only be opened once the
// target exists, so the check remembers them until then.
int16_t INST_record_target_dirs();
// The target check remembers the directories it made for the attempts to come until an
// installation completes: a failed attempt's record is truncated by the next.
void INST_forget_target_dirs();
int16_t INST_copy_readme_and_list();
int16_t INST_make_directories();
int16_t INST_delete_existing();
int16_t INST_check_space();
int16_t INST_transfer();
// The entries the last transfer skipped (damaged, or missing and skipped by the user), as
// paths below the target; and whether an essential file (the main program, the
// uninstaller) is missing after it, which fails the run.
const std::vector<std::string>& INST_skipped_files();
int16_t INST_essential_missing();
int16_t INST_show_entry();
int16_t INST_clear_info();
// Unpacks a packed file of the distribution into its place; 1 done (during the transfer:
// handed to the transfer's writer, which ends the file later), -1 damaged data (reported;
// the entry is skipped), 0 a file that cannot be read or written (the run stops).
int16_t INST_unpack(const char* packed, const char* unpacked);
// Copies a file of the distribution into the target with its progress line and records
// it, the record written first and taken back when the copy fails (reported with `from`).
int16_t INST_copy_recorded(const char* from, const char* to, COPY_PROGRESS progress = nullptr);
// Told the bytes done inside the current file and its listed size while it is copied or
// unpacked (for a progress bar); null when nobody listens. The whole transfer's progress is
// INST_state.bytes_before + done of INST_state.list_bytes.
extern void (*INST_bytes_hook)(uint64_t done, uint64_t size);
int16_t INST_write_configuration();
int16_t INST_start_menu();
int16_t INST_desktop_icon();
int16_t INST_quick_launch_icon();
int16_t INST_make_shortcut(const char* link, const char* program, const char* description, const char* work_dir);
int16_t INST_register_app_path();
int16_t INST_register_uninstall();
int16_t INST_register_file_types();
int16_t INST_register_config_path();
int16_t INST_check_help();
int16_t INST_make_function_list();

// Room for any path of an installation: target + subdirectory + name and a margin.
enum { INST_PATH_SIZE = IFL_PATH_MAX + 80 };
// Joins path parts as they are (paths of an installation are plain concatenations).
void INST_join(char* out, const char* a, const char* b, const char* c = "", const char* d = "");
// target + (dir + "\" unless dir is ".") + name of the current entry.
void INST_entry_path(char* out, const char* name);
// The drive "X:" of the target, upper-cased; 0 with the message when the target has none.
int16_t INST_target_drive(char drive[3]);
// The free-space rule over the list for a drive with these free clusters and cluster size.
int16_t INST_space_check(uint64_t free_clusters, uint32_t cluster_size);

// Makes one directory with an access list like the system's program directory (users
// read and run; with `users_write` they may also change what is inside); 0 when it
// cannot be made.
int16_t INST_make_protected_dir(const char* path, int16_t users_write);
// 1 when ordinary users may write, delete, or take over the file or directory, or when
// that cannot be told.
int16_t INST_users_may_change(const char* path);
// 1, with the message, when the target is a place that is never an installation's own:
// a drive root, the Windows directory or anything in it, a program-files directory, the
// programs' data directory, the profiles' directory or a profile.
int16_t INST_target_forbidden(const char* target);

// Starts a program (the path is also argument 0) with the given arguments in a working
// directory (null: the current one), waits for its end and gives its exit code;
// -1 when it cannot be started.
long INST_run_program(const char* program, const char* arguments, const char* work_dir);
