// The message text window.
#include "swin2/tw2.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/file.h"
#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "swin/fd.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "swin2/scr1.h"
#include "win/we.h"

// Keeps a growing list of text lines and shows, saves, loads and prints it. The list works without
// a window: added lines go through store_line, which copies them, and show_added, which refreshes
// bars, commands and view if a window is open. TW_open_window measures what came earlier, and
// window_proc then serves painting, scrolling and the system menu from the same object. Printing
// splits the list into pages in TW_print_pages and sends them to a TW_PAGES, here a printer
// context paired with a cancel window. That window is shared with the spooler's callback through
// one file-level pointer.
static const char SRC[] = "..\\swin2\\tw2";
static const char CLASS_NAME[] = "MESSAGE_TEXT_WINDOW_CLASS_NAME";
static const char SECTION[] = "TW_info_window";
enum { FONT_NAME_MAX = 32, SMALL_ICON = 23 };

static HINSTANCE instance() {
    return WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
}

// The value-initialised object starts with no window and no lines, so lines can be added before
// TW_open_window. The caller owns the result and releases it with TW_destroy.
TW_window* TW_create() {
    TW_window* tw = new (SRC, __LINE__) TW_window();
    if (!tw) {
        WE_no_memory();
        return nullptr;
    }
    tw->lines = (char**)MM_calloc(TW_FIRST_CAPACITY, sizeof(char*), SRC, __LINE__);
    if (!tw->lines) {
        MM_destroy(tw, SRC, __LINE__);
        WE_no_memory();
        return nullptr;
    }
    tw->variant = TW_EMBEDDED;
    tw->capacity = TW_FIRST_CAPACITY;
    tw->longest_chars = 1;
    return tw;
}

static void free_lines(TW_window* tw) {
    // Walks the whole capacity, not just the count, so the slots past the count must hold
    // something ST_free accepts. The array itself stays allocated for further lines.
    for (int32_t i = 0; i < tw->capacity; i++)
        ST_free(tw->lines[i]);
    tw->count = 0;
}

void TW_destroy(TW_window*& tw) {
    if (!tw) return;
    if (tw->window && IsWindow(tw->window)) {
        // The window must not outlive its object.
        HWND w = tw->window;
        // Unbinding comes first, so that the messages sent by DestroyWindow no longer reach an
        // object that is being taken apart.
        WINDOW_BINDING<TW_window>::unbind(w);
        DestroyWindow(w);
    }
    free_lines(tw);
    MM_free(tw->lines, SRC, __LINE__);
    ST_free(tw->title);
    MM_destroy(tw, SRC, __LINE__);
}

bool TW_printer_installed() {
    DWORD needed = 0, returned = 0;
    // With no buffer the call cannot deliver the list, but it still reports the bytes it would
    // need; that size is above zero as soon as one printer exists.
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &returned);
    return needed > 0;
}

// Measures in whatever font is selected into the context, so the caller has to select the list's
// font first.
static int32_t text_width(TW_window* tw, HDC dc, const char* text) {
    std::wstring w = WIDE_w(text);
    SIZE size = {};
    GetTextExtentPoint32W(dc, w.c_str(), (int)w.size(), &size);
    return size.cx;
}

static int32_t visible_lines(TW_window* tw) {
    // Whole lines only: 100 pixels at 16 per line give 6. Before the font has been measured the
    // height is 0 and so is the result.
    return tw->line_height > 0 ? tw->client_height / tw->line_height : 0;
}

static void update_scroll_bars(TW_window* tw) {
    if (!tw->window) return;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    // The position is left out of the mask, so a refresh keeps the view where it is unless the new
    // range forces it back.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // The vertical bar counts lines, the horizontal one pixels. With 50 lines and 20 visible the
    // range is 0 to 49 and the page 20, which lets the position reach 49 - 20 + 1 = 30.
    si.nMax = tw->count > 0 ? tw->count - 1 : 0;
    si.nPage = (UINT)visible_lines(tw);
    SetScrollInfo(tw->window, SB_VERT, &si, TRUE);
    si.nMax = tw->widest_px;
    si.nPage = (UINT)(tw->client_width > 0 ? tw->client_width : 0);
    SetScrollInfo(tw->window, SB_HORZ, &si, TRUE);
}

