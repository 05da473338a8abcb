/*
 * Passes errors, questions, notices, progress lines and beeps to one replaceable presenter, looked
 * up anew for each report. Functions ending in _f format into a stack buffer and then call their
 * plain-text partner. Questions meet in ask, and the public functions turn its dialog result into
 * small codes: 1 for yes, 0 for no, and 2 for all or -1 for cancel where the question offers them.
 */
#include "win/we.h"

#include <cstdarg>
#include <cstdio>

static const char SRC[] = "..\\win\\we";

int16_t WE_sound = 1;

static C_WEP* presenter = nullptr;

// Gives the presenter in effect, so the first call yields the plain one and not null. Passing that
// result back later restores the earlier state. Nothing is deleted here.
C_WEP* WE_set_presenter(C_WEP* p) {
    C_WEP* old = WE_presenter();
    presenter = p;
    return old;
}

C_WEP* WE_presenter() { return presenter ? presenter : WE_plain_presenter(); }

// Callers keep formatted texts below 200 bytes; a longer one is cut, never overrun.
#define WE_FORMAT(buf, format)                                                                                         \
    char buf[200];                                                                                                     \
    do {                                                                                                               \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        vsnprintf(buf, sizeof buf, format ? format : "", args);                                                        \
        va_end(args);                                                                                                  \
    } while (0)

void WE_error(const char* text) { WE_presenter()->box(WE_BOX_ERROR, " Chyba ", text ? text : ""); }

void WE_error_f(const char* format, ...) {
    WE_FORMAT(buf, format);
    WE_error(buf);
}

static void internal_box(WE_BOX kind, const char* title, const char* file, int16_t line) {
    char buf[100];
    // The cut falls at the end, so a very long file name costs the line number.
    snprintf(buf, sizeof buf, "Chyba v souboru %s řádek %d", file ? file : "", line);
    WE_presenter()->box(kind, title, buf);
}

void WE_internal_error(const char* file, int16_t line) {
    internal_box(WE_BOX_INTERNAL, " Interní chyba, informujte dodavatele ", file, line);
}

void WE_switch_error(const char* file, int16_t line) {
    internal_box(WE_BOX_SWITCH, " Chyba switch, informujte dodavatele ", file, line);
}

void WE_no_memory() { WE_error(" Málo paměti"); }

// Runs one question or notice; 0 when the text is missing or nothing could be shown.
static int16_t ask(WE_ASK kind, const char* text, int line) {
    // The line is that of the question function which got the null text, not of this check. The 0
    // then reads as no.
    if (!text) {
        WE_internal_error(SRC, line);
        return 0;
    }
    return WE_presenter()->ask(kind, kind == WE_ASK_NOTICE ? "Oznámení" : "Dotaz", text);
}

int16_t WE_yes_no(const char* text) { return ask(WE_ASK_YES_NO, text, __LINE__) == WE_RES_OK ? 1 : 0; }

int16_t WE_yes_no_f(const char* format, ...) {
    // A null format becomes an empty text, so it shows an empty question where WE_yes_no would
    // report a null text as an internal error.
    WE_FORMAT(buf, format);
    return WE_yes_no(buf);
}

int16_t WE_yes_no_all(const char* text) {
    switch (ask(WE_ASK_YES_NO_ALL, text, __LINE__)) {
    case WE_RES_OK: return 1;
    case WE_RES_ALL: return 2;
    case WE_RES_CANCEL: return -1;
    // No, a failed showing and unlisted results all end here as no.
    default: return 0;
    }
}

int16_t WE_yes_no_all_f(const char* format, ...) {
    WE_FORMAT(buf, format);
    return WE_yes_no_all(buf);
}

int16_t WE_yes_no_cancel(const char* text) {
    switch (ask(WE_ASK_YES_NO_CANCEL, text, __LINE__)) {
    case WE_RES_OK: return 1;
    case WE_RES_NO: return 0;
    case 0: return 0; // could not be asked: counts as no
    // Cancel and unexpected results such as WE_RES_ABORT stop the caller's work instead of passing
    // for a no.
    default: return -1;
    }
}

int16_t WE_yes_no_cancel_f(const char* format, ...) {
    WE_FORMAT(buf, format);
    return WE_yes_no_cancel(buf);
}

// Gives 1 even when the text was null or nothing could be shown.
int16_t WE_notice(const char* text) {
    ask(WE_ASK_NOTICE, text, __LINE__);
    return 1;
}

void WE_message(const char* text) {
    if (text) WE_presenter()->message(text);
}

void WE_message_f(const char* format, ...) {
    WE_FORMAT(buf, format);
    WE_message(buf);
}

void WE_beep_low() {
    if (WE_sound) WE_presenter()->beep(150, 200);
}

void WE_beep_rising() {
    if (!WE_sound) return;
    WE_presenter()->beep(500, 20);
    WE_presenter()->beep(750, 20);
    WE_presenter()->beep(1000, 20);
}

void WE_split_ms(uint32_t ms, int16_t* hours, int16_t* minutes, int16_t* seconds, int16_t* millis) {
    // All four targets are required; if one is null, none is written. Example: 3725042 ms gives 1
    // h, 2 min, 5 s and 42 ms. Hours do not wrap into days, but the largest input gives 1193,
    // which fits.
    if (WE_BROKEN(!hours || !minutes || !seconds || !millis)) return;
    *hours = (int16_t)(ms / 3600000u);
    *minutes = (int16_t)(ms / 60000u % 60u);
    *seconds = (int16_t)(ms / 1000u % 60u);
    *millis = (int16_t)(ms % 1000u);
}
