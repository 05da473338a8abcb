// The message dialogs: their templates, texts, message maps and the accept and choose rules.
#include "win/dw_wm.h"

#include <algorithm>
#include <string>

#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "swin/dt_list.h"
#include "swin/dt_table.h"
#include "swin/dt_tools.h"
#include "swin/ucc_key.h"
#include "swin/wgd.h"
#include "util/ets.h"
#include "win/we.h"

// Goes with __LINE__ into allocations, releases and internal errors, so that a report names the
// place.
static const char SRC[] = "..\\win\\dw_wm";

namespace {

const char OK_TEXT[] = "&O.K.";
const char YES_TEXT[] = "&Ano";
const char NO_TEXT[] = "&Ne";
const char ALL_TEXT[] = "&Vše";
const char CANCEL_TEXT[] = "&Storno";
const char ABORT_TEXT[] = "&Zruš";

// Each table ends with id 0, where set_buttons stops. The ids are the ones the message maps below
// answer to.
const C_DW_WM::BUTTON OK_BUTTON[] = {{1, OK_TEXT}, {0, nullptr}};
const C_DW_WM::BUTTON YES_NO_BUTTONS[] = {{1, YES_TEXT}, {7, NO_TEXT}, {0, nullptr}};
const C_DW_WM::BUTTON YES_NO_ALL_BUTTONS[] = {{1, YES_TEXT}, {7, NO_TEXT}, {6, ALL_TEXT}, {2, CANCEL_TEXT}, {0, nullptr}};
const C_DW_WM::BUTTON YES_NO_CANCEL_BUTTONS[] = {{1, YES_TEXT}, {7, NO_TEXT}, {2, CANCEL_TEXT}, {0, nullptr}};
const C_DW_WM::BUTTON PROMPT_BUTTONS[] = {{2, CANCEL_TEXT}, {1, OK_TEXT}, {0, nullptr}};
const C_DW_WM::BUTTON PROMPT_ABORT_BUTTONS[] = {{2, CANCEL_TEXT}, {1, OK_TEXT}, {3, ABORT_TEXT}, {0, nullptr}};

// Longest text the accept rule looks at.
enum { ACCEPT_WORK = 80 };

void end_ok(C_DIALOG* d) { d->end_dialog(WE_RES_OK); }
void end_cancel(C_DIALOG* d) { d->end_dialog(WE_RES_CANCEL); }
void end_abort(C_DIALOG* d) { d->end_dialog(WE_RES_ABORT); }
void end_all(C_DIALOG* d) { d->end_dialog(WE_RES_ALL); }
void end_no(C_DIALOG* d) { d->end_dialog(WE_RES_NO); }
// The cast is unchecked: a map with this handler may be returned only by C_DW_WM_STRING or a class
// derived from it. The same holds for the three casts below and their own classes.
void accept(C_DIALOG* d) { static_cast<C_DW_WM_STRING*>(d)->accept(); }
void choose(C_DIALOG* d) { static_cast<C_DW_WM_MINI_LIST*>(d)->choose(); }
void take_key(C_DIALOG* d) { static_cast<C_DW_WM_KB_CHAR*>(d)->take_key(); }
void choose_colour(C_DIALOG* d) { static_cast<C_DW_WM_MINI_COLOR*>(d)->choose(); }

#define ROW(wparam, handler) {DIALOG_ROW_LIVE, WM_COMMAND, (wparam), handler}
#define MAP_END {0, 0, 0, nullptr}

// With a single button there is nothing to refuse, so 2, which Windows sends for Esc, gives the
// same result as the button.
const DIALOG_MAP_ROW YES_MAP[] = {ROW(1, end_ok), ROW(2, end_ok), MAP_END};
// Esc arrives as 2 and ends with cancel, not with no, although this dialog has no button for it.
// Callers must be ready for three results.
const DIALOG_MAP_ROW YES_NO_MAP[] = {ROW(1, end_ok), ROW(7, end_no), ROW(2, end_cancel), MAP_END};
const DIALOG_MAP_ROW YES_NO_ALL_MAP[] = {ROW(1, end_ok), ROW(7, end_no), ROW(2, end_cancel), ROW(6, end_all),
                                         MAP_END};
const DIALOG_MAP_ROW ANY_KEY_MAP[] = {ROW(1, end_ok), MAP_END};
const DIALOG_MAP_ROW STRING_MAP[] = {ROW(1, accept), ROW(7, end_no), ROW(2, end_cancel), MAP_END};
const DIALOG_MAP_ROW STRING_ABORT_MAP[] = {ROW(1, accept), ROW(7, end_no), ROW(2, end_cancel),
                                           ROW(3, end_abort), MAP_END};
// WM_COMMAND carries the notification in the high word and the control id in the low one:
// LBN_DBLCLK is 2, so a double click in list 100 matches 0x20064.
const DIALOG_MAP_ROW MINI_LIST_MAP[] = {ROW(LBN_DBLCLK << 16 | 100, choose), ROW(1, choose), ROW(7, end_no),
                                        ROW(2, end_cancel), MAP_END};
// Esc and the close box end with 2 through the base's own handling.
const DIALOG_MAP_ROW MINI_COLOR_MAP[] = {ROW(UCC_TAB_DOUBLE_CLICK << 16 | 100, choose_colour), ROW(1, choose_colour),
                                         MAP_END};
// A typed key (the control's notification 1) only changes what the control shows.
const DIALOG_MAP_ROW KB_CHAR_MAP[] = {ROW(UCC_KEY_ENTER << 16 | 100, take_key), ROW(1, take_key), ROW(7, end_no),
                                      ROW(2, end_cancel), MAP_END};

} // namespace

