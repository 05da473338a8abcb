// What the tests of the uninstaller share: a hand-made installation, the dialog of a running
// kremove, and the Unix side of Wine (symbolic links, case twins, mounts, drive letters),
// which Wine's Windows side cannot make or does not show.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/win_files.h"
#include "uninst/rm_ids.h"

extern const char KRM_BATCH[]; // C:\~VXLRMV~.BAT
extern const char KRM_START_TEXT[];
extern const char KRM_DONE_TEXT[];

// A hand-made installation C:\<name> with the uninstaller in its EXE directory; the test
// writes UNINST.LST with the installer's own writer.
class FAKE_INSTALL {
public:
    std::string target, exe;

    explicit FAKE_INSTALL(const std::string& name, const std::string& exe_name = "EXE");
    ~FAKE_INSTALL();

    std::string at(const std::string& relative) const { return target + "\\" + relative; }
    std::string program() const { return exe + "\\KREMOVE.EXE"; }

    // UNINST.LST in `dir` (the target by default) with the records `adds` writes.
    void record(const std::function<void()>& adds, const std::string& dir = "");

    long run(const wchar_t* args) const { return run_program(W(program()), args, L"", 60000); }
};

// The names a clean-up batch takes in C:\, the first free one: KRM_BATCH, then
// C:\~VXLRM1~.BAT to C:\~VXLRM9~.BAT.
std::vector<std::string> krm_batches();

// The clean-up batches have done their lines (each deletes itself last); `kept` is a file of
// one of their names that is no batch of a removal.
bool krm_batch_done(const std::string& kept = "");

// Installs C:\<name> recording only its two directories, removes it with "-r" and checks
// that the whole installation and the batch in the temporary directory are gone.
void krm_remove_via_temp_batch(const std::string& name);

// An interactive kremove with its dialog.
class DIALOG {
public:
    explicit DIALOG(const std::string& program, const wchar_t* args = L"");
    HWND window = nullptr;
    RUNNING_PROGRAM program;

    std::string state() const { return text(RM_ID_STATE); }
    // The log as the control shows it, without the zero-width spaces kremove adds to keep
    // Wine's text layout from crashing.
    std::string log() const;
    bool enabled(int id) const { return IsWindowEnabled(GetDlgItem(window, id)) != 0; }
    // Presses a button as the user would; OK runs the removal before this returns.
    void press(int id) { SendMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0); }

private:
    std::string text(int id) const;
};

// The Unix side, through Wine's own conversions and Unix programs started from Windows
// (Wine runs them). Names given to Unix programs are ASCII in these tests.
std::string unix_path(const std::string& windows_path);
// Runs a Unix command (a program on the PATH and its arguments, as a shell reads them) and
// waits for its end; its exit code, -1 if it did not end.
long unix_run(const std::string& program, const std::string& args);
// A text as one word for the shell.
std::string sh_quote(const std::string& s);
// A symbolic link `link` (a Windows path) to `target` (a Unix path, absolute or relative).
void unix_symlink(const std::string& target, const std::string& link, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());
// Removes a file, a link (never what it leads to) or a tree from the Unix side.
void unix_remove(const std::string& windows_path);
// The prefix's dosdevices directory (drive letters are links there), as a Unix path.
std::string unix_dosdevices();

// A registry symbolic link `key` below `root` to `target` (a kernel path such as
// "\REGISTRY\MACHINE\SOFTWARE\X"); and its removal as a link.
void reg_make_link(HKEY root, const std::wstring& key, const std::wstring& target, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE());
void reg_delete_link(HKEY root, const std::wstring& key);
bool reg_is_link(HKEY root, const std::wstring& key);
