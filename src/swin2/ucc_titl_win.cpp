// The title control.
#include "swin2/ucc_titl.h"

#include <string>

#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/ucc.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "win/we.h"

// Draws one centred line of text in the largest font that fits the window. Fitting goes down from
// the client height in points until the characters are low enough, then further until the text is
// narrow enough, and each trial font replaces the one held. A new text, face or size runs the
// fitting again, while colours only need a repaint. The height fitting works on any device context
// and font holder, so other controls can use it without a title object.
static const char SRC[] = "..\\swin2\\ucc_titl";

C_UCC_TITLE* UCC_TITLE_of(HWND w) {
    return UCC_object<C_UCC_TITLE>(w);
}

int32_t UCC_TITLE_font_height(int32_t points, int32_t pixels_per_inch) {
    // A negative height asks for the character height without internal leading. Multiplying first
    // keeps the precision: 10 points at 96 pixels per inch give 960 / 72 = 13, so -13.
    return -(pixels_per_inch * points / 72);
}

HFONT UCC_TITLE_make_font(HDC dc, const char* face, int32_t points) {
    LOGFONTW f = {};
    f.lfHeight = UCC_TITLE_font_height(points, GetDeviceCaps(dc, LOGPIXELSY));
    f.lfCharSet = EASTEUROPE_CHARSET;
    f.lfQuality = PROOF_QUALITY;
    f.lfPitchAndFamily = DEFAULT_PITCH;
    // The face field holds 31 characters and the terminator.
    std::wstring name = WIDE_w(face);
    name.resize(name.size() < 31 ? name.size() : 31);
    // copy writes no terminator; the name ends because the structure was cleared and at most 31 of
    // its 32 characters are filled.
    name.copy(f.lfFaceName, name.size());
    return CreateFontIndirectW(&f);
}

int16_t UCC_TITLE_take_font(HDC dc, const char* face, int32_t points, HOLD_FONT* font, int32_t* font_points) {
    HFONT f = UCC_TITLE_make_font(dc, face, points);
    if (!f) return 0;
    // The new font exists before the old one is let go, so a failure leaves the holder intact. The
    // old font must not be selected in a device context at this point.
    font->reset(f);
    *font_points = points;
    return 1;
}

int16_t UCC_TITLE_fit_height(HDC dc, const char* face, int32_t height, HOLD_FONT* font, int32_t* points) {
    // At 72 or more pixels per inch a point is at least a pixel, so the height in points is a
    // sufficient start: 20 pixels at 96 per inch begin with a 26 pixel font. A height below 4
    // fails at once, before a font is made.
    for (int32_t n = height;; n--) {
        if (n < UCC_TITLE_MIN_POINTS || !UCC_TITLE_take_font(dc, face, n, font, points)) return 0;
        // The scope ends with each pass, which deselects the font before the next pass replaces
        // it.
        SELECT_SCOPE selected(dc, font->get());
        TEXTMETRICW m;
        GetTextMetricsW(dc, &m);
        // tmHeight includes the internal leading that the requested size leaves out, so the real
        // metrics have to be asked for.
        if (m.tmHeight <= height) return 1;
    }
}

int16_t UCC_TITLE_fit_font(C_UCC_TITLE* t) {
    if (WE_BROKEN(!t || !t->window)) return 0;
    RECT c;
    GetClientRect(t->window, &c);
    WINDOW_DC dc(t->window);
    if (!dc) return 0;
    // As high as the control allows, then as wide.
    if (!UCC_TITLE_fit_height(dc.get(), t->face, c.bottom, &t->font, &t->points)) return 0;
    std::wstring text = WIDE_w(t->text);
    // Starts from the size that fitted the height and only shrinks, so the height is not tested
    // again. An empty text has no width and keeps that size.
    for (int32_t n = t->points;;) {
        SIZE size = {0, 0};
        {
            // The inner block puts the previous font back before take_font below destroys this
            // one.
            SELECT_SCOPE selected(dc.get(), t->font.get());
            GetTextExtentPoint32W(dc.get(), text.c_str(), (int)text.size(), &size);
        }
        if (size.cx <= c.right) return 1;
        n--;
        if (n < UCC_TITLE_MIN_POINTS || !UCC_TITLE_take_font(dc.get(), t->face, n, &t->font, &t->points)) return 0;
    }
}

static void read_settings(C_UCC_TITLE* t) {
    static const char SECTION[] = "UCC_TITL_title_window";
    if (!WCO_store) return;
    if (!WCO_get_text_in(WCO_store, SECTION, "font_name", t->face, UCC_TITLE_FACE_MAX))
        WCO_put_text_in(WCO_store, SECTION, "font_name", t->face);
}

static void paint(C_UCC_TITLE* t) {
    PAINT_SCOPE p(t->window);
    HDC dc = p.get();
    RECT c;
    GetClientRect(t->window, &c);
    // Filling comes before the tests for a font, because WM_ERASEBKGND is answered without erasing
    // and the area would otherwise stay unpainted.
    WGD_fill_rect(dc, &c, t->back_colour);
    // Without a font, painting tries a fit itself. A font kept from a fit that failed is still
    // used, and DrawTextW then clips the text to the client area.
    if (!t->font && !UCC_TITLE_fit_font(t)) return;
    if (!t->font) return;
    SELECT_SCOPE selected(dc, t->font.get());
    SetTextColor(dc, t->text_colour);
    SetBkMode(dc, TRANSPARENT);
    // The temporary wide string lives until the call returns, and -1 makes DrawTextW read up to
    // its terminator.
    DrawTextW(dc, WIDE_w(t->text).c_str(), -1, &c, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

static void refit(C_UCC_TITLE* t) {
    if (UCC_TITLE_fit_font(t)) InvalidateRect(t->window, nullptr, TRUE);
}

static int16_t create(C_UCC_TITLE* t) {
    t->text_colour = RGB(0, 0, 0);
    t->back_colour = GetSysColor(COLOR_MENU);
    ST_copy(t->face, "Arial", UCC_TITLE_FACE_MAX);
    // The stored face is read after the default is set, so that Arial is what gets written to a
    // store without one.
    read_settings(t);
    return 1;
}

static LRESULT handle(C_UCC_TITLE* t, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND w = t->window;
    switch (message) {
    case WM_SIZE:
        refit(t);
        return 0;
    case WM_PAINT:
        paint(t);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting fills the whole area
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case UCC_TITLE_SET_TEXT:
        ST_copy(t->text, lparam ? (const char*)lparam : "", UCC_TITLE_TEXT_MAX);
        refit(t);
        return 0;
    case UCC_TITLE_CLEAR:
        t->text[0] = 0;
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case UCC_TITLE_SET_TEXT_COLOUR:
        t->text_colour = (COLORREF)wparam;
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case UCC_TITLE_SET_BACK_COLOUR:
        t->back_colour = (COLORREF)wparam;
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case UCC_TITLE_SET_FACE:
        ST_copy(t->face, lparam ? (const char*)lparam : "", UCC_TITLE_FACE_MAX);
        refit(t);
        return 0;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

// No destroy function is needed: the text and face are arrays inside the object, and the font
// belongs to its holder.
static const UCC_KIND<C_UCC_TITLE> KIND = {SRC, create, nullptr, handle};

LRESULT CALLBACK UCC_TITLE_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return UCC_procedure<C_UCC_TITLE, KIND>(w, message, wparam, lparam);
}
