/*
 * Tests the uninstall record at two levels: the encoding of one record to bytes and back, and the
 * writer that appends records to UNINST.LST. The writer tests work in a TEMP_DIR, open the writer,
 * add directories, files and registry keys, then read the file back and decode it with records().
 * The writer is global state shared by the tests, so a WRITER object closes it at the end of each
 * one. Messages the writer shows are collected by SCRIPT() and checked there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "inst/inst.h"
#include "common/fe.h"
#include "inst/urec.h"
#include "support/script.h"

namespace {

struct RECORD {
    int16_t kind;
    std::string text;
    // Lets EXPECT_EQ compare whole vectors of records, so order and number count as well as
    // content.
    bool operator==(const RECORD& o) const { return kind == o.kind && text == o.text; }
};

// Used by the test framework to print a record when a comparison fails, as in 1:C:\VXL5.
std::ostream& operator<<(std::ostream& os, const RECORD& r) {
    return os << r.kind << ":" << r.text;
}

// Every record of a file, each checked for its padding and zero bytes.
std::vector<RECORD> records(const std::string& data) {
    std::vector<RECORD> out;
    // A file of whole records only; a remainder means a torn record, which the loop below would
    // skip.
    EXPECT_EQ(0u, data.size() % UNINST_RECORD_SIZE);
    for (size_t at = 0; at + UNINST_RECORD_SIZE <= data.size(); at += UNINST_RECORD_SIZE) {
        const unsigned char* raw = (const unsigned char*)data.data() + at;
        UNINST_RECORD r;
        UNINST_decode(raw, r);
        size_t n = strlen(r.text);
        // A text of the full 1024 bytes has no zero inside the field, so there is none to check.
        if (n < UNINST_TEXT_MAX) {
            EXPECT_EQ(0, raw[2 + n]);
        }
        // After the ending zero the rest of the field is spaces, not zeros. For a text of 12 bytes
        // the zero is at index 12 and the spaces run from 13 to 1023.
        for (size_t i = n + 1; i < UNINST_TEXT_MAX; i++)
            EXPECT_EQ(' ', raw[2 + i]) << r.text << " at " << i;
        EXPECT_EQ(0, raw[1026]);
        EXPECT_EQ(0, raw[1027]);
        out.push_back({r.kind, r.text});
    }
    return out;
}

// The writer is closed again whatever the test did.
struct WRITER {
    // In the tests the WRITER is declared after the TEMP_DIR and so destroyed before it: the file
    // is closed by the time the directory object goes.
    ~WRITER() { INST_close_uninstall_record(); }
};

} // namespace

TEST(Urec, RecordBytes) {
    UNINST_RECORD r = {};
    r.kind = UNINST_HKLM_KEY;
    strcpy(r.text, "Software\\VXL");
    unsigned char raw[UNINST_RECORD_SIZE];
    // Filled with a value no field should hold, so a byte that the encoder leaves unwritten shows
    // up in the comparison.
    memset(raw, 0xEE, sizeof raw);
    UNINST_encode(r, raw);
    // Two bytes of kind, low byte first, 12 of text and a zero make 15; 1011 spaces fill the field
    // and two zeros end the record, 1028 bytes in all.
    std::string expected = std::string("\3\0Software\\VXL\0", 15) + std::string(1024 - 13, ' ') + std::string(2, '\0');
    EXPECT_EQ(expected, std::string((const char*)raw, sizeof raw));

    // A text that fills the field has no zero in it; byte 1026 ends it.
    std::string full(1024, 'x');
    full[0] = 'Č';
    memcpy(r.text, full.c_str(), 1025);
    // A negative kind shows that both bytes are stored and the sign comes back: -2 is FE FF in the
    // record.
    r.kind = -2;
    UNINST_encode(r, raw);
    EXPECT_EQ(0xFE, raw[0]);
    EXPECT_EQ(0xFF, raw[1]);
    EXPECT_EQ(full, std::string((const char*)raw + 2, 1024));
    EXPECT_EQ(0, raw[1026]);
    UNINST_RECORD back;
    UNINST_decode(raw, back);
    EXPECT_EQ(-2, back.kind);
    EXPECT_EQ(full, back.text);

    // A damaged record without any zero byte still gives a text within its field.
    memset(raw, 'y', sizeof raw);
    UNINST_decode(raw, back);
    EXPECT_EQ(std::string(1024, 'y'), back.text);
}

TEST(Urec, WriterJoinsAndCuts) {
    TEMP_DIR dir;
    WRITER writer;
    EXPECT_EQ(1, INST_open_uninstall_record());
    EXPECT_EQ(1, UNINST_add_dir("C:\\VXL5\\"));
    EXPECT_EQ(1, UNINST_add_dir("C:\\VXL5\\EXE"));
    EXPECT_EQ(1, UNINST_add_dir("C:\\VXL5\\\\"));
    EXPECT_EQ(1, UNINST_add_file("C:\\VXL5\\", "INST.LST"));
    EXPECT_EQ(1, UNINST_add_file("C:\\VXL5", "EXE", "SYSTEM.WCO"));
    EXPECT_EQ(1, UNINST_add_file("C:\\VXL5\\README.TXT"));
    // A null middle part is left out together with its separator.
    EXPECT_EQ(1, UNINST_add_file("C:\\VXL5\\", nullptr, "X.DLL"));
    // The separator is added even after an empty directory, which gives \A.
    EXPECT_EQ(1, UNINST_add_file("", "A"));
    EXPECT_EQ(1, UNINST_add_hkcr_key(".vxl\\shell\\open\\command"));
    EXPECT_EQ(1, UNINST_add_hklm_key("Software\\VXL\\Korvan\\5"));

    // With the joining backslash 1022 characters are used, so only LO of the file name fits into
    // the 1024. The cut is silent: the call still returns 1 and no error box appears.
    std::string long_path = "C:\\" + std::string(1018, 'p'); // 1021 characters
    EXPECT_EQ(1, UNINST_add_file(long_path.c_str(), "LONGNAME.TXT"));
    // The trailing backslash goes and exactly 1024 characters stay, so this text loses nothing
    // else.
    EXPECT_EQ(1, UNINST_add_dir((std::string(1024, 'd') + "\\").c_str()));
    EXPECT_EQ(1, UNINST_add_dir(std::string(1030, 'e').c_str()));
    EXPECT_EQ(1, UNINST_add_hklm_key(std::string(2000, 'k').c_str()));
    EXPECT_EQ(1, INST_close_uninstall_record());

    EXPECT_EQ((std::vector<RECORD>{
                  {1, "C:\\VXL5"},
                  {1, "C:\\VXL5\\EXE"},
                  {1, "C:\\VXL5\\"},
                  {0, "C:\\VXL5\\INST.LST"},
                  {0, "C:\\VXL5\\EXE\\SYSTEM.WCO"},
                  {0, "C:\\VXL5\\README.TXT"},
                  {0, "C:\\VXL5\\X.DLL"},
                  {0, "\\A"},
                  {2, ".vxl\\shell\\open\\command"},
                  {3, "Software\\VXL\\Korvan\\5"},
                  {0, long_path + "\\LO"},
                  {1, std::string(1024, 'd')},
                  {1, std::string(1024, 'e')},
                  {3, std::string(1024, 'k')},
              }),
              records(read_file("UNINST.LST")));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

// A record is in the file as soon as the call returns, before the writer is closed.
TEST(Urec, EveryRecordReachesTheFileAtOnce) {
    TEMP_DIR dir;
    WRITER writer;
    // Old content that is not even whole records; opening without the keep argument empties the
    // file at once, before the first record.
    write_file("UNINST.LST", std::string(5000, 'z'));
    EXPECT_EQ(1, INST_open_uninstall_record());
    EXPECT_EQ("", read_file("UNINST.LST"));
    UNINST_add_dir("C:\\VXL5\\");
    EXPECT_EQ((std::vector<RECORD>{{1, "C:\\VXL5"}}), records(read_file("UNINST.LST")));
    UNINST_add_file("C:\\VXL5\\", "INST.LST");
    EXPECT_EQ((std::vector<RECORD>{{1, "C:\\VXL5"}, {0, "C:\\VXL5\\INST.LST"}}), records(read_file("UNINST.LST")));
}

// Records written since a mark are taken back on the disk; later records follow the mark.
TEST(Urec, WithdrawTakesBackToTheMark) {
    TEMP_DIR dir;
    WRITER writer;
    // A closed writer gives 0 as its mark.
    EXPECT_EQ(0, UNINST_mark());
    EXPECT_EQ(1, UNINST_withdraw(0)); // closed: nothing to do
    EXPECT_EQ(1, INST_open_uninstall_record());
    UNINST_add_dir("C:\\VXL5");
    int32_t mark = UNINST_mark();
    // The mark is a byte offset in the file, so after one record it equals the size of one record.
    EXPECT_EQ(UNINST_RECORD_SIZE, mark);
    UNINST_add_file("C:\\VXL5\\A.DA_");
    UNINST_add_file("C:\\VXL5\\A.DAT");
    EXPECT_EQ(1, UNINST_withdraw(mark));
    EXPECT_EQ((std::vector<RECORD>{{1, "C:\\VXL5"}}), records(read_file("UNINST.LST")));
    UNINST_add_file("C:\\VXL5\\B.DAT");
    // A mark taken at the current end withdraws nothing, so B.DAT stays.
    EXPECT_EQ(1, UNINST_withdraw(UNINST_mark()));
    EXPECT_EQ((std::vector<RECORD>{{1, "C:\\VXL5"}, {0, "C:\\VXL5\\B.DAT"}}), records(read_file("UNINST.LST")));
    EXPECT_EQ(0u, SCRIPT().reports.size());
}

TEST(Urec, ClosedWriterAndNullTexts) {
    TEMP_DIR dir;
    WRITER writer;
    // With the writer closed the add calls still return 1, but they create no file and report
    // nothing, so callers need not check whether recording is on.
    EXPECT_EQ(1, UNINST_add_dir("C:\\VXL5"));
    EXPECT_EQ(1, UNINST_add_file("C:\\VXL5", "A"));
    EXPECT_EQ(1, UNINST_add_hkcr_key(".vxl"));
    EXPECT_EQ(1, UNINST_add_hklm_key("Software"));
    EXPECT_FALSE(std::filesystem::exists("UNINST.LST"));
    EXPECT_EQ(0u, SCRIPT().reports.size());

    // The null texts below raise internal error messages, which the script must be told to expect.
    SCRIPT().allow_internal();
    EXPECT_EQ(1, INST_open_uninstall_record());
    UNINST_add_file(nullptr, "A");
    UNINST_add_dir(nullptr);
    UNINST_add_hkcr_key(nullptr);
    UNINST_add_hklm_key(nullptr);
    INST_close_uninstall_record();
    // A null text is reported and not recorded: four calls give four messages and an empty file.
    EXPECT_EQ("", read_file("UNINST.LST"));
    std::vector<std::string> texts = SCRIPT().texts(WE_BOX_INTERNAL);
    ASSERT_EQ(4u, texts.size());
    for (const std::string& t : texts)
        EXPECT_EQ(0u, t.find("Chyba v souboru inst řádek ")) << t;
}

// A record file that cannot be created leaves the writer closed; the run goes on.
TEST(Urec, UncreatableFileRecordsNothing) {
    TEMP_DIR dir;
    WRITER writer;
    // A directory that already has the name makes creating the file fail.
    std::filesystem::create_directory("UNINST.LST");
    // The result is 1 even on failure; the null file pointer checked next is what tells that
    // nothing is being recorded.
    EXPECT_EQ(1, INST_open_uninstall_record());
    EXPECT_EQ(nullptr, INST_state.uninstall_file);
    // By its full name: the message says where.
    std::string cwd;
    ASSERT_TRUE(FE_sys_get_dir(cwd));
    EXPECT_EQ((std::vector<std::string>{"Soubor " + cwd + "\\UNINST.LST nelze otevřít"}),
              SCRIPT().texts(WE_BOX_ERROR));
    EXPECT_EQ(1, UNINST_add_dir("C:\\VXL5"));
    // Still the one message from opening: adding to the closed writer does not report again.
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_ERROR));
    EXPECT_TRUE(std::filesystem::is_directory("UNINST.LST"));
}

// An earlier run's records are kept when asked (a torn last record is cut off) and the new
// ones follow; without asking the file starts anew. The seam counts this run's records.
TEST(Urec, KeptRecordsComeFirst) {
    TEMP_DIR dir;
    WRITER writer;
    INST_open_uninstall_record();
    UNINST_add_dir("C:\\Korvan");
    UNINST_add_file("C:\\Korvan\\VXL5\\INST.LST");
    INST_close_uninstall_record();
    {
        std::FILE* f = std::fopen("UNINST.LST", "ab");
        // Ten bytes, counting the literal's ending zero, after two whole records: 2056 + 10 =
        // 2066. Reopening must cut back to 2056, or the new records would start off the record
        // boundary.
        std::fwrite("\0\0C:\\torn", 1, 10, f); // a run killed within a write
        std::fclose(f);
    }
    std::vector<int32_t> counts;
    // Static, so that the hook's lambda can reach it without a capture.
    static std::vector<int32_t>* seen;
    seen = &counts;
    UNINST_written_hook = [](int32_t n, const UNINST_RECORD&) { seen->push_back(n); };
    INST_open_uninstall_record(1);
    UNINST_add_dir("C:\\Korvan\\VXL5");
    UNINST_add_hklm_key("SOFTWARE\\VXL");
    INST_close_uninstall_record();
    // Removed before counts goes out of scope, since the hook writes through a pointer to it.
    UNINST_written_hook = nullptr;
    // The two kept records are not counted; numbering starts at 1 with the first record added
    // after reopening.
    EXPECT_EQ((std::vector<int32_t>{1, 2}), counts);
    EXPECT_EQ((std::vector<RECORD>{{UNINST_DIR, "C:\\Korvan"},
                                   {UNINST_FILE, "C:\\Korvan\\VXL5\\INST.LST"},
                                   {UNINST_DIR, "C:\\Korvan\\VXL5"},
                                   {UNINST_HKLM_KEY, "SOFTWARE\\VXL"}}),
              records(read_file("UNINST.LST")));

    INST_open_uninstall_record();
    UNINST_add_dir("C:\\Jinam");
    INST_close_uninstall_record();
    EXPECT_EQ((std::vector<RECORD>{{UNINST_DIR, "C:\\Jinam"}}), records(read_file("UNINST.LST")));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}
