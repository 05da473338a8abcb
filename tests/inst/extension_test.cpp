#include <gtest/gtest.h>

#include "inst/reg.h"

// An extension from a taken-over configuration is the suite's only when it is 1 to 4
// letters (Czech ones too) and digits and none of the system's program, script or shell types, in any case.
TEST(Extension, OnlyTypesTheSuiteCanOwn) {
    const struct {
        const char* ext;
        int16_t usable;
    } cases[] = {
        {"D32", 1}, {"dsn", 1}, {"K", 1}, {"AB12", 1}, {"", 0},     {"ABCDE", 0}, {"EXE", 0},  {"exe", 0},
        {"Com", 0}, {"BAT", 0}, {"cmd", 0}, {"LNK", 0}, {"url", 0}, {"dll", 0},   {"PS1", 0},  {"msi", 0},
        {"hta", 0}, {"reg", 0}, {"js", 0},  {"vbs", 0}, {"scr", 0}, {"d.32", 0},  {"d\\3", 0}, {"a b", 0},
        {"ŠAB", 1}, {"čr", 1},  {"d32 ", 0}, {"\t", 0}, {"«x", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.usable, INST_extension_usable(c.ext)) << c.ext;
}
