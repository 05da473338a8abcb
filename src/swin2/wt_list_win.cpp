// Combo box and list box templates: thin typed wrappers over the controls' messages.
#include <string>

#include "common/st.h"
#include "common/wide.h"
#include "swin2/wt.h"
#include "win/we.h"

// Fills, reads and selects items in combo boxes and list boxes through one set of helpers. Each
// public function passes its helper either a table of message numbers, COMBO or LIST, or a single
// message. The helpers check the arguments and the window, send the message and turn the control's
// negative error answers into 0. No item is stored here: the control holds them all, so calls made
// before the window exists fail and leave nothing behind.
static const char SRC_COMBO[] = "..\\swin2\\wt_combo";
static const char SRC_LIST[] = "..\\swin2\\wt_list";
static const char* const SRC = SRC_LIST;

C_WT_COMBO::C_WT_COMBO(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_COMBO, i, px, py, w, h, "COMBOBOX", WT_STYLE_COMBO) {}

C_WT_LIST::C_WT_LIST(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_LIST, i, px, py, w, h, "LISTBOX", WT_STYLE_LIST) {}

namespace {
// The message numbers of one of the two controls; the rest of the wrappers are shared.
struct ITEMS {
    const char* src;
    UINT reset, add, get_text, text_length, count, selection, top, select, set_top;
};
// Both tables are filled by position, so their order must follow the fields of ITEMS. The message
// fields are all UINT, and a swapped pair would still compile.
const ITEMS COMBO = {SRC_COMBO,   CB_RESETCONTENT, CB_ADDSTRING, CB_GETLBTEXT, CB_GETLBTEXTLEN,
                     CB_GETCOUNT, CB_GETCURSEL,    CB_GETTOPINDEX, CB_SETCURSEL, CB_SETTOPINDEX};
const ITEMS LIST = {SRC_LIST,    LB_RESETCONTENT, LB_ADDSTRING, LB_GETTEXT, LB_GETTEXTLEN,
                    LB_GETCOUNT, LB_GETCURSEL,    LB_GETTOPINDEX, LB_SETCURSEL, LB_SETTOPINDEX};

LRESULT send(C_WT_UNI* t, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendMessageW(t->window, message, wparam, lparam);
}

int16_t reset(const ITEMS& m, C_WT_UNI* t) {
    // A null template goes through WE_BROKEN, while a missing window simply gives 0.
    if (WE_BROKEN(!t) || !t->window) return 0;
    send(t, m.reset);
    return 1;
}

int16_t add(const ITEMS& m, C_WT_UNI* t, const char* text) {
    if (WE_BROKEN(!t || !text) || !t->window) return 0;
    // The temporary wide string lives until the end of this statement, which covers the whole
    // send.
    LRESULT r = send(t, m.add, 0, (LPARAM)WIDE_w(text).c_str());
    return r >= 0 ? 1 : 0; // CB_ERR, LB_ERR and the ERRSPACE answers are negative
}

// The item into `buffer`; the buffer needs room for the text and its terminator.
int16_t get_item(const ITEMS& m, C_WT_UNI* t, int32_t index, char* buffer, int32_t size) {
    if (WE_BROKEN(!t || !buffer) || !t->window) return 0;
    LRESULT length = send(t, m.text_length, (WPARAM)index);
    if (length < 0) return 0;
    // The length leaves out the terminator, so "hello" answers 5 and is refused with a size of 5
    // but accepted with 6.
    if (size <= length) {
        WE_internal_error(m.src, __LINE__);
        return 0;
    }
    // One element more than the length, because the control also writes a terminator. c_str()
    // below then ends the text there.
    std::wstring w((size_t)length + 1, L'\0');
    if (send(t, m.get_text, (WPARAM)index, (LPARAM)&w[0]) < 0) return 0;
    ST_fill(buffer, size, WIDE_n(w.c_str()).c_str());
    return 1;
}

// A value query; a negative answer gives 0 and false.
int16_t query(C_WT_UNI* t, UINT message, int32_t* out) {
    // Once the pointers pass, *out is set to 0 before anything else can fail, so the caller finds
    // a defined value. A selection query with nothing selected gets -1 from the control, which
    // leaves 0 in *out and returns 0; only the return value tells this from item 0 being selected.
    if (WE_BROKEN(!t || !out)) return 0;
    *out = 0;
    if (!t->window) return 0;
    LRESULT r = send(t, message);
    if (r < 0) return 0;
    *out = (int32_t)r;
    return 1;
}

int16_t command(C_WT_UNI* t, UINT message, WPARAM wparam, LPARAM lparam = 0) {
    if (WE_BROKEN(!t) || !t->window) return 0;
    return send(t, message, wparam, lparam) >= 0 ? 1 : 0;
}
} // namespace

