// The scripted presenter: records every report of the current test and answers each
// question from the test's script. A question nobody scripted, or an internal error the
// test did not allow, fails the test at once.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "win/we.h"

enum { REPORT_ASK = 10, REPORT_MESSAGE = 20, REPORT_BEEP = 30 };

struct WE_REPORT {
    int kind; // a WE_BOX, REPORT_ASK + a WE_ASK, REPORT_MESSAGE or REPORT_BEEP
    std::string title, text;
};

class C_WEP_SCRIPT : public C_WEP {
public:
    std::vector<WE_REPORT> reports;

    // The next question must contain `part` in its text; it gets the dialog result `result`.
    C_WEP_SCRIPT& answer(const char* part, int16_t result);
    // The same, doing `action` first (as the user would: change the diskette, then answer).
    C_WEP_SCRIPT& answer(const char* part, int16_t result, std::function<void()> action);
    // Internal and selection errors are expected from now on (they are still recorded).
    C_WEP_SCRIPT& allow_internal(bool allow = true);
    // Number of reports of one kind, and the texts of them.
    int count(int kind) const;
    std::vector<std::string> texts(int kind) const;
    bool all_answered() const { return script.empty(); }
    void clear() { reports.clear(); }

    void box(WE_BOX kind, const char* title, const char* text) override;
    int16_t ask(WE_ASK kind, const char* title, const char* text) override;
    void message(const char* text) override;
    void beep(int hz, int ms) override;

private:
    struct ANSWER {
        std::string part;
        int16_t result;
        std::function<void()> action;
    };
    std::deque<ANSWER> script;
    bool internal_allowed = false;
};

// The presenter of the running test.
C_WEP_SCRIPT& SCRIPT();

// A fresh empty directory that is the current one for the life of the object.
class TEMP_DIR {
public:
    TEMP_DIR();
    ~TEMP_DIR();
    const std::string& path() const { return dir; }

private:
    std::string dir, old;
};

// The line end of text-mode streams, and a text with LF line ends as such a stream writes it.
extern const std::string NL;
std::string as_text_file(const std::string& text);

// Whole contents of a file, or "" when it cannot be read.
std::string read_file(const char* name);
void write_file(const char* name, const std::string& data);
