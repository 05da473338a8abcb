// The screen: a client window carrying a form of control templates laid out in screen
// units, with its background, control colours and the form's keyboard navigation.
#pragma once
#include "common/hold.h"
#include "swin2/cw.h"
#include "swin2/scr_units.h"
#include "swin2/wt.h"

// SCR_CONTROLS is a hard limit: with all 200 slots taken, the next registration fails.
// SCR_TITLE_MAX leaves out the closing zero, hence the + 1 on saved_owner_title.
enum { SCR_CONTROLS = 200, SCR_TITLE_MAX = 80 };

// Callers speak in screen units while the templates hold pixels; the SCR_ functions convert on the
// way in and out. The screen owns its templates from SCR_register until they are removed or the
// screen is destroyed. A template may exist without a window, so the whole form can be added
// before any control window is made.
class C_SCR1 : public C_CW {
public:
    // A null slot is free and may lie between used ones after a removal. The next template takes
    // the first free slot, and with it that place in the keyboard order.
    C_WT_UNI* controls[SCR_CONTROLS] = {}; // slot order: adding order and navigation order
    // Scroll offset in pixels, already included in each template's x and y. After scrolling by dy
    // = -40, a template placed at 100 holds y = 60, and SCR_get_y converts 60 - (-40) = 100 back,
    // so its unit position stays the same.
    int32_t origin_x = 0, origin_y = 0;
    // Both measures stay 0 when the font cannot be measured; the unit conversions are fed from
    // them.
    int32_t font_char_width = 0;  // average character width + 1
    int32_t font_line_height = 0; // height + external leading
    // Passed to templates that have no font of their own, so it has to outlive their windows.
    HOLD_FONT font;
    LOGFONTW font_description;
    uint32_t background_colour = 0;
    // Made from background_colour and replaced together with it. on_control_colour lends the
    // handle out; the screen stays its owner.
    HOLD_BRUSH background_brush;
    // Taken from the owner in the constructor and put back by the destructor, so a title set while
    // the screen lives does not outlast it.
    char saved_owner_title[SCR_TITLE_MAX + 1] = {};

    explicit C_SCR1(C_UMAIN* owner);
    ~C_SCR1() override;

    int16_t on_erase_background(HDC dc) override;
    LRESULT on_draw_item(WPARAM id, DRAWITEMSTRUCT* item) override;
    LRESULT on_control_command(int32_t id, int32_t code) override;
    LRESULT on_control_notify(int32_t id, int32_t code, NMHDR* notification) override;
    int16_t scroll_content(int32_t dx, int32_t dy) override;
    int16_t get_content_extent(RECT* extent) override;
    int16_t on_other_message(UINT message, WPARAM wparam, LPARAM lparam) override;
    HBRUSH on_control_colour(HDC dc, HWND control) override;
    int32_t char_width() override;
    int32_t line_height() override;
    int16_t pretranslate(MSG* msg) override;
    int16_t on_set_focus() override;

    // Called while the template still exists, so an override can look it up. SCR_remove_control
    // calls it even for an id that no template has; the destructor does not call it.
    virtual int16_t on_control_removed(int32_t id);
    // Runs on Escape without modifiers; pretranslate returns the result cut to 16 bits.
    virtual LRESULT on_escape();
};

int16_t SCR_create(C_SCR1* s);

