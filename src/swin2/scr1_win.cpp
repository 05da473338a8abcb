// The screen: templates, units, layout, colours and keyboard navigation.
#include "swin2/scr1.h"

#include <cstring>

#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/key.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "swin2/umain.h"
#include "win/we.h"

static const char SRC[] = "..\\swin2\\scr1";

// ---------------------------------------------------------------------------
// The screen font from "SCR_screen_settings": every key read, a missing one written.

static void font_settings(LOGFONTW* f) {
    static const char SECTION[] = "SCR_screen_settings";
    static const char* const KIND = "normal";
    // These defaults hold when the store or the section is missing, and are written to the store
    // for each key it lacks. The height is positive here and negated below, which makes GDI match
    // the character height instead of the cell height.
    int32_t height = 8, weight = 0, charset = EASTEUROPE_CHARSET;
    int16_t italic = 0, underline = 0, strikeout = 0;
    char name[32] = "MS Sans Serif";
    if (WCO_store && WCO_select(WCO_store, SECTION)) {
        char key[WCO_NAME_MAX + 1];
        // Builds the key from the format and KIND, such as normal_font_height, in the buffer
        // shared by all the reads. A failed read relies on *v still holding the default, which is
        // then stored.
        auto number = [&](const char* format, int32_t* v) {
            snprintf(key, sizeof key, format, KIND);
            if (!WCO_get_int(WCO_store, key, v)) WCO_put_int(WCO_store, key, *v);
        };
        auto flag = [&](const char* format, int16_t* v) {
            snprintf(key, sizeof key, format, KIND);
            if (!WCO_get_yes_no(WCO_store, key, v)) WCO_put_yes_no(WCO_store, key, *v);
        };
        number("%s_font_height", &height);
        number("%s_font_weight", &weight);
        flag("%s_font_italic", &italic);
        flag("%s_font_underline", &underline);
        flag("%s_font_strikeout", &strikeout);
        number("%s_font_charset", &charset);
        snprintf(key, sizeof key, "%s_font_name", KIND);
        if (!WCO_get_text(WCO_store, key, name, 31)) WCO_put_text(WCO_store, key, name);
        WCO_select(WCO_store, nullptr);
    }
    // Fields not set below, such as the width and the quality, must be 0 so that GDI chooses them.
    memset(f, 0, sizeof *f);
    // The height is in pixels at 96 dots per inch; the layout's units follow the font.
    f->lfHeight = -WGD_scale(height, WGD_screen_dpi());
    f->lfWeight = weight;
    f->lfItalic = (BYTE)(italic != 0);
    f->lfUnderline = (BYTE)(underline != 0);
    f->lfStrikeOut = (BYTE)(strikeout != 0);
    f->lfCharSet = (BYTE)charset;
    std::wstring face = WIDE_w(name);
    // copy() adds no closing zero and lfFaceName has 32 places, so at most 31 characters go in and
    // the last zero from memset remains.
    face.copy(f->lfFaceName, face.size() < 31 ? face.size() : 31);
}

// Measures the screen font on the screen's window, or on the whole screen before it exists.
static void measure_font(C_SCR1* s) {
    WINDOW_DC dc(s->window);
    // On an early return the two measures keep their earlier values, which are 0 during
    // construction.
    if (!dc || !s->font) return;
    SELECT_SCOPE selected(dc.get(), s->font.get());
    TEXTMETRICW m;
    if (!GetTextMetricsW(dc.get(), &m)) return;
    s->font_char_width = m.tmAveCharWidth + 1;
    s->font_line_height = m.tmHeight + m.tmExternalLeading;
}

// The order matters: the description makes the font, and the font must exist before measure_font
// fills the measures that the unit conversions need. Templates can then be added before the screen
// has a window. With no owner the saved title stays empty.
C_SCR1::C_SCR1(C_UMAIN* o) : C_CW(o) {
    font_settings(&font_description);
    font.reset(CreateFontIndirectW(&font_description));
    measure_font(this);
    background_colour = WGD_colour(7);
    background_brush.reset(CreateSolidBrush(background_colour));
    if (o) BW_get_title(o, saved_owner_title, SCR_TITLE_MAX);
}

// The title goes back only while the owner still has a window. The templates are destroyed in this
// body, before the members that hold the font and the brush are released, since control windows
// may still use both.
C_SCR1::~C_SCR1() {
    if (owner && owner->window) BW_set_title(owner, saved_owner_title);
    for (C_WT_UNI*& t : controls)
        MM_destroy(t, SRC, __LINE__);
}

int16_t SCR_create(C_SCR1* s) {
    if (WE_BROKEN(!s)) return 0;
    CW_create(s);
    return 1;
}

// ---------------------------------------------------------------------------
// Units.

