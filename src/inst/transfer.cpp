// The transfer stage: every listed file from the distribution into the target.
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/fe.h"
#include "common/file.h"
#include "common/fpipe.h"
#include "common/st.h"
#include "inst/inst.h"
#include "inst/ipath.h"
#include "inst/plan.h"
#include "inst/urec.h"
#include "pack/copy.h"
#include "win/we.h"
#include "zip/zip_util.h"

static const char SRC[] = "inst";

static const char MSG_COPY[] = "Kopíruje se %s -> %s ...";
static const char MSG_COPY_FAILED[] = "Chyba při kopírování souboru %s";

int16_t INST_show_entry() {
    C_INST_FORM* form = INST_state.screen;
    const INST_PARAMS* p = INST_state.params;
    if (!form || !p) return 1;
    char line[INST_PATH_SIZE], path[INST_PATH_SIZE];
    INST_entry_path(path, p->name);
    ST_copy(line, "Instaluje se  : ", 0);
    ST_append(line, path, 80);
    form->set_info_line(18, line);
    snprintf(line, sizeof line, "Popis souboru : %s", p->description);
    form->set_info_line(19, line);
    snprintf(line, sizeof line, "Číslo diskety : %d", p->disk + 1);
    form->set_info_line(20, line);
    return 1;
}

void (*INST_bytes_hook)(uint64_t done, uint64_t size) = nullptr;

// The current file's copy was stopped by a confirmed abort: no failure to report.
static bool stopped_inside = false;

// Hands the bytes done inside the current file to the hook, with the listed size, and is
// the abort's checkpoint inside a file, so that a large or the last file does not keep
// the question waiting.
static bool bytes_done(uint64_t done) {
    if (INST_bytes_hook && INST_state.params) INST_bytes_hook(done, INST_state.params->size);
    if (!INST_abort_requested()) return true;
    stopped_inside = true;
    return false;
}

// During the transfer of a packed distribution the unpacked files are written by a thread
// of their own, while the next entry is read and unpacked. What needs a file to be complete
// (its INST.LST line, a variant's rename, the end of the transfer) or gone (taking back its
// records) waits for the writer; a file the writer could not make stops the run.
namespace {
struct PENDING {        // an entry whose file went to the writer
    INST_PARAMS entry;  // its INST.LST line
    std::string source; // the failure's message
    int32_t mark;       // its first record
    uint32_t file;      // the writer's number of its file
};
FILE_PIPE* pipe = nullptr;
std::deque<PENDING> pending;
bool failure_reported = false;
} // namespace

// Writes the INST.LST lines of the pending entries whose files the writer has ended,
// waiting for all when `wait`. A failed file is reported, its records and those of every
// entry after it are taken back (none of their files remain), and 0 is returned.
static int16_t settle(bool wait) {
    if (!pipe) return 1;
    if (wait) pipe->drain();
    FILE_PIPE::FAILURE f = pipe->failure();
    uint32_t ended = pipe->files_ended();
    while (!pending.empty() && pending.front().file < ended && !(f.failed && pending.front().file == f.file)) {
        IFL_write_inst_line(INST_state.list_file, &pending.front().entry);
        pending.pop_front();
    }
    if (!f.failed) return 1;
    if (failure_reported) return 0;
    failure_reported = true;
    pipe->drain();
    FILE_report_write_failure(f.name.c_str(), f.creating, f.full);
    if (!pending.empty()) {
        WE_error_f(MSG_COPY_FAILED, pending.front().source.c_str());
        UNINST_withdraw(pending.front().mark);
    }
    pending.clear();
    return 0;
}

int16_t INST_unpack(const char* packed, const char* unpacked) {
    if (WE_BROKEN(!packed || !unpacked)) return 0;
    C_ZIP zip;
    // The listed size bounds what a packed file may unpack to.
    int64_t expected = INST_state.params ? (int64_t)INST_state.params->size : -1;
    if (zip.decompress_file(packed, unpacked, bytes_done, expected, pipe)) return 1;
    int16_t code = zip.last_error();
    if (code == ZIP_STOPPED) return 0;
    // The writer's failure is reported when the transfer settles with it.
    if (pipe && pipe->failure().failed) return 0;
    // A file that cannot be read or written is the copy's failure and stops the run;
    // damaged data loses this entry only.
    if (code == ZIP_FILE_ERROR || code == ZIP_MEMORY_ERROR) {
        WE_error_f(MSG_COPY_FAILED, packed);
        return 0;
    }
    WE_error((std::string("Soubor ") + IPATH_shorten(packed, 120) + " je poškozen a nebude nainstalován:\n" +
              C_ZIP::ZIP_error_text(code))
                 .c_str());
    return -1;
}

