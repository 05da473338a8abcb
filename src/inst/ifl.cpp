/*
 * Turns the fixed-size binary records of the distribution list into the fields of the shared
 * parameter block and back, and writes the text line recorded for an installed file. A caller
 * creates the block, opens the list, which reads the header, then steps through the entries until
 * it gets 0 and asks whether the list ended or was damaged. Opening again rewinds the same list,
 * so several stages can walk it in turn. An entry reaches the block only after its names and disk
 * index have passed the checks, because callers build paths from them.
 */
#include "inst/ifl.h"

#include <cstring>

#include "common/args.h"
#include "common/file.h"
#include "common/mm.h"
#include "common/st.h"
#include "win/we.h"

static const char SRC[] = "ifl";

static const char LIST_NAME[] = "DISKLIST.LST";
static const char MSG_BAD_NAME[] = "Seznam DISKLIST.LST je poškozen: nepřípustné jméno souboru \"%s\" (položka %d)";
static const char MSG_BAD_DIR[] = "Seznam DISKLIST.LST je poškozen: nepřípustný adresář \"%s\" (položka %d)";
static const char MSG_BAD_DISK[] = "Seznam DISKLIST.LST je poškozen: nepřípustné číslo diskety %d (položka %d)";
static const char MSG_BAD_COUNT[] = "Seznam DISKLIST.LST je poškozen: záporný počet položek (%d)";

// Field offsets of the list's records.
enum { H_RESERVED_0 = 0, H_USER = 2, H_USER_SIZE = 82, H_RESERVED_84 = 84, H_COUNT = 86, H_SET = 88, H_PACKED = 90 };
// The three 17-byte texts end at offset 51, so that byte belongs to no field and the size starts
// at 52. The description fills 58 to 139, which gives the 140 bytes of a record.
enum {
    E_NAME = 0,
    E_STORED = 17,
    E_DIR = 34,
    E_TEXT_SIZE = 17,
    E_SIZE = 52,
    E_DISK = 56,
    E_DESC = 58,
    E_DESC_SIZE = 82
};

// ---------------------------------------------------------------------------
// Byte layout.

static void put16(unsigned char* p, int16_t v) {
    // Low byte first, whatever the machine's own order. Going through uint16_t keeps the shift
    // free of the sign: -2 is stored as FE FF.
    p[0] = (unsigned char)((uint16_t)v & 0xFF);
    p[1] = (unsigned char)((uint16_t)v >> 8);
}

static int16_t get16(const unsigned char* p) {
    return (int16_t)(uint16_t)(p[0] | p[1] << 8);
}

// A text field: at most `max` characters, the rest of the field zero.
static void put_text(unsigned char* p, int size, const char* text, int max) {
    // Callers pass a `max` below `size`, so at least one zero always follows the text, as with 16
    // characters in a field of 17.
    memset(p, 0, (size_t)size);
    memcpy(p, text, strnlen(text, (size_t)max));
}

// The text up to its terminator, at most `max` characters even when the field has none.
static void get_text(const unsigned char* p, char* text, int max) {
    size_t n = strnlen((const char*)p, (size_t)max);
    memcpy(text, p, n);
    text[n] = 0;
}

void DISKLIST_encode_header(const DISKLIST_HEADER& h, unsigned char out[DISKLIST_HEADER_SIZE]) {
    // The header's fields adjoin from 0 to 91, so these calls set all of its bytes without
    // clearing it first.
    put16(out + H_RESERVED_0, h.reserved_0);
    put_text(out + H_USER, H_USER_SIZE, h.user, IFL_USER_MAX);
    put16(out + H_RESERVED_84, h.reserved_84);
    put16(out + H_COUNT, h.count);
    put16(out + H_SET, h.set);
    put16(out + H_PACKED, h.packed);
}

