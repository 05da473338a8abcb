// File object, text lines and records, and the open-file statistics DATA.FI.
#pragma once
#include <cstdint>
#include <cstdio>

// Open mode codes of FILE_open.
enum {
    FILE_TEXT_READ = 1,       // "rt"
    FILE_TEXT_WRITE = 2,      // "w+t", new file
    FILE_TEXT_UPDATE_NEW = 3, // "w+t", new file
    FILE_TEXT_UPDATE = 4,     // "r+t", existing file
    FILE_BIN_READ = 5,        // "rb"
    FILE_BIN_WRITE = 6,       // "wb", new file
    FILE_BIN_UPDATE_NEW = 7,  // "w+b", new file
    FILE_BIN_UPDATE = 8       // "r+b", existing file
};

// Longest text of a binary text record.
enum { FILE_RECORD_MAX = 32767 };

struct FILE_OBJ {
    int16_t mode; // open mode code, 0 while closed
    char name[1025];
    FILE* stream;
};

// Operations report their own failures and give 1 or 0 (value operations 0 on failure).
int16_t FILE_new(FILE_OBJ*& f, const char* name);
int16_t FILE_delete(FILE_OBJ*& f);
int16_t FILE_open(FILE_OBJ* f, int16_t mode);
// FILE_open, the file held against other writers while it is open.
int16_t FILE_open_held(FILE_OBJ* f, int16_t mode);
int16_t FILE_close(FILE_OBJ* f, int16_t delete_file);
int32_t FILE_tell(FILE_OBJ* f);
int32_t FILE_size(FILE_OBJ* f);
int16_t FILE_seek(FILE_OBJ* f, int32_t position);
int16_t FILE_read(FILE_OBJ* f, void* buffer, int32_t n);
int16_t FILE_write(FILE_OBJ* f, const void* buffer, int32_t n);
// Hands the buffered data to the system, so that it survives the end of the process.
int16_t FILE_flush(FILE_OBJ* f);
// Next line (text modes) or text record (binary modes); the buffer holds n + 1 bytes.
int16_t FILE_read_line(FILE_OBJ* f, char* buffer, int32_t n);
int16_t FILE_write_line(FILE_OBJ* f, const char* text);

// Reports, with this module's texts, a file that could not be created (`full`: for lack of
// room) or written; for writers that do not go through a file object.
void FILE_report_write_failure(const char* name, bool creating, bool full);

// Open-file statistics; started and ended by the memory manager's checking mode.
void FILE_stat_start();
void FILE_stat_report();

// Platform piece: opens a CP1250-named file with a run-time stream mode.
FILE* FILE_sys_open(const char* name, const char* mode);
// The same, and while it is open nobody else may write to the file or delete it.
FILE* FILE_sys_open_held(const char* name, const char* mode);
// The last open for writing failed for lack of room: no free space or no free directory entry.
bool FILE_sys_full();
// Cuts an open, flushed stream's file to `size` bytes.
bool FILE_sys_truncate(FILE* stream, int32_t size);
