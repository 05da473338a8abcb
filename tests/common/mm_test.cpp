/*
 * Exercises the memory manager first in plain mode, then through one checking run that logs to
 * MMBIN.MM. The run allocates, damages, watches and frees blocks in a fixed order, stops the mode,
 * and decodes the log into EVENT records that are compared with a table row by row. Serial numbers
 * tie the rows to the calls that caused them, so adding or moving a call shifts the rows after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/mm.h"
#include "support/script.h"

namespace {

// One decoded record. The date and text are filled just for kinds 1 to 3; the address keeps 32
// bits, so a pointer must be narrowed before it is compared.
struct EVENT {
    int kind, error;
    uint32_t address;
    int32_t size, count, serial, line;
    std::string module, text;
    int year = 0, day = 0, month = 0;
};

// Builds a little-endian number from the top byte down: 10 27 00 00 (hex) gives 10000. The
// unsigned char cast keeps a byte of 80 or more from spreading its sign over the others.
int32_t get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = (v << 8) | (unsigned char)b[at + i];
    return (int32_t)v;
}

int16_t get16(const std::string& b, size_t at) {
    return (int16_t)((unsigned char)b[at] | ((unsigned char)b[at + 1] << 8));
}

// Reads MMBIN.MM field by field: 38-byte records, kinds 1 to 3 followed by a 210-byte text block.
std::vector<EVENT> read_events(const std::string& b) {
    std::vector<EVENT> out;
    size_t at = 0;
    while (at + 38 <= b.size()) {
        EVENT e;
        e.kind = get16(b, at);
        e.address = (uint32_t)get32(b, at + 2);
        e.size = get32(b, at + 6);
        e.count = get32(b, at + 10);
        e.serial = get32(b, at + 14);
        // Bytes 18 to 31 hold the name: up to 13 characters and a terminator, where the string
        // stops.
        e.module = std::string(b.c_str() + at + 18);
        EXPECT_LE(e.module.size(), 13u);
        EXPECT_EQ(0, b[at + 31]) << "module field ends in a terminator";
        e.line = get32(b, at + 32);
        e.error = get16(b, at + 36);
        at += 38;
        if (e.kind >= 1 && e.kind <= 3) {
            EXPECT_LE(at + 210, b.size());
            // EXPECT_LE only records the failure, so this break is what prevents reading beyond
            // the string.
            if (at + 210 > b.size()) break;
            e.year = get32(b, at);
            e.day = (unsigned char)b[at + 4];
            e.month = (unsigned char)b[at + 5];
            EXPECT_LT((unsigned char)b[at + 6], 60);  // minutes
            EXPECT_LT((unsigned char)b[at + 7], 24);  // hours
            EXPECT_LT((unsigned char)b[at + 8], 100); // hundredths
            EXPECT_LT((unsigned char)b[at + 9], 61);  // seconds
            // Four bytes of year and six single bytes come first, leaving 200 of the 210 for 199
            // characters and a terminator.
            e.text = std::string(b.c_str() + at + 10);
            EXPECT_LE(e.text.size(), 199u);
            at += 210;
        }
        out.push_back(e);
    }
    EXPECT_EQ(b.size(), at) << "no partial record at the end";
    return out;
}

struct OBJ {
    char data[24];
};

} // namespace

TEST(MMPlain, BadRequestsAreInternalErrors) {
    SCRIPT().allow_internal();
    EXPECT_EQ(nullptr, MM_alloc(0, "..\\x\\t", 1));
    EXPECT_EQ(nullptr, MM_calloc(0, 4, "..\\x\\t", 2));
    EXPECT_EQ(nullptr, MM_calloc(4, -1, "..\\x\\t", 3));
    EXPECT_EQ(nullptr, MM_new(0, "..\\x\\t", 4));
    EXPECT_EQ(0, MM_check(nullptr));
    std::vector<std::string> texts = SCRIPT().texts(WE_BOX_INTERNAL);
    ASSERT_EQ(5u, texts.size());
    // The box names the manager's own source, not the module passed by the caller.
    for (const std::string& t : texts) EXPECT_EQ(0u, t.find("Chyba v souboru ..\\common\\mm řádek ")) << t;

    MM_free(nullptr, "..\\x\\t", 5); // silent
    EXPECT_EQ(5, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(-1, MM_serial());
}

TEST(MMPlain, BlocksAndObjects) {
    char* c = (char*)MM_calloc(8, 2, "..\\x\\t", 1);
    ASSERT_NE(nullptr, c);
    for (int i = 0; i < 16; i++) EXPECT_EQ(0, c[i]);
    MM_free(c, "..\\x\\t", 2);
    OBJ* o = new ("..\\x\\t", 3) OBJ;
    ASSERT_NE(nullptr, o);
    for (char ch : o->data) EXPECT_EQ(0, ch);
    MM_destroy(o, "..\\x\\t", 4);
    EXPECT_EQ(nullptr, o);
}

TEST(MMPlain, NoSwitchNoFile) {
    TEMP_DIR dir;
    // None of these turns checking on: the dollar is absent, not in front, or followed by another
    // letter.
    const char* argv[] = {"kinstall.exe", "m", "-$m", "$x"};
    MM_start_args(4, argv);
    EXPECT_EQ(0, MM_checking());
    EXPECT_EQ("", read_file("MMBIN.MM"));
}

// One checking run from start to stop (the mode can be entered once per process).
TEST(MMChecking, RunWritesEveryEvent) {
    TEMP_DIR dir;
    time_t now = time(nullptr);
    // Copied at once, as localtime returns storage that later calls may overwrite.
    struct tm today = *localtime(&now);
    std::vector<char*> before; // blocks of the harness taken in plain mode and freed in checking mode
    for (int i = 0; i < 3; i++) before.push_back(new char[10]);

    const char* argv[] = {"C:\\KORVAN\\kinstall.exe", "$M", "x"};
    MM_start_args(3, argv);
    ASSERT_EQ(1, MM_checking());
    // The open-file statistics took number 1 when the mode began, so p below gets 2.
    EXPECT_EQ(1, MM_serial());

    char* p = (char*)MM_alloc(10, "..\\common\\st", 77);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, MM_check(p));
    MM_free(p, "..\\x\\mod", 78);

    char* q = (char*)MM_calloc(3, 4, "tag", 10);
    ASSERT_NE(nullptr, q);
    for (int i = 0; i < 12; i++) EXPECT_EQ(0, q[i]);
    // 3 * 4 bytes end at q[11]. The free below still runs: it logs error 1 at serial 5 and the
    // complaint at serial 6.
    q[12] = 1; // one byte past the end
    EXPECT_EQ(0, MM_check(q));
    MM_free(q, "..\\x\\mod", 11);

    OBJ* o = new ("..\\common\\file", 5) OBJ;
    ASSERT_NE(nullptr, o);
    ((volatile char*)o)[sizeof(OBJ)] = 1; // past the end, into the rear guard
    MM_destroy(o, "..\\common\\file", 6);

    SCRIPT().allow_internal();
    EXPECT_EQ(nullptr, MM_calloc(0, 4, "..\\a\\zero", 20));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    MM_free(nullptr, "..\\a\\null", 21);
    MM_log("..\\a\\log", 22, "n=%d", 5);

    char* w = (char*)MM_alloc(4, "..\\a\\w", 23);
    EXPECT_EQ(1, MM_watch(w));
    EXPECT_EQ(1, MM_check_watched("..\\a\\cw", 24));
    w[-1] = 7; // damages the front guard
    EXPECT_EQ(0, MM_check_watched("..\\a\\cw", 25));
    MM_unwatch(w);
    // With the guard byte back at 0 the free finds nothing wrong, and its row expects error 0.
    w[-1] = 0;
    MM_free(w, "..\\a\\w", 26);

    // The table has no rows for these, so their release must go unlogged.
    for (char* b : before) delete[] b;
    // Read before the stop, which logs one more free as 18.
    int32_t last = MM_serial();
    MM_stop();
    EXPECT_EQ(0, MM_checking());
    EXPECT_EQ(-1, MM_serial());

    std::vector<EVENT> ev = read_events(read_file("MMBIN.MM"));
    // Expected row. Kinds as used here: 1 text, 2 start, 3 end, 4 alloc, 5 calloc, 6 free, 7 new,
    // 8 destroy. A free has size -1, and a null text is not compared.
    struct WANT {
        int kind;
        int32_t size, serial;
        const char* module;
        int32_t line;
        int error;
        const char* text;
    };
    const int32_t ANY = INT32_MIN;
    // Rows follow the order in the file, which is not quite that of the serials: the complaint
    // about o carries 9 but stands before its destroy, 8.
    const WANT want[] = {
        {2, 0, 0, "", 0, 0, "C:\\KORVAN\\kinstall.exe $M x "},
        {5, ANY, 1, "file", ANY, 0, nullptr}, // the open-file statistics start with the mode
        {4, 10, 2, "st", 77, 0, nullptr},
        {6, -1, 3, "mod", 78, 0, nullptr},
        {5, 4, 4, "tag", 10, 0, nullptr},
        {6, -1, 5, "mod", 11, 1, nullptr},
        {1, 0, 6, "mod", 11, 0, "      Chyba! Uvolnovana pamet byla na zacatku nebo konci bloku prepsana"},
        {7, (int32_t)sizeof(OBJ), 7, "file", 5, 0, nullptr},
        {1, 0, 9, "file", 6, 0, "      Chyba! Uvolnovana pamet byla na konci bloku prepsana"},
        {8, -1, 8, "file", 6, 1, nullptr},
        {5, 4, 10, "zero", 20, 1, nullptr},
        {6, -1, 11, "null", 21, 1, nullptr},
        {1, 0, 12, "log", 22, 0, "n=5"},
        {4, 4, 13, "w", 23, 0, nullptr},
        {1, 0, 14, "cw", 24, 0, "Test kontrolovanych ukazatelu"},
        {1, 0, 15, "cw", 25, 0, "Test kontrolovanych ukazatelu"},
        {1, 0, 16, "cw", 25, 0, nullptr}, // the damaged watched block
        {6, -1, 17, "w", 26, 0, nullptr},
        {6, -1, 18, "file", ANY, 0, nullptr}, // and end before the end record
        {3, 0, 0, "", 0, 0, "C:\\KORVAN\\kinstall.exe $M x "},
    };
    // Must stop here on a mismatch, since want[i] and fixed indexes up to ev[18] follow.
    ASSERT_EQ(sizeof want / sizeof want[0], ev.size());
    for (size_t i = 0; i < ev.size(); i++) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(want[i].kind, ev[i].kind);
        if (want[i].kind > 3 && want[i].size != ANY) {
            EXPECT_EQ(want[i].size, ev[i].size);
        }
        EXPECT_EQ(want[i].serial, ev[i].serial);
        EXPECT_EQ(want[i].module, ev[i].module);
        if (want[i].line != ANY) {
            EXPECT_EQ(want[i].line, ev[i].line);
        }
        EXPECT_EQ(want[i].error, ev[i].error);
        if (want[i].text) {
            EXPECT_EQ(want[i].text, ev[i].text);
        }
    }
    EXPECT_EQ(17, last);
    EXPECT_EQ((uint32_t)(uintptr_t)p, ev[2].address);
    EXPECT_EQ(ev[2].address, ev[3].address);
    // The statistics block taken at the start is the one freed at the stop.
    EXPECT_EQ(ev[1].address, ev[18].address);
    EXPECT_EQ(25, ev[1].count);
    // calloc keeps its two factors apart: size 4, count 3.
    EXPECT_EQ(3, ev[4].count);
    EXPECT_EQ(0u, ev[10].address);
    EXPECT_NE(std::string::npos, ev[16].text.find("Chyba! Pamet kontrolovaneho ukazatele"));
    EXPECT_EQ(0u, ev[16].text.find("      "));
    EXPECT_EQ(today.tm_year + 1900, ev[0].year);
    EXPECT_EQ(today.tm_mon + 1, ev[0].month);
    EXPECT_EQ(today.tm_mday, ev[0].day);

    std::string fi = read_file("DATA.FI");
    EXPECT_EQ(0u, fi.find("Statistika otevrenych souboru")) << fi;
    EXPECT_NE(std::string::npos, fi.find("Konec statistiky otevrenych souboru")) << fi;

    // Checking mode is entered once per process.
    MM_start_args(3, argv);
    EXPECT_EQ(0, MM_checking());
}
