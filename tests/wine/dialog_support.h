// Answers the program's modal dialogs in-process: a thread timer acts on the one enabled,
// visible dialog window of the thread (the dialog on top; its owners are disabled) once it
// has shown, as a user would, and records what each dialog showed. Windows tree only.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// A dialog as a step found it: caption, static texts and button texts (CP1250, in the
// template's order), its rectangle and owner, and the owner's rectangle and client origin
// at that moment (the window manager may still have moved the owner after the test placed
// it); its window styles.
struct SEEN {
    HWND window;
    std::string caption;
    std::vector<std::string> statics, buttons;
    RECT rect;
    HWND owner;
    RECT owner_rect;
    POINT owner_client;
    DWORD style, ex_style;
};

class ANSWERER {
public:
    ANSWERER();
    ~ANSWERER();
    // The next step acts on the dialog on top.
    ANSWERER& then(std::function<void(HWND)> step);
    // "&Ano": clicks the button with that text; "Enter", "Esc": the key through the dialog's
    // loop; "Alt+A": the button's letter; "close": the close box; "double click": on the list.
    ANSWERER& input(const std::string& what);
    bool all_done() const { return steps.empty(); }
    size_t left() const { return steps.size(); }
    void forget() { steps.clear(); }

    std::vector<SEEN> seen;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);

private:
    std::deque<std::function<void(HWND)>> steps;
    UINT_PTR timer;
    HWND last = nullptr;
    DWORD last_since = 0;
};

// The one enabled, visible dialog window of this thread, or null.
HWND top_dialog();
SEEN look_at(HWND dialog);
// A control's text as CP1250.
std::string control_text(HWND dialog, int id);
void set_control_text(HWND dialog, int id, const char* text);
