#include "zip/zip_util.h"

#include <zlib.h>

#include <cstring>

#include "common/file.h"
#include "common/fpipe.h"
#include "common/mm.h"
#include "win/we.h"

static const char SRC[] = "..\\zip\\zip_util";

enum { STEP_UNIT = 256 };
// The blocks a packed file streams through: what is read of it, and what it unpacks to.
enum { IN_BLOCK = 64 * 1024, OUT_BLOCK = 256 * 1024 };

static const char MSG_FILES[] = "Komprese/dekomprese dat - chyba při práci se soubory";

C_ZIP::C_ZIP() : level(Z_DEFAULT_COMPRESSION), error(Z_OK) {}

int16_t C_ZIP::set_level(int16_t new_level) {
    if (new_level < -1 || new_level > 9) return 0;
    level = new_level;
    return 1;
}

const char* C_ZIP::ZIP_error_text(int16_t code) {
    switch (code) {
    case Z_OK:
        return "Komprese/dekomprese dat bez chyb";
    case Z_STREAM_END:
        return "Komprese/dekomprese dat - konec dat";
    case Z_NEED_DICT:
        return "Komprese/dekomprese dat - MSG_zip_need_dict";
    case Z_ERRNO:
    case ZIP_FILE_ERROR:
        return MSG_FILES;
    case Z_STREAM_ERROR:
        return "Komprese/dekomprese dat - neočekávaný konec dat";
    case Z_DATA_ERROR:
        return "Komprese/dekomprese dat - chyba ve vstupních datech";
    case Z_MEM_ERROR:
        return "Komprese/dekomprese dat - málo paměti";
    case Z_BUF_ERROR:
        return "Komprese/dekomprese dat - nepostačující buffer";
    case Z_VERSION_ERROR:
        return "Komprese/dekomprese dat - chybná verze dat";
    case ZIP_SIZE_ERROR:
        return "Komprese/dekomprese dat - délka rozbalených dat neodpovídá seznamu";
    default:
        return "Neznámá chyba při kompresi/dekompresi dat";
    }
}

// ---------------------------------------------------------------------------
// Memory to memory.

int16_t C_ZIP::compress_memory(const void* in, int32_t length, char*& out, int32_t& out_length) {
    if (out || length < 0 || (!in && length > 0)) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    out_length = 0;
    // Room for incompressible input: zlib's worst case is well below a tenth more.
    int64_t capacity = ((int64_t)length + length / 10 + 267) / STEP_UNIT * STEP_UNIT;
    if (capacity > INT32_MAX) {
        error = Z_MEM_ERROR;
        return 0;
    }
    char* block = (char*)MM_calloc((int32_t)capacity, 1, SRC, __LINE__);
    if (!block) {
        error = Z_MEM_ERROR;
        return 0;
    }
    static const Bytef nothing = 0;
    uLongf packed = (uLongf)capacity;
    int rc = compress2((Bytef*)block, &packed, length ? (const Bytef*)in : &nothing, (uLong)length, level);
    error = (int16_t)rc;
    if (rc != Z_OK) {
        MM_free(block, SRC, __LINE__);
        return 0;
    }
    out = block;
    out_length = (int32_t)packed;
    return 1;
}

