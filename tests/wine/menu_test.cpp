// Menus under Wine, in the sampler's main window: the bar and its popups from the sampler's
// function table, help texts, mnemonics, commands and state changes, driven by the messages
// a menu sends and read back from the menus.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "menu/menu_msg.h"
#include "sampler/sampler.h"
#include "support/script.h"
#include "swin/menu.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "win/pfu.h"

#include "wine/frame_support.h"
#include "wine/sampler_support.h"

namespace {

MENUITEMINFOW item(HMENU menu, int position) {
    MENUITEMINFOW mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    EXPECT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &mi));
    return mi;
}

// A popup's items as texts: the owner-drawn items' data, "-" for a separator.
std::vector<std::string> texts(HMENU menu) {
    std::vector<std::string> result;
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        MENUITEMINFOW mi = item(menu, i);
        if (mi.fType & MFT_SEPARATOR)
            result.push_back("-");
        else
            result.push_back(mi.fType & MFT_OWNERDRAW ? (const char*)mi.dwItemData : "?");
    }
    return result;
}

std::string bar_text(HMENU bar, int position) {
    wchar_t text[100] = {};
    GetMenuStringW(bar, position, text, 100, MF_BYPOSITION);
    return WIDE_n(text);
}

} // namespace

// The bar holds the top-level entries as text items, each with its still empty popup; the
// right-hand entry is right-justified.
TEST(Menu, BarFromTheFunctionTable) {
    SAMPLER_RUN run;
    HMENU bar = run.bar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(3, GetMenuItemCount(bar));
    EXPECT_EQ("&Soubor", bar_text(bar, 0));
    EXPECT_EQ("&Volby", bar_text(bar, 1));
    EXPECT_EQ("&Nápověda", bar_text(bar, 2));
    for (int i = 0; i < 3; i++) {
        MENUITEMINFOW mi = item(bar, i);
        EXPECT_TRUE(mi.hSubMenu);
        EXPECT_EQ(0, GetMenuItemCount(mi.hSubMenu));
        EXPECT_EQ(i == 2, (mi.fType & MFT_RIGHTJUSTIFY) != 0) << i;
    }
    EXPECT_EQ(1, run.menu()->depth);
}

// Popups fill when they open: hidden entries left out, a separator run given once and none
// leading or trailing; owner-drawn items carry their texts, checked and greyed states; a
// deeper level is recorded and cut off when an upper popup opens again.
TEST(Menu, PopupsFillAsTheyOpen) {
    SAMPLER_RUN run;
    HMENU file = run.open(run.bar(), 0);
    EXPECT_EQ(std::vector<std::string>(
                  {"&Ovládací prvky", "&Tabulka součástek", "&Plovoucí textové okno", "-", "&Další", "-", "&Konec"}),
              texts(file));
    EXPECT_EQ((UINT)SAMPLER_EXIT, item(file, 6).wID);
    EXPECT_TRUE(item(file, 4).hSubMenu);
    EXPECT_EQ(2, run.menu()->depth);

    HMENU more = run.open(file, 4);
    EXPECT_EQ(std::vector<std::string>({"Přidat řádek do &záznamu", "&Vymazat záznam", "Funkce 1011", "Funkce 1012"}),
              texts(more));
    EXPECT_EQ((UINT)MF_CHECKED, item(more, 2).fState & (MF_CHECKED | MF_GRAYED));
    EXPECT_EQ((UINT)MF_GRAYED, item(more, 3).fState & (MF_CHECKED | MF_GRAYED));
    EXPECT_EQ(3, run.menu()->depth);

    // Opening again refills instead of appending.
    run.open(run.bar(), 0);
    EXPECT_EQ(7, GetMenuItemCount(file));
    EXPECT_EQ(2, run.menu()->depth);

    // A popup the menu does not know, and the window menu, stay as they are.
    HMENU stranger = CreatePopupMenu();
    SendMessageW(run.window(), WM_INITMENUPOPUP, (WPARAM)stranger, MAKELPARAM(0, 0));
    SendMessageW(run.window(), WM_INITMENUPOPUP, (WPARAM)GetSubMenu(run.bar(), 1), MAKELPARAM(1, 1));
    EXPECT_EQ(0, GetMenuItemCount(stranger));
    EXPECT_EQ(0, GetMenuItemCount(GetSubMenu(run.bar(), 1)));
    DestroyMenu(stranger);
}

