// The message text window under Wine, on the sampler's controls screen: the line array, the
// auto-scroll rule, measuring, the font settings, saving and loading, the floating
// variant's system menu and the pagination of printing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/hold.h"
#include "common/wide.h"
#include "support/script.h"
#include "swin/wco.h"
#include "swin2/tw2.h"

#include "wine/frame_support.h"
#include "wine/kremove_support.h"
#include "wine/recorder_support.h"
#include "wine/sampler_support.h"

namespace {

// A text window of the test on the sampler's screen; destroyed at the end of the scope.
struct TEXT_WINDOW {
    TW_window* tw = TW_create();
    ~TEXT_WINDOW() { TW_destroy(tw); }
};

int32_t scroll_pos(TW_window* tw, int bar) { return GetScrollPos(tw->window, bar); }

SCROLLINFO scroll_info(TW_window* tw, int bar) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(tw->window, bar, &si);
    return si;
}

int32_t width_of(TW_window* tw, const char* text) {
    WINDOW_DC dc(tw->window);
    SELECT_SCOPE font(dc.get(), tw->font.get());
    std::wstring w = WIDE_w(text);
    SIZE size = {};
    GetTextExtentPoint32W(dc.get(), w.c_str(), (int)w.size(), &size);
    return size.cx;
}

} // namespace

// The array starts with 400 entries and grows by 200 when the 400th line comes; the lines
// stay in order. Lines need no window.
TEST(TextWindow, ArrayGrowsByTwoHundred) {
    TEXT_WINDOW t;
    ASSERT_TRUE(t.tw);
    EXPECT_EQ(400, t.tw->capacity);
    for (int i = 1; i <= 399; i++)
        TW_add_line_f(t.tw, "řádek %d", i);
    EXPECT_EQ(400, t.tw->capacity);
    TW_add_line(t.tw, "řádek 400");
    EXPECT_EQ(600, t.tw->capacity);
    ASSERT_EQ(400, t.tw->count);
    for (int i = 0; i < 400; i++)
        ASSERT_EQ("řádek " + std::to_string(i + 1), t.tw->lines[i]);
    EXPECT_EQ(9, t.tw->longest_chars);
    TW_add_line(t.tw, nullptr);
    TW_add_line_f(t.tw, nullptr);
    TW_add_line(nullptr, "x");
    EXPECT_EQ(400, t.tw->count);
}

// The view follows a new line at the end, or one or two lines below the last fully visible
// line; scrolled up further, it stays.
TEST(TextWindow, ViewFollowsOnlyNearTheEnd) {
    SAMPLER_RUN run;
    struct CASE {
        int scrolled_up;
        bool follows;
    } cases[] = {{0, true}, {1, true}, {2, false}, {6, false}};
    for (const CASE& c : cases) {
        TEXT_WINDOW t;
        ASSERT_EQ(1, TW_open_window(t.tw, run.screen(), TW_EMBEDDED));
        MoveWindow(t.tw->window, 10, 10, 300, 10 * t.tw->line_height, TRUE);
        for (int i = 0; i < 40; i++)
            TW_add_line_f(t.tw, "řádek %d", i);
        int32_t visible = t.tw->client_height / t.tw->line_height;
        ASSERT_GT(visible, 2);
        EXPECT_EQ(40 - visible, scroll_pos(t.tw, SB_VERT)); // the newest line at the bottom
        for (int i = 0; i < c.scrolled_up; i++)
            SendMessageW(t.tw->window, WM_VSCROLL, SB_LINEUP, 0);
        int32_t top = scroll_pos(t.tw, SB_VERT);
        ASSERT_EQ(40 - visible - c.scrolled_up, top);
        TW_add_line(t.tw, "nový");
        EXPECT_EQ(c.follows ? 41 - visible : top, scroll_pos(t.tw, SB_VERT)) << c.scrolled_up;
    }
}

