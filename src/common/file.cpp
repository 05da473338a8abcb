/*
 * Wraps a C stream in FILE_OBJ with checked opening, reading, writing and closing, and reports
 * failures with the file's name. FILE_new stores the name, open_stream attaches the stream and
 * mode, and FILE_close clears both so that the object can be opened again. The mode also decides
 * what a line is: a plain text line or a record with a tag and a length in front. While statistics
 * run, openings and closings are logged and matched through a fixed table of slots.
 */
#include "common/file.h"

#include <cstring>

#include "common/fe.h"
#include "common/mm.h"
#include "win/we.h"

static const char SRC[] = "..\\common\\file";

enum { NAME_MAX_CHARS = 1024, LINE_READ = 200, LINE_WRITE = 160, STAT_SLOTS = 25 };

static const uint32_t RECORD_TAG = 0xA0384;

// Indexed by the mode number; open_stream lets only 1-8 through, so entry 0 just fills the place.
static const char* const STREAM_MODE[9] = {"", "rt", "w+t", "w+t", "r+t", "rb", "wb", "w+b", "r+b"};

static const char MSG_OPEN[] = "Soubor %s nelze otevřít";
static const char MSG_READ[] = "Ze souboru %s nelze číst";
static const char MSG_WRITE[] = "Do souboru %s nelze zapisovat (plný disk?)";
static const char MSG_FULL[] = "Soubor %s nelze vytvořit, na disku není místo (plný disk?)";

// ---------------------------------------------------------------------------
// Open-file statistics.

struct STAT_SLOT {
    char name[NAME_MAX_CHARS + 2];
    FILE* stream;
};

static bool stat_on = false;
static STAT_SLOT* stat_slots = nullptr;
static FILE* stat_file = nullptr;

void FILE_stat_start() {
    if (stat_on) return;
    stat_slots = (STAT_SLOT*)MM_calloc(STAT_SLOTS, sizeof(STAT_SLOT), SRC, __LINE__);
    if (!stat_slots) return;
    // Opened directly rather than through a FILE_OBJ, so the log does not appear in its own
    // statistics.
    stat_file = FILE_sys_open("DATA.FI", "wt");
    if (!stat_file) {
        MM_free(stat_slots, SRC, __LINE__);
        stat_slots = nullptr;
        return;
    }
    fprintf(stat_file, "Statistika otevrenych souboru\n");
    // Set last: the other functions test only this flag before they use stat_file and stat_slots.
    stat_on = true;
}

void FILE_stat_report() {
    if (!stat_on) return;
    // A slot still filled at this point belongs to a file that was opened but not closed.
    for (int i = 0; i < STAT_SLOTS; i++)
        if (stat_slots[i].name[0] && stat_slots[i].stream)
            fprintf(stat_file, "!!! Nebyl uzavren soubor %s", stat_slots[i].name);
    fprintf(stat_file, "Konec statistiky otevrenych souboru");
    fclose(stat_file);
    stat_file = nullptr;
    MM_free(stat_slots, SRC, __LINE__);
    stat_slots = nullptr;
    stat_on = false;
    printf("Statistika otevrenych souboru : %s\n", "DATA.FI");
    fflush(stdout);
}

static void stat_opened(const FILE_OBJ* f) {
    for (int i = 0; i < STAT_SLOTS; i++) {
        STAT_SLOT& s = stat_slots[i];
        // An empty name with a null stream marks a free slot, which is why the table has to start
        // zeroed.
        if (!s.name[0] && !s.stream) {
            strcpy(s.name, f->name);
            s.stream = f->stream;
            return;
        }
    }
    // With 25 files open the next one gets only this note. It has no slot, so closing it later
    // ends in the "nebyl otevren" message.
    fprintf(stat_file, "!!! Bylo otevreno vice nez %d souboru !!!\n", STAT_SLOTS);
}

