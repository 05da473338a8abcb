#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/fpipe.h"
#include "support/script.h"

namespace {

std::string slurp(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Hands `text` to the pipe as the next file, in blocks of at most `chunk` bytes.
void write_file(FILE_PIPE& pipe, const char* name, const std::string& text, size_t chunk, bool keep = true) {
    pipe.begin(name);
    for (size_t at = 0; at < text.size(); at += chunk) {
        char* block = pipe.block();
        ASSERT_NE(nullptr, block);
        size_t n = std::min(chunk, text.size() - at);
        memcpy(block, text.data() + at, n);
        pipe.put(block, n);
    }
    pipe.end(keep);
}

} // namespace

// Files come out whole and in order, across many blocks (more than the pipe has, so they
// go round); a file ended as not kept is gone; an empty file is made.
TEST(FilePipe, WritesFilesInOrder) {
    TEMP_DIR dir;
    std::string big(5 * FILE_PIPE::BLOCK + 123, 0);
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)(i * 7 + i / 4096);
    {
        FILE_PIPE pipe;
        ASSERT_EQ(1, pipe.start());
        write_file(pipe, "BIG.DAT", big, FILE_PIPE::BLOCK);
        write_file(pipe, "SMALL.TXT", "ahoj", 3);
        write_file(pipe, "GONE.TXT", "half", 4, false);
        write_file(pipe, "EMPTY.TXT", "", 1);
        EXPECT_EQ(4u, pipe.files_begun());
        pipe.drain();
        EXPECT_EQ(4u, pipe.files_ended());
        EXPECT_FALSE(pipe.failure().failed);
    }
    EXPECT_TRUE(slurp("BIG.DAT") == big);
    EXPECT_EQ("ahoj", slurp("SMALL.TXT"));
    EXPECT_FALSE(std::filesystem::exists("GONE.TXT"));
    EXPECT_TRUE(std::filesystem::exists("EMPTY.TXT"));
}

// The first file that cannot be made is told with its number and kind; it goes, the files
// begun after it are never made, and the caller gets no more blocks.
TEST(FilePipe, FirstFailureStopsTheRest) {
    TEMP_DIR dir;
    struct CASE {
        const char* name;
        bool creating;
    } cases[] = {
        {"MISSING/X.DAT", true}, // no such directory
#ifndef _WIN32
        {"FULL", false},         // a link to a device that is always full
#endif
    };
#ifndef _WIN32
    std::filesystem::create_symlink("/dev/full", "FULL");
#endif
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        FILE_PIPE pipe;
        ASSERT_EQ(1, pipe.start());
        write_file(pipe, "FIRST.TXT", "first", 5);
        pipe.begin(c.name);
        char* block = pipe.block();
        ASSERT_NE(nullptr, block);
        memcpy(block, "data", 4);
        pipe.put(block, 4);
        pipe.end(true);
        pipe.begin("AFTER.TXT");
        pipe.end(true);
        pipe.drain();
        FILE_PIPE::FAILURE f = pipe.failure();
        EXPECT_TRUE(f.failed);
        EXPECT_EQ(1u, f.file);
        EXPECT_EQ(c.name, f.name);
        EXPECT_EQ(c.creating, f.creating);
        EXPECT_EQ(nullptr, pipe.block());
        EXPECT_EQ(3u, pipe.files_ended());
        EXPECT_EQ("first", slurp("FIRST.TXT"));
        EXPECT_FALSE(std::filesystem::exists("AFTER.TXT"));
    }
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::exists("/dev/full")); // only the link went
#endif
}
