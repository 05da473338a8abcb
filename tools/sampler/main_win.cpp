// The sampler's entry point.
#include <windows.h>

#include <cwchar>

#include "common/co.h"
#include "common/dll_search.h"
#include "menu/menu_msg.h"
#include "sampler/sampler.h"
#include "swin/wco.h"
#include "swin/wgd.h"
#include "win/gdd.h"
#include "win/pfu.h"
#include "win/we.h"

// Constructed before the entry point, destroyed at process exit.
static C_GDD global_data;

// For screenshots: "-menu" drops the first menu down ("-menu -submenu" also opens its
// submenu by its letter), "-floating" opens the floating text window, "-table" shows the
// table screen; each ends the program after ten seconds.
static const wchar_t* command_line = L"";

static void CALLBACK end_shot(HWND, UINT, UINT_PTR, DWORD) {
    ExitProcess(0);
}

// Types the mnemonic of "&Další" into the open menu, which opens that submenu.
static void CALLBACK type_submenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (WGD_app && WGD_app->main_window) PostMessageW(WGD_app->main_window->window, WM_CHAR, L'd', 0);
}

static void CALLBACK stage_shot(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    C_SAMPLER* m = WGD_app ? (C_SAMPLER*)WGD_app->main_window : nullptr;
    if (!m || !m->window) return;
    SetTimer(nullptr, 0, 10000, end_shot);
    if (wcsstr(command_line, L"-floating")) SAMPLER_open_floating(m);
    if (wcsstr(command_line, L"-table")) BW_post_screen_replace(m->window, SAMPLER_TABLE);
    if (wcsstr(command_line, L"-menu")) {
        SetForegroundWindow(m->window);
        PostMessageW(m->window, WM_SYSCOMMAND, SC_KEYMENU, 's');
        if (wcsstr(command_line, L"-submenu")) SetTimer(nullptr, 0, 1000, type_submenu);
    }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR arguments, int) {
    command_line = arguments ? arguments : L"";
    if (*command_line) SetTimer(nullptr, 0, 1500, stage_shot);
    DLL_restrict_search();
    WE_set_presenter(WE_window_presenter());
    PFU_menu_text = MSG_menu_text;
    PFU_help_text = MSG_help_text;
    if (!SAMPLER_register_functions(PFU_registry)) return 1;
    CO_load_system(WCO_store);
    return WGD_run_with(instance, SAMPLER_new);
}
