// The dialog base and the message dialogs, run modally inside a test main window and
// answered through their buttons and keys: results, captions and button texts, the accept
// and choose rules, placement, nesting, the failures of a run, the templates.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "support/run.h"
#include "support/script.h"
#include "swin/dt_table.h"
#include "swin/key.h"
#include "swin/wgd.h"
#include "swin/wrc.h"
#include "swin2/scr1.h"
#include "util/ets.h"
#include "win/dw_wm.h"

#include "wine/dialog_support.h"
#include "wine/frame_support.h"

static const char SRC[] = "dialog_test";

namespace {

const char TEXT[] = "Přepsat existující soubory na disku C: ?";
const char* const ITEMS[] = {"první", nullptr, "druhá", nullptr, "třetí"};

// The prompts' buffers and list selection of the running case.
struct PROMPT {
    char buffer[100] = "abc";
    int16_t selection = 1;
    unsigned char colour = 4;
};

C_DIALOG* make(const std::string& kind, PROMPT& p) {
    HWND none = nullptr;
    if (kind == "yes") return new (SRC, __LINE__) C_DW_WM_YES(none, "Titulek", TEXT);
    if (kind == "yes_no") return new (SRC, __LINE__) C_DW_WM_YES_NO(none, "Dotaz", TEXT);
    if (kind == "yes_no_all") return new (SRC, __LINE__) C_DW_WM_YES_NO_ALL(none, "Dotaz", TEXT);
    if (kind == "yes_no_cancel") return new (SRC, __LINE__) C_DW_WM_YES_NO_CANCEL(none, "Dotaz", TEXT);
    if (kind == "any_key") return new (SRC, __LINE__) C_DW_WM_ANY_KEY(none, TEXT);
    if (kind == "error") return new (SRC, __LINE__) C_DW_WM_ERROR(none, " Chyba ", TEXT);
    if (kind == "string")
        return new (SRC, __LINE__) C_DW_WM_STRING(none, "Jméno", "Zadejte jméno souboru", nullptr, p.buffer, 50);
    if (kind == "string_abort")
        return new (SRC, __LINE__)
            C_DW_WM_STRING_ABORT(none, "Jméno", "Zadejte jméno souboru", nullptr, p.buffer, 50);
    if (kind == "mini_string") return new (SRC, __LINE__) C_DW_WM_MINI_STRING(none, nullptr, p.buffer, 50);
    if (kind == "mini_list") return new (SRC, __LINE__) C_DW_WM_MINI_LIST(none, ITEMS, 5, &p.selection);
    if (kind == "mini_color") return new (SRC, __LINE__) C_DW_WM_MINI_COLOR(none, &p.colour);
    return nullptr;
}

// Runs a dialog made by `make` with the answerer's steps; its result.
int32_t run(C_DIALOG* d, int16_t* cancelled = nullptr) {
    int32_t r = d->run_modal();
    if (cancelled) *cancelled = d->cancelled;
    MM_destroy(d, SRC, __LINE__);
    return r;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : "|") + t;
    return out;
}

} // namespace

