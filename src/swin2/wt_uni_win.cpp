// The template base and the small kinds: button, check box, radio button, static, title.
#include <string>

#include "common/hold.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/wgd.h"
#include "swin2/scr1.h"
#include "swin2/ucc_titl.h"
#include "win/we.h"

// Carries a template from stored values to a native window: the constructor only records,
// create_window builds the window, applies the font and calls after_create, and the destructor
// destroys it. Text and colour setters update the template and also the window if it exists, while
// moving, showing and enabling need a window and return 0 without one. Buttons and static texts
// are painted in draw_item from the stored colours, whereas the title forwards its settings to its
// control as messages. Style changes touch only the stored value and so must come before
// create_window.
static const char SRC[] = "..\\swin2\\wt_uni";

C_WT_UNI::C_WT_UNI(C_SCR1* s, int16_t k, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h, const char* cls,
                   DWORD st, DWORD ex)
    : screen(s), kind(k), id(i), x(px), y(py), width(w), height(h), style(st), ex_style(ex) {
    ST_copy(class_name, cls, WT_CLASS_MAX);
}

C_WT_UNI::~C_WT_UNI() {
    screen = nullptr;
    // Windows destroys child windows together with their parent, so the handle may already be dead
    // when the screen's window went first; IsWindow catches that.
    if (window && IsWindow(window)) DestroyWindow(window);
    window = nullptr;
}

int16_t C_WT_UNI::font_changed(HFONT) { return 1; }

int16_t C_WT_UNI::create_window() {
    if (WE_BROKEN(window != nullptr)) return 0;
    if (WE_BROKEN(!screen)) return 0;
    // Without an application object, the module handle of the running executable is used.
    HINSTANCE instance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    // For a child window the menu argument carries the control identifier. It comes back as CtlID
    // in a draw request, where draw_item compares it with id.
    window = CreateWindowExW(ex_style, WIDE_w(class_name).c_str(), WIDE_w(text).c_str(), style, x, y, width, height,
                             screen->window, (HMENU)(INT_PTR)id, instance, nullptr);
    if (!window) return 0;
    // A font chosen before creation could only be stored; this second pass delivers it to the
    // window.
    if (font) WT_set_font(this, font.get());
    // Called last, when window and font are in place, so that an override can send messages. Its
    // result is ignored.
    after_create();
    return 1;
}

int16_t C_WT_UNI::after_create() { return 1; }

int16_t C_WT_UNI::set_text(const char* t) {
    if (WE_BROKEN(!t)) return 0;
    ST_copy(text, t, WT_TEXT_MAX);
    // The window gets the stored copy and not t, so that template and window hold the same text.
    if (window) SetWindowTextW(window, WIDE_w(text).c_str());
    return 1;
}

// Gives 1 only if some text ended up in the buffer; 0 therefore covers an empty caption as well as
// bad arguments.
int16_t WT_window_text(HWND w, char* buffer, int32_t size) {
    if (!w || !buffer || size <= 0) return 0;
    int n = GetWindowTextLengthW(w);
    // GetWindowTextW counts the terminating null in its limit: a caption of 5 characters needs
    // room for 6.
    std::wstring t((size_t)n + 1, L'\0');
    GetWindowTextW(w, &t[0], n + 1);
    ST_fill(buffer, size, WIDE_n(t.c_str()).c_str());
    return buffer[0] ? 1 : 0;
}

int16_t C_WT_UNI::get_text(char* buffer, int32_t size) {
    if (WE_BROKEN(!buffer || size <= 0)) return 0;
    // WT_window_text leaves the buffer untouched when there is no window, so it is emptied here
    // first.
    buffer[0] = 0;
    return WT_window_text(window, buffer, size);
}

// Kinds that take no such colour accept the call and report success, so a caller can colour a
// mixed set of templates without asking for their kinds.
int16_t C_WT_UNI::set_colour_a(int32_t) { return 1; }
int16_t C_WT_UNI::set_colour_b(int32_t) { return 1; }
int16_t C_WT_UNI::spare_template_op(int32_t) { return 0; }

int16_t C_WT_UNI::focus() {
    if (!window) return 0;
    SetFocus(window);
    return 1;
}

int16_t C_WT_UNI::draw_item(DRAWITEMSTRUCT*) { return 1; }

int16_t WT_set_font(C_WT_UNI* t, HFONT f) {
    if (WE_BROKEN(!t)) return 0;
    // Windows does not take over a font given by WM_SETFONT: f must stay alive as long as the
    // window uses it.
    t->font = BORROWED_FONT(f);
    if (t->window) {
        // FALSE asks for no redraw yet. The repaint comes from InvalidateRect below, after
        // font_changed has had its chance to adapt.
        SendMessageW(t->window, WM_SETFONT, (WPARAM)f, FALSE);
        t->font_changed(f);
        InvalidateRect(t->window, nullptr, TRUE);
    }
    return 1;
}

