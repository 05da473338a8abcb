// Byte-for-byte file copy with a buffer that shrinks when memory is short.
#pragma once
#include <cstdint>

int16_t COPY_file(const char* source, const char* destination);