// Every button, Enter, Esc, the close box and the Alt-letters give the class's result;
// a cancel sets the cancelled flag.
TEST(Dialogs, ResultOfEveryInput) {
    FRAME f;
    struct CASE {
        const char* kind;
        const char* input;
        int32_t result;
    } cases[] = {
        {"yes", "&O.K.", 1}, {"yes", "Enter", 1}, {"yes", "Esc", 1}, {"yes", "close", 1}, {"yes", "Alt+O", 1},
        {"yes_no", "&Ano", 1}, {"yes_no", "&Ne", 7}, {"yes_no", "Enter", 1}, {"yes_no", "Esc", 2},
        {"yes_no", "close", 2}, {"yes_no", "Alt+A", 1}, {"yes_no", "Alt+N", 7},
        {"yes_no_all", "&Ano", 1}, {"yes_no_all", "&Ne", 7}, {"yes_no_all", "&Vše", 6},
        {"yes_no_all", "&Storno", 2}, {"yes_no_all", "Enter", 1}, {"yes_no_all", "Esc", 2},
        {"yes_no_all", "close", 2}, {"yes_no_all", "Alt+V", 6}, {"yes_no_all", "Alt+S", 2},
        {"yes_no_cancel", "&Ano", 1}, {"yes_no_cancel", "&Ne", 7}, {"yes_no_cancel", "&Storno", 2},
        {"yes_no_cancel", "Enter", 1}, {"yes_no_cancel", "Esc", 2}, {"yes_no_cancel", "close", 2},
        {"yes_no_cancel", "Alt+N", 7},
        {"any_key", "&O.K.", 1}, {"any_key", "Enter", 1}, {"any_key", "Esc", 2}, {"any_key", "close", 2},
        {"error", "&O.K.", 1}, {"error", "Enter", 1}, {"error", "Esc", 2}, {"error", "close", 2},
        {"string", "&O.K.", 1}, {"string", "&Storno", 2}, {"string", "Enter", 1}, {"string", "Esc", 2},
        {"string", "close", 2}, {"string", "Alt+S", 2},
        {"string_abort", "&O.K.", 1}, {"string_abort", "&Zruš", 3}, {"string_abort", "&Storno", 2},
        {"string_abort", "Enter", 1}, {"string_abort", "Esc", 2}, {"string_abort", "Alt+Z", 3},
        {"mini_string", "&O.K.", 1}, {"mini_string", "&Storno", 2}, {"mini_string", "Enter", 1},
        {"mini_string", "Esc", 2},
        {"mini_list", "&O.K.", 1}, {"mini_list", "&Storno", 2}, {"mini_list", "Enter", 1},
        {"mini_list", "Esc", 2}, {"mini_list", "double click", 1},
        {"mini_color", "&O.K.", 1}, {"mini_color", "&Storno", 2}, {"mini_color", "Enter", 1},
        {"mini_color", "Esc", 2}, {"mini_color", "double click", 1},
    };
    for (const CASE& c : cases) {
        PROMPT p;
        ANSWERER a;
        a.input(c.input);
        int16_t cancelled = -1;
        EXPECT_EQ(c.result, run(make(c.kind, p), &cancelled)) << c.kind << " " << WIDE_to_utf8(c.input);
        EXPECT_EQ(c.result == 2 ? 1 : 0, cancelled) << c.kind << " " << WIDE_to_utf8(c.input);
        EXPECT_TRUE(IsWindowEnabled(f.window())); // the owner takes input again
    }
}

// Each class shows its caption, its text and its Czech button texts in the template's order.
TEST(Dialogs, CaptionsTextsAndButtons) {
    FRAME f;
    struct CASE {
        const char* kind;
        const char* caption;
        const char* buttons;
    } cases[] = {
        {"yes", "Titulek", "&O.K."},
        {"yes_no", "Dotaz", "&Ano|&Ne"},
        {"yes_no_all", "Dotaz", "&Ano|&Ne|&Storno|&Vše"},
        {"yes_no_cancel", "Dotaz", "&Ano|&Ne|&Storno"},
        {"any_key", "Oznámení", "&O.K."},
        {"error", " Chyba ", "&O.K."},
        {"string", "Jméno", "&O.K.|&Storno"},
        {"string_abort", "Jméno", "&O.K.|&Storno|&Zruš"},
        {"mini_string", "", "&O.K.|&Storno"},
        {"mini_list", "", "&O.K.|&Storno"},
        {"mini_color", "", "&O.K.|&Storno"},
    };
    for (const CASE& c : cases) {
        PROMPT p;
        ANSWERER a;
        a.input("Esc");
        run(make(c.kind, p));
        ASSERT_EQ(1u, a.seen.size());
        const SEEN& s = a.seen[0];
        EXPECT_EQ(c.caption, s.caption) << c.kind;
        EXPECT_EQ(c.buttons, joined(s.buttons)) << c.kind;
        std::string statics = joined(s.statics);
        if (std::string(c.kind).find("string") == 0) {
            EXPECT_EQ("Zadejte jméno souboru", statics) << c.kind;
        } else if (std::string(c.kind).find("mini") != 0) {
            EXPECT_EQ(TEXT, statics) << c.kind;
        }
        EXPECT_EQ(f.window(), s.owner) << c.kind;
        // A message box's frame: a caption with only the close box, never sized, minimised
        // or maximised.
        if (c.caption[0]) {
            EXPECT_EQ((DWORD)(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
                      s.style & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                 WS_THICKFRAME))
                << c.kind;
            EXPECT_TRUE(s.ex_style & WS_EX_DLGMODALFRAME) << c.kind;
        }
    }
}

