/*
 * Hands out and releases the program's memory, both for the MM_ functions and for the global
 * operators new and delete. Normally requests go straight to the C runtime. When an argument
 * starting with $m turns the checking mode on, blocks get a guard on each side, their addresses go
 * into a hash table, and the tagged requests are logged as binary records in MMBIN.MM. A release
 * looks the address up in that table, not at the mode, to decide how to free it. The table, the
 * watch list, the serial number and the log are shared under one recursive lock.
 */
#include "common/mm.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

#include "common/args.h"
#include "common/file.h"
#include "win/we.h"

static const char SRC[] = "..\\common\\mm";

// The sizes fit together: a guard is 100 words of 4 bytes, and a text block is 10 bytes of time
// followed by 200 of text. A record is 2 + 4 * 4 + 14 + 4 + 2 = 38 bytes.
enum { GUARD = 400, GUARD_WORDS = 100, WATCH_SLOTS = 100, RECORD_SIZE = 38, TEXT_BLOCK = 210, TEXT_SIZE = 200 };
enum { K_MESSAGE = 1, K_START = 2, K_END = 3, K_ALLOC = 4, K_CALLOC = 5, K_FREE = 6, K_NEW = 7, K_DELETE = 8 };

static bool checking = false;
// Stays set after MM_stop, so the mode can be started once in a process.
static bool started = false;
static int32_t serial = 0;
// The block of the request with this serial goes on the watch list as soon as it is taken. Serials
// count up from 1, so -1 picks none.
static const int32_t watch_serial = -1;
static void* watched[WATCH_SLOTS];
static FILE* stats = nullptr;
static int32_t last_count = 0; // the count field keeps what the last kind-5 record put there
static char command_line[TEXT_SIZE];

// The checking mode's tables are shared by the installer's window and worker threads. The
// mode is chosen at start-up, before any second thread, and guarded blocks exist only once
// it was on; without them every path is the runtime's own and needs no lock.
static std::recursive_mutex& table_lock() {
    // Never destroyed: blocks are still released after the statics' destructors ran.
    alignas(std::recursive_mutex) static unsigned char room[sizeof(std::recursive_mutex)];
    // Placement new into static storage asks for no memory, so making the lock does not come back
    // through operator new, which itself needs the lock. It is recursive because locked functions
    // call each other, as MM_free does MM_unwatch.
    static std::recursive_mutex* m = new (room) std::recursive_mutex;
    return *m;
}
struct TABLE_LOCK {
    bool held;
    TABLE_LOCK();
    ~TABLE_LOCK() {
        if (held) table_lock().unlock();
    }
};

// ---------------------------------------------------------------------------
// Guarded blocks outlive the mode they were taken in (the runtime and the test harness
// allocate before the mode is set and free after it ends), so the manager remembers which
// addresses carry guards and releases each block the way it was taken.

static void** guarded = nullptr;
// Open addressing with linear probing. The capacity is zero or a power of two and the table is
// kept at most half full, so a probe always ends at an empty slot.
static size_t guarded_cap = 0, guarded_count = 0;

// The decision is made once and kept in held, so the destructor unlocks exactly what was locked
// even if the mode changes in between. The table pointer stays set after the first guarded block,
// which keeps the locking on after MM_stop.
TABLE_LOCK::TABLE_LOCK() : held(checking || guarded) {
    if (held) table_lock().lock();
}

static size_t slot_of(const void* p) {
    uintptr_t h = (uintptr_t)p;
    h ^= h >> 17;
    h *= 0x9E3779B1u;
    // The mask replaces a modulo and works only for a power of two.
    return (size_t)h & (guarded_cap - 1);
}

static bool guarded_has(const void* p) {
    // An empty table is answered here, which also covers the time before the table exists, when
    // there is nothing to probe.
    if (!guarded_count || !p) return false;
    for (size_t i = slot_of(p);; i = (i + 1) & (guarded_cap - 1)) {
        if (!guarded[i]) return false;
        if (guarded[i] == p) return true;
    }
}

