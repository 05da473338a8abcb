// Wrappers of dialog controls: buttons, static texts, edit fields, check and radio buttons,
// the key-entry control.
#include "swin/dt_tools.h"

#include <string>

#include "common/st.h"
#include "common/wide.h"
#include "win/we.h"

// Reaches a dialog's controls by window and id, looking the control up at each call, so no control
// handle is kept. The rectangle is read once, at construction, and does not follow later moves.
static const char SRC[] = "..\\swin\\dt_tools";

C_DT_TOOLS::C_DT_TOOLS(HWND d, int32_t id) : dialog(d) {
    // Stays all zero when the dialog has no such control.
    RECT r = {};
    HWND c = GetDlgItem(d, id);
    if (c) {
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, d, (POINT*)&r, 2);
    }
    left = r.left;
    top = r.top;
    width = r.right - r.left;
    height = r.bottom - r.top;
    control_id = id;
}

int16_t C_DT_TOOLS::set_focus() {
    HWND c = control();
    return c && SetFocus(c) ? 1 : 0;
}

int16_t C_DT_TOOLS::put_text(const char* text) {
    if (WE_BROKEN(!text)) return 0;
    return SetDlgItemTextW(dialog, control_id, WIDE_w(text).c_str()) ? 1 : 0;
}

int16_t C_DT_EDIT::get_text(char* buffer, int32_t n) {
    if (WE_BROKEN(!buffer || n < 1)) return 0;
    buffer[0] = 0;
    HWND c = control();
    // An absent control reads as an empty field, with result 1.
    if (!c || n == 1) return 1;
    std::wstring w((size_t)GetWindowTextLengthW(c) + 1, L'\0');
    // Cut to the characters really copied, since the length asked for beforehand may be larger
    // than the text.
    w.resize((size_t)GetWindowTextW(c, &w[0], (int)w.size()));
    ST_fill(buffer, n, WIDE_n(w.c_str()).c_str());
    return 1;
}

int16_t C_DT_RADIOBUTTON::set_state(int16_t state) {
    send(BM_SETCHECK, state == 1 ? BST_CHECKED : state == 0 ? BST_UNCHECKED : BST_INDETERMINATE);
    return 1;
}

int16_t C_DT_RADIOBUTTON::get_state() {
    switch (send(BM_GETCHECK)) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return -1;
    default: return 0;
    }
}