// O.K. on a blank field shows the default text and keeps the dialog open; without a
// default the blank text is the answer. The answer is cut to the maximum length, untrimmed.
TEST(Dialogs, AcceptRule) {
    FRAME f;
    struct CASE {
        const char* default_text;
        const char* typed;
        int32_t max;
        bool stays_open;
        const char* answer;
    } cases[] = {
        {"A:\\", " \t ", 20, true, "A:\\"},
        {nullptr, "  ", 20, false, "  "},
        {"X", "", 20, true, "X"},
        {nullptr, "", 20, false, ""},
        {"X", "abcdefghij", 5, false, "abcde"},
        {"X", "  Návrhy  ", 40, false, "  Návrhy  "},
        {nullptr, "abc", 0, false, ""},
    };
    for (bool mini : {false, true})
        for (const CASE& c : cases) {
            char buffer[100] = "původní";
            ANSWERER a;
            std::string shown;
            a.then([&](HWND d) {
                 set_control_text(d, 101, c.typed);
                 SendMessageW(GetDlgItem(d, 1), BM_CLICK, 0, 0);
             })
                .then([&](HWND d) {
                    shown = control_text(d, 101);
                    SendMessageW(GetDlgItem(d, 1), BM_CLICK, 0, 0);
                });
            C_DIALOG* d = mini ? (C_DIALOG*)new (SRC, __LINE__) C_DW_WM_MINI_STRING(nullptr, c.default_text, buffer,
                                                                                   c.max)
                               : new (SRC, __LINE__) C_DW_WM_STRING(nullptr, "Jméno", "Jméno", c.default_text,
                                                                    buffer, c.max);
            EXPECT_EQ(1, run(d)) << c.typed;
            EXPECT_EQ(c.answer, std::string(buffer)) << c.typed;
            if (c.stays_open) {
                EXPECT_EQ(c.default_text, shown) << c.typed;
            }
            // The second O.K. is for a dialog that stayed open.
            EXPECT_EQ(c.stays_open ? 0u : 1u, a.left()) << c.typed;
            a.forget();
        }
}

// Null entries are not shown; the selection in and out counts the shown items. With
// nothing selected O.K. keeps the dialog open; Esc then leaves the selection alone.
TEST(Dialogs, ListWithNullEntries) {
    FRAME f;
    int16_t selection = 1;
    ANSWERER a;
    std::vector<std::string> shown;
    LRESULT selected_at_start = -5;
    a.then([&](HWND d) {
         HWND list = GetDlgItem(d, 100);
         for (int i = 0; i < (int)SendMessageW(list, LB_GETCOUNT, 0, 0); i++) {
             wchar_t item[64] = L"";
             SendMessageW(list, LB_GETTEXT, i, (LPARAM)item);
             shown.push_back(WIDE_n(item));
         }
         selected_at_start = SendMessageW(list, LB_GETCURSEL, 0, 0);
         SendMessageW(list, LB_SETCURSEL, 2, 0);
     })
        .input("&O.K.");
    EXPECT_EQ(1, run(new (SRC, __LINE__) C_DW_WM_MINI_LIST(nullptr, ITEMS, 5, &selection)));
    EXPECT_EQ(std::vector<std::string>({"první", "druhá", "třetí"}), shown);
    EXPECT_EQ(1, selected_at_start);
    EXPECT_EQ(2, selection);

    bool still_open = false;
    a.then([](HWND d) { SendDlgItemMessageW(d, 100, LB_SETCURSEL, (WPARAM)-1, 0); })
        .input("&O.K.")
        .then([&](HWND d) {
            still_open = true;
            PostMessageW(d, WM_COMMAND, 2, 0);
        });
    EXPECT_EQ(2, run(new (SRC, __LINE__) C_DW_WM_MINI_LIST(nullptr, ITEMS, 5, &selection)));
    EXPECT_TRUE(still_open);
    EXPECT_EQ(2, selection);
}

