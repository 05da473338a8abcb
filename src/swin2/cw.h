// The client window: fills the main window's client area (or has its own frame), scrolls
// its content and runs a one-second timer. Screens are client windows.
#pragma once
#include "swin2/bw.h"

class C_UMAIN;

class C_CW : public C_BW {
public:
    C_UMAIN* owner;
    int16_t screen_kind = 0;
    int16_t own_frame = 0; // nonzero: a window with its own frame made from the flags below
    int16_t child = 1;
    int16_t movable = 1;
    int16_t sizable = 1;
    int16_t caption = 1;
    int16_t system_menu = 1;
    int16_t tracking = 0;
    int16_t updating_scroll_bars = 0;
    int16_t hbar_shown = 0, vbar_shown = 0;
    int32_t last_width = -1, last_height = -1;

    explicit C_CW(C_UMAIN* owner);
    ~C_CW() override;

    LRESULT on_paint(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_size(int32_t width, int32_t height, WPARAM type) override;
    LRESULT on_enter_size_move() override;
    LRESULT on_exit_size_move() override;
    void on_init(WPARAM wparam, LPARAM lparam) override;
    int16_t on_key(uint16_t key) override;
    LRESULT on_query_end_session(LPARAM lparam) override;
    int16_t on_close_request() override;
    LRESULT on_command(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_notify(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_destroy(WPARAM wparam, LPARAM lparam) override;
    LRESULT on_scroll(int16_t vertical, int32_t code, int32_t position) override;
    LRESULT on_system_move() override;
    LRESULT default_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam) override;

    virtual LRESULT on_control_command(int32_t id, int32_t code);
    virtual LRESULT on_control_notify(int32_t id, int32_t code, NMHDR* notification);
    // Moves the content by dx, dy pixels.
    virtual int16_t scroll_content(int32_t dx, int32_t dy);
    // The content's extent in screen coordinates.
    virtual int16_t get_content_extent(RECT* extent);
    virtual int16_t on_other_message(UINT message, WPARAM wparam, LPARAM lparam);
    virtual int16_t on_timer(WPARAM id);
    virtual HBRUSH on_control_colour(HDC dc, HWND control);
    virtual int32_t char_width();
    virtual int32_t line_height();
    virtual int16_t pretranslate(MSG* msg);
    virtual int16_t may_close();
    virtual int16_t spare_op_d();
};

int16_t CW_create(C_CW* cw);
void CW_update_scroll_bars(C_CW* cw);