// The highlighted item's help text goes to field 0; the window menu and the closing menu clear it.
TEST(Menu, HelpTextsInFieldZero) {
    SAMPLER_RUN run;
    HMENU bar = run.bar();
    HMENU file = run.open(bar, 0);
    struct CASE {
        WPARAM wparam;
        HMENU menu;
        const char* help;
    } cases[] = {
        {MAKEWPARAM(0, MF_POPUP), bar, "Práce se soubory návrhů"},
        {MAKEWPARAM(SAMPLER_EXIT, MF_OWNERDRAW), file, "Ukončí program"},
        {MAKEWPARAM(4, MF_POPUP | MF_OWNERDRAW), file, MSG_help_text(SAMPLER_MORE)},
        {MAKEWPARAM(SC_CLOSE, MF_SYSMENU), (HMENU)GetSystemMenu(run.window(), FALSE), ""},
        {MAKEWPARAM(2, MF_POPUP), bar, "Otevře nápovědu"},
        {MAKEWPARAM(0, 0xFFFF), nullptr, ""},
    };
    for (const CASE& c : cases) {
        SendMessageW(run.window(), WM_MENUSELECT, c.wparam, (LPARAM)c.menu);
        EXPECT_EQ(c.help, run.field0()) << c.help;
    }
    EXPECT_EQ(1, run.menu()->depth);
    EXPECT_EQ(0, run.menu()->help_shown);
}

// A typed letter (any case, Czech letters by their base letter) executes the item whose '&'
// letter it is; none closes the bar and is ignored in a popup.
TEST(Menu, MnemonicsAnswerMenuChar) {
    SAMPLER_RUN run;
    HMENU bar = run.bar();
    enum { BAR = -1, FILE_MENU = 0, OPTIONS = 1, SYSTEM = 9 };
    struct CASE {
        wchar_t typed;
        int menu;
        LRESULT expected;
    } cases[] = {
        {L's', BAR, MAKELRESULT(0, MNC_EXECUTE)},
        {L'N', BAR, MAKELRESULT(2, MNC_EXECUTE)},
        {L'x', BAR, MAKELRESULT(3, MNC_CLOSE)},
        {L'k', FILE_MENU, MAKELRESULT(6, MNC_EXECUTE)},
        {L'd', FILE_MENU, MAKELRESULT(4, MNC_EXECUTE)},
        {L't', FILE_MENU, MAKELRESULT(1, MNC_EXECUTE)},
        {L'\u0161', OPTIONS, MAKELRESULT(0, MNC_EXECUTE)}, // š of "&Šířka čáry"
        {L'S', OPTIONS, MAKELRESULT(0, MNC_EXECUTE)},
        {L'N', OPTIONS, MAKELRESULT(1, MNC_EXECUTE)},
        {L'q', OPTIONS, 0},
        {L'k', SYSTEM, MAKELRESULT(0, MNC_CLOSE)},
    };
    for (const CASE& c : cases) {
        HMENU menu = bar;
        WORD flags = 0;
        if (c.menu == SYSTEM) {
            menu = GetSystemMenu(run.window(), FALSE);
            flags = MF_SYSMENU;
        } else if (c.menu != BAR) {
            menu = run.open(bar, c.menu);
            flags = MF_POPUP;
        }
        EXPECT_EQ(c.expected, MENU_char(run.menu(), MAKEWPARAM(c.typed, flags), (LPARAM)menu)) << (char)c.typed;
    }
    // Through the window: an execute answer comes back unchanged.
    HMENU file = run.open(bar, 0);
    EXPECT_EQ(MAKELRESULT(6, MNC_EXECUTE), SendMessageW(run.window(), WM_MENUCHAR, MAKEWPARAM(L'K', MF_POPUP), (LPARAM)file));
}