static bool guarded_add(void* p) {
    // The first block makes a table of 1024 slots. With 512 entries the next one gives 513 * 2 =
    // 1026, more than 1024, so the table doubles to 2048.
    if ((guarded_count + 1) * 2 > guarded_cap) {
        size_t cap = guarded_cap ? guarded_cap * 2 : 1024;
        // Taken from the runtime directly: a table made with new would re-enter this function in
        // checking mode. On failure the old table stays valid and the new block is refused.
        void** table = (void**)calloc(cap, sizeof(void*));
        if (!table) return false;
        void** old = guarded;
        size_t old_cap = guarded_cap;
        guarded = table;
        guarded_cap = cap;
        for (size_t i = 0; i < old_cap; i++)
            if (old[i]) {
                // A slot depends on the capacity through the mask, so each entry has to be placed
                // anew and cannot be copied across by index.
                size_t j = slot_of(old[i]);
                while (guarded[j]) j = (j + 1) & (cap - 1);
                guarded[j] = old[i];
            }
        free(old);
    }
    size_t i = slot_of(p);
    while (guarded[i]) i = (i + 1) & (guarded_cap - 1);
    guarded[i] = p;
    guarded_count++;
    return true;
}

static void guarded_remove(const void* p) {
    if (!guarded_count) return;
    size_t i = slot_of(p);
    while (guarded[i] != p) {
        if (!guarded[i]) return;
        i = (i + 1) & (guarded_cap - 1);
    }
    guarded[i] = nullptr;
    guarded_count--;
    // Shift back the entries of the same probe run so that lookups still find them.
    for (size_t j = (i + 1) & (guarded_cap - 1); guarded[j]; j = (j + 1) & (guarded_cap - 1)) {
        // Each entry is lifted out and inserted again from its home slot. It either fills the gap
        // or lands back where it was; leaving the gap alone would end a lookup too early.
        void* q = guarded[j];
        guarded[j] = nullptr;
        size_t k = slot_of(q);
        while (guarded[k]) k = (k + 1) & (guarded_cap - 1);
        guarded[k] = q;
    }
}

// ---------------------------------------------------------------------------
// Guarded blocks.

// Takes N + 800 cleared or uncleared bytes and lays out the guards; null on failure.
static void* guarded_take(int32_t n, bool clear) {
    // For n = 10 the block has 810 bytes: front guard at 0, the caller's bytes at 400, rear guard
    // at 410.
    unsigned char* block = (unsigned char*)(clear ? calloc(1, (size_t)n + 2 * GUARD) : malloc((size_t)n + 2 * GUARD));
    if (!block) return nullptr;
    unsigned char* user = block + GUARD;
    if (!guarded_add(user)) {
        free(block);
        return nullptr;
    }
    int32_t* front = (int32_t*)block;
    // Each guard word holds the size, which is how rear_intact finds the rear guard later.
    for (int i = 0; i < GUARD_WORDS; i++) front[i] = n;
    memcpy(user + n, block, GUARD);
    return user;
}

static void guarded_give_back(void* p) {
    // The table holds the caller's address, while the runtime knows the block by its start, 400
    // bytes lower.
    guarded_remove(p);
    free((unsigned char*)p - GUARD);
}

static bool words_equal(const unsigned char* words) {
    int32_t first, w;
    memcpy(&first, words, 4);
    for (int i = 1; i < GUARD_WORDS; i++) {
        // Copied out because the rear guard follows the caller's bytes directly and may begin at
        // an address not aligned for a 32-bit read.
        memcpy(&w, words + 4 * i, 4);
        if (w != first) return false;
    }
    return true;
}

static bool front_intact(const void* p) { return words_equal((const unsigned char*)p - GUARD); }

// The rear guard lies where the first front word says; a front word damaged into
// a value outside the block cannot locate it, so the block counts as damaged.
static bool rear_intact(const void* p) {
    int32_t n;
    memcpy(&n, (const unsigned char*)p - GUARD, 4);
    if (n < 0) return false;
    return words_equal((const unsigned char*)p + n);
}

// The front is tested first, since the rear is located through the size stored there. A pointer
// without guards has nothing to test and counts as intact.
static bool intact(const void* p) { return !guarded_has(p) || (front_intact(p) && rear_intact(p)); }

// ---------------------------------------------------------------------------
// MMBIN.MM

struct EVENT {
    int16_t kind;
    uint32_t address;
    int32_t size, count, serial;
    char module[14];
    int32_t line;
    int16_t error;
};

static void put16(unsigned char* b, int16_t v) {
    // Bytes are placed low first by hand, so the record does not depend on the machine's byte
    // order or on the padding of EVENT.
    b[0] = (unsigned char)v;
    b[1] = (unsigned char)((uint16_t)v >> 8);
}

static void put32(unsigned char* b, uint32_t v) {
    for (int i = 0; i < 4; i++) b[i] = (unsigned char)(v >> (8 * i));
}

