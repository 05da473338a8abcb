// The small controls under Wine: combo and list templates, the tracks with their range,
// position and drags, the rotating text on its timer, the bitmap control with its loader,
// and the key-entry control. The form records every notification its controls send.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "common/hold.h"
#include "common/st.h"
#include "support/script.h"
#include "swin/key.h"
#include "swin/ucc_key.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "swin2/ucc_bmp.h"
#include "swin2/ucc_rot.h"
#include "swin2/ucc_trk.h"
#include "wine/form_support.h"

namespace {
typedef std::vector<int32_t> CODES;
}

TEST(Lists, ComboAndListTemplates) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_combo(s, 1, 50, 50, 2000, 1000);
    SCR_add_list(s, 2, 50, 1200, 2000, 800);
    C_WT_COMBO* c = SCR_find_combo(s, 1);
    C_WT_LIST* l = SCR_find_list(s, 2);
    ASSERT_TRUE(c && l);
    EXPECT_EQ(0, COMBO_add(c, "bez okna")); // nothing to send to yet
    SCR_create_controls(s);
    EXPECT_EQ((DWORD)0x54810200, c->style); // the combo box takes its border off itself
    const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_HASSTRINGS;
    EXPECT_EQ(list, (DWORD)GetWindowLongW(l->window, GWL_STYLE) & list);
    const char* items[] = {"Schéma", "Plošný spoj", "Knihovna"};
    for (const char* i : items) {
        EXPECT_EQ(1, COMBO_add(c, i));
        EXPECT_EQ(1, LIST_add(l, i));
    }
    int32_t n = -1, sel = -1, top = -1;
    EXPECT_EQ(1, COMBO_count(c, &n));
    EXPECT_EQ(3, n);
    EXPECT_EQ(0, COMBO_get_selection(c, &sel)); // nothing selected yet
    EXPECT_EQ(0, sel);
    EXPECT_EQ(1, COMBO_select_text(c, "Plo"));
    char text[20] = {};
    EXPECT_EQ(1, COMBO_get_selected_text(c, text, sizeof text));
    EXPECT_STREQ("Plošný spoj", text);
    EXPECT_EQ(1, COMBO_get_selection(c, &sel));
    EXPECT_EQ(1, sel);
    EXPECT_EQ(0, COMBO_select(c, 7));
    EXPECT_EQ(1, COMBO_get_top(c, &top));

    EXPECT_EQ(1, LIST_count(l, &n));
    EXPECT_EQ(3, n);
    EXPECT_EQ(1, LIST_select(l, 2));
    EXPECT_EQ(1, LIST_get_selection(l, &sel));
    EXPECT_EQ(2, sel);
    EXPECT_EQ(1, LIST_get_item(l, 0, text, sizeof text));
    EXPECT_STREQ("Schéma", text);
    EXPECT_EQ(0, LIST_selected_count(l, &n)); // a single-choice list has no selection count
    EXPECT_EQ(1, LIST_set_top(l, 1));
    EXPECT_EQ(1, LIST_get_top(l, &top));

    // An item must fit with its terminator; a buffer one short is refused untouched.
    SCRIPT().allow_internal();
    char small[11];
    memset(small, 'x', sizeof small);
    EXPECT_EQ(0, LIST_get_item(l, 1, small, sizeof small)); // "Plošný spoj" has 11 letters
    EXPECT_EQ('x', small[0]);
    EXPECT_EQ(0, COMBO_get_item(c, 1, small, sizeof small));
    EXPECT_EQ('x', small[0]);
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_INTERNAL));
    char exact[12];
    EXPECT_EQ(1, COMBO_get_item(c, 1, exact, sizeof exact));
    EXPECT_STREQ("Plošný spoj", exact);

    EXPECT_EQ(1, LIST_reset(l));
    EXPECT_EQ(1, LIST_count(l, &n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, SCR_find_list(s, 1)); // the combo is another kind
}

