// Byte-for-byte file copy with a buffer that shrinks when memory is short.
#pragma once
#include <cstdint>

// Told the bytes of a file copied so far; false stops the copy (the half-made copy goes,
// and nothing is reported).
typedef bool (*COPY_PROGRESS)(uint64_t done);

int16_t COPY_file(const char* source, const char* destination, COPY_PROGRESS progress = nullptr);
// Gives back the buffer that copies keep for the next one.
void COPY_release_buffer();

// Largest copy buffer the copy may take; tests lower it to act out a short memory.
extern int32_t COPY_alloc_limit;
