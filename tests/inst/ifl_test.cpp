/*
 * Checks how the installer reads its diskette list, diskette labels and label words, and how it
 * writes INST.LST lines. The list tests build records in memory, write them as DISKLIST.LST in a
 * temporary directory and walk them with IFL_open and IFL_next; IFL_list_unusable then tells a
 * damaged list from one that merely ended. The label tests pass the parameters and the expected
 * diskette through the global INST_state. Message boxes are collected by SCRIPT(), so a test
 * clears it between steps to count only its own reports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/file.h"
#include "inst/ifl.h"
#include "inst/inst.h"
#include "pack/ssc.h"
#include "support/script.h"

namespace {

// The texts are copied without a length check, so a name has to fit its field with its terminator.
// Overlong fields are made by patching the encoded bytes instead.
DISKLIST_ENTRY entry(const char* name, const char* stored, const char* dir, uint32_t size = 1, int16_t disk = 0,
                     const char* description = "") {
    DISKLIST_ENTRY e = {};
    strcpy(e.name, name);
    strcpy(e.stored, stored);
    strcpy(e.dir, dir);
    e.size = size;
    e.disk = disk;
    strcpy(e.description, description);
    return e;
}

std::string header_bytes(const char* user, int16_t count, int16_t set = 7, int16_t packed = 0) {
    DISKLIST_HEADER h = {};
    strcpy(h.user, user);
    h.count = count;
    h.set = set;
    h.packed = packed;
    unsigned char raw[DISKLIST_HEADER_SIZE];
    DISKLIST_encode_header(h, raw);
    return std::string((const char*)raw, sizeof raw);
}

std::string entry_bytes(const DISKLIST_ENTRY& e) {
    unsigned char raw[DISKLIST_ENTRY_SIZE];
    DISKLIST_encode_entry(e, raw);
    return std::string((const char*)raw, sizeof raw);
}

// The count goes into the header as given, whatever the number of entries, so a test can promise
// more entries than it writes or hide some behind the count.
void write_list(int16_t count, const std::vector<DISKLIST_ENTRY>& entries, const std::string& tail = "") {
    std::string data = header_bytes("Firma ABC", count);
    for (const DISKLIST_ENTRY& e : entries)
        data += entry_bytes(e);
    write_file("DISKLIST.LST", data + tail);
}

// A parameter block made by IFL_create, released at the end of the test.
struct PARAMS {
    INST_PARAMS* p = nullptr;
    // A constructor can't use the ASSERT macros, which return from the function. A failed creation
    // is therefore recorded while the test goes on, and p may still be null.
    PARAMS() { EXPECT_EQ(1, IFL_create(&p)); }
    ~PARAMS() { IFL_destroy(&p); }
};

// Names of every entry IFL_next gives until it gives 0.
std::vector<std::string> names(INST_PARAMS* p) {
    std::vector<std::string> out;
    // A 0 ends the loop for a finished list, a short read and a refused entry alike; the caller
    // has to ask IFL_list_unusable which it was.
    while (IFL_next(p))
        out.push_back(std::string(p->dir) + "/" + p->name);
    return out;
}

} // namespace

TEST(Ifl, RecordLayout) {
    std::string h = header_bytes("Firma ABC", 3, -2, 1);
    ASSERT_EQ(92u, h.size());
    // The length is given because the expected bytes contain zeros, at which a plain C string
    // would end.
    EXPECT_EQ(std::string("\0\0Firma ABC\0", 12), h.substr(0, 12));
    EXPECT_EQ(std::string(82 - 9, '\0'), h.substr(2 + 9, 82 - 9));
    // The label field takes 82 bytes from offset 2, so this tail starts at 84: two zero bytes,
    // then count 3, set -2 and packed 1, each as two bytes with the low one first. -2 is stored as
    // FE FF.
    EXPECT_EQ(std::string("\0\0\3\0\xFE\xFF\1\0", 8), h.substr(84));

    DISKLIST_ENTRY e = entry("VXL5.EXE", "VXL5.EX_", "EXE", 0x01020304, 2, "Hlavní program");
    std::string b = entry_bytes(e);
    ASSERT_EQ(140u, b.size());
    // The three names take 17 bytes each, at 0, 17 and 34. A zero byte at 51 precedes the size at
    // 52, the disk follows at 56, and the description fills the 82 bytes from 58 to the end at
    // 140.
    EXPECT_EQ(std::string("VXL5.EXE\0", 9), b.substr(0, 9));
    EXPECT_EQ(std::string("VXL5.EX_\0", 9), b.substr(17, 9));
    EXPECT_EQ(std::string("EXE\0", 4), b.substr(34, 4));
    EXPECT_EQ(std::string("\0\4\3\2\1\2\0", 7), b.substr(51, 7));
    EXPECT_EQ("Hlavní program", std::string(b.c_str() + 58));

    // Fields without a terminator give their character limit: 16 for names, 80 for texts.
    std::string full = b;
    // Overwriting all 17 bytes removes the terminator, so a decoder that looked for one would run
    // on into the stored name.
    full.replace(0, 17, std::string(17, 'N'));
    full.replace(58, 82, std::string(82, 'D'));
    DISKLIST_ENTRY d;
    DISKLIST_decode_entry((const unsigned char*)full.data(), d);
    EXPECT_EQ(std::string(16, 'N'), d.name);
    EXPECT_EQ("VXL5.EX_", std::string(d.stored));
    EXPECT_EQ(0x01020304u, d.size);
    EXPECT_EQ(2, d.disk);
    EXPECT_EQ(std::string(80, 'D'), d.description);
}

TEST(Ifl, CreateSetsTheDefaults) {
    PARAMS params;
    INST_PARAMS* p = params.p;
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("C:\\VXL5\\", p->target);
    // The source depends on where the test program runs, so only its form is checked: empty, or
    // ending in a backslash so that a file name can be appended directly.
    size_t n = strlen(p->source);
    EXPECT_TRUE(n == 0 || p->source[n - 1] == '\\') << p->source;
    EXPECT_EQ(0, p->desktop_icon);
    EXPECT_EQ(0, p->quick_launch_icon);
    EXPECT_EQ(nullptr, p->list);
    EXPECT_EQ(0, p->read);

    INST_PARAMS* none = nullptr;
    EXPECT_EQ(1, IFL_destroy(&none));
}

TEST(Ifl, ReadsHeaderAndEntriesUpToTheCount) {
    TEMP_DIR dir;
    // Bytes after the counted entries are not entries.
    write_list(2, {entry("A.EXE", "A.EX_", "EXE", 100, 0, "Program\r\nřádek\tdva"), entry("B.TXT", "B.TX_", ".", 5, 1)},
               entry_bytes(entry("C.TXT", "C.TX_", ".")));
    PARAMS params;
    INST_PARAMS* p = params.p;
    ASSERT_EQ(1, IFL_open(p));
    EXPECT_STREQ("Firma ABC", p->user);
    EXPECT_EQ(2, p->count);
    EXPECT_EQ(7, p->set);
    ASSERT_EQ(1, IFL_next(p));
    EXPECT_STREQ("A.EXE", p->name);
    EXPECT_STREQ("A.EX_", p->stored);
    EXPECT_STREQ("EXE", p->dir);
    EXPECT_EQ(100u, p->size);
    // Carriage return, line feed and tab each become one blank, which is why two blanks follow the
    // first word.
    EXPECT_STREQ("Program  řádek dva", p->description); // one INST.LST line, whatever the list holds
    ASSERT_EQ(1, IFL_next(p));
    EXPECT_STREQ(".", p->dir);
    EXPECT_EQ(1, p->disk);
    // A whole valid record for C.TXT still follows in the file, so only the count of 2 can end the
    // list here.
    EXPECT_EQ(0, IFL_next(p));
    EXPECT_EQ(2, p->read);
    EXPECT_EQ(0, IFL_list_unusable(p));

    // A second open starts again from the first entry.
    ASSERT_EQ(1, IFL_open(p));
    EXPECT_EQ(0, p->read);
    EXPECT_EQ((std::vector<std::string>{"EXE/A.EXE", "./B.TXT"}), names(p));
    EXPECT_EQ(1, IFL_close(p));
    EXPECT_EQ(nullptr, p->list);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Ifl, EmptyShortAndMissingLists) {
    TEMP_DIR dir;
    PARAMS params;
    INST_PARAMS* p = params.p;

    // A missing list is reported by the open itself, but it does not count as unusable; that flag
    // is for a list whose content is bad.
    EXPECT_EQ(0, IFL_open(p));
    EXPECT_EQ(0, IFL_list_unusable(p));
    EXPECT_EQ((std::vector<std::string>{"Soubor DISKLIST.LST nelze otevřít"}), SCRIPT().texts(WE_BOX_ERROR));
    SCRIPT().clear();

    write_list(0, {});
    ASSERT_EQ(1, IFL_open(p));
    EXPECT_EQ(0, IFL_next(p));
    EXPECT_EQ(0, IFL_list_unusable(p));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
    IFL_close(p);

    // Fewer entries than counted: the list ends at the short read, it is not unusable.
    write_list(3, {entry("A.EXE", "A.EXE", ".")}, "xyz");
    ASSERT_EQ(1, IFL_open(p));
    EXPECT_EQ((std::vector<std::string>{"./A.EXE"}), names(p));
    EXPECT_EQ(0, IFL_list_unusable(p));
    EXPECT_EQ((std::vector<std::string>{"Ze souboru DISKLIST.LST nelze číst"}), SCRIPT().texts(WE_BOX_ERROR));
    IFL_close(p);
    SCRIPT().clear();

    // A header cut short.
    write_file("DISKLIST.LST", header_bytes("x", 0).substr(0, 50));
    EXPECT_EQ(0, IFL_open(p));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Ifl, UserLabelIsCutTo80) {
    TEMP_DIR dir;
    std::string data = header_bytes("", 0);
    // 81 letters and a zero fill the 82-byte field exactly. The text is properly terminated yet
    // one character over the limit, so the decoder must cut it to 80.
    data.replace(2, 82, std::string(81, 'U') + '\0');
    write_file("DISKLIST.LST", data);
    PARAMS params;
    ASSERT_EQ(1, IFL_open(params.p));
    EXPECT_EQ(std::string(80, 'U'), params.p->user);
}

// A name that could lead out of the target directory makes the list unusable before the
// entry is handed out, whichever of the three names it is.
TEST(Ifl, UnsafeNamesMakeTheListUnusable) {
    // Besides paths, drives and wildcards these cover device names, which stay reserved in any
    // case, with an extension, and with a blank before it as in "aux .txt". The empty name and
    // names of dots alone are refused too.
    const char* bad[] = {"..\\..\\evil.dll", "C:",       "CON",     "nul.txt", "LPT9", "a/b", "",         "..",
                         "Com1.dat",         "aux .txt", "conout$", "x:y",     "a*b",  "...", "tab\there"};
    for (int field = 0; field < 3; field++) {
        for (const char* name : bad) {
            TEMP_DIR dir;
            DISKLIST_ENTRY e = entry("GOOD.EXE", "GOOD.EX_", "EXE");
            // Only one field is spoiled at a time and the other two stay good, so a refusal can
            // come from that field alone.
            strcpy(field == 0 ? e.name : field == 1 ? e.stored : e.dir, name);
            // The bad entry stands between two good ones: the first must still be handed out, the
            // last must not. The message counts entries from 1, hence number 2.
            write_list(3, {entry("FIRST.EXE", "FIRST.EX_", "."), e, entry("LAST.EXE", "LAST.EXE", ".")});
            PARAMS params;
            INST_PARAMS* p = params.p;
            ASSERT_EQ(1, IFL_open(p));
            EXPECT_EQ(1, IFL_next(p));
            EXPECT_EQ(0, IFL_next(p)) << field << " " << name;
            EXPECT_EQ(1, IFL_list_unusable(p)) << field << " " << name;
            // The refused entry's name and directory are cleared, so a caller that ignores the 0
            // does not find them in the parameters.
            EXPECT_STREQ("", p->name);
            EXPECT_STREQ("", p->dir);
            // Asking again gives 0 without a second message; the check for exactly one text below
            // relies on it.
            EXPECT_EQ(0, IFL_next(p));
            std::vector<std::string> texts = SCRIPT().texts(WE_BOX_ERROR);
            ASSERT_EQ(1u, texts.size()) << name;
            EXPECT_NE(std::string::npos, texts[0].find("DISKLIST.LST je poškozen")) << texts[0];
            EXPECT_NE(std::string::npos, texts[0].find(std::string("\"") + name + "\" (položka 2)")) << texts[0];
            SCRIPT().clear();
            // A new open clears the flag and reads the good entry again.
            ASSERT_EQ(1, IFL_open(p));
            EXPECT_EQ(0, IFL_list_unusable(p));
            EXPECT_EQ(1, IFL_next(p));
            SCRIPT().clear();
        }
    }
}

TEST(Ifl, UsableNames) {
    // Several of these only resemble device names: LPT has no digit, COM10 has one too many, LPT0
    // has a digit outside the reserved ones, and nul2 is a different word.
    const char* good[] = {"VXL5.EXE", "CONFIG.EXE",   "LPT",     "COM10",    "nul2.txt", "a.b.c",
                          "Návrhy",   "ZÁKAZNÍK.TXT", "A B.TXT", ".profile", "LPT0"};
    for (const char* name : good) {
        EXPECT_EQ(1, IFL_name_usable(name, 0)) << name;
        EXPECT_EQ(1, IFL_name_usable(name, 1)) << name;
    }
    // A single dot is accepted only as a directory, where it stands for the target directory
    // itself.
    EXPECT_EQ(1, IFL_name_usable(".", 1));
    EXPECT_EQ(0, IFL_name_usable(".", 0));
}

TEST(Ifl, NegativeCountAndDiskWithoutLabelLetter) {
    TEMP_DIR dir;
    PARAMS params;
    INST_PARAMS* p = params.p;
    // A negative count is refused by the open, unlike a bad entry, which is found only when
    // IFL_next reaches it. The flag is set in both cases.
    write_file("DISKLIST.LST", header_bytes("x", -1));
    EXPECT_EQ(0, IFL_open(p));
    EXPECT_EQ(1, IFL_list_unusable(p));
    EXPECT_EQ(0, IFL_next(p));
    EXPECT_EQ((std::vector<std::string>{"Seznam DISKLIST.LST je poškozen: záporný počet položek (-1)"}),
              SCRIPT().texts(WE_BOX_ERROR));
    IFL_close(p);
    SCRIPT().clear();

    // The disk number selects the letter of a label file, 0 for A.VXL and 1 for B.VXL, so 25 gives
    // Z and is the last one accepted. -1 and 26 lie just outside that range.
    for (int16_t disk : {-1, 26, 32767}) {
        write_list(1, {entry("A.EXE", "A.EXE", ".", 1, disk)});
        ASSERT_EQ(1, IFL_open(p));
        EXPECT_EQ(0, IFL_next(p));
        EXPECT_EQ(1, IFL_list_unusable(p));
        EXPECT_EQ(1, SCRIPT().count(WE_BOX_ERROR));
        IFL_close(p);
        SCRIPT().clear();
    }
    write_list(1, {entry("A.EXE", "A.EXE", ".", 1, 25)});
    ASSERT_EQ(1, IFL_open(p));
    EXPECT_EQ(1, IFL_next(p));
}

TEST(Ssc, TakeWord) {
    struct CASE {
        const char* line;
        int16_t result;
        const char* word; // "-" for the untouched buffer
        const char* rest;
    } cases[] = {
        {"DISK: 2\n", 1, "DISK:", "2"}, {" \t USER:\t Firma  ABC \t\n", 1, "USER:", "Firma  ABC"},
        {"word", 1, "word", ""},        {"", 0, "-", ""},
        {" \t \n", 0, "-", ""},         {"a\n\n", 1, "a\n", ""}, // one line feed only
    };
    for (const CASE& c : cases) {
        char line[100], word[100] = "-";
        // The line is copied because SSC_take_word shortens it in place, leaving the rest without
        // outer blanks. The word buffer starts as "-" to show that a line without a word leaves it
        // untouched.
        strcpy(line, c.line);
        EXPECT_EQ(c.result, SSC_take_word(line, word)) << c.line;
        EXPECT_STREQ(c.word, word) << c.line;
        EXPECT_STREQ(c.rest, line) << c.line;
    }
    // The comparison is exact: a missing diacritic or a different case makes the texts unequal.
    EXPECT_EQ(1, SSC_equal("Návrh", "Návrh"));
    EXPECT_EQ(0, SSC_equal("Návrh", "Navrh"));
    EXPECT_EQ(0, SSC_equal("návrh", "Návrh"));

    // Each null argument gives an internal report as well as the result 0, so such reports are
    // allowed before the calls.
    SCRIPT().allow_internal();
    char buf[10] = "";
    EXPECT_EQ(0, SSC_take_word(nullptr, buf));
    EXPECT_EQ(0, SSC_take_word(buf, nullptr));
    std::vector<std::string> texts = SCRIPT().texts(WE_BOX_INTERNAL);
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find("..\\pack\\ssc")) << texts[1];
}

// The label check reads the source path's label file of the expected diskette.
class Label : public testing::Test {
protected:
    TEMP_DIR dir;
    INST_PARAMS* p = nullptr;
    void SetUp() override {
        ASSERT_EQ(1, IFL_create(&p));
        // The source is the current directory, where write_file puts the label files.
        strcpy(p->source, ".\\");
        // The two blanks inside the name matter: a reader that collapsed them would accept a label
        // written with one.
        strcpy(p->user, "Firma  ABC s.r.o.");
        p->set = 7;
        INST_state.params = p;
    }
    void TearDown() override {
        // The global pointer is cleared before the block is destroyed, so INST_state does not keep
        // a dangling pointer for the next test.
        INST_state.params = nullptr;
        INST_state.disk = 0;
        IFL_destroy(&p);
    }
    // Gives the result as "1" or "0" followed by the error texts in order, so one comparison
    // covers both. Clearing the script first keeps the reports of earlier calls out.
    std::vector<std::string> check(int16_t disk) {
        SCRIPT().clear();
        INST_state.disk = disk;
        int16_t result = INST_check_disk_label();
        std::vector<std::string> texts = SCRIPT().texts(WE_BOX_ERROR);
        texts.insert(texts.begin(), result ? "1" : "0");
        return texts;
    }
};

TEST_F(Label, SecondDisketteAndItsPlace) {
    // Labels count diskettes from 1 while INST_state.disk counts from 0, so DISK: 2 belongs to
    // disk 1.
    write_file("B.VXL", "DISK: 2\nDISK_SET: 7\nUSER: Firma  ABC s.r.o.\n");
    EXPECT_EQ((std::vector<std::string>{"1"}), check(1));
    // Presented when the first diskette is expected: the check looks for A.VXL.
    EXPECT_EQ((std::vector<std::string>{"0", "Nesprávná disketa"}), check(0));
}

TEST_F(Label, Lines) {
    const std::string other = "Neznámé klíčové slovo v souboru .\\A.VXL";
    // Numbers are read up to the first character that does not fit, so "1x" is 1, and "+7" and
    // "07" are both 7; one too large becomes 2147483647. The keyword ends at a blank, so "DISK:1"
    // is an unknown word and not disk 1.
    struct CASE {
        std::string label;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {"1"}},
        // Blank lines are skipped; a Windows line end reads as on Windows.
        {"\r\n\nDISK: 1\r\n\r\n \t\nUSER:\t  Firma  ABC s.r.o. \t\r\nDISK_SET:  +7\r\n", {"1"}},
        {"DISK: 1x\nDISK: 1\nDISK_SET: 07\n", {"1"}},
        // Every mismatch is reported before the check fails.
        {"DISK: 2\nDISK_SET: 8\nUSER: Firma ABC s.r.o.\nUSER: firma  ABC s.r.o.\nDISK: -1\n",
         {"0", "Nesprávné pořadové číslo diskety (2)", "Disketa je z jiné série", "Disketa je z jiné série",
          "Disketa je z jiné série", "Nesprávné pořadové číslo diskety (-1)"}},
        // An unknown keyword stops the reading.
        {"DISK: 1\nVERSION: 3\nDISK: 9\n", {"0", other}},
        {"disk: 1\n", {"0", other}},
        {"DISK:1\n", {"0", other}},
        // A keyword without its number is a mismatch.
        {"DISK:\n", {"0", "Nesprávná disketa"}},
        {"DISK: x\n", {"0", "Nesprávná disketa"}},
        {"DISK_SET:\n", {"0", "Disketa je z jiné série"}},
        {"USER:\n", {"0", "Disketa je z jiné série"}},
        // Lines are cut at 80 characters.
        {"USER: Firma  ABC s.r.o." + std::string(57, ' ') + "X\n", {"1"}},
        {"USER: Firma  ABC s.r.o." + std::string(56, ' ') + "X\n", {"0", "Disketa je z jiné série"}},
        {"DISK: 99999999999999999999\n", {"0", "Nesprávné pořadové číslo diskety (2147483647)"}},
    };
    // For the cut at 80, the user line has 23 characters before its padding. With 57 blanks the X
    // is the 81st and is dropped, and the blanks are trimmed; with 56 it is the 80th, stays, and
    // spoils the match.
    for (const CASE& c : cases) {
        write_file("A.VXL", c.label);
        EXPECT_EQ(c.expected, check(0)) << c.label;
    }
}

TEST_F(Label, EmptyUserMatchesEmptyRest) {
    // An empty rest after USER: is a mismatch only while a user is set; here both sides are empty
    // and the label passes.
    p->user[0] = 0;
    write_file("A.VXL", "USER:  \nDISK_SET: 7\n");
    EXPECT_EQ((std::vector<std::string>{"1"}), check(0));
}

TEST(Ifl, InstListLines) {
    TEMP_DIR dir;
    INST_PARAMS* p = nullptr;
    ASSERT_EQ(1, IFL_create(&p));
    FILE_OBJ* f = nullptr;
    ASSERT_EQ(1, FILE_new(f, "INST.LST"));
    ASSERT_EQ(1, FILE_open(f, FILE_TEXT_WRITE));
    strcpy(p->name, "VARIB.EXE");
    strcpy(p->dir, "EXE");
    strcpy(p->description, "Hlavní program  B");
    EXPECT_EQ(1, IFL_write_inst_line(f, p));
    // A dot as the directory adds nothing to the path, so the second line has the file directly
    // under the target.
    strcpy(p->dir, ".");
    EXPECT_EQ(1, IFL_write_inst_line(f, p));
    // This target has 154 characters, so with the 9 of VARIB.EXE the path alone passes the limit
    // of 160. The line is cut after "VARIB." and still gets its line end, and the call still gives
    // 1.
    std::string target = "C:\\" + std::string(150, 'T') + "\\";
    strcpy(p->target, target.c_str());
    EXPECT_EQ(1, IFL_write_inst_line(f, p));
    // A null file gives 0 without a message; the count of error boxes at the end confirms it.
    EXPECT_EQ(0, IFL_write_inst_line(nullptr, p));
    // The file object has to be deleted before the read below, since there is no separate
    // FILE_close and the text must have reached the disk.
    FILE_delete(f);
    IFL_destroy(&p);
    EXPECT_EQ(as_text_file("C:\\VXL5\\EXE\\VARIB.EXE Hlavní program  B\n"
                           "C:\\VXL5\\VARIB.EXE Hlavní program  B\n" +
                           (target + "VARIB.EXE Hlavní program  B").substr(0, 160) + "\n"),
              read_file("INST.LST"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}