// The track's messages, each step with its result, the position after it and the
// notifications it sent.
TEST(Tracks, MessagesAndNotifications) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_htrack(s, 5, 0, 500, 3000, 60);
    SCR_create_controls(s);
    HWND w = SCR_find(s, 5)->window;
    TRK_track* t = UCC_TRACK_of(w);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(300, t->position);
    EXPECT_EQ(0, t->minimum);
    EXPECT_EQ(600, t->maximum);
    EXPECT_EQ(GetSysColor(COLOR_MENU), t->bar_colour);
    const struct {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        LRESULT result;
        int32_t position;
        size_t notifications;
    } steps[] = {
        {UCC_TRACK_GET_POSITION, 0, 0, 300, 300, 0},
        {UCC_TRACK_SET_RANGE, 100, 200, 1, 200, 1}, // above the new range: moved down, told once
        {UCC_TRACK_SET_RANGE, 50, 50, 0, 200, 0},   // empty range refused
        {UCC_TRACK_SET_RANGE, 60, 40, 0, 200, 0},
        {UCC_TRACK_SET_POSITION, 150, 0, 1, 150, 1},
        {UCC_TRACK_SET_POSITION, 150, 0, 1, 150, 0}, // no change, no word
        {UCC_TRACK_SET_POSITION, 100, 0, 1, 100, 1},
        {UCC_TRACK_SET_POSITION, (WPARAM)-5, 0, 1, 100, 1}, // below: told even at the minimum
        {UCC_TRACK_SET_POSITION, 900, 0, 1, 200, 1},
        {UCC_TRACK_SET_RANGE, 300, 400, 1, 300, 1}, // below the new range: moved up
        {UCC_TRACK_GET_POSITION, 0, 0, 300, 300, 0},
    };
    for (const auto& step : steps) {
        s->commands.clear();
        EXPECT_EQ(step.result, SendMessageW(w, step.message, step.wparam, step.lparam)) << step.message;
        EXPECT_EQ(step.position, t->position) << step.message << " " << step.wparam;
        EXPECT_EQ(CODES(step.notifications, UCC_TRACK_CHANGED), s->codes(5)) << step.message << " " << step.wparam;
    }
    // Colours are kept; the bar is painted in its own.
    SendMessageW(w, UCC_TRACK_SET_FIRST_COLOUR, RGB(1, 2, 3), 0);
    SendMessageW(w, UCC_TRACK_SET_BAR_COLOUR, RGB(200, 0, 0), 0);
    EXPECT_EQ(RGB(1, 2, 3), t->first_colour);
    EXPECT_EQ(RGB(200, 0, 0), t->bar_colour);
}

namespace {
// Posts a mouse message at a client point of the control and dispatches it; the cursor is
// put there too, so that a move the system makes up on its own changes nothing.
void mouse(HWND w, UINT message, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(w, &p);
    SetCursorPos(p.x, p.y);
    PostMessageW(w, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM((short)x, (short)y));
    drain();
}
} // namespace