// Scrolling requests: lines and pages vertically, characters horizontally; top and bottom
// only vertically; the scroll bar keeps the position in range.
TEST(TextWindow, ScrollRequests) {
    SAMPLER_RUN run;
    TEXT_WINDOW t;
    for (int i = 0; i < 40; i++)
        TW_add_line_f(t.tw, "řádek %d se dvěma desítkami dalších znaků na konci, aby byl široký", i);
    ASSERT_EQ(1, TW_open_window(t.tw, run.screen(), TW_EMBEDDED));
    MoveWindow(t.tw->window, 10, 10, 150, 10 * t.tw->line_height, TRUE);
    SendMessageW(t.tw->window, WM_VSCROLL, SB_TOP, 0);
    int32_t visible = t.tw->client_height / t.tw->line_height, cw = t.tw->char_width;
    struct CASE {
        UINT message;
        WPARAM request;
        int bar;
        int32_t expected;
    } cases[] = {
        {WM_VSCROLL, SB_LINEDOWN, SB_VERT, 1},
        {WM_VSCROLL, SB_PAGEDOWN, SB_VERT, 1 + visible},
        {WM_VSCROLL, SB_LINEUP, SB_VERT, visible},
        {WM_VSCROLL, SB_BOTTOM, SB_VERT, 40 - visible},
        {WM_VSCROLL, SB_LINEDOWN, SB_VERT, 40 - visible},
        {WM_VSCROLL, SB_TOP, SB_VERT, 0},
        {WM_VSCROLL, SB_LINEUP, SB_VERT, 0},
        {WM_HSCROLL, SB_LINERIGHT, SB_HORZ, cw},
        {WM_HSCROLL, SB_LINERIGHT, SB_HORZ, 2 * cw},
        {WM_HSCROLL, SB_LINELEFT, SB_HORZ, cw},
        {WM_HSCROLL, SB_BOTTOM, SB_HORZ, cw}, // not handled horizontally
        {WM_HSCROLL, SB_PAGELEFT, SB_HORZ, 0},
    };
    for (const CASE& c : cases) {
        SendMessageW(t.tw->window, c.message, c.request, 0);
        EXPECT_EQ(c.expected, scroll_pos(t.tw, c.bar)) << c.message << " " << c.request;
    }
}

// Lines added before the window are measured when it opens; clearing keeps the widest
// line's width for the horizontal range.
TEST(TextWindow, MeasuringAndClearing) {
    SAMPLER_RUN run;
    TEXT_WINDOW t;
    const char* wide_line = "Nejdelší řádek záznamu, Příliš žluťoučký kůň úpěl ďábelské ódy";
    TW_add_line(t.tw, "krátký");
    TW_add_line(t.tw, wide_line);
    ASSERT_EQ(1, TW_open_window(t.tw, run.screen(), TW_EMBEDDED));
    MoveWindow(t.tw->window, 10, 10, 200, 100, TRUE);
    int32_t widest = width_of(t.tw, wide_line);
    EXPECT_EQ(widest, t.tw->widest_px);
    EXPECT_EQ(widest, scroll_info(t.tw, SB_HORZ).nMax);
    EXPECT_EQ(1, scroll_info(t.tw, SB_VERT).nMax);

    TW_clear(t.tw);
    EXPECT_EQ(0, t.tw->count);
    EXPECT_EQ(1, t.tw->longest_chars);
    EXPECT_EQ(widest, t.tw->widest_px);
    EXPECT_EQ(widest, scroll_info(t.tw, SB_HORZ).nMax);
    TW_add_line(t.tw, "x");
    EXPECT_EQ(widest, t.tw->widest_px);
}