int16_t INST_copy_recorded(const char* from, const char* to, COPY_PROGRESS progress) {
    WE_message_f(MSG_COPY, from, to);
    // Recorded before it is made; the record goes again when the copy fails.
    int32_t mark = UNINST_mark();
    UNINST_add_file(to);
    stopped_inside = false;
    if (COPY_file(from, to, progress)) return 1;
    UNINST_withdraw(mark);
    if (!stopped_inside) WE_error_f(MSG_COPY_FAILED, from);
    return 0;
}

// Finds the stored file, asking for the entry's diskette when the medium lacks it.
// 1: present, 0: stop the run, -1: skip the entry.
static int16_t find_source(const char* source) {
    if (!FE_exists(source)) {
        INST_state.disk = INST_state.params->disk;
        for (;;) {
            char text[40];
            snprintf(text, sizeof text, "Vlož DISK%d", INST_state.disk + 1);
            WE_notice(text);
            if (INST_check_disk_label()) break;
            if (!WE_yes_no("Zkusit znovu")) return 0;
        }
    }
    if (FE_exists(source)) return 1;
    // The whole question, whatever the path's length: its last word is what Yes answers.
    return WE_yes_no((std::string("Soubor ") + IPATH_shorten(source, 120) + " nenalezen, vynechat").c_str()) ? -1 : 0;
}

static bool variant_name(const char* name) {
    static const char* const VARIANTS[] = {"VARIA.EXE", "VARIB.EXE", "VARIC.EXE", "VARID.EXE"};
    char upper[IFL_NAME_MAX + 1];
    ST_copy(upper, name, IFL_NAME_MAX);
    ST_upper(upper);
    for (const char* v : VARIANTS)
        if (strcmp(upper, v) == 0) return true;
    return false;
}

// One entry of a packed distribution, unpacked from the distribution straight into its
// place: no packed copy and no unpacked file at the target's top level are made any more,
// but their records stay (older uninstallers expect them, and they cost nothing). Every
// record is written before the file it names is made; those of a file that could not be
// made are taken back with the half-made file. 1 installed, 0 stop, -1 skipped.
static int16_t transfer_packed(const char* source, const char* installed) {
    const INST_PARAMS* p = INST_state.params;
    int32_t mark = UNINST_mark();
    UNINST_gather();
    UNINST_add_file(p->target, p->stored);
    // An entry with damaged data used to leave its packed copy, recorded, and nothing else.
    int32_t damaged_mark = UNINST_mark();
    UNINST_add_file(p->target, p->name);
    if (strcmp(p->dir, ".") != 0) UNINST_add_file(installed);
    UNINST_send();
    WE_message_f("Rozbaluje se %s ...", source);
    if (pipe) pending.push_back({*p, source, mark, pipe->files_begun()});
    int16_t done = INST_unpack(source, installed);
    if (pipe) {
        if (done > 0) return settle(false);
        // The half-made file goes first, then its records; a failure of the writer's
        // (this file's or an earlier one's) is what stops the run.
        pipe->drain();
        if (pipe->failure().failed) return settle(true);
        pending.pop_back();
        settle(true);
    }
    if (done <= 0) UNINST_withdraw(done < 0 ? damaged_mark : mark);
    return done;
}

// The copy and unpack buffers serve every file of the transfer and go with it.
namespace {
struct TRANSFER_BUFFERS {
    ~TRANSFER_BUFFERS() {
        delete pipe; // after what was handed to it is written
        pipe = nullptr;
        pending.clear();
        COPY_release_buffer();
        C_ZIP::release_blocks();
    }
};
} // namespace

