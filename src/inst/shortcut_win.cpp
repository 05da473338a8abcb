/*
 * Builds the installer's shell links through COM and places them in the Start menu, on the desktop
 * and in the quick launch bar. Each of the three placing functions reads its folder from the
 * registry, makes it the current directory and then creates links by bare name. That order
 * matters, because the link name is resolved against the current directory when it is saved.
 * Links, and the menu folder made for them, are entered in the uninstall record before they are
 * created. A missing program file is reported but does not stop the link.
 */
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/co.h"
#include "common/fe.h"
#include "common/hold.h"
#include "common/wide.h"
#include "inst/inst.h"
#include "inst/reg.h"
#include "inst/urec.h"
#include "win/we.h"

static const char SRC[] = "inst";

// Room for a target path and anything appended to it.
enum { PATH_BUF = IFL_PATH_MAX + 64 };

static const char SHELL_FOLDERS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// IPersistFile wants a full path; the link names are relative to the current directory.
static std::wstring full_path(const char* name) {
    std::wstring w = WIDE_w(name);
    // With no buffer the call returns the length including the terminator, with one it returns the
    // length without it: "C:\A\B.LNK" gives 11, then 10. A second result of n or more means the
    // buffer was too small, so the name is returned as given.
    DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (!n) return w;
    std::wstring full(n, L'\0');
    DWORD got = GetFullPathNameW(w.c_str(), n, &full[0], nullptr);
    if (!got || got >= n) return w;
    full.resize(got);
    return full;
}

// Returns 0 only for a missing argument. COM failures are shown to the user and still give 1.
int16_t INST_make_shortcut(const char* link, const char* program, const char* description, const char* work_dir) {
    if (WE_BROKEN(!link || !program || !description || !work_dir)) return 0;
    // S_FALSE (already initialised) must be balanced as well; a thread in another mode must not be.
    COM_SCOPE com;
    // Declared after com, so it is destroyed first and the interface is released while COM is
    // still initialised.
    HOLD_COM<IShellLinkW> shell_link;
    // The wide interface, so that Czech names and paths are right whatever the system's code page.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell_link.out()))) {
        WE_error("Nelze vytvořit zástupce");
    } else {
        HOLD_COM<IPersistFile> file;
        if (SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, file.out()))) {
            std::wstring name = full_path(link);
            // An existing shortcut is updated in place; a missing one is made anew.
            file->Load(name.c_str(), STGM_READ);
            // The fields are set after Load, which would otherwise overwrite them with the stored
            // ones. A setter that fails is reported and the rest still go ahead.
            if (FAILED(shell_link->SetPath(WIDE_w(program).c_str())))
                WE_error_f("Chyba při nastavování cesty zástupce %s", description);
            if (FAILED(shell_link->SetDescription(WIDE_w(description).c_str())))
                WE_error_f("Chyba při nastavování popisu zástupce %s", description);
            if (FAILED(shell_link->SetWorkingDirectory(WIDE_w(work_dir).c_str())))
                WE_error_f("Chyba při nastavování pracovního adresáře %s", description);
            if (FAILED(file->Save(name.c_str(), TRUE))) WE_error_f("Chyba při ukládání zástupce %s", description);
        }
    }
    return 1;
}

// Selects the registry root and value name for the Start menu folder.
enum FAMILY { FAMILY_NT, FAMILY_98, FAMILY_95, FAMILY_OTHER };

static FAMILY platform_family() {
    OSVERSIONINFOW v = {};
    // The size must be filled in before the call, or the query fails.
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExW(&v)) return FAMILY_OTHER;
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) return FAMILY_NT;
    // Windows 95 is version 4.0 and 98 is 4.10, so a nonzero minor version counts as 98; so does
    // Me with 4.90.
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return v.dwMinorVersion != 0 ? FAMILY_98 : FAMILY_95;
    return FAMILY_OTHER;
}

// The path must be in a buffer of PATH_BUF bytes. "C:\Menu" and "Korvan" give "C:\Menu\Korvan"; a
// path already ending in a backslash gets no second one.
static void append_dir(char* path, const char* tail) {
    size_t n = strlen(path);
    snprintf(path + n, PATH_BUF - n, "%s%s", n && path[n - 1] == '\\' ? "" : "\\", tail);
}

static void main_description(char* text, size_t size) {
    // Versions 8, 5 and 12 would end the text with "8.005-012".
    snprintf(text, size, "Korvan - Návrhový systém pro elektroniku %d.%03d-%03d", CO_system.version_major,
             CO_system.version_minor, CO_system.version_build);
}

// The main program's shortcut, as in the Start menu; the current directory is its folder.
static void main_shortcut(const char* folder) {
    const char* target = INST_state.params->target;
    char program[PATH_BUF], description[200], work_dir[PATH_BUF];
    // No separator is added, so program_dir, like target below, has to end in a backslash.
    snprintf(program, sizeof program, "%sVXL5.EXE", CO_system.program_dir);
    snprintf(work_dir, sizeof work_dir, "%sNavrhy", target);
    main_description(description, sizeof description);
    // Made anyway, so that it works once the file is supplied.
    if (!FE_exists(program)) WE_error("Nelze najít spustitelný program systému Korvan");
    // The record gets folder and name, the link call only the name; both mean the same file
    // because folder is current.
    UNINST_add_file(folder, "Korvan.LNK");
    INST_make_shortcut("Korvan.LNK", program, description, work_dir);
}