static SCR_METRICS metrics(C_SCR1* s) {
    // 800 by 600 serves as the reference size when there is no owner or its main_flag is not 1,
    // which is also an internal error. The screen itself is not tested, so the conversions need a
    // non-null s.
    SCR_METRICS m = {s->font_char_width, s->font_line_height, 800, 600};
    if (WE_BROKEN(!s->owner || s->owner->main_flag != 1)) return m;
    m.reference_width = s->owner->reference_right - s->owner->reference_left;
    m.reference_height = s->owner->reference_bottom - s->owner->reference_top;
    return m;
}

// The metrics are gathered anew on each call. A changed reference rectangle therefore affects
// later conversions, but not the pixel positions already stored in templates.
int32_t SCR_x_to_pixels(C_SCR1* s, int32_t u) { return SCR_units_to_pixels_x(metrics(s), u); }
int32_t SCR_y_to_pixels(C_SCR1* s, int32_t u) { return SCR_units_to_pixels_y(metrics(s), u); }
int32_t SCR_pixels_to_x(C_SCR1* s, int32_t p) { return SCR_pixels_to_units_x(metrics(s), p); }
int32_t SCR_pixels_to_y(C_SCR1* s, int32_t p) { return SCR_pixels_to_units_y(metrics(s), p); }

int32_t C_SCR1::char_width() { return font_char_width; }
int32_t C_SCR1::line_height() { return font_line_height; }

// A client rectangle starts at 0, 0, so its right and bottom edges are its width and height.
// Before the window exists, 700 by 500 pixels are assumed.
int32_t SCR_page_width(C_SCR1* s) {
    RECT c = {0, 0, 700, 500};
    if (s->window) GetClientRect(s->window, &c);
    return SCR_pixels_to_x(s, c.right);
}

int32_t SCR_page_height(C_SCR1* s) {
    RECT c = {0, 0, 700, 500};
    if (s->window) GetClientRect(s->window, &c);
    return SCR_pixels_to_y(s, c.bottom);
}

// ---------------------------------------------------------------------------
// Templates.

C_WT_UNI* SCR_find(C_SCR1* s, int32_t id) {
    if (!s) return nullptr;
    for (C_WT_UNI* t : s->controls)
        if (t && t->id == id) return t;
    return nullptr;
}

// Takes ownership whatever the outcome: after a 0 the caller's pointer must not be used again.
int16_t SCR_register(C_SCR1* s, C_WT_UNI* t) {
    if (WE_BROKEN(!s)) {
        MM_destroy(t, SRC, __LINE__);
        return 0;
    }
    C_WT_UNI** free_slot = nullptr;
    for (C_WT_UNI*& slot : s->controls)
        if (!slot) {
            free_slot = &slot;
            break;
        }
    // The null test comes first because the next one reads t->id. Unique ids let the functions
    // that work by id stop at the first match.
    if (WE_BROKEN(!t || SCR_find(s, t->id) || !free_slot)) {
        MM_destroy(t, SRC, __LINE__);
        return 0;
    }
    *free_slot = t;
    return 1;
}

// Position and size are treated differently: the origin is added to x and y so that a control
// added after scrolling lines up with the others, while width and height are plain conversions.
// The template is built before SCR_register checks the id, so a refused one is constructed and
// destroyed again.
template <class T> static int16_t add(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (WE_BROKEN(!s)) return 0;
    return SCR_register(s, new (SRC, __LINE__) T(s, id, SCR_x_to_pixels(s, x) + s->origin_x,
                                                  SCR_y_to_pixels(s, y) + s->origin_y, SCR_x_to_pixels(s, w),
                                                  SCR_y_to_pixels(s, h)));
}

int16_t SCR_add_button(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_BUTTON>(s, id, x, y, w, h);
}
int16_t SCR_add_text_window(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_TW>(s, id, x, y, w, h);
}
int16_t SCR_add_check(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_CHECK>(s, id, x, y, w, h);
}
int16_t SCR_add_radio(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_RADIO>(s, id, x, y, w, h);
}
int16_t SCR_add_static(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_STATIC>(s, id, x, y, w, h);
}
int16_t SCR_add_edit(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_EDIT>(s, id, x, y, w, h);
}
int16_t SCR_add_title(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_TITLE>(s, id, x, y, w, h);
}
int16_t SCR_add_tree(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_TREE>(s, id, x, y, w, h);
}
int16_t SCR_add_combo(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_COMBO>(s, id, x, y, w, h);
}
int16_t SCR_add_list(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_LIST>(s, id, x, y, w, h);
}

int16_t SCR_add_table(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_TABLE>(s, id, x, y, w, h);
}
int16_t SCR_add_bitmap(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_BMP>(s, id, x, y, w, h);
}
int16_t SCR_add_rot(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_ROT>(s, id, x, y, w, h);
}
int16_t SCR_add_htrack(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_HTRACK>(s, id, x, y, w, h);
}
int16_t SCR_add_vtrack(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_VTRACK>(s, id, x, y, w, h);
}
int16_t SCR_add_key(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    return add<C_WT_KEY>(s, id, x, y, w, h);
}

