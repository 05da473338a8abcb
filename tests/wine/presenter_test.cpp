// The window presenter asks and tells through the program's own message dialogs, with the
// thread's other windows disabled meanwhile and only those enabled again afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/wide.h"
#include "win/we.h"

#include "wine/dialog_support.h"
#include "wine/frame_support.h"

namespace {

// The window presenter for the life of the object.
class WINDOW_PRESENTER {
public:
    WINDOW_PRESENTER() : saved(WE_set_presenter(WE_window_presenter())) {}
    ~WINDOW_PRESENTER() { WE_set_presenter(saved); }

private:
    C_WEP* saved;
};

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : "|") + t;
    return out;
}

HWND plain_window() {
    return CreateWindowW(L"STATIC", L"jiné", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 100, 50, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

} // namespace

// Each question and the notice: its dialog, caption and buttons, and the presenter's answer
// for each way of ending it. Questions are centred in the work area, the notice over its owner.
TEST(Presenter, QuestionsAndNoticeThroughDialogs) {
    FRAME f;
    SetWindowPos(f.window(), nullptr, 30, 40, 640, 480, SWP_NOZORDER);
    drain();
    WINDOW_PRESENTER window;
    const char text[] = "Na cílové cestě byla nalezena předchozí instalace Korvan.";
    struct CASE {
        std::function<int16_t()> ask;
        const char* input;
        int16_t answer;
        const char* caption;
        const char* buttons;
    } cases[] = {
        {[&] { return WE_yes_no(text); }, "&Ano", 1, "Dotaz", "&Ano|&Ne"},
        {[&] { return WE_yes_no(text); }, "&Ne", 0, "Dotaz", "&Ano|&Ne"},
        {[&] { return WE_yes_no_f("%s", text); }, "close", 0, "Dotaz", "&Ano|&Ne"},
        {[&] { return WE_yes_no(text); }, "Esc", 0, "Dotaz", "&Ano|&Ne"},
        {[&] { return WE_yes_no_all(text); }, "&Ano", 1, "Dotaz", "&Ano|&Ne|&Storno|&Vše"},
        {[&] { return WE_yes_no_all(text); }, "&Vše", 2, "Dotaz", "&Ano|&Ne|&Storno|&Vše"},
        {[&] { return WE_yes_no_all(text); }, "&Ne", 0, "Dotaz", "&Ano|&Ne|&Storno|&Vše"},
        {[&] { return WE_yes_no_all(text); }, "Esc", -1, "Dotaz", "&Ano|&Ne|&Storno|&Vše"},
        {[&] { return WE_yes_no_cancel(text); }, "&Ne", 0, "Dotaz", "&Ano|&Ne|&Storno"},
        {[&] { return WE_yes_no_cancel(text); }, "close", -1, "Dotaz", "&Ano|&Ne|&Storno"},
        {[&] { return WE_yes_no_cancel(text); }, "Enter", 1, "Dotaz", "&Ano|&Ne|&Storno"},
        {[&] { return WE_notice(text); }, "Esc", 1, "Oznámení", "&O.K."},
        {[&] { return WE_notice(text); }, "&O.K.", 1, "Oznámení", "&O.K."},
    };
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    for (const CASE& c : cases) {
        ANSWERER a;
        a.input(c.input);
        EXPECT_EQ(c.answer, c.ask()) << c.caption << " " << WIDE_to_utf8(c.input);
        ASSERT_EQ(1u, a.seen.size());
        const SEEN& s = a.seen[0];
        EXPECT_EQ(c.caption, s.caption);
        EXPECT_EQ(c.buttons, joined(s.buttons));
        EXPECT_EQ(text, joined(s.statics));
        EXPECT_EQ(f.window(), s.owner);
        const RECT& on = std::string(c.caption) == "Dotaz" ? work : s.owner_rect;
        EXPECT_EQ((on.left + on.right) / 2 - (s.rect.right - s.rect.left) / 2, s.rect.left) << c.caption;
        EXPECT_EQ((on.top + on.bottom) / 2 - (s.rect.bottom - s.rect.top) / 2, s.rect.top) << c.caption;
        EXPECT_TRUE(IsWindowEnabled(f.window()));
        EXPECT_EQ(f.window(), GetActiveWindow()) << c.caption << " " << WIDE_to_utf8(c.input);
    }
}

// While a question is open every other window of the thread is disabled; afterwards only
// those it disabled take input again. An error raised meanwhile is a box owned by the
// question, which itself is disabled until the box is closed.
TEST(Presenter, OtherWindowsDisabledMeanwhile) {
    FRAME f;
    WINDOW_PRESENTER window;
    HWND other = plain_window(), off = plain_window();
    EnableWindow(off, FALSE);
    bool main_on = true, other_on = true, question_on_under_box = true, question_on_after_box = false;
    HWND question = nullptr, box_owner = nullptr;
    std::string box_caption, box_text;
    ANSWERER a;
    a.then([&](HWND d) {
         question = d;
         main_on = IsWindowEnabled(f.window());
         other_on = IsWindowEnabled(other);
         WE_error("Nelze vytvořit adresář LIB na disku C:");
         question_on_after_box = IsWindowEnabled(d);
         SendMessageW(GetDlgItem(d, 1), BM_CLICK, 0, 0);
     })
        .then([&](HWND box) {
            box_owner = GetWindow(box, GW_OWNER);
            question_on_under_box = IsWindowEnabled(question);
            SEEN s = look_at(box);
            box_caption = s.caption;
            box_text = joined(s.statics);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    EXPECT_EQ(1, WE_yes_no("Přerušit instalaci ?"));
    EXPECT_FALSE(main_on);
    EXPECT_FALSE(other_on);
    EXPECT_EQ(question, box_owner);
    EXPECT_FALSE(question_on_under_box);
    EXPECT_TRUE(question_on_after_box);
    EXPECT_EQ(" Chyba ", box_caption);
    EXPECT_NE(std::string::npos, box_text.find("Nelze vytvořit adresář LIB na disku C:")) << box_text;
    EXPECT_TRUE(IsWindowEnabled(f.window()));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(off)); // it was off before: it stays off
    DestroyWindow(other);
    DestroyWindow(off);
}
