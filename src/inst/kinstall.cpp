// The installer's entry point.
#include <windows.h>

#include <vector>

#include "common/dll_search.h"
#include "common/args.h"
#include "common/co.h"
#include "inst/startup.h"
#include "menu/menu_msg.h"
#include "menu/sw_inst.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "win/gdd.h"
#include "win/pfu.h"
#include "win/we.h"

// Constructed before the entry point, destroyed at process exit.
static C_GDD global_data;

// The presenter, the texts and the form are in place before the command line is read, and that is
// read before the mode is chosen.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    DLL_restrict_search();
    WE_set_presenter(WE_window_presenter());
    PFU_menu_text = MSG_menu_text;
    PFU_help_text = MSG_help_text;
    INSTMAIN_form = &SW_INST_FORM;

    std::vector<const char*> argv;
    for (int i = 0; i < ARGS_count(); i++)
        argv.push_back(ARGS_get(i));
    INST_command_line((int)argv.size(), argv.data());

    // A list request ends the process before WGD_run; exit code 0 means the list was written, 1
    // that it was not.
    if (INST_function_list_request) return PFU_write_list(PFU_registry) ? 0 : 1;

    CO_load_system(WCO_store);
    return WGD_run(instance, show);
}