void DISKLIST_decode_header(const unsigned char in[DISKLIST_HEADER_SIZE], DISKLIST_HEADER& h) {
    h.reserved_0 = get16(in + H_RESERVED_0);
    get_text(in + H_USER, h.user, IFL_USER_MAX);
    h.reserved_84 = get16(in + H_RESERVED_84);
    h.count = get16(in + H_COUNT);
    h.set = get16(in + H_SET);
    h.packed = get16(in + H_PACKED);
}

void DISKLIST_encode_entry(const DISKLIST_ENTRY& e, unsigned char out[DISKLIST_ENTRY_SIZE]) {
    // Clears the unused byte 51 too, so that equal entries give equal records.
    memset(out, 0, DISKLIST_ENTRY_SIZE);
    put_text(out + E_NAME, E_TEXT_SIZE, e.name, IFL_NAME_MAX);
    put_text(out + E_STORED, E_TEXT_SIZE, e.stored, IFL_NAME_MAX);
    put_text(out + E_DIR, E_TEXT_SIZE, e.dir, IFL_NAME_MAX);
    // Lowest byte first: a size of 0x00012345 becomes 45 23 01 00.
    for (int i = 0; i < 4; i++)
        out[E_SIZE + i] = (unsigned char)(e.size >> (8 * i));
    put16(out + E_DISK, e.disk);
    put_text(out + E_DESC, E_DESC_SIZE, e.description, IFL_DESC_MAX);
}

void DISKLIST_decode_entry(const unsigned char in[DISKLIST_ENTRY_SIZE], DISKLIST_ENTRY& e) {
    get_text(in + E_NAME, e.name, IFL_NAME_MAX);
    get_text(in + E_STORED, e.stored, IFL_NAME_MAX);
    get_text(in + E_DIR, e.dir, IFL_NAME_MAX);
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would run into
    // the sign bit.
    e.size = (uint32_t)in[E_SIZE] | (uint32_t)in[E_SIZE + 1] << 8 | (uint32_t)in[E_SIZE + 2] << 16 |
             (uint32_t)in[E_SIZE + 3] << 24;
    e.disk = get16(in + E_DISK);
    get_text(in + E_DESC, e.description, IFL_DESC_MAX);
}

// ---------------------------------------------------------------------------
// Names that stay where they are put.

static char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// Windows opens a device for these base names whatever extension follows.
static bool reserved_device(const char* name) {
    static const char* const DEVICES[] = {"CON", "NUL", "AUX", "PRN", "CONIN$", "CONOUT$"};
    char base[IFL_NAME_MAX + 1];
    size_t n = 0;
    // Stops at the first dot, so "nul.tar.gz" is compared as "NUL". The length limit keeps a
    // longer name inside `base`.
    for (const char* p = name; *p && *p != '.' && n < IFL_NAME_MAX; p++)
        base[n++] = upper_ascii(*p);
    // "CON .TXT" is the device too.
    while (n && base[n - 1] == ' ')
        n--;
    base[n] = 0;
    for (const char* d : DEVICES)
        if (strcmp(base, d) == 0) return true;
    // Exactly four characters with a digit from 1 to 9: "COM1" is refused, while "COM0" and
    // "COM10" pass.
    return n == 4 && (memcmp(base, "COM", 3) == 0 || memcmp(base, "LPT", 3) == 0) && base[3] >= '1' && base[3] <= '9';
}

int16_t IFL_name_usable(const char* name, int16_t dir) {
    if (WE_BROKEN(!name)) return 0;
    // Must come before the test for dots and blanks, which would refuse ".".
    if (dir && strcmp(name, ".") == 0) return 1;
    if (!name[0]) return 0;
    bool only_dots_and_blanks = true;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
        // Bytes are compared unsigned, so accented CP1250 letters, 0x80 and above, do not count as
        // control characters.
        if (*p < 0x20 || strchr("\\/:*?\"<>|", *p)) return 0;
        if (*p != '.' && *p != ' ') only_dots_and_blanks = false;
    }
    // This is what refuses "..", the one way up that needs no separator.
    if (only_dots_and_blanks) return 0;
    return reserved_device(name) ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The parameter block and the reader.