// Brings the window to the position and size now in the template; a caller changes those fields
// first.
int16_t WT_move(C_WT_UNI* t) {
    if (!t || !t->window) return 0;
    return MoveWindow(t->window, t->x, t->y, t->width, t->height, TRUE) ? 1 : 0;
}

int16_t WT_enable(C_WT_UNI* t) {
    if (!t || !t->window) return 0;
    // EnableWindow returns the earlier state, not success, so its result is not passed on.
    EnableWindow(t->window, TRUE);
    return 1;
}
int16_t WT_disable(C_WT_UNI* t) {
    if (!t || !t->window) return 0;
    EnableWindow(t->window, FALSE);
    return 1;
}
int16_t WT_is_enabled(C_WT_UNI* t) { return t && t->window && IsWindowEnabled(t->window) ? 1 : 0; }
// IsWindowVisible also looks at the parents: a shown control in a hidden screen gives 0.
int16_t WT_is_visible(C_WT_UNI* t) { return t && t->window && IsWindowVisible(t->window) ? 1 : 0; }
int16_t WT_show(C_WT_UNI* t) {
    if (!t || !t->window) return 0;
    // SW_SHOWNA shows the window without activating it, so the user's focus stays where it was.
    ShowWindow(t->window, SW_SHOWNA);
    return 1;
}
int16_t WT_hide(C_WT_UNI* t) {
    if (!t || !t->window) return 0;
    ShowWindow(t->window, SW_HIDE);
    return 1;
}

// CreateWindowExW reads the style once; a change made later does not reach an existing window.
int16_t WT_set_style(C_WT_UNI* t, DWORD s) {
    if (WE_BROKEN(!t)) return 0;
    t->style = s;
    return 1;
}
int16_t WT_add_style(C_WT_UNI* t, DWORD s) {
    if (WE_BROKEN(!t)) return 0;
    t->style |= s;
    return 1;
}
DWORD WT_get_style(C_WT_UNI* t) { return t ? t->style : 0; }
int16_t WT_set_ex_style(C_WT_UNI* t, DWORD s) {
    if (WE_BROKEN(!t)) return 0;
    t->ex_style = s;
    return 1;
}
int16_t WT_add_ex_style(C_WT_UNI* t, DWORD s) {
    if (WE_BROKEN(!t)) return 0;
    t->ex_style |= s;
    return 1;
}
DWORD WT_get_ex_style(C_WT_UNI* t) { return t ? t->ex_style : 0; }

int16_t WT_set_hot_key_1(C_WT_UNI* t, uint16_t k) { return t ? (t->hot_key_1 = k, 1) : 0; }
int16_t WT_set_hot_key_2(C_WT_UNI* t, uint16_t k) { return t ? (t->hot_key_2 = k, 1) : 0; }
int16_t WT_set_hot_key_3(C_WT_UNI* t, uint16_t k) { return t ? (t->hot_key_3 = k, 1) : 0; }
uint16_t WT_get_hot_key_1(C_WT_UNI* t) { return t ? t->hot_key_1 : 0; }
uint16_t WT_get_hot_key_2(C_WT_UNI* t) { return t ? t->hot_key_2 : 0; }
uint16_t WT_get_hot_key_3(C_WT_UNI* t) { return t ? t->hot_key_3 : 0; }

// ---------------------------------------------------------------------------
// Button: owner-drawn, so that its face takes a colour of the table.

C_WT_BUTTON::C_WT_BUTTON(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_BUTTON, i, px, py, w, h, "BUTTON", WT_STYLE_BUTTON), face_colour(GetSysColor(COLOR_MENU)) {}

int16_t C_WT_BUTTON::set_colour_b(int32_t index) { return BUTTON_set_face(this, index); }

int16_t BUTTON_set_face(C_WT_BUTTON* t, int32_t index) {
    if (WE_BROKEN(!t)) return 0;
    t->face_colour_index = (int16_t)index;
    // The index is resolved to a colour here, and draw_item paints with that colour without
    // looking at the index.
    t->face_colour = WGD_colour(index);
    if (t->window) InvalidateRect(t->window, nullptr, TRUE);
    return 1;
}

int16_t BUTTON_make_default(C_WT_BUTTON* t) {
    if (WE_BROKEN(!t)) return 0;
    // draw_item takes the default button's extra border from this flag; the repaint below makes it
    // appear on a button already shown.
    t->is_default = 1;
    t->style |= BS_DEFPUSHBUTTON;
    if (t->window) InvalidateRect(t->window, nullptr, TRUE);
    return 1;
}