int16_t COMBO_reset(C_WT_COMBO* t) { return reset(COMBO, t); }
int16_t COMBO_add(C_WT_COMBO* t, const char* text) { return add(COMBO, t, text); }
int16_t COMBO_get_item(C_WT_COMBO* t, int32_t index, char* buffer, int32_t size) {
    return get_item(COMBO, t, index, buffer, size);
}
int16_t COMBO_count(C_WT_COMBO* t, int32_t* count) { return query(t, COMBO.count, count); }
int16_t COMBO_get_selection(C_WT_COMBO* t, int32_t* index) { return query(t, COMBO.selection, index); }
int16_t COMBO_get_top(C_WT_COMBO* t, int32_t* index) { return query(t, COMBO.top, index); }
int16_t COMBO_select(C_WT_COMBO* t, int32_t index) { return command(t, COMBO.select, (WPARAM)index); }
int16_t COMBO_select_text(C_WT_COMBO* t, const char* text) {
    if (WE_BROKEN(!text)) return 0;
    // The control matches the start of an item without regard to case, so "re" can select "Red".
    // No match is a negative answer and gives 0.
    return command(t, CB_SELECTSTRING, 0, (LPARAM)WIDE_w(text).c_str());
}
int16_t COMBO_set_top(C_WT_COMBO* t, int32_t index) { return command(t, COMBO.set_top, (WPARAM)index); }
int16_t COMBO_get_selected_text(C_WT_COMBO* t, char* buffer, int32_t size) {
    int32_t index;
    // With nothing selected this stops here and leaves the buffer untouched.
    if (!COMBO_get_selection(t, &index)) return 0;
    return get_item(COMBO, t, index, buffer, size);
}

int16_t LIST_reset(C_WT_LIST* t) { return reset(LIST, t); }
int16_t LIST_add(C_WT_LIST* t, const char* text) { return add(LIST, t, text); }
int16_t LIST_get_item(C_WT_LIST* t, int32_t index, char* buffer, int32_t size) {
    return get_item(LIST, t, index, buffer, size);
}
int16_t LIST_count(C_WT_LIST* t, int32_t* count) { return query(t, LIST.count, count); }
int16_t LIST_get_selection(C_WT_LIST* t, int32_t* index) { return query(t, LIST.selection, index); }
// A single-selection list box answers this message with an error, which comes back as 0 with a
// count of 0.
int16_t LIST_selected_count(C_WT_LIST* t, int32_t* count) { return query(t, LB_GETSELCOUNT, count); }
int16_t LIST_get_top(C_WT_LIST* t, int32_t* index) { return query(t, LIST.top, index); }
int16_t LIST_select(C_WT_LIST* t, int32_t index) { return command(t, LIST.select, (WPARAM)index); }
int16_t LIST_set_top(C_WT_LIST* t, int32_t index) { return command(t, LIST.set_top, (WPARAM)index); }
int16_t LIST_selected_items(C_WT_LIST* t, int32_t* items, int32_t capacity) {
    if (WE_BROKEN(!items || capacity < 0)) return 0;
    static_assert(sizeof(INT) == sizeof(int32_t), "the control writes INTs");
    // The control writes at most capacity indices straight into items, and the number written is
    // not passed on. LIST_selected_count gives the number selected.
    return command(t, LB_GETSELITEMS, (WPARAM)capacity, (LPARAM)items);
}
