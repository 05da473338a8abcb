#include "pack/copy.h"

#include <cstdio>

#include "common/fe.h"
#include "common/file.h"
#include "common/mm.h"
#include "win/we.h"

static const char SRC[] = "..\\pack\\copy";

enum { BUFFER_MAX = 0x3ffff };

int32_t COPY_alloc_limit = BUFFER_MAX;

// The block is kept from one copy to the next until COPY_release_buffer: under Wine every
// block of this size is mapped afresh and faulted in page by page, which cost more than
// copying a small file.
static char* kept = nullptr;
static int32_t kept_size = 0;

// The largest block of 262143, 131071, ... 15 bytes that can be had: big enough that a
// large file costs few system calls, and a copy still works when memory is short.
static char* take_buffer(int32_t& size) {
    if (kept && kept_size <= COPY_alloc_limit) {
        size = kept_size;
        return kept;
    }
    COPY_release_buffer();
    for (size = BUFFER_MAX; size >= 10; size /= 2) {
        if (size > COPY_alloc_limit) continue;
        char* buffer = (char*)MM_alloc(size, SRC, 32);
        if (buffer) {
            kept = buffer;
            kept_size = size;
            return buffer;
        }
    }
    return nullptr;
}

void COPY_release_buffer() {
    if (kept) MM_free(kept, SRC, __LINE__);
    kept = nullptr;
    kept_size = 0;
}

int16_t COPY_file(const char* source, const char* destination, COPY_PROGRESS progress) {
    if (WE_BROKEN(!source || !destination)) return 0;
    int32_t size = 0;
    char* buffer = take_buffer(size);
    if (!buffer) {
        WE_no_memory();
        return 0;
    }
    FILE* in = FILE_sys_open(source, "rb");
    if (!in) {
        WE_error_f("Nelze otevřít soubor %s", source);
        return 0;
    }
    // Opening the destination for writing would empty the source itself.
    FILE* out = FE_same_file(source, destination) ? nullptr : FILE_sys_open(destination, "wb");
    if (!out) {
        if (FILE_sys_full())
            WE_error_f("Soubor %s nelze vytvořit, na disku není místo (plný disk?)", destination);
        else
            WE_error_f("Nelze otevřít soubor %s", destination);
        fclose(in);
        return 0;
    }
    int16_t result = 1;
    uint64_t done = 0;
    for (;;) {
        size_t got = fread(buffer, 1, (size_t)size, in);
        if (fwrite(buffer, 1, got, out) != got) {
            WE_error("Chyba při kopírování (zapsaná délka != přečtené délce)");
            result = 0;
            break;
        }
        done += got;
        if (got && progress && !progress(done)) {
            result = 0;
            break;
        }
        if (got < (size_t)size) {
            // A short read is the end of the file or a read fault; only the end is a copy.
            if (ferror(in)) {
                WE_error_f("Ze souboru %s nelze číst", source);
                result = 0;
            }
            break;
        }
    }
    // Buffered bytes reach the disk only when the stream closes.
    if (fclose(out) != 0 && result) {
        WE_error("Chyba při kopírování (zapsaná délka != přečtené délce)");
        result = 0;
    }
    // A half-made copy is no file of the installation.
    if (!result) FE_delete(destination);
    fclose(in);
    return result;
}
