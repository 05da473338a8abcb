// Templates of the small custom controls: bitmap, rotating text, tracks and key entry.
// Settings made before the window exists are kept and applied when it is created.
#include "common/st.h"
#include "swin/ucc_key.h"
#include "swin/wgd.h"
#include "swin2/scr1.h"
#include "swin2/ucc_bmp.h"
#include "swin2/ucc_rot.h"
#include "swin2/ucc_trk.h"
#include "win/we.h"

// Setters record a value in the template and then message the control through send, which does
// nothing while there is no window. When the base create_window has made the window, it calls
// after_create, which passes the recorded values on, mostly through the same setters. An empty
// name, WT_NO_COLOUR or -1 there means that nothing was set, and no message goes out for it.
static const char SRC[] = "..\\swin2\\wt_ucc";

// Without a window the result is 0, so callers that report success before creation test the window
// themselves, as BMP_set_image and TRACK_set_range do.
static LRESULT send(C_WT_UNI* t, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return t->window ? SendMessageW(t->window, message, wparam, lparam) : 0;
}

// ---------------------------------------------------------------------------
// Bitmap.

C_WT_BMP::C_WT_BMP(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_BMP, i, px, py, w, h, "BMP_WINDOW_CLASS_NAME", WT_STYLE) {}

int16_t C_WT_BMP::after_create() {
    // The control's answer is dropped, so an image it refuses does not make the creation fail.
    if (image_name[0]) send(this, UCC_BMP_SET_IMAGE, 0, (LPARAM)image_name);
    return 1;
}

int16_t BMP_set_image(C_WT_BMP* t, const char* name) {
    if (WE_BROKEN(!t || !name)) return 0;
    ST_copy(t->image_name, name, WT_NAME_MAX);
    // Before creation, storing the name already counts as success; afterwards the result is the
    // control's own answer.
    if (!t->window) return 1;
    return (int16_t)send(t, UCC_BMP_SET_IMAGE, 0, (LPARAM)t->image_name);
}

int16_t BMP_clear_image(C_WT_BMP* t) {
    if (WE_BROKEN(!t)) return 0;
    // after_create takes an empty name for no image, so a clear before creation leaves nothing to
    // send.
    t->image_name[0] = 0;
    send(t, UCC_BMP_CLEAR_IMAGE);
    return 1;
}

int16_t BMP_keep_aspect(C_WT_BMP* t, int16_t flag) {
    if (WE_BROKEN(!t)) return 0;
    send(t, UCC_BMP_KEEP_ASPECT, (WPARAM)(uint16_t)flag);
    return 1;
}

// ---------------------------------------------------------------------------
// Rotating text.

C_WT_ROT::C_WT_ROT(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_ROT, i, px, py, w, h, "ROT_WINDOW_CLASS_NAME", WT_STYLE) {}

C_WT_ROT::~C_WT_ROT() { ST_free(owned_text); }

int16_t C_WT_ROT::after_create() {
    // Sent directly and not through set_text, which frees owned_text before copying its argument
    // and would destroy the very text handed to it.
    if (owned_text) send(this, UCC_ROT_SET_TEXT, 0, (LPARAM)owned_text);
    if (face_name[0]) ROT_set_face(this, face_name);
    if (text_colour_index != WT_NO_COLOUR) set_colour_a(text_colour_index);
    if (second_colour_index != WT_NO_COLOUR) ROT_set_second_colour(this, second_colour_index);
    if (back_colour_index != WT_NO_COLOUR) set_colour_b(back_colour_index);
    // A shift or period of -1 is not passed on, which leaves the control with its own value.
    if (pixel_shift != -1) ROT_set_shift(this, pixel_shift);
    if (timer_period != -1) ROT_set_period(this, timer_period);
    return 1;
}

// The old copy is freed before the new one is made, so t must not point into owned_text. If the
// copy fails, 0 is returned and the control gets no message.
int16_t C_WT_ROT::set_text(const char* t) {
    if (WE_BROKEN(!t)) return 0;
    ST_free(owned_text);
    if (!ST_dup(t, &owned_text)) return 0;
    send(this, UCC_ROT_SET_TEXT, 0, (LPARAM)owned_text);
    return 1;
}

int16_t C_WT_ROT::set_colour_a(int32_t index) {
    // The index is kept in one byte, so after_create repeats the same colour only for 0 to 255: an
    // index of 300 would come back as 44. The value equal to WT_NO_COLOUR is taken as not set.
    text_colour_index = (unsigned char)index;
    send(this, UCC_ROT_SET_TEXT_COLOUR, WGD_colour(index));
    return 1;
}

int16_t C_WT_ROT::set_colour_b(int32_t index) {
    back_colour_index = (unsigned char)index;
    send(this, UCC_ROT_SET_BACK_COLOUR, WGD_colour(index));
    return 1;
}

int16_t ROT_clear(C_WT_ROT* t) {
    if (WE_BROKEN(!t)) return 0;
    ST_free(t->owned_text);
    send(t, UCC_ROT_CLEAR);
    return 1;
}

