// The window pattern the custom controls share: the control's object is made on WM_CREATE
// through the memory manager and kept in the window's data, and destroyed on WM_DESTROY.
// A window whose object could not be made only does default processing.
#pragma once
#include <windows.h>

#include "common/mm.h"

// The object of a control window, or null.
template <class T> T* UCC_object(HWND w) {
    return w ? (T*)GetWindowLongPtrW(w, 0) : nullptr;
}

// A cleared object bound to its window; null when there is no memory for it.
template <class T> T* UCC_attach(HWND w, const char* src, int line) {
    T* o = new (src, line) T;
    if (!o) return nullptr;
    *o = {};
    o->window = w;
    SetWindowLongPtrW(w, 0, (LONG_PTR)o);
    return o;
}

// Unbinds the object from its window and destroys it.
template <class T> void UCC_detach(T*& o, const char* src, int line) {
    if (!o) return;
    SetWindowLongPtrW(o->window, 0, 0);
    MM_destroy(o, src, line);
}