// The key choice: the prompt with the key's name, the key control showing the key; a
// pressed key is kept by O.K. or by Enter in the control, and dropped by Storno.
TEST(Dialogs, KeyChoice) {
    FRAME f;
    struct CASE {
        const char* finish; // after F5 is pressed in the control
        int32_t result;
        uint16_t key;
    } cases[] = {{"Enter", 1, KB_f(5)}, {"&O.K.", 1, KB_f(5)}, {"&Storno", 2, KB_f(2)}};
    for (const CASE& c : cases) {
        ANSWERER a;
        uint16_t shown = 0;
        a.then([&](HWND d) {
             shown = (uint16_t)SendDlgItemMessageW(d, 100, WM_USER + 2, 0, 0);
             EXPECT_EQ(GetDlgItem(d, 100), GetFocus());
             PostMessageW(GetDlgItem(d, 100), WM_KEYDOWN, VK_F5, 1);
         })
            .input(c.finish);
        C_DW_WM_KB_CHAR* d = new (SRC, __LINE__) C_DW_WM_KB_CHAR(nullptr, "Klávesa", "Nová klávesa: ", KB_f(2));
        EXPECT_EQ(c.result, d->run_modal()) << c.finish;
        EXPECT_EQ(c.key, d->key) << c.finish;
        MM_destroy(d, SRC, __LINE__);
        EXPECT_EQ(KB_f(2), shown);
        ASSERT_EQ(2u, a.seen.size());
        EXPECT_EQ("Klávesa", a.seen[0].caption);
        EXPECT_EQ(std::string("Nová klávesa: ") + ETS_key_name(KB_f(2)), joined(a.seen[0].statics));
        EXPECT_EQ("&O.K.|&Storno", joined(a.seen[0].buttons));
    }

    // A long prompt leaves the line at 80 characters, cut where the dialog shows it is cut.
    std::string prompt(90, 'x');
    ANSWERER a;
    a.input("&Storno");
    C_DW_WM_KB_CHAR* d = new (SRC, __LINE__) C_DW_WM_KB_CHAR(nullptr, nullptr, prompt.c_str(), KB_f(2));
    EXPECT_EQ(2, run(d));
    ASSERT_EQ(1u, a.seen.size());
    std::string line = joined(a.seen[0].statics);
    EXPECT_EQ(80u, line.size());
    EXPECT_EQ((char)ST_CUT_MARK, line.back());
}

// The colour box lists the 16 colours by name, each in its own colour, the current one
// under the cursor; the colour moved to is written back, a cancel writes nothing.
TEST(Dialogs, ColourChoice) {
    FRAME f;
    unsigned char colour = 9;
    ANSWERER a;
    std::vector<std::string> names;
    uint32_t at_start = 0;
    a.then([&](HWND d) {
         C_DT_TABLE table(d, 100);
         for (uint32_t k = 0; k < 16; k++) {
             char name[40] = "";
             table.get_text(k, 0, name, sizeof name);
             names.push_back(name);
             EXPECT_EQ(WGD_colour((int32_t)k), (uint32_t)table.send(UCC_TAB_GET_COLOUR, TAB_CELL(k, 0))) << k;
         }
         at_start = table.cursor_key();
         table.cursor_to_key(12);
     })
        .input("Enter");
    EXPECT_EQ(1, run(new (SRC, __LINE__) C_DW_WM_MINI_COLOR(nullptr, &colour)));
    ASSERT_EQ(16u, names.size());
    for (unsigned char k = 0; k < 16; k++)
        EXPECT_EQ(ETS_colour_name(k), names[k]);
    EXPECT_EQ(9u, at_start);
    EXPECT_EQ(12, colour);

    a.then([](HWND d) { SendDlgItemMessageW(d, 100, UCC_TAB_CURSOR_TO_KEY, 3, 0); }).input("Esc");
    EXPECT_EQ(2, run(new (SRC, __LINE__) C_DW_WM_MINI_COLOR(nullptr, &colour)));
    EXPECT_EQ(12, colour);
}