// A missing "TW_info_window" section is written with all seven keys of the starting font,
// in the Central European character set whatever the system's code page (the lines are
// CP1250); a changed key gives the next window its font.
TEST(TextWindow, FontSettings) {
    SAMPLER_RUN run;
    TEXT_WINDOW first;
    ASSERT_EQ(1, TW_open_window(first.tw, run.screen(), TW_EMBEDDED));
    int32_t v = 0;
    int16_t flag = -1;
    char name[40] = {};
    for (const char* key : {"font_height", "font_weight", "font_charset"})
        EXPECT_EQ(1, WCO_get_int_in(WCO_store, "TW_info_window", key, &v)) << key;
    for (const char* key : {"font_italic", "font_underline", "font_strikeout"}) {
        EXPECT_EQ(1, WCO_get_yes_no_in(WCO_store, "TW_info_window", key, &flag)) << key;
        EXPECT_EQ(0, flag) << key;
    }
    EXPECT_EQ(1, WCO_get_text_in(WCO_store, "TW_info_window", "font_name", name, 32));
    LOGFONTW lf = {};
    GetObjectW(first.tw->font.get(), sizeof lf, &lf);
    EXPECT_EQ(WIDE_n(lf.lfFaceName), name);
    EXPECT_EQ(1, WCO_get_int_in(WCO_store, "TW_info_window", "font_charset", &v));
    EXPECT_EQ(EASTEUROPE_CHARSET, v);
    {
        WINDOW_DC dc(first.tw->window);
        SELECT_SCOPE selected(dc.get(), first.tw->font.get());
        EXPECT_EQ(EASTEUROPE_CHARSET, GetTextCharset(dc.get()));
    }

    WCO_put_int_in(WCO_store, "TW_info_window", "font_height", -30);
    TEXT_WINDOW second;
    ASSERT_EQ(1, TW_open_window(second.tw, run.screen(), TW_EMBEDDED));
    GetObjectW(second.tw->font.get(), sizeof lf, &lf);
    EXPECT_EQ(-30, lf.lfHeight);
    EXPECT_GT(second.tw->line_height, first.tw->line_height);
}

// Saved lines load back the same, Czech letters included (CP1250 in the file); a file that
// cannot be made is reported and changes nothing.
TEST(TextWindow, SaveAndLoad) {
    TEMP_DIR dir;
    const std::vector<std::string> lines = {"Příliš žluťoučký kůň úpěl ďábelské ódy", "", "ĚŠČŘŽÝÁÍÉ ůú"};
    TEXT_WINDOW saved;
    for (const std::string& l : lines)
        TW_add_line(saved.tw, l.c_str());
    ASSERT_EQ(1, TW_save(saved.tw, "TEXT.TXT"));
    EXPECT_EQ(as_text_file(lines[0] + "\n\n" + lines[2] + "\n"), read_file("TEXT.TXT"));

    TEXT_WINDOW loaded;
    TW_add_line(loaded.tw, "před");
    ASSERT_EQ(1, TW_load(loaded.tw, "TEXT.TXT"));
    ASSERT_EQ(4, loaded.tw->count);
    for (size_t i = 0; i < lines.size(); i++)
        EXPECT_EQ(lines[i], loaded.tw->lines[i + 1]);

    EXPECT_EQ(0, TW_save(saved.tw, "CHYBI\\TEXT.TXT"));
    EXPECT_EQ(0, TW_load(loaded.tw, "CHYBI.TXT"));
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_ERROR));
    EXPECT_EQ(3, saved.tw->count);
    EXPECT_EQ(4, loaded.tw->count);
}

// A loaded file of many lines comes in at once: one paint, the bars set for all of them,
// the view on the last line.
TEST(TextWindow, LoadPaintsOnce) {
    SAMPLER_RUN run;
    TEMP_DIR dir;
    std::string file;
    for (int i = 1; i <= 2000; i++) file += "řádek " + std::to_string(i) + "\n";
    write_file("DLOUHY.TXT", file);
    TEXT_WINDOW t;
    ASSERT_EQ(1, TW_open_window(t.tw, run.screen(), TW_EMBEDDED));
    MoveWindow(t.tw->window, 10, 10, 300, 10 * t.tw->line_height, TRUE);
    drain();
    MESSAGE_RECORDER r(t.tw->window);
    ASSERT_EQ(1, TW_load(t.tw, "DLOUHY.TXT"));
    r.paints();
    EXPECT_EQ(2000, t.tw->count);
    EXPECT_EQ(1, r.count(WM_PAINT));
    EXPECT_EQ(1999, scroll_info(t.tw, SB_VERT).nMax);
    EXPECT_EQ(2000 - t.tw->client_height / t.tw->line_height, scroll_pos(t.tw, SB_VERT));
    EXPECT_EQ(width_of(t.tw, "řádek 2000"), t.tw->widest_px);
}

