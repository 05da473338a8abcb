// The window procedure the custom controls share. A control makes its own object (its
// creation parameters are not an object of ours: a dialog template passes its creation
// data there): the object is made cleared through the memory manager and bound at
// WM_NCCREATE, and unbound and destroyed at WM_NCDESTROY. A window whose object could not
// be made, or whose kind refused it at WM_CREATE, only does default processing.
#pragma once
#include <windows.h>

#include <cstdint>

#include "common/hold.h"
#include "common/mm.h"

// What a kind of control adds to the shared procedure.
template <class T> struct UCC_KIND {
    const char* src;                                                          // the memory manager's source name
    int16_t (*create)(T* object);                                             // at WM_CREATE; 0: the object is dropped
    void (*destroy)(T* object);                                               // at WM_DESTROY, or null
    LRESULT (*handle)(T* object, UINT message, WPARAM wparam, LPARAM lparam); // everything else
};

template <class T> T* UCC_object(HWND w) {
    return WINDOW_BINDING<T>::of(w);
}

template <class T> void UCC_drop(HWND w, const UCC_KIND<T>& kind) {
    T* object = WINDOW_BINDING<T>::of(w);
    if (!object) return;
    WINDOW_BINDING<T>::unbind(w);
    MM_destroy(object, kind.src, __LINE__);
}

template <class T, const UCC_KIND<T>& KIND>
LRESULT CALLBACK UCC_procedure(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        T* made = new (KIND.src, __LINE__) T();
        if (!made) return DefWindowProcW(w, message, wparam, lparam);
        WINDOW_BINDING<T>::bind(w, made);
        return KIND.handle(made, message, wparam, lparam);
    }
    T* object = WINDOW_BINDING<T>::of(w);
    if (!object || object->window != w) return DefWindowProcW(w, message, wparam, lparam);
    switch (message) {
    case WM_CREATE:
        if (KIND.create && !KIND.create(object)) UCC_drop(w, KIND);
        return 0;
    case WM_DESTROY:
        if (KIND.destroy) KIND.destroy(object);
        return 0;
    case WM_NCDESTROY:
        UCC_drop(w, KIND);
        return DefWindowProcW(w, message, wparam, lparam);
    }
    return KIND.handle(object, message, wparam, lparam);
}