namespace {
// A dialog of any template, with the base's own handling.
class PLAIN_DIALOG : public C_DIALOG {
public:
    PLAIN_DIALOG(int32_t id, HWND owner = nullptr) : C_DIALOG(owner) { template_id = id; }
    int16_t agree = 1;
    int16_t init_dialog() override { return agree; }
};

POINT corner(const RECT& r) {
    return {r.left, r.top};
}
} // namespace

// Placement: centred in the work area, over the owner, at a point of the owner's client
// area or of the screen; always on the work area, the caption first when it does not fit.
TEST(Dialogs, Placement) {
    FRAME f;
    SetWindowPos(f.window(), nullptr, 40, 60, 700, 500, SWP_NOZORDER);
    drain();
    RECT work, owner = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    POINT client = {};
    enum { ON_SCREEN, OVER_OWNER, IN_OWNER, AT_POINT };
    struct CASE {
        int32_t id;
        int how;
        int32_t x, y;
        // expected corner from the window's size: centred on a rectangle, or fixed
        std::function<POINT(SIZE)> expected;
    } cases[] = {
        {100, ON_SCREEN, 0, 0, [&](SIZE s) { return POINT{(work.left + work.right) / 2 - s.cx / 2,
                                                       (work.top + work.bottom) / 2 - s.cy / 2}; }},
        {102, OVER_OWNER, 0, 0, [&](SIZE s) { return POINT{(owner.left + owner.right) / 2 - s.cx / 2,
                                                     (owner.top + owner.bottom) / 2 - s.cy / 2}; }},
        {100, IN_OWNER, 15, 25, [&](SIZE) { return POINT{client.x + 15, client.y + 25}; }},
        {109, AT_POINT, 33, 44, [&](SIZE) { return POINT{33, 44}; }},
        {100, AT_POINT, -500, 5000, [&](SIZE s) { return POINT{work.left, work.bottom - s.cy}; }},
        {100, AT_POINT, 5000, -40, [&](SIZE s) { return POINT{work.right - s.cx, work.top}; }},
        {9, ON_SCREEN, 0, 0, [&](SIZE) { return POINT{work.left, work.top}; }},
        {9, AT_POINT, 300, 200, [&](SIZE) { return POINT{work.left, work.top}; }},
    };
    for (const CASE& c : cases) {
        PLAIN_DIALOG* d = new (SRC, __LINE__) PLAIN_DIALOG(c.id);
        if (c.how == OVER_OWNER) d->place_over_parent();
        if (c.how == IN_OWNER) d->place_in_parent(c.x, c.y);
        if (c.how == AT_POINT) d->place_at(c.x, c.y);
        ANSWERER a;
        a.input("Esc");
        EXPECT_EQ(2, run(d));
        ASSERT_EQ(1u, a.seen.size());
        RECT r = a.seen[0].rect;
        owner = a.seen[0].owner_rect;
        client = a.seen[0].owner_client;
        SIZE size = {r.right - r.left, r.bottom - r.top};
        POINT want = c.expected(size), got = corner(r);
        // The window manager keeps a window larger than the screen where it likes, within
        // the width of its frame; the caption stays on the screen all the same.
        int slack_x = c.id == 9 ? GetSystemMetrics(SM_CXDLGFRAME) : 0;
        int slack_y = c.id == 9 ? GetSystemMetrics(SM_CYDLGFRAME) : 0;
        EXPECT_NEAR(want.x, got.x, slack_x) << c.id << " " << c.how << " " << c.x;
        EXPECT_NEAR(want.y, got.y, slack_y) << c.id << " " << c.how << " " << c.y;
        if (c.id == 9) {
            EXPECT_GT(size.cx, work.right - work.left);
            EXPECT_GT(size.cy, work.bottom - work.top);
        }
    }
}

