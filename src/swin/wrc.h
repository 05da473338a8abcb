// Dialog templates by number from the program's own resources.
#pragma once
#include <cstddef>
#include <cstdint>

enum { WRC_TEMPLATE_MAX = 0x8000 };

// The length of the dialog template at `data` (the standard or the extended layout), found
// by walking it; 0 when it does not end within `size` bytes or is WRC_TEMPLATE_MAX bytes
// or more.
size_t WRC_template_length(const void* data, size_t size);

// The template resource of that number, read-only; null when missing.
const void* WRC_dialog_template(int32_t number);
// A private copy of the whole template, for a modeless dialog; released with WRC_free_template.
void* WRC_copy_dialog_template(int32_t number);
void WRC_free_template(void*& copy);