static void stat_closed(const FILE_OBJ* f) {
    for (int i = 0; i < STAT_SLOTS; i++) {
        STAT_SLOT& s = stat_slots[i];
        // Matched by stream, since several objects may carry the same name. The slot must be
        // cleared on closing because the run-time may hand out the same stream address again.
        if (s.stream == f->stream) {
            fprintf(stat_file, "Zavreni souboru %s otevreneho jako %s\n", f->name, s.name);
            s.name[0] = 0;
            s.stream = nullptr;
            return;
        }
    }
    fprintf(stat_file, "!!! Zavirany soubor nebyl otevren\n");
}

// ---------------------------------------------------------------------------
// The object.

// Internal error for a missing object or a stream that is not open.
static bool not_open(const FILE_OBJ* f, int line) {
    if (f && f->stream) return false;
    WE_internal_error(SRC, (int16_t)line);
    return true;
}

static bool writing_mode(int16_t mode) {
    return mode != FILE_TEXT_READ && mode != FILE_BIN_READ;
}

int16_t FILE_new(FILE_OBJ*& f, const char* name) {
    f = new (SRC, __LINE__) FILE_OBJ;
    if (!f) {
        WE_no_memory();
        return 0;
    }
    if (name) {
        // A longer name is cut to 1024 characters, which keeps it within the name field of a
        // statistics slot.
        size_t n = strnlen(name, NAME_MAX_CHARS);
        memcpy(f->name, name, n);
        f->name[n] = 0;
    }
    return 1;
}

int16_t FILE_delete(FILE_OBJ*& f) {
    if (WE_BROKEN(!f)) return 0;
    // FILE_close reports a failed write by itself; the object is destroyed and 1 returned all the
    // same.
    if (f->stream) FILE_close(f, 0);
    MM_destroy(f, SRC, __LINE__);
    return 1;
}

static int16_t open_stream(FILE_OBJ* f, int16_t mode, bool held) {
    // An object that is already open is refused, as a second stream would overwrite the first and
    // leave it unclosed.
    if (WE_BROKEN(!f || f->stream)) return 0;
    if (mode < 1 || mode > 8) {
        WE_switch_error(SRC, __LINE__);
        return 0;
    }
    const char* stream_mode = STREAM_MODE[mode];
    if (WE_BROKEN(!f->name[0])) return 0;
    if (stat_on) fprintf(stat_file, "Otevreni souboru %s v rezimu %s\n", f->name, stream_mode);
    f->stream = held ? FILE_sys_open_held(f->name, stream_mode) : FILE_sys_open(f->name, stream_mode);
    if (!f->stream) {
        // FILE_sys_full looks at the system's last error, so it must be asked before another call
        // can change it. A full disk is considered only for modes that write.
        WE_error_f(writing_mode(mode) && FILE_sys_full() ? MSG_FULL : MSG_OPEN, f->name);
        if (stat_on) fprintf(stat_file, "!!! Neuspesne otevreni souboru %s\n", f->name);
        return 0;
    }
    if (stat_on) stat_opened(f);
    f->mode = mode;
    return 1;
}

void FILE_report_write_failure(const char* name, bool creating, bool full) {
    // For a file that already exists the full flag makes no difference, as the write message
    // mentions a full disk itself.
    WE_error_f(!creating ? MSG_WRITE : full ? MSG_FULL : MSG_OPEN, name);
}

int16_t FILE_open(FILE_OBJ* f, int16_t mode) {
    return open_stream(f, mode, false);
}

int16_t FILE_open_held(FILE_OBJ* f, int16_t mode) {
    return open_stream(f, mode, true);
}