// A drag moves the position by the cursor's way along the axis: past a bound it stops,
// moving back goes on from the last accepted point, and a release outside applies the rest.
TEST(Tracks, DragsAlongTheirAxis) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_htrack(s, 1, 0, 500, 3000, 60);
    SCR_add_vtrack(s, 2, 3500, 0, 60, 2000);
    SCR_create_controls(s);
    struct AXIS {
        int32_t id;
        bool vertical;
    };
    for (AXIS a : {AXIS{1, false}, AXIS{2, true}}) {
        HWND w = SCR_find(s, a.id)->window;
        TRK_track* t = UCC_TRACK_of(w);
        ASSERT_NE(nullptr, t);
        SendMessageW(w, UCC_TRACK_SET_RANGE, 250, 350);
        ASSERT_EQ(300, t->position);
        s->commands.clear();
        // Along the axis by d pixels from the press point (2, 2); across it stays.
        auto at = [&](UINT message, int d) { mouse(w, message, a.vertical ? 2 + d : 2, a.vertical ? 2 : 2 + d); };
        at(WM_LBUTTONDOWN, 0);
        EXPECT_TRUE(t->dragging);
        at(WM_MOUSEMOVE, 30);
        EXPECT_EQ(330, t->position);
        at(WM_MOUSEMOVE, 80); // beyond the maximum's bound: ignored
        EXPECT_EQ(330, t->position);
        at(WM_MOUSEMOVE, 40); // from +30, not from +80
        EXPECT_EQ(340, t->position);
        at(WM_MOUSEMOVE, -60); // beyond the minimum's bound
        EXPECT_EQ(340, t->position);
        at(WM_MOUSEMOVE, -20);
        EXPECT_EQ(280, t->position);
        at(WM_MOUSEMOVE, -20); // no way, no word
        at(WM_LBUTTONUP, 0); // the way since the last step is taken
        EXPECT_EQ(300, t->position);
        EXPECT_FALSE(t->dragging);
        EXPECT_EQ(CODES(4, UCC_TRACK_CHANGED), s->codes(a.id)) << a.id;
        // A release far outside takes the whole way since the last step, clamped.
        at(WM_LBUTTONDOWN, 0);
        at(WM_MOUSEMOVE, 10);
        at(WM_LBUTTONUP, 500);
        EXPECT_EQ(350, t->position);
        at(WM_LBUTTONDOWN, 0);
        at(WM_LBUTTONUP, -500);
        EXPECT_EQ(250, t->position);
        // Moves without a press only hover.
        int32_t before = t->position;
        at(WM_MOUSEMOVE, 40);
        EXPECT_EQ(before, t->position);
        EXPECT_FALSE(t->dragging);
        ReleaseCapture();
    }
}

// Positions and ranges in screen units: vertical units for the bar that moves up and down.
TEST(Tracks, ScreenOperationsInUnits) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_htrack(s, 1, 0, 500, 3000, 60);
    SCR_add_vtrack(s, 2, 3500, 0, 60, 2000);
    SCR_add_static(s, 3, 0, 0, 100, 100);
    C_WT_TRACK* h = SCR_find_htrack(s, 1);
    // Set before the window: kept and applied at creation.
    EXPECT_EQ(1, TRACK_set_range(h, 10, 500));
    EXPECT_EQ(1, TRACK_set_position(h, 40));
    EXPECT_EQ(40, TRACK_get_position(h));
    SCR_create_controls(s);
    TRK_track* ht = UCC_TRACK_of(h->window);
    EXPECT_EQ(10, ht->minimum);
    EXPECT_EQ(500, ht->maximum);
    EXPECT_EQ(40, ht->position);
    EXPECT_EQ(1, SCR_set_track_range(s, 1, 0, 1300));
    EXPECT_EQ(1, SCR_set_track_position(s, 1, 650));
    EXPECT_EQ(SCR_y_to_pixels(s, 650), ht->position);
    EXPECT_EQ(SCR_pixels_to_y(s, SCR_y_to_pixels(s, 650)), SCR_get_track_position(s, 1));
    EXPECT_EQ(1, SCR_set_track_range(s, 2, 0, 6000));
    EXPECT_EQ(1, SCR_set_track_position(s, 2, 600));
    EXPECT_EQ(SCR_x_to_pixels(s, 600), UCC_TRACK_of(SCR_find(s, 2)->window)->position);
    EXPECT_EQ(0, SCR_set_track_range(s, 2, 5, 5));
    SCRIPT().allow_internal();
    EXPECT_EQ(0, SCR_set_track_position(s, 3, 10)); // a static
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(0, SCR_get_track_position(s, 99));
}

