// Packed files: whole files and memory blocks packed as one zlib stream each (zlib header,
// deflate data, Adler-32), with nothing before or after it and no stored unpacked size.
#pragma once
#include <cstdint>

class FILE_PIPE;

// The class's own result code beside zlib's: a file cannot be opened, read, created or
// written, or its input block cannot be taken.
enum { ZIP_FILE_ERROR = -10 };
// zlib's code for memory that could not be had.
enum { ZIP_MEMORY_ERROR = -4 };
// A sound stream that unpacks to another size than the one expected.
enum { ZIP_SIZE_ERROR = -11 };
// Unpacking stopped by its progress callback.
enum { ZIP_STOPPED = -12 };

// Told the bytes written so far; false stops the unpacking (error ZIP_STOPPED, the half-made
// file goes, nothing is reported).
typedef bool (*ZIP_PROGRESS)(uint64_t done);

class C_ZIP {
public:
    int16_t level; // zlib compression level: -1 (zlib's default) or 0 to 9
    int16_t error; // result code of the last operation (zlib's codes or ZIP_FILE_ERROR)

    C_ZIP();

    // Accepts -1 and 0 to 9; anything else is refused and the level stays.
    int16_t set_level(int16_t new_level);
    int16_t last_error() const { return error; }
    static const char* ZIP_error_text(int16_t code);

    // Each operation gives 1 or 0 and sets `error`. Memory results are new cleared blocks
    // (release with MM_free) owned by the caller; `out` must be null on entry and is null,
    // with `out_length` 0, after a failure. Output files are created or truncated.
    int16_t compress_memory(const void* in, int32_t length, char*& out, int32_t& out_length);
    int16_t decompress_memory(const void* in, int32_t length, char*& out, int32_t& out_length);
    int16_t compress_memory_to_file(const void* in, int32_t length, const char* out_path);
    int16_t decompress_memory_to_file(const void* in, int32_t length, const char* out_path);
    int16_t compress_file_to_memory(const char* in_path, char*& out, int32_t& out_length);
    int16_t decompress_file_to_memory(const char* in_path, char*& out, int32_t& out_length);
    int16_t compress_file(const char* in_path, const char* out_path);
    // Streams through fixed blocks; `progress`, when given, hears the bytes written so far.
    // With `expected` (not negative) no more than that many bytes are written, and more or
    // fewer fail with ZIP_SIZE_ERROR (the output file is removed, as after any failure).
    // With `pipe` (started) the output goes through its writer: the file is begun there and
    // ended, kept only when the unpacking succeeded; ZIP_FILE_ERROR then may also mean that
    // the writer failed on this file or an earlier one (its failure tells, nothing is reported).
    int16_t decompress_file(const char* in_path, const char* out_path, ZIP_PROGRESS progress = nullptr,
                            int64_t expected = -1, FILE_PIPE* pipe = nullptr);
    // Gives back the blocks that decompress_file keeps for the next file.
    static void release_blocks();

private:
    int16_t read_whole(const char* path, char*& block, int32_t& length);
    int16_t write_whole(const char* path, const char* block, int32_t length);
    int16_t file_to_memory(bool pack, const char* in_path, char*& out, int32_t& out_length);
    int16_t file_to_file(bool pack, const char* in_path, const char* out_path);
    int16_t memory_to_file(bool pack, const void* in, int32_t length, const char* out_path);
};
