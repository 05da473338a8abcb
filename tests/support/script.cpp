/*
 * Plays the user's part during a test: reports are appended to a list and questions are answered
 * from a queue, in the order they were scripted. A listener installs a new presenter before a test
 * and deletes it afterwards, so reports and unused answers do not reach the next test. The file
 * helpers take names relative to the current directory, which TEMP_DIR switches for its lifetime.
 */
#include "support/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/wide.h"

namespace fs = std::filesystem;

C_WEP_SCRIPT& C_WEP_SCRIPT::answer(const char* part, int16_t result) { return answer(part, result, nullptr); }

C_WEP_SCRIPT& C_WEP_SCRIPT::answer(const char* part, int16_t result, std::function<void()> action) {
    script.push_back({part, result, std::move(action)});
    return *this;
}

C_WEP_SCRIPT& C_WEP_SCRIPT::allow_internal(bool allow) {
    internal_allowed = allow;
    return *this;
}

int C_WEP_SCRIPT::count(int kind) const {
    int n = 0;
    for (const WE_REPORT& r : reports) n += r.kind == kind;
    return n;
}

std::vector<std::string> C_WEP_SCRIPT::texts(int kind) const {
    std::vector<std::string> out;
    for (const WE_REPORT& r : reports)
        if (r.kind == kind) out.push_back(r.text);
    return out;
}

void C_WEP_SCRIPT::box(WE_BOX kind, const char* title, const char* text) {
    reports.push_back({kind, title, text});
    if ((kind == WE_BOX_INTERNAL || kind == WE_BOX_SWITCH) && !internal_allowed)
        ADD_FAILURE() << "unexpected report: " << WIDE_to_utf8(title) << ": " << WIDE_to_utf8(text);
}

int16_t C_WEP_SCRIPT::ask(WE_ASK kind, const char* title, const char* text) {
    // Questions share the list with boxes, so count and texts need the same REPORT_ASK offset to
    // find them.
    reports.push_back({REPORT_ASK + kind, title, text});
    if (script.empty()) {
        ADD_FAILURE() << "unexpected question: " << WIDE_to_utf8(text);
        return 0;
    }
    // Copied and removed before the check: a question that does not match still uses up its
    // answer, and the action may script further answers without disturbing this one.
    ANSWER a = script.front();
    script.pop_front();
    if (std::string(text).find(a.part) == std::string::npos) {
        ADD_FAILURE() << "question \"" << WIDE_to_utf8(text) << "\" where the script expects \""
                      << WIDE_to_utf8(a.part.c_str()) << "\"";
        return 0;
    }
    if (a.action) a.action();
    return a.result;
}

void C_WEP_SCRIPT::message(const char* text) { reports.push_back({REPORT_MESSAGE, "", text}); }

void C_WEP_SCRIPT::beep(int hz, int ms) { reports.push_back({REPORT_BEEP, "", std::to_string(hz)}); }

static C_WEP_SCRIPT* current = nullptr;

C_WEP_SCRIPT& SCRIPT() {
    static C_WEP_SCRIPT outside; // reports made outside any test
    return current ? *current : outside;
}

namespace {
// Gives every test its own scripted presenter.
class SCRIPT_LISTENER : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        // GoogleTest calls this before it constructs the fixture, so SetUp can already script
        // answers.
        current = new C_WEP_SCRIPT;
        WE_set_presenter(current);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        WE_set_presenter(nullptr);
        delete current;
        current = nullptr;
    }
};
} // namespace

// The listener list takes ownership of the object and deletes it.
void install_script_listener() { testing::UnitTest::GetInstance()->listeners().Append(new SCRIPT_LISTENER); }

static int temp_serial = 0;

TEMP_DIR::TEMP_DIR() {
    old = fs::current_path().string();
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::ostringstream name;
    name << "korvan-" << (t ? t->test_suite_name() : "x") << "-" << (t ? t->name() : "x") << "-" << ++temp_serial;
    fs::path p = fs::temp_directory_path() / name.str();
    std::error_code ec;
    // The serial starts again at 1 in a new process, so an earlier run may have left a directory
    // of the same name.
    fs::remove_all(p, ec);
    fs::create_directories(p);
    dir = p.string();
    fs::current_path(p);
}

TEMP_DIR::~TEMP_DIR() {
    std::error_code ec;
    // Windows does not remove a directory that is current, so the old one is restored first. The
    // error codes keep the destructor from throwing.
    fs::current_path(old, ec);
    fs::remove_all(dir, ec);
}

std::string read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const char* name, const std::string& data) {
    std::ofstream out(name, std::ios::binary);
    out << data;
}

#ifdef _WIN32
const std::string NL = "\r\n";
#else
const std::string NL = "\n";
#endif

std::string as_text_file(const std::string& text) {
    std::string out;
    // A line end that is already CR LF gains a second CR on Windows, as in a text-mode stream.
    for (char c : text) out += c == '\n' ? NL : std::string(1, c);
    return out;
}