// The pure clamp: right and bottom first, then left and top.
TEST(Dialogs, KeptOnTheWorkArea) {
    RECT work = {0, 0, 1000, 700};
    struct CASE {
        POINT wanted;
        SIZE size;
        POINT kept;
    } cases[] = {
        {{100, 100}, {200, 100}, {100, 100}}, {{900, 650}, {200, 100}, {800, 600}},
        {{-10, -10}, {200, 100}, {0, 0}},     {{-300, 900}, {1200, 900}, {0, 0}},
        {{500, 500}, {1200, 900}, {0, 0}},
    };
    for (const CASE& c : cases) {
        POINT p = DIALOG_keep_on(work, c.size, c.wanted);
        EXPECT_EQ(c.kept.x, p.x) << c.wanted.x;
        EXPECT_EQ(c.kept.y, p.y) << c.wanted.y;
    }
}

namespace {
// Opens a message dialog of its own once it shows.
class OUTER_DIALOG : public PLAIN_DIALOG {
public:
    OUTER_DIALOG() : PLAIN_DIALOG(104) {}
    int32_t inner_result = -1;
    void after_show() override {
        C_DIALOG* inner = new (SRC, __LINE__) C_DW_WM_YES(nullptr, "Vnořený", "Vnitřní dialog");
        inner_result = inner->run_modal();
        MM_destroy(inner, SRC, __LINE__);
    }
};
} // namespace

// A dialog opened inside another binds to its own object, is owned by the outer one and
// is the top window while it runs; both slots are free afterwards.
TEST(Dialogs, NestedDialogBindsToItself) {
    FRAME f;
    OUTER_DIALOG* outer = new (SRC, __LINE__) OUTER_DIALOG;
    ANSWERER a;
    HWND outer_window = nullptr, inner_owner = nullptr, top = nullptr;
    C_DIALOG* slots[2] = {};
    a.then([&](HWND inner) {
         outer_window = outer->window;
         inner_owner = GetWindow(inner, GW_OWNER);
         top = WGD_top_window();
         slots[0] = WGD_app->open_dialogs[0];
         slots[1] = WGD_app->open_dialogs[1];
         EXPECT_EQ(inner, slots[1] ? slots[1]->window : nullptr);
         EXPECT_FALSE(IsWindowEnabled(outer_window));
         SendMessageW(GetDlgItem(inner, 1), BM_CLICK, 0, 0);
     })
        .then([&](HWND d) {
            EXPECT_EQ(outer_window, d);
            PostMessageW(d, WM_COMMAND, 1, 0);
        });
    int32_t inner_result = -1;
    int32_t r = outer->run_modal();
    inner_result = outer->inner_result;
    EXPECT_EQ(nullptr, outer->window); // unbound after the run
    MM_destroy(outer, SRC, __LINE__);
    EXPECT_EQ(1, r);
    EXPECT_EQ(1, inner_result);
    ASSERT_NE(nullptr, outer_window);
    EXPECT_EQ(outer_window, inner_owner);
    EXPECT_NE(outer_window, top);
    EXPECT_EQ(top, a.seen[0].window);
    EXPECT_NE(nullptr, slots[0]);
    EXPECT_NE(nullptr, slots[1]);
    for (C_DIALOG* s : WGD_app->open_dialogs)
        EXPECT_EQ(nullptr, s);
    EXPECT_EQ(f.window(), WGD_top_window());
}

// A run that cannot start: all slots taken (internal error, 0), a missing template (its
// message, 0, the slot free again), init_dialog refusing (closed at once with 2).
TEST(Dialogs, RunFailures) {
    FRAME f;
    PLAIN_DIALOG other(100);
    for (C_DIALOG*& s : WGD_app->open_dialogs)
        s = &other;
    SCRIPT().allow_internal();
    EXPECT_EQ(0, run(new (SRC, __LINE__) PLAIN_DIALOG(100)));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    for (C_DIALOG*& s : WGD_app->open_dialogs)
        s = nullptr;

    EXPECT_EQ(0, run(new (SRC, __LINE__) PLAIN_DIALOG(999)));
    EXPECT_EQ(std::vector<std::string>{"WRC - chybí id : 999"}, SCRIPT().texts(WE_BOX_ERROR));
    EXPECT_EQ(f.window(), WGD_top_window());

    PLAIN_DIALOG* refusing = new (SRC, __LINE__) PLAIN_DIALOG(100);
    refusing->agree = 0;
    int16_t cancelled = 0;
    EXPECT_EQ(2, run(refusing, &cancelled));
    EXPECT_EQ(1, cancelled);
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
}

