// Screens and control templates under Wine: units from the measured font, the settings,
// adding controls, colours, keyboard navigation, mnemonics and hot keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "support/script.h"
#include "swin/key.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "swin2/scr1.h"
#include "swin2/ucc_titl.h"

#include "common/hold.h"
#include "wine/form_support.h"
#include "wine/frame_support.h"

static const char SRC[] = "screen_test";

namespace {

RECT client_rect_of(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), (POINT*)&r, 2);
    return r;
}

} // namespace

// The screen font comes from "SCR_screen_settings" (written on first use); units turn into
// pixels with the font's measures: 1/60 of the character width + 1, 1/130 of the line.
TEST(Screen, UnitsFollowTheMeasuredFont) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    LOGFONTW lf;
    ASSERT_TRUE(GetObjectW(s->font.get(), sizeof lf, &lf));
    EXPECT_EQ(-8, lf.lfHeight);
    EXPECT_EQ(238, lf.lfCharSet);
    EXPECT_EQ(std::wstring(L"MS Sans Serif"), lf.lfFaceName);
    char name[40] = {};
    int32_t height = 0;
    EXPECT_TRUE(WCO_get_text_in(WCO_store, "SCR_screen_settings", "normal_font_name", name, 31));
    EXPECT_STREQ("MS Sans Serif", name);
    EXPECT_TRUE(WCO_get_int_in(WCO_store, "SCR_screen_settings", "normal_font_height", &height));
    EXPECT_EQ(8, height);
    int16_t italic = -1;
    EXPECT_TRUE(WCO_get_yes_no_in(WCO_store, "SCR_screen_settings", "normal_font_italic", &italic));
    EXPECT_EQ(0, italic);

    TEXTMETRICW m = font_metrics(s->window, s->font.get());
    const int32_t cw = m.tmAveCharWidth + 1, lh = m.tmHeight + m.tmExternalLeading;
    // As on a Czech Windows: the bitmap face's Central European strike, whose smallest cell
    // stands for the 8 pixels asked, not an outline face scaled down to them.
    {
        WINDOW_DC dc(s->window);
        SELECT_SCOPE selected(dc.get(), s->font.get());
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc.get(), LF_FACESIZE, face);
        EXPECT_EQ(std::wstring(L"MS Sans Serif"), face);
        EXPECT_EQ(EASTEUROPE_CHARSET, GetTextCharset(dc.get()));
    }
    EXPECT_FALSE(m.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
    EXPECT_EQ(cw, s->char_width());
    EXPECT_EQ(lh, s->line_height());

    ASSERT_TRUE(SCR_add_static(s, 1, 600, 1300, 1800, 260));
    ASSERT_TRUE(SCR_add_button(s, 2, 250, 700, 1300, 390));
    ASSERT_TRUE(SCR_create_controls(s));
    RECT r = client_rect_of(SCR_find(s, 1)->window);
    EXPECT_EQ(600 * cw / 60, r.left);
    EXPECT_EQ(1300 * lh / 130, r.top);
    EXPECT_EQ(1800 * cw / 60, r.right - r.left);
    EXPECT_EQ(260 * lh / 130, r.bottom - r.top);
    EXPECT_NEAR(1300, SCR_get_width(s, 2), 60 / cw + 1); // back in units, within one pixel
    EXPECT_EQ(SCR_pixels_to_x(s, client_rect_of(SCR_find(s, 2)->window).left), SCR_get_x(s, 2));

    // A new rectangle takes effect at the next move, in one batch.
    SCR_set_rect(s, 1, 1200, 2600, 600, 130);
    r = client_rect_of(SCR_find(s, 1)->window);
    EXPECT_EQ(600 * cw / 60, r.left);
    EXPECT_TRUE(SCR_move_controls(s));
    r = client_rect_of(SCR_find(s, 1)->window);
    EXPECT_EQ(1200 * cw / 60, r.left);
    EXPECT_EQ(2600 * lh / 130, r.top);
    EXPECT_EQ(600 * cw / 60, r.right - r.left);

    // Scrolling moves every control and the origin; (0, 0) moves nothing.
    s->scroll_content(0, 0);
    EXPECT_EQ(0, s->origin_x);
    s->scroll_content(-7, -5);
    EXPECT_EQ(-7, s->origin_x);
    RECT moved = client_rect_of(SCR_find(s, 1)->window);
    EXPECT_EQ(r.left - 7, moved.left);
    EXPECT_EQ(r.top - 5, moved.top);
    EXPECT_EQ(1200, SCR_get_x(s, 1)); // units are measured from the origin
    EXPECT_TRUE(SCRIPT().reports.empty());
}

