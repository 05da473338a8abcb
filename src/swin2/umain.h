// The main window: a status bar along the bottom and a stack of client windows (screens)
// filling the rest; closes through its screens.
#pragma once
#include "swin2/bw.h"

struct C_SBAR;
class C_CW;

enum { UMAIN_SCREENS = 20, UMAIN_EXIT_FUNCTION = 1049 };
enum { UMAIN_MODIFIED = 0x01, UMAIN_SAVING = 0x10 };

class C_UMAIN : public C_BWM {
public:
    int32_t client_left = 0, client_top = 0, client_right = 0, client_bottom = 0;
    C_SBAR* status_bar = nullptr;
    C_CW* screens[UMAIN_SCREENS] = {};
    uint16_t document_state = 0;
    int32_t reference_left = 0, reference_top = 0, reference_right = 0, reference_bottom = 0;
    int16_t constructed = 0; // 1 when the status bar object could be made

    C_UMAIN();
    ~C_UMAIN() override;

    LRESULT on_paint(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_size(int32_t width, int32_t height, WPARAM type) override;
    LRESULT on_enter_size_move() override;
    LRESULT on_exit_size_move() override;
    void on_init(WPARAM wparam, LPARAM lparam) override;
    int16_t on_set_focus() override;
    int16_t on_kill_focus() override;
    int16_t on_deactivated() override;
    int16_t on_key(uint16_t key) override;
    LRESULT on_query_end_session(LPARAM lparam) override;
    int16_t on_close_request() override;
    LRESULT on_command(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_destroy(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_system_close() override;
    int16_t on_function_state(int32_t id) override;
    LRESULT default_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam) override;

    // Makes the screen of a kind (which creates its own window) and stores it in the slot;
    // stores nothing for a kind it does not know.
    virtual int16_t create_screen(C_CW** slot, int16_t kind);
    // A progress line for the window's own use beside the status bar.
    virtual int16_t show_message_line(const char* text);

    // The topmost screen's slot, or -1 when the stack is empty.
    int top_slot() const;
    C_CW* top_screen() const;
    HWND saved_focus = nullptr; // the control that had the focus when the window went inactive
};

int16_t UMAIN_create(C_UMAIN* umain);
// The message loop's keyboard hook: the top screen's pre-translation.
int16_t UMAIN_pretranslate(C_UMAIN* umain, MSG* msg);
void UMAIN_set_document_state(C_UMAIN* umain, uint16_t bits);
void UMAIN_clear_document_state(C_UMAIN* umain, uint16_t bits);
// Writes the current time and date into the clock field.
void UMAIN_show_clock(C_UMAIN* umain);
