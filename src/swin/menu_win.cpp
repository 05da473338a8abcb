// Menus from function tables.
#include "swin/menu.h"

#include <cstring>
#include <vector>

#include "common/hold.h"
#include "common/mm.h"
#include "common/wide.h"
#include "swin/key.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "win/pfu.h"
#include "win/we.h"

// Builds menus on demand from tables of entries and routes what Windows reports about them back to
// those entries. MENU_attach lays out the bar from the source's top-level table and hangs an empty
// popup on each entry with a submenu; MENU_init_popup fills such a popup when it opens and records
// it in `levels`. Help texts, drawing, mnemonics and commands then look a handle or id up in those
// levels. Several lookups turn a menu position into an index of items_of, so the two must stay in
// step.
static const char SRC[] = "..\\swin\\menu";

enum { HIDDEN_ON_BAR = PFU_SEPARATOR | PFU_SEPARATOR2 | PFU_HIDDEN | PFU_UNAVAILABLE };
// Pixels within a popup item. The 20-pixel cell starts 2 in and the 16-pixel icon 4 in, leaving 2
// around it; the text at 25 is clear of the cell's end at 22.
enum { TEXT_LEFT = 25, CELL = 20, ICON = 16, ICON_X = 4, ICON_Y = 2 };
static const COLORREF ICON_TRANSPARENT = RGB(192, 192, 192);

static bool at_end(const PFU_ENTRY* e) {
    return (e->state & PFU_END) != 0;
}
static bool is_separator(const PFU_ENTRY* e) {
    return (e->state & (PFU_SEPARATOR | PFU_SEPARATOR2)) != 0;
}

// The entries of a table item by item as they stand in a menu. On the bar: every entry
// neither separator, hidden nor unavailable. In a popup: hidden and unavailable entries
// skipped, separator runs given once, never first nor last.
static std::vector<PFU_ENTRY*> items_of(PFU_ENTRY* table, bool bar) {
    std::vector<PFU_ENTRY*> items;
    if (!table) return items;
    for (PFU_ENTRY* e = table; !at_end(e); e++) {
        if (bar) {
            if (!(e->state & HIDDEN_ON_BAR)) items.push_back(e);
            continue;
        }
        if (e->state & (PFU_HIDDEN | PFU_UNAVAILABLE)) continue;
        // The test is against the last entry kept, not the last one read, so hidden entries
        // between two separators do not keep both. Separator, A, separator, hidden B, separator,
        // C, separator gives A, separator, C; the last one is dropped after the loop.
        if (is_separator(e) && (items.empty() || is_separator(items.back()))) continue;
        items.push_back(e);
    }
    if (!bar && !items.empty() && is_separator(items.back())) items.pop_back();
    return items;
}

static std::vector<PFU_ENTRY*> level_items(C_MENU* m, int32_t level) {
    return items_of(m->levels[level].table, level == 0);
}

// Position of the bar's first item of ours: 1 when something else (a system icon) leads.
static int32_t bar_offset(C_MENU* m) {
    if (!m->bar) return 0;
    // The count includes items Windows added: 4 items against 3 entries means one leads, and entry
    // 0 stands at position 1. This holds only while the bar matches top_entries.
    int n = GetMenuItemCount(m->bar);
    return n > (int)items_of(m->top_entries, true).size() ? 1 : 0;
}

static const char* menu_text(const C_MENU* m, int32_t id) {
    return m->source && m->source->menu_text ? m->source->menu_text(id) : "";
}
static const char* help_text(const C_MENU* m, int32_t id) {
    return m->source && m->source->help_text ? m->source->help_text(id) : "";
}

// Records at or above `depth` stay in the array after a menu closes, so the search stops at
// `depth` rather than match a stale handle.
static int32_t find_level(C_MENU* m, HMENU menu) {
    if (!menu) return -1;
    for (int32_t i = 0; i < m->depth && i < MENU_LEVELS; i++)
        if (m->levels[i].menu == menu) return i;
    return -1;
}