int16_t BUTTON_is_default(C_WT_BUTTON* t) { return t ? t->is_default : 0; }

// Selects and realises the application's palette for the life of the scope.
class APP_PALETTE {
public:
    // RealizePalette works on the palette selected in dc, so the scope member has to be
    // initialised first. Without an application palette nothing is realised.
    explicit APP_PALETTE(HDC dc) : scope(dc, WGD_palette(), FALSE) {
        if (WGD_palette()) RealizePalette(dc);
    }

private:
    PALETTE_SCOPE scope;
};

int16_t C_WT_BUTTON::draw_item(DRAWITEMSTRUCT* d) {
    // A request for another type of control or another identifier is refused before anything is
    // drawn.
    if (WE_BROKEN(!d || d->CtlType != ODT_BUTTON || (int32_t)d->CtlID != id)) return 0;
    HDC dc = d->hDC;
    APP_PALETTE palette(dc);
    RECT r = d->rcItem;
    if (is_default) {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_MONO);
        // The first frame stays visible as a border because the button proper is drawn one pixel
        // further in on each side: 80 by 24 becomes 78 by 22.
        InflateRect(&r, -1, -1);
    }
    bool disabled = (d->itemState & ODS_DISABLED) != 0;
    bool pushed = (d->itemState & ODS_SELECTED) != 0;
    // Disabled takes precedence over pushed, here and in the text drawing below.
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (disabled ? DFCS_INACTIVE : pushed ? DFCS_PUSHED : 0));
    RECT inner = r;
    // Two pixels on each side keep the colour fill off the frame's edges. The focus rectangle uses
    // the same area.
    InflateRect(&inner, -2, -2);
    // A disabled button keeps the plain face that DrawFrameControl has just drawn.
    if (!disabled) {
        HOLD_BRUSH face(CreateSolidBrush(face_colour));
        FillRect(dc, &inner, face.get());
    }
    std::wstring caption = WIDE_w(text);
    // Once the window exists its own caption counts, since it may have been changed without going
    // through the template.
    if (window) {
        char now[WT_TEXT_MAX + 1];
        WT_window_text(window, now, sizeof now);
        caption = WIDE_w(now);
    }
    int old_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = GetTextColor(dc);
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    const UINT format = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    RECT tr = r;
    if (disabled) {
        // A light copy one pixel down and to the right, then the grey text at the normal place,
        // gives the engraved look. The grey text must come last, or the light copy would cover
        // parts of it.
        OffsetRect(&tr, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawTextW(dc, caption.c_str(), -1, &tr, format);
        tr = r;
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else if (pushed) {
        // The caption moves with the pressed face.
        OffsetRect(&tr, 1, 1);
    }
    DrawTextW(dc, caption.c_str(), -1, &tr, format);
    // The device context belongs to the sender of the request, so its colour and mode are put
    // back.
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    // DrawFocusRect inverts pixels, and a second one at the same place would erase the first; the
    // face painted above gives it a fresh ground each time.
    if (d->itemState & ODS_FOCUS) DrawFocusRect(dc, &inner);
    return 1;
}

// ---------------------------------------------------------------------------
// Check box and radio button.

C_WT_CHECK::C_WT_CHECK(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_CHECK, i, px, py, w, h, "BUTTON", WT_STYLE_CHECK) {}

C_WT_RADIO::C_WT_RADIO(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_RADIO, i, px, py, w, h, "BUTTON", WT_STYLE_RADIO) {}

int16_t CHECK_set(C_WT_UNI* t, int16_t value) {
    if (WE_BROKEN(!t || (t->kind != WT_CHECK && t->kind != WT_RADIO))) return 0;
    if (!t->window) return 0;
    // 1 checks and 0 unchecks; another value, such as -1, gives the indeterminate state, which
    // CHECK_get reports as -1.
    WPARAM state = value == 1 ? BST_CHECKED : value == 0 ? BST_UNCHECKED : BST_INDETERMINATE;
    SendMessageW(t->window, BM_SETCHECK, state, 0);
    return 1;
}

int16_t CHECK_get(C_WT_UNI* t) {
    if (WE_BROKEN(!t || (t->kind != WT_CHECK && t->kind != WT_RADIO))) return 0;
    // The state lives only in the window, so 0 here means no window, while below it means
    // unchecked.
    if (!t->window) return 0;
    LRESULT r = SendMessageW(t->window, BM_GETCHECK, 0, 0);
    return r == BST_CHECKED ? 1 : r == BST_UNCHECKED ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Static text.

static const char SRC_STATIC[] = "..\\swin2\\wt_stat";

C_WT_STATIC::C_WT_STATIC(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_STATIC, i, px, py, w, h, "STATIC", WT_STYLE) {}

int16_t C_WT_STATIC::set_colour_a(int32_t index) {
    text_colour = WGD_colour(index);
    // A flag is needed because no colour value is free to mean unset: 0 is black.
    text_colour_set = 1;
    if (window) InvalidateRect(window, nullptr, TRUE);
    return 1;
}

int16_t C_WT_STATIC::set_colour_b(int32_t index) {
    back_colour = WGD_colour(index);
    back_colour_set = 1;
    if (window) InvalidateRect(window, nullptr, TRUE);
    return 1;
}

int16_t C_WT_STATIC::draw_item(DRAWITEMSTRUCT* d) {
    if (!d || d->CtlType != ODT_STATIC || (int32_t)d->CtlID != id) {
        WE_internal_error(SRC_STATIC, __LINE__);
        return 0;
    }
    HDC dc = d->hDC;
    COLORREF old_text = GetTextColor(dc), old_back = GetBkColor(dc);
    int old_mode = GetBkMode(dc);
    if (text_colour_set) {
        SetTextColor(dc, text_colour);
        SetBkMode(dc, TRANSPARENT);
    }
    // Tested after the text colour so that OPAQUE wins when both are set; with a text colour alone
    // the ground shows through.
    if (back_colour_set) {
        SetBkColor(dc, back_colour);
        SetBkMode(dc, OPAQUE);
    }
    char now[WT_TEXT_MAX + 1] = {};
    // Without a window or with an empty caption, the text stored in the template is drawn instead.
    if (!WT_window_text(window, now, sizeof now)) ST_copy(now, text, WT_TEXT_MAX);
    RECT r = d->rcItem;
    DrawTextW(dc, WIDE_w(now).c_str(), -1, &r, DT_NOPREFIX | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
    SetBkMode(dc, old_mode);
    return 1;
}

int16_t STATIC_clear(C_WT_STATIC* t) {
    if (WE_BROKEN(!t)) return 0;
    // Emptied along with the caption: draw_item falls back on this text when the caption is empty
    // and would show the old words again.
    t->text[0] = 0;
    return t->window && SetWindowTextW(t->window, L"") ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Title: the settings wait in the template until the control exists.

C_WT_TITLE::C_WT_TITLE(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_TITLE, i, px, py, w, h, "TITLE_WINDOW_CLASS_NAME", WT_STYLE) {}

int16_t C_WT_TITLE::after_create() {
    if (text[0]) set_text(text);
    if (face_name[0]) TITLE_set_face(this, face_name);
    if (text_colour_index != WT_NO_COLOUR) set_colour_a(text_colour_index);
    if (back_colour_index != WT_NO_COLOUR) set_colour_b(back_colour_index);
    return 1;
}

int16_t C_WT_TITLE::set_text(const char* t) {
    if (WE_BROKEN(!t)) return 0;
    // after_create passes text itself, and then there is nothing to copy, only the message to
    // send.
    if (t != text) ST_copy(text, t, UCC_TITLE_TEXT_MAX);
    if (window) SendMessageW(window, UCC_TITLE_SET_TEXT, 0, (LPARAM)text);
    return 1;
}

int16_t C_WT_TITLE::set_colour_a(int32_t index) {
    // Kept as one byte for after_create, while the message carries the colour already looked up
    // from the full index.
    text_colour_index = (unsigned char)index;
    if (window) SendMessageW(window, UCC_TITLE_SET_TEXT_COLOUR, WGD_colour(index), 0);
    return 1;
}

int16_t C_WT_TITLE::set_colour_b(int32_t index) {
    back_colour_index = (unsigned char)index;
    if (window) SendMessageW(window, UCC_TITLE_SET_BACK_COLOUR, WGD_colour(index), 0);
    return 1;
}

int16_t TITLE_clear(C_WT_TITLE* t) {
    if (WE_BROKEN(!t)) return 0;
    // Clearing the stored text too keeps after_create from sending it if the control is created
    // later.
    t->text[0] = 0;
    if (t->window) SendMessageW(t->window, UCC_TITLE_CLEAR, 0, 0);
    return 1;
}

int16_t TITLE_set_face(C_WT_TITLE* t, const char* name) {
    if (WE_BROKEN(!t || !name)) return 0;
    if (name != t->face_name) ST_copy(t->face_name, name, WT_NAME_MAX);
    if (t->window) SendMessageW(t->window, UCC_TITLE_SET_FACE, 0, (LPARAM)t->face_name);
    return 1;
}