// A larger font height in the settings makes every control larger in proportion.
TEST(Screen, FontHeightScalesTheLayout) {
    int32_t widths[2], heights[2];
    for (int i = 0; i < 2; i++) {
        FRAME f;
        WCO_put_int_in(WCO_store, "SCR_screen_settings", "normal_font_height", i == 0 ? 8 : 16);
        // An outline face: MS Sans Serif is a bitmap face with a few fixed strikes, none of
        // them twice the smallest.
        WCO_put_text_in(WCO_store, "SCR_screen_settings", "normal_font_name", "Arial");
        FORM_SCREEN* s = open_form(f);
        SCR_add_static(s, 1, 0, 0, 6000, 1300);
        SCR_create_controls(s);
        RECT r = client_rect_of(SCR_find(s, 1)->window);
        TEXTMETRICW m = font_metrics(s->window, s->font.get());
        widths[i] = r.right - r.left;
        heights[i] = r.bottom - r.top;
        EXPECT_EQ(100 * (m.tmAveCharWidth + 1), widths[i]);
        EXPECT_EQ(10 * (m.tmHeight + m.tmExternalLeading), heights[i]);
    }
    EXPECT_GT(widths[1], widths[0] * 3 / 2);
    EXPECT_GT(heights[1], heights[0] * 3 / 2);
}

// A taken id, a full screen: internal errors; the control already there stays.
TEST(Screen, AddingRefusesTakenIdsAndAFullScreen) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCRIPT().allow_internal();
    ASSERT_TRUE(SCR_add_edit(s, 5, 0, 0, 1000, 200));
    SCR_set_text(s, 5, "první");
    EXPECT_EQ(0, SCR_add_button(s, 5, 100, 100, 1000, 200));
    EXPECT_EQ(WT_EDIT, SCR_kind_of(s, 5));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    for (int i = 1; i < SCR_CONTROLS; i++)
        ASSERT_TRUE(SCR_add_static(s, 100 + i, 0, 0, 10, 10));
    EXPECT_EQ(0, SCR_add_static(s, 999, 0, 0, 10, 10));
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(nullptr, SCR_find(s, 999));
    EXPECT_EQ(nullptr, SCR_find_button(s, 5)); // another kind: internal error, null
    EXPECT_EQ(3, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_TRUE(SCR_remove_control(s, 5));
    EXPECT_EQ(0, SCR_kind_of(s, 5));
    EXPECT_TRUE(SCR_add_edit(s, 5, 0, 0, 1000, 200)); // the freed slot takes it
}

// Statics, check boxes and radio buttons stand on the screen's background; edits and trees
// on the window colour; the background itself is the chosen table colour.
TEST(Screen, ControlColours) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_set_background(s, 6);
    SCR_add_static(s, 1, 0, 0, 1000, 200);
    SCR_add_check(s, 2, 0, 300, 1000, 200);
    SCR_add_edit(s, 3, 0, 600, 1000, 200);
    SCR_add_tree(s, 4, 0, 900, 1000, 600);
    SCR_create_controls(s);
    EXPECT_EQ(COL_get(WGD_app->colour_table, 6), s->background_colour);
    WINDOW_DC held_dc(s->window);
    HDC dc = held_dc.get();
    for (int id : {1, 2}) {
        SetBkColor(dc, RGB(1, 2, 3));
        EXPECT_EQ((LRESULT)s->background_brush.get(),
                  SendMessageW(s->window, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)SCR_find(s, id)->window));
        EXPECT_EQ(s->background_colour, GetBkColor(dc));
    }
    for (int id : {3, 4}) {
        EXPECT_EQ((LRESULT)GetSysColorBrush(COLOR_WINDOW),
                  SendMessageW(s->window, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)SCR_find(s, id)->window));
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetBkColor(dc));
    }
    // The background fills the client area.
    RedrawWindow(s->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT c;
    GetClientRect(s->window, &c);
    COLORREF corner = GetPixel(WINDOW_DC(s->window).get(), c.right - 3, c.bottom - 3);
    EXPECT_EQ(COL_rgb(WGD_app->colour_table[6]), corner);
}