int16_t MENU_create(C_MENU*& menu, MENU_SOURCE* source) {
    menu = (C_MENU*)MM_calloc(1, sizeof(C_MENU), SRC, __LINE__);
    if (!menu) {
        WE_no_memory();
        return 0;
    }
    menu->source = source;
    return 1;
}

void MENU_destroy(C_MENU*& menu) {
    if (!menu) return;
    // A bar on a window goes with the window; one kept off it is ours to free.
    if (menu->bar && !(menu->window && IsWindow(menu->window) && GetMenu(menu->window) == menu->bar))
        DestroyMenu(menu->bar);
    MM_free(menu, SRC, __LINE__);
    menu = nullptr;
}

// Position 0 is deleted each time because the rest move down. DeleteMenu also destroys a popup
// hanging from the item, so nested popups do not leak.
static void empty_menu(HMENU menu) {
    for (int n = GetMenuItemCount(menu); n > 0; n--)
        DeleteMenu(menu, 0, MF_BYPOSITION);
}

// An item's command id, or a new empty popup for an entry with a submenu; greyed when
// the entry is disabled.
static UINT_PTR item_id(PFU_ENTRY* e, UINT* flags) {
    if (e->state & PFU_DISABLED) *flags |= MF_GRAYED;
    // Going through uint32_t stops a negative id from being sign-extended into a 64-bit UINT_PTR:
    // -1 becomes 0xFFFFFFFF.
    if (!e->submenu) return (UINT_PTR)(uint32_t)e->id;
    *flags |= MF_POPUP;
    // The popup belongs to the menu it is appended to and is destroyed with it. It stays empty
    // until MENU_init_popup recognises its handle.
    return (UINT_PTR)CreatePopupMenu();
}

int16_t MENU_attach(C_MENU* m, HWND window) {
    if (WE_BROKEN(!m)) return 0;
    m->window = window;
    if (m->bar) {
        // The old items are counted and removed while top_entries is still the old table. Deleting
        // at one fixed offset takes the next item each time and leaves a leading system icon
        // alone.
        size_t n = items_of(m->top_entries, true).size();
        int32_t offset = bar_offset(m);
        for (size_t i = 0; i < n; i++)
            DeleteMenu(m->bar, offset, MF_BYPOSITION);
    }
    PFU_ENTRY* table = m->source && m->source->top_entries ? m->source->top_entries(m->source) : nullptr;
    m->top_entries = table;
    // The old popups went with their items, so their records are void. Clearing closed_depth as
    // well stops MENU_command from searching their tables.
    m->depth = 1;
    m->closed_depth = 0;
    m->levels[0] = {m->bar, table, -1};
    if (!table) {
        MENU_remove(m);
        return 1;
    }
    if (!m->bar) m->bar = CreateMenu();
    if (!m->bar) return 0;
    m->levels[0].menu = m->bar;
    for (PFU_ENTRY* e : items_of(table, true)) {
        UINT flags = MF_STRING;
        if (e->state & PFU_RIGHT) flags |= MF_RIGHTJUSTIFY;
        UINT_PTR id = item_id(e, &flags);
        // AppendMenuW copies the text of a string item, so the temporary may end here.
        AppendMenuW(m->bar, flags, id, WIDE_w(menu_text(m, e->id)).c_str());
    }
    if (window) {
        bool show = !m->source || m->source->show_bar;
        // The bar is set only on a change, but redrawn each time, since changed items do not show
        // until DrawMenuBar.
        if (GetMenu(window) != (show ? m->bar : nullptr)) SetMenu(window, show ? m->bar : nullptr);
        DrawMenuBar(window);
    }
    return 1;
}

void MENU_remove(C_MENU* m) {
    if (!m || !m->window) return;
    SetMenu(m->window, nullptr);
    DrawMenuBar(m->window);
}