int16_t SCR_create_controls(C_SCR1* s) {
    if (WE_BROKEN(!s)) return 0;
    // Templates that already have a window are passed over, so this can be called again after more
    // were added. Fonts follow in a second pass and go only to templates with none, leaving a font
    // chosen earlier in place.
    for (C_WT_UNI* t : s->controls)
        if (t && !t->window) t->create_window();
    for (C_WT_UNI* t : s->controls)
        if (t && !t->font) WT_set_font(t, s->font.get());
    CW_update_scroll_bars(s);
    return 1;
}

int16_t SCR_create_control(C_SCR1* s, int32_t id) {
    if (WE_BROKEN(!s)) return 0;
    for (C_WT_UNI* t : s->controls)
        if (t && t->id == id && !t->window) {
            if (!t->create_window()) return 0;
            if (!t->font) WT_set_font(t, s->font.get());
            CW_update_scroll_bars(s);
            return 1;
        }
    return 0;
}

int16_t SCR_remove_controls(C_SCR1* s) {
    if (WE_BROKEN(!s)) return 0;
    // The loop binds to the slots themselves, because a removed template must leave a null slot
    // behind: that is how SCR_find and SCR_register recognise a free one.
    for (C_WT_UNI*& t : s->controls)
        if (t) {
            s->on_control_removed(t->id);
            MM_destroy(t, SRC, __LINE__);
        }
    CW_update_scroll_bars(s);
    return 1;
}

int16_t SCR_remove_control(C_SCR1* s, int32_t id) {
    if (WE_BROKEN(!s)) return 0;
    s->on_control_removed(id);
    for (C_WT_UNI*& t : s->controls)
        if (t && t->id == id) {
            MM_destroy(t, SRC, __LINE__);
            CW_update_scroll_bars(s);
            return 1;
        }
    return 0;
}

// The template with the id when it is of the kind; another kind is an internal error.
template <class T> static T* find_kind(C_SCR1* s, int32_t id, int16_t kind) {
    C_WT_UNI* t = SCR_find(s, id);
    if (!t) return nullptr;
    // The cast below rests on this test alone, so each kind value must belong to one template
    // class.
    if (WE_BROKEN(t->kind != kind)) return nullptr;
    return (T*)t;
}
C_WT_BUTTON* SCR_find_button(C_SCR1* s, int32_t id) { return find_kind<C_WT_BUTTON>(s, id, WT_BUTTON); }
C_WT_CHECK* SCR_find_check(C_SCR1* s, int32_t id) { return find_kind<C_WT_CHECK>(s, id, WT_CHECK); }
C_WT_RADIO* SCR_find_radio(C_SCR1* s, int32_t id) { return find_kind<C_WT_RADIO>(s, id, WT_RADIO); }
C_WT_STATIC* SCR_find_static(C_SCR1* s, int32_t id) { return find_kind<C_WT_STATIC>(s, id, WT_STATIC); }
C_WT_EDIT* SCR_find_edit(C_SCR1* s, int32_t id) { return find_kind<C_WT_EDIT>(s, id, WT_EDIT); }
C_WT_TITLE* SCR_find_title(C_SCR1* s, int32_t id) { return find_kind<C_WT_TITLE>(s, id, WT_TITLE); }
C_WT_TREE* SCR_find_tree(C_SCR1* s, int32_t id) { return find_kind<C_WT_TREE>(s, id, WT_TREE); }
C_WT_TW* SCR_find_text_window(C_SCR1* s, int32_t id) { return find_kind<C_WT_TW>(s, id, WT_TW); }
C_WT_COMBO* SCR_find_combo(C_SCR1* s, int32_t id) { return find_kind<C_WT_COMBO>(s, id, WT_COMBO); }
C_WT_LIST* SCR_find_list(C_SCR1* s, int32_t id) { return find_kind<C_WT_LIST>(s, id, WT_LIST); }
C_WT_TABLE* SCR_find_table(C_SCR1* s, int32_t id) { return find_kind<C_WT_TABLE>(s, id, WT_TABLE); }
C_WT_BMP* SCR_find_bitmap(C_SCR1* s, int32_t id) { return find_kind<C_WT_BMP>(s, id, WT_BMP); }
C_WT_ROT* SCR_find_rot(C_SCR1* s, int32_t id) { return find_kind<C_WT_ROT>(s, id, WT_ROT); }
C_WT_HTRACK* SCR_find_htrack(C_SCR1* s, int32_t id) { return find_kind<C_WT_HTRACK>(s, id, WT_HTRACK); }
C_WT_VTRACK* SCR_find_vtrack(C_SCR1* s, int32_t id) { return find_kind<C_WT_VTRACK>(s, id, WT_VTRACK); }
C_WT_KEY* SCR_find_key(C_SCR1* s, int32_t id) { return find_kind<C_WT_KEY>(s, id, WT_KEY); }

