// Scoped holders give back what they hold at the end of their scope, and only once.
#include <windows.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include <utility>

#include "common/hold.h"

static bool handle_open(HANDLE h) {
    DWORD flags;
    return GetHandleInformation(h, &flags) != 0;
}

TEST(Hold, HandlesAndKeysCloseAtTheEndOfTheirScope) {
    HANDLE raw;
    {
        HOLD_HANDLE event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        raw = event.get();
        ASSERT_TRUE(event);
        HOLD_HANDLE moved(std::move(event));
        EXPECT_FALSE(event);
        EXPECT_TRUE(handle_open(raw));
    }
    EXPECT_FALSE(handle_open(raw));

    HKEY key;
    {
        HOLD_KEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KorvanHoldTest", 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, k.out(), nullptr));
        key = k.get();
        EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr));
    }
    EXPECT_NE(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr));
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KorvanHoldTest");

    WIN32_FIND_DATAW data;
    HOLD_FIND none(FindFirstFileW(L"Z:\\no\\such\\dir\\*", &data));
    EXPECT_FALSE(none); // the failed search holds nothing to close
}

// A selected object stays selected for the scope; the previous one comes back, and an owned
// object is deleted once it is no longer selected.
TEST(Hold, SelectedObjectsComeBack) {
    MEMORY_DC dc(nullptr);
    ASSERT_TRUE(dc);
    HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_BRUSH);
    HBRUSH raw;
    {
        HOLD_BRUSH brush(CreateSolidBrush(RGB(255, 255, 0)));
        raw = brush.get();
        SELECT_SCOPE selected(dc.get(), brush.get());
        EXPECT_EQ((HGDIOBJ)raw, GetCurrentObject(dc.get(), OBJ_BRUSH));
        BORROWED_GDI<HBRUSH> stock((HBRUSH)GetStockObject(BLACK_BRUSH));
        SELECT_SCOPE inner(dc.get(), stock.get());
        SELECT_SCOPE nothing(dc.get(), nullptr);
        EXPECT_EQ((HGDIOBJ)stock.get(), GetCurrentObject(dc.get(), OBJ_BRUSH));
    }
    EXPECT_EQ(before, GetCurrentObject(dc.get(), OBJ_BRUSH));
    EXPECT_EQ(0u, (unsigned)GetObjectType(raw));
    EXPECT_NE(0u, (unsigned)GetObjectType(GetStockObject(BLACK_BRUSH))); // borrowed: still there
}

TEST(Hold, ComInitialisationNests) {
    COM_SCOPE outer;
    EXPECT_TRUE(outer.ok());
    {
        COM_SCOPE inner; // S_FALSE: counted, and undone by its own scope
        EXPECT_TRUE(inner.ok());
    }
    // The holder gives back its own reference: one taken beside it is the last one left.
    // Moved, it is still given back once, by the holder it moved to.
    IUnknown* raw;
    {
        HOLD_COM<IUnknown> moved;
        {
            HOLD_COM<IUnknown> link;
            ASSERT_EQ(S_OK,
                      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, link.out()));
            raw = link.get();
            raw->AddRef();
            moved = std::move(link);
            EXPECT_FALSE(link);
        }
        HOLD_COM<IUnknown> last(std::move(moved));
        EXPECT_EQ(raw, last.get());
        raw->AddRef();
        EXPECT_EQ(2u, raw->Release()); // the holder's and ours
    }
    EXPECT_EQ(0u, raw->Release());
}

namespace {
struct BOUND {
    HWND window = nullptr;
    HWND second = nullptr;
    int destroys = 0;      // WM_DESTROY seen with the object
    bool nc_destroy = false; // WM_NCDESTROY handed the object, already unbound
};

LRESULT CALLBACK bound_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    BOUND* b = WINDOW_BINDING<BOUND>::on(w, message, lparam);
    if (b && message == WM_DESTROY) b->destroys++;
    if (b && message == WM_NCDESTROY) b->nc_destroy = !WINDOW_BINDING<BOUND>::of(w) && !b->window;
    return DefWindowProcW(w, message, wparam, lparam);
}

LRESULT CALLBACK second_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    WINDOW_BINDING<BOUND, &BOUND::second>::on(w, message, lparam);
    return DefWindowProcW(w, message, wparam, lparam);
}

HWND make(const wchar_t* name, WNDPROC proc, BOUND* b) {
    WNDCLASSW c = {};
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = name;
    RegisterClassW(&c);
    return CreateWindowExW(0, name, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, c.hInstance, b);
}
} // namespace

// A window is bound to the object its creation passed from WM_NCCREATE to WM_NCDESTROY; an
// object that goes first unbinds it, and the destroy messages then pass it by.
TEST(Hold, WindowBindsFromCreationToItsLastMessage) {
    BOUND b;
    HWND w = make(L"KorvanBound", bound_proc, &b);
    ASSERT_TRUE(w);
    EXPECT_EQ(w, b.window);
    EXPECT_EQ(&b, WINDOW_BINDING<BOUND>::of(w));
    DestroyWindow(w);
    EXPECT_EQ(1, b.destroys);
    EXPECT_TRUE(b.nc_destroy);
    EXPECT_EQ(nullptr, b.window);

    BOUND early;
    w = make(L"KorvanBound", bound_proc, &early);
    ASSERT_TRUE(w);
    WINDOW_BINDING<BOUND>::unbind(w);
    EXPECT_EQ(nullptr, early.window);
    DestroyWindow(w);
    EXPECT_EQ(0, early.destroys);

    // Bound through another member: the object's own window is not touched.
    BOUND other;
    other.window = (HWND)1;
    w = make(L"KorvanBoundSecond", second_proc, &other);
    ASSERT_TRUE(w);
    EXPECT_EQ(w, other.second);
    EXPECT_EQ((HWND)1, other.window);
    DestroyWindow(w);
    EXPECT_EQ(nullptr, other.second);
}
