// Byte-for-byte file copy with a buffer that shrinks when memory is short.
#pragma once
#include <cstdint>

int16_t COPY_file(const char* source, const char* destination);

// Largest copy buffer the copy may take; tests lower it to act out a short memory.
extern int32_t COPY_alloc_limit;
