// Memory manager: the single door for heap memory, with a checking mode that guards
// every block and writes each request and release to MMBIN.MM.
#pragma once
#include <cstddef>
#include <cstdint>

void MM_start();
// MM_start with explicit arguments (the program path first); MM_start reads the process's own.
void MM_start_args(int argc, const char* const* argv);
void MM_stop();

void* MM_alloc(int32_t size, const char* file, int line);
void* MM_calloc(int32_t count, int32_t size, const char* file, int line);
void MM_free(void* p, const char* file, int line);
void* MM_new(int32_t size, const char* file, int line);
void MM_delete_check(void* p, const char* file, int line);

int16_t MM_check(void* p);
int16_t MM_check_watched(const char* file, int line);
int16_t MM_watch(void* p);
int16_t MM_unwatch(void* p);
int32_t MM_serial();
void MM_log(const char* file, int line, const char* format, ...);

// 1 while the checking mode is on.
int16_t MM_checking();

// Tagged object creation: new (SRC, __LINE__) T(...). Backed by MM_new (cleared block).
void* operator new(std::size_t size, const char* file, int line) noexcept;
void operator delete(void* p, const char* file, int line) noexcept;

// Announces the release of an object, destroys it and nulls the pointer.
template <class T> void MM_destroy(T*& p, const char* file, int line) {
    if (!p) return;
    MM_delete_check(p, file, line);
    p->~T();
    operator delete((void*)p, file, line); // the release operator of the tagged form
    p = nullptr;
}