// Rebuilds the bar when the id is one of its entries, hidden ones included. Other ids need
// nothing, as popups are filled anew at each opening.
int16_t MENU_refresh(C_MENU* m, int32_t id) {
    if (!m || !m->top_entries) return 1;
    for (PFU_ENTRY* e = m->top_entries; !at_end(e); e++)
        if (e->id == id) return MENU_attach(m, m->window);
    return 1;
}

// Fills a popup from its table; the items' data are their menu texts.
static void fill_popup(const C_MENU* m, HMENU popup, PFU_ENTRY* table) {
    for (PFU_ENTRY* e : items_of(table, false)) {
        if (is_separator(e)) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_OWNERDRAW;
        if (e->state & PFU_CHECKED) flags |= MF_CHECKED;
        UINT_PTR id = item_id(e, &flags);
        // The pointer itself becomes the item's data, so the text must outlive the popup.
        // MENU_draw_item gets it back and finds the entry by it.
        AppendMenuW(popup, flags, id, (LPCWSTR)menu_text(m, e->id));
    }
}

// Records the popup as the level below `parent` with its table; deeper levels are cut off.
static bool open_level(C_MENU* m, int32_t parent, HMENU popup, PFU_ENTRY* table, int32_t index) {
    int32_t level = parent + 1;
    // Levels run from 0 to 9; a popup below level 9 is refused before anything is written.
    if (WE_BROKEN(level >= MENU_LEVELS)) return false;
    m->levels[level] = {popup, table, index};
    m->depth = level + 1;
    return true;
}

LRESULT MENU_init_popup(C_MENU* m, HMENU popup, LPARAM lparam) {
    if (!m || HIWORD(lparam) == 1) return 0;
    int32_t parent = -1, index = -1;
    int32_t offset = bar_offset(m);
    std::vector<PFU_ENTRY*> bar = items_of(m->top_entries, true);
    // Windows passes just the popup's handle, so its parent is the open menu that has it as a
    // submenu. A hit on the bar sets the depth back to 1, which drops popups left from a
    // neighbouring item.
    for (size_t i = 0; i < bar.size() && m->bar; i++)
        if (GetSubMenu(m->bar, (int)i + offset) == popup) {
            parent = 0;
            index = (int32_t)i;
            m->depth = 1;
            break;
        }
    // Popups need no offset, as all their items come from fill_popup. A popup made by
    // MENU_popup_at is nobody's submenu, so it ends in the return below with its items untouched.
    for (int32_t level = 1; parent < 0 && level < m->depth && level < MENU_LEVELS; level++) {
        int n = GetMenuItemCount(m->levels[level].menu);
        for (int i = 0; i < n; i++)
            if (GetSubMenu(m->levels[level].menu, i) == popup) {
                parent = level;
                index = i;
                break;
            }
    }
    if (parent < 0) return 0;
    // A popup opened earlier still holds its old items. Their nested popups are destroyed here
    // too, and open_level cuts off the deeper records.
    empty_menu(popup);
    std::vector<PFU_ENTRY*> items = parent == 0 ? bar : level_items(m, parent);
    if (index >= (int32_t)items.size()) return 0;
    PFU_ENTRY* e = items[index];
    if (WE_BROKEN(!e->submenu)) return 0;
    // Asked at each opening, so the provider may give another table or new states. A null table
    // leaves the popup empty.
    PFU_ENTRY* table = e->submenu(m->source);
    if (!open_level(m, parent, popup, table, index)) return 0;
    fill_popup(m, popup, table);
    return 0;
}

static void clear_help(C_MENU* m) {
    SBAR_clear(m->status_bar, 0);
    m->help_shown = 0;
}