static void set_module(EVENT& e, const char* file) {
    memset(e.module, 0, sizeof e.module);
    if (!file) return;
    const char* name = strrchr(file, '\\');
    name = name ? name + 1 : file;
    // At most 13 characters are copied into the cleared 14-byte field, so it stays terminated.
    // From ..\common\mm only mm is kept.
    strncpy(e.module, name, 13);
}

static EVENT event(int16_t kind, const void* p, int32_t size, const char* file, int line) {
    EVENT e;
    e.kind = kind;
    // The record has 32 bits for an address; a wider pointer keeps its low half.
    e.address = (uint32_t)(uintptr_t)p;
    e.size = size;
    // Starts with the kept count, which checked_alloc replaces when the request is a K_CALLOC.
    e.count = last_count;
    e.serial = serial;
    set_module(e, file);
    e.line = line;
    e.error = 0;
    return e;
}

static void write_event(const EVENT& e) {
    if (!stats) return;
    unsigned char b[RECORD_SIZE];
    memset(b, 0, sizeof b);
    put16(b, e.kind);
    put32(b + 2, e.address);
    put32(b + 6, (uint32_t)e.size);
    put32(b + 10, (uint32_t)e.count);
    put32(b + 14, (uint32_t)e.serial);
    memcpy(b + 18, e.module, 14);
    put32(b + 32, (uint32_t)e.line);
    put16(b + 36, e.error);
    fwrite(b, 1, sizeof b, stats);
}

static void write_text_block(const char* text) {
    if (!stats) return;
    using namespace std::chrono;
    system_clock::time_point now = system_clock::now();
    time_t t = system_clock::to_time_t(now);
    struct tm lt = *localtime(&t);
    // The remainder is the milliseconds within the second: 987 gives 98 hundredths.
    int hundredths = (int)(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000) / 10;
    unsigned char b[TEXT_BLOCK];
    memset(b, 0, sizeof b);
    put32(b, (uint32_t)(lt.tm_year + 1900));
    b[4] = (unsigned char)lt.tm_mday;
    b[5] = (unsigned char)(lt.tm_mon + 1);
    b[6] = (unsigned char)lt.tm_min;
    b[7] = (unsigned char)lt.tm_hour;
    b[8] = (unsigned char)hundredths;
    b[9] = (unsigned char)lt.tm_sec;
    strncpy((char*)b + 10, text, TEXT_SIZE - 1);
    fwrite(b, 1, sizeof b, stats);
}

static void write_message(const char* file, int line, const char* text) {
    EVENT e = event(K_MESSAGE, nullptr, 0, file, line);
    // The event has already taken its number, so the message uses up one serial and the next
    // record gets the following one.
    serial++;
    write_event(e);
    write_text_block(text);
}

static void write_run_record(int16_t kind) {
    EVENT e;
    // Start and end records carry only their kind; serial, address and the rest are zero, and the
    // command line follows as a text block.
    memset(&e, 0, sizeof e);
    e.kind = kind;
    write_event(e);
    write_text_block(command_line);
}

// Reports each watched block whose guards are damaged. Since it runs after each logged request,
// the damage happened between the previous request and the one named in the message. A damaged
// block is reported again each time until it is unwatched.
static void test_watched(const char* file, int line, bool* all_intact) {
    for (void* p : watched)
        if (p && !intact(p)) {
            char text[TEXT_SIZE];
            snprintf(text, sizeof text, "      Chyba! Pamet kontrolovaneho ukazatele %08lX byla prepsana!",
                     (unsigned long)(uintptr_t)p);
            write_message(file, line, text);
            if (all_intact) *all_intact = false;
        }
}

// ---------------------------------------------------------------------------
// Start and stop.

void MM_start() {
    if (started) return;
    int n = ARGS_count();
    // Plain malloc, because this runs before the mode is decided and the array is gone again
    // before the function returns.
    const char** argv = (const char**)malloc(sizeof(char*) * (n + 1));
    if (!argv) return;
    for (int i = 0; i < n; i++) argv[i] = ARGS_get(i);
    argv[n] = nullptr;
    MM_start_args(n, argv);
    free(argv);
}