// The SCR_add_ functions only make and register a template; its window comes later from
// SCR_create_controls or SCR_create_control.
int16_t SCR_add_button(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_check(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_radio(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_static(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_edit(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_title(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_tree(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_text_window(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_combo(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_list(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_table(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_bitmap(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_rot(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_htrack(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_vtrack(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_add_key(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
// Registers a template made elsewhere (the first free slot); a null one, a taken id or a
// full screen is an internal error and the template is destroyed.
int16_t SCR_register(C_SCR1* s, C_WT_UNI* t);

int16_t SCR_create_controls(C_SCR1* s);
// Gives 0 for an unknown id, for a control that already has its window and for a failed creation.
int16_t SCR_create_control(C_SCR1* s, int32_t id);
int16_t SCR_remove_controls(C_SCR1* s);
int16_t SCR_remove_control(C_SCR1* s, int32_t id);

// The first template with the id, or null.
C_WT_UNI* SCR_find(C_SCR1* s, int32_t id);
// The typed finders return null for a missing id without complaint, but treat a template of
// another kind as an internal error.
C_WT_BUTTON* SCR_find_button(C_SCR1* s, int32_t id);
C_WT_CHECK* SCR_find_check(C_SCR1* s, int32_t id);
C_WT_RADIO* SCR_find_radio(C_SCR1* s, int32_t id);
C_WT_STATIC* SCR_find_static(C_SCR1* s, int32_t id);
C_WT_EDIT* SCR_find_edit(C_SCR1* s, int32_t id);
C_WT_TITLE* SCR_find_title(C_SCR1* s, int32_t id);
C_WT_TREE* SCR_find_tree(C_SCR1* s, int32_t id);
C_WT_TW* SCR_find_text_window(C_SCR1* s, int32_t id);
C_WT_COMBO* SCR_find_combo(C_SCR1* s, int32_t id);
C_WT_LIST* SCR_find_list(C_SCR1* s, int32_t id);
C_WT_TABLE* SCR_find_table(C_SCR1* s, int32_t id);
C_WT_BMP* SCR_find_bitmap(C_SCR1* s, int32_t id);
C_WT_ROT* SCR_find_rot(C_SCR1* s, int32_t id);
C_WT_HTRACK* SCR_find_htrack(C_SCR1* s, int32_t id);
C_WT_VTRACK* SCR_find_vtrack(C_SCR1* s, int32_t id);
C_WT_KEY* SCR_find_key(C_SCR1* s, int32_t id);

// Track positions and ranges in screen units: vertical units for a horizontal track (a bar
// that moves up and down), horizontal units for a vertical one. Another kind: internal error, 0.
int16_t SCR_set_track_position(C_SCR1* s, int32_t id, int32_t position);
int32_t SCR_get_track_position(C_SCR1* s, int32_t id);
int16_t SCR_set_track_range(C_SCR1* s, int32_t id, int32_t low, int32_t high);
// The bitmap control's picture file; 0 when there is no bitmap with the id.
int16_t SCR_set_bitmap_name(C_SCR1* s, int32_t id, const char* name);

int16_t SCR_set_text(C_SCR1* s, int32_t id, const char* text);
int16_t SCR_get_text(C_SCR1* s, int32_t id, char* buffer, int32_t size);
int16_t SCR_set_style(C_SCR1* s, int32_t id, DWORD style);
int16_t SCR_add_style(C_SCR1* s, int32_t id, DWORD style);
DWORD SCR_get_style(C_SCR1* s, int32_t id);
int16_t SCR_set_ex_style(C_SCR1* s, int32_t id, DWORD style);
int16_t SCR_add_ex_style(C_SCR1* s, int32_t id, DWORD style);
DWORD SCR_get_ex_style(C_SCR1* s, int32_t id);
int16_t SCR_set_hot_key_1(C_SCR1* s, int32_t id, uint16_t key);
int16_t SCR_set_hot_key_2(C_SCR1* s, int32_t id, uint16_t key);
int16_t SCR_set_hot_key_3(C_SCR1* s, int32_t id, uint16_t key);
uint16_t SCR_get_hot_key_1(C_SCR1* s, int32_t id);
uint16_t SCR_get_hot_key_2(C_SCR1* s, int32_t id);
uint16_t SCR_get_hot_key_3(C_SCR1* s, int32_t id);
int16_t SCR_enable(C_SCR1* s, int32_t id);
int16_t SCR_disable(C_SCR1* s, int32_t id);
int16_t SCR_is_enabled(C_SCR1* s, int32_t id);
int16_t SCR_is_visible(C_SCR1* s, int32_t id);
int16_t SCR_show(C_SCR1* s, int32_t id);
int16_t SCR_hide(C_SCR1* s, int32_t id);
int16_t SCR_focus(C_SCR1* s, int32_t id);
int16_t SCR_has_focus(C_SCR1* s, int32_t id);
// Gives -1 when the focus is on none of this screen's controls.
int32_t SCR_focused_id(C_SCR1* s);
int16_t SCR_kind_of(C_SCR1* s, int32_t id);
int16_t SCR_set_colour_a(C_SCR1* s, int32_t id, int32_t index);
int16_t SCR_set_colour_b(C_SCR1* s, int32_t id, int32_t index);
int16_t SCR_set_default_button(C_SCR1* s, int32_t id);
// The setters of position and size change the template alone; an existing window keeps its place
// until SCR_move_controls runs.
int16_t SCR_set_rect(C_SCR1* s, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
int16_t SCR_set_x(C_SCR1* s, int32_t id, int32_t x);
int16_t SCR_set_y(C_SCR1* s, int32_t id, int32_t y);
int16_t SCR_set_width(C_SCR1* s, int32_t id, int32_t width);
int16_t SCR_set_height(C_SCR1* s, int32_t id, int32_t height);
int32_t SCR_get_x(C_SCR1* s, int32_t id);
int32_t SCR_get_y(C_SCR1* s, int32_t id);
int32_t SCR_get_width(C_SCR1* s, int32_t id);
int32_t SCR_get_height(C_SCR1* s, int32_t id);

int16_t SCR_set_background(C_SCR1* s, int32_t index);
int16_t SCR_move_controls(C_SCR1* s);
int32_t SCR_page_width(C_SCR1* s);
int32_t SCR_page_height(C_SCR1* s);
int32_t SCR_x_to_pixels(C_SCR1* s, int32_t units);
int32_t SCR_y_to_pixels(C_SCR1* s, int32_t units);
int32_t SCR_pixels_to_x(C_SCR1* s, int32_t pixels);
int32_t SCR_pixels_to_y(C_SCR1* s, int32_t pixels);
int16_t SCR_post_replace(C_SCR1* s, int16_t kind);
int16_t SCR_post_push(C_SCR1* s, int16_t kind);
int16_t SCR_post_pop(C_SCR1* s);

