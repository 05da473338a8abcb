// Distribution lists: DISKLIST.LST, the parameter block the installer form and the
// procedure share, diskette labels and INST.LST lines.
#pragma once
#include <cstdint>

struct FILE_OBJ;

enum { DISKLIST_HEADER_SIZE = 92, DISKLIST_ENTRY_SIZE = 140 };
enum { IFL_USER_MAX = 80, IFL_NAME_MAX = 16, IFL_DESC_MAX = 80, IFL_PATH_MAX = 1024 };
// Label files are named A.VXL to Z.VXL: a set has at most 26 diskettes.
enum { IFL_DISKS_MAX = 26 };

// DISKLIST.LST's header and entries as fields; the byte layout lives in the
// encode/decode functions, which the maker's tool shares.
struct DISKLIST_HEADER {
    int16_t reserved_0;
    char user[IFL_USER_MAX + 1];
    int16_t reserved_84;
    int16_t count;
    int16_t set;
    int16_t packed;
};

struct DISKLIST_ENTRY {
    char name[IFL_NAME_MAX + 1];
    char stored[IFL_NAME_MAX + 1];
    char dir[IFL_NAME_MAX + 1];
    uint32_t size;
    int16_t disk;
    char description[IFL_DESC_MAX + 1];
};

void DISKLIST_encode_header(const DISKLIST_HEADER& h, unsigned char out[DISKLIST_HEADER_SIZE]);
void DISKLIST_decode_header(const unsigned char in[DISKLIST_HEADER_SIZE], DISKLIST_HEADER& h);
void DISKLIST_encode_entry(const DISKLIST_ENTRY& e, unsigned char out[DISKLIST_ENTRY_SIZE]);
void DISKLIST_decode_entry(const unsigned char in[DISKLIST_ENTRY_SIZE], DISKLIST_ENTRY& e);

struct INST_PARAMS {
    int16_t reserved_0;
    char user[IFL_USER_MAX + 1];
    int16_t reserved_84;
    int16_t count;
    int16_t set;
    int16_t packed;
    char name[IFL_NAME_MAX + 1];
    char stored[IFL_NAME_MAX + 1];
    char dir[IFL_NAME_MAX + 1];
    uint32_t size;
    int16_t disk;
    char description[IFL_DESC_MAX + 1];
    char source[IFL_PATH_MAX + 1];
    char target[IFL_PATH_MAX + 1];
    int16_t desktop_icon;
    int16_t quick_launch_icon;
    FILE_OBJ* list;
    int16_t read;
    int16_t unusable; // the list was found damaged since the last IFL_open; see IFL_list_unusable
};

int16_t IFL_create(INST_PARAMS** params);
int16_t IFL_destroy(INST_PARAMS** params);
int16_t IFL_open(INST_PARAMS* params);
// The same for the list in `dir` (ending in a backslash) instead of the current directory.
int16_t IFL_open_at(INST_PARAMS* params, const char* dir);
int16_t IFL_next(INST_PARAMS* params);
int16_t IFL_close(INST_PARAMS* params);

// 1 when the last IFL_open or IFL_next gave 0 because the list is damaged rather than
// ended or unreadable: a negative entry count, or an entry whose name, stored name or
// subdirectory could leave the target directory (see IFL_name_usable), or whose diskette
// index has no label letter. The message naming the entry has been shown; the caller must
// stop the run and write nothing for that entry. Cleared by IFL_open.
int16_t IFL_list_unusable(const INST_PARAMS* params);

// 1 when `name` is a plain file or directory name that stays inside the directory it is
// joined to: not empty, no path separator, no drive colon or other character a Windows
// name cannot hold, not made of dots and blanks alone, and no reserved device name (CON,
// NUL, AUX, PRN, COM1-COM9, LPT1-LPT9, with or without an extension, in any case).
// `dir` 1 also accepts "." (the target directory itself).
int16_t IFL_name_usable(const char* name, int16_t dir);

// Checks the label file of the diskette INST_state.disk expects in the source path.
int16_t INST_check_disk_label();

// Writes the INST.LST line of the current entry into an open text file: target + sub +
// name, one space, the description (the file layer cuts it to 160 characters). A null
// file writes nothing and gives 0 without a message (INST.LST could not be created).
int16_t IFL_write_inst_line(FILE_OBJ* list_file, const INST_PARAMS* params);
