// The dialog base as far as the application run needs it: the window a running dialog
// shows. Modal dialogs sit in the application's open-dialog slots while they run.
#pragma once
#ifdef _WIN32
#include <windows.h>

class C_DIALOG {
public:
    virtual ~C_DIALOG() {}
    HWND window = nullptr; // none before the dialog's window exists
};
#endif