// A popup's command comes after its menu closed: its handler still runs. Entries without a
// handler, and controls' commands, are left to the window.
TEST(Menu, CommandsRunTheirHandlers) {
    SAMPLER_RUN run;
    HMENU file = run.open(run.bar(), 0);
    run.open(file, 4);
    SendMessageW(run.window(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    int32_t before = run.log()->count;
    SendMessageW(run.window(), WM_COMMAND, SAMPLER_ADD_LINE, 0);
    ASSERT_EQ(before + 1, run.log()->count);
    EXPECT_STREQ("Řádek záznamu č. 1", run.log()->lines[before]);

    EXPECT_EQ(0, MENU_command(run.menu(), SAMPLER_PLAIN));
    EXPECT_EQ(0, SendMessageW(run.window(), WM_COMMAND, SAMPLER_ADD_LINE, (LPARAM)run.window()));
    EXPECT_EQ(before + 1, run.log()->count);

    // The closed menu's levels keep serving commands until the next menu opens.
    EXPECT_EQ(1, MENU_command(run.menu(), SAMPLER_ADD_LINE));
    EXPECT_EQ(before + 2, run.log()->count);
}

// A state change of a top-level function rebuilds the bar; a popup shows its entries' new
// states when it opens again.
TEST(Menu, FunctionStatesShowInTheMenu) {
    SAMPLER_RUN run;
    // Each command comes from the options popup, opened just before as the user would.
    auto command = [&](int32_t id) {
        run.open(run.bar(), 1);
        SendMessageW(run.window(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageW(run.window(), WM_COMMAND, (WPARAM)id, 0);
    };
    auto help_greyed = [&] { return (item(run.bar(), 2).fState & MF_GRAYED) != 0; };
    EXPECT_FALSE(help_greyed());
    command(SAMPLER_TOGGLE_HELP);
    EXPECT_TRUE(help_greyed());
    EXPECT_EQ(3, GetMenuItemCount(run.bar()));
    command(SAMPLER_TOGGLE_HELP);
    EXPECT_FALSE(help_greyed());
    EXPECT_EQ((UINT)MFT_RIGHTJUSTIFY, item(run.bar(), 2).fType & MFT_RIGHTJUSTIFY);

    command(SAMPLER_TOGGLE_CHECK);
    EXPECT_TRUE(item(run.open(run.bar(), 1), 0).fState & MF_CHECKED);
    command(SAMPLER_TOGGLE_CHECK);
    EXPECT_FALSE(item(run.open(run.bar(), 1), 0).fState & MF_CHECKED);
}

// Item size from the text's extent; drawing: the icon transparent where light grey, the
// embossed look of a greyed icon, the highlight over the text part or the whole item.
TEST(Menu, OwnerDrawnItems) {
    SAMPLER_RUN run;
    HMENU file = run.open(run.bar(), 0);
    run.open(file, 4);
    HMENU more = GetSubMenu(file, 4);

    const char* exit_text = MSG_menu_text(SAMPLER_EXIT);
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemData = (ULONG_PTR)exit_text;
    SendMessageW(run.window(), WM_MEASUREITEM, 0, (LPARAM)&mis);
    SIZE size = {};
    {
        WINDOW_DC dc(run.window());
        std::wstring w = WIDE_w(exit_text);
        GetTextExtentPoint32W(dc.get(), w.c_str(), (int)w.size(), &size);
    }
    EXPECT_EQ((UINT)size.cx + 25, mis.itemWidth);
    EXPECT_EQ((UINT)(size.cy < 20 ? 20 : size.cy), mis.itemHeight);

    WINDOW_DC screen(run.window());
    MEMORY_DC dc(screen.get());
    HOLD_BITMAP picture(CreateCompatibleBitmap(screen.get(), 200, 24));
    SELECT_SCOPE selected(dc.get(), picture.get());
    auto draw = [&](HMENU menu, int32_t id, UINT state) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_MENU;
        dis.itemID = (UINT)id;
        dis.itemState = state;
        dis.hwndItem = (HWND)menu;
        dis.hDC = dc.get();
        dis.rcItem = {0, 0, 200, 24};
        dis.itemData = (ULONG_PTR)MSG_menu_text(id);
        return SendMessageW(run.window(), WM_DRAWITEM, 0, (LPARAM)&dis);
    };
    COLORREF menu_colour = GetNearestColor(dc.get(), GetSysColor(COLOR_MENU));
    COLORREF highlight = GetNearestColor(dc.get(), GetSysColor(COLOR_HIGHLIGHT));

    // The window icon: light-grey corner, black frame, blue caption (icon at 4, 2).
    ASSERT_EQ(1, draw(file, SAMPLER_CONTROLS_SCREEN, 0));
    EXPECT_EQ(menu_colour, GetPixel(dc.get(), 4, 2));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc.get(), 4 + 1, 2 + 2));
    EXPECT_EQ(RGB(0, 0, 128), GetPixel(dc.get(), 4 + 5, 2 + 3));
    EXPECT_EQ(menu_colour, GetPixel(dc.get(), 190, 12));

    // Greyed: the red disc becomes the button shadow.
    draw(more, SAMPLER_DISABLED, ODS_GRAYED);
    EXPECT_EQ(GetNearestColor(dc.get(), GetSysColor(COLOR_BTNSHADOW)), GetPixel(dc.get(), 4 + 7, 2 + 7));

    // Selected with an icon: the text part in the highlight colour, the icon cell not.
    draw(file, SAMPLER_CONTROLS_SCREEN, ODS_SELECTED);
    EXPECT_EQ(highlight, GetPixel(dc.get(), 190, 12));
    EXPECT_EQ(menu_colour, GetPixel(dc.get(), 0, 12));

    // Selected without an icon: the whole item; checked: the text part only.
    draw(file, SAMPLER_EXIT, ODS_SELECTED);
    EXPECT_EQ(highlight, GetPixel(dc.get(), 0, 12));
    draw(more, SAMPLER_PLAIN, ODS_SELECTED | ODS_CHECKED);
    EXPECT_EQ(menu_colour, GetPixel(dc.get(), 0, 12));
    EXPECT_EQ(highlight, GetPixel(dc.get(), 190, 12));

    // Not a menu item, or a control's id: not ours.
    DRAWITEMSTRUCT other = {};
    other.CtlType = ODT_BUTTON;
    EXPECT_EQ(0, MENU_draw_item(run.menu(), 0, &other));
}

namespace {
C_MENU* tracked_menu = nullptr;
std::vector<std::string> tracked_items;
void CALLBACK look_and_close(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    tracked_items = texts(tracked_menu->levels[1].menu);
    EndMenu();
}
} // namespace

// A popup at a point is built like a submenu while the system tracks it.
TEST(Menu, PopupAtAPoint) {
    SAMPLER_RUN run;
    PFU_ENTRY table[5] = {};
    table[0].state = PFU_SEPARATOR;
    table[1].id = SAMPLER_ABOUT;
    table[2].state = PFU_SEPARATOR;
    table[3].id = SAMPLER_EXIT;
    table[4].state = PFU_END;
    tracked_menu = run.menu();
    tracked_items.clear();
    SetForegroundWindow(run.window());
    SetTimer(nullptr, 0, 300, look_and_close);
    EXPECT_EQ(1, run.main()->show_popup_menu(table, 100, 100));
    EXPECT_EQ(std::vector<std::string>({"&O vzorníku", "-", "&Konec"}), tracked_items);
}
