// The tree template: a tree view whose items the caller names by ids of its own.
#include <string>

#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin2/scr1.h"
#include "win/we.h"

// Lets callers work on a tree view through their own integer ids while the control knows only item
// handles. A table in the template pairs each id with its handle: TREE_add appends a pair,
// handle_of turns ids into handles for outgoing messages, and entry_of turns the control's answers
// back into ids. Table and control must therefore change together, which is why removal clears the
// slots of a whole subtree. Both lookups scan the table from the start, so their cost grows with
// the number of items added.
static const char SRC[] = "..\\swin2\\wt_tree";

enum { GROWTH = 100 };

C_WT_TREE::C_WT_TREE(C_SCR1* s, int32_t i, int32_t px, int32_t py, int32_t w, int32_t h)
    : C_WT_UNI(s, WT_TREE, i, px, py, w, h, "SysTreeView32", WT_STYLE_TREE, WS_EX_CLIENTEDGE) {
    ST_copy(text, "Tree View", WT_TEXT_MAX);
    // The tree view's window class must be registered before a window of that class can be
    // created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
}

C_WT_TREE::~C_WT_TREE() {
    // Only the id table is freed here; the tree items belong to the control.
    MM_free(items, SRC, __LINE__);
    items = nullptr;
}

static HTREEITEM handle_of(C_WT_TREE* t, int32_t id) {
    for (int32_t i = 0; i < t->count; i++)
        if (t->items[i].id == id && t->items[i].item) return t->items[i].item;
    return nullptr;
}

static WT_TREE_ITEM* entry_of(C_WT_TREE* t, HTREEITEM item) {
    // Removed slots hold a null handle, so without the test on item a null handle would match the
    // first of them.
    for (int32_t i = 0; i < t->count; i++)
        if (item && t->items[i].item == item) return &t->items[i];
    return nullptr;
}