TEST(Rotating, TemplateAndSettings) {
    FRAME f;
    WCO_put_int_in(WCO_store, "UCC_ROT_robot_text_window", "timer_period", 5);
    FORM_SCREEN* s = open_form(f);
    SCR_add_rot(s, 1, 0, 0, 1200, 300);
    C_WT_ROT* r = SCR_find_rot(s, 1);
    // Text and colours given before creation show after it, each in its own role.
    r->set_text("Korvan: schémata, plošné spoje, knihovny a simulátor");
    r->set_colour_a(1);
    ROT_set_second_colour(r, 4);
    r->set_colour_b(14);
    ROT_set_shift(r, 3);
    SCR_create_controls(s);
    C_UCC_ROT* u = UCC_ROT_of(r->window);
    ASSERT_NE(nullptr, u);
    EXPECT_STREQ(r->owned_text, u->text);
    EXPECT_NE(r->owned_text, u->text); // the control owns a copy
    EXPECT_EQ(WGD_colour(1), u->text_colour);
    EXPECT_EQ(WGD_colour(4), u->second_colour);
    EXPECT_TRUE(u->second_set);
    EXPECT_EQ(WGD_colour(14), u->back_colour);
    EXPECT_EQ(3, u->pixel_shift);
    EXPECT_EQ(10, u->timer_period); // a period of 5 is used as 10
    char face[81] = {};
    int32_t shift = 0;
    EXPECT_TRUE(WCO_get_text_in(WCO_store, "UCC_ROT_robot_text_window", "font_name", face, 80));
    EXPECT_STREQ("Arial", face);
    EXPECT_TRUE(WCO_get_int_in(WCO_store, "UCC_ROT_robot_text_window", "pixel_shift", &shift));
    EXPECT_EQ(1, shift);
    // Fitted to the height; the wide text is drawn twice in a strip for the seamless wrap.
    RECT c;
    GetClientRect(r->window, &c);
    ASSERT_TRUE(u->font);
    EXPECT_LE(font_metrics(r->window, u->font.get()).tmHeight, c.bottom);
    ASSERT_GT(u->text_width, c.right);
    EXPECT_EQ(2 * u->text_width + UCC_ROT_GAP, u->strip_width);
    EXPECT_EQ(c.bottom, u->strip_height);

    // The marquee advances on its own timer by the shift.
    u->offset = 0;
    ASSERT_TRUE(pump_until([&] { return u->offset >= 30; }, 3000)) << u->offset;
    EXPECT_EQ(0, u->offset % 3);
    // It wraps once the first copy has gone by.
    u->pixel_shift = 1;
    u->offset = u->text_width + UCC_ROT_GAP - 1;
    SendMessageW(r->window, WM_TIMER, UCC_ROT_TIMER, 0);
    EXPECT_EQ(0, u->offset);
    // A double click stops it and another starts it again.
    SendMessageW(r->window, WM_LBUTTONDBLCLK, 0, 0);
    SendMessageW(r->window, WM_TIMER, UCC_ROT_TIMER, 0);
    EXPECT_EQ(0, u->offset);
    SendMessageW(r->window, WM_LBUTTONDBLCLK, 0, 0);
    SendMessageW(r->window, WM_TIMER, UCC_ROT_TIMER, 0);
    EXPECT_EQ(1, u->offset);
    // Any shift keeps the text in the control: a negative one moves it the other way and
    // wraps at the other end, a huge one starts it again.
    const int32_t period = u->text_width + UCC_ROT_GAP;
    const struct {
        int32_t shift, from, to;
    } shifts[] = {
        {-1, 1, 0}, {-1, 0, period - 1}, {-7, 3, period - 4}, {-3 * period - 2, 0, period - 2},
        {INT32_MIN, 5, (int32_t)(((int64_t)INT32_MIN + 5) % period + period) % period}, {INT32_MAX, 5, 0},
    };
    for (const auto& t : shifts) {
        ROT_set_shift(r, t.shift);
        u->offset = t.from;
        SendMessageW(r->window, WM_TIMER, UCC_ROT_TIMER, 0);
        EXPECT_EQ(t.to, u->offset) << t.shift << " from " << t.from;
    }
    ROT_set_shift(r, 1);
    u->offset = 1;
    // A shift of 0 is ignored; a short text stands still in a strip as wide as the control.
    ROT_set_shift(r, 0);
    EXPECT_EQ(1, u->pixel_shift);
    r->set_text("Ano");
    EXPECT_EQ(0, u->offset);
    EXPECT_LT(u->text_width, c.right);
    EXPECT_EQ(c.right, u->strip_width);
    ROT_clear(r);
    EXPECT_EQ(nullptr, u->text);
    EXPECT_EQ(nullptr, r->owned_text);
    EXPECT_EQ(0, u->text_width);
    // A long face name keeps 31 characters in the font (the field holds 32 with its end).
    ROT_set_face(r, std::string(40, 'F').c_str());
    LOGFONTW lf;
    ASSERT_TRUE(GetObjectW(u->font.get(), sizeof lf, &lf));
    EXPECT_EQ(31u, wcslen(lf.lfFaceName));
    EXPECT_TRUE(SCRIPT().reports.empty());
}