int16_t FILE_close(FILE_OBJ* f, int16_t delete_file) {
    if (WE_BROKEN(!f)) return 0;
    // Deleting works on a closed object too, but the result is 0 because nothing was closed.
    if (!f->stream) {
        if (delete_file && f->name[0]) FE_delete(f->name);
        return 0;
    }
    // Must come before the stream is set to null, since the slot is found by the stream.
    if (stat_on) stat_closed(f);
    // Buffered data reaches the disk only now; a failure here loses it.
    bool flushed = fclose(f->stream) == 0;
    f->stream = nullptr;
    // Kept aside because the object's mode is cleared before the flush result is judged.
    int16_t mode = f->mode;
    f->mode = 0;
    // Closed first, then deleted, because Windows refuses to remove a file held open this way. A
    // failed flush no longer matters for data that is thrown away.
    if (delete_file) {
        FE_delete(f->name);
        return 1;
    }
    if (!flushed && writing_mode(mode)) {
        WE_error_f(MSG_WRITE, f->name);
        return 0;
    }
    return 1;
}

int32_t FILE_tell(FILE_OBJ* f) {
    if (not_open(f, __LINE__)) return 0;
    long pos = ftell(f->stream);
    return pos < 0 ? 0 : (int32_t)pos;
}

int32_t FILE_size(FILE_OBJ* f) {
    if (not_open(f, __LINE__)) return 0;
    // The position stays at the end of the file; a caller that wants to read on must use
    // FILE_seek.
    if (fseek(f->stream, 0, SEEK_END) != 0) return 0;
    long pos = ftell(f->stream);
    return pos < 0 ? 0 : (int32_t)pos;
}

int16_t FILE_seek(FILE_OBJ* f, int32_t position) {
    if (not_open(f, __LINE__)) return 0;
    if (WE_BROKEN(position < 0)) return 0;
    return fseek(f->stream, position, SEEK_SET) == 0 ? 1 : 0;
}

int16_t FILE_read(FILE_OBJ* f, void* buffer, int32_t n) {
    if (not_open(f, __LINE__)) return 0;
    if (WE_BROKEN(!buffer || n < 1)) return 0;
    // The block is read as one item, so it is all or nothing: asking for 100 bytes with 60 left is
    // an error, though the buffer may be partly overwritten.
    if (fread(buffer, (size_t)n, 1, f->stream) != 1) {
        WE_error_f(MSG_READ, f->name);
        return 0;
    }
    return 1;
}

int16_t FILE_write(FILE_OBJ* f, const void* buffer, int32_t n) {
    if (not_open(f, __LINE__)) return 0;
    if (WE_BROKEN(!buffer || n < 1)) return 0;
    // Success means the stream took the data. With buffering, a full disk may show only in
    // FILE_flush or FILE_close.
    if (fwrite(buffer, (size_t)n, 1, f->stream) != 1) {
        WE_error_f(MSG_WRITE, f->name);
        return 0;
    }
    return 1;
}

int16_t FILE_flush(FILE_OBJ* f) {
    if (not_open(f, __LINE__)) return 0;
    if (fflush(f->stream) != 0) {
        WE_error_f(MSG_WRITE, f->name);
        return 0;
    }
    return 1;
}

// A text line of at most 200 characters; a longer one comes in pieces on later calls.
static int16_t read_text_line(FILE_OBJ* f, char* buffer, int32_t n) {
    char line[LINE_READ + 2];
    // A line of 450 characters arrives as 200, 200 and 50.
    if (!fgets(line, LINE_READ + 1, f->stream)) return 0;
    size_t len = strlen(line);
    if (len && line[len - 1] == '\n') {
        line[--len] = 0;
    } else if (len == LINE_READ) {
        // A line of exactly 200 characters still owns its line feed.
        int c = getc(f->stream);
        if (c != '\n' && c != EOF) ungetc(c, f->stream);
    }
    // Characters beyond n are dropped, not kept for the next call: with n = 80, a line of 120
    // loses 40. The closing zero may land at buffer[n], so the buffer needs n + 1 bytes.
    if ((int32_t)len > n) len = (size_t)n;
    memcpy(buffer, line, len);
    buffer[len] = 0;
    return 1;
}