void MM_start_args(int argc, const char* const* argv) {
    if (started) return;
    bool wanted = false;
    // The program's own name at index 0 is skipped. Only the first two characters count, so $M and
    // $mem both turn the mode on.
    for (int i = 1; i < argc; i++)
        if (argv[i] && argv[i][0] == '$' && (argv[i][1] == 'm' || argv[i][1] == 'M')) wanted = true;
    if (!wanted) return;
    // Set before the file is opened, so a failed open is not tried again.
    started = true;
    command_line[0] = 0;
    for (int i = 0; i < argc; i++) {
        size_t used = strlen(command_line);
        // Once the buffer is full the remaining size is 1 and only a terminator is written, so a
        // long command line is cut at 199 characters.
        snprintf(command_line + used, sizeof command_line - used, "%s ", argv[i] ? argv[i] : "");
    }
    stats = fopen("MMBIN.MM", "wb");
    if (!stats) {
        printf("Nelze otevrit soubor %s!\n", "MMBIN.MM");
        fflush(stdout);
        return;
    }
    checking = true;
    serial = 1;
    memset(watched, 0, sizeof watched);
    write_run_record(K_START);
    FILE_stat_start();
}

void MM_stop() {
    if (!checking) return;
    // Runs while the mode is on and the log is open; the end record must follow it and precede the
    // close.
    FILE_stat_report();
    write_run_record(K_END);
    fclose(stats);
    stats = nullptr;
    checking = false;
    printf("\nStatistika alokace pameti aktivni - spust program HEAPSCAN.EXE !!!\n");
    fflush(stdout);
}

int16_t MM_checking() { return checking ? 1 : 0; }

// ---------------------------------------------------------------------------
// Requests.

static void* checked_alloc(int16_t kind, int32_t count, int32_t size, const char* file, int line) {
    if (kind == K_CALLOC) last_count = count;
    EVENT e = event(kind, nullptr, size, file, line);
    e.count = last_count;
    bool bad = kind == K_CALLOC ? (count <= 0 || size <= 0) : size <= 0;
    // Multiplied in 64 bits: 70000 * 70000 is 4900000000, which would wrap in 32 bits and pass the
    // limit below. The limit leaves room for both guards.
    int64_t n = kind == K_CALLOC ? (int64_t)count * size : size;
    if (bad || n > INT32_MAX - 2 * GUARD) {
        e.error = 1;
        write_event(e);
        serial++;
        if (kind != K_NEW) WE_internal_error(SRC, __LINE__);
        return nullptr;
    }
    // Only K_ALLOC leaves the bytes uncleared, as malloc does when the mode is off.
    void* p = guarded_take((int32_t)n, kind != K_ALLOC);
    e.address = (uint32_t)(uintptr_t)p;
    e.error = p ? 0 : 1;
    write_event(e);
    if (p && e.serial == watch_serial) MM_watch(p);
    test_watched(file, line, nullptr);
    serial++;
    return p;
}

void* MM_alloc(int32_t size, const char* file, int line) {
    TABLE_LOCK locked;
    if (checking) return checked_alloc(K_ALLOC, 0, size, file, line);
    if (WE_BROKEN(size <= 0)) return nullptr;
    return malloc((size_t)size);
}

void* MM_calloc(int32_t count, int32_t size, const char* file, int line) {
    TABLE_LOCK locked;
    if (checking) return checked_alloc(K_CALLOC, count, size, file, line);
    if (WE_BROKEN(count <= 0 || size <= 0)) return nullptr;
    return calloc((size_t)count, (size_t)size);
}

void* MM_new(int32_t size, const char* file, int line) {
    TABLE_LOCK locked;
    if (checking) return checked_alloc(K_NEW, 0, size, file, line);
    if (WE_BROKEN(size <= 0)) return nullptr;
    return calloc(1, (size_t)size);
}

void MM_free(void* p, const char* file, int line) {
    TABLE_LOCK locked;
    if (!checking) {
        // A block taken in checking mode may be released after it ended, and must then be freed
        // from its guarded start.
        if (guarded_has(p))
            guarded_give_back(p);
        else
            free(p);
        return;
    }
    // Must come before the release, or later tests would read the guards of a block that is gone.
    MM_unwatch(p);
    EVENT e = event(K_FREE, p, -1, file, line);
    // Advanced before any message is written, so a damage message gets the number after that of
    // the release it belongs to.
    serial++;
    if (!p) {
        e.error = 1;
        write_event(e);
        return;
    }
    bool ok = intact(p);
    e.error = ok ? 0 : 1;
    write_event(e);
    if (!ok) write_message(file, line, "      Chyba! Uvolnovana pamet byla na zacatku nebo konci bloku prepsana");
    test_watched(file, line, nullptr);
    if (guarded_has(p))
        guarded_give_back(p);
    else
        free(p);
}