namespace {
// A 24-bit picture of w x h pixels.
std::string bmp_file(int w, int h) {
    int stride = (w * 3 + 3) / 4 * 4;
    std::string b(54 + stride * h, '\x40');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = (char)(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, (uint32_t)b.size());
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)w);
    put32(22, (uint32_t)h);
    put32(26, 1 | 24 << 16);
    for (size_t i = 30; i < 54; i++) b[i] = 0;
    return b;
}

SIZE bitmap_size(HBITMAP b) {
    BITMAP m = {};
    GetObjectW(b, sizeof m, &m);
    return SIZE{m.bmWidth, m.bmHeight};
}
} // namespace

// A file is shown when its parts lie within it; anything else gives the default picture.
TEST(Bitmap, LoadsSoundFilesAndRefusesTheRest) {
    TEMP_DIR temp;
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_bitmap(s, 1, 0, 0, 1200, 600);
    C_WT_BMP* t = SCR_find_bitmap(s, 1);
    write_file("obr.bmp", bmp_file(6, 3));
    EXPECT_EQ(1, BMP_set_image(t, "obr.bmp")); // kept until the window exists
    SCR_create_controls(s);
    C_UCC_BMP* c = UCC_BMP_of(t->window);
    ASSERT_NE(nullptr, c);
    EXPECT_STREQ("obr.bmp", c->file_name);
    EXPECT_FALSE(c->is_default);
    EXPECT_EQ(6, bitmap_size(c->bitmap.get()).cx);
    EXPECT_EQ(3, bitmap_size(c->bitmap.get()).cy);

    std::string cut = bmp_file(6, 3);
    cut.resize(cut.size() - 1);
    std::string beyond = bmp_file(6, 3);
    beyond[10] = (char)0xF0; // pixels said to lie past the end
    std::string big = bmp_file(6, 3);
    big[5] = 0x7F; // a size of about two gigabytes
    const struct {
        const char* name;
        std::string data;
    } refused[] = {{"jine.bmp", "GIF89a" + std::string(100, '\0')},
                   {"kratky.bmp", cut},
                   {"mimo.bmp", beyond},
                   {"velky.bmp", big},
                   {"prazdny.bmp", ""}};
    for (const auto& r : refused) {
        write_file(r.name, r.data);
        EXPECT_EQ(0, BMP_set_image(t, r.name)) << r.name;
        EXPECT_TRUE(c->is_default) << r.name;
        EXPECT_TRUE(c->bitmap) << r.name;
    }
    EXPECT_EQ(1, SCR_set_bitmap_name(s, 1, "obr.bmp")); // the screen's way to the same
    EXPECT_FALSE(c->is_default);
    EXPECT_EQ(0, SCR_set_bitmap_name(s, 2, "obr.bmp"));
    EXPECT_EQ(1, BMP_clear_image(t));
    EXPECT_TRUE(c->is_default);
    EXPECT_STREQ("", c->file_name);
    // Reports come only for a missing file, as a message line.
    SCRIPT().clear();
    EXPECT_EQ(0, BMP_set_image(t, "chybi.bmp"));
    EXPECT_EQ(std::vector<std::string>{"Chybí soubor : chybi.bmp"}, SCRIPT().texts(REPORT_MESSAGE));
    EXPECT_EQ(1u, SCRIPT().reports.size());
    EXPECT_EQ(1, BMP_keep_aspect(t, 1));
    EXPECT_EQ(1, c->keep_aspect);
    EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTCHARS, SendMessageW(t->window, WM_GETDLGCODE, 0, 0));
}