namespace {
// A map with a row that is not live and one for a notification; closing only when allowed.
class MAPPED_DIALOG : public PLAIN_DIALOG {
public:
    MAPPED_DIALOG() : PLAIN_DIALOG(102) {}
    int16_t closing = 0;
    int16_t can_close() override { return closing; }

protected:
    const DIALOG_MAP_ROW* message_map() const override {
        static const DIALOG_MAP_ROW map[] = {
            {1, WM_COMMAND, 7, [](C_DIALOG* d) { d->end_dialog(99); }},
            {DIALOG_ROW_LIVE, WM_COMMAND, 5 << 16 | 7, [](C_DIALOG* d) { d->end_dialog(75); }},
            {0, 0, 0, nullptr},
        };
        return map;
    }
};
} // namespace

// Commands 1 and 6 end the dialog only when it may close; a row must be live and match the
// whole wparam; other commands without a row change nothing.
TEST(Dialogs, CommandsAndMapRows) {
    FRAME f;
    struct CASE {
        const char* steps; // commands posted in turn, by wparam
        int32_t result;
    } cases[] = {
        {"1 6 7 allow 6", 6}, {"allow 1", 1}, {"7 327687", 75}, {"7 2", 2},
    };
    for (const CASE& c : cases) {
        MAPPED_DIALOG* d = new (SRC, __LINE__) MAPPED_DIALOG;
        ANSWERER a;
        a.then([&, d](HWND w) {
            std::string steps = c.steps;
            size_t at = 0;
            while (at < steps.size()) {
                size_t end = steps.find(' ', at);
                std::string step = steps.substr(at, end == std::string::npos ? std::string::npos : end - at);
                if (step == "allow")
                    d->closing = 1;
                else
                    SendMessageW(w, WM_COMMAND, (WPARAM)std::stoul(step), 0);
                at = end == std::string::npos ? steps.size() : end + 1;
            }
        });
        EXPECT_EQ(c.result, run(d)) << c.steps;
    }
}

// A right click on a dialog gives the three rising tones; with the sound off, none.
TEST(Dialogs, RightClickBeeps) {
    FRAME f;
    for (int16_t sound : {1, 0}) {
        WE_sound = sound;
        SCRIPT().clear();
        ANSWERER a;
        a.then([](HWND d) { SendMessageW(d, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5)); }).input("Esc");
        run(new (SRC, __LINE__) PLAIN_DIALOG(101));
        EXPECT_EQ(sound ? 3 : 0, SCRIPT().count(REPORT_BEEP));
    }
    WE_sound = 1;
}

