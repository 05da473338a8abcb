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
// Where the file ends on the disk, the records written since it was opened (for the hook),
// and the records of one entry gathered to go out in one write: asking the stream for its
// position and flushing each record alone cost more than the small files they name.
static int32_t written = 0;
static int32_t records = 0;
static int16_t gathering = 0;
static std::string gathered;

// Keeps the whole records of an open file and goes to its end, where the next goes.
static bool after_whole_records(FILE_OBJ* f, int32_t& whole) {
    int32_t size = FILE_size(f);
    if (size < 0) return false;
    whole = size - size % UNINST_RECORD_SIZE;
    return (whole == size || FILE_sys_truncate(f->stream, whole)) && FILE_seek(f, whole);
}

int16_t INST_open_uninstall_record(int16_t keep) {
    INST_close_uninstall_record();
    // By its full name, so that a message about it says where it is.
    std::string dir;
    std::string name = FE_sys_get_dir(dir) ? dir + (dir.empty() || dir.back() == '\\' ? "" : "\\") + "UNINST.LST"
                                           : std::string("UNINST.LST");
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, name.c_str())) return 1;
    bool kept = keep && FE_sys_kind(name.c_str()) == 0;
    int32_t end = 0;
    if (!FILE_open_held(f, kept ? FILE_BIN_UPDATE : FILE_BIN_WRITE) || (kept && !after_whole_records(f, end))) {
        FILE_delete(f);
        return 1;
    }
    INST_state.uninstall_file = f;
    written = end;
    records = 0;
    gathering = 0;
    gathered.clear();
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

// Pushes what is gathered to the disk in one write; whether it got there.
static bool write_gathered() {
    if (gathered.empty()) return false;
    bool done = FILE_write(INST_state.uninstall_file, gathered.data(), (int32_t)gathered.size()) &&
                FILE_flush(INST_state.uninstall_file);
    if (done) written += (int32_t)gathered.size();
    gathered.clear();
    return done;
}

// One record, pushed to the disk at once so that an installation that is killed can still
// be removed, or, while an entry's records are gathered, when they are sent.
static void write_record(int16_t kind, const UNINST_RECORD& r) {
    unsigned char raw[UNINST_RECORD_SIZE];
    UNINST_RECORD rec = r;
    rec.kind = kind;
    UNINST_encode(rec, raw);
    gathered.append((const char*)raw, UNINST_RECORD_SIZE);
    // A stop point after a record must find on the disk just the records up to it, so
    // nothing is gathered while the hook is set.
    if (gathering && !UNINST_written_hook) return;
    if (write_gathered() && UNINST_written_hook) UNINST_written_hook(++records, rec);
}

void UNINST_gather() {
    gathering = 1;
}

void UNINST_send() {
    gathering = 0;
    if (INST_state.uninstall_file) write_gathered();
    gathered.clear();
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
    return INST_state.uninstall_file ? written + (int32_t)gathered.size() : 0;
}

int16_t UNINST_withdraw(int32_t mark) {
    FILE_OBJ* f = INST_state.uninstall_file;
    if (!f) return 1;
    if (WE_BROKEN(mark < 0 || mark > UNINST_mark())) return 0;
    if (mark >= written) {
        gathered.resize((size_t)(mark - written));
        return 1;
    }
    gathered.clear();
    written = mark;
    if (!FILE_flush(f) || !FILE_sys_truncate(f->stream, mark) || !FILE_seek(f, mark)) {
        WE_error_f("Do souboru %s nelze zapisovat (plný disk?)", f->name);
        return 0;
    }
    return 1;
}