// Save and clear need lines; print needs lines and a printer.
static void enable_commands(TW_window* tw) {
    // The window is tested as well as the menu, because closing the window clears its handle but
    // leaves the menu handle in the object.
    if (!tw->window || tw->variant != TW_FLOATING || !tw->system_menu) return;
    UINT lines = tw->count > 0 ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(tw->system_menu, TW_CMD_SAVE, MF_BYCOMMAND | lines);
    EnableMenuItem(tw->system_menu, TW_CMD_CLEAR, MF_BYCOMMAND | lines);
    // The printers are asked for only when there are lines, as the count is tested first.
    UINT print = tw->count > 0 && TW_printer_installed() ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(tw->system_menu, TW_CMD_PRINT, MF_BYCOMMAND | print);
}

// Measures the line (on `dc` when there is one) and keeps a copy; false without memory.
static bool store_line(TW_window* tw, HDC dc, const char* text) {
    int32_t length = (int32_t)strlen(text);
    if (length > tw->longest_chars) tw->longest_chars = length;
    if (dc) {
        int32_t w = text_width(tw, dc, text);
        if (w > tw->widest_px) tw->widest_px = w;
    }
    char* copy = nullptr;
    if (!ST_dup(text, &copy) || !copy) return false;
    tw->lines[tw->count++] = copy;
    if (tw->count >= tw->capacity) {
        char** grown = (char**)MM_calloc(tw->capacity + TW_GROWTH, sizeof(char*), SRC, __LINE__);
        if (!grown) {
            // Without a larger array the new line is taken out again, which keeps the count below
            // the capacity.
            ST_free(tw->lines[--tw->count]);
            return false;
        }
        memcpy(grown, tw->lines, sizeof(char*) * (size_t)tw->capacity);
        MM_free(tw->lines, SRC, __LINE__);
        tw->lines = grown;
        tw->capacity += TW_GROWTH;
    }
    return true;
}

// After lines from `first` on came in: the commands, the bars and, when the view was at
// the end, the view follows to the last line; painted once.
static void show_added(TW_window* tw, int32_t first) {
    // Nothing was stored, for instance because memory ran out.
    if (tw->count <= first) return;
    enable_commands(tw);
    if (!tw->window) return;
    // The old position has to be read before the bars are updated, since the test below is about
    // the view as it was before the new lines.
    int32_t top = GetScrollPos(tw->window, SB_VERT), last = top + visible_lines(tw);
    update_scroll_bars(tw);
    // With 50 old lines and 20 visible, the first new index is 50. A top of 30 gives last = 50 and
    // a top of 29 gives 49, and both follow; at 28 the user has scrolled back, so the view stays.
    bool follow = ((top > 0 ? top : 0) <= first && first <= last) || first == last + 1;
    if (!follow) return;
    // Asks for the last line as the top one; the system limits this to the last full page, so 51
    // lines with 20 visible end up at position 31.
    SetScrollPos(tw->window, SB_VERT, tw->count - 1, TRUE);
    InvalidateRect(tw->window, nullptr, TRUE);
    UpdateWindow(tw->window);
}

// The window's display context with its font, for measuring lines; none without a window.
namespace {
struct MEASURE {
    // The order of these two members matters: the font selection is destroyed before the context
    // it was made in.
    std::optional<WINDOW_DC> dc;
    std::optional<SELECT_SCOPE> font;
    explicit MEASURE(TW_window* tw) {
        // Lines stored without a measuring context do not raise the widest width; TW_open_window
        // measures them once it has a font.
        if (!tw->window || !tw->font) return;
        dc.emplace(tw->window);
        font.emplace(dc->get(), tw->font.get());
    }
    HDC get() const { return dc ? dc->get() : nullptr; }
};
} // namespace