// The track with the id and its unit conversions; another kind is an internal error.
static C_WT_TRACK* find_track(C_SCR1* s, int32_t id, int32_t (**to_pixels)(C_SCR1*, int32_t),
                              int32_t (**to_units)(C_SCR1*, int32_t)) {
    C_WT_UNI* t = SCR_find(s, id);
    if (!t) return nullptr;
    if (WE_BROKEN(t->kind != WT_HTRACK && t->kind != WT_VTRACK)) return nullptr;
    bool across = t->kind == WT_HTRACK; // moves up and down
    *to_pixels = across ? SCR_y_to_pixels : SCR_x_to_pixels;
    *to_units = across ? SCR_pixels_to_y : SCR_pixels_to_x;
    return (C_WT_TRACK*)t;
}

int16_t SCR_set_track_position(C_SCR1* s, int32_t id, int32_t position) {
    int32_t (*to_pixels)(C_SCR1*, int32_t), (*to_units)(C_SCR1*, int32_t);
    C_WT_TRACK* t = find_track(s, id, &to_pixels, &to_units);
    // The origin is not added, unlike in SCR_set_x and SCR_set_y, so scrolling the screen does not
    // change a track's position value.
    return t ? TRACK_set_position(t, to_pixels(s, position)) : 0;
}

int32_t SCR_get_track_position(C_SCR1* s, int32_t id) {
    int32_t (*to_pixels)(C_SCR1*, int32_t), (*to_units)(C_SCR1*, int32_t);
    C_WT_TRACK* t = find_track(s, id, &to_pixels, &to_units);
    return t ? to_units(s, TRACK_get_position(t)) : 0;
}

int16_t SCR_set_track_range(C_SCR1* s, int32_t id, int32_t low, int32_t high) {
    int32_t (*to_pixels)(C_SCR1*, int32_t), (*to_units)(C_SCR1*, int32_t);
    C_WT_TRACK* t = find_track(s, id, &to_pixels, &to_units);
    return t ? TRACK_set_range(t, to_pixels(s, low), to_pixels(s, high)) : 0;
}

// ---------------------------------------------------------------------------
// Access by id.

int16_t SCR_set_text(C_SCR1* s, int32_t id, const char* text) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? t->set_text(text) : 0;
}
int16_t SCR_get_text(C_SCR1* s, int32_t id, char* buffer, int32_t size) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? t->get_text(buffer, size) : 0;
}
// In these one-line functions the result of SCR_find is passed along untested, so for a missing id
// the WT_ functions receive null and decide the result.
int16_t SCR_set_style(C_SCR1* s, int32_t id, DWORD v) { return WT_set_style(SCR_find(s, id), v); }
int16_t SCR_add_style(C_SCR1* s, int32_t id, DWORD v) { return WT_add_style(SCR_find(s, id), v); }
DWORD SCR_get_style(C_SCR1* s, int32_t id) { return WT_get_style(SCR_find(s, id)); }
int16_t SCR_set_ex_style(C_SCR1* s, int32_t id, DWORD v) { return WT_set_ex_style(SCR_find(s, id), v); }
int16_t SCR_add_ex_style(C_SCR1* s, int32_t id, DWORD v) { return WT_add_ex_style(SCR_find(s, id), v); }
DWORD SCR_get_ex_style(C_SCR1* s, int32_t id) { return WT_get_ex_style(SCR_find(s, id)); }
// Nothing in this program sets hot keys of a missing control; such a call is harmless.
int16_t SCR_set_hot_key_1(C_SCR1* s, int32_t id, uint16_t k) { return WT_set_hot_key_1(SCR_find(s, id), k), 1; }
int16_t SCR_set_hot_key_2(C_SCR1* s, int32_t id, uint16_t k) { return WT_set_hot_key_2(SCR_find(s, id), k), 1; }
int16_t SCR_set_hot_key_3(C_SCR1* s, int32_t id, uint16_t k) { return WT_set_hot_key_3(SCR_find(s, id), k), 1; }
uint16_t SCR_get_hot_key_1(C_SCR1* s, int32_t id) { return WT_get_hot_key_1(SCR_find(s, id)); }
uint16_t SCR_get_hot_key_2(C_SCR1* s, int32_t id) { return WT_get_hot_key_2(SCR_find(s, id)); }
uint16_t SCR_get_hot_key_3(C_SCR1* s, int32_t id) { return WT_get_hot_key_3(SCR_find(s, id)); }
int16_t SCR_enable(C_SCR1* s, int32_t id) { return WT_enable(SCR_find(s, id)); }
int16_t SCR_disable(C_SCR1* s, int32_t id) { return WT_disable(SCR_find(s, id)); }
int16_t SCR_is_enabled(C_SCR1* s, int32_t id) { return WT_is_enabled(SCR_find(s, id)); }
int16_t SCR_is_visible(C_SCR1* s, int32_t id) { return WT_is_visible(SCR_find(s, id)); }
// get_content_extent counts visible windows only, so the scroll bars have to be updated after a
// control appears or disappears.
int16_t SCR_show(C_SCR1* s, int32_t id) {
    int16_t r = WT_show(SCR_find(s, id));
    CW_update_scroll_bars(s);
    return r;
}
int16_t SCR_hide(C_SCR1* s, int32_t id) {
    int16_t r = WT_hide(SCR_find(s, id));
    CW_update_scroll_bars(s);
    return r;
}
// The screen passes the focus on: to its default button when it can take it, else to the
// first control of the keyboard order that can.
int16_t C_SCR1::on_set_focus() {
    C_WT_UNI* first = nullptr;
    for (C_WT_UNI* t : controls) {
        if (!t || !t->window || !IsWindowEnabled(t->window) || !IsWindowVisible(t->window)) continue;
        if (t->kind == WT_BUTTON && ((C_WT_BUTTON*)t)->is_default) return t->focus();
        // The loop keeps going after a tab stop was found, because a default button in a later
        // slot still wins. The style is read from the live window here, whereas the Tab search
        // reads the template's own style field.
        if (!first && (GetWindowLongW(t->window, GWL_STYLE) & WS_TABSTOP)) first = t;
    }
    return first ? first->focus() : 1;
}