// ---------------------------------------------------------------------------

C_DW_WM::C_DW_WM(HWND o, int32_t id, const char* t, const char* x, const BUTTON* b)
    : C_DIALOG(o), title(t), text(x), buttons(b) {
    template_id = id;
}

// The wrappers belong to the dialog. Members such as edit, list, table and key_control only point
// at objects held here and must not be destroyed on their own.
C_DW_WM::~C_DW_WM() {
    for (C_DT_TOOLS*& w : wrappers)
        MM_destroy(w, SRC, __LINE__);
}

// Takes over the wrapper and puts it in the first free slot. When the slots are full it is
// destroyed and null comes back, so callers must go on with the result and not with the pointer
// they passed in. A null argument also comes back as null.
C_DT_TOOLS* C_DW_WM::keep(C_DT_TOOLS* wrapper) {
    for (C_DT_TOOLS*& w : wrappers)
        if (!w) return w = wrapper;
    WE_internal_error(SRC, __LINE__);
    MM_destroy(wrapper, SRC, __LINE__);
    return nullptr;
}

// Each call uses up a slot that is freed only with the dialog, so this suits setting up and not
// repeated updates of a text.
void C_DW_WM::set_static(int32_t id, const char* t) {
    C_DT_STATIC* s = (C_DT_STATIC*)keep(new (SRC, __LINE__) C_DT_STATIC(window, id));
    if (s) s->set_text(t);
}

void C_DW_WM::set_button(int32_t id, const char* t) {
    C_DT_BUTTON* b = (C_DT_BUTTON*)keep(new (SRC, __LINE__) C_DT_BUTTON(window, id));
    if (b) b->set_text(t);
}

void C_DW_WM::show_title_and_text() {
    if (title) set_title(title);
    set_static(100, text);
    // Must come after set_static, because the growth is measured from the text the control holds
    // by now.
    DW_grow_to_text(window, 100);
}