int16_t TREE_clear(C_WT_TREE* t) {
    if (WE_BROKEN(!t)) return 0;
    // Deleting TVI_ROOT empties the whole control. The table is dropped even without a window,
    // although the answer is then 0.
    bool done = t->window && SendMessageW(t->window, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
    MM_free(t->items, SRC, __LINE__);
    t->items = nullptr;
    t->count = t->capacity = 0;
    return done ? 1 : 0;
}

int16_t TREE_add(C_WT_TREE* t, int32_t parent, int32_t id, const char* text) {
    if (WE_BROKEN(!t || !text || !t->window)) return 0;
    // Ids must be unique, because handle_of stops at the first match and a second item with the
    // same id could not be reached.
    if (WE_BROKEN(handle_of(t, id) != nullptr)) return 0;
    HTREEITEM parent_item = TVI_ROOT;
    // A parent of -1 means the top level; any other parent must have been added before its
    // children.
    if (parent != -1) {
        parent_item = handle_of(t, parent);
        if (WE_BROKEN(!parent_item)) return 0;
    }
    // Room is made before the control is touched, so a failed allocation leaves no item without an
    // id. Capacity goes 0, 100, 200 and so on. Removed slots are not reused, so count is the
    // number of slots used since the last clear, not the number of items.
    if (t->count == t->capacity) {
        WT_TREE_ITEM* grown =
            (WT_TREE_ITEM*)MM_calloc(t->count + GROWTH, (int32_t)sizeof(WT_TREE_ITEM), SRC, __LINE__);
        if (!grown) return 0;
        for (int32_t i = 0; i < t->count; i++)
            grown[i] = t->items[i];
        MM_free(t->items, SRC, __LINE__);
        t->items = grown;
        t->capacity = t->count + GROWTH;
    }
    std::wstring w = WIDE_w(text);
    TVINSERTSTRUCTW in = {};
    in.hParent = parent_item;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_STATE;
    in.item.pszText = &w[0];
    // The item is marked expanded from the start, so children added later show without a call to
    // TREE_expand.
    in.item.state = in.item.stateMask = TVIS_EXPANDED;
    HTREEITEM item = (HTREEITEM)SendMessageW(t->window, TVM_INSERTITEMW, 0, (LPARAM)&in);
    if (!item) return 0;
    t->items[t->count++] = {id, item};
    return 1;
}

// Forgets an item and everything below it in the table.
static void forget(C_WT_TREE* t, HTREEITEM item) {
    HTREEITEM child;
    // Asks for the first child each time, because the previous one has just been deleted; that
    // deletion is what ends the loop. With children B and C under A, B goes first, then C, and
    // then A's slot is cleared. A itself is left in the control for the caller to delete.
    while ((child = (HTREEITEM)SendMessageW(t->window, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item)) != nullptr) {
        forget(t, child);
        SendMessageW(t->window, TVM_DELETEITEM, 0, (LPARAM)child);
    }
    if (WT_TREE_ITEM* e = entry_of(t, item)) *e = {-1, nullptr};
}

int16_t TREE_remove(C_WT_TREE* t, int32_t id) {
    if (WE_BROKEN(!t)) return 0;
    HTREEITEM item = handle_of(t, id);
    if (!item || !t->window) return 0;
    // Must come before the deletion below, since the children can only be found while the item
    // still exists.
    forget(t, item);
    return SendMessageW(t->window, TVM_DELETEITEM, 0, (LPARAM)item) ? 1 : 0;
}

// One tree-view message on an item; false for an unknown id.
static int16_t on_item(C_WT_TREE* t, int32_t id, UINT message, WPARAM wparam) {
    HTREEITEM item = t ? handle_of(t, id) : nullptr;
    if (!item || !t->window) return 0;
    return SendMessageW(t->window, message, wparam, (LPARAM)item) ? 1 : 0;
}

int16_t TREE_select(C_WT_TREE* t, int32_t id) { return on_item(t, id, TVM_SELECTITEM, TVGN_CARET); }
int16_t TREE_ensure_visible(C_WT_TREE* t, int32_t id) {
    HTREEITEM item = t ? handle_of(t, id) : nullptr;
    if (!item || !t->window) return 0;
    // The answer tells whether the view scrolled, not whether the call worked, so it is ignored
    // and on_item is not used.
    SendMessageW(t->window, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
    return 1;
}
int16_t TREE_expand(C_WT_TREE* t, int32_t id) { return on_item(t, id, TVM_EXPAND, TVE_EXPAND); }
int16_t TREE_collapse(C_WT_TREE* t, int32_t id) { return on_item(t, id, TVM_EXPAND, TVE_COLLAPSE); }
int16_t TREE_toggle(C_WT_TREE* t, int32_t id) { return on_item(t, id, TVM_EXPAND, TVE_TOGGLE); }
// The same message as TREE_select; the flag makes it scroll the item to the top and leave the
// selection alone.
int16_t TREE_scroll_to(C_WT_TREE* t, int32_t id) { return on_item(t, id, TVM_SELECTITEM, TVGN_FIRSTVISIBLE); }

// The item related to `from` (null: the whole tree) turned back into its user id.
static int16_t related(C_WT_TREE* t, HTREEITEM from, WPARAM how, int32_t* out) {
    // Set first, so that each failure with a usable out leaves -1 in it.
    if (out) *out = -1;
    if (!t || !t->window || !out) return 0;
    HTREEITEM item = (HTREEITEM)SendMessageW(t->window, TVM_GETNEXTITEM, how, (LPARAM)from);
    WT_TREE_ITEM* e = entry_of(t, item);
    if (!e) return 0;
    *out = e->id;
    return 1;
}

static int16_t related_to(C_WT_TREE* t, int32_t id, WPARAM how, int32_t* out) {
    HTREEITEM from = t ? handle_of(t, id) : nullptr;
    // An unknown id must stop here, because related would take a null handle as a question about
    // the whole tree.
    if (!from) {
        if (out) *out = -1;
        return 0;
    }
    return related(t, from, how, out);
}

int16_t TREE_selected(C_WT_TREE* t, int32_t* id) { return related(t, nullptr, TVGN_CARET, id); }
int16_t TREE_first_visible(C_WT_TREE* t, int32_t* id) { return related(t, nullptr, TVGN_FIRSTVISIBLE, id); }
int16_t TREE_root(C_WT_TREE* t, int32_t* id) { return related(t, nullptr, TVGN_ROOT, id); }
int16_t TREE_first_child(C_WT_TREE* t, int32_t id, int32_t* out) { return related_to(t, id, TVGN_CHILD, out); }
int16_t TREE_next(C_WT_TREE* t, int32_t id, int32_t* out) { return related_to(t, id, TVGN_NEXT, out); }
int16_t TREE_previous(C_WT_TREE* t, int32_t id, int32_t* out) { return related_to(t, id, TVGN_PREVIOUS, out); }
int16_t TREE_parent(C_WT_TREE* t, int32_t id, int32_t* out) { return related_to(t, id, TVGN_PARENT, out); }

int16_t TREE_get_text(C_WT_TREE* t, int32_t id, char* buffer, int32_t size) {
    HTREEITEM item = t ? handle_of(t, id) : nullptr;
    if (!item || !t->window || !buffer || size <= 0) return 0;
    wchar_t w[WT_EDIT_MAX + 1] = {};
    TVITEMW it = {};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = w;
    // The size counts the terminator, so longer item text is cut to WT_EDIT_MAX characters before
    // it is converted.
    it.cchTextMax = WT_EDIT_MAX + 1;
    if (!SendMessageW(t->window, TVM_GETITEMW, 0, (LPARAM)&it)) return 0;
    ST_fill(buffer, size, WIDE_n(w).c_str());
    return 1;
}

int16_t TREE_set_text(C_WT_TREE* t, int32_t id, const char* text) {
    HTREEITEM item = t ? handle_of(t, id) : nullptr;
    if (!item || !t->window || !text) return 0;
    std::wstring w = WIDE_w(text);
    TVITEMW it = {};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = &w[0];
    return SendMessageW(t->window, TVM_SETITEMW, 0, (LPARAM)&it) ? 1 : 0;
}

int16_t TREE_item_rect(C_WT_TREE* t, int32_t id, RECT* rect) {
    HTREEITEM item = t ? handle_of(t, id) : nullptr;
    if (!item || !t->window || !rect) return 0;
    *(HTREEITEM*)rect = item; // the message takes the item in the rectangle's place
    // TRUE asks for the rectangle of the text alone, not the full line. An item hidden under a
    // collapsed parent gives 0, and rect then still starts with the handle's bits and must not be
    // used.
    return SendMessageW(t->window, TVM_GETITEMRECT, TRUE, (LPARAM)rect) ? 1 : 0;
}

static int16_t number(C_WT_TREE* t, UINT message, int32_t* out) {
    // Unlike related, a failure here leaves *out unchanged.
    if (!t || !t->window || !out) return 0;
    *out = (int32_t)SendMessageW(t->window, message, 0, 0);
    return 1;
}
int16_t TREE_count(C_WT_TREE* t, int32_t* out) { return number(t, TVM_GETCOUNT, out); }
// Counts how many items fit fully in the window, which can be more than the tree holds.
int16_t TREE_visible_count(C_WT_TREE* t, int32_t* out) { return number(t, TVM_GETVISIBLECOUNT, out); }