// Tab and Shift+Tab walk the tab stops in slot order and wrap; entering a radio group lands
// on its checked button; disabled controls are passed over; arrows move between neighbours.
TEST(Screen, TabOrderAndGroups) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_edit(s, 1, 0, 0, 1000, 200);
    SCR_add_radio(s, 2, 0, 300, 1000, 200);
    SCR_add_style(s, 2, WS_GROUP | WS_TABSTOP);
    SCR_add_radio(s, 3, 0, 600, 1000, 200);
    SCR_add_radio(s, 4, 0, 900, 1000, 200);
    SCR_add_button(s, 5, 0, 1200, 1000, 300);
    SCR_add_check(s, 6, 0, 1600, 1000, 200);
    SCR_add_static(s, 7, 0, 1900, 1000, 200);
    SCR_create_controls(s);
    CHECK_set(SCR_find(s, 3), 1);

    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_TAB)); // nothing focused yet: the first tab stop
    EXPECT_EQ(1, SCR_focused_id(s));
    std::vector<int32_t> forward, backward;
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_TAB));
        forward.push_back(SCR_focused_id(s));
    }
    EXPECT_EQ((std::vector<int32_t>{3, 5, 6, 1, 3}), forward);
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_TAB, true));
        backward.push_back(SCR_focused_id(s));
    }
    // From 3 (inside the group) back past the group to 1, then wrapping to 6.
    EXPECT_EQ((std::vector<int32_t>{1, 6, 5, 3, 1}), backward);

    SCR_disable(s, 5);
    SCR_focus(s, 3);
    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_TAB));
    EXPECT_EQ(6, SCR_focused_id(s));
    SCR_enable(s, 5);

    // Arrows: any focusable neighbour but statics, tab stop or not; an edit keeps them.
    SCR_focus(s, 5);
    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_RIGHT));
    EXPECT_EQ(6, SCR_focused_id(s));
    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_DOWN)); // past the static 7, wrapping to 1
    EXPECT_EQ(1, SCR_focused_id(s));
    EXPECT_FALSE(loop_key(WM_KEYDOWN, VK_DOWN));
    EXPECT_EQ(1, SCR_focused_id(s));
    SCR_focus(s, 5);
    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_UP));
    EXPECT_EQ(4, SCR_focused_id(s));
    // Moving the focus clicks no button or check box (a radio button that gets the focus
    // tells its parent by itself, as the system's buttons do).
    for (int32_t id : s->clicked())
        EXPECT_TRUE(id >= 2 && id <= 4) << id;
}