// A text record: tag, little-endian length, text.
static int16_t read_record(FILE_OBJ* f, char* buffer, int32_t n) {
    unsigned char prefix[8];
    size_t got = fread(prefix, 1, sizeof prefix, f->stream);
    // No bytes at all is the normal end of the file and gives no message; 1 to 7 bytes mean a
    // record broken off.
    if (got == 0) return 0;
    if (got < sizeof prefix) {
        WE_error_f(MSG_READ, f->name);
        return 0;
    }
    // Put together byte by byte, so the result does not depend on the processor's byte order.
    int32_t len = (int32_t)((uint32_t)prefix[4] | (uint32_t)prefix[5] << 8 | (uint32_t)prefix[6] << 16 |
                            (uint32_t)prefix[7] << 24);
    // Only a damaged file has a length outside the record's range.
    if (len < 0 || len > FILE_RECORD_MAX) {
        WE_error_f(MSG_READ, f->name);
        return 0;
    }
    if (len == 0) {
        buffer[0] = 0;
        return 1;
    }
    if (WE_BROKEN(n < len)) return 0;
    // Bytes after the text are left as blanks: with n = 10 and a length of 4, the zero stands at 4
    // and blanks at 5-9. As with text lines, a record of exactly n characters needs n + 1 bytes.
    memset(buffer, ' ', (size_t)n);
    if (fread(buffer, (size_t)len, 1, f->stream) != 1) {
        buffer[0] = 0;
        WE_error_f(MSG_READ, f->name);
        return 0;
    }
    buffer[len] = 0;
    return 1;
}

int16_t FILE_read_line(FILE_OBJ* f, char* buffer, int32_t n) {
    if (not_open(f, __LINE__)) return 0;
    if (WE_BROKEN(!buffer || n < 1)) return 0;
    switch (f->mode) {
    case FILE_TEXT_READ:
    case FILE_TEXT_UPDATE_NEW:
    case FILE_TEXT_UPDATE:
        return read_text_line(f, buffer, n);
    default:
        return read_record(f, buffer, n);
    }
}

int16_t FILE_write_line(FILE_OBJ* f, const char* text) {
    if (not_open(f, __LINE__)) return 0;
    if (WE_BROKEN(!text)) return 0;
    size_t len = strlen(text);
    bool ok;
    switch (f->mode) {
    case FILE_TEXT_WRITE:
    case FILE_TEXT_UPDATE_NEW:
    case FILE_TEXT_UPDATE:
        // A longer text is cut without a message. The limit lies below LINE_READ, so a line
        // written here without inner line feeds is read back in one piece.
        if (len > LINE_WRITE) len = LINE_WRITE;
        // fwrite returns 0 for a size of 0, which would look like a failure, so an empty text
        // skips it.
        ok = (len == 0 || fwrite(text, len, 1, f->stream) == 1) && putc('\n', f->stream) != EOF;
        break;
    case FILE_BIN_WRITE:
    case FILE_BIN_UPDATE_NEW:
    case FILE_BIN_UPDATE: {
        // The same limit as in read_record, which would take a longer record for damage.
        if (WE_BROKEN(len > FILE_RECORD_MAX)) return 0;
        unsigned char prefix[8];
        for (int i = 0; i < 4; i++) {
            // Lowest byte first, to match read_record: a length of 300 is stored as 2C 01 00 00.
            prefix[i] = (unsigned char)(RECORD_TAG >> (8 * i));
            prefix[4 + i] = (unsigned char)(len >> (8 * i));
        }
        ok = fwrite(prefix, sizeof prefix, 1, f->stream) == 1 && (len == 0 || fwrite(text, len, 1, f->stream) == 1);
        break;
    }
    // A file opened only for reading ends here; writing to it is an error of the calling code, not
    // of the disk.
    default:
        WE_internal_error(SRC, __LINE__);
        return 0;
    }
    if (!ok) {
        WE_error_f(MSG_WRITE, f->name);
        return 0;
    }
    return 1;
}
