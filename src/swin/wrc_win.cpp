// Dialog templates from the program's resources.
#include <windows.h>

#include <cstring>

#include "common/mm.h"
#include "swin/wgd.h"
#include "swin/wrc.h"
#include "win/we.h"

// Finds dialog template resources by number and hands them out in place or as an allocated copy.
// Both lookups go through find_template, which reports a failure itself, so callers only test for
// null. A copy is cut to the length found by walking the template.
static const char SRC[] = "..\\swin\\wrc";

namespace {
struct FOUND {
    const void* data;
    size_t size;
};

FOUND find_template(int32_t number) {
    HINSTANCE instance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    HRSRC r = FindResourceW(instance, MAKEINTRESOURCEW((WORD)number), MAKEINTRESOURCEW(5)); // RT_DIALOG
    if (!r) {
        WE_error_f("WRC - chybí id : %d", (int)number);
        return {nullptr, 0};
    }
    HGLOBAL loaded = LoadResource(instance, r);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        WE_internal_error(SRC, __LINE__);
        return {nullptr, 0};
    }
    return {data, (size_t)SizeofResource(instance, r)};
}
} // namespace

const void* WRC_dialog_template(int32_t number) {
    return find_template(number).data;
}

void* WRC_copy_dialog_template(int32_t number) {
    FOUND t = find_template(number);
    if (!t.data) return nullptr;
    // The resource's size only bounds the walk. A length of 0 stops the copy before anything is
    // allocated.
    size_t n = WRC_template_length(t.data, t.size);
    if (WE_BROKEN(n == 0)) return nullptr;
    void* copy = MM_alloc((int32_t)n, SRC, __LINE__);
    if (!copy) {
        WE_no_memory();
        return nullptr;
    }
    memcpy(copy, t.data, n);
    return copy;
}

void WRC_free_template(void*& copy) {
    if (copy) MM_free(copy, SRC, __LINE__);
    // Cleared so that a second call finds null and does nothing.
    copy = nullptr;
}
