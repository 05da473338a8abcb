// The key-entry control.
#include "swin/ucc_key.h"

#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/key.h"
#include "swin/ucc.h"
#include "util/ets.h"

// Turns keyboard messages into one stored key code and paints that code's name, inside the window
// procedure the controls share, which passes messages on to handle. Key-down, system-key and
// character messages are each offered to the KEY_ converters, and a nonzero code goes through
// take, which stores it, repaints and notifies the parent. Messages that give no code go on to
// default processing.
static const char SRC[] = "..\\swin\\ucc_key";

C_UCC_KEY* UCC_KEY_of(HWND w) { return UCC_object<C_UCC_KEY>(w); }

// The message carries the low 16 bits of the control's id with the code above them. It is posted,
// so the parent handles it later and a key read then is the latest one.
static void notify(C_UCC_KEY* k, WORD code) {
    HWND parent = GetParent(k->window);
    if (parent)
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(k->window) & 0xFFFF, code), (LPARAM)k->window);
}

static void take(C_UCC_KEY* k, uint16_t code) {
    k->key = code;
    InvalidateRect(k->window, nullptr, TRUE);
    notify(k, UCC_KEY_CHANGED);
}

static void key_down(C_UCC_KEY* k, WPARAM vk) {
    KEY_MODIFIERS held = KEY_modifiers_held();
    // Two or more modifiers at once choose nothing.
    if (held.count() > 1) return;
    uint16_t code = KEY_from_virtual((int32_t)vk, held.shift, held.alt, held.ctrl);
    if (!code) return;
    if (code == KB_ENTER) {
        // Enter confirms the key shown; it is not a key to choose.
        notify(k, UCC_KEY_ENTER);
        // The key stays as it was; the parent gets UCC_KEY_ENTER first and UCC_KEY_CHANGED after
        // it.
        InvalidateRect(k->window, nullptr, TRUE);
        notify(k, UCC_KEY_CHANGED);
        return;
    }
    take(k, code);
}

static void paint(C_UCC_KEY* k) {
    PAINT_SCOPE p(k->window);
    SELECT_SCOPE font(p.get(), k->font.get());
    SetBkMode(p.get(), TRANSPARENT);
    std::wstring name = WIDE_w(ETS_key_name((int16_t)k->key));
    TextOutW(p.get(), 1, 1, name.c_str(), (int)name.size());
}

static LRESULT handle(C_UCC_KEY* k, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND w = k->window;
    switch (message) {
    case WM_NCCREATE:
        // Every key control is sunken, whatever its creator asked for.
        SetWindowLongPtrW(w, GWL_EXSTYLE, GetWindowLongPtrW(w, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        break;
    case WM_PAINT:
        paint(k);
        return 0;
    case WM_SETFONT:
        // The font still belongs to the sender, who must keep it alive while the control may paint
        // with it.
        k->font = BORROWED_FONT((HFONT)wparam);
        if (LOWORD(lparam)) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)k->font.get();
    case WM_GETDLGCODE:
        // Without this a dialog would take Enter, Tab, Esc and the arrows for itself before the
        // control saw them.
        return DLGC_WANTALLKEYS;
    // A key set this way repaints but posts no notification; the result tells the sender whether
    // it was accepted.
    case UCC_KEY_SET:
        // A code without a name would be an error at every paint: refused, the key kept.
        if (wparam >= ETS_KEYS) return 0;
        k->key = (uint16_t)wparam;
        InvalidateRect(w, nullptr, TRUE);
        return 1;
    case UCC_KEY_GET:
        return k->key;
    case WM_KEYDOWN:
        key_down(k, wparam);
        break;
    case WM_SYSKEYDOWN:
        if (KEY_MODIFIERS held = KEY_modifiers_held(); !held.shift && !held.ctrl) {
            uint16_t code = KEY_from_virtual((int32_t)wparam, 0, 1, 0);
            // A key taken is the user's choice: it must not also open a menu or close the window.
            if (code) return take(k, code), 0;
        }
        break;
    case WM_CHAR: {
        uint16_t code = KEY_from_char(KEY_typed_char(wparam));
        if (code) take(k, code);
        break;
    }
    case WM_SYSCHAR: {
        // The second element ends the string for ST_upper, so that both cases of a letter look up
        // the same code.
        char c[2] = {KEY_typed_char(wparam), 0};
        ST_upper(c);
        uint16_t code = KEY_from_alt_char(c[0]);
        if (code) return take(k, code), 0;
        break;
    }
    case WM_LBUTTONDOWN:
        SetFocus(w);
        break;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

static const UCC_KIND<C_UCC_KEY> KIND = {SRC, nullptr, nullptr, handle};

LRESULT CALLBACK UCC_KEY_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return UCC_procedure<C_UCC_KEY, KIND>(w, message, wparam, lparam);
}
