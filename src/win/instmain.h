// The installer's main window.
#pragma once
#include "swin2/umain.h"

enum { INSTMAIN_WIDTH = 600, INSTMAIN_HEIGHT = 440 };

// The installer form, which lies above this module: its screen kind, how it is made, and
// how it takes a close that comes while an installation runs (given the top screen,
// whatever it is; 1: taken, the window stays until the run has returned). The program
// gives it before the window starts.
struct INSTMAIN_FORM {
    int16_t kind;
    C_CW* (*make)(C_UMAIN* owner);
    int16_t (*hold_close)(C_CW* form);
};
extern const INSTMAIN_FORM* INSTMAIN_form;

class C_INSTMAIN : public C_UMAIN {
public:
    C_INSTMAIN();

    void on_init(WPARAM wparam, LPARAM lparam) override;
    int16_t on_close_request() override;
    int16_t create_screen(C_CW** slot, int16_t kind) override;
    int16_t show_message_line(const char* text) override;
};

// The window's place in a work area of that size: centred by its size alone, the size
// INSTMAIN_WIDTH x INSTMAIN_HEIGHT at 96 dots per inch, grown with the screen's.
void INSTMAIN_place(int32_t work_width, int32_t work_height, int32_t* x, int32_t* y, int32_t dpi = 96);

// A new installer main window object, for the application run.
C_UMAIN* INSTMAIN_new();