// The floating variant: caption and system menu with save, print and clear after the
// system's items; save and clear only with lines, print also only with a printer. Closing
// forgets the window and keeps the lines.
TEST(TextWindow, FloatingSystemMenu) {
    SAMPLER_RUN run;
    TEXT_WINDOW t;
    ASSERT_EQ(1, TW_open_window(t.tw, run.screen(), TW_FLOATING));
    EXPECT_TRUE(GetWindowLongW(t.tw->window, GWL_STYLE) & WS_CAPTION);
    HMENU sys = t.tw->system_menu;
    ASSERT_TRUE(sys);
    EXPECT_EQ((UINT)MF_SEPARATOR, GetMenuState(sys, 5, MF_BYPOSITION) & MF_SEPARATOR);
    struct {
        int position;
        UINT id;
        const char* text;
    } items[] = {{6, TW_CMD_SAVE, "&Uložení"}, {7, TW_CMD_PRINT, "&Tisk"}, {8, TW_CMD_CLEAR, "&Vymazání"}};
    for (auto& i : items) {
        EXPECT_EQ(i.id, GetMenuItemID(sys, i.position));
        wchar_t text[40] = {};
        GetMenuStringW(sys, i.position, text, 40, MF_BYPOSITION);
        EXPECT_EQ(i.text, WIDE_n(text));
    }
    auto greyed = [&](UINT id) { return (GetMenuState(sys, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    EXPECT_TRUE(greyed(TW_CMD_SAVE));
    EXPECT_TRUE(greyed(TW_CMD_PRINT));
    EXPECT_TRUE(greyed(TW_CMD_CLEAR));
    TW_add_line(t.tw, "řádek");
    EXPECT_FALSE(greyed(TW_CMD_SAVE));
    EXPECT_EQ(!TW_printer_installed(), greyed(TW_CMD_PRINT));
    EXPECT_FALSE(greyed(TW_CMD_CLEAR));

    SendMessageW(t.tw->window, WM_SYSCOMMAND, TW_CMD_CLEAR, 0);
    EXPECT_EQ(0, t.tw->count);
    EXPECT_TRUE(greyed(TW_CMD_SAVE));
    EXPECT_TRUE(greyed(TW_CMD_CLEAR));

    TW_add_line(t.tw, "zůstane");
    SendMessageW(t.tw->window, WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, t.tw->window);
    TW_add_line(t.tw, "po zavření");
    EXPECT_EQ(2, t.tw->count);
}

// The text-window template: lines given before its window shows, its window in the
// template's rectangle; message lines of the reporting service land in control 17.
TEST(TextWindow, TemplateOnTheScreen) {
    SAMPLER_RUN run;
    C_WT_TW* log = SCR_find_text_window(run.screen(), SAMPLER_LOG);
    ASSERT_TRUE(log && log->window);
    EXPECT_EQ(log->text_window->window, log->window);
    EXPECT_STREQ("Záznam zpráv vzorníku", log->text_window->lines[0]);
    RECT r;
    GetWindowRect(log->window, &r);
    MapWindowPoints(nullptr, run.screen()->window, (POINT*)&r, 2);
    EXPECT_EQ(log->x, r.left);
    EXPECT_EQ(log->width, r.right - r.left);
    C_WEP* scripted = WE_set_presenter(WE_window_presenter());
    WE_message("Zpráva pro záznam");
    WE_set_presenter(scripted);
    EXPECT_EQ("Zpráva pro záznam", run.field0());
    EXPECT_STREQ("Zpráva pro záznam", log->text_window->lines[log->text_window->count - 1]);
}

namespace {
// Records what printing does to its pages.
class RECORDED_PAGES : public TW_PAGES {
public:
    std::vector<std::string> events, counters;
    int fail_page = 0; // start_page fails at this page (1-based); 0 never
    int pages = 0;
    int16_t start_document(const char* name) override {
        events.push_back(std::string("doc ") + name);
        return 1;
    }
    int16_t start_page() override {
        if (++pages == fail_page) return 0;
        events.push_back("page");
        return 1;
    }
    void line(int32_t y, const char* text) override { events.push_back(std::to_string(y) + " " + text); }
    int16_t end_page() override {
        events.push_back("end page");
        return 1;
    }
    void end_document() override { events.push_back("end doc"); }
    void show_page(const char* text) override { counters.push_back(text); }
};
} // namespace

// 120 lines at 50 a page and 2 copies: six pages counted across the copies, each page's
// lines from the top at the printer's line height; a failing page ends the printing.
TEST(TextWindow, PrintPagination) {
    TEXT_WINDOW t;
    for (int i = 1; i <= 120; i++)
        TW_add_line_f(t.tw, "řádek %d", i);
    RECORDED_PAGES pages;
    ASSERT_EQ(1, TW_print_pages(t.tw, &pages, 50, 30, 2));
    EXPECT_EQ(std::vector<std::string>({"Strana 1 z 6", "Strana 2 z 6", "Strana 3 z 6", "Strana 4 z 6", "Strana 5 z 6",
                                        "Strana 6 z 6"}),
              pages.counters);
    EXPECT_EQ("doc Korvan - Informace", pages.events.front());
    EXPECT_EQ("end doc", pages.events.back());
    std::vector<std::string> firsts;
    std::vector<int> per_page;
    for (size_t i = 0; i < pages.events.size(); i++) {
        if (pages.events[i] == "page") {
            firsts.push_back(pages.events[i + 1]);
            per_page.push_back(0);
        } else if (isdigit((unsigned char)pages.events[i][0])) {
            per_page.back()++;
        }
    }
    EXPECT_EQ(std::vector<int>({50, 50, 20, 50, 50, 20}), per_page);
    EXPECT_EQ(std::vector<std::string>({"0 řádek 1", "0 řádek 51", "0 řádek 101", "0 řádek 1", "0 řádek 51",
                                        "0 řádek 101"}),
              firsts);
    EXPECT_NE(pages.events.end(), std::find(pages.events.begin(), pages.events.end(), "1470 řádek 50"));

    SCRIPT().allow_internal();
    RECORDED_PAGES failing;
    failing.fail_page = 2;
    EXPECT_EQ(0, TW_print_pages(t.tw, &failing, 50, 30, 2));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_NE("end doc", failing.events.back());
}

namespace {
// What the printing test's timer saw of the print-cancel window, and whether it presses its
// button once it shows a page counter.
struct PRINT_WATCH {
    bool cancel = false;
    std::string caption, document, counter;
} watch;

// Confirms the system's print dialog as soon as it shows; reads (and presses, when asked)
// the print-cancel window.
BOOL CALLBACK watch_window(HWND w, LPARAM) {
    wchar_t cls[16] = {}, text[100] = {};
    GetClassNameW(w, cls, 16);
    if (wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(w)) return TRUE;
    GetWindowTextW(w, text, 100);
    if (WIDE_n(text) != "Zrušení tisku") {
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(w, IDOK));
        return FALSE;
    }
    watch.caption = WIDE_n(text);
    GetDlgItemTextW(w, 100, text, 100);
    watch.document = WIDE_n(text);
    GetDlgItemTextW(w, 101, text, 100);
    watch.counter = WIDE_n(text);
    if (watch.cancel && watch.counter.rfind("Strana", 0) == 0)
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(w, IDOK));
    return FALSE;
}

void CALLBACK watch_printing(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), watch_window, 0);
}

