// The text routines compiled into the uninstaller take their memory from the run-time heap
// without tags, and their reports become log lines (no message boxes in kremove).
#include <cstdlib>

#include "common/mm.h"
#include "uninst/rm.h"
#include "win/we.h"

void* MM_alloc(int32_t size, const char*, int) {
    return size < 0 ? nullptr : malloc(size ? (size_t)size : 1);
}

void* MM_calloc(int32_t count, int32_t size, const char*, int) {
    if (count < 0 || size < 0) return nullptr;
    return calloc(count ? (size_t)count : 1, size ? (size_t)size : 1);
}

void MM_free(void* p, const char*, int) {
    free(p);
}

void* MM_new(int32_t size, const char* file, int line) {
    return MM_calloc(1, size, file, line);
}

void MM_delete_check(void*, const char*, int) {}

void* operator new(std::size_t size, const char*, int) noexcept {
    return calloc(1, size ? size : 1);
}

void operator delete(void* p, const char*, int) noexcept {
    free(p);
}

void WE_internal_error(const char* file, int16_t line) {
    RM_log_f("Chyba v souboru %s řádek %d", file, line);
}

void WE_switch_error(const char* file, int16_t line) {
    RM_log_f("Chyba v souboru %s řádek %d", file, line);
}

void WE_no_memory() {
    RM_log("Málo paměti");
}

void WE_error(const char* text) {
    RM_log(text);
}