void TW_add_line(TW_window* tw, const char* text) {
    if (!tw || !text) return;
    int32_t first = tw->count;
    {
        // The inner scope gives the measuring context back before show_added paints.
        MEASURE m(tw);
        store_line(tw, m.get(), text);
    }
    show_added(tw, first);
}

void TW_add_line_v(TW_window* tw, const char* format, va_list args) {
    if (!tw || !format) return;
    char buffer[TW_FORMAT_MAX];
    // Longer results are cut to 199 characters plus the terminator.
    vsnprintf(buffer, sizeof buffer, format, args);
    TW_add_line(tw, buffer);
}

void TW_add_line_f(TW_window* tw, const char* format, ...) {
    va_list args;
    va_start(args, format);
    TW_add_line_v(tw, format, args);
    va_end(args);
}

void TW_clear(TW_window* tw) {
    if (!tw) return;
    free_lines(tw);
    tw->longest_chars = 1;
    if (!tw->window) return;
    InvalidateRect(tw->window, nullptr, TRUE);
    update_scroll_bars(tw);
    // With no lines left the three commands are greyed directly, which spares the printer query in
    // enable_commands.
    if (tw->variant == TW_FLOATING && tw->system_menu) {
        EnableMenuItem(tw->system_menu, TW_CMD_SAVE, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(tw->system_menu, TW_CMD_PRINT, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(tw->system_menu, TW_CMD_CLEAR, MF_BYCOMMAND | MF_GRAYED);
    }
}

int16_t TW_save(TW_window* tw, const char* name) {
    if (WE_BROKEN(!tw || !name)) return 0;
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, name)) return 0;
    int16_t ok = FILE_open(f, FILE_TEXT_WRITE);
    // The first failed write ends the loop and becomes the result. An empty list still opens the
    // file and writes nothing.
    for (int32_t i = 0; ok && i < tw->count; i++)
        ok = FILE_write_line(f, tw->lines[i]);
    if (f->mode) FILE_close(f, 0);
    FILE_delete(f);
    return ok;
}

int16_t TW_load(TW_window* tw, const char* name) {
    if (WE_BROKEN(!tw || !name)) return 0;
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, name)) return 0;
    int16_t ok = FILE_open(f, FILE_TEXT_READ);
    char line[TW_LOAD_LINE + 1];
    // Loaded lines are appended to those already there; this index tells show_added where the new
    // ones begin.
    int32_t first = tw->count;
    {
        // All the lines first, then one layout and one paint.
        MEASURE m(tw);
        while (ok && FILE_read_line(f, line, TW_LOAD_LINE))
            store_line(tw, m.get(), line);
    }
    if (f->mode) FILE_close(f, 0);
    FILE_delete(f);
    show_added(tw, first);
    return ok;
}

// ---------------------------------------------------------------------------
// Printing.