LRESULT MENU_select(C_MENU* m, WPARAM wparam, LPARAM lparam) {
    if (!m) return 0;
    UINT flags = HIWORD(wparam);
    if (flags == 0xFFFF && lparam == 0) {
        clear_help(m);
        // A command can arrive after this message, so the depth is saved before it is cut. With
        // the bar, a popup and a nested popup open, closed_depth becomes 3 and all three tables
        // can still be searched.
        if (m->depth > 1) m->closed_depth = m->depth;
        m->depth = 1;
        return 0;
    }
    if (flags & MF_SYSMENU) {
        clear_help(m);
        return 0;
    }
    int32_t level = find_level(m, (HMENU)lparam);
    if (level < 0) return 0;
    std::vector<PFU_ENTRY*> items = level_items(m, level);
    PFU_ENTRY* found = nullptr;
    if (flags & MF_POPUP) {
        // For an item that opens a popup the low word is a position; for others it is a command
        // id.
        int32_t position = LOWORD(wparam) - (level == 0 ? bar_offset(m) : 0);
        if (position >= 0 && position < (int32_t)items.size()) found = items[position];
    } else {
        // The message carries only 16 bits of the id: 70000 arrives as 4464, so the entry's id is
        // cut the same way.
        for (PFU_ENTRY* e : items)
            if (!is_separator(e) && (uint16_t)e->id == LOWORD(wparam)) {
                found = e;
                break;
            }
    }
    if (!found) return 0;
    SBAR_set_text(m->status_bar, 0, help_text(m, found->id));
    m->help_shown = 1;
    return 0;
}

int16_t MENU_measure_item(HWND window, WPARAM id, MEASUREITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_MENU || id != 0 || !item->itemData) return 0;
    WINDOW_DC dc(window);
    if (!dc) return 0;
    std::wstring text = WIDE_w((const char*)item->itemData);
    SIZE size = {};
    GetTextExtentPoint32W(dc.get(), text.c_str(), (int)text.size(), &size);
    item->itemWidth = (UINT)size.cx + TEXT_LEFT;
    // At least the cell's height, so that the icon fits beside a small font.
    item->itemHeight = (UINT)(size.cy < (LONG)CELL ? (LONG)CELL : size.cy);
    return 1;
}

// The entry of the level whose menu text is the item's text.
static PFU_ENTRY* entry_by_text(C_MENU* m, int32_t level, const char* text) {
    // Comparing pointers first tells apart two entries with equal words in separate strings.
    // Comparing characters is the fallback for a source that returns another copy on a later call.
    for (PFU_ENTRY* e : level_items(m, level))
        if (!is_separator(e) && menu_text(m, e->id) == text) return e;
    for (PFU_ENTRY* e : level_items(m, level))
        if (!is_separator(e) && strcmp(menu_text(m, e->id), text) == 0) return e;
    return nullptr;
}

