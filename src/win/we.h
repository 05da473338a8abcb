// Reporting service: errors, internal errors, questions, notices and progress lines.
// What the user sees goes through the presenter the program has chosen.
#pragma once
#include <cstdint>

enum WE_BOX { WE_BOX_ERROR = 1, WE_BOX_INTERNAL = 2, WE_BOX_SWITCH = 3 };
enum WE_ASK { WE_ASK_YES_NO = 1, WE_ASK_YES_NO_ALL = 2, WE_ASK_YES_NO_CANCEL = 3, WE_ASK_NOTICE = 4 };

// Dialog results of the message dialogs.
enum { WE_RES_OK = 1, WE_RES_CANCEL = 2, WE_RES_ABORT = 3, WE_RES_ALL = 6, WE_RES_NO = 7 };

// How reports reach the user: message boxes and dialogs, log lines, or a test's script.
class C_WEP {
public:
    virtual ~C_WEP() {}
    virtual void box(WE_BOX kind, const char* title, const char* text) = 0;
    // Shows a question or notice and gives the dialog's result; 0 when it could not be shown.
    virtual int16_t ask(WE_ASK kind, const char* title, const char* text) = 0;
    virtual void message(const char* text) = 0;
    virtual void beep(int hz, int ms) = 0;
};

// Installs a presenter (null: the plain one); gives the previous one.
C_WEP* WE_set_presenter(C_WEP* presenter);
C_WEP* WE_presenter();

// The plain presenter: every report as a line on standard error; questions count as no.
C_WEP* WE_plain_presenter();

extern int16_t WE_sound;

void WE_error(const char* text);
void WE_error_f(const char* format, ...);
void WE_internal_error(const char* file, int16_t line);
// Guard of a broken precondition, one line at the caller:  if (WE_BROKEN(!p)) return 0;
// Reports an internal error naming the caller's module (its SRC) and line when `broken`
// holds, and yields it. WE_BROKEN_AT names a line fixed by the system's own reports.
inline bool WE_report_broken(bool broken, const char* file, int16_t line) {
    if (broken) WE_internal_error(file, line);
    return broken;
}
#define WE_BROKEN(broken) WE_report_broken((broken), SRC, __LINE__)
#define WE_BROKEN_AT(broken, line) WE_report_broken((broken), SRC, (line))
void WE_switch_error(const char* file, int16_t line);
void WE_no_memory();

int16_t WE_yes_no(const char* text);
int16_t WE_yes_no_f(const char* format, ...);
int16_t WE_yes_no_all(const char* text);
int16_t WE_yes_no_all_f(const char* format, ...);
int16_t WE_yes_no_cancel(const char* text);
int16_t WE_yes_no_cancel_f(const char* format, ...);
int16_t WE_notice(const char* text);

void WE_message(const char* text);
void WE_message_f(const char* format, ...);

void WE_beep_low();
void WE_beep_rising();

uint32_t WE_ticks();
void WE_split_ms(uint32_t ms, int16_t* hours, int16_t* minutes, int16_t* seconds, int16_t* millis);

#ifdef _WIN32
// The window presenter: message boxes for errors, the message dialogs for questions and
// notices, status-bar field 0 for progress lines. The window framework fills the hooks.
C_WEP* WE_window_presenter();
// The owner of boxes and dialogs (the current top window), or null.
extern void* (*WE_owner_hook)();
// Shows a progress line in the main window; null while there is none.
extern void (*WE_message_hook)(const char* text);

// The relay between a worker thread and the window thread, opened on the window thread for
// the worker's run: reports of other threads go to the window thread's presenter there (a
// question's caller waits for the answer), their progress lines at most every interval_ms,
// when `tick` (null: none) also runs there to show the caller's own progress. Closing (on
// the window thread, once the worker has ended) shows what is pending and gives the
// presenter back.
int16_t WE_relay_open(uint32_t interval_ms, void (*tick)());
void WE_relay_close();
// Runs `run` on the window thread and waits for it (at once when called there; not at all
// when the relay has gone).
void WE_relay_send(void (*run)(void*), void* arg);
// Runs `run` on the window thread later, without waiting (a worker's last word).
void WE_relay_post(void (*run)(void*), void* arg);
#endif