int16_t TW_print_pages(TW_window* tw, TW_PAGES* out, int32_t lines_per_page, int32_t line_height, int32_t copies) {
    if (WE_BROKEN(!tw || !out || lines_per_page < 1)) return 0;
    // Rounds up: 101 lines at 50 per page make 2 + 1 = 3 pages. With two copies the total is 6,
    // and the second copy starts at "Strana 4 z 6". An empty list gives no pages, just a document
    // started and ended.
    int32_t pages = tw->count / lines_per_page + (tw->count % lines_per_page ? 1 : 0);
    int32_t total = copies * pages;
    if (!out->start_document("Korvan - Informace")) {
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    int32_t number = 0;
    for (int32_t copy = 0; copy < copies; copy++)
        for (int32_t page = 0; page < pages; page++) {
            char counter[60];
            snprintf(counter, sizeof counter, "Strana %d z %d", (int)++number, (int)total);
            // Comes before the cancel test because showing the counter can also handle waiting
            // clicks, so a press of the button is noticed before the page starts.
            out->show_page(counter);
            if (out->cancelled()) return 0;
            if (!out->start_page()) {
                WE_internal_error(SRC, __LINE__);
                return 0;
            }
            for (int32_t k = 0; k < lines_per_page; k++) {
                int32_t i = page * lines_per_page + k;
                // The last page may be short: with 101 lines at 50 per page it holds only index
                // 100.
                if (i >= tw->count) break;
                out->line(k * line_height, tw->lines[i]);
            }
            if (!out->end_page()) {
                WE_internal_error(SRC, __LINE__);
                return 0;
            }
        }
    out->end_document();
    return 1;
}

namespace {
enum { PRINT_CANCEL_TEMPLATE = 130, CANCEL_DOCUMENT = 100, CANCEL_COUNTER = 101 };

// The print-cancel window: a modeless window from its template with the document's name
// and the page counter; its button (or Esc) asks to stop. Without the template printing
// goes on without it.
class CANCEL_WINDOW {
public:
    explicit CANCEL_WINDOW(HWND owner) {
        // The object travels as the creation parameter, from which the procedure binds it to the
        // window.
        window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(PRINT_CANCEL_TEMPLATE), owner,
                                    procedure, (LPARAM)this);
        if (window) ShowWindow(window, SW_SHOW);
    }
    ~CANCEL_WINDOW() {
        if (window) DestroyWindow(window); // unbound as it goes
    }
    CANCEL_WINDOW(const CANCEL_WINDOW&) = delete;
    CANCEL_WINDOW& operator=(const CANCEL_WINDOW&) = delete;

    void set_text(int id, const char* text) {
        if (window) SetDlgItemTextW(window, id, WIDE_w(text).c_str());
    }
    // Lets the window take its clicks and keys while the pages are made.
    void pump() { WGD_pump_dialog(window); }
    bool stop = false;
    HWND window = nullptr; // while bound

private:
    static INT_PTR CALLBACK procedure(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
        CANCEL_WINDOW* self = WINDOW_BINDING<CANCEL_WINDOW>::on_dialog(w, message, lparam);
        if (message == WM_INITDIALOG) return TRUE;
        // Esc arrives as IDCANCEL, the button as IDOK. The click just sets the flag and greys the
        // button; the window stays until the destructor, and the printing code reads the flag at
        // its next check.
        if (message == WM_COMMAND && self && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
            self->stop = true;
            EnableWindow(GetDlgItem(w, IDOK), FALSE);
            return TRUE;
        }
        return FALSE;
    }
};

// The abort callback has no parameter for user data, so it finds the window through this pointer.
// TW_print sets it before registering the callback and clears it before the window is destroyed.
CANCEL_WINDOW* printing = nullptr; // the window of the document being printed

// The system calls this while it spools; the cancel window's button must stay live.
BOOL CALLBACK abort_procedure(HDC, int) {
    if (!printing) return TRUE;
    printing->pump();
    // FALSE tells the system to give up the print job.
    return !printing->stop;
}

// Pages on a printer's device context, with the print-cancel window.
class DC_PAGES : public TW_PAGES {
public:
    DC_PAGES(HDC d, CANCEL_WINDOW& c) : dc(d), cancel(c) {}
    int16_t start_document(const char* name) override {
        char title[81];
        ST_copy(title, name, 80);
        cancel.set_text(CANCEL_DOCUMENT, title);
        std::wstring w = WIDE_w(title);
        DOCINFOW doc = {};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = w.c_str();
        return StartDocW(dc, &doc) > 0 ? 1 : 0;
    }
    int16_t start_page() override { return StartPage(dc) > 0 ? 1 : 0; }
    void line(int32_t y, const char* text) override {
        std::wstring w = WIDE_w(text);
        TextOutW(dc, 0, y, w.c_str(), (int)w.size());
    }
    // A stop during EndPage can make the call fail. Counting that as success keeps TW_print_pages
    // from reporting an error for the user's own request.
    int16_t end_page() override { return EndPage(dc) > 0 || cancel.stop ? 1 : 0; }
    void end_document() override { EndDoc(dc); }
    void show_page(const char* text) override {
        cancel.set_text(CANCEL_COUNTER, text);
        cancel.pump();
    }
    bool cancelled() override {
        if (!cancel.stop) return false;
        // The flag limits AbortDoc to one call however often the question is asked.
        if (!dropped) AbortDoc(dc);
        dropped = true;
        return true;
    }

private:
    HDC dc;
    CANCEL_WINDOW& cancel;
    bool dropped = false;
};
} // namespace