int16_t C_ZIP::decompress_memory(const void* in, int32_t length, char*& out, int32_t& out_length) {
    if (out || !in || length < 1) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    out_length = 0;
    const int64_t step = ((int64_t)length + STEP_UNIT - 1) / STEP_UNIT * STEP_UNIT;
    if (step > INT32_MAX) {
        error = Z_MEM_ERROR;
        return 0;
    }
    int64_t capacity = step;
    char* block = (char*)MM_calloc((int32_t)capacity, 1, SRC, __LINE__);
    if (!block) {
        error = Z_MEM_ERROR;
        return 0;
    }

    z_stream zs;
    memset(&zs, 0, sizeof zs);
    zs.next_in = (Bytef*)in;
    zs.avail_in = (uInt)length;
    zs.next_out = (Bytef*)block;
    zs.avail_out = (uInt)capacity;
    int rc = inflateInit(&zs);
    if (rc != Z_OK) {
        error = (int16_t)rc;
        MM_free(block, SRC, __LINE__);
        return 0;
    }
    for (;;) {
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            int32_t produced = (int32_t)(capacity - zs.avail_out);
            rc = inflateEnd(&zs);
            if (rc != Z_OK) break;
            error = Z_OK;
            out = block;
            out_length = produced;
            return 1;
        }
        // Z_OK with room left means the input ran out; the next call says so (Z_BUF_ERROR).
        if (rc != Z_OK || zs.avail_out) {
            if (rc == Z_OK) continue;
            inflateEnd(&zs);
            break;
        }
        // Output full: a bigger block. The growth is at least one step and at least a quarter
        // of what is there, so that a highly packed file is not copied over and over.
        int64_t grow = capacity / 4 > step ? capacity / 4 / STEP_UNIT * STEP_UNIT : step;
        int64_t bigger = capacity + grow;
        char* next = bigger > INT32_MAX ? nullptr : (char*)MM_calloc((int32_t)bigger, 1, SRC, __LINE__);
        if (!next) {
            inflateEnd(&zs);
            rc = Z_MEM_ERROR;
            break;
        }
        memcpy(next, block, (size_t)capacity);
        MM_free(block, SRC, __LINE__);
        block = next;
        zs.next_out = (Bytef*)block + capacity;
        zs.avail_out = (uInt)grow;
        capacity = bigger;
    }
    error = (int16_t)rc;
    MM_free(block, SRC, __LINE__);
    return 0;
}

// ---------------------------------------------------------------------------
// Files.

// A file object opened in a mode; null when the file layer has reported why it cannot be.
static FILE_OBJ* open_file(const char* path, int16_t mode) {
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, path)) return nullptr;
    if (FILE_open(f, mode)) return f;
    FILE_delete(f);
    return nullptr;
}

// The whole file in a new cleared block; an empty file gives no block and length 0.
int16_t C_ZIP::read_whole(const char* path, char*& block, int32_t& length) {
    block = nullptr;
    length = 0;
    FILE_OBJ* f = open_file(path, FILE_BIN_READ);
    if (!f) {
        error = ZIP_FILE_ERROR;
        return 0;
    }
    int32_t size = FILE_size(f);
    bool ok = FILE_seek(f, 0) == 1;
    if (ok && size > 0) {
        block = (char*)MM_calloc(size, 1, SRC, __LINE__);
        ok = block && FILE_read(f, block, size);
    }
    FILE_delete(f);
    if (!ok) {
        if (block) MM_free(block, SRC, __LINE__);
        block = nullptr;
        error = ZIP_FILE_ERROR;
        return 0;
    }
    length = size;
    return 1;
}

// Creates or truncates the file with the whole block; a file left half written is removed.
int16_t C_ZIP::write_whole(const char* path, const char* block, int32_t length) {
    FILE_OBJ* f = open_file(path, FILE_BIN_WRITE);
    if (!f) {
        error = ZIP_FILE_ERROR;
        return 0;
    }
    bool ok = length == 0 || FILE_write(f, block, length);
    if (!FILE_close(f, ok ? 0 : 1)) {
        if (ok) FILE_close(f, 1); // flushing failed: the stream is shut, only the name goes
        ok = false;
    }
    FILE_delete(f);
    if (!ok) {
        error = ZIP_FILE_ERROR;
        return 0;
    }
    return 1;
}