// A text longer than its field would be cut in the middle of a line: the field grows to
// the wrapped text and the dialog with it, the controls below the field move down; never
// beyond the work area.
void DW_grow_to_text(HWND dialog, int32_t id) {
    HWND field = GetDlgItem(dialog, id);
    if (!field) return;
    RECT r;
    GetWindowRect(field, &r);
    int32_t length = GetWindowTextLengthW(field);
    // One place more for the terminator GetWindowTextW writes; the resize below then cuts the
    // string to the characters really copied.
    std::wstring text((size_t)length + 1, L'\0');
    text.resize((size_t)GetWindowTextW(field, &text[0], length + 1));
    // The width is fixed to that of the field, so DT_CALCRECT wraps there and the needed height
    // comes back in bottom.
    RECT need = {0, 0, r.right - r.left, 0};
    {
        WINDOW_DC dc(field);
        // The measuring has to use the field's own font; with another one the lines would wrap at
        // other places and the height would be wrong.
        SELECT_SCOPE font(dc.get(), (HFONT)SendMessageW(field, WM_GETFONT, 0, 0));
        // Unless the field has SS_NOPREFIX it shows '&' as an underline and not as a character, so
        // the measuring must treat it the same way.
        UINT prefix = (GetWindowLongW(field, GWL_STYLE) & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        DrawTextW(dc.get(), text.c_str(), (int)text.size(), &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | prefix);
    }
    RECT frame, work;
    GetWindowRect(dialog, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The missing height, limited by what the dialog may still gain. A text of 120 in a field of
    // 40 asks for 80, but a dialog of 650 in a work area of 700 gets only 50.
    int32_t grow = std::min<int32_t>(need.bottom - (r.bottom - r.top),
                                     (work.bottom - work.top) - (frame.bottom - frame.top));
    // Zero or less means that the text fits already or the dialog fills the work area; fields are
    // never shrunk.
    if (grow <= 0) return;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT at;
        GetWindowRect(c, &at);
        // Compared in screen coordinates with the old bottom edge of the field. A control that
        // starts higher, such as an icon beside the text, keeps its place.
        if (c == field || at.top < r.bottom) continue;
        // SetWindowPos takes a child's position in the client coordinates of its parent, while
        // GetWindowRect gave screen coordinates.
        MapWindowPoints(nullptr, dialog, (POINT*)&at, 2);
        SetWindowPos(c, nullptr, at.left, at.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(field, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame grows by the same amount as the field, so the room below the moved controls stays
    // as it was.
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int16_t C_DW_WM::init_dialog() {
    show_title_and_text();
    set_buttons();
    return 1;
}

void C_DW_WM::set_buttons() {
    // A null table is allowed and leaves the captions of the template.
    for (const BUTTON* b = buttons; b && b->id; b++)
        set_button(b->id, b->text);
}

// ---------------------------------------------------------------------------

C_DW_WM_YES::C_DW_WM_YES(HWND o, const char* t, const char* x) : C_DW_WM(o, 100, t, x, OK_BUTTON) {}

const DIALOG_MAP_ROW* C_DW_WM_YES::message_map() const { return YES_MAP; }

C_DW_WM_YES_NO::C_DW_WM_YES_NO(HWND o, const char* t, const char* x) : C_DW_WM(o, 101, t, x, YES_NO_BUTTONS) {}

const DIALOG_MAP_ROW* C_DW_WM_YES_NO::message_map() const { return YES_NO_MAP; }

C_DW_WM_YES_NO_ALL::C_DW_WM_YES_NO_ALL(HWND o, const char* t, const char* x)
    : C_DW_WM(o, 102, t, x, YES_NO_ALL_BUTTONS) {}

const DIALOG_MAP_ROW* C_DW_WM_YES_NO_ALL::message_map() const { return YES_NO_ALL_MAP; }

C_DW_WM_YES_NO_CANCEL::C_DW_WM_YES_NO_CANCEL(HWND o, const char* t, const char* x)
    : C_DW_WM(o, 103, t, x, YES_NO_CANCEL_BUTTONS) {}

// The same rows as yes/no: there is no "all" here.
const DIALOG_MAP_ROW* C_DW_WM_YES_NO_CANCEL::message_map() const { return YES_NO_MAP; }

C_DW_WM_ANY_KEY::C_DW_WM_ANY_KEY(HWND o, const char* x) : C_DW_WM(o, 104, "Oznámení", x, OK_BUTTON) {}

const DIALOG_MAP_ROW* C_DW_WM_ANY_KEY::message_map() const { return ANY_KEY_MAP; }

C_DW_WM_ERROR::C_DW_WM_ERROR(HWND o, const char* t, const char* x) : C_DW_WM(o, 120, t, x, OK_BUTTON) {}

// ---------------------------------------------------------------------------

C_DW_WM_STRING::C_DW_WM_STRING(HWND o, const char* t, const char* prompt, const char* d, char* b, int32_t n)
    : C_DW_WM_STRING(o, 105, t, prompt, d, b, n) {}

// The template id also decides the rest: 107 brings the abort button, and 108 has no title or
// prompt to fill in. The buffer stays the caller's and needs max_length + 1 bytes, the size accept
// reads with.
C_DW_WM_STRING::C_DW_WM_STRING(HWND o, int32_t id, const char* t, const char* prompt, const char* d, char* b,
                               int32_t n)
    : C_DW_WM(o, id, t, prompt, id == 107 ? PROMPT_ABORT_BUTTONS : PROMPT_BUTTONS), default_text(d), buffer(b),
      max_length(n), prompted(id != 108) {}

int16_t C_DW_WM_STRING::init_dialog() {
    if (WE_BROKEN(!buffer || max_length < 0)) return 0;
    if (prompted) show_title_and_text();
    edit = (C_DT_EDIT*)keep(new (SRC, __LINE__) C_DT_EDIT(window, 101));
    // The buffer is input as well as output: it must hold a terminated string before the dialog
    // opens.
    if (edit) edit->set_text(buffer);
    set_buttons();
    return 1;
}

// Blank input with a default is not taken at once: the default is put into the field and the
// dialog stays, so the user sees it and confirms with a second OK. Without a default, blank input
// is accepted.
void C_DW_WM_STRING::accept() {
    if (!edit) { // nothing can be read: the buffer stays as it was
        end_dialog(WE_RES_OK);
        return;
    }
    // Serves the blank test only; trimming it changes neither the field nor the result.
    char work[ACCEPT_WORK + 1];
    edit->get_text(work, sizeof work);
    ST_trim(work);
    if (!work[0] && default_text) {
        edit->set_text(default_text);
        return;
    }
    // Read again from the control, since work is trimmed and cut at ACCEPT_WORK. Blanks typed
    // around the text therefore reach the caller.
    edit->get_text(buffer, max_length + 1);
    end_dialog(WE_RES_OK);
}

const DIALOG_MAP_ROW* C_DW_WM_STRING::message_map() const { return STRING_MAP; }

C_DW_WM_STRING_ABORT::C_DW_WM_STRING_ABORT(HWND o, const char* t, const char* prompt, const char* d, char* b,
                                           int32_t n)
    : C_DW_WM_STRING(o, 107, t, prompt, d, b, n) {}

const DIALOG_MAP_ROW* C_DW_WM_STRING_ABORT::message_map() const { return STRING_ABORT_MAP; }

C_DW_WM_MINI_STRING::C_DW_WM_MINI_STRING(HWND o, const char* d, char* b, int32_t n)
    : C_DW_WM_STRING(o, 108, nullptr, nullptr, d, b, n) {}


// ---------------------------------------------------------------------------

C_DW_WM_MINI_LIST::C_DW_WM_MINI_LIST(HWND o, const char* const* i, int16_t n, int16_t* s)
    : C_DW_WM(o, 109, nullptr, nullptr, PROMPT_BUTTONS), items(i), count(n), selection(s) {}

int16_t C_DW_WM_MINI_LIST::init_dialog() {
    // No items are needed for a count of zero, which shows an empty list; a positive count without
    // them is refused.
    if (WE_BROKEN(!selection || (count > 0 && !items))) return 0;
    set_buttons();
    list = (C_DT_LIST*)keep(new (SRC, __LINE__) C_DT_LIST(window, 100));
    // The dialog still opens without its list, but choose then does nothing and the caller's
    // selection stays.
    if (!list) return 1;
    list->remove_all();
    for (int16_t i = 0; i < count; i++)
        if (items[i]) list->add(items[i]);
    // The caller's value is the starting line here and is written only by choose, so cancelling
    // leaves it as it was.
    list->set_selection(*selection);
    return 1;
}

// Reached from OK and from a double click alike.
void C_DW_WM_MINI_LIST::choose() {
    int32_t index;
    if (!list || !list->get_selection(&index)) return; // nothing chosen: the dialog stays
    *selection = (int16_t)index;
    end_dialog(WE_RES_OK);
}

const DIALOG_MAP_ROW* C_DW_WM_MINI_LIST::message_map() const { return MINI_LIST_MAP; }

// ---------------------------------------------------------------------------

C_DW_WM_KB_CHAR::C_DW_WM_KB_CHAR(HWND o, const char* t, const char* prompt, uint16_t k)
    : C_DW_WM(o, 106, t, prompt, PROMPT_BUTTONS), key(k) {}

int16_t C_DW_WM_KB_CHAR::init_dialog() {
    // show_title_and_text is not used here because it writes to control 100, which in this
    // template is the key control; the prompt goes to 101.
    if (title) set_title(title);
    set_buttons();
    // The prompt and the key's name, the whole no longer than the line the dialog shows.
    enum { LINE = 80 };
    // The limit given to ST_copy and ST_append leaves out the terminator, hence the extra byte.
    // The prompt "Key: " and the name "F5" make "Key: F5"; a key without a name shows the prompt
    // alone.
    char line[LINE + 1] = "";
    if (text) ST_copy(line, text, LINE);
    const char* name = ETS_key_name((int16_t)key);
    if (name) ST_append(line, name, LINE);
    set_static(101, line);
    key_control = (C_DT_KEY*)keep(new (SRC, __LINE__) C_DT_KEY(window, 100));
    if (key_control) key_control->set_key(key);
    return 1;
}

// Without the key control the key given to the constructor remains the result. Cancelling does not
// come here, so key is unchanged then too.
void C_DW_WM_KB_CHAR::take_key() {
    if (key_control) key = key_control->get_key();
    end_dialog(WE_RES_OK);
}

const DIALOG_MAP_ROW* C_DW_WM_KB_CHAR::message_map() const { return KB_CHAR_MAP; }

// ---------------------------------------------------------------------------

// Colours of the 16-colour scheme: the first entries of the application's colour table.
enum { SCHEME_COLOURS = 16 };

C_DW_WM_MINI_COLOR::C_DW_WM_MINI_COLOR(HWND o, unsigned char* c)
    : C_DW_WM(o, 110, nullptr, nullptr, PROMPT_BUTTONS), colour(c) {}

int16_t C_DW_WM_MINI_COLOR::init_dialog() {
    if (WE_BROKEN(!colour)) return 0;
    set_buttons();
    table = (C_DT_TABLE*)keep(new (SRC, __LINE__) C_DT_TABLE(window, 100));
    // As with the list, the dialog opens without its table, and choose then leaves the colour
    // alone.
    if (!table) return 1;
    table->row_mode(1);
    // Row keys are the colour indexes. The name is written in its colour, and the swatch
    // beside it keeps a colour like the window's own visible.
    for (uint32_t i = 0; i < SCHEME_COLOURS; i++) {
        COLORREF c = WGD_colour((int32_t)i);
        table->set_colour(i, 0, c, ETS_colour_name((unsigned char)i));
        table->set_text_colour(i, 0, c);
    }
    table->fit_to_window();
    // Starts on the current colour: 7 goes to row key 7, while 200 lies outside the scheme and
    // starts at 0.
    table->cursor_to_key(*colour < SCHEME_COLOURS ? *colour : 0);
    return 1;
}

void C_DW_WM_MINI_COLOR::choose() {
    if (!table || table->row_count() <= 0) return;
    uint32_t chosen = table->cursor_key();
    // Only keys 0 to 15 are stored. Anything else keeps the dialog open and the caller's colour as
    // it was.
    if (chosen >= SCHEME_COLOURS) return;
    *colour = (unsigned char)chosen;
    end_dialog(WE_RES_OK);
}

const DIALOG_MAP_ROW* C_DW_WM_MINI_COLOR::message_map() const { return MINI_COLOR_MAP; }