// Enter clicks the default button, except in a multi-line edit. Alt+letter finds the
// control whose mnemonic folds to that letter (a text passes on to the next tab stop, a
// button is clicked). Hot keys focus and click; in an edit only F1 works.
TEST(Screen, EnterMnemonicsAndHotKeys) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_static(s, 1, 0, 0, 1000, 200);
    SCR_set_text(s, 1, "&Zdrojová cesta :");
    SCR_add_edit(s, 2, 1100, 0, 1000, 200);
    SCR_add_edit(s, 3, 1100, 300, 1000, 600);
    SCR_add_style(s, 3, ES_MULTILINE);
    SCR_add_button(s, 4, 0, 1000, 1000, 300);
    SCR_set_text(s, 4, "&Start");
    SCR_add_button(s, 5, 1100, 1000, 1000, 300);
    SCR_set_text(s, 5, "&Přerušit");
    SCR_add_static(s, 6, 0, 1400, 1000, 200);
    SCR_set_text(s, 6, "&Účet :");
    SCR_add_check(s, 7, 1100, 1400, 1000, 200);
    SCR_set_text(s, 7, "Kontrola");
    SCR_set_default_button(s, 4);
    SCR_set_hot_key_1(s, 5, KB_F1);
    SCR_set_hot_key_2(s, 7, KEY_from_virtual(VK_F2, 0, 0, 0));
    SCR_create_controls(s);

    SCR_focus(s, 2);
    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_RETURN));
    EXPECT_EQ(4, SCR_focused_id(s));
    EXPECT_EQ((std::vector<int32_t>{4}), s->clicked());
    SCR_focus(s, 3);
    EXPECT_FALSE(loop_key(WM_KEYDOWN, VK_RETURN));
    EXPECT_EQ(3, SCR_focused_id(s));

    struct CASE {
        WPARAM vk;
        int32_t focused;
        bool click;
    };
    const CASE cases[] = {
        {'Z', 2, false}, // the text's mnemonic passes on to the edit after it
        {'P', 5, true},  // "&Přerušit" answers to P
        {'U', 7, true},  // "&Účet" to U; the check box after it is clicked
        {'S', 4, true},
    };
    for (const CASE& c : cases) {
        SCR_focus(s, 3);
        s->commands.clear();
        EXPECT_TRUE(loop_key(WM_SYSKEYDOWN, c.vk, false, true)) << (char)c.vk;
        EXPECT_EQ(c.focused, SCR_focused_id(s)) << (char)c.vk;
        EXPECT_EQ(c.click ? std::vector<int32_t>{c.focused} : std::vector<int32_t>{}, s->clicked()) << (char)c.vk;
    }
    SCR_focus(s, 3);
    EXPECT_FALSE(loop_key(WM_SYSKEYDOWN, 'Q', false, true)); // no control has it
    EXPECT_EQ(3, SCR_focused_id(s));

    s->commands.clear();
    SCR_focus(s, 2);
    EXPECT_FALSE(loop_key(WM_KEYDOWN, VK_F2)); // the edit keeps its keys
    EXPECT_EQ(2, SCR_focused_id(s));
    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_F1));
    EXPECT_EQ(5, SCR_focused_id(s));
    EXPECT_TRUE(loop_key(WM_KEYDOWN, VK_F2));
    EXPECT_EQ(7, SCR_focused_id(s));
    EXPECT_EQ((std::vector<int32_t>{5, 7}), s->clicked());
    // The check box does not toggle by itself: the screen decides.
    EXPECT_EQ(0, CHECK_get(SCR_find(s, 7)));
}

// Edits: a whole path of 1024 characters, no more; line breaks in one-line edits; the
// height fitted to the font.
TEST(Templates, Edit) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_edit(s, 1, 0, 0, 4000, 130);
    SCR_add_edit(s, 2, 0, 500, 4000, 1300);
    SCR_add_style(s, 2, ES_MULTILINE);
    std::string path = "C:\\" + std::string(1100, 'x');
    SCR_set_text(s, 1, path.c_str()); // before the window: kept in the template
    SCR_create_controls(s);
    C_WT_EDIT* e = SCR_find_edit(s, 1);
    EXPECT_EQ(WT_EDIT_MAX, EDIT_get_limit(e));
    std::vector<char> back(2000);
    EXPECT_TRUE(SCR_get_text(s, 1, back.data(), (int32_t)back.size()));
    EXPECT_EQ(path.substr(0, 1024), std::string(back.data()));
    std::string long_path = "D:\\Programy\\" + std::string(1000, 'y') + "\\";
    SCR_set_text(s, 1, long_path.c_str());
    EXPECT_TRUE(SCR_get_text(s, 1, back.data(), (int32_t)back.size()));
    EXPECT_EQ(long_path, std::string(back.data()));

    SCR_set_text(s, 1, "a\r\nb");
    SCR_set_text(s, 2, "a\r\nb");
    SCR_get_text(s, 1, back.data(), 100);
    EXPECT_STREQ("a b", back.data());
    SCR_get_text(s, 2, back.data(), 100);
    EXPECT_STREQ("a\nb", back.data());
    EXPECT_TRUE(EDIT_clear(e));
    EXPECT_FALSE(SCR_get_text(s, 1, back.data(), 100));

    TEXTMETRICW m = font_metrics(s->window, s->font.get());
    EXPECT_EQ(m.tmHeight + m.tmExternalLeading + 9, client_rect_of(e->window).bottom - client_rect_of(e->window).top);
    EXPECT_EQ(SCR_y_to_pixels(s, 1300), SCR_find(s, 2)->height); // ten lines keep their height
}

