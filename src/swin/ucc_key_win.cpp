// The key-entry control.
#include "swin/ucc_key.h"

#include "common/st.h"
#include "common/wide.h"
#include "swin/key.h"
#include "swin2/bw.h"
#include "swin2/ucc.h"
#include "util/ets.h"
#include "win/hold.h"

static const char SRC[] = "..\\swin\\ucc_key";

C_UCC_KEY* UCC_KEY_of(HWND w) { return UCC_object<C_UCC_KEY>(w); }

static bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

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
    bool shift = held(VK_SHIFT), ctrl = held(VK_CONTROL), alt = held(VK_MENU);
    if (shift + ctrl + alt > 1) return;
    uint16_t code = KEY_from_virtual((int32_t)vk, shift, alt, ctrl);
    if (!code) return;
    if (code == KB_ENTER) {
        // Enter confirms the key shown; it is not a key to choose.
        notify(k, UCC_KEY_ENTER);
        InvalidateRect(k->window, nullptr, TRUE);
        notify(k, UCC_KEY_CHANGED);
        return;
    }
    take(k, code);
}

static void paint(C_UCC_KEY* k) {
    PAINT_SCOPE p(k->window);
    SELECT_SCOPE font(p.get(), k->font);
    SetBkMode(p.get(), TRANSPARENT);
    std::wstring name = WIDE_w(ETS_key_name((int16_t)k->key));
    TextOutW(p.get(), 1, 1, name.c_str(), (int)name.size());
}

LRESULT CALLBACK UCC_KEY_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    C_UCC_KEY* k = UCC_KEY_of(w);
    switch (message) {
    case WM_NCCREATE:
        // Every key control is sunken, whatever its creator asked for.
        SetWindowLongPtrW(w, GWL_EXSTYLE, GetWindowLongPtrW(w, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        return DefWindowProcW(w, message, wparam, lparam);
    case WM_CREATE:
        UCC_attach<C_UCC_KEY>(w, SRC, __LINE__);
        return 0;
    case WM_DESTROY:
        UCC_detach(k, SRC, __LINE__);
        return 0;
    }
    if (!k || k->window != w) return DefWindowProcW(w, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint(k);
        return 0;
    case WM_SETFONT:
        k->font = (HFONT)wparam;
        if (LOWORD(lparam)) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)k->font;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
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
        if (!held(VK_SHIFT) && !held(VK_CONTROL)) {
            uint16_t code = KEY_from_virtual((int32_t)wparam, 0, 1, 0);
            // A key taken is the user's choice: it must not also open a menu or close the window.
            if (code) return take(k, code), 0;
        }
        break;
    case WM_CHAR: {
        uint16_t code = KEY_from_char(BW_typed_char(wparam));
        if (code) take(k, code);
        break;
    }
    case WM_SYSCHAR: {
        char c[2] = {BW_typed_char(wparam), 0};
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
