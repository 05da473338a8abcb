/*
 * Compares the packing and unpacking of C_ZIP, between files and memory blocks, with zlib's
 * one-call functions as the reference. Seeded helpers make repeatable inputs, C_ZIP processes
 * them, and the tests then look at the result, at last_error() and at the boxes recorded by
 * SCRIPT(). The calls that return memory want a null block pointer on entry and, on success, hand
 * over a block that the caller frees with MM_free. Damaged data, file trouble and broken
 * preconditions are kept apart, because they differ in their codes and in whether a box is
 * reported.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/fe.h"
#include "common/mm.h"
#include "support/script.h"
#include "zip/zip_util.h"

namespace {

const char TAG[] = "zip_test";

// What the maker's tool writes: zlib's own one-call compression of the whole file.
std::string zlib_pack(const std::string& data, int level) {
    // n goes into compress2 as the room available, here zlib's upper bound for the input, and
    // comes back as the length used. Without the later resize the unused tail would count as
    // packed data.
    uLongf n = compressBound((uLong)data.size());
    std::string out(n, '\0');
    EXPECT_EQ(Z_OK, compress2((Bytef*)&out[0], &n, (const Bytef*)data.data(), (uLong)data.size(), level));
    out.resize(n);
    return out;
}

// Size is the length the caller expects. The spare byte keeps the buffer from being empty when
// size is 0, and lets a stream that is one byte too long show up as a longer result.
std::string zlib_unpack(const std::string& packed, size_t size) {
    std::string out(size + 1, '\0');
    uLongf n = (uLongf)out.size();
    EXPECT_EQ(Z_OK, uncompress((Bytef*)&out[0], &n, (const Bytef*)packed.data(), (uLong)packed.size()));
    out.resize(n);
    return out;
}

std::string random_bytes(size_t n, unsigned seed) {
    // The generator starts from the given seed, so a failing input comes back the same on the next
    // run.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = (char)(rng() & 0xFF);
    return s;
}

// Text-like data that packs well, with runs and Czech letters.
std::string text_like(size_t n, unsigned seed) {
    static const char* const words[] = {"rezistor ", "kondenzátor ", "součástka ",   "vývod\r\n",
                                        "R12 ",      "0.47uF ",      "pouzdro SMD ", "                "};
    std::mt19937 rng(seed);
    std::string s;
    // Whole words are added until the length reaches n, then the surplus is cut, so the last word
    // may be incomplete but the size is exact.
    while (s.size() < n)
        s += words[rng() % 8];
    s.resize(n);
    return s;
}

// The length is passed explicitly because a block may contain zero bytes, at which a plain C
// string would stop.
std::string block_text(const char* p, int32_t n) {
    return std::string(p, (size_t)n);
}

// The length 8 is needed: the fourth byte is zero, so a string built from the literal alone would
// hold only three bytes.
const std::string EMPTY_STREAM("\x78\x9C\x03\x00\x00\x00\x00\x01", 8);

} // namespace

TEST(Zip, DefaultsLevelsAndTexts) {
    C_ZIP zip;
    EXPECT_EQ(-1, zip.level);
    EXPECT_EQ(0, zip.last_error());

    for (int16_t level : {0, 9, 5, -1}) {
        EXPECT_EQ(1, zip.set_level(level));
        EXPECT_EQ(level, zip.level);
    }
    // 3 is neither the default nor one of the refused values, so finding it afterwards shows that
    // a refused level leaves the old one in place.
    zip.set_level(3);
    for (int16_t level : {10, -2, 100, -32768}) {
        EXPECT_EQ(0, zip.set_level(level)) << level;
        EXPECT_EQ(3, zip.level);
    }

    // Codes -1 and -10 share one text. The codes 3, -7, -9 and -13 stand for values without a text
    // of their own and must give the general "unknown error" answer.
    const struct {
        int16_t code;
        const char* text;
    } texts[] = {
        {0, "Komprese/dekomprese dat bez chyb"},
        {1, "Komprese/dekomprese dat - konec dat"},
        {2, "Komprese/dekomprese dat - MSG_zip_need_dict"},
        {-1, "Komprese/dekomprese dat - chyba při práci se soubory"},
        {-2, "Komprese/dekomprese dat - neočekávaný konec dat"},
        {-3, "Komprese/dekomprese dat - chyba ve vstupních datech"},
        {-4, "Komprese/dekomprese dat - málo paměti"},
        {-5, "Komprese/dekomprese dat - nepostačující buffer"},
        {-6, "Komprese/dekomprese dat - chybná verze dat"},
        {-10, "Komprese/dekomprese dat - chyba při práci se soubory"},
        {3, "Neznámá chyba při kompresi/dekompresi dat"},
        {-7, "Neznámá chyba při kompresi/dekompresi dat"},
        {-9, "Neznámá chyba při kompresi/dekompresi dat"},
        {-11, "Komprese/dekomprese dat - délka rozbalených dat neodpovídá seznamu"},
        {-13, "Neznámá chyba při kompresi/dekompresi dat"},
    };
    for (const auto& t : texts)
        EXPECT_STREQ(t.text, C_ZIP::ZIP_error_text(t.code)) << t.code;
    // Literals are CP1250 inside: "ř" is one byte.
    EXPECT_EQ(52u, strlen(C_ZIP::ZIP_error_text(-10)));
}

// Runs each content at four levels through three ways of unpacking: file to file, file to memory
// and memory to memory. Level 0 stores the data without compressing it, so that path is covered as
// well.
TEST(Zip, UnpacksZlibOneCallStreamsByteForByte) {
    TEMP_DIR dir;
    const std::string contents[] = {"",
                                    "x",
                                    "Návrh desky plošných spojů\r\n",
                                    text_like(70000, 1),
                                    random_bytes(100000, 2),
                                    std::string(300000, '\0')};
    for (const std::string& data : contents)
        for (int level : {-1, 0, 1, 9}) {
            SCOPED_TRACE(testing::Message() << "size " << data.size() << " level " << level);
            std::string packed = zlib_pack(data, level);
            write_file("DATA.PK", packed);
            // This text is 64 bytes long, more than the first three contents, so for those a tail
            // left from the old file would make the comparison fail.
            write_file("DATA.OUT", "an older and longer file that must be truncated by the unpacking");

            C_ZIP zip;
            ASSERT_EQ(1, zip.decompress_file("DATA.PK", "DATA.OUT"));
            EXPECT_EQ(0, zip.last_error());
            // The comparison is made inside EXPECT_TRUE, so a mismatch does not print contents of
            // up to 300000 bytes.
            EXPECT_TRUE(read_file("DATA.OUT") == data);

            // The pointer must be null before the call, otherwise it counts as a broken
            // precondition. It is set to null again below because MM_free has just released the
            // block it pointed to.
            char* out = nullptr;
            int32_t n = -1;
            ASSERT_EQ(1, zip.decompress_file_to_memory("DATA.PK", out, n));
            EXPECT_TRUE(block_text(out, n) == data);
            MM_free(out, TAG, __LINE__);

            out = nullptr;
            ASSERT_EQ(1, zip.decompress_memory(packed.data(), (int32_t)packed.size(), out, n));
            EXPECT_TRUE(block_text(out, n) == data);
            MM_free(out, TAG, __LINE__);
        }
    // Ties the constant to what zlib itself writes for no data at the default level, so the other
    // tests can rely on it.
    EXPECT_EQ(EMPTY_STREAM, zlib_pack("", -1));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Zip, PacksExactlyOneZlibStreamAtItsLevel) {
    TEMP_DIR dir;
    const std::string contents[] = {"", "Součástka", text_like(50000, 3), random_bytes(40000, 4)};
    for (const std::string& data : contents)
        for (int16_t level : {-1, 0, 6, 9}) {
            SCOPED_TRACE(testing::Message() << "size " << data.size() << " level " << level);
            write_file("IN.DAT", data);
            C_ZIP zip;
            zip.set_level(level);
            ASSERT_EQ(1, zip.compress_file("IN.DAT", "IN.PK"));
            EXPECT_EQ(0, zip.last_error());
            std::string packed = read_file("IN.PK");
            // Equality with zlib's output rules out any extra header, trailer or second stream
            // around the data. It also means that the level really reached the compressor.
            EXPECT_TRUE(packed == zlib_pack(data, level));
            EXPECT_TRUE(zlib_unpack(packed, data.size()) == data);
        }
    // An empty file packs to the stream of no data and comes back empty.
    write_file("EMPTY.DAT", "");
    // This object keeps the default level -1. Another level could change the stream's header, and
    // EMPTY_STREAM would no longer match.
    C_ZIP zip;
    ASSERT_EQ(1, zip.compress_file("EMPTY.DAT", "EMPTY.PK"));
    EXPECT_EQ(EMPTY_STREAM, read_file("EMPTY.PK"));
    ASSERT_EQ(1, zip.decompress_file("EMPTY.PK", "EMPTY.OUT"));
    EXPECT_EQ(1, FE_exists("EMPTY.OUT"));
    EXPECT_EQ("", read_file("EMPTY.OUT"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

// The steps form a chain: the packed block is written out unpacked as A.OUT, that file is packed
// into memory again, and the second block must equal the first before it is unpacked and compared
// with the original data.
TEST(Zip, MemoryAndFilePairsRoundTrip) {
    TEMP_DIR dir;
    const std::string data = text_like(20000, 5) + random_bytes(3000, 6);
    C_ZIP zip;
    char* packed = nullptr;
    int32_t packed_n = 0;
    ASSERT_EQ(1, zip.compress_memory(data.data(), (int32_t)data.size(), packed, packed_n));
    EXPECT_TRUE(block_text(packed, packed_n) == zlib_pack(data, -1));

    // The packed block is only read here and is compared twice more below, so it has to live until
    // the end of the test.
    ASSERT_EQ(1, zip.decompress_memory_to_file(packed, packed_n, "A.OUT"));
    EXPECT_TRUE(read_file("A.OUT") == data);

    ASSERT_EQ(1, zip.compress_memory_to_file(data.data(), (int32_t)data.size(), "B.PK"));
    EXPECT_TRUE(read_file("B.PK") == block_text(packed, packed_n));

    char* again = nullptr;
    int32_t again_n = 0;
    ASSERT_EQ(1, zip.compress_file_to_memory("A.OUT", again, again_n));
    EXPECT_TRUE(block_text(again, again_n) == block_text(packed, packed_n));

    char* plain = nullptr;
    int32_t plain_n = 0;
    ASSERT_EQ(1, zip.decompress_memory(again, again_n, plain, plain_n));
    EXPECT_TRUE(block_text(plain, plain_n) == data);

    // Three calls returned memory, so three blocks are freed here; the calls that write to files
    // leave nothing to free.
    MM_free(packed, TAG, __LINE__);
    MM_free(again, TAG, __LINE__);
    MM_free(plain, TAG, __LINE__);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Zip, LargeFilesRoundTrip) {
    TEMP_DIR dir;
    // A mix that packs moderately, and one that packs a thousandfold, so that the output
    // grows through many steps.
    const std::string mixed = text_like(3 << 20, 7) + random_bytes(1 << 20, 8) + std::string(1 << 20, 'A');
    const std::string zeros(24 << 20, '\0');
    // Iterating over pointers avoids copying the strings, the larger of which is 24 MiB.
    for (const std::string* data : {&mixed, &zeros}) {
        SCOPED_TRACE(data->size());
        write_file("BIG.DAT", *data);
        C_ZIP zip;
        ASSERT_EQ(1, zip.compress_file("BIG.DAT", "BIG.PK"));
        EXPECT_LT(read_file("BIG.PK").size(), data->size());
        ASSERT_EQ(1, zip.decompress_file("BIG.PK", "BIG.OUT"));
        EXPECT_TRUE(read_file("BIG.OUT") == *data);
    }
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

// A file is unpacked through fixed blocks: whoever listens hears the bytes written so far
// after each block, rising to the file's size; a listener that says stop after the second
// block stops it quietly, and the half-made file goes.
TEST(Zip, UnpackingTellsItsProgressAndStops) {
    TEMP_DIR dir;
    // 700000 bytes of text and 2097152 zeros give 2797152 bytes, enough for several blocks.
    const std::string data = text_like(700000, 3) + std::string(2 << 20, '\0');
    write_file("P.PK", zlib_pack(data, 6));
    // The lambdas have no captures, so the list must be static for them to reach it. Being static
    // it keeps its contents, hence the clearing before each use.
    static std::vector<uint64_t> heard;
    heard.clear();
    C_ZIP zip;
    ASSERT_EQ(1, zip.decompress_file("P.PK", "P.OUT", [](uint64_t done) {
        heard.push_back(done);
        return true;
    }));
    EXPECT_TRUE(read_file("P.OUT") == data);
    // With fewer than three reports, stopping after the second could coincide with the end of the
    // file and would prove nothing.
    ASSERT_GE(heard.size(), 3u);
    for (size_t i = 1; i < heard.size(); i++)
        EXPECT_LT(heard[i - 1], heard[i]);
    EXPECT_EQ(data.size(), heard.back());

    heard.clear();
    EXPECT_EQ(0, zip.decompress_file("P.PK", "P.OUT", [](uint64_t done) {
        heard.push_back(done);
        // The value is stored before the test: the first call sees size 1 and goes on, the second
        // sees 2 and asks to stop.
        return heard.size() < 2;
    }));
    EXPECT_EQ(ZIP_STOPPED, zip.last_error());
    EXPECT_EQ(2u, heard.size());
    // The first run left a complete P.OUT, so its absence now means that the stopped run removed
    // the file; the earlier contents are lost too.
    EXPECT_FALSE(FE_exists("P.OUT"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Zip, DamagedStreamsFailWithTheirCodeAndCreateNoOutput) {
    TEMP_DIR dir;
    const std::string data = text_like(30000, 9);
    const std::string good = zlib_pack(data, 9);
    // The check value is at the end of the stream, so changing its last bit leaves the compressed
    // data itself intact.
    std::string bad_check = good;
    bad_check.back() ^= 0x01;
    std::string bad_header = good;
    // The first two bytes, read as one big-endian number, must divide by 31. At level 9 they are
    // 0x78DA, or 30938 = 998 * 31; 0x79DA leaves a remainder of 8.
    bad_header[0] = 0x79; // header check no longer holds
    std::string bad_method = good;
    // 0x7F07 is 32519 = 1049 * 31, so the header check passes and the refusal has to come from the
    // method in the low four bits of the first byte, where deflate is 8.
    bad_method[0] = 0x7F, bad_method[1] = 0x07; // a valid check, but not deflate
    std::string bad_body = good;
    // The third byte begins the compressed data; its lowest three bits hold the last-block flag
    // and the two-bit block type, and all are set here.
    bad_body[2] = (char)0xFF; // reserved block type
    const std::string preset_dict("\x78\xBB\x00\x00\x00\x01\x03\x00", 8);

    // Streams that merely end too soon give -5, and contents that are wrong give -3. A stream
    // wanting a dictionary gives 2, a positive code that is still a failure, so the sign of the
    // code must not be used to tell success.
    const struct {
        const char* what;
        std::string packed;
        int16_t code;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), -5},
        {"cut after the header", good.substr(0, 2), -5},
        {"one byte", good.substr(0, 1), -5},
        {"check value cut", good.substr(0, good.size() - 4), -5},
        {"last byte missing", good.substr(0, good.size() - 1), -5},
        {"empty stream cut", EMPTY_STREAM.substr(0, 7), -5},
        {"check value wrong", bad_check, -3},
        {"header check wrong", bad_header, -3},
        {"not deflate", bad_method, -3},
        {"reserved block type", bad_body, -3},
        {"preset dictionary", preset_dict, 2},
        {"plain text", "Toto není komprimovaný soubor.\r\n", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("BAD.PK", c.packed);
        C_ZIP zip;
        EXPECT_EQ(0, zip.decompress_file("BAD.PK", "BAD.OUT"));
        EXPECT_EQ(c.code, zip.last_error());
        EXPECT_EQ(0, FE_exists("BAD.OUT"));

        char* out = nullptr;
        // 99 is a marker: a failed call has to set the length to 0, not just leave it alone.
        int32_t n = 99;
        EXPECT_EQ(0, zip.decompress_memory(c.packed.data(), (int32_t)c.packed.size(), out, n));
        EXPECT_EQ(c.code, zip.last_error());
        EXPECT_EQ(nullptr, out);
        EXPECT_EQ(0, n);
    }
    // The texts the installer shows for them.
    C_ZIP zip;
    write_file("CUT.PK", good.substr(0, 100));
    // The result is ignored here, since only the text belonging to the code left behind is of
    // interest.
    zip.decompress_file("CUT.PK", "CUT.OUT");
    EXPECT_STREQ("Komprese/dekomprese dat - nepostačující buffer", C_ZIP::ZIP_error_text(zip.last_error()));
    write_file("CHECK.PK", bad_check);
    zip.decompress_file("CHECK.PK", "CHECK.OUT");
    EXPECT_STREQ("Komprese/dekomprese dat - chyba ve vstupních datech", C_ZIP::ZIP_error_text(zip.last_error()));
    // Data errors are the caller's to show.
    EXPECT_EQ(0u, SCRIPT().reports.size());
}

TEST(Zip, FileProblemsGiveTheFileCode) {
    TEMP_DIR dir;
    C_ZIP zip;

    // Missing input: the file layer shows the name; nothing is created.
    EXPECT_EQ(0, zip.decompress_file("MISSING.PK", "OUT.DAT"));
    EXPECT_EQ(-10, zip.last_error());
    EXPECT_STREQ("Komprese/dekomprese dat - chyba při práci se soubory", C_ZIP::ZIP_error_text(zip.last_error()));
    // The whole list is compared, so the missing file must be reported exactly once, with the name
    // as the caller gave it.
    EXPECT_EQ((std::vector<std::string>{"Soubor MISSING.PK nelze otevřít"}), SCRIPT().texts(WE_BOX_ERROR));
    EXPECT_EQ(0, FE_exists("OUT.DAT"));

    // An empty packed file is no stream: the file code, with no internal-error report.
    SCRIPT().clear();
    write_file("EMPTY.PK", "");
    EXPECT_EQ(0, zip.decompress_file("EMPTY.PK", "OUT.DAT"));
    EXPECT_EQ(-10, zip.last_error());
    EXPECT_EQ(0, FE_exists("OUT.DAT"));
    char* out = nullptr;
    int32_t n = 5;
    EXPECT_EQ(0, zip.decompress_file_to_memory("EMPTY.PK", out, n));
    EXPECT_EQ(-10, zip.last_error());
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, n);
    // The reports were cleared before the empty file was tried, so 0 covers both the file and the
    // memory variant.
    EXPECT_EQ(0u, SCRIPT().reports.size());

    // An output that cannot be created.
    write_file("GOOD.PK", zlib_pack("obsah", 6));
    write_file("IN.DAT", "obsah");
    EXPECT_EQ(0, zip.decompress_file("GOOD.PK", "NO_DIR/OUT.DAT"));
    EXPECT_EQ(-10, zip.last_error());
    EXPECT_EQ(0, zip.compress_file("IN.DAT", "NO_DIR/OUT.PK"));
    EXPECT_EQ(-10, zip.last_error());
    // One box for each of the two outputs that could not be created; the unpacking and the packing
    // both report.
    EXPECT_EQ(2, SCRIPT().count(WE_BOX_ERROR));

    // A success after failures clears the code.
    EXPECT_EQ(1, zip.decompress_file("GOOD.PK", "OUT.DAT"));
    // The same object has failed several times by now, so the 0 must come from the successful
    // call.
    EXPECT_EQ(0, zip.last_error());
    EXPECT_EQ("obsah", read_file("OUT.DAT"));
}

// A packed file is held to the size its list gives: a small entry that unpacks to megabytes
// stops at its size without writing past it, and a shorter or longer stream is damage.
TEST(Zip, ListedSizeBoundsTheOutput) {
    TEMP_DIR dir;
    // The data is 3145728 bytes, so the listed sizes tried are 17, 3145727, 3145729 and 3145728.
    // The matching size comes last, so the failing cases start without an OUT.DAT.
    const std::string data(3 << 20, 'z');
    write_file("BOMB.PK", zlib_pack(data, 9));
    struct CASE {
        int64_t expected;
        int16_t result;
    } cases[] = {{17, 0}, {(int64_t)data.size() - 1, 0}, {(int64_t)data.size() + 1, 0}, {(int64_t)data.size(), 1}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.expected);
        // Static for the lambda without captures, and therefore set to 0 again for each case.
        static uint64_t most;
        most = 0;
        C_ZIP zip;
        EXPECT_EQ(c.result, zip.decompress_file(
                                "BOMB.PK", "OUT.DAT",
                                [](uint64_t done) {
                                    // Progress only rises, so the last value stored is also the
                                    // largest.
                                    most = done;
                                    return true;
                                },
                                c.expected));
        // Holds for the failing cases too: even when the stream is longer than listed, no more
        // than the listed size may be reported as written.
        EXPECT_LE(most, (uint64_t)c.expected);
        if (c.result) {
            EXPECT_TRUE(data == read_file("OUT.DAT"));
        } else {
            EXPECT_EQ(ZIP_SIZE_ERROR, zip.last_error());
            EXPECT_EQ(0, FE_exists("OUT.DAT"));
        }
    }
    EXPECT_EQ(0u, SCRIPT().reports.size());
}

TEST(Zip, BrokenPreconditionsAreInternalErrors) {
    SCRIPT().allow_internal();
    C_ZIP zip;
    char buffer[4] = "abc";
    // The pointer already refers to a block, which breaks the rule that it must be null. The four
    // calls below must refuse it, or they would lose or overwrite the caller's memory.
    char* out = buffer;
    int32_t n = 3;
    EXPECT_EQ(0, zip.compress_memory("x", 1, out, n));
    EXPECT_EQ(0, zip.decompress_memory("x", 1, out, n));
    EXPECT_EQ(0, zip.compress_file_to_memory("A", out, n));
    EXPECT_EQ(0, zip.decompress_file_to_memory("A", out, n));
    EXPECT_EQ(buffer, out); // the caller's block is left alone
    EXPECT_EQ(3, n);

    // With the pointer null again, the next eight calls can fail only for their own reason: a null
    // source, a zero length or a null file name.
    out = nullptr;
    EXPECT_EQ(0, zip.decompress_memory(nullptr, 4, out, n));
    EXPECT_EQ(0, zip.decompress_memory("x", 0, out, n));
    EXPECT_EQ(0, zip.compress_memory(nullptr, 4, out, n));
    EXPECT_EQ(0, zip.compress_memory_to_file(nullptr, 1, "A"));
    EXPECT_EQ(0, zip.compress_memory_to_file("x", 0, "A"));
    EXPECT_EQ(0, zip.decompress_memory_to_file("x", 1, nullptr));
    EXPECT_EQ(0, zip.compress_file(nullptr, "A"));
    EXPECT_EQ(0, zip.decompress_file("A", nullptr));
    EXPECT_EQ(nullptr, out);
    // Four calls with an occupied pointer and eight with bad arguments make 12 internal errors. No
    // ordinary error box appears although no file "A" was made, so the arguments are refused
    // before any file is opened.
    EXPECT_EQ(12, SCRIPT().count(WE_BOX_INTERNAL));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

TEST(Zip, GarbageNeverCrashes) {
    TEMP_DIR dir;
    std::mt19937 rng(11);
    const std::string seed = zlib_pack(text_like(4000, 12), 6);
    // The remainder by 3 picks the kind of input, so each kind gets 1000 of the 3000 rounds.
    for (int i = 0; i < 3000; i++) {
        std::string input;
        switch (i % 3) {
        case 0: // plain noise
            // The added 1 keeps the length between 1 and 600; a length of 0 would be a broken
            // precondition and raise an internal error.
            input = random_bytes(1 + rng() % 600, rng());
            break;
        case 1: // a valid header before noise, so that inflation gets going
            input = "\x78\x9C" + random_bytes(rng() % 600, rng());
            break;
        default: // a good stream with a few bytes flipped
            input = seed;
            // Makes 1 to 5 changes. The mask is never 0, so each one alters its byte, but two may
            // hit the same byte and cancel out; an undamaged stream is therefore possible and may
            // unpack.
            for (int k = 0; k < 1 + i % 5; k++)
                input[rng() % input.size()] ^= (char)(1 + rng() % 255);
            break;
        }
        C_ZIP zip;
        char* out = nullptr;
        int32_t n = -1;
        int16_t ok = zip.decompress_memory(input.data(), (int32_t)input.size(), out, n);
        // Neither outcome is demanded. Whichever comes, the code, the pointer and the length must
        // agree with it, and accepted data must equal what zlib unpacks from the same input.
        if (ok) {
            EXPECT_EQ(0, zip.last_error());
            EXPECT_TRUE(out != nullptr);
            EXPECT_EQ(0, zlib_unpack(input, (size_t)n).compare(0, std::string::npos, out, (size_t)n));
            MM_free(out, TAG, __LINE__);
        } else {
            EXPECT_NE(0, zip.last_error());
            EXPECT_EQ(nullptr, out);
            EXPECT_EQ(0, n);
        }
        // Only 30 rounds also go through files. 100 leaves 1 when divided by 3, so rounds 0, 100
        // and 200 are of different kinds and each kind gets ten.
        if (i % 100 == 0) {
            write_file("G.PK", input);
            EXPECT_EQ(ok, zip.decompress_file("G.PK", "G.OUT"));
            EXPECT_EQ(ok, FE_exists("G.OUT"));
            // Removed so that a later failing round does not find the output of an earlier
            // successful one.
            FE_delete("G.OUT");
        }
    }
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}
