// The plain presenter: reports as lines on standard error (in UTF-8, so Czech reads right
// in a terminal); questions cannot be answered there and count as no.
#include "win/we.h"

#include <cstdio>

#include "common/wide.h"

namespace {
class C_WEP_PLAIN : public C_WEP {
public:
    void box(WE_BOX kind, const char* title, const char* text) override { line(title, text); }
    int16_t ask(WE_ASK kind, const char* title, const char* text) override {
        line(title, text);
        return 0;
    }
    void message(const char* text) override {
        if (*text) line(nullptr, text);
    }
    void beep(int hz, int ms) override {}

private:
    static void line(const char* title, const char* text) {
        std::string t = WIDE_to_utf8(title), x = WIDE_to_utf8(text);
        if (title)
            fprintf(stderr, "[%s] %s\n", t.c_str(), x.c_str());
        else
            fprintf(stderr, "%s\n", x.c_str());
        fflush(stderr);
    }
};
} // namespace

C_WEP* WE_plain_presenter() {
    static C_WEP_PLAIN plain;
    return &plain;
}
