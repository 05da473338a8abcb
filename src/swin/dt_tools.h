// Wrappers of the controls of an open dialog: each addresses one control by the dialog
// window and the control's id. Texts are CP1250; they cross into the control as UTF-16.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <cstdint>

class C_DT_TOOLS {
public:
    C_DT_TOOLS(HWND dialog, int32_t control_id);
    virtual ~C_DT_TOOLS() {}

    HWND dialog;
    int32_t control_id = -1;
    int32_t left = 0, top = 0, width = 0, height = 0; // in the dialog's client area, at construction

    HWND control() const { return GetDlgItem(dialog, control_id); }
    LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
        return SendDlgItemMessageW(dialog, control_id, message, wparam, lparam);
    }
    int16_t set_focus();

protected:
    int16_t put_text(const char* text);
};

class C_DT_BUTTON : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
    int16_t set_text(const char* text) { return put_text(text); }
};

class C_DT_STATIC : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
    int16_t set_text(const char* text) { return put_text(text); }
};

class C_DT_EDIT : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
    int16_t set_text(const char* text) { return put_text(text); }
    // The field's text into a buffer of n bytes (at most n - 1 characters); the buffer is
    // emptied first.
    int16_t get_text(char* buffer, int32_t n);
};

class C_DT_RADIOBUTTON : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
    int16_t set_text(const char* text) { return put_text(text); }
    // 1 checked, 0 unchecked, anything else indeterminate.
    int16_t set_state(int16_t state);
    // Checked 1, indeterminate -1, otherwise 0.
    int16_t get_state();
};

// The key-entry control: the shown key code.
class C_DT_KEY : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
    void set_key(uint16_t code) { send(WM_USER + 1, code); }
    uint16_t get_key() { return (uint16_t)send(WM_USER + 2); }
};
#endif