// The entries the last transfer left out, below the target; set when an essential file is
// not in its place after it.
static std::vector<std::string> skipped;
static int16_t essential_lost = 0;

const std::vector<std::string>& INST_skipped_files() {
    return skipped;
}

int16_t INST_essential_missing() {
    return essential_lost;
}

// Every essential file of the list in its place; the message names the first that is not.
static int16_t essentials_present(const std::vector<std::string>& essentials) {
    for (const std::string& path : essentials) {
        if (FE_exists(path.c_str())) continue;
        WE_error((std::string("Soubor ") + IPATH_shorten(path, 120) +
                  " nebyl nainstalován. Bez hlavního programu a odinstalačního programu nelze systém Korvan "
                  "nainstalovat.\nInstalace se ruší, co vytvořila, bude odstraněno.")
                     .c_str());
        essential_lost = 1;
        return 0;
    }
    return 1;
}

static int16_t transfer_entries();

int16_t INST_transfer() {
    TRANSFER_BUFFERS buffers;
    // Whatever ended the transfer, the files handed to the writer are complete (or gone)
    // and listed when it returns.
    int16_t result = transfer_entries();
    return settle(true) ? result : 0;
}

static int16_t transfer_entries() {
    skipped.clear();
    essential_lost = 0;
    std::vector<std::string> essentials;
    INST_PARAMS* p = INST_state.params;
    if (WE_BROKEN(!p)) return 0;
    INST_state.disk = 0;
    if (!INST_check_disk_label()) return 0;
    // The sizes first, so that a progress bar is measured over the whole transfer.
    INST_state.list_bytes = INST_state.bytes_before = INST_state.bytes_installed = 0;
    if (IFL_open(p))
        while (IFL_next(p))
            INST_state.list_bytes += p->size;
    if (!IFL_open(p)) {
        if (!IFL_list_unusable(p)) WE_error_f("Chybná cesta/soubor nenalezen: %s", "DISKLIST.LST");
        return 0;
    }
    for (; IFL_next(p); INST_state.bytes_before += p->size) {
        INST_show_entry();
        char source[INST_PATH_SIZE], installed[INST_PATH_SIZE];
        INST_join(source, p->source, p->stored);
        INST_entry_path(installed, p->name);
        std::string relative = installed + strlen(p->target);
        if (PLAN_essential(p->name)) {
            char kept[INST_PATH_SIZE];
            INST_entry_path(kept, PLAN_key(p->name) == "KREMOVE.EXE" ? p->name : "VXL5.EXE");
            essentials.push_back(kept);
        }
        int16_t found = find_source(source);
        if (found == 0) return 0;
        if (found < 0) {
            skipped.push_back(relative);
            continue;
        }
        if (INST_abort_requested()) return 0;
        if (p->packed) {
            // The writer starts with the first packed entry; without its thread the files
            // are written in place.
            if (!pipe) {
                std::unique_ptr<FILE_PIPE> started(new FILE_PIPE);
                if (started->start()) pipe = started.release();
                failure_reported = false;
            }
            int16_t done = transfer_packed(source, installed);
            if (done == 0) return 0;
            if (done < 0) {
                skipped.push_back(relative);
                continue;
            }
        } else {
            // INST.LST keeps the list's order.
            if (!settle(true)) return 0;
            if (!INST_copy_recorded(source, installed, bytes_done)) return 0;
        }
        bool listed = pipe && p->packed; // its line comes when its file is complete
        if (variant_name(p->name)) {
            if (!settle(true)) return 0; // the file is renamed once it is there
            char main_exe[INST_PATH_SIZE];
            INST_entry_path(main_exe, "VXL5.EXE");
            UNINST_add_file(main_exe);
            FE_delete(main_exe);
            FE_rename(installed, main_exe);
        }
        if (!listed) IFL_write_inst_line(INST_state.list_file, p);
        INST_state.bytes_installed += p->size;
    }
    if (!settle(true)) return 0;
    if (IFL_list_unusable(p)) return 0;
    // A press during the last file's final block is asked here, before the later stages.
    if (INST_abort_requested()) return 0;
    if (!essentials_present(essentials)) return 0;
    INST_clear_info();
    WE_message("");
    return 1;
}