// Paints `colour` wherever the monochrome mask is black, leaving the rest.
static void paint_mask(HDC dc, HDC mask, int x, int y, int w, int h, COLORREF colour) {
    HOLD_BRUSH brush(CreateSolidBrush(colour));
    SELECT_SCOPE selected(dc, brush.get());
    // A blit from a one-bit DC turns black bits into the text colour and white ones into the
    // background colour. The raster code computes ((D xor P) and S) xor P: P where S is all zeros,
    // D where it is all ones. Any other two colours would mix into the result.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, w, h, mask, 0, 0, 0x00B8074A); // PSDPxax: pattern where the source is black
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

// The embossed look of a disabled picture given as a mask.
static void emboss(HDC dc, HDC mask, int x, int y, int w, int h) {
    // The highlight goes first, one pixel down and right; the shadow then covers it except along
    // the edge.
    paint_mask(dc, mask, x + 1, y + 1, w, h, GetSysColor(COLOR_BTNHIGHLIGHT));
    paint_mask(dc, mask, x, y, w, h, GetSysColor(COLOR_BTNSHADOW));
}

// The icon: transparent where light grey, or embossed when greyed.
static void draw_icon(HDC dc, HBITMAP icon, int x, int y, bool greyed) {
    MEMORY_DC source(dc);
    SELECT_SCOPE with_icon(source.get(), icon);
    if (!greyed) {
        TransparentBlt(dc, x, y, ICON, ICON, source.get(), 0, 0, ICON, ICON, ICON_TRANSPARENT);
        return;
    }
    MEMORY_DC mask(dc);
    HOLD_BITMAP mono(CreateBitmap(ICON, ICON, 1, 1, nullptr));
    // Locals end in reverse order, so the selections are undone before the bitmaps and DCs they
    // use are released.
    SELECT_SCOPE with_mono(mask.get(), mono.get());
    SetBkColor(source.get(), ICON_TRANSPARENT); // light grey becomes white, the rest black
    BitBlt(mask.get(), 0, 0, ICON, ICON, source.get(), 0, 0, SRCCOPY);
    emboss(dc, mask.get(), x, y, ICON, ICON);
}

static void draw_check(HDC dc, int x, int y, bool greyed, COLORREF colour) {
    int w = GetSystemMetrics(SM_CXMENUCHECK), h = GetSystemMetrics(SM_CYMENUCHECK);
    // The tick is drawn black on white into a one-bit mask, which lets it take any colour or be
    // embossed.
    MEMORY_DC mask(dc);
    HOLD_BITMAP mono(CreateBitmap(w, h, 1, 1, nullptr));
    SELECT_SCOPE with_mono(mask.get(), mono.get());
    RECT r = {0, 0, w, h};
    DrawFrameControl(mask.get(), &r, DFC_MENU, DFCS_MENUCHECK);
    if (greyed)
        emboss(dc, mask.get(), x, y, w, h);
    else
        paint_mask(dc, mask.get(), x, y, w, h, colour);
}

static void fill(HDC dc, const RECT& r, int colour) {
    FillRect(dc, &r, GetSysColorBrush(colour));
}

int16_t MENU_draw_item(C_MENU* m, WPARAM id, DRAWITEMSTRUCT* item) {
    if (!m || !item || item->CtlType != ODT_MENU || id != 0 || !item->itemData) return 0;
    const char* text = (const char*)item->itemData;
    // For a menu item hwndItem holds the menu's handle. If no level has it, the text is still
    // drawn, without an icon.
    int32_t level = find_level(m, (HMENU)item->hwndItem);
    PFU_ENTRY* e = level < 0 ? nullptr : entry_by_text(m, level, text);
    HINSTANCE instance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    HOLD_BITMAP icon;
    // The entry's id is also the resource id of its bitmap. MAKEINTRESOURCEW carries 16 bits,
    // hence the range.
    if (e && e->id > 0 && e->id <= 0xFFFF && FindResourceW(instance, MAKEINTRESOURCEW(e->id), (LPCWSTR)RT_BITMAP))
        icon.reset((HBITMAP)LoadImageW(instance, MAKEINTRESOURCEW(e->id), IMAGE_BITMAP, 0, 0, 0));

    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    bool greyed = (item->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    bool checked = (item->itemState & ODS_CHECKED) != 0;
    // The highlight starts at 23, one pixel past the cell, so the cell's edge stands on the menu
    // colour.
    RECT text_part = {r.left + TEXT_LEFT - 2, r.top, r.right, r.bottom};
    RECT cell = {r.left + 2, r.top, r.left + 2 + CELL, r.top + CELL};
    fill(dc, r, COLOR_MENU);
    // With an icon, the sunken cell alone shows the check; the tick is drawn only where no icon
    // takes its place.
    if (icon) {
        if (selected) {
            fill(dc, text_part, COLOR_HIGHLIGHT);
            DrawEdge(dc, &cell, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        } else if (checked) {
            DrawEdge(dc, &cell, BDR_SUNKENOUTER, BF_RECT);
        }
        draw_icon(dc, icon.get(), r.left + ICON_X, r.top + ICON_Y, greyed);
    } else {
        if (selected) fill(dc, checked ? text_part : r, COLOR_HIGHLIGHT);
        if (checked) {
            DrawEdge(dc, &cell, BDR_SUNKENOUTER, BF_RECT);
            draw_check(dc, r.left + 6, r.top + 4, greyed, GetSysColor(COLOR_MENUTEXT));
        }
    }

    std::wstring wide = WIDE_w(text);
    RECT t = {r.left + TEXT_LEFT, r.top, r.right, r.bottom};
    // Without DT_NOPREFIX, DrawTextW turns the '&' into an underline below the mnemonic.
    UINT format = DT_SINGLELINE | DT_VCENTER;
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old = GetTextColor(dc);
    if (selected) {
        SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT));
        DrawTextW(dc, wide.c_str(), -1, &t, format);
    } else if (greyed) {
        RECT moved = {t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawTextW(dc, wide.c_str(), -1, &moved, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, wide.c_str(), -1, &t, format);
    } else {
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        DrawTextW(dc, wide.c_str(), -1, &t, format);
    }
    SetTextColor(dc, old);
    SetBkMode(dc, mode);
    return 1;
}

LRESULT MENU_char(C_MENU* m, WPARAM wparam, LPARAM lparam) {
    // The reply holds the action in its high word and an item position in its low word.
    const LRESULT close = MNC_CLOSE << 16, execute = MNC_EXECUTE << 16;
    if (!m || (HIWORD(wparam) & MF_SYSMENU)) return close;
    int32_t level = find_level(m, (HMENU)lparam);
    if (level < 0) return close;
    int b = WIDE_byte(LOWORD(wparam));
    char typed = KEY_fold(b < 0 ? 0 : (char)b);
    std::vector<PFU_ENTRY*> items = level_items(m, level);
    int32_t offset = level == 0 ? bar_offset(m) : 0;
    for (size_t i = 0; typed && i < items.size(); i++) {
        if (is_separator(items[i])) continue;
        const char* text = menu_text(m, items[i]->id);
        const char* amp = strchr(text, '&');
        // Behind a leading system icon, a match at index 2 answers with position 3. The first
        // entry with the letter wins.
        if (amp && amp[1] && KEY_fold(amp[1]) == typed) return execute + (LRESULT)(i + offset);
    }
    return level == 0 ? close + (LRESULT)items.size() : 0;
}

int16_t MENU_command(C_MENU* m, int32_t id) {
    if (!m) return 0;
    // `depth` covers a menu still open and closed_depth one that has closed, so the larger serves
    // both.
    int32_t levels = m->depth > m->closed_depth ? m->depth : m->closed_depth;
    for (int32_t level = 0; level < levels && level < MENU_LEVELS; level++) {
        PFU_ENTRY* table = m->levels[level].table;
        // The table is walked directly, not through items_of, so an entry left out of the menu
        // still answers to its id. Outer levels come first, and the first match with a handler
        // ends the search.
        for (PFU_ENTRY* e = table; e && !at_end(e); e++) {
            if (e->id != id || !e->handler || is_separator(e)) continue;
            e->handler(m->source);
            return 1;
        }
    }
    return 0;
}

int16_t MENU_popup_at(C_MENU* m, PFU_ENTRY* table, int32_t x, int32_t y) {
    if (WE_BROKEN(!m || !table)) return 0;
    HMENU popup = CreatePopupMenu();
    if (!popup) return 0;
    // Recorded as level 1, with index -1 because no item opened it; the lookups then treat it like
    // a popup of the bar.
    if (!open_level(m, 0, popup, table, -1)) {
        DestroyMenu(popup);
        return 0;
    }
    fill_popup(m, popup, table);
    {
        WGD_MODAL modal;
        // Returns once the menu has closed. The choice reaches the window as a separate command
        // message, possibly after the popup is destroyed; MENU_command needs the tables, not the
        // handle.
        TrackPopupMenu(popup, TPM_LEFTBUTTON, x, y, 0, m->window, nullptr);
    }
    DestroyMenu(popup);
    return 1;
}
