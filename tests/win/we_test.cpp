/*
 * Checks the message boxes, questions, status messages, beeps and time helpers through the test
 * script, which records what would be shown and supplies the dialog results. Reports keep the
 * order of the calls, so tests pick them by index. Questions need their answer scripted
 * beforehand, matched by a part of their text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/script.h"
#include "win/we.h"

TEST(WE, BoxesCarryTheirTitlesAndTexts) {
    SCRIPT().allow_internal();
    WE_error("Soubor nelze otevřít");
    WE_error_f("Soubor %s nelze otevřít", "A.VXL");
    WE_no_memory();
    WE_internal_error("..\\common\\st", 123);
    WE_switch_error("..\\common\\file", -5);
    const std::vector<WE_REPORT>& r = SCRIPT().reports;
    // Fatal on failure, because the checks below index the five reports directly.
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(WE_BOX_ERROR, r[0].kind);
    EXPECT_EQ(" Chyba ", r[0].title);
    EXPECT_EQ("Soubor A.VXL nelze otevřít", r[1].text);
    EXPECT_EQ(" Málo paměti", r[2].text);
    EXPECT_EQ(WE_BOX_INTERNAL, r[3].kind);
    EXPECT_EQ(" Interní chyba, informujte dodavatele ", r[3].title);
    EXPECT_EQ("Chyba v souboru ..\\common\\st řádek 123", r[3].text);
    EXPECT_EQ(WE_BOX_SWITCH, r[4].kind);
    EXPECT_EQ(" Chyba switch, informujte dodavatele ", r[4].title);
    EXPECT_EQ("Chyba v souboru ..\\common\\file řádek -5", r[4].text);
}

TEST(WE, FormattedTextsStayInTheirBuffers) {
    SCRIPT().allow_internal();
    std::string long_text(500, 'x');
    // The long text goes in as an argument, so the cut happens while formatting: 199 characters
    // remain here, and 99 in the internal error, its fixed wording included.
    WE_error_f("%s", long_text.c_str());
    WE_internal_error(long_text.c_str(), 1);
    ASSERT_EQ(2u, SCRIPT().reports.size());
    EXPECT_EQ(199u, SCRIPT().reports[0].text.size());
    EXPECT_EQ(99u, SCRIPT().reports[1].text.size());
}

// Each question maps the dialog's result number to its own answer values.
TEST(WE, QuestionResultsAreMapped) {
    struct CASE {
        int16_t (*ask)(const char*);
        // Cancel means 0 for WE_yes_no but -1 for the questions with more buttons. As -1 is
        // nonzero, their callers must compare the answer and not just test it. A notice gives 1
        // even when cancelled.
        int16_t dialog, answer;
    } cases[] = {
        {WE_yes_no, WE_RES_OK, 1},         {WE_yes_no, WE_RES_NO, 0},         {WE_yes_no, WE_RES_CANCEL, 0},
        {WE_yes_no_all, WE_RES_OK, 1},     {WE_yes_no_all, WE_RES_ALL, 2},    {WE_yes_no_all, WE_RES_CANCEL, -1},
        {WE_yes_no_all, WE_RES_NO, 0},     {WE_yes_no_cancel, WE_RES_OK, 1},  {WE_yes_no_cancel, WE_RES_NO, 0},
        {WE_yes_no_cancel, WE_RES_CANCEL, -1}, {WE_notice, WE_RES_CANCEL, 1},
    };
    for (const CASE& c : cases) {
        SCRIPT().answer("Přepsat", c.dialog);
        EXPECT_EQ(c.answer, c.ask("Přepsat soubor?")) << "dialog result " << c.dialog;
    }
    EXPECT_TRUE(SCRIPT().all_answered());
    EXPECT_EQ("Dotaz", SCRIPT().reports[0].title);
    EXPECT_EQ(REPORT_ASK + WE_ASK_NOTICE, SCRIPT().reports.back().kind);
    EXPECT_EQ("Oznámení", SCRIPT().reports.back().title);
}

TEST(WE, FormattedQuestions) {
    // "DISK2" and "3 souborů" appear only once the numbers are filled in, so a match shows that
    // the script sees the finished text.
    SCRIPT().answer("DISK2", WE_RES_OK).answer("README", WE_RES_ALL).answer("3 souborů", WE_RES_NO);
    EXPECT_EQ(1, WE_yes_no_f("Vlož DISK%d", 2));
    EXPECT_EQ(2, WE_yes_no_all_f("Přepsat %s?", "README.TXT"));
    EXPECT_EQ(0, WE_yes_no_cancel_f("Smazat %d souborů?", 3));
    EXPECT_EQ("Vlož DISK2", SCRIPT().reports[0].text);
}

// A question that cannot be asked counts as no and shows only the internal error.
TEST(WE, NullQuestionIsAnInternalErrorAndNo) {
    SCRIPT().allow_internal();
    EXPECT_EQ(0, WE_yes_no(nullptr));
    EXPECT_EQ(0, WE_yes_no_all(nullptr));
    EXPECT_EQ(0, WE_yes_no_cancel(nullptr));
    EXPECT_EQ(3, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(0, SCRIPT().count(REPORT_ASK + WE_ASK_YES_NO));
    // Position 0 means that the text starts with this; the line number after it is left open so
    // that edits to the module do not break the test.
    EXPECT_EQ(0u, SCRIPT().texts(WE_BOX_INTERNAL)[0].find("Chyba v souboru ..\\win\\we řádek "));
}

TEST(WE, MessagesAndBeeps) {
    // The plain call takes its text literally, so the percent sign needs no doubling. A null text
    // leaves no report, but an empty one does.
    WE_message("Kopíruji 100% souborů");
    WE_message(nullptr);
    WE_message_f("Soubor %d z %d", 3, 7);
    WE_message("");
    EXPECT_EQ((std::vector<std::string>{"Kopíruji 100% souborů", "Soubor 3 z 7", ""}), SCRIPT().texts(REPORT_MESSAGE));

    WE_beep_low();
    WE_beep_rising();
    EXPECT_EQ((std::vector<std::string>{"150", "500", "750", "1000"}), SCRIPT().texts(REPORT_BEEP));
    WE_sound = 0;
    WE_beep_low();
    WE_beep_rising();
    // The switch is global and has to be on again for later tests. The count stays at the four
    // beeps made before it was turned off.
    WE_sound = 1;
    EXPECT_EQ(4, SCRIPT().count(REPORT_BEEP));
}

TEST(WE, SplitMs) {
    struct CASE {
        uint32_t ms;
        int16_t h, m, s, milli;
    } cases[] = {{3723004u, 1, 2, 3, 4}, {0u, 0, 0, 0, 0}, {59999u, 0, 0, 59, 999}, {4294967295u, 1193, 2, 47, 295}};
    for (const CASE& c : cases) {
        int16_t h, m, s, ms;
        WE_split_ms(c.ms, &h, &m, &s, &ms);
        EXPECT_EQ(c.h, h) << c.ms;
        EXPECT_EQ(c.m, m) << c.ms;
        EXPECT_EQ(c.s, s) << c.ms;
        EXPECT_EQ(c.milli, ms) << c.ms;
    }
}

TEST(WE, TicksMoveForward) {
    uint32_t a = WE_ticks();
    uint32_t b = WE_ticks();
    // Unsigned subtraction stays right when the counter wraps between the calls, and a step back
    // would give a huge difference and fail.
    EXPECT_LE(b - a, 1000u);
}