int16_t IFL_create(INST_PARAMS** params) {
    if (WE_BROKEN(!params)) return 0;
    INST_PARAMS* p = (INST_PARAMS*)MM_calloc(1, (int32_t)sizeof(INST_PARAMS), SRC, 21);
    if (!p) {
        WE_no_memory();
        *params = nullptr;
        return 0;
    }
    // The directory of the installer's own program, as the system knows it.
    ST_copy(p->source, ARGS_program_path(), IFL_PATH_MAX);
    // Keeps the backslash, since file names are appended directly: "D:\SETUP\INST.EXE" gives
    // "D:\SETUP\". Without one the source is empty, and names then refer to the current directory.
    char* last = ST_find_last_char(p->source, '\\');
    if (last)
        last[1] = 0;
    else
        p->source[0] = 0;
    ST_upper(p->source);
    // The default target, "C:\VXL5\". The closing backslash is required, as paths below it are
    // made by plain joining.
    ST_copy(p->target, "C:", IFL_PATH_MAX);
    ST_append(p->target, "\\", IFL_PATH_MAX);
    ST_append(p->target, "VXL5", IFL_PATH_MAX);
    ST_append(p->target, "\\", IFL_PATH_MAX);
    *params = p;
    return 1;
}

int16_t IFL_destroy(INST_PARAMS** params) {
    // Nothing to free counts as success.
    if (!params || !*params) return 1;
    IFL_close(*params);
    MM_free(*params, SRC, 41);
    *params = nullptr;
    return 1;
}

static int16_t open_named(INST_PARAMS* params, const char* name) {
    if (WE_BROKEN(!params)) return 0;
    // Cleared before anything can fail, so that a missing list is not taken for a damaged one.
    params->unusable = 0;
    // `name` matters only while no list is open; otherwise the open one is read again from its
    // start. To switch to another list, call IFL_close first.
    if (!params->list) {
        if (!FILE_new(params->list, name)) return 0;
        if (!FILE_open(params->list, FILE_BIN_READ)) {
            FILE_delete(params->list);
            return 0;
        }
    }
    unsigned char raw[DISKLIST_HEADER_SIZE];
    if (!FILE_seek(params->list, 0)) {
        WE_error_f("Ze souboru %s nelze číst", params->list->name);
        return 0;
    }
    if (!FILE_read(params->list, raw, DISKLIST_HEADER_SIZE)) return 0;
    DISKLIST_HEADER h;
    DISKLIST_decode_header(raw, h);
    params->reserved_0 = h.reserved_0;
    ST_copy(params->user, h.user, IFL_USER_MAX);
    params->reserved_84 = h.reserved_84;
    params->count = h.count;
    params->set = h.set;
    params->packed = h.packed;
    params->read = 0;
    // Left alone, a count of -1 would look like an empty list, since IFL_next stops as soon as
    // `read` reaches `count`.
    if (h.count < 0) {
        WE_error_f(MSG_BAD_COUNT, h.count);
        params->unusable = 1;
        return 0;
    }
    return 1;
}

// Nothing of a damaged entry stays in the block for a caller to use by mistake.
static int16_t refuse_entry(INST_PARAMS* params, const char* format, const char* text, int number, int entry) {
    // `format` must suit the choice: %s first when `text` is given, %d first when it is null.
    if (text)
        WE_error_f(format, text, entry);
    else
        WE_error_f(format, number, entry);
    params->name[0] = params->stored[0] = params->dir[0] = params->description[0] = 0;
    params->size = 0;
    params->disk = 0;
    params->unusable = 1;
    return 0;
}

int16_t IFL_open(INST_PARAMS* params) {
    return open_named(params, LIST_NAME);
}

int16_t IFL_open_at(INST_PARAMS* params, const char* dir) {
    if (WE_BROKEN(!dir)) return 0;
    // The size of LIST_NAME includes its terminator, so a directory of full length still fits with
    // the name.
    char path[IFL_PATH_MAX + sizeof LIST_NAME];
    ST_copy(path, dir, IFL_PATH_MAX);
    ST_append(path, LIST_NAME, 0);
    return open_named(params, path);
}

