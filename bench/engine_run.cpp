// The installation engine on a distribution, as the installer's form runs it, for the
// benchmark: a stand-in form, questions answered yes, errors on standard error, status
// lines dropped. Usage: engine_run DIST\ TARGET\   (both ending in a backslash)
//
// For the tests of stopped runs it also ends itself abruptly, as a killed installer, where
// the environment says: KORVAN_STOP_RECORD (after the first record whose text contains it
// has reached UNINST.LST), KORVAN_STOP_LINE (at the first status line that begins with it),
// KORVAN_STOP_BYTES (once that many bytes of the transfer are done). Exit code 99.
// KORVAN_PAUSE_LINE with KORVAN_PAUSE_FILE: at the first status line that begins with the
// text, it makes the file and waits (at most a minute) until somebody deletes it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

enum { STOPPED = 99 };

std::string env_text(const wchar_t* name) {
    wchar_t value[1100] = L"";
    DWORD n = GetEnvironmentVariableW(name, value, 1100);
    return n > 0 && n < 1100 ? WIDE_n(value) : std::string();
}

std::string stop_record = env_text(L"KORVAN_STOP_RECORD");
std::string stop_line = env_text(L"KORVAN_STOP_LINE");
uint64_t stop_bytes = strtoull(env_text(L"KORVAN_STOP_BYTES").c_str(), nullptr, 10);
std::string pause_line = env_text(L"KORVAN_PAUSE_LINE");
std::wstring pause_file = WIDE_w(env_text(L"KORVAN_PAUSE_FILE").c_str());

void pause() {
    HANDLE h = CreateFileW(pause_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    for (int i = 0; i < 1200 && GetFileAttributesW(pause_file.c_str()) != INVALID_FILE_ATTRIBUTES; i++)
        Sleep(50);
    pause_line.clear();
}

void stop() {
    TerminateProcess(GetCurrentProcess(), STOPPED);
}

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
        if (!stop_line.empty() && strncmp(text, stop_line.c_str(), stop_line.size()) == 0) stop();
        if (!pause_line.empty() && strncmp(text, pause_line.c_str(), pause_line.size()) == 0) pause();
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
    if (!stop_record.empty())
        UNINST_written_hook = [](int32_t, const UNINST_RECORD& r) {
            if (strstr(r.text, stop_record.c_str())) stop();
        };
    if (stop_bytes)
        INST_bytes_hook = [](uint64_t done, uint64_t) {
            if (INST_state.bytes_before + done >= stop_bytes) stop();
        };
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
