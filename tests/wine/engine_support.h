// What the installation-engine tests share: a stand-in installer form, the run's set-up
// and clean-up, distributions written by hand or by kdist, and readers of the results.
// Paths are CP1250 texts, as the engine takes them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "inst/inst.h"
#include "support/win_files.h"

// The installer form as the procedure sees it.
class TEST_FORM : public C_INST_FORM {
public:
    std::string lines[4];                // info lines 18 to 21 as they stand
    std::vector<std::string> installing; // every non-empty line 18, in order
    int activations = 0;                 // times the main window was brought back
    std::function<void(int16_t id, const std::string& text)> on_line;

    void set_info_line(int16_t id, const char* text) override;
    void activate_main_window() override { activations++; }
};

// One installer form's parameter block with a source and a target (each ending in a
// backslash). The configuration store is fresh with its defaults; at the end the form's
// after-run closing is done and the state is that of a fresh program again.
class ENGINE {
public:
    TEST_FORM form;
    INST_PARAMS* params = nullptr;

    ENGINE(const std::string& source, const std::string& target);
    ~ENGINE();
    // INST_run, then what the form does after every run.
    int16_t run();
    void after_run();
    // Makes the state of a run that reached the transfer: the target exists and is the
    // current directory, the list's working copy is in it and open, UNINST.LST and INST.LST are open.
    void enter_target();
};

struct ENTRY {
    std::string name, stored, dir;
    uint32_t size;
    int16_t disk;
    std::string description;
};

extern const char TEST_USER[];
enum { TEST_SET = 7 };

// DISKLIST.LST into a directory.
void write_list(const std::string& dir, const std::vector<ENTRY>& entries, int16_t packed = 0);
// A label file for the diskette with index `disk`.
void write_label(const std::string& dir, int disk, int set = TEST_SET, const std::string& user = TEST_USER);
// Runs kdist.exe with the manifest lines and options; its exit code.
long run_kdist(const std::string& out_dir, const std::vector<std::string>& manifest, const std::string& options);

struct RECORD {
    int16_t kind;
    std::string text;
    bool operator==(const RECORD& o) const { return kind == o.kind && text == o.text; }
};
void PrintTo(const RECORD& r, std::ostream* out);
std::vector<RECORD> read_records(const std::string& path);
std::string show(const std::vector<RECORD>& records);
// Lines of a CR LF text file, without their ends.
std::vector<std::string> read_lines(const std::string& path);

// The suite's registry keys are removed before and after.
class SUITE_KEYS_GONE {
public:
    SUITE_KEYS_GONE() { remove(); }
    ~SUITE_KEYS_GONE() { remove(); }
    static void remove();
};

// The shell folders of the prefix point below `root` while the object lives. Wine's own
// shell may hold or make folders there for a while, so each test takes a root of its own.
class SHELL_FOLDERS_AWAY {
public:
    std::string root, programs, desktop, app_data, quick_launch;
    explicit SHELL_FOLDERS_AWAY(const std::string& root);
    ~SHELL_FOLDERS_AWAY();

private:
    struct SAVED {
        HKEY root;
        const wchar_t* key;
        const wchar_t* name;
        std::wstring value;
        bool present;
        DWORD type;
    };
    std::vector<SAVED> saved;
};
