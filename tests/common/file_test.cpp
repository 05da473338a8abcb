/*
 * Checks FILE_OBJ from FILE_new through FILE_open, reading or writing and FILE_close to
 * FILE_delete. An object keeps its name between openings, so it can be closed and opened again in
 * another mode. Lines are stored as text lines or, in the binary modes, as records with a length.
 * Failures come in two kinds: trouble with the file itself shows an error box, while a call that
 * breaks a precondition raises an internal error. The last test follows the log of opened and
 * closed files that FILE_stat_start begins.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/fe.h"
#include "common/file.h"
#include "support/script.h"

namespace {



// A file object opened on `name`; the test fails when it cannot be.
FILE_OBJ* opened(const char* name, int16_t mode) {
    // The caller owns the object and has to pass it to FILE_delete. It is returned even when the
    // opening failed, as ASSERT cannot be used in a function that returns a value.
    FILE_OBJ* f = nullptr;
    EXPECT_EQ(1, FILE_new(f, name));
    EXPECT_EQ(1, FILE_open(f, mode)) << name;
    return f;
}

std::vector<std::string> read_lines(const char* name, int16_t mode, int32_t limit) {
    std::vector<std::string> lines;
    FILE_OBJ* f = opened(name, mode);
    // One byte beyond the limit for the terminator; the X filler would show a piece that was not
    // terminated.
    std::string buf(limit + 1, 'X');
    // A 0 means the end of the file as well as a failure, so a test that must tell them apart
    // counts the error boxes.
    while (FILE_read_line(f, &buf[0], limit))
        lines.push_back(buf.c_str());
    FILE_delete(f);
    return lines;
}

} // namespace

TEST(File, TextLinesAreCutAt160AndReadBack) {
    TEMP_DIR dir;
    // The repeating alphabet shows where a line was cut, which equal letters would hide.
    std::string long_line(200, 'a');
    for (int i = 0; i < 200; i++)
        long_line[i] = (char)('a' + i % 26);
    FILE_OBJ* f = opened("LINES.TXT", FILE_TEXT_WRITE);
    // The cut to 160 characters is silent: the result is still 1.
    EXPECT_EQ(1, FILE_write_line(f, long_line.c_str()));
    EXPECT_EQ(1, FILE_write_line(f, ""));
    EXPECT_EQ(1, FILE_write_line(f, "Návrh"));
    EXPECT_EQ(1, FILE_close(f, 0));
    // Closing ends the stream and sets the mode to 0 but keeps the object; only FILE_delete
    // releases it and clears the pointer.
    EXPECT_EQ(0, f->mode);
    FILE_delete(f);
    EXPECT_EQ(nullptr, f);

    EXPECT_EQ(as_text_file(long_line.substr(0, 160) + "\n\nNávrh\n"), read_file("LINES.TXT"));
    EXPECT_EQ((std::vector<std::string>{long_line.substr(0, 160), "", "Návrh"}),
              read_lines("LINES.TXT", FILE_TEXT_READ, 1024));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(File, LongLinesComeInPiecesOf200) {
    TEMP_DIR dir;
    // The lengths probe the border of 200: 450 gives pieces of 200, 200 and 50, while 200 and 400
    // fill their pieces exactly and must not be followed by an empty one. The last line has no
    // line feed and must still arrive.
    std::string a(450, 'a'), b(200, 'b'), c(400, 'c');
    write_file("LONG.TXT", a + "\n" + b + "\n" + c + "\nend");
    EXPECT_EQ((std::vector<std::string>{a.substr(0, 200), a.substr(0, 200), a.substr(0, 50), b, c.substr(0, 200),
                                        c.substr(0, 200), "end"}),
              read_lines("LONG.TXT", FILE_TEXT_READ, 1024));
    // The caller's limit cuts each piece; the rest of the piece is dropped.
    write_file("SHORT.TXT", "abcdefgh\nxy\n");
    // "abcdefgh" gives "abcde"; "fgh" is lost, and the next call starts at "xy".
    EXPECT_EQ((std::vector<std::string>{"abcde", "xy"}), read_lines("SHORT.TXT", FILE_TEXT_READ, 5));
}

TEST(File, BinaryTextRecords) {
    TEMP_DIR dir;
    FILE_OBJ* f = opened("REC.BIN", FILE_BIN_WRITE);
    EXPECT_EQ(1, FILE_write_line(f, "abc"));
    EXPECT_EQ(1, FILE_write_line(f, ""));
    FILE_delete(f);
    // A record is four fixed bytes, the length in four bytes with the lowest first, and the text
    // without a terminator: 8 + 3 and 8 + 0 make the 19 bytes. The length is passed because the
    // bytes contain zeros, and the literal is split before "abc" since those letters would be read
    // as hex digits.
    EXPECT_EQ(std::string("\x84\x03\x0A\x00\x03\x00\x00\x00"
                          "abc"
                          "\x84\x03\x0A\x00\x00\x00\x00\x00",
                          19),
              read_file("REC.BIN"));

    // The first n bytes are blanked and the text terminated; byte n is the caller's terminator room.
    f = opened("REC.BIN", FILE_BIN_READ);
    char buf[12];
    memset(buf, 'X', sizeof buf);
    EXPECT_EQ(1, FILE_read_line(f, buf, 10));
    // With a limit of 10 the bytes 0 to 9 are blanked first, then "abc" and its terminator are
    // laid over them; that leaves six blanks, and bytes 10 and 11 keep their X.
    EXPECT_EQ(std::string("abc\0      XX", 12), std::string(buf, 12));
    EXPECT_EQ(1, FILE_read_line(f, buf, 10));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(0, FILE_read_line(f, buf, 10)); // end of file: no message
    FILE_delete(f);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(File, RecordLongerThanTheBufferIsAnInternalError) {
    TEMP_DIR dir;
    FILE_OBJ* f = opened("REC.BIN", FILE_BIN_WRITE);
    FILE_write_line(f, "abcdef");
    FILE_delete(f);
    SCRIPT().allow_internal();
    f = opened("REC.BIN", FILE_BIN_READ);
    // Six bytes allow a limit of 5, one less than the stored text. The text is refused whole and
    // not cut, and the buffer stays as it was.
    char buf[6] = "XXXXX";
    EXPECT_EQ(0, FILE_read_line(f, buf, 5));
    EXPECT_EQ(1, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_STREQ("XXXXX", buf);
    FILE_delete(f);
}

TEST(File, DamagedRecordsFailWithTheReadMessage) {
    // Each row breaks one thing. The length 0x8000 is 32768, one over the largest allowed, and
    // 40000 bytes follow it so that a short file cannot be the cause. The cut text promises 5
    // bytes and has 2; the cut prefix has 5 of its 8 bytes.
    struct CASE {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"negative length", std::string("\x84\x03\x0A\x00\xFF\xFF\xFF\xFF", 8)},
        {"length over 32767", std::string("\x84\x03\x0A\x00\x00\x80\x00\x00", 8) + std::string(40000, 'x')},
        {"text cut short", std::string("\x84\x03\x0A\x00\x05\x00\x00\x00"
                                       "ab",
                                       10)},
        {"prefix cut short", std::string("\x84\x03\x0A\x00\x05", 5)},
    };
    TEMP_DIR dir;
    for (const CASE& c : cases) {
        // Each row must produce exactly one message, so those of the row before have to go first.
        SCRIPT().clear();
        write_file("BAD.BIN", c.bytes);
        FILE_OBJ* f = opened("BAD.BIN", FILE_BIN_READ);
        std::string buf(40001, 'X');
        // The limit of 40000 is larger than each length in the table, so a refusal comes from the
        // record and not from the buffer.
        EXPECT_EQ(0, FILE_read_line(f, &buf[0], 40000)) << c.what;
        EXPECT_EQ(std::vector<std::string>{"Ze souboru BAD.BIN nelze číst"}, SCRIPT().texts(WE_BOX_ERROR)) << c.what;
        FILE_delete(f);
    }
}

TEST(File, BlocksSizeSeekAndReadingAtTheEnd) {
    TEMP_DIR dir;
    std::string data(1000, 0);
    // Steps of 7 run through all 256 byte values within the 1000 bytes, including zero and both
    // line end characters, so a translation of line ends would show.
    for (int i = 0; i < 1000; i++)
        data[i] = (char)(i * 7);
    FILE_OBJ* f = opened("DATA.BIN", FILE_BIN_UPDATE_NEW);
    EXPECT_EQ(1, FILE_write(f, data.data(), 1000));
    EXPECT_EQ(1000, FILE_tell(f));
    EXPECT_EQ(1, FILE_seek(f, 10));
    EXPECT_EQ(1000, FILE_size(f));
    // FILE_size leaves the position at the end of the file, wherever it was before; a caller that
    // goes on reading must seek first.
    EXPECT_EQ(1000, FILE_tell(f));

    char buf[1000];
    // FILE_read reports the end of the file as an error, while FILE_read_line returns 0 there
    // without a message.
    EXPECT_EQ(0, FILE_read(f, buf, 1));
    EXPECT_EQ(std::vector<std::string>{"Ze souboru DATA.BIN nelze číst"}, SCRIPT().texts(WE_BOX_ERROR));
    EXPECT_EQ(1, FILE_seek(f, 0));
    EXPECT_EQ(1, FILE_read(f, buf, 1000));
    EXPECT_EQ(data, std::string(buf, 1000));
    FILE_delete(f);

    // Mode 8 updates an existing file in place.
    f = opened("DATA.BIN", FILE_BIN_UPDATE);
    EXPECT_EQ(1, FILE_seek(f, 1));
    EXPECT_EQ(1, FILE_write(f, "XY", 2));
    FILE_delete(f);
    EXPECT_EQ(data.substr(0, 1) + "XY" + data.substr(3), read_file("DATA.BIN"));
}

TEST(File, TextUpdateModes) {
    TEMP_DIR dir;
    FILE_OBJ* f = opened("UPD.TXT", FILE_TEXT_UPDATE_NEW);
    EXPECT_EQ(1, FILE_write_line(f, "first"));
    EXPECT_EQ(1, FILE_write_line(f, "second"));
    // Needed for more than going back: C requires a positioning call between writing and reading
    // on one stream.
    EXPECT_EQ(1, FILE_seek(f, 0));
    char buf[81];
    EXPECT_EQ(1, FILE_read_line(f, buf, 80));
    EXPECT_STREQ("first", buf);
    FILE_delete(f);

    f = opened("UPD.TXT", FILE_TEXT_UPDATE);
    EXPECT_EQ(1, FILE_read_line(f, buf, 80));
    EXPECT_EQ(1, FILE_read_line(f, buf, 80));
    EXPECT_STREQ("second", buf);
    // Moves nowhere, but must stay: a stream opened for update has to be positioned between
    // reading and writing.
    EXPECT_EQ(1, FILE_seek(f, FILE_tell(f)));
    EXPECT_EQ(1, FILE_write_line(f, "third"));
    FILE_delete(f);
    EXPECT_EQ(as_text_file("first\nsecond\nthird\n"), read_file("UPD.TXT"));
}

TEST(File, OpenFailuresAndModeCodes) {
    TEMP_DIR dir;
    FILE_OBJ* f = nullptr;
    ASSERT_EQ(1, FILE_new(f, "CHYBÍ.TXT"));
    EXPECT_EQ(0, FILE_open(f, FILE_TEXT_READ));
    EXPECT_EQ(0, FILE_open(f, FILE_TEXT_UPDATE)); // "r+t" needs an existing file too
    EXPECT_EQ(0, FILE_open(f, FILE_BIN_UPDATE));
    EXPECT_EQ(std::vector<std::string>(3, "Soubor CHYBÍ.TXT nelze otevřít"), SCRIPT().texts(WE_BOX_ERROR));
    // None of the three modes may create the file as a side effect.
    EXPECT_FALSE(FE_exists("CHYBÍ.TXT"));

    SCRIPT().allow_internal();
    // Valid modes are 1 to 8, so these lie just outside and far below. They end in the selection
    // error, not in the message that a file cannot be opened.
    for (int16_t mode : {0, 9, -1})
        EXPECT_EQ(0, FILE_open(f, mode)) << mode;
    EXPECT_EQ(3, SCRIPT().count(WE_BOX_SWITCH));
    for (const std::string& t : SCRIPT().texts(WE_BOX_SWITCH))
        EXPECT_EQ(0u, t.find("Chyba v souboru ..\\common\\file řádek ")) << t;
    FILE_delete(f);
}

TEST(File, BrokenPreconditionsAreInternalErrors) {
    TEMP_DIR dir;
    SCRIPT().allow_internal();
    char buf[10];
    FILE_OBJ* none = nullptr;
    FILE_OBJ* closed = nullptr;
    FILE_new(closed, "X.BIN");
    FILE_OBJ* nameless = nullptr;
    FILE_new(nameless, nullptr);
    // Writing first creates X.TXT, which both openings for reading need. The same object is then
    // closed and opened again in mode 1.
    FILE_OBJ* text_in = opened("X.TXT", FILE_TEXT_WRITE);
    FILE_close(text_in, 0);
    FILE_open(text_in, FILE_TEXT_READ);
    FILE_OBJ* bin_in = opened("X.TXT", FILE_BIN_READ);
    // Starts the count at zero after the preparations, as one box per row is expected below.
    SCRIPT().clear();

    // The calls run while the table is being filled, in the order of the rows, so all of them are
    // over before the first result is compared.
    struct CASE {
        const char* what;
        int16_t result;
    } cases[] = {
        {"delete of null", FILE_delete(none)},
        {"open without a name", FILE_open(nameless, FILE_BIN_WRITE)},
        {"open twice", FILE_open(bin_in, FILE_BIN_READ)},
        {"read closed", FILE_read(closed, buf, 1)},
        {"read null buffer", FILE_read(bin_in, nullptr, 1)},
        {"read zero bytes", FILE_read(bin_in, buf, 0)},
        {"write closed", FILE_write(closed, "a", 1)},
        {"write null object", FILE_write(none, "a", 1)},
        {"read line closed", FILE_read_line(closed, buf, 9)},
        {"read line limit 0", FILE_read_line(bin_in, buf, 0)},
        {"write line null text", FILE_write_line(bin_in, nullptr)},
        {"write line mode 1", FILE_write_line(text_in, "a")},
        {"write line mode 5", FILE_write_line(bin_in, "a")},
        {"seek closed", FILE_seek(closed, 0)},
        {"seek negative", FILE_seek(bin_in, -1)},
        {"size closed", (int16_t)FILE_size(closed)},
        {"tell closed", (int16_t)FILE_tell(closed)},
        {"close null", FILE_close(none, 0)},
    };
    int n = sizeof cases / sizeof cases[0];
    for (const CASE& c : cases)
        EXPECT_EQ(0, c.result) << c.what;
    // Exactly one message per row: a row that reports nothing and another that reports twice would
    // cancel out here, but a wrong result still shows in the loop.
    EXPECT_EQ(n, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
    FILE_delete(closed);
    FILE_delete(nameless);
    FILE_delete(text_in);
    FILE_delete(bin_in);
}

TEST(File, CloseWithDeleteFlag) {
    TEMP_DIR dir;
    write_file("OLD.TXT", "x");
    FILE_OBJ* f = nullptr;
    FILE_new(f, "OLD.TXT");
    // The result tells about the closing, not the deleting: it is 0 for an object that was never
    // opened, although its file goes.
    EXPECT_EQ(0, FILE_close(f, 1)); // never opened: still deletes
    EXPECT_FALSE(FE_exists("OLD.TXT"));
    EXPECT_EQ(0, FILE_close(f, 1)); // nothing left to delete
    FILE_delete(f);

    f = opened("NEW.TXT", FILE_TEXT_WRITE);
    FILE_write_line(f, "x");
    // The stream was open, so the same flag gives 1 here.
    EXPECT_EQ(1, FILE_close(f, 1));
    EXPECT_FALSE(FE_exists("NEW.TXT"));
    FILE_delete(f);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(File, DeleteClosesAForgottenStreamAndKeepsTheFile) {
    TEMP_DIR dir;
    FILE_OBJ* f = opened("KEEP.BIN", FILE_BIN_WRITE);
    FILE_write(f, "data", 4);
    FILE_delete(f);
    EXPECT_EQ(nullptr, f);
    // The data can be read back only if FILE_delete closed the stream and so wrote out its buffer.
    EXPECT_EQ("data", read_file("KEEP.BIN"));
}

TEST(File, CzechNameAndLongName) {
    TEMP_DIR dir;
    FILE_OBJ* f = opened("Návrh.txt", FILE_BIN_WRITE);
    FILE_write(f, "x", 1);
    FILE_delete(f);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(u8"Návrh.txt")));

    std::string name(1500, 'n');
    FILE_new(f, name.c_str());
    // FILE_new keeps the first 1024 characters of a longer name without failing.
    EXPECT_EQ(name.substr(0, 1024), f->name);
    FILE_delete(f);
}

#ifndef _WIN32
// A full disk may show only when the buffer is flushed at the close.
TEST(File, FullDiskAtCloseIsReported) {
    FILE_OBJ* f = opened("/dev/full", FILE_BIN_WRITE);
    // Succeeds because three bytes fit into the stream's buffer; /dev/full refuses them only when
    // the close writes them out.
    EXPECT_EQ(1, FILE_write(f, "abc", 3));
    EXPECT_EQ(0, FILE_close(f, 0));
    EXPECT_EQ(std::vector<std::string>{"Do souboru /dev/full nelze zapisovat (plný disk?)"},
              SCRIPT().texts(WE_BOX_ERROR));
    // The stream is given up even when the close fails, so FILE_delete does not close it a second
    // time.
    EXPECT_EQ(nullptr, f->stream);
    FILE_delete(f);
}
#endif

TEST(File, OpenFileStatistics) {
    TEMP_DIR dir;
    // Must come before the first opening, which is to be logged. The expected log is built beside
    // the calls, in the same order.
    FILE_stat_start();
    // One more than the 25 places of the table, so the last file is opened and logged but not
    // remembered.
    FILE_OBJ* files[26];
    std::string expected = "Statistika otevrenych souboru\n";
    for (int i = 0; i < 26; i++) {
        char name[16];
        snprintf(name, sizeof name, "F%02d.BIN", i);
        files[i] = opened(name, FILE_BIN_WRITE);
        expected += std::string("Otevreni souboru ") + name + " v rezimu wb\n";
    }
    expected += "!!! Bylo otevreno vice nez 25 souboru !!!\n";

    FILE_close(files[3], 0);
    expected += "Zavreni souboru F03.BIN otevreneho jako F03.BIN\n";
    // The file is closed and deleted as usual; the log calls it not opened because it had no place
    // in the table.
    FILE_close(files[25], 1); // opened beyond the table
    expected += "!!! Zavirany soubor nebyl otevren\n";

    FILE_OBJ* missing = nullptr;
    FILE_new(missing, "MISSING.TXT");
    // A failed opening writes two lines and takes no place, which leaves the one freed by F03.BIN
    // for the next file.
    EXPECT_EQ(0, FILE_open(missing, FILE_TEXT_READ));
    expected += "Otevreni souboru MISSING.TXT v rezimu rt\n!!! Neuspesne otevreni souboru MISSING.TXT\n";

    // The freed slot takes the next file.
    FILE_OBJ* again = opened("AGAIN.TXT", FILE_TEXT_WRITE);
    expected += "Otevreni souboru AGAIN.TXT v rezimu w+t\n";

    FILE_stat_report();
    for (int i = 0; i < 25; i++) {
        // AGAIN.TXT took over place 3, so the report names it between F02.BIN and F04.BIN.
        if (i == 3) {
            expected += "!!! Nebyl uzavren soubor AGAIN.TXT";
            continue;
        }
        char name[16];
        snprintf(name, sizeof name, "F%02d.BIN", i);
        // The lines of the report have no line feed, so they run together in the file and the
        // expected text joins them in the same way.
        expected += std::string("!!! Nebyl uzavren soubor ") + name;
    }
    expected += "Konec statistiky otevrenych souboru";

    // After the report closing writes nothing more.
    for (FILE_OBJ*& f : files)
        FILE_delete(f);
    FILE_delete(again);
    FILE_delete(missing);
    EXPECT_EQ(as_text_file(expected), read_file("DATA.FI"));
}
