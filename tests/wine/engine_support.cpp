/*
 * Writes small distributions, runs installation stages on them inside the test process and reads
 * back the files they leave. An ENGINE resets the process-wide INST_state and WCO_store and puts
 * its own form on screen, so two must not live at once. Tests either call run() or use
 * enter_target() and then single stages; both ways end in after_run(), which closes the files. Two
 * guard classes keep registry keys and shell folders from carrying over between tests.
 */
#include "wine/engine_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/co.h"
#include "common/file.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/ifl.h"
#include "inst/urec.h"
#include "support/run.h"
#include "swin/wco.h"

namespace fs = std::filesystem;

const char TEST_USER[] = "Zkušební uživatel";

void TEST_FORM::set_info_line(int16_t id, const char* text) {
    EXPECT_TRUE(id >= INST_INFO_FIRST && id <= INST_INFO_LAST) << id;
    // EXPECT_TRUE only reports, so this return is what keeps a bad id from indexing outside lines;
    // id 20 lands in lines[2].
    if (id < INST_INFO_FIRST || id > INST_INFO_LAST) return;
    lines[id - INST_INFO_FIRST] = text;
    if (id == INST_INFO_FIRST && *text) installing.push_back(text);
    if (on_line) on_line(id, text);
}

ENGINE::ENGINE(const std::string& source, const std::string& target) {
    INST_state = INST_STATE{};
    // The destructor leaves the store alive, so values a previous test loaded into it are dropped
    // here.
    if (WCO_store) WCO_delete(WCO_store);
    WCO_new(WCO_store);
    CO_load_system(WCO_store);
    IFL_create(&params);
    ST_copy(params->source, source.c_str(), IFL_PATH_MAX);
    ST_copy(params->target, target.c_str(), IFL_PATH_MAX);
    INST_set_screen(&form);
}

ENGINE::~ENGINE() {
    // Must come first: it closes the list through params and the INST.LST handle kept in
    // INST_state, and the next two lines discard both.
    after_run();
    IFL_destroy(&params);
    INST_state = INST_STATE{};
}

int16_t ENGINE::run() {
    int16_t result = INST_run(params);
    after_run();
    return result;
}

// Runs again from the destructor after run() or a direct call, so each step has to cope with
// nothing being open.
void ENGINE::after_run() {
    if (INST_state.list_file) {
        FILE_close(INST_state.list_file, 0);
        FILE_delete(INST_state.list_file);
    }
    INST_close_uninstall_record();
    if (params) IFL_close(params);
}

// A failed ASSERT_TRUE leaves only this method; the calling test goes on with the state half made.
void ENGINE::enter_target() {
    make_dirs(params->target);
    ASSERT_TRUE(SetCurrentDirectoryW(W(params->target).c_str()));
    put(std::string(params->target) + "DISKLIST.LST", slurp(std::string(params->source) + "DISKLIST.LST"));
    INST_state.params = params;
    // The earlier stages have read the list's header.
    IFL_open(params);
    INST_open_uninstall_record();
    FILE_OBJ* list = nullptr;
    // The bare name resolves against the current directory, so the switch to the target must
    // already have happened.
    ASSERT_TRUE(FILE_new(list, "INST.LST") && FILE_open(list, FILE_TEXT_WRITE));
    // From here INST_state owns the file, and after_run() closes and deletes it.
    INST_state.list_file = list;
}

// Names are not checked, which lets tests write lists the installer must refuse. The file name is
// appended directly, so dir must end in a backslash.
void write_list(const std::string& dir, const std::vector<ENTRY>& entries, int16_t packed) {
    DISKLIST_HEADER h = {};
    ST_copy(h.user, TEST_USER, IFL_USER_MAX);
    h.count = (int16_t)entries.size();
    h.set = TEST_SET;
    h.packed = packed;
    // Also receives the header, which therefore must not be larger than an entry.
    unsigned char raw[DISKLIST_ENTRY_SIZE];
    DISKLIST_encode_header(h, raw);
    std::string data((const char*)raw, DISKLIST_HEADER_SIZE);
    for (const ENTRY& e : entries) {
        DISKLIST_ENTRY d = {};
        ST_copy(d.name, e.name.c_str(), IFL_NAME_MAX);
        ST_copy(d.stored, e.stored.c_str(), IFL_NAME_MAX);
        ST_copy(d.dir, e.dir.c_str(), IFL_NAME_MAX);
        d.size = e.size;
        d.disk = e.disk;
        ST_copy(d.description, e.description.c_str(), IFL_DESC_MAX);
        DISKLIST_encode_entry(d, raw);
        data.append((const char*)raw, DISKLIST_ENTRY_SIZE);
    }
    put(dir + "DISKLIST.LST", data);
}

void write_label(const std::string& dir, int disk, int set, const std::string& user) {
    // Index 0 gives A.VXL with "DISK: 1", index 1 gives B.VXL with "DISK: 2".
    put(dir + std::string(1, (char)('A' + disk)) + ".VXL",
        "DISK: " + std::to_string(disk + 1) + "\r\nDISK_SET: " + std::to_string(set) + "\r\nUSER: " + user + "\r\n");
}

