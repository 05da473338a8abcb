// The installation engine on a distribution, as the installer's form runs it, for the
// benchmark: a stand-in form, questions answered yes, errors on standard error, status
// lines dropped. Usage: engine_run DIST\ TARGET\   (both ending in a backslash)
#include <windows.h>

#include <cstdio>

#include "floor.h"
#include "common/co.h"
#include "common/file.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/ifl.h"
#include "inst/inst.h"
#include "inst/urec.h"
#include "swin/wco.h"
#include "win/we.h"

namespace {

class FORM : public C_INST_FORM {
public:
    void set_info_line(int16_t, const char*) override {}
};

class YES : public C_WEP {
public:
    int errors = 0;
    void box(WE_BOX, const char* title, const char* text) override {
        errors++;
        fprintf(stderr, "%s: %s\n", WIDE_to_utf8(title ? title : "").c_str(), WIDE_to_utf8(text).c_str());
    }
    int16_t ask(WE_ASK, const char*, const char*) override { return WE_RES_OK; }
    // With KORVAN_BENCH_TRACE set, every status line with the milliseconds since the start,
    // to see which stage the time goes to.
    bool trace = GetEnvironmentVariableW(L"KORVAN_BENCH_TRACE", nullptr, 0) != 0;
    DWORD started = GetTickCount();
    void message(const char* text) override {
        if (trace) fprintf(stderr, "%6lu ms  %s\n", (unsigned long)(GetTickCount() - started), WIDE_to_utf8(text).c_str());
    }
    void beep(int, int) override {}
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    YES presenter;
    WE_set_presenter(&presenter);
    FORM form;
    if (WCO_store) WCO_delete(WCO_store);
    WCO_new(WCO_store);
    CO_load_system(WCO_store);
    INST_PARAMS* params = nullptr;
    if (!IFL_create(&params)) return 1;
    ST_copy(params->source, WIDE_n(argv[1]).c_str(), IFL_PATH_MAX);
    ST_copy(params->target, WIDE_n(argv[2]).c_str(), IFL_PATH_MAX);
    params->desktop_icon = 1;
    // A fresh Wine prefix has no quick-launch folder, and the installer makes none.
    params->quick_launch_icon = 0;
    INST_set_screen(&form);
    int16_t done = INST_run(params);
    // What the form does after a run.
    if (INST_state.list_file) {
        FILE_close(INST_state.list_file, 0);
        FILE_delete(INST_state.list_file);
    }
    INST_close_uninstall_record();
    IFL_close(params);
    IFL_destroy(&params);
    floor_bench::print_figures("engine");
    return done && !presenter.errors ? 0 : 1;
}
