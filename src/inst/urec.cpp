// The installer's writer of UNINST.LST.
#include <cstring>
#include <string>

#include "common/fe.h"

#include "common/file.h"
#include "inst/inst.h"
#include "inst/urec.h"
#include "win/we.h"

static const char SRC[] = "inst";

void (*UNINST_written_hook)(int32_t records, const UNINST_RECORD& record) = nullptr;
static int32_t written = 0;

// Keeps the whole records of an open file and goes to its end.
static bool after_whole_records(FILE_OBJ* f) {
    int32_t size = FILE_size(f);
    if (size < 0) return false;
    int32_t whole = size - size % UNINST_RECORD_SIZE;
    return (whole == size || FILE_sys_truncate(f->stream, whole)) && FILE_seek(f, whole);
}

int16_t INST_open_uninstall_record(int16_t keep) {
    INST_close_uninstall_record();
    written = 0;
    // By its full name, so that a message about it says where it is.
    std::string dir;
    std::string name = FE_sys_get_dir(dir) ? dir + (dir.empty() || dir.back() == '\\' ? "" : "\\") + "UNINST.LST"
                                           : std::string("UNINST.LST");
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, name.c_str())) return 1;
    bool kept = keep && FE_sys_kind(name.c_str()) == 0;
    if (!FILE_open_held(f, kept ? FILE_BIN_UPDATE : FILE_BIN_WRITE) || (kept && !after_whole_records(f))) {
        FILE_delete(f);
        return 1;
    }
    INST_state.uninstall_file = f;
    return 1;
}

int16_t INST_close_uninstall_record() {
    if (INST_state.uninstall_file) {
        FILE_close(INST_state.uninstall_file, 0);
        FILE_delete(INST_state.uninstall_file);
    }
    return 1;
}

// Appends at most what still fits in the text field.
static void append(char* text, size_t& n, const char* part) {
    size_t len = strnlen(part, UNINST_TEXT_MAX - n);
    memcpy(text + n, part, len);
    n += len;
    text[n] = 0;
}

// One record in one write, pushed to the disk at once so that an installation that is
// killed can still be removed.
static void write_record(int16_t kind, const UNINST_RECORD& r) {
    unsigned char raw[UNINST_RECORD_SIZE];
    UNINST_RECORD rec = r;
    rec.kind = kind;
    UNINST_encode(rec, raw);
    if (FILE_write(INST_state.uninstall_file, raw, UNINST_RECORD_SIZE) && FILE_flush(INST_state.uninstall_file) &&
        UNINST_written_hook)
        UNINST_written_hook(++written, rec);
}

// A record of the path joined with the parts given: a backslash before each part unless
// the text already ends in one.
static int16_t add_joined(int16_t kind, const char* path, const char* part2, const char* part3) {
    if (WE_BROKEN(!path)) return 1;
    if (!INST_state.uninstall_file) return 1;
    UNINST_RECORD r;
    size_t n = 0;
    r.text[0] = 0;
    append(r.text, n, path);
    const char* parts[2] = {part2, part3};
    for (const char* part : parts) {
        if (!part) continue;
        if (n == 0 || r.text[n - 1] != '\\') append(r.text, n, "\\");
        append(r.text, n, part);
    }
    write_record(kind, r);
    return 1;
}

int16_t UNINST_add_file(const char* path, const char* part2, const char* part3) {
    return add_joined(UNINST_FILE, path, part2, part3);
}

int16_t UNINST_add_dir(const char* path) {
    if (WE_BROKEN(!path)) return 1;
    if (!INST_state.uninstall_file) return 1;
    UNINST_RECORD r;
    size_t len = strlen(path);
    if (len && path[len - 1] == '\\') len--;
    if (len > UNINST_TEXT_MAX) len = UNINST_TEXT_MAX;
    memcpy(r.text, path, len);
    r.text[len] = 0;
    write_record(UNINST_DIR, r);
    return 1;
}

int16_t UNINST_add_hkcr_key(const char* key) {
    return add_joined(UNINST_HKCR_KEY, key, nullptr, nullptr);
}

int16_t UNINST_add_hklm_key(const char* key) {
    return add_joined(UNINST_HKLM_KEY, key, nullptr, nullptr);
}

int32_t UNINST_mark() {
    return INST_state.uninstall_file ? FILE_tell(INST_state.uninstall_file) : 0;
}

int16_t UNINST_withdraw(int32_t mark) {
    FILE_OBJ* f = INST_state.uninstall_file;
    if (!f) return 1;
    if (WE_BROKEN(mark < 0 || mark > FILE_tell(f))) return 0;
    if (!FILE_flush(f) || !FILE_sys_truncate(f->stream, mark) || !FILE_seek(f, mark)) {
        WE_error_f("Do souboru %s nelze zapisovat (plný disk?)", f->name);
        return 0;
    }
    return 1;
}