// Checks and logs an object about to be deleted but does not release it; operator delete does that
// and writes no record of its own. A damage message goes into the log ahead of the K_DELETE
// record, though its serial is one higher.
void MM_delete_check(void* p, const char* file, int line) {
    TABLE_LOCK locked;
    if (!checking) return;
    EVENT e = event(K_DELETE, p, -1, file, line);
    serial++;
    if (!p) {
        e.error = 1;
        write_event(e);
        return;
    }
    if (guarded_has(p)) {
        if (!front_intact(p)) {
            write_message(file, line, "      Chyba! Uvolnovana pamet byla na zacatku bloku prepsana");
            e.error = 1;
        } else if (!rear_intact(p)) {
            write_message(file, line, "      Chyba! Uvolnovana pamet byla na konci bloku prepsana");
            e.error = 1;
        }
    }
    write_event(e);
    MM_unwatch(p);
    test_watched(file, line, nullptr);
}

int16_t MM_check(void* p) {
    TABLE_LOCK locked;
    if (WE_BROKEN(!p)) return 0;
    return intact(p) ? 1 : 0;
}

int16_t MM_check_watched(const char* file, int line) {
    TABLE_LOCK locked;
    if (!checking) return 1;
    write_message(file, line, "Test kontrolovanych ukazatelu");
    bool all = true;
    // The result starts as true and is only ever cleared, so one damaged block is enough to give
    // 0.
    test_watched(file, line, &all);
    return all ? 1 : 0;
}

int16_t MM_watch(void* p) {
    TABLE_LOCK locked;
    if (!checking) return 1;
    // Takes the first empty slot without looking for duplicates: a pointer watched twice fills two
    // of the 100, and MM_unwatch clears both. With the mode off nothing is stored and the call
    // still succeeds.
    for (void*& slot : watched)
        if (!slot) {
            slot = p;
            return 1;
        }
    WE_internal_error(SRC, __LINE__);
    return 0;
}

int16_t MM_unwatch(void* p) {
    TABLE_LOCK locked;
    if (!checking) return 1;
    for (void*& slot : watched)
        if (slot == p) slot = nullptr;
    return 1;
}

// The counter holds the next number to give, hence the subtraction for the last one used.
int32_t MM_serial() { return checking ? serial - 1 : -1; }

void MM_log(const char* file, int line, const char* format, ...) {
    TABLE_LOCK locked;
    if (!checking || !format) return;
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    // Text beyond 199 characters is cut, which matches the room in a text block.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    write_message(file, line, text);
}

// ---------------------------------------------------------------------------
// The system-wide object creation and release.

static void* untagged_new(std::size_t size) {
    TABLE_LOCK locked;
    if (size == 0) {
        // Reported as the design wants, but the language needs a real block here.
        if (checking) {
            EVENT e = event(K_NEW, nullptr, 0, "UNKNOWN", 0);
            e.error = 1;
            write_event(e);
            serial++;
        } else {
            WE_internal_error(SRC, __LINE__);
        }
        size = 1;
    }
    // The largest size accepted is 2147483647 - 800, in either mode; a larger one could not take
    // its guards within 32 bits.
    if (size > (std::size_t)INT32_MAX - 2 * GUARD) return nullptr;
    return checking ? guarded_take((int32_t)size, true) : calloc(1, size);
}

static void untagged_delete(void* p) noexcept {
    TABLE_LOCK locked;
    if (!p) return;
    if (guarded_has(p))
        guarded_give_back(p);
    else
        free(p);
}

void* operator new(std::size_t size) {
    void* p = untagged_new(size);
    // Only the throwing forms turn null into an exception; the nothrow forms pass it on.
    if (!p) throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return untagged_new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return untagged_new(size); }
void operator delete(void* p) noexcept { untagged_delete(p); }
void operator delete[](void* p) noexcept { untagged_delete(p); }
void operator delete(void* p, std::size_t) noexcept { untagged_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { untagged_delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { untagged_delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { untagged_delete(p); }

void* operator new(std::size_t size, const char* file, int line) noexcept {
    // MM_new takes a signed 32-bit size, so a larger value would change in the conversion. Because
    // this form is noexcept, a null result makes the new expression skip the constructor and yield
    // null.
    if (size > (std::size_t)INT32_MAX) return nullptr;
    return MM_new((int32_t)size, file, line);
}

// The language calls this form when a constructor throws after the tagged new, so that the block
// is not lost.
void operator delete(void* p, const char* file, int line) noexcept { untagged_delete(p); }