int16_t C_ZIP::file_to_memory(bool pack, const char* in_path, char*& out, int32_t& out_length) {
    char* block = nullptr;
    int32_t length = 0;
    if (!read_whole(in_path, block, length)) return 0;
    int16_t ok;
    if (pack) {
        ok = compress_memory(block, length, out, out_length);
    } else if (length == 0) {
        // An empty file is no zlib stream; it is damaged outside data, not a program fault.
        error = ZIP_FILE_ERROR;
        ok = 0;
    } else {
        ok = decompress_memory(block, length, out, out_length);
    }
    if (block) MM_free(block, SRC, __LINE__);
    return ok;
}

int16_t C_ZIP::memory_to_file(bool pack, const void* in, int32_t length, const char* out_path) {
    char* block = nullptr;
    int32_t out_length = 0;
    int16_t ok =
        pack ? compress_memory(in, length, block, out_length) : decompress_memory(in, length, block, out_length);
    if (!ok) return 0;
    ok = write_whole(out_path, block, out_length);
    MM_free(block, SRC, __LINE__);
    return ok;
}

int16_t C_ZIP::compress_memory_to_file(const void* in, int32_t length, const char* out_path) {
    if (!in || length < 1 || !out_path) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    return memory_to_file(true, in, length, out_path);
}

int16_t C_ZIP::decompress_memory_to_file(const void* in, int32_t length, const char* out_path) {
    if (!in || length < 1 || !out_path) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    return memory_to_file(false, in, length, out_path);
}

int16_t C_ZIP::compress_file_to_memory(const char* in_path, char*& out, int32_t& out_length) {
    if (!in_path || out) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    out_length = 0;
    return file_to_memory(true, in_path, out, out_length);
}

int16_t C_ZIP::decompress_file_to_memory(const char* in_path, char*& out, int32_t& out_length) {
    if (!in_path || out) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    out_length = 0;
    return file_to_memory(false, in_path, out, out_length);
}

int16_t C_ZIP::file_to_file(bool pack, const char* in_path, const char* out_path) {
    if (!in_path || !out_path) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    char* block = nullptr;
    int32_t length = 0;
    if (!file_to_memory(pack, in_path, block, length)) return 0;
    int16_t ok = write_whole(out_path, block, length);
    MM_free(block, SRC, __LINE__);
    return ok;
}

int16_t C_ZIP::compress_file(const char* in_path, const char* out_path) {
    return file_to_file(true, in_path, out_path);
}

// The two blocks of decompress_file, kept from one file to the next until
// C_ZIP::release_blocks: under Wine every block of this size is mapped afresh and faulted in
// page by page, which cost more than unpacking a small file.
static char* kept_in = nullptr;
static char* kept_out = nullptr;

void C_ZIP::release_blocks() {
    if (kept_in) MM_free(kept_in, SRC, __LINE__);
    if (kept_out) MM_free(kept_out, SRC, __LINE__);
    kept_in = kept_out = nullptr;
}