// Check boxes: the indeterminate state reads -1. Trees: removing an item takes its subtree
// and leaves the siblings; ids are the caller's.
TEST(Templates, CheckAndTree) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_check(s, 1, 0, 0, 1000, 200);
    SCR_set_style(s, 1, (SCR_get_style(s, 1) & ~0xFu) | BS_3STATE); // a plain check box has no third state
    SCR_add_tree(s, 2, 0, 300, 3000, 2000);
    SCR_create_controls(s);
    C_WT_UNI* c = SCR_find(s, 1);
    for (int16_t v : {1, 0, 2})
        CHECK_set(c, v);
    EXPECT_EQ(-1, CHECK_get(c));
    CHECK_set(c, 1);
    EXPECT_EQ(1, CHECK_get(c));

    C_WT_TREE* t = SCR_find_tree(s, 2);
    ASSERT_TRUE(TREE_add(t, -1, 10, "Knihovny"));
    ASSERT_TRUE(TREE_add(t, 10, 11, "Součástky"));
    ASSERT_TRUE(TREE_add(t, 11, 12, "Odpory"));
    ASSERT_TRUE(TREE_add(t, 10, 13, "Pouzdra"));
    SCRIPT().allow_internal();
    EXPECT_FALSE(TREE_add(t, 10, 13, "znovu"));
    EXPECT_FALSE(TREE_add(t, 99, 14, "bez rodiče"));
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
    int32_t n = 0, id = 0;
    TREE_count(t, &n);
    EXPECT_EQ(4, n);
    char text[40];
    EXPECT_TRUE(TREE_get_text(t, 11, text, sizeof text));
    EXPECT_STREQ("Součástky", text);
    EXPECT_TRUE(TREE_parent(t, 12, &id));
    EXPECT_EQ(11, id);
    EXPECT_TRUE(TREE_remove(t, 11));
    TREE_count(t, &n);
    EXPECT_EQ(2, n);
    EXPECT_TRUE(TREE_first_child(t, 10, &id));
    EXPECT_EQ(13, id);
    EXPECT_FALSE(TREE_get_text(t, 12, text, sizeof text)); // gone with its parent
    EXPECT_TRUE(TREE_select(t, 13));
    EXPECT_TRUE(TREE_selected(t, &id));
    EXPECT_EQ(13, id);
}

// The title's font is the largest whose text fits the control, never below 4 points; its
// face comes from "UCC_TITL_title_window" unless the template names one, and what the
// template got before its window existed shows once it does.
TEST(Title, FittedFont) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_title(s, 1, 50, 50, 5000, 600);
    SCR_add_title(s, 2, 50, 800, 1500, 600);
    C_WT_TITLE* a = SCR_find_title(s, 1);
    a->set_text("Instalace systému Korvan");
    SCR_set_colour_a(s, 1, 0);
    SCR_set_colour_b(s, 1, 6);
    TITLE_set_face(a, "Times New Roman");
    SCR_set_text(s, 2, std::string(80, 'W').c_str());
    SCR_create_controls(s);
    char face[81] = {};
    EXPECT_TRUE(WCO_get_text_in(WCO_store, "UCC_TITL_title_window", "font_name", face, 80));
    EXPECT_STREQ("Arial", face);

    C_UCC_TITLE* t = UCC_TITLE_of(a->window);
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ("Instalace systému Korvan", t->text);
    EXPECT_STREQ("Times New Roman", t->face);
    EXPECT_EQ(COL_get(WGD_app->colour_table, 6), t->back_colour);
    EXPECT_EQ(COL_get(WGD_app->colour_table, 0), t->text_colour);
    ASSERT_TRUE(t->font);
    RECT c;
    GetClientRect(a->window, &c);
    WINDOW_DC held_dc(a->window);
    HDC dc = held_dc.get();
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    auto measure = [&](int points, SIZE* size, TEXTMETRICW* m) {
        LOGFONTW lf = {};
        lf.lfHeight = -(dpi * points / 72);
        lf.lfCharSet = EASTEUROPE_CHARSET;
        lf.lfQuality = PROOF_QUALITY;
        wcscpy(lf.lfFaceName, L"Times New Roman");
        HOLD_FONT font(CreateFontIndirectW(&lf));
        SELECT_SCOPE selected(dc, font.get());
        std::wstring w = WIDE_w(t->text);
        GetTextExtentPoint32W(dc, w.c_str(), (int)w.size(), size);
        GetTextMetricsW(dc, m);
    };
    SIZE size;
    TEXTMETRICW m;
    measure(t->points, &size, &m);
    EXPECT_LE(size.cx, c.right);
    EXPECT_LE(m.tmHeight, c.bottom);
    measure(t->points + 1, &size, &m);
    EXPECT_TRUE(size.cx > c.right || m.tmHeight > c.bottom) << t->points;

    // Eighty wide letters never fit: the smallest size stays.
    C_UCC_TITLE* wide = UCC_TITLE_of(SCR_find(s, 2)->window);
    ASSERT_NE(nullptr, wide);
    EXPECT_STREQ("Arial", wide->face);
    EXPECT_EQ(UCC_TITLE_MIN_POINTS, wide->points);
    EXPECT_EQ(0, UCC_TITLE_fit_font(wide));
    EXPECT_TRUE(wide->font);
    EXPECT_TRUE(SCRIPT().reports.empty());
}