TEST(Bitmap, FitKeepsTheProportions) {
    const struct {
        SIZE client, picture;
        int16_t keep;
        SIZE expected;
    } cases[] = {
        {{300, 200}, {30, 10}, 0, {300, 200}},
        {{300, 200}, {30, 10}, 1, {300, 100}}, // the client is taller than the picture
        {{300, 200}, {10, 30}, 1, {66, 200}},  // truncated
        {{100, 100}, {50, 50}, 1, {100, 100}},
        {{100, 100}, {0, 50}, 1, {100, 100}}, // a zero size: the whole client
        {{0, 100}, {50, 50}, 1, {0, 100}},
    };
    for (const auto& c : cases) {
        SIZE got = UCC_BMP_fit(c.client, c.picture, c.keep);
        EXPECT_EQ(c.expected.cx, got.cx) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(c.expected.cy, got.cy) << c.picture.cx << "x" << c.picture.cy;
    }
}

TEST(KeyEntry, KeysNotificationsAndEnter) {
    FRAME f;
    FORM_SCREEN* s = open_form(f);
    SCR_add_key(s, 4, 0, 0, 2000, 250);
    C_WT_KEY* t = SCR_find_key(s, 4);
    SCR_create_controls(s);
    HWND w = t->window;
    EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(DLGC_WANTALLKEYS, SendMessageW(w, WM_GETDLGCODE, 0, 0));
    EXPECT_EQ(0, KEY_get(t));
    EXPECT_EQ(1, KEY_set(t, KB_f(2)));
    EXPECT_EQ(KB_f(2), KEY_get(t));
    drain();
    const struct {
        UINT message;
        WPARAM wparam;
        std::vector<int> held;
        uint16_t key;     // afterwards
        CODES posted;     // notifications, in order
    } steps[] = {
        {WM_KEYDOWN, VK_F5, {}, KB_f(5), {1}},
        {WM_KEYDOWN, VK_RETURN, {}, KB_f(5), {2, 1}}, // Enter confirms, the key stays
        {WM_KEYDOWN, 'A', {VK_CONTROL, VK_SHIFT}, KB_f(5), {}}, // two modifiers: ignored
        {WM_KEYDOWN, VK_SHIFT, {VK_SHIFT}, KB_f(5), {}},        // no code
        {WM_KEYDOWN, 'A', {VK_CONTROL}, KEY_from_virtual('A', 0, 0, 1), {1}},
        {WM_CHAR, L'x', {}, KEY_from_char('x'), {1}},
        {WM_SYSCHAR, L'q', {VK_MENU}, KB_alt_letter('Q'), {1}},
        {WM_SYSKEYDOWN, VK_F3, {VK_MENU}, KEY_from_virtual(VK_F3, 0, 1, 0), {1}},
        {WM_SYSKEYDOWN, VK_F6, {VK_MENU, VK_SHIFT}, KEY_from_virtual(VK_F3, 0, 1, 0), {}},
    };
    for (const auto& step : steps) {
        s->commands.clear();
        {
            KEYS_HELD held(step.held);
            SendMessageW(w, step.message, step.wparam, 0);
        }
        drain(); // the notifications are posted
        EXPECT_EQ(step.key, KEY_get(t)) << step.message << " " << step.wparam;
        EXPECT_EQ(step.posted, s->codes(4)) << step.message << " " << step.wparam;
    }
    // A click takes the focus.
    SetFocus(f.window());
    SendMessageW(w, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(w, GetFocus());
    // A code without a name is refused; the control paints the key it had, without a box.
    uint16_t before = KEY_get(t);
    for (uint16_t code : {(uint16_t)368, (uint16_t)0x7FFF, (uint16_t)0xFFFF}) {
        EXPECT_EQ(0, KEY_set(t, code)) << code;
        EXPECT_EQ(before, KEY_get(t)) << code;
    }
    EXPECT_EQ(1, KEY_set(t, 367));
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_SWITCH));
}