int16_t SCR_focus(C_SCR1* s, int32_t id) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? t->focus() : 0;
}
int16_t SCR_has_focus(C_SCR1* s, int32_t id) {
    C_WT_UNI* t = SCR_find(s, id);
    return t && t->window && GetFocus() == t->window ? 1 : 0;
}

// The slot whose window has the focus, or -1.
static int focused_slot(C_SCR1* s) {
    // Templates without a window hold null, so a null focus compared in the loop would match the
    // first of them.
    HWND f = GetFocus();
    if (!f) return -1;
    // Only an exact match counts: with the focus in a child window inside a control, the result is
    // -1.
    for (int i = 0; i < SCR_CONTROLS; i++)
        if (s->controls[i] && s->controls[i]->window == f) return i;
    return -1;
}

int32_t SCR_focused_id(C_SCR1* s) {
    int f = s ? focused_slot(s) : -1;
    return f < 0 ? -1 : s->controls[f]->id;
}
int16_t SCR_kind_of(C_SCR1* s, int32_t id) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? t->kind : 0;
}
int16_t SCR_set_colour_a(C_SCR1* s, int32_t id, int32_t index) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? t->set_colour_a(index) : 0;
}
int16_t SCR_set_colour_b(C_SCR1* s, int32_t id, int32_t index) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? t->set_colour_b(index) : 0;
}
int16_t SCR_set_default_button(C_SCR1* s, int32_t id) {
    C_WT_BUTTON* b = SCR_find_button(s, id);
    return b ? BUTTON_make_default(b) : 0;
}

int16_t SCR_set_bitmap_name(C_SCR1* s, int32_t id, const char* name) {
    C_WT_BMP* b = SCR_find_bitmap(s, id);
    return b ? BMP_set_image(b, name) : 0;
}

int16_t SCR_set_rect(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    C_WT_UNI* t = SCR_find(s, id);
    if (!t) return 0;
    t->x = SCR_x_to_pixels(s, x) + s->origin_x;
    t->y = SCR_y_to_pixels(s, y) + s->origin_y;
    t->width = SCR_x_to_pixels(s, w);
    t->height = SCR_y_to_pixels(s, h);
    return 1;
}
int16_t SCR_set_x(C_SCR1* s, int32_t id, int32_t v) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? (t->x = SCR_x_to_pixels(s, v) + s->origin_x, 1) : 0;
}
int16_t SCR_set_y(C_SCR1* s, int32_t id, int32_t v) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? (t->y = SCR_y_to_pixels(s, v) + s->origin_y, 1) : 0;
}
int16_t SCR_set_width(C_SCR1* s, int32_t id, int32_t v) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? (t->width = SCR_x_to_pixels(s, v), 1) : 0;
}
int16_t SCR_set_height(C_SCR1* s, int32_t id, int32_t v) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? (t->height = SCR_y_to_pixels(s, v), 1) : 0;
}
int32_t SCR_get_x(C_SCR1* s, int32_t id) {
    C_WT_UNI* t = SCR_find(s, id);
    // Subtracting the origin undoes what add and SCR_set_x put in, so the answer does not change
    // as the screen scrolls.
    return t ? SCR_pixels_to_x(s, t->x - s->origin_x) : 0;
}
int32_t SCR_get_y(C_SCR1* s, int32_t id) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? SCR_pixels_to_y(s, t->y - s->origin_y) : 0;
}
int32_t SCR_get_width(C_SCR1* s, int32_t id) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? SCR_pixels_to_x(s, t->width) : 0;
}
int32_t SCR_get_height(C_SCR1* s, int32_t id) {
    C_WT_UNI* t = SCR_find(s, id);
    return t ? SCR_pixels_to_y(s, t->height) : 0;
}

// ---------------------------------------------------------------------------
// Screen-wide operations.

int16_t SCR_set_background(C_SCR1* s, int32_t index) {
    if (WE_BROKEN(!s)) return 0;
    // Colour and brush change together because on_control_colour uses the one behind the text and
    // the other for the rest of the control; a mismatch would show as boxes around labels.
    s->background_colour = WGD_colour(index);
    s->background_brush.reset(CreateSolidBrush(s->background_colour));
    // TRUE asks for the background to be erased, which brings in on_erase_background with the new
    // brush.
    if (s->window) InvalidateRect(s->window, nullptr, TRUE);
    return 1;
}

