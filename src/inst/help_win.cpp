#include <windows.h>

#include <cstdio>
#include <string>

#include "common/fe.h"
#include "common/hold.h"
#include "inst/inst.h"
#include "inst/urec.h"
#include "win/we.h"

static const char SRC[] = "inst";

// The maker's web address that the help notices end with; a build may set its own.
#ifndef KORVAN_MAKER_WEB
#define KORVAN_MAKER_WEB "https://www.korvan.cz/"
#endif
static const char MAKER_WEB[] = KORVAN_MAKER_WEB;

enum { PATH_BUF = IFL_PATH_MAX + 64 };

// The HTML Help control, from the system directory only: a planted copy elsewhere on the
// search path must not stand in for it.
static HMODULE load_help_control() {
    HMODULE m = LoadLibraryExW(L"HHCTRL.OCX", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (m || GetLastError() != ERROR_INVALID_PARAMETER) return m;
    // Systems without the search flags get the full path.
    wchar_t dir[MAX_PATH + 1];
    UINT n = GetSystemDirectoryW(dir, MAX_PATH + 1);
    if (!n || n > MAX_PATH) return nullptr;
    std::wstring path = std::wstring(dir) + L"\\HHCTRL.OCX";
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

int16_t INST_check_help() {
    if (WE_BROKEN(!INST_state.params)) return 0;
    if (HOLD_MODULE(load_help_control())) return 1;
    char package[PATH_BUF];
    snprintf(package, sizeof package, "%shhlppack\\hhupd.exe", INST_state.params->target);
    // The notices are longer than a formatted report may be.
    char text[512];
    if (!FE_exists(package)) {
        snprintf(text, sizeof text,
                 "Nebyla nalezena knihovna HHCTRL.OCX. Pro práci s nápovědou je třeba nainstalovat aplikaci HTML HELP "
                 "(Microsoft). Servisní balíček HHUPD.EXE lze získat zdarma na serverech firmy Microsoft nebo na našem "
                 "serveru %s ",
                 MAKER_WEB);
        WE_notice(text);
        return 1;
    }
    if (!WE_yes_no("Nebyla nalezena knihovna HHCTRL.OCX. Pro práci s nápovědou je třeba nainstalovat aplikaci HTML "
                   "HELP (Microsoft). Má se nyní spustit instalace tohoto servisního balíčku?")) {
        snprintf(text, sizeof text,
                 "Do systému je třeba doinstalovat aplikaci HTML HELP (Microsoft). Servisní balíček HHUPD.EXE lze "
                 "získat zdarma na serverech firmy Microsoft nebo na našem serveru %s ",
                 MAKER_WEB);
        WE_notice(text);
    } else if (INST_run_program(package, nullptr, nullptr) == -1) {
        // Its exit code is the package's own business.
        WE_error("Chyba při spuštění instalace HTML Help - hhupd.exe (soubor nenalezen?)");
    }
    return 1;
}

int16_t INST_make_function_list() {
    if (WE_BROKEN(!INST_state.params)) return 0;
    const char* target = INST_state.params->target;
    char drive[3] = {target[0], target[0] ? target[1] : '\0', 0};
    char exe_dir[PATH_BUF], program[PATH_BUF];
    snprintf(exe_dir, sizeof exe_dir, "%sEXE", target);
    snprintf(program, sizeof program, "%sEXE\\VXL5.EXE", target);

    FE_set_drive(target[0]);
    if (!FE_set_dir(exe_dir)) {
        WE_error_f("Nelze změnit adresář na disku %s", drive);
        return 0;
    }
    // The program writes PFU_LIST.PFU into its current directory. It is recorded first, and
    // stays recorded after a failure: the program may have left a partial list behind.
    UNINST_add_file(target, "EXE", "PFU_LIST.PFU");
    int16_t ok = INST_run_program(program, "$f", exe_dir) == 0;
    if (!ok) WE_error("Chyba při vytvoření seznamu konfiguračního seznamu funkcí");
    // Back to the target directory, which the procedure's later steps expect.
    if (!FE_set_dir("..")) {
        WE_error_f("Nelze změnit adresář na disku %s", drive);
        return 0;
    }
    return ok;
}