long run_kdist(const std::string& out_dir, const std::vector<std::string>& manifest, const std::string& options) {
    std::string text;
    for (const std::string& line : manifest)
        text += WIDE_to_utf8(line.c_str()) + "\n";
    std::string manifest_path = temp_path() + "\\manifest.txt";
    put(manifest_path, text);
    // options goes in unquoted and may hold several switches. A backslash at the end of out_dir
    // would escape the closing quote.
    std::string args = "--quiet --out \"" + out_dir + "\" " + options + " \"" + manifest_path + "\"";
    return run_program(build_dir() + L"kdist.exe", W(args), W(temp_path()), 60000);
}

std::vector<RECORD> read_records(const std::string& path) {
    std::string data = slurp(path);
    EXPECT_EQ(0u, data.size() % UNINST_RECORD_SIZE) << path;
    std::vector<RECORD> out;
    // Decodes whole records only; a partial one at the end is reported above and then left out.
    for (size_t at = 0; at + UNINST_RECORD_SIZE <= data.size(); at += UNINST_RECORD_SIZE) {
        UNINST_RECORD r;
        UNINST_decode((const unsigned char*)data.data() + at, r);
        out.push_back({r.kind, r.text});
    }
    return out;
}

void PrintTo(const RECORD& r, std::ostream* out) {
    *out << r.kind << " " << WIDE_to_utf8(r.text.c_str());
}

std::string show(const std::vector<RECORD>& records) {
    std::string s;
    for (const RECORD& r : records)
        s += std::to_string(r.kind) + " " + WIDE_to_utf8(r.text.c_str()) + "\n";
    return s;
}

// "a\r\n\r\nb" gives "a", "" and "b(no CR LF)"; the mark makes a missing final line end fail a
// comparison. A final CR LF adds no empty line.
std::vector<std::string> read_lines(const std::string& path) {
    std::string data = slurp(path);
    std::vector<std::string> out;
    size_t at = 0;
    while (at < data.size()) {
        size_t end = data.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(data.substr(at) + "(no CR LF)");
            break;
        }
        out.push_back(data.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

void SUITE_KEYS_GONE::remove() {
    for (const wchar_t* k : {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VXL5.EXE",
                             L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan", L"SOFTWARE\\VXL"})
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, k);
    for (const wchar_t* k : {L".d32", L".s32", L".l32", L"d32_file", L"s32_file", L"l32_file"})
        RegDeleteTreeW(HKEY_CLASSES_ROOT, k);
}

static const wchar_t SHELL_FOLDERS[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
static const wchar_t USER_SHELL_FOLDERS[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
SHELL_FOLDERS_AWAY::SHELL_FOLDERS_AWAY(const std::string& root) : root(root) {
    programs = root + "\\Nabídka\\Programs";
    desktop = root + "\\Plocha";
    app_data = root + "\\Data";
    quick_launch = app_data + "\\Microsoft\\Internet Explorer\\Quick Launch";
    remove_tree(root);
    // app_data is missing here because it is made as a parent of quick_launch.
    for (const std::string* d : {&programs, &desktop, &quick_launch})
        make_dirs(*d);
    struct VALUE {
        HKEY root;
        const wchar_t* name;
        const std::string* path;
    } values[] = {{HKEY_LOCAL_MACHINE, L"Common Programs", &programs},
                  {HKEY_CURRENT_USER, L"Programs", &programs},
                  {HKEY_CURRENT_USER, L"Desktop", &desktop},
                  {HKEY_CURRENT_USER, L"AppData", &app_data}};
    // The shell rewrites the legacy values from the user's choices, so both are set.
    for (const wchar_t* key : {SHELL_FOLDERS, USER_SHELL_FOLDERS})
        for (const VALUE& v : values) {
            SAVED s = {v.root, key, v.name, L"", false, REG_SZ};
            wchar_t data[2048];
            // One character is held back so that the terminator written below fits even after a
            // full read. RRF_NOEXPAND keeps variables such as %USERPROFILE% unexpanded, so the
            // original text can be restored.
            DWORD size = sizeof data - sizeof(wchar_t);
            if (RegGetValueW(v.root, key, v.name, RRF_RT_ANY | RRF_NOEXPAND, &s.type, data, &size) == ERROR_SUCCESS) {
                data[size / sizeof(wchar_t)] = 0;
                s.value = data;
                s.present = true;
            }
            saved.push_back(s);
            std::wstring path = W(*v.path);
            // Comparing addresses is enough, as key is one of these two arrays. The size counts
            // bytes with the terminator: 4 characters make 10.
            reg_put(v.root, key, v.name, key == SHELL_FOLDERS ? REG_SZ : REG_EXPAND_SZ, path.c_str(),
                    (DWORD)((path.size() + 1) * sizeof(wchar_t)));
        }
}

SHELL_FOLDERS_AWAY::~SHELL_FOLDERS_AWAY() {
    for (const SAVED& s : saved) {
        // A value that did not exist before is deleted, not left behind empty.
        if (s.present)
            reg_put(s.root, s.key, s.name, s.type, s.value.c_str(), (DWORD)((s.value.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteKeyValueW(s.root, s.key, s.name);
    }
    // Windows does not remove a process's current directory, and a run may have left it below
    // root.
    SetCurrentDirectoryW(L"C:\\");
    remove_tree(root);
}
