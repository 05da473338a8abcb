// Scoped holders of Windows resources: each releases what it holds on every path out of
// its scope. Header-only, so that programs not linked with the common library use them too.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <objbase.h>

// One owned value with its release function; `empty` is the value that holds nothing.
template <class T, class TRAITS> class HOLD {
public:
    HOLD() = default;
    explicit HOLD(T v) : value(v) {}
    ~HOLD() { reset(); }
    HOLD(const HOLD&) = delete;
    HOLD& operator=(const HOLD&) = delete;
    HOLD(HOLD&& other) noexcept : value(other.release()) {}
    HOLD& operator=(HOLD&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    T get() const { return value; }
    explicit operator bool() const { return value != TRAITS::empty(); }
    // For functions that give the value through an out parameter; releases the old one.
    T* out() {
        reset();
        return &value;
    }
    T release() {
        T v = value;
        value = TRAITS::empty();
        return v;
    }
    void reset(T v = TRAITS::empty()) {
        if (value != TRAITS::empty()) TRAITS::free(value);
        value = v;
    }

private:
    T value = TRAITS::empty();
};

struct HOLD_KEY_TRAITS {
    static HKEY empty() { return nullptr; }
    static void free(HKEY k) { RegCloseKey(k); }
};
struct HOLD_HANDLE_TRAITS { // kernel handles that fail as null (processes, threads, events)
    static HANDLE empty() { return nullptr; }
    static void free(HANDLE h) { CloseHandle(h); }
};
struct HOLD_FILE_TRAITS { // handles that fail as INVALID_HANDLE_VALUE (CreateFile)
    static HANDLE empty() { return INVALID_HANDLE_VALUE; }
    static void free(HANDLE h) { CloseHandle(h); }
};
struct HOLD_FIND_TRAITS {
    static HANDLE empty() { return INVALID_HANDLE_VALUE; }
    static void free(HANDLE h) { FindClose(h); }
};
template <class G> struct HOLD_GDI_TRAITS {
    static G empty() { return nullptr; }
    static void free(G g) { DeleteObject(g); }
};
struct HOLD_LOCAL_TRAITS { // blocks the system allocates with LocalAlloc for the caller
    static void* empty() { return nullptr; }
    static void free(void* p) { LocalFree(p); }
};
struct HOLD_MODULE_TRAITS {
    static HMODULE empty() { return nullptr; }
    static void free(HMODULE m) { FreeLibrary(m); }
};

typedef HOLD<HKEY, HOLD_KEY_TRAITS> HOLD_KEY;
typedef HOLD<HANDLE, HOLD_HANDLE_TRAITS> HOLD_HANDLE;
typedef HOLD<HANDLE, HOLD_FILE_TRAITS> HOLD_FILE;
typedef HOLD<HANDLE, HOLD_FIND_TRAITS> HOLD_FIND;
typedef HOLD<HMODULE, HOLD_MODULE_TRAITS> HOLD_MODULE;
typedef HOLD<void*, HOLD_LOCAL_TRAITS> HOLD_LOCAL;
// Owned GDI objects: deleted at the end of the scope.
typedef HOLD<HBRUSH, HOLD_GDI_TRAITS<HBRUSH>> HOLD_BRUSH;
typedef HOLD<HPEN, HOLD_GDI_TRAITS<HPEN>> HOLD_PEN;
typedef HOLD<HFONT, HOLD_GDI_TRAITS<HFONT>> HOLD_FONT;
typedef HOLD<HBITMAP, HOLD_GDI_TRAITS<HBITMAP>> HOLD_BITMAP;
typedef HOLD<HPALETTE, HOLD_GDI_TRAITS<HPALETTE>> HOLD_PALETTE;
typedef HOLD<HRGN, HOLD_GDI_TRAITS<HRGN>> HOLD_REGION;

// A GDI object owned by someone else (a stock object, the system's font): never deleted.
// It has the owned holders' surface, so code can take either.
template <class G> class BORROWED_GDI {
public:
    explicit BORROWED_GDI(G g = nullptr) : value(g) {}
    G get() const { return value; }
    explicit operator bool() const { return value != nullptr; }

private:
    G value;
};
typedef BORROWED_GDI<HFONT> BORROWED_FONT;

// A COM interface reference, released at the end of the scope.
template <class I> class HOLD_COM {
public:
    HOLD_COM() = default;
    ~HOLD_COM() { reset(); }
    HOLD_COM(const HOLD_COM&) = delete;
    HOLD_COM& operator=(const HOLD_COM&) = delete;
    // The reference moves with the holder: still released once.
    HOLD_COM(HOLD_COM&& other) noexcept : p(other.p) { other.p = nullptr; }
    HOLD_COM& operator=(HOLD_COM&& other) noexcept {
        if (this != &other) {
            reset();
            p = other.p;
            other.p = nullptr;
        }
        return *this;
    }

    I* get() const { return p; }
    I* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
    // For CoCreateInstance and QueryInterface.
    void** out() {
        reset();
        return (void**)&p;
    }
    void reset() {
        if (p) p->Release();
        p = nullptr;
    }

private:
    I* p = nullptr;
};

// COM initialised for this thread for the life of the scope; uninitialised only when the
// initialisation succeeded (S_FALSE included: it still counts).
class COM_SCOPE {
public:
    explicit COM_SCOPE(DWORD model = COINIT_APARTMENTTHREADED) : hr(CoInitializeEx(nullptr, model)) {}
    ~COM_SCOPE() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
    COM_SCOPE(const COM_SCOPE&) = delete;
    COM_SCOPE& operator=(const COM_SCOPE&) = delete;
    bool ok() const { return SUCCEEDED(hr); }

private:
    HRESULT hr;
};

// A device context taken with GetDC, given back with ReleaseDC.
class WINDOW_DC {
public:
    explicit WINDOW_DC(HWND w) : window(w), dc(GetDC(w)) {}
    ~WINDOW_DC() {
        if (dc) ReleaseDC(window, dc);
    }
    WINDOW_DC(const WINDOW_DC&) = delete;
    WINDOW_DC& operator=(const WINDOW_DC&) = delete;
    HDC get() const { return dc; }
    explicit operator bool() const { return dc != nullptr; }

private:
    HWND window;
    HDC dc;
};

// A device context made with CreateCompatibleDC, deleted with DeleteDC.
class MEMORY_DC {
public:
    explicit MEMORY_DC(HDC like) : dc(CreateCompatibleDC(like)) {}
    ~MEMORY_DC() {
        if (dc) DeleteDC(dc);
    }
    MEMORY_DC(const MEMORY_DC&) = delete;
    MEMORY_DC& operator=(const MEMORY_DC&) = delete;
    HDC get() const { return dc; }
    explicit operator bool() const { return dc != nullptr; }

private:
    HDC dc;
};

// BeginPaint for the life of the scope, EndPaint at its end.
class PAINT_SCOPE {
public:
    explicit PAINT_SCOPE(HWND w) : window(w) { dc = BeginPaint(w, &ps); }
    ~PAINT_SCOPE() { EndPaint(window, &ps); }
    PAINT_SCOPE(const PAINT_SCOPE&) = delete;
    PAINT_SCOPE& operator=(const PAINT_SCOPE&) = delete;
    HDC get() const { return dc; }
    const RECT& area() const { return ps.rcPaint; }

private:
    HWND window;
    PAINTSTRUCT ps = {};
    HDC dc = nullptr;
};

// An object selected into a device context for the life of the scope; the one it replaced
// goes back at the end. Selecting a null object does nothing.
class SELECT_SCOPE {
public:
    SELECT_SCOPE(HDC d, HGDIOBJ object) : dc(d), old(d && object ? SelectObject(d, object) : nullptr) {}
    ~SELECT_SCOPE() {
        if (old) SelectObject(dc, old);
    }
    SELECT_SCOPE(const SELECT_SCOPE&) = delete;
    SELECT_SCOPE& operator=(const SELECT_SCOPE&) = delete;

private:
    HDC dc;
    HGDIOBJ old;
};

// A palette selected into a device context; the previous one goes back at the end.
class PALETTE_SCOPE {
public:
    PALETTE_SCOPE(HDC d, HPALETTE p, BOOL background)
        : dc(d), old(d && p ? SelectPalette(d, p, background) : nullptr) {}
    ~PALETTE_SCOPE() {
        if (old) SelectPalette(dc, old, TRUE);
    }
    PALETTE_SCOPE(const PALETTE_SCOPE&) = delete;
    PALETTE_SCOPE& operator=(const PALETTE_SCOPE&) = delete;

private:
    HDC dc;
    HPALETTE old;
};
// A window's object, kept in the window's user data. The window is bound at WM_NCCREATE to
// the object its creation passed (CreateWindowEx's last parameter) and unbound at
// WM_NCDESTROY; while bound, the object's WINDOW member names the window. An object that
// goes before its window unbinds it first, so that the destroy messages never reach it.
template <class T, HWND T::*WINDOW = &T::window> struct WINDOW_BINDING {
    static T* of(HWND w) { return w ? (T*)GetWindowLongPtrW(w, GWLP_USERDATA) : nullptr; }
    static void bind(HWND w, T* object) {
        object->*WINDOW = w;
        SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)object);
    }
    static void unbind(HWND w) {
        T* object = of(w);
        if (!object) return;
        SetWindowLongPtrW(w, GWLP_USERDATA, 0);
        if (object->*WINDOW == w) object->*WINDOW = nullptr;
    }
    // The object of a window procedure's message, bound and unbound as above; at
    // WM_NCDESTROY the object that has just been unbound.
    static T* on(HWND w, UINT message, LPARAM lparam) {
        if (message == WM_NCCREATE) return bound(w, (T*)((CREATESTRUCTW*)lparam)->lpCreateParams);
        return held(w, message);
    }
    // The same for a dialog's window, which the system makes from its template without the
    // object: bound at WM_INITDIALOG to the dialog's parameter (CreateDialogParam's last),
    // the first message that carries it; unbound at WM_NCDESTROY.
    static T* on_dialog(HWND w, UINT message, LPARAM lparam) {
        if (message == WM_INITDIALOG) return bound(w, (T*)lparam);
        return held(w, message);
    }

private:
    static T* bound(HWND w, T* object) {
        if (object) bind(w, object);
        return object;
    }
    static T* held(HWND w, UINT message) {
        T* object = of(w);
        if (message == WM_NCDESTROY) unbind(w);
        return object;
    }
};

#endif