int16_t IFL_next(INST_PARAMS* params) {
    if (WE_BROKEN(!params)) return 0;
    // After a damaged entry the walk stays stopped until the list is opened again; later entries
    // cannot be reached by calling on.
    if (params->unusable || !params->list) return 0;
    if (params->read >= params->count) return 0;
    unsigned char raw[DISKLIST_ENTRY_SIZE];
    if (!FILE_read(params->list, raw, DISKLIST_ENTRY_SIZE)) return 0;
    DISKLIST_ENTRY e;
    DISKLIST_decode_entry(raw, e);
    // Counted from 1 for the messages; `read` itself moves on only once the entry is accepted.
    int number = params->read + 1;
    if (!IFL_name_usable(e.name, 0)) return refuse_entry(params, MSG_BAD_NAME, e.name, 0, number);
    if (!IFL_name_usable(e.stored, 0)) return refuse_entry(params, MSG_BAD_NAME, e.stored, 0, number);
    if (!IFL_name_usable(e.dir, 1)) return refuse_entry(params, MSG_BAD_DIR, e.dir, 0, number);
    // Index 0 stands for label A and 25 for Z.
    if (e.disk < 0 || e.disk >= IFL_DISKS_MAX) return refuse_entry(params, MSG_BAD_DISK, nullptr, e.disk, number);
    ST_copy(params->name, e.name, IFL_NAME_MAX);
    ST_copy(params->stored, e.stored, IFL_NAME_MAX);
    ST_copy(params->dir, e.dir, IFL_NAME_MAX);
    params->size = e.size;
    params->disk = e.disk;
    ST_copy(params->description, e.description, IFL_DESC_MAX);
    // The description goes on screen and into one INST.LST line: control bytes become blanks.
    for (char* c = params->description; *c; c++)
        if ((unsigned char)*c < 0x20) *c = ' ';
    params->read++;
    return 1;
}

int16_t IFL_close(INST_PARAMS* params) {
    if (WE_BROKEN(!params)) return 0;
    // Only the list goes; paths and other fields stay usable, and the run still needs the target
    // after closing.
    if (params->list) {
        FILE_close(params->list, 0);
        FILE_delete(params->list);
    }
    return 1;
}

int16_t IFL_list_unusable(const INST_PARAMS* params) {
    return params && params->unusable ? 1 : 0;
}

// ---------------------------------------------------------------------------
// INST.LST.

// Appends at most `max` characters of a field; the buffer has room for every field in full.
static void append_field(char* line, size_t& n, const char* field, size_t max) {
    size_t len = strnlen(field, max);
    memcpy(line + n, field, len);
    n += len;
    line[n] = 0;
}

int16_t IFL_write_inst_line(FILE_OBJ* list_file, const INST_PARAMS* params) {
    if (WE_BROKEN(!params)) return 0;
    if (!list_file) return 0;
    // Room for the longest case: 1024 for the target, 17 each for directory and name with the
    // character after them, 80 for the description, and the terminator.
    char line[IFL_PATH_MAX + 2 * (IFL_NAME_MAX + 1) + IFL_DESC_MAX + 2];
    size_t n = 0;
    append_field(line, n, params->target, IFL_PATH_MAX);
    // With target "C:\VXL5\", directory "EXE" and name "A.DLL" the line starts "C:\VXL5\EXE\A.DLL
    // "; with "." it starts "C:\VXL5\A.DLL ".
    if (strcmp(params->dir, ".") != 0) {
        append_field(line, n, params->dir, IFL_NAME_MAX);
        append_field(line, n, "\\", 1);
    }
    append_field(line, n, params->name, IFL_NAME_MAX);
    append_field(line, n, " ", 1);
    append_field(line, n, params->description, IFL_DESC_MAX);
    return FILE_write_line(list_file, line);
}
