// A message-sequence recorder: it subclasses a window and records every message it gets,
// so that a test can assert side effects (which messages leave the window to be painted,
// how many paints one change costs), not only results. Windows tree only.
#pragma once
#include <windows.h>

#include <vector>

class MESSAGE_RECORDER {
public:
    explicit MESSAGE_RECORDER(HWND w);
    ~MESSAGE_RECORDER();
    MESSAGE_RECORDER(const MESSAGE_RECORDER&) = delete;
    MESSAGE_RECORDER& operator=(const MESSAGE_RECORDER&) = delete;

    std::vector<UINT> messages; // in order of arrival
    int count(UINT message) const;
    void clear() { messages.clear(); }
    // Paints what is pending, sends the message and tells whether it left the window to be
    // painted; `result` takes the message's result.
    bool invalidates(UINT message, WPARAM wparam = 0, LPARAM lparam = 0, LRESULT* result = nullptr);
    // Dispatches what is waiting: the paints that follow.
    int paints();

private:
    HWND window;
    WNDPROC original;
    static LRESULT CALLBACK proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
};