// A caller's buffer of one byte gets the empty text, one of none is left alone: no getter
// writes past the size it was given.
TEST(Templates, TextGettersKeepToTheBuffer) {
    FRAME f;
    SCRIPT().allow_internal(); // a buffer of no bytes is a broken call to some of them
    FORM_SCREEN* s = open_form(f);
    SCR_add_edit(s, 1, 0, 0, 4000, 130);
    SCR_add_static(s, 2, 0, 200, 4000, 130);
    SCR_add_tree(s, 3, 0, 400, 3000, 2000);
    SCR_add_edit(s, 4, 0, 2500, 4000, 130);
    SCR_set_text(s, 4, "Text šablony bez okna");
    SCR_create_controls(s);
    C_WT_UNI* edit = SCR_find(s, 4);
    SCR_set_text(s, 1, "C:\\Korvan\\VXL5\\Knihovny\\Součástky");
    SCR_set_text(s, 2, "Popisek s delším textem");
    C_WT_TREE* tree = SCR_find_tree(s, 3);
    ASSERT_TRUE(TREE_add(tree, -1, 10, "Knihovny součástek a pouzder"));
    BW_set_title(f.main(), "Hlavní okno se sadou");
    const struct {
        const char* what;
        std::function<void(char*, int32_t)> get;
    } getters[] = {
        {"edit", [&](char* b, int32_t n) { SCR_get_text(s, 1, b, n); }},
        {"static", [&](char* b, int32_t n) { SCR_get_text(s, 2, b, n); }},
        {"tree", [&](char* b, int32_t n) { TREE_get_text(tree, 10, b, n); }},
        {"template", [&](char* b, int32_t n) { // an edit without its window answers from its template
             HWND w = edit->window;
             edit->window = nullptr;
             SCR_get_text(s, 4, b, n);
             edit->window = w;
         }},
        {"title", [&](char* b, int32_t n) { BW_get_title(f.main(), b, n - 1); }}, // a limit of characters
    };
    for (const auto& g : getters) {
        for (int32_t size : {0, 1, 4}) {
            char buffer[64];
            memset(buffer, 'x', sizeof buffer);
            g.get(buffer, size);
            int32_t written = size == 0 ? 0 : size == 1 ? 1 : (int32_t)strlen(buffer) + 1;
            EXPECT_LE(written, size) << g.what << " " << size;
            for (int32_t i = std::max(written, size); i < (int32_t)sizeof buffer; i++)
                ASSERT_EQ('x', buffer[i]) << g.what << " " << size << " at " << i;
            if (size == 1) {
                EXPECT_EQ(0, buffer[0]) << g.what;
            }
            if (size == 4) {
                EXPECT_EQ(3u, strlen(buffer)) << g.what;
            }
        }
    }
}
