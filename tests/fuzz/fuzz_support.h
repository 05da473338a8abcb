// What the fuzz targets share: a presenter that counts reports instead of showing them, a
// private scratch directory as the current one, and small file helpers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "win/we.h"

// Counts every report. Internal and selection errors are broken preconditions, so they abort
// unless the target has said that the input may cause them (some readers report damaged data
// that way); then they are counted and their texts kept for the target to judge.
class FUZZ_REPORTS : public C_WEP {
public:
    int errors = 0, internals = 0, questions = 0;
    bool internal_allowed = false;
    std::string internal_texts;

    void clear() {
        errors = internals = questions = 0;
        internal_allowed = false;
        internal_texts.clear();
    }
    void box(WE_BOX kind, const char*, const char* text) override {
        if (kind == WE_BOX_ERROR) {
            errors++;
            return;
        }
        if (!internal_allowed) {
            fprintf(stderr, "unexpected internal report: %s\n", text);
            abort();
        }
        internals++;
        internal_texts += text;
        internal_texts += '\n';
    }
    int16_t ask(WE_ASK, const char*, const char*) override {
        questions++;
        return 0;
    }
    void message(const char*) override {}
    void beep(int, int) override {}
};

inline FUZZ_REPORTS& FUZZ_reports() {
    static FUZZ_REPORTS reports;
    return reports;
}

// Installs the presenter and makes a fresh directory of this process the current one;
// it is removed when the fuzzer ends normally.
inline void FUZZ_setup(const char* target) {
    WE_set_presenter(&FUZZ_reports());
    static std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (std::string(target) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    atexit([] {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(dir, ignored);
    });
}

// Where a check fails: names the failed condition, then ends the run as a crash.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                              \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)

inline void FUZZ_write(const char* name, const void* data, size_t size) {
    FILE* f = fopen(name, "wb");
    FUZZ_CHECK(f);
    if (size) FUZZ_CHECK(fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(fclose(f) == 0);
}

inline std::string FUZZ_read(const char* name) {
    FILE* f = fopen(name, "rb");
    FUZZ_CHECK(f);
    std::string s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}