// Prints `lines` lines from a floating text window on the default printer, the dialogs
// answered by the watch; TW_print's result.
int16_t print_lines(int lines) {
    SAMPLER_RUN run;
    TEXT_WINDOW t;
    for (int i = 1; i <= lines; i++)
        TW_add_line_f(t.tw, "řádek %d", i);
    if (!TW_open_window(t.tw, run.screen(), TW_FLOATING)) return -1;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, watch_printing);
    int16_t done = TW_print(t.tw);
    KillTimer(nullptr, timer);
    return done;
}
} // namespace

// Printed for real on the PDF printer that the test command sets up in CUPS (skipped where
// there is none): every line comes back from the PDF once, in order, page after page.
TEST(TextWindow, PrintsOnThePdfPrinter) {
    char pdf_dir[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KORVAN_PDF_DIR", pdf_dir, MAX_PATH) || !TW_printer_installed())
        GTEST_SKIP() << "no PDF printer here";
    std::string dir = sh_quote(pdf_dir), text = sh_quote(unix_path(temp_path() + "\\tisk.txt"));
    unix_run("rm -f " + dir + "/Korvan*.pdf", "");
    watch = PRINT_WATCH();
    EXPECT_EQ(1, print_lines(120));
    // The print-cancel window showed the document and a page counter.
    EXPECT_EQ("Zrušení tisku", watch.caption);
    EXPECT_EQ("Korvan - Informace", watch.document);
    EXPECT_EQ(0u, watch.counter.rfind("Strana ", 0)) << watch.counter;
    // The job leaves CUPS once cups-pdf has written the file.
    ASSERT_EQ(0, unix_run("for i in $(seq 120); do [ -z \"$(lpstat -o)\" ] && ls " + dir +
                              "/Korvan*.pdf >/dev/null 2>&1 && break; sleep 0.5; done; pdftotext " + dir +
                              "/Korvan*.pdf " + text,
                          ""));
    std::vector<std::vector<int>> pages(1);
    std::istringstream in(WIDE_from_utf8(slurp(temp_path() + "\\tisk.txt").c_str()));
    for (std::string line; std::getline(in, line);) {
        for (size_t ff; (ff = line.find('\f')) != std::string::npos; line.erase(0, ff + 1))
            pages.push_back({});
        int n = 0;
        if (sscanf(line.c_str(), "řádek %d", &n) == 1) pages.back().push_back(n);
    }
    while (!pages.empty() && pages.back().empty())
        pages.pop_back();
    std::vector<int> all;
    for (const std::vector<int>& page : pages) {
        EXPECT_FALSE(page.empty());
        all.insert(all.end(), page.begin(), page.end());
    }
    std::vector<int> expected(120);
    for (int i = 0; i < 120; i++)
        expected[i] = i + 1;
    EXPECT_EQ(expected, all);
    EXPECT_GT(pages.size(), 1u);
    unix_run("rm -f " + dir + "/Korvan*.pdf", "");
}

// The print-cancel window's button stops a long printing: the document is dropped, no page
// reaches the printer and nothing is reported.
TEST(TextWindow, PrintingCancelledByItsWindow) {
    char pdf_dir[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KORVAN_PDF_DIR", pdf_dir, MAX_PATH) || !TW_printer_installed())
        GTEST_SKIP() << "no PDF printer here";
    std::string dir = sh_quote(pdf_dir);
    unix_run("rm -f " + dir + "/Korvan*.pdf", "");
    watch = PRINT_WATCH();
    watch.cancel = true;
    EXPECT_EQ(0, print_lines(3000));
    EXPECT_EQ("Zrušení tisku", watch.caption);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(0, unix_run("for i in $(seq 60); do [ -z \"$(lpstat -o)\" ] && break; sleep 0.5; done; ! ls " + dir +
                              "/Korvan*.pdf >/dev/null 2>&1",
                          ""));
}
