// The edit template.
#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin2/scr1.h"
#include "win/we.h"

// Holds an edit field's text in the template's own buffer and copies it to the window once there
// is one. Text set early waits in edit_text until after_create sends it; later calls update both.
// get_text reads the window when it exists, so what the user typed wins over the stored copy.
static const char SRC[] = "..\\swin2\\wt_edit";

C_WT_EDIT::C_WT_EDIT(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_EDIT, i, px, py, w, h, "EDIT", WT_STYLE_FIELD, WS_EX_CLIENTEDGE) {}

static bool multi_line(const C_WT_EDIT* t) {
    return (t->style & ES_MULTILINE) != 0;
}

// A one-line edit grows to one line of its font; a taller one keeps its height.
int16_t C_WT_EDIT::font_changed(HFONT f) {
    if (!window) return 1;
    WINDOW_DC dc(window);
    if (!dc) return 0;
    // The metrics are those of the font selected in the device context, so this must come before
    // GetTextMetricsW.
    SELECT_SCOPE selected(dc.get(), f);
    TEXTMETRICW m;
    GetTextMetricsW(dc.get(), &m);
    int32_t h = m.tmHeight + m.tmExternalLeading + 9;
    // The division drops the remainder: with h at 25, a height of 49 gives 1 and becomes 25, while
    // 50 gives 2 and stays.
    if (height / h <= 1) height = h;
    MoveWindow(window, x, y, width, height, FALSE);
    return 1;
}

// The window takes as much as the template keeps, never more.
int16_t C_WT_EDIT::after_create() {
    EDIT_limit(this, WT_EDIT_MAX);
    if (edit_text[0]) SetWindowTextW(window, WIDE_w(edit_text).c_str());
    return 1;
}

int16_t C_WT_EDIT::set_text(const char* t) {
    if (!t) {
        WE_internal_error(SRC, __LINE__);
        return 1;
    }
    char* out = edit_text;
    // n counts stored characters, so skipped carriage returns do not use up the limit.
    for (int32_t n = 0; *t && n < WT_EDIT_MAX; t++) {
        // A one-line field turns "a\r\nb" into "a b"; a multi-line one keeps both characters.
        if (!multi_line(this) && *t == '\r') continue;
        *out++ = !multi_line(this) && *t == '\n' ? ' ' : *t;
        n++;
    }
    *out = 0;
    ST_copy(text, edit_text, WT_TEXT_MAX);
    if (window) SetWindowTextW(window, WIDE_w(edit_text).c_str());
    return 1;
}

int16_t C_WT_EDIT::get_text(char* buffer, int32_t size) {
    if (WE_BROKEN(!buffer || size <= 0)) return 0;
    if (!window) {
        ST_fill(buffer, size, edit_text);
    } else if (!WT_window_text(window, buffer, size)) {
        return 0;
    }
    if (multi_line(this)) {
        char* out = buffer;
        // Compacts in place; out never passes p, so no unread character is overwritten.
        for (const char* p = buffer; *p; p++)
            if (*p != '\r') *out++ = *p;
        *out = 0;
    }
    return 1;
}

int16_t C_WT_EDIT::focus() {
    if (!window) return 0;
    SetFocus(window);
    SendMessageW(window, EM_SETSEL, 0, -1);
    return 1;
}

int16_t EDIT_clear(C_WT_EDIT* t) {
    if (WE_BROKEN(!t)) return 0;
    t->edit_text[0] = 0;
    t->text[0] = 0;
    // Without a window the stored text is still cleared, but the answer is 0.
    return t->window && SetWindowTextW(t->window, L"") ? 1 : 0;
}

int16_t EDIT_limit(C_WT_EDIT* t, int32_t n) {
    if (WE_BROKEN(!t)) return 0;
    if (!t->window) return 0;
    SendMessageW(t->window, EM_LIMITTEXT, (WPARAM)n, 0);
    return 1;
}

int32_t EDIT_get_limit(C_WT_EDIT* t) {
    if (!t || !t->window) return 0;
    LRESULT r = SendMessageW(t->window, EM_GETLIMITTEXT, 0, 0);
    return r < 0 ? 0 : (int32_t)r;
}