int16_t SCR_move_controls(C_SCR1* s) {
    if (WE_BROKEN(!s)) return 0;
    int n = 0;
    for (C_WT_UNI* t : s->controls)
        if (t && t->window) n++;
    HDWP batch = BeginDeferWindowPos(n);
    // DeferWindowPos may return a different handle, which the next call must use, or null on
    // failure. After a null the remaining windows are skipped and EndDeferWindowPos is not called,
    // so the result is 0.
    for (C_WT_UNI* t : s->controls)
        if (batch && t && t->window)
            batch = DeferWindowPos(batch, t->window, nullptr, t->x, t->y, t->width, t->height,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    int16_t ok = batch && EndDeferWindowPos(batch) ? 1 : 0;
    for (C_WT_UNI* t : s->controls)
        if (t && t->window) UpdateWindow(t->window);
    return ok;
}

int16_t SCR_post_replace(C_SCR1* s, int16_t kind) {
    return s && s->owner ? BW_post_screen_replace(s->owner->window, kind) : 0;
}
int16_t SCR_post_push(C_SCR1* s, int16_t kind) {
    return s && s->owner ? BW_post_screen_push(s->owner->window, kind) : 0;
}
int16_t SCR_post_pop(C_SCR1* s) { return s && s->owner ? BW_post_screen_pop(s->owner->window) : 0; }

// ---------------------------------------------------------------------------
// Window behaviour.

int16_t C_SCR1::on_erase_background(HDC dc) {
    if (!background_brush) return 0;
    PALETTE_SCOPE palette(dc, WGD_palette(), FALSE);
    // The palette has to be realized before the fill, or the brush would be drawn with the entries
    // the device had before.
    if (WGD_palette()) RealizePalette(dc);
    RECT c;
    GetClientRect(window, &c);
    FillRect(dc, &c, background_brush.get());
    return 1;
}

LRESULT C_SCR1::on_draw_item(WPARAM id, DRAWITEMSTRUCT* item) {
    C_WT_UNI* t = SCR_find(this, (int32_t)id);
    if (!t) return 0;
    t->draw_item(item);
    return 1;
}

LRESULT C_SCR1::on_control_command(int32_t, int32_t) { return 0; }
LRESULT C_SCR1::on_control_notify(int32_t, int32_t, NMHDR*) { return 0; }
int16_t C_SCR1::on_other_message(UINT, WPARAM, LPARAM) { return 0; }
// Neither removal function looks at this result, so an override cannot stop the removal.
int16_t C_SCR1::on_control_removed(int32_t) { return 1; }
LRESULT C_SCR1::on_escape() { return 0; }

int16_t C_SCR1::scroll_content(int32_t dx, int32_t dy) {
    if (!dx && !dy) return 1;
    // Templates without a window move too, so one created later appears in its scrolled place.
    for (C_WT_UNI* t : controls)
        if (t) {
            t->x += dx;
            t->y += dy;
        }
    // The origin moves by the same amount as the templates; otherwise SCR_get_x and newly added
    // controls would be off by the scrolled distance.
    origin_x += dx;
    origin_y += dy;
    SCR_move_controls(this);
    return 1;
}

int16_t C_SCR1::get_content_extent(RECT* e) {
    if (WE_BROKEN(!e)) return 0;
    *e = {32767, 32767, -32768, -32768};
    // The start values are inverted so that the first visible window replaces all four. Windows
    // spanning 10 to 50 and 30 to 90 across give left 10 and right 90.
    bool any = false;
    for (C_WT_UNI* t : controls) {
        if (!t || !t->window || !IsWindowVisible(t->window)) continue;
        RECT r;
        // GetWindowRect gives desktop coordinates, so the extent is in those too, not relative to
        // the client area.
        GetWindowRect(t->window, &r);
        if (r.left < e->left) e->left = r.left;
        if (r.top < e->top) e->top = r.top;
        if (r.right > e->right) e->right = r.right;
        if (r.bottom > e->bottom) e->bottom = r.bottom;
        any = true;
    }
    if (!any) {
        // Nothing shown: an empty extent where the content begins, so that no scrolling
        // follows from the inverted start values.
        POINT o = {origin_x, origin_y};
        if (window) ClientToScreen(window, &o);
        *e = {o.x, o.y, o.x, o.y};
    }
    return 1;
}

HBRUSH C_SCR1::on_control_colour(HDC dc, HWND control) {
    C_WT_UNI* found = nullptr;
    for (C_WT_UNI* t : controls)
        if (t && t->window == control) found = t;
    if (!found) return nullptr;
    switch (found->kind) {
    case WT_STATIC:
    case WT_CHECK:
    case WT_RADIO:
        if (WGD_palette()) {
            // The palette stays selected, since the control paints with this device context after
            // the handler returns.
            SelectPalette(dc, WGD_palette(), FALSE);
            RealizePalette(dc);
        }
        SetBkColor(dc, background_colour);
        return background_brush.get();
    case WT_EDIT:
    case WT_TREE:
        if (WGD_palette()) {
            SelectPalette(dc, WGD_palette(), FALSE);
            RealizePalette(dc);
        }
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        // A system brush belongs to Windows and must not be deleted.
        return GetSysColorBrush(COLOR_WINDOW);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Keyboard navigation.

static bool can_focus(const C_WT_UNI* t) {
    return t && t->window && IsWindowVisible(t->window) && IsWindowEnabled(t->window);
}
// Reads the style field of the template, not the live window, so a style changed directly on the
// window does not affect Tab.
static bool tab_stop(const C_WT_UNI* t) { return t && (t->style & WS_TABSTOP); }
static bool group_start(const C_WT_UNI* t) { return t && (t->style & WS_GROUP); }
// These kinds are activated with BM_CLICK. Unlike the helpers above, this one needs a non-null
// template.
static bool clicks(const C_WT_UNI* t) {
    return t->kind == WT_BUTTON || t->kind == WT_CHECK || t->kind == WT_RADIO;
}

// Entering a group goes to its checked radio button, not to the group's first control.
static int group_rule(C_SCR1* s, int candidate, int last) {
    if (!group_start(s->controls[candidate])) return candidate;
    for (int i = candidate; i <= last; i++) {
        C_WT_UNI* t = s->controls[i];
        if (!t) continue;
        // A group ends before the next control that starts a group or is a tab stop. With slot 5
        // starting a group, radio buttons in 5, 6 and 7 and slot 7 checked, candidate 5 gives 7;
        // with none checked it stays 5.
        if (i > candidate && (group_start(t) || tab_stop(t))) break;
        if (t->kind == WT_RADIO && CHECK_get(t) == 1) return i;
    }
    return candidate;
}

// The first tab stop that can take the focus from `from` to `to` (either direction), with
// the group rule looking up to `last`; `last` < 0 leaves the rule out. -1 when none.
static int tab_search(C_SCR1* s, int from, int to, int last) {
    int step = from <= to ? 1 : -1;
    for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
        C_WT_UNI* t = s->controls[i];
        // Only the control that is found goes through the group rule; the focus may therefore land
        // in a later slot than i, even one without a tab stop.
        if (tab_stop(t) && can_focus(t)) return last < 0 ? i : group_rule(s, i, last);
    }
    return -1;
}

static int16_t give_focus(C_SCR1* s, int slot) {
    if (slot < 0) return 0;
    s->controls[slot]->focus();
    return 1;
}

static int16_t tab(C_SCR1* s, bool backwards) {
    const int last = SCR_CONTROLS - 1;
    int f = focused_slot(s);
    if (f < 0) return give_focus(s, tab_search(s, 0, last, last));
    if (!backwards) {
        int c = tab_search(s, f + 1, last, last);
        // Wraps round to the slots before the focused one. The group rule looks no further than f
        // - 1, so it cannot pick the focused control itself.
        if (c < 0 && f > 0) c = tab_search(s, 0, f - 1, f - 1);
        return give_focus(s, c);
    }
    int start = f;
    C_WT_UNI* now = s->controls[f];
    // A radio button without a tab stop is inside a group, so the backward search starts from the
    // nearest tab stop before it. With an edit in slot 4, the group's tab stop in 5 and the focus
    // in 7, start becomes 5 and the search reaches 4. From 7 it would stop at 5, and the group
    // rule could lead back to the checked button.
    if (now->kind == WT_RADIO && !tab_stop(now))
        for (int i = f - 1; i >= 0; i--)
            if (tab_stop(s->controls[i])) {
                start = i;
                break;
            }
    // The candidates are walked downward, but a group is still read upward from its first control,
    // hence last as the limit of the group rule.
    int c = start > 0 ? tab_search(s, start - 1, 0, last) : -1;
    if (c < 0 && start < last) c = tab_search(s, last, start + 1, last);
    return give_focus(s, c);
}

static int16_t default_button(C_SCR1* s) {
    int f = focused_slot(s);
    // A multi-line edit needs Enter for its own line breaks.
    if (f >= 0 && s->controls[f]->kind == WT_EDIT && (s->controls[f]->style & ES_MULTILINE)) return 0;
    for (C_WT_UNI* t : s->controls)
        if (t && t->kind == WT_BUTTON && can_focus(t) && ((C_WT_BUTTON*)t)->is_default) {
            t->focus();
            // The click is posted, not sent, so it is handled only after this key message is
            // finished.
            PostMessageW(t->window, BM_CLICK, 0, 0);
            return 1;
        }
    return 0;
}

static int16_t take_match(C_SCR1* s, int slot) {
    C_WT_UNI* t = s->controls[slot];
    // A label stands for the next usable tab stop after it, without wrapping. It therefore has to
    // be added before its control; with no tab stop after it the key is not used.
    if (t->kind == WT_STATIC) {
        int next = -1;
        for (int i = slot + 1; i < SCR_CONTROLS && next < 0; i++)
            if (tab_stop(s->controls[i]) && can_focus(s->controls[i])) next = i;
        if (next < 0) return 0;
        t = s->controls[next];
    }
    t->focus();
    // By now t may be the control behind a label, so a button reached through its label is clicked
    // as well.
    if (clicks(t)) PostMessageW(t->window, BM_CLICK, 0, 0);
    return 1;
}

static int16_t mnemonic(C_SCR1* s, char c) {
    char folded = KEY_fold(c);
    int f = focused_slot(s);
    // Without a focused control the search acts as if slot 0 had the focus: it starts at slot 1
    // and tries slot 0 last.
    if (f < 0) f = 0;
    // The focused slot comes last, so repeated presses can step through controls that share a
    // letter. From slot 198 the order is 199, 0, 1 and so on up to 198.
    for (int n = 1; n <= SCR_CONTROLS; n++) {
        int i = (f + n) % SCR_CONTROLS;
        C_WT_UNI* t = s->controls[i];
        if (!t || !can_focus(t) || !(t->kind == WT_STATIC || clicks(t))) continue;
        char text[81];
        if (!WT_window_text(t->window, text, sizeof text)) continue;
        if (SCR_has_mnemonic(text, folded)) return take_match(s, i);
    }
    return 0;
}

static int16_t neighbour(C_SCR1* s, bool next) {
    const int last = SCR_CONTROLS - 1;
    int f = focused_slot(s);
    // The group rule applies only to the backward keys here; -1 switches it off for the forward
    // ones.
    if (f < 0) return give_focus(s, tab_search(s, 0, last, next ? -1 : last));
    switch (s->controls[f]->kind) {
    case WT_EDIT:
    case WT_TABLE:
    case WT_TREE:
    case WT_LIST:
    case WT_COMBO:
        return 0; // the control moves within itself
    }
    for (int n = 1; n < SCR_CONTROLS; n++) {
        // Adding SCR_CONTROLS keeps the left side of the remainder from going negative: from slot
        // 0 one step back is (0 - 1 + 200) % 200 = 199.
        int i = next ? (f + n) % SCR_CONTROLS : (f - n + SCR_CONTROLS) % SCR_CONTROLS;
        C_WT_UNI* t = s->controls[i];
        // No tab stop is asked for, so the arrow keys also reach the inner radio buttons of a
        // group, which Tab reaches only through the group rule.
        if (can_focus(t) && t->kind != WT_STATIC && t->kind != WT_BMP && t->kind != WT_TW) return give_focus(s, i);
    }
    return 0;
}

static int16_t hot_key(C_SCR1* s, WPARAM vk, bool shift, bool alt, bool ctrl) {
    uint16_t code = KEY_from_virtual((int32_t)vk, shift, alt, ctrl);
    // A key without a code must stop here, as 0 would match any template with a hot key field of
    // 0.
    if (!code) return 0;
    for (C_WT_UNI* t : s->controls) {
        if (!t || !can_focus(t) || (t->hot_key_1 != code && t->hot_key_2 != code && t->hot_key_3 != code)) continue;
        int f = focused_slot(s);
        // While an edit has the focus it keeps its keys; only F1 still works as a hot key.
        if (f >= 0 && s->controls[f]->kind == WT_EDIT && code != KB_F1) return 0;
        t->focus();
        if (clicks(t)) PostMessageW(t->window, BM_CLICK, 0, 0);
        return 1;
    }
    return 0;
}

int16_t C_SCR1::pretranslate(MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_SYSKEYDOWN) {
        // The mask drops the high bit that marks a dead key, leaving the character.
        UINT ch = MapVirtualKeyW((UINT)msg->wParam, MAPVK_VK_TO_CHAR) & 0xFFFF;
        int b = WIDE_byte(ch);
        if (ch == 0 || b <= 0) return 0;
        // A WM_SYSKEYDOWN is settled by the mnemonic search and does not go on to hot_key.
        return mnemonic(this, (char)b);
    }
    if (msg->message != WM_KEYDOWN) return 0;
    KEY_MODIFIERS held = KEY_modifiers_held();
    bool shift = held.shift, alt = held.alt, ctrl = held.ctrl;
    bool none = !shift && !alt && !ctrl;
    // Each navigation key is tied to an exact set of modifiers. Ctrl+Tab leaves the switch and is
    // tried as a hot key, while plain Enter with no default button returns 0 at once and is not.
    switch (msg->wParam) {
    case VK_TAB:
        if (none) return tab(this, false);
        if (shift && !alt && !ctrl) return tab(this, true);
        break;
    case VK_RETURN:
        if (none) return default_button(this);
        break;
    case VK_ESCAPE:
        if (none) return (int16_t)on_escape();
        break;
    case VK_LEFT:
    case VK_UP:
        if (none) return neighbour(this, false);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (none) return neighbour(this, true);
        break;
    }
    return hot_key(this, msg->wParam, shift, alt, ctrl);
}
