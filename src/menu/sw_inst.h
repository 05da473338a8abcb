// The installer form: source and target, the two icon choices, start and abort, and the
// four info lines of the procedure.
#pragma once
#include "inst/inst.h"
#include "swin2/scr1.h"
#include "win/instmain.h"

enum { SW_INST_ROWS = 200, SW_INST_KIND = 100 };
// The installation runs on a worker thread while the window's thread takes the messages.
// What the run shows (info lines, status line, the transfer's progress bar from 0 to
// SW_INST_PROGRESS_STEPS) reaches the window at most every SW_INST_progress_ms, and once
// more when the run ends.
enum { SW_INST_PROGRESS_STEPS = 10000 };
extern uint32_t SW_INST_progress_ms;

class C_SW_INST;
typedef void (C_SW_INST::*SW_INST_COMMAND)();

// What a control's command runs; free when all three are zero.
struct SW_INST_ROW {
    int32_t id;
    int32_t code;
    SW_INST_COMMAND handler;
};

class C_SW_INST : public C_SCR1, public C_INST_FORM {
public:
    INST_PARAMS* params = nullptr;
    int16_t quick_launch_available = 0;
    SW_INST_ROW command_rows[SW_INST_ROWS] = {};
    int16_t running = 0;       // INST_run has not returned yet
    int16_t close_pending = 0; // a close came during the run: close once it has returned
    int16_t progress_bar = -1; // the status bar's progress bar of the transfer, -1 before it
    HANDLE worker = nullptr;   // the thread of the run
    int16_t run_result = 0;    // INST_run's result, set by the worker

    explicit C_SW_INST(C_UMAIN* owner);
    ~C_SW_INST() override;

    LRESULT on_size(int32_t width, int32_t height, WPARAM type) override;
    LRESULT on_control_command(int32_t id, int32_t code) override;
    int16_t get_content_extent(RECT* extent) override;
    int16_t on_control_removed(int32_t id) override;

    void set_info_line(int16_t id, const char* text) override;
    void activate_main_window() override;
    // "Ne" to the abort question: a close that asked for the abort is no longer wanted.
    void abort_declined() override;

    // Command handlers.
    void source_left();
    void target_left();
    void browse_source();
    void browse_target();
    void toggle_desktop();
    void toggle_quick_launch();
    void start();
    void abort();
    void close();
    // The run has returned (window thread): the form shows the result.
    void finish();
};

// The form as the installer's main window makes it and gives it a close during a run.
extern const INSTMAIN_FORM SW_INST_FORM;

int16_t SW_INST_add_command(C_SW_INST* s, int32_t id, int32_t code, SW_INST_COMMAND handler);
int16_t INST_show_intro(C_SW_INST* s);
int16_t INST_show_done(C_SW_INST* s);
// The edition label of an edition number 0 to 4; another number is a selection error (null).
const char* SW_INST_edition_label(int32_t edition);
// The target for a folder chosen in the browser: "VXL5\" appended unless the path has it.
void SW_INST_target_for(const char* chosen, char* target);