int16_t TW_print(TW_window* tw) {
    if (WE_BROKEN(!tw)) return 0;
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = tw->window;
    // With the copies flag the driver makes the copies from its own settings and nCopies comes
    // back as 1; PD_RETURNDC supplies the printer context used below.
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    pd.nCopies = 1;
    {
        WGD_MODAL modal;
        if (!PrintDlgW(&pd)) return 0;
    }
    // The dialog leaves both memory blocks to the caller; holding them here covers the early
    // return below as well.
    HOLD_LOCAL mode(pd.hDevMode), names(pd.hDevNames);
    HDC dc = pd.hDC;
    if (!dc) return 0;
    int32_t copies = pd.nCopies > 0 ? pd.nCopies : 1;

    LOGFONTW lf = {};
    if (tw->font) GetObjectW(tw->font.get(), sizeof lf, &lf);
    int32_t screen_ppi = 96;
    {
        WINDOW_DC screen(tw->window);
        if (screen) {
            screen_ppi = GetDeviceCaps(screen.get(), LOGPIXELSY);
            SELECT_SCOPE font(screen.get(), tw->font.get());
            TEXTMETRICW tm;
            // A font that is not TrueType may have no counterpart on the printer, so its face name
            // is dropped and the system picks a face from the remaining attributes.
            if (GetTextMetricsW(screen.get(), &tm) && !(tm.tmPitchAndFamily & TMPF_TRUETYPE)) lf.lfFaceName[0] = 0;
        }
    }
    // Keeps the physical size of the text: a height of -13 at 96 dots per inch becomes -81 on a
    // 600 dpi printer. The zero width below lets the font mapper choose a width to match.
    lf.lfHeight = MulDiv(lf.lfHeight, GetDeviceCaps(dc, LOGPIXELSY), screen_ppi ? screen_ppi : 96);
    lf.lfWidth = 0;
    HOLD_FONT printer_font(CreateFontIndirectW(&lf));
    int16_t ok;
    {
        // This scope puts the context's former font back and removes the cancel window before the
        // context is deleted.
        SELECT_SCOPE font(dc, printer_font.get());
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        int32_t line_height = tm.tmHeight + tm.tmExternalLeading;
        // Guards the division below should the metrics come back empty.
        if (line_height < 1) line_height = 1;
        int32_t lines_per_page = GetDeviceCaps(dc, VERTRES) / line_height;
        CANCEL_WINDOW cancel(tw->window);
        printing = &cancel;
        SetAbortProc(dc, abort_procedure);
        DC_PAGES pages(dc, cancel);
        // A line taller than the printable area still gets a page of its own, since TW_print_pages
        // refuses fewer than one line per page.
        ok = TW_print_pages(tw, &pages, lines_per_page < 1 ? 1 : lines_per_page, line_height, copies);
        printing = nullptr;
    }
    DeleteDC(dc);
    return ok;
}

// ---------------------------------------------------------------------------
// The window.

static void save_with_chooser(TW_window* tw) {
    // Label and pattern alternate, separated by null characters; the explicit one at the end and
    // the literal's own form the double null that closes the list.
    static const char FILTER[] = "Textové soubory *.TXT\0*.TXT\0Všechny soubory *.*\0*.*\0";
    char name[FD_NAME_SIZE] = "TEXT.TXT";
    if (FD_save_file(tw->window, name, FILTER, "TXT", nullptr, 0)) TW_save(tw, name);
}