// Streams the packed file through fixed blocks, so that memory stays the same whatever the
// file's size. The output goes to the file itself, or through `pipe` to its writer, which
// gets each block when it is full.
int16_t C_ZIP::decompress_file(const char* in_path, const char* out_path, ZIP_PROGRESS progress, int64_t expected,
                               FILE_PIPE* pipe) {
    static_assert((int)FILE_PIPE::BLOCK == (int)OUT_BLOCK, "one block size for both outputs");
    if (!in_path || !out_path) {
        WE_internal_error(SRC, __LINE__);
        error = Z_STREAM_ERROR;
        return 0;
    }
    FILE_OBJ* in = open_file(in_path, FILE_BIN_READ);
    if (!in) {
        error = ZIP_FILE_ERROR;
        return 0;
    }
    if (!kept_in) kept_in = (char*)MM_alloc(IN_BLOCK, SRC, __LINE__);
    if (kept_in && !kept_out && !pipe) kept_out = (char*)MM_alloc(OUT_BLOCK, SRC, __LINE__);
    char* in_block = kept_in;
    bool blocks = kept_in && (pipe || kept_out);
    size_t got = blocks ? fread(in_block, 1, IN_BLOCK, in->stream) : 0;
    FILE_OBJ* out = nullptr;
    int rc = Z_OK;
    if (!blocks) {
        rc = Z_MEM_ERROR;
    } else if (got == 0) {
        // An empty file is no zlib stream; it is damaged outside data, not a program fault.
        rc = ZIP_FILE_ERROR;
    } else if (pipe) {
        pipe->begin(out_path);
    } else if (!(out = open_file(out_path, FILE_BIN_WRITE))) {
        rc = ZIP_FILE_ERROR;
    }
    bool opened = rc == Z_OK;
    // A block to fill, and handing a filled one on; null and false after a failure to write
    // (the pipe's failure is reported by its caller, which knows the order of events).
    auto take = [&]() -> char* { return pipe ? pipe->block() : kept_out; };
    auto give = [&](char* block, size_t n) {
        if (pipe) {
            pipe->put(block, n);
            return true;
        }
        if (fwrite(block, 1, n, out->stream) == n) return true;
        WE_error_f("Do souboru %s nelze zapisovat (plný disk?)", out_path);
        return false;
    };
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (opened) rc = inflateInit(&zs);
    if (opened && rc == Z_OK) {
        uint64_t done = 0;
        char* block = nullptr;
        size_t filled = 0;
        zs.next_in = (Bytef*)in_block;
        zs.avail_in = (uInt)got;
        for (;;) {
            if (!block) {
                if (!(block = take())) {
                    rc = ZIP_FILE_ERROR;
                    break;
                }
                zs.next_out = (Bytef*)block;
                zs.avail_out = OUT_BLOCK;
                filled = 0;
            }
            rc = inflate(&zs, Z_NO_FLUSH);
            size_t produced = OUT_BLOCK - zs.avail_out - filled;
            // A stream that would grow past its listed size is damaged: not a byte more is written.
            if (expected >= 0 && done + produced > (uint64_t)expected) {
                rc = ZIP_SIZE_ERROR;
                break;
            }
            filled += produced;
            done += produced;
            // A block goes on when it is full or the stream has ended.
            if (filled && (zs.avail_out == 0 || rc == Z_STREAM_END)) {
                bool written = give(block, filled);
                block = nullptr;
                if (!written) {
                    rc = ZIP_FILE_ERROR;
                    break;
                }
            }
            if (produced && progress && !progress(done)) {
                rc = ZIP_STOPPED;
                break;
            }
            if (rc == Z_STREAM_END) {
                rc = expected < 0 || done == (uint64_t)expected ? Z_OK : ZIP_SIZE_ERROR;
                break;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR) break;
            // A full block may leave output behind in zlib: take it before asking for input.
            if (!block) continue;
            if (zs.avail_in == 0) {
                got = fread(in_block, 1, IN_BLOCK, in->stream);
                if (got == 0) {
                    // The input ended before the stream did.
                    rc = ferror(in->stream) ? ZIP_FILE_ERROR : Z_BUF_ERROR;
                    break;
                }
                zs.next_in = (Bytef*)in_block;
                zs.avail_in = (uInt)got;
            } else if (rc == Z_BUF_ERROR && produced == 0) {
                break; // no progress with input and room: cannot happen with a sound zlib
            }
        }
        if (block && pipe) pipe->put(block, 0); // unused: back to the writer's blocks
        inflateEnd(&zs);
    }
    FILE_delete(in);
    if (pipe && opened) pipe->end(rc == Z_OK);
    if (out) {
        // A file left half written is removed.
        if (!FILE_close(out, rc == Z_OK ? 0 : 1)) {
            if (rc == Z_OK) FILE_close(out, 1); // flushing failed: the stream is shut, only the name goes
            rc = ZIP_FILE_ERROR;
        }
        FILE_delete(out);
    }
    error = (int16_t)rc;
    return rc == Z_OK ? 1 : 0;
}