static bool params_ready() {
    if (INST_state.params) return true;
    WE_internal_error(SRC, __LINE__);
    return false;
}

int16_t INST_start_menu() {
    if (!params_ready()) return 0;
    WE_message("Aktualizace nabídky Start ...");
    char folder[PATH_BUF];
    bool found = false;
    switch (platform_family()) {
    case FAMILY_NT:
        // The limit leaves 64 bytes of the buffer free for append_dir. NT uses the menu shared by
        // all users, the other families the current user's.
        found = REG_get_value(REG_HKLM, SHELL_FOLDERS, "Common Programs", folder, IFL_PATH_MAX);
        if (!found) WE_error("Windows NT - Nelze zjistit adresář nabídky Start|Programy");
        break;
    case FAMILY_98:
        found = REG_get_value(REG_HKCU, SHELL_FOLDERS, "Programs", folder, IFL_PATH_MAX);
        if (!found) WE_error("windows 98 - Nelze zjistit adresář nabídky Start|Programy");
        break;
    case FAMILY_95:
        found = REG_get_value(REG_HKCU, SHELL_FOLDERS, "Programs", folder, IFL_PATH_MAX);
        if (!found) WE_error("Windows 95 - Nelze zjistit adresář nabídky Start|Programy");
        break;
    case FAMILY_OTHER:
        WE_error("Neznámá verze operačního systému¨\nNelze zjistit adresář nabídky Start|Programy");
        break;
    }
    // Without a value folder holds nothing usable; the message has already been shown.
    if (!found) return 0;
    append_dir(folder, "Korvan");
    // Recorded before it is made, like the shortcuts in it.
    UNINST_add_dir(folder);
    // It may be there from an earlier installation.
    CreateDirectoryW(WIDE_w(folder).c_str(), nullptr);
    // Also catches a failed CreateDirectoryW, whose result is ignored.
    if (!FE_set_dir(folder)) {
        WE_error_f("Nelze přejít do adresáře %s", folder);
        return 0;
    }

    main_shortcut(folder);

    const char* target = INST_state.params->target;
    char program[PATH_BUF], work_dir[PATH_BUF];
    snprintf(program, sizeof program, "%sCONFIG.EXE", CO_system.program_dir);
    snprintf(work_dir, sizeof work_dir, "%sEXE", target);
    if (!FE_exists(program)) WE_error("Nelze najít konfigurační program systému Korvan");
    UNINST_add_file(folder, "Konfigurace Korvan.LNK");
    INST_make_shortcut("Konfigurace Korvan.LNK", program, "Konfigurace Korvan", work_dir);

    snprintf(program, sizeof program, "%sKREMOVE.EXE", CO_system.program_dir);
    snprintf(work_dir, sizeof work_dir, "%s", target);
    // The working directory goes in without its final backslash: "C:\KORVAN\" becomes "C:\KORVAN".
    size_t n = strlen(work_dir);
    if (n && work_dir[n - 1] == '\\') work_dir[n - 1] = 0;
    if (!FE_exists(program)) WE_error("Nelze najít odinstalační program systému Korvan");
    UNINST_add_file(folder, "Odinstalace Korvan.LNK");
    INST_make_shortcut("Odinstalace Korvan.LNK", program, "Odinstalace Korvan", work_dir);
    return 1;
}

int16_t INST_desktop_icon() {
    // An icon that was not asked for also gives 0, without a message.
    if (!params_ready() || !INST_state.params->desktop_icon) return 0;
    WE_message("Aktualizace pracovní plochy ...");
    char folder[PATH_BUF];
    if (!REG_get_value(REG_HKCU, SHELL_FOLDERS, "Desktop", folder, IFL_PATH_MAX)) {
        WE_error("Nelze zjistit adresář složky Pracovní plocha");
        return 0;
    }
    if (!FE_set_dir(folder)) {
        WE_error_f("Nelze přejít do adresáře %s", folder);
        return 0;
    }
    main_shortcut(folder);
    return 1;
}

int16_t INST_quick_launch_icon() {
    if (!params_ready() || !INST_state.params->quick_launch_icon) return 0;
    WE_message("Aktualizace systémové lišty ...");
    char folder[PATH_BUF];
    if (!REG_get_value(REG_HKCU, SHELL_FOLDERS, "AppData", folder, IFL_PATH_MAX)) {
        WE_error("Nelze zjistit adresář složky Data aplikací");
        return 0;
    }
    // This adds 41 characters and a terminator, within the 64 spare bytes.
    append_dir(folder, "Microsoft\\Internet Explorer\\Quick Launch");
    // The folder is not created here; if it is absent, the user is told and no link is made.
    if (!FE_set_dir(folder)) {
        WE_error_f("Nelze přejít do adresáře %s\nDo systémové lišty nelze doplnit ikonu,\nVáš systém Windows tuto "
                   "funkci nepodporuje.",
                   folder);
        return 0;
    }
    main_shortcut(folder);
    return 1;
}