static void paint(TW_window* tw) {
    PAINT_SCOPE ps(tw->window);
    HDC dc = ps.get();
    FillRect(dc, &ps.area(), GetSysColorBrush(COLOR_WINDOW));
    if (tw->line_height < 1 || tw->count == 0) return;
    SELECT_SCOPE font(dc, tw->font.get());
    SetTextColor(dc, RGB(tw->text_colour[0], tw->text_colour[1], tw->text_colour[2]));
    SetBkMode(dc, TRANSPARENT);
    int32_t top = GetScrollPos(tw->window, SB_VERT), left = GetScrollPos(tw->window, SB_HORZ);
    // Only lines touching the invalid area are drawn. With top 30, 16 pixels per line and an area
    // from 40 to 95, these are 30 + 2 = 32 to 30 + 5 = 35, then limited to lines that exist.
    int32_t first = top + ps.area().top / tw->line_height, last = top + ps.area().bottom / tw->line_height;
    if (first < 0) first = 0;
    if (last > tw->count - 1) last = tw->count - 1;
    for (int32_t i = first; i <= last; i++) {
        std::wstring w = WIDE_w(tw->lines[i]);
        TextOutW(dc, -left, (i - top) * tw->line_height, w.c_str(), (int)w.size());
    }
}

static void scroll(TW_window* tw, int bar, int code) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(tw->window, bar, &si);
    // Matches the units set in update_scroll_bars: one line vertically, one average character in
    // pixels horizontally.
    int32_t step = bar == SB_VERT ? 1 : tw->char_width;
    int32_t position = si.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= step;
        break;
    case SB_LINEDOWN:
        position += step;
        break;
    case SB_PAGEUP:
        position -= (int32_t)si.nPage;
        break;
    case SB_PAGEDOWN:
        position += (int32_t)si.nPage;
        break;
    case SB_THUMBTRACK:
        // The track position comes from the scroll info, because the message itself carries just
        // 16 bits of it.
        position = si.nTrackPos;
        break;
    case SB_TOP:
        if (bar != SB_VERT) return;
        position = si.nMin;
        break;
    case SB_BOTTOM:
        if (bar != SB_VERT) return;
        position = si.nMax;
        break;
    default:
        // Other codes, such as the end of a thumb drag, change nothing; tracking has already moved
        // the view.
        return;
    }
    SetScrollPos(tw->window, bar, position, TRUE);
    // The system limits the position, so it is read back and the content moves by the real
    // difference. For 50 lines with 20 visible, a page down from 28 asks for 48 and gets 30; d is
    // -2, or 32 pixels up at 16 per line.
    int32_t now = GetScrollPos(tw->window, bar);
    if (now == si.nPos) return;
    int32_t d = si.nPos - now;
    if (bar == SB_VERT)
        ScrollWindowEx(tw->window, 0, d * tw->line_height, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    else
        ScrollWindowEx(tw->window, d, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    UpdateWindow(tw->window);
}

static LRESULT CALLBACK window_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    TW_window* tw = WINDOW_BINDING<TW_window>::on(w, message, lparam);
    // WM_NCCREATE brings the object and must still reach the default procedure, or the window
    // would not be created. Messages without a bound object get default handling too.
    if (!tw || message == WM_NCCREATE) return DefWindowProcW(w, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        paint(tw);
        return 0;
    case WM_SIZE:
        tw->client_width = LOWORD(lparam);
        tw->client_height = HIWORD(lparam);
        InvalidateRect(w, nullptr, TRUE);
        // During creation the object has no window handle yet, so this does nothing then;
        // TW_open_window sets the bars at its end.
        update_scroll_bars(tw);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        scroll(tw, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        break;
    case WM_SETFOCUS:
        // The list takes no keys itself: focus goes back to the screen, while the caption is still
        // drawn as active.
        if (tw->parent) SetFocus(tw->parent);
        DefWindowProcW(w, WM_NCACTIVATE, TRUE, 0);
        return 0;
    case WM_SETTINGCHANGE:
        // A settings change can follow a change of printers, so the print command is checked
        // again.
        enable_commands(tw);
        break;
    case WM_SYSCOMMAND:
        switch (wparam) {
        case TW_CMD_SAVE:
            save_with_chooser(tw);
            return 0;
        case TW_CMD_PRINT:
            TW_print(tw);
            return 0;
        case TW_CMD_CLEAR:
            TW_clear(tw);
            return 0;
        }
        break;
    case WM_CLOSE:
        // The default handling then destroys the window. The lines stay in the object, and lines
        // added later are stored without painting.
        tw->window = nullptr;
        break;
    case WM_DESTROY:
        // Also when the screen goes first: the object must not keep a dead window.
        tw->window = nullptr;
        return 0;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

static bool register_class() {
    std::wstring name = WIDE_w(CLASS_NAME);
    WNDCLASSEXW known = {};
    known.cbSize = sizeof known;
    // A second window finds the class already registered, and registering it again would fail.
    if (GetClassInfoExW(instance(), name.c_str(), &known)) return true;
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    c.lpfnWndProc = window_proc;
    c.hInstance = instance();
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    // The program's small icon stands in for the suite's text-window icon.
    c.hIconSm = (HICON)LoadImageW(instance(), MAKEINTRESOURCEW(SMALL_ICON), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), 0);
    c.lpszClassName = name.c_str();
    return RegisterClassExW(&c) != 0;
}

// Reads one font setting; a missing one is written with the starting font's value.
static void font_int(const char* key, LONG* value) {
    int32_t v = 0;
    if (WCO_get_int_in(WCO_store, SECTION, key, &v))
        *value = v;
    else
        WCO_put_int_in(WCO_store, SECTION, key, *value);
}

// Works like font_int for a yes/no setting and stores the flag as 1 or 0.
static void font_flag(const char* key, BYTE* value) {
    int16_t v = 0;
    if (WCO_get_yes_no_in(WCO_store, SECTION, key, &v))
        *value = v ? 1 : 0;
    else
        WCO_put_yes_no_in(WCO_store, SECTION, key, *value ? 1 : 0);
}

static HFONT settings_font(HWND w) {
    LOGFONTW lf = {};
    {
        WINDOW_DC dc(w);
        // The font a fresh context carries serves as the starting point, which the settings below
        // override one by one.
        GetObjectW(GetCurrentObject(dc.get(), OBJ_FONT), sizeof lf, &lf);
    }
    // The lines are CP1250: a system of another code page gives its own character set to the
    // starting font, in which the Czech letters of that set have no glyphs.
    LONG charset = EASTEUROPE_CHARSET;
    font_int("font_height", &lf.lfHeight);
    font_int("font_weight", &lf.lfWeight);
    font_int("font_charset", &charset);
    lf.lfCharSet = (BYTE)charset;
    font_flag("font_italic", &lf.lfItalic);
    font_flag("font_underline", &lf.lfUnderline);
    font_flag("font_strikeout", &lf.lfStrikeOut);
    char name[FONT_NAME_MAX + 1] = {};
    if (WCO_get_text_in(WCO_store, SECTION, "font_name", name, FONT_NAME_MAX)) {
        std::wstring wide = WIDE_w(name);
        // The face name field holds 32 characters including the terminator, so a longer name is
        // cut to 31.
        lstrcpynW(lf.lfFaceName, wide.c_str(), LF_FACESIZE);
    } else {
        WCO_put_text_in(WCO_store, SECTION, "font_name", WIDE_n(lf.lfFaceName).c_str());
    }
    return CreateFontIndirectW(&lf);
}

int16_t TW_open_window(TW_window* tw, C_SCR1* screen, int16_t variant) {
    if (WE_BROKEN(!tw || !screen || (variant != TW_EMBEDDED && variant != TW_FLOATING))) return 0;
    if (!register_class()) return 0;
    tw->variant = variant;
    tw->screen = screen;
    tw->parent = screen->window;
    DWORD style, ex_style;
    int size;
    POINT origin = {0, 0};
    if (variant == TW_EMBEDDED) {
        style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL;
        ex_style = WS_EX_TOPMOST | WS_EX_CLIENTEDGE;
        // The window is created empty because its size depends on the font and the line widths,
        // which are measured once it exists. SetWindowPos gives the final size below.
        size = 0;
    } else {
        // A window of its own, owned by the screen, at the screen's top-left corner: as a
        // child it would lie under the screen's controls, which paint over their siblings.
        style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                WS_MAXIMIZEBOX | WS_HSCROLL | WS_VSCROLL;
        ex_style = WS_EX_TOPMOST;
        size = 10;
        ClientToScreen(tw->parent, &origin);
    }
    // The object goes along as the creation parameter, so window_proc can already bind it while
    // this call is running.
    HWND w = CreateWindowExW(ex_style, WIDE_w(CLASS_NAME).c_str(), WIDE_w(tw->title ? tw->title : "").c_str(), style,
                             origin.x, origin.y, size, size, tw->parent, nullptr, instance(), tw);
    if (!w) return 0;
    tw->window = w;
    ShowWindow(w, SW_SHOW);
    SendMessageW(w, WM_NCACTIVATE, TRUE, 0);

    if (variant == TW_FLOATING) {
        // FALSE yields the window's own copy of the menu, which may be changed. Position 5 lies
        // behind the five standard commands and before the separator and Close.
        tw->system_menu = GetSystemMenu(w, FALSE);
        InsertMenuW(tw->system_menu, 5, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        InsertMenuW(tw->system_menu, 6, MF_BYPOSITION | MF_STRING, TW_CMD_SAVE, WIDE_w("&Uložení").c_str());
        InsertMenuW(tw->system_menu, 7, MF_BYPOSITION | MF_STRING, TW_CMD_PRINT, WIDE_w("&Tisk").c_str());
        InsertMenuW(tw->system_menu, 8, MF_BYPOSITION | MF_STRING, TW_CMD_CLEAR, WIDE_w("&Vymazání").c_str());
        enable_commands(tw);
    } else {
        tw->system_menu = nullptr;
    }

    // The font has to be set before the measuring below, since line height, character width and
    // line widths depend on it.
    tw->font.reset(settings_font(w));
    {
        WINDOW_DC dc(w);
        SELECT_SCOPE font(dc.get(), tw->font.get());
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc.get(), &tm);
        tw->char_width = tm.tmAveCharWidth;
        tw->line_height = tm.tmHeight + tm.tmExternalLeading;
        for (int32_t i = 0; i < tw->count; i++) {
            int32_t width = text_width(tw, dc.get(), tw->lines[i]);
            if (width > tw->widest_px) tw->widest_px = width;
        }
    }

    int32_t width = tw->widest_px + 2 * GetSystemMetrics(SM_CXFRAME) + 1;
    int32_t height = (tw->count + 1) * tw->line_height + 2 * GetSystemMetrics(SM_CYFRAME) +
                     GetSystemMetrics(SM_CYCAPTION) + 1;
    RECT parent = {};
    GetClientRect(tw->parent, &parent);
    // Too wide for the parent: the width is cut and the height grows to make room for a horizontal
    // bar. The height is tested afterwards so that this extra room counts.
    if (parent.right < width) {
        width = parent.right;
        height += GetSystemMetrics(SM_CXHSCROLL);
    }
    if (parent.bottom < height) {
        // Too high as well: room for the vertical bar is added, but the width still stays within
        // the parent.
        width += GetSystemMetrics(SM_CXVSCROLL);
        if (width > parent.right) width = parent.right;
        height = parent.bottom;
    }
    SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    // The size obtained can differ from the one requested, so the client area is read back before
    // the bars are set.
    RECT client;
    GetClientRect(w, &client);
    tw->client_width = client.right;
    tw->client_height = client.bottom;
    update_scroll_bars(tw);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    return 1;
}
