// The uninstall record UNINST.LST: 1028-byte records of what an installation created.
// The format functions are plain code that the uninstaller compiles as well.
#pragma once
#include <cstdint>

enum { UNINST_RECORD_SIZE = 1028, UNINST_TEXT_MAX = 1024 };
enum { UNINST_FILE = 0, UNINST_DIR = 1, UNINST_HKCR_KEY = 2, UNINST_HKLM_KEY = 3 };

struct UNINST_RECORD {
    int16_t kind;
    char text[UNINST_TEXT_MAX + 1];
};

// One record's bytes: kind, text padded with blanks after its terminator, two zero bytes.
void UNINST_encode(const UNINST_RECORD& r, unsigned char out[UNINST_RECORD_SIZE]);
// Reads one record's bytes; the text always ends within its field.
void UNINST_decode(const unsigned char in[UNINST_RECORD_SIZE], UNINST_RECORD& r);

// The installer's writer; every record is on disk when the call returns. UNINST.LST in the
// current directory is held against other writers (another installer, an uninstaller) while
// it is open. With `keep`, the records of an existing UNINST.LST stay and the new ones follow
// (a torn last record is cut off): what an earlier run made is then removed with the rest.
int16_t INST_open_uninstall_record(int16_t keep = 0);
int16_t INST_close_uninstall_record();
int16_t UNINST_add_file(const char* path, const char* part2 = nullptr, const char* part3 = nullptr);
int16_t UNINST_add_dir(const char* path);
int16_t UNINST_add_hkcr_key(const char* key);
int16_t UNINST_add_hklm_key(const char* key);
// Where the next record goes, and taking back every record written since: a file is
// recorded before it is made, and the record goes again when making it failed.
int32_t UNINST_mark();
// The records added between these two go out in one write, on the disk when UNINST_send
// returns: an entry's records are sent before the entry's file is made.
void UNINST_gather();
void UNINST_send();
int16_t UNINST_withdraw(int32_t mark);
// Test seam: told each record after it has reached the disk, with the number of records
// written since the record file was opened. Null in the shipped programs.
extern void (*UNINST_written_hook)(int32_t records, const UNINST_RECORD& record);