int16_t ROT_set_second_colour(C_WT_ROT* t, int32_t index) {
    if (WE_BROKEN(!t)) return 0;
    t->second_colour_index = (unsigned char)index;
    send(t, UCC_ROT_SET_SECOND_COLOUR, WGD_colour(index));
    return 1;
}

int16_t ROT_set_face(C_WT_ROT* t, const char* name) {
    if (WE_BROKEN(!t || !name)) return 0;
    // after_create passes face_name itself; the test keeps the buffer from being copied onto
    // itself.
    if (name != t->face_name) ST_copy(t->face_name, name, WT_NAME_MAX);
    send(t, UCC_ROT_SET_FACE, 0, (LPARAM)t->face_name);
    return 1;
}

int16_t ROT_set_shift(C_WT_ROT* t, int32_t pixels) {
    if (WE_BROKEN(!t)) return 0;
    t->pixel_shift = pixels;
    send(t, UCC_ROT_SET_SHIFT, (WPARAM)pixels);
    return 1;
}

int16_t ROT_set_period(C_WT_ROT* t, int32_t ms) {
    if (WE_BROKEN(!t)) return 0;
    t->timer_period = ms;
    send(t, UCC_ROT_SET_PERIOD, (WPARAM)ms);
    return 1;
}

// ---------------------------------------------------------------------------
// Tracks.

C_WT_TRACK::C_WT_TRACK(C_SCR1* s, int16_t k, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, k, i, px, py, w, h, k == WT_HTRACK ? "HTRACK_WINDOW_CLASS_NAME" : "VTRACK_WINDOW_CLASS_NAME",
               WT_STYLE) {}

C_WT_HTRACK::C_WT_HTRACK(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_TRACK(s, WT_HTRACK, i, px, py, w, h) {}

C_WT_VTRACK::C_WT_VTRACK(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_TRACK(s, WT_VTRACK, i, px, py, w, h) {}

int16_t C_WT_TRACK::after_create() {
    if (first_colour_index != WT_NO_COLOUR) TRACK_set_first_colour(this, first_colour_index);
    if (bar_colour_index != WT_NO_COLOUR) set_colour_b(bar_colour_index);
    // The range goes out before the position, so that the position meets limits already in force.
    // It counts as set only when neither end is -1, as with 0 and 100.
    if (range_min != -1 && range_max != -1) TRACK_set_range(this, range_min, range_max);
    if (position != -1) TRACK_set_position(this, position);
    return 1;
}

// The general second colour, which callers reach through the base class, is the bar's colour on a
// track.
int16_t C_WT_TRACK::set_colour_b(int32_t index) {
    bar_colour_index = (unsigned char)index;
    send(this, UCC_TRACK_SET_BAR_COLOUR, WGD_colour(index));
    return 1;
}

int16_t TRACK_set_first_colour(C_WT_TRACK* t, int32_t index) {
    if (WE_BROKEN(!t)) return 0;
    t->first_colour_index = (unsigned char)index;
    send(t, UCC_TRACK_SET_FIRST_COLOUR, WGD_colour(index));
    return 1;
}

int16_t TRACK_set_range(C_WT_TRACK* t, int32_t minimum, int32_t maximum) {
    if (WE_BROKEN(!t)) return 0;
    t->range_min = minimum;
    t->range_max = maximum;
    if (!t->window) return 1;
    return (int16_t)send(t, UCC_TRACK_SET_RANGE, (WPARAM)minimum, (LPARAM)maximum);
}

int16_t TRACK_set_position(C_WT_TRACK* t, int32_t p) {
    if (WE_BROKEN(!t)) return 0;
    t->position = p;
    // As with the range, a position stored before creation is a success, and after_create delivers
    // it later.
    if (!t->window) return 1;
    return (int16_t)send(t, UCC_TRACK_SET_POSITION, (WPARAM)p);
}

int32_t TRACK_get_position(C_WT_TRACK* t) {
    if (WE_BROKEN(!t)) return 0;
    // The field changes only in TRACK_set_position, so a move made within the control shows only
    // in the control's answer. Before creation the field is all there is.
    return t->window ? (int32_t)send(t, UCC_TRACK_GET_POSITION) : t->position;
}

// ---------------------------------------------------------------------------
// Key entry.

C_WT_KEY::C_WT_KEY(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_KEY, i, px, py, w, h, "UCC_KEY_CLASS_NAME", WT_STYLE_TAB) {}

int16_t KEY_set(C_WT_KEY* t, uint16_t code) {
    if (WE_BROKEN(!t)) return 0;
    return (int16_t)send(t, UCC_KEY_SET, code);
}

uint16_t KEY_get(C_WT_KEY* t) {
    if (WE_BROKEN(!t)) return 0;
    // The control is asked directly; without a window send gives 0, so 0 is also the answer before
    // creation.
    return (uint16_t)send(t, UCC_KEY_GET);
}
