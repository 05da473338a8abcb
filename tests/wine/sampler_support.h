// The sampler's main window inside a running application object, for the tests of menus
// and text windows. Windows tree only.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "sampler/sampler.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "win/pfu.h"
#include "wine/frame_support.h"

// The sampler's main window with its controls screen, over a registry of its own.
class SAMPLER_RUN {
public:
    SAMPLER_RUN();
    ~SAMPLER_RUN();
    C_SAMPLER* main() const { return (C_SAMPLER*)WGD_app->main_window; }
    HWND window() const { return main()->window; }
    C_MENU* menu() const { return main()->menu; }
    HMENU bar() const { return GetMenu(window()); }
    // Sends what the system sends before a popup opens.
    HMENU open(HMENU parent, int position) const;
    std::string field0() const { return main()->status_bar->field_text[0]; }
    C_SCR1* screen() const { return SAMPLER_controls_screen(main()); }
    TW_window* log() const { return SCR_find_text_window(screen(), SAMPLER_LOG)->text_window; }

private:
    C_PFU* saved;
    std::unique_ptr<FRAME> frame;
};

