// The relay: reports of a worker thread, shown by the window thread. Windows belong to the
// thread that made them, so a procedure running on its own thread hands its questions and
// boxes to the window thread and waits for the answer; its progress lines are kept and
// shown at the relay's pace, so that a run of many small files costs no window traffic per
// file.
#include <windows.h>

#include <mutex>
#include <string>

#include "win/we.h"

namespace {

const UINT WMU_RELAY_CALL = WM_APP + 0x2A0;
const UINT_PTR TICK = 1;

struct CALL {
    void (*run)(void*);
    void* arg;
};

HWND relay_window = nullptr;
DWORD window_thread = 0;
C_WEP* inner = nullptr; // the window thread's presenter while the relay is open
void (*tick_hook)() = nullptr;
std::mutex lock;
std::string line; // the latest progress line of another thread
bool line_pending = false;

bool on_window_thread() { return !relay_window || GetCurrentThreadId() == window_thread; }

// Shows what other threads left since the last time (window thread).
void show_pending() {
    std::string text;
    bool pending;
    {
        std::lock_guard<std::mutex> guard(lock);
        text.swap(line);
        pending = line_pending;
        line_pending = false;
    }
    if (pending && inner) inner->message(text.c_str());
    if (tick_hook) tick_hook();
}

LRESULT CALLBACK relay_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WMU_RELAY_CALL) {
        // What was shown before a question stays shown with it.
        show_pending();
        CALL* call = (CALL*)lp;
        call->run(call->arg);
        if (wp) delete call;
        return 0;
    }
    if (m == WM_TIMER && wp == TICK) {
        show_pending();
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

class C_WEP_RELAY : public C_WEP {
public:
    void box(WE_BOX kind, const char* title, const char* text) override {
        struct ARGS {
            WE_BOX kind;
            const char *title, *text;
        } a = {kind, title, text};
        WE_relay_send([](void* p) { inner->box(((ARGS*)p)->kind, ((ARGS*)p)->title, ((ARGS*)p)->text); }, &a);
    }

    int16_t ask(WE_ASK kind, const char* title, const char* text) override {
        struct ARGS {
            WE_ASK kind;
            const char *title, *text;
            int16_t result;
        } a = {kind, title, text, 0};
        WE_relay_send(
            [](void* p) {
                ARGS* a = (ARGS*)p;
                a->result = inner->ask(a->kind, a->title, a->text);
            },
            &a);
        return a.result;
    }

    void message(const char* text) override {
        if (on_window_thread()) {
            {
                std::lock_guard<std::mutex> guard(lock);
                line_pending = false; // older than this one
            }
            if (inner) inner->message(text);
            return;
        }
        std::lock_guard<std::mutex> guard(lock);
        line = text;
        line_pending = true;
    }

    void beep(int hz, int ms) override {
        int a[2] = {hz, ms};
        WE_relay_send([](void* p) { inner->beep(((int*)p)[0], ((int*)p)[1]); }, a);
    }
};

C_WEP_RELAY relay;

} // namespace

int16_t WE_relay_open(uint32_t interval_ms, void (*tick)()) {
    if (relay_window) return 0;
    static bool registered = false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = relay_proc;
        wc.hInstance = instance;
        wc.lpszClassName = L"KORVAN_RELAY";
        registered = RegisterClassW(&wc) != 0;
    }
    HWND w = CreateWindowW(L"KORVAN_RELAY", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!w) return 0;
    line_pending = false;
    line.clear();
    tick_hook = tick;
    window_thread = GetCurrentThreadId();
    inner = WE_set_presenter(&relay);
    relay_window = w;
    SetTimer(w, TICK, interval_ms ? interval_ms : 1, nullptr);
    return 1;
}

void WE_relay_close() {
    if (!relay_window || !on_window_thread()) return;
    show_pending();
    HWND w = relay_window;
    relay_window = nullptr;
    KillTimer(w, TICK);
    DestroyWindow(w);
    WE_set_presenter(inner);
    inner = nullptr;
    tick_hook = nullptr;
}

void WE_relay_send(void (*run)(void*), void* arg) {
    if (on_window_thread()) {
        run(arg);
        return;
    }
    CALL call = {run, arg};
    SendMessageW(relay_window, WMU_RELAY_CALL, 0, (LPARAM)&call);
}

void WE_relay_post(void (*run)(void*), void* arg) {
    if (!relay_window) {
        run(arg);
        return;
    }
    CALL* call = new CALL{run, arg};
    if (!PostMessageW(relay_window, WMU_RELAY_CALL, 1, (LPARAM)call)) delete call;
}