// Every template of the program walks to its resource's exact size, in the test program
// and in the installer itself.
TEST(Dialogs, TemplatesWalkToTheirSize) {
    HMODULE installer = LoadLibraryExW((build_dir() + L"KINSTALL.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, installer);
    for (HMODULE m : {GetModuleHandleW(nullptr), installer})
        for (int id : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 120, 130}) {
            HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
            ASSERT_NE(nullptr, r) << id;
            const void* data = LockResource(LoadResource(m, r));
            size_t size = SizeofResource(m, r);
            EXPECT_EQ(size, WRC_template_length(data, size)) << id;
            EXPECT_EQ(0u, WRC_template_length(data, size - 1)) << id;
        }
    FreeLibrary(installer);
}

namespace {
// An item's rectangle in a standard dialog template, found by its id; false when none.
bool item_rect(const void* data, int16_t id, int16_t rect[4]) {
    const uint16_t* w = (const uint16_t*)data;
    uint32_t style = w[0] | (uint32_t)w[1] << 16;
    uint16_t items = w[4];
    size_t at = 9;
    auto field = [&] {
        if (w[at] == 0xFFFF) at += 2;
        else {
            while (w[at]) at++;
            at++;
        }
    };
    field(); // menu
    field(); // class
    field(); // title
    if (style & DS_SETFONT) {
        at++;
        field();
    }
    for (uint16_t i = 0; i < items; i++) {
        at = (at + 1) / 2 * 2; // items start on 4 bytes
        const int16_t* item = (const int16_t*)(w + at);
        at += 9;
        field(); // class
        field(); // title
        uint16_t extra = w[at++];
        at += extra > 2 ? (extra - 2 + 1) / 2 : 0;
        if (item[8] != id) continue;
        memcpy(rect, item + 4, 4 * sizeof(int16_t));
        return true;
    }
    return false;
}
} // namespace

// The icon controls keep the size their templates give: the print-cancel window's, and the
// uninstaller's, whose id is -1 because 2 is its "Konec" button.
TEST(Dialogs, IconControlsKeepTheirSize) {
    const struct {
        const wchar_t* program;
        int template_id;
        int16_t id, rect[4];
    } cases[] = {
        {nullptr, 130, 39, {68, 4, 21, 20}},
        {L"KINSTALL.exe", 130, 39, {68, 4, 21, 20}},
        {L"KREMOVE.exe", 1, -1, {144, 4, 23, 21}},
    };
    for (const auto& c : cases) {
        HMODULE m = c.program ? LoadLibraryExW((build_dir() + c.program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)
                              : GetModuleHandleW(nullptr);
        ASSERT_NE(nullptr, m);
        HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(c.template_id), MAKEINTRESOURCEW(5));
        ASSERT_NE(nullptr, r);
        int16_t rect[4] = {};
        ASSERT_TRUE(item_rect(LockResource(LoadResource(m, r)), c.id, rect)) << c.template_id;
        EXPECT_EQ(std::vector<int16_t>(c.rect, c.rect + 4), std::vector<int16_t>(rect, rect + 4)) << c.template_id;
        if (c.program) FreeLibrary(m);
    }
}

// A notice longer than its field (the help notice with the maker's address) is shown
// whole: the field grows to the wrapped text, the dialog with it, the button stays below.
TEST(Dialogs, LongNoticeGrowsToItsText) {
    FRAME f;
    const char* text = "Nebyla nalezena knihovna HHCTRL.OCX. Pro práci s nápovědou je třeba nainstalovat aplikaci "
                       "HTML HELP (Microsoft). Servisní balíček HHUPD.EXE lze získat zdarma na serverech firmy "
                       "Microsoft nebo na našem serveru http://www.korvan.example.cz/podpora/napoveda/ ";
    RECT field = {}, button = {}, client = {}, need = {};
    ANSWERER a;
    a.then([&](HWND d) {
         HWND s = GetDlgItem(d, 100);
         GetWindowRect(s, &field);
         GetWindowRect(GetDlgItem(d, 1), &button);
         MapWindowPoints(nullptr, d, (POINT*)&field, 2);
         MapWindowPoints(nullptr, d, (POINT*)&button, 2);
         GetClientRect(d, &client);
         std::wstring w = WIDE_w(text);
         need = {0, 0, field.right - field.left, 0};
         WINDOW_DC dc(s);
         SELECT_SCOPE font(dc.get(), (HFONT)SendMessageW(s, WM_GETFONT, 0, 0));
         DrawTextW(dc.get(), w.c_str(), (int)w.size(), &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
     })
        .input("&O.K.");
    EXPECT_EQ(1, run(new (SRC, __LINE__) C_DW_WM_ANY_KEY(nullptr, text)));
    EXPECT_GE(need.bottom, 5 * 8); // five lines or more at this font
    EXPECT_GE(field.bottom - field.top, need.bottom);
    EXPECT_GE(button.top, field.bottom);
    EXPECT_LE(button.bottom, client.bottom);
}
