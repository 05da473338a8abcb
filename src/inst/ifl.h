// Distribution lists: DISKLIST.LST, the parameter block the installer form and the
// procedure share, diskette labels and INST.LST lines.
#pragma once
#include <cstdint>

struct FILE_OBJ;

enum { DISKLIST_HEADER_SIZE = 92, DISKLIST_ENTRY_SIZE = 140 };
enum { IFL_USER_MAX = 80, IFL_NAME_MAX = 16, IFL_DESC_MAX = 80, IFL_PATH_MAX = 1024 };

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
};

int16_t IFL_create(INST_PARAMS** params);
int16_t IFL_destroy(INST_PARAMS** params);
int16_t IFL_open(INST_PARAMS* params);
int16_t IFL_next(INST_PARAMS* params);
int16_t IFL_close(INST_PARAMS* params);

// Checks the label file of the diskette INST_state.disk expects in the source path.
int16_t INST_check_disk_label();

// Writes the INST.LST line of the current entry into an open text file.
int16_t IFL_write_inst_line(FILE_OBJ* list_file, const INST_PARAMS* params);
