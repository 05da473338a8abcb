// A test form: a screen that records the commands of its controls, as the main window's
// only screen. Windows tree only.
#pragma once
#include <utility>
#include <vector>

#include "swin2/scr1.h"
#include "wine/frame_support.h"

class FORM_SCREEN : public C_SCR1 {
public:
    std::vector<std::pair<int32_t, int32_t>> commands; // control id, notification code
    explicit FORM_SCREEN(C_UMAIN* owner) : C_SCR1(owner) { SCR_create(this); }
    LRESULT on_control_command(int32_t id, int32_t code) override {
        commands.push_back({id, code});
        return 1;
    }
    std::vector<int32_t> clicked() const {
        std::vector<int32_t> ids;
        for (auto& c : commands)
            if (c.second == BN_CLICKED) ids.push_back(c.first);
        return ids;
    }
    // The notification codes of one control, in order.
    std::vector<int32_t> codes(int32_t id) const {
        std::vector<int32_t> c;
        for (auto& k : commands)
            if (k.first == id) c.push_back(k.second);
        return c;
    }
};

// A test form as the frame's main window's only screen; the window destroys it.
FORM_SCREEN* open_form(FRAME& f);

// The installer's form the same way, in front.
class C_SW_INST;
C_SW_INST* open_installer_form(FRAME& f);
// The run goes on its own thread: the window thread takes the messages until it ends.
void wait_for_run(C_SW_INST* s);
