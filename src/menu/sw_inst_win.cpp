// The installer form.
#include "menu/sw_inst.h"

#include <cstdio>

#include <cstring>
#include <mutex>
#include <string>

#include "common/fe.h"
#include "common/mm.h"
#include "common/st.h"
#include "common/wide.h"
#include "inst/ipath.h"
#include "inst/urec.h"
#include "resources/version.h"
#include "swin/fd.h"
#include "swin/sbar.h"
#include "swin/wgd.h"
#include "swin2/umain.h"
#include "common/hold.h"
#include "win/we.h"

static const char SRC[] = "..\\menu\\sw_inst";

// The build data shown on the form.
static const char BUILD_USER[] = "Zkušební uživatel";
static const int32_t BUILD_EDITION = 1;
static const char* const EDITION_LABELS[] = {"Demoverze", "Plná verze", "Školní verze", "Studentská verze",
                                             "Síťová verze"};

// The range check keeps the index inside the five labels. BUILD_EDITION 1 gives "Plná verze"; the
// constructor shows an empty label for a null result.
const char* SW_INST_edition_label(int32_t edition) {
    if (edition < 0 || edition > 4) {
        WE_switch_error(SRC, __LINE__);
        return nullptr;
    }
    return EDITION_LABELS[edition];
}

namespace {
// Widths that follow the page: the page less 100 units; the page right of x less 50 units.
// The info lines and the check boxes take what room there is, so that their texts are not
// cut where the screen font is wider for its size (144 dots per inch, substituted fonts).
enum { PAGE_WIDE = -1, PAGE_REST = -2 };

// On a page of 6000 units, PAGE_WIDE gives 5900, and PAGE_REST at x 1600 gives 6000 - 1600 - 50 =
// 4350. Other widths pass through unchanged.
int32_t width_on(int32_t page, int32_t x, int32_t width) {
    return width == PAGE_WIDE ? page - 100 : width == PAGE_REST ? page - x - 50 : width;
}

// One row of the form's layout, in page units. A null text is a field the constructor or the user
// fills; style 0 adds nothing. The ids recur as plain numbers in the command rows, in READY and in
// the handlers, so renumbering a row means changing those too.
struct CONTROL {
    int32_t id;
    int16_t kind;
    const char* text;
    int32_t x, y, width, height;
    DWORD style;
};

// In keyboard order: 16 comes before 15.
const CONTROL CONTROLS[] = {
    {1, WT_TITLE, "Instalace systému Korvan", 50, 50, PAGE_WIDE, 600, 0},
    {2, WT_STATIC, "Uživatel :", 250, 700, 1300, 210, 0},
    {3, WT_STATIC, nullptr, 1600, 700, 2600, 210, SS_NOPREFIX},
    {4, WT_STATIC, "Verze :", 250, 960, 1300, 210, 0},
    {5, WT_STATIC, nullptr, 1600, 960, 2600, 210, SS_NOPREFIX},
    {6, WT_STATIC, "&Zdrojová cesta :", 250, 1320, 1300, 210, 0},
    {7, WT_EDIT, nullptr, 1600, 1320, 2600, 210, WS_TABSTOP},
    {8, WT_BUTTON, "P&rocházet ...", 4250, 1320, 1300, 210, WS_TABSTOP},
    {9, WT_STATIC, "&Cílová cesta :", 250, 1580, 1300, 210, 0},
    {10, WT_EDIT, nullptr, 1600, 1580, 2600, 210, WS_TABSTOP},
    {11, WT_BUTTON, "Pr&ocházet ...", 4250, 1580, 1300, 210, WS_TABSTOP},
    {12, WT_CHECK, "&Umístit ikonu aplikace na pracovní plochu", 1600, 1940, PAGE_REST, 210, WS_TABSTOP},
    {13, WT_CHECK, "Umístit ikonu aplikace do systémové &lišty", 1600, 2200, PAGE_REST, 210, WS_TABSTOP},
    {14, WT_BUTTON, "&Start instalace", 900, 2560, 1300, 300, WS_TABSTOP},
    {16, WT_BUTTON, "&Přerušit instalaci", 2300, 2560, 1300, 300, WS_TABSTOP},
    {15, WT_BUTTON, "&Konec", 3700, 2560, 1300, 300, WS_TABSTOP},
    {18, WT_STATIC, "1", 900, 3010, PAGE_REST, 210, 0},
    {19, WT_STATIC, "2", 900, 3220, PAGE_REST, 210, 0},
    {20, WT_STATIC, "3", 900, 3430, PAGE_REST, 210, 0},
    {21, WT_STATIC, "4", 900, 3640, PAGE_REST, 210, 0},
};

// show_lines() reads exactly four entries, so this array and DONE must keep that length.
const char* const INTRO[] = {
    "Vážení přátelé, blahopřejeme Vám k pořízení nové verze systému Korvan.",
    "Před instalací zvolte zdrojový adresář, ODKUD se bude instalovat a cílový adresář",
    "se bude instalovat. Můžete rovněž zvolit umístění ikon do systémové lišty a/nebo na plochu.",
    "Případná předchozí instalace na cílové cestě bude před novou instalací odinstalována",
};
const char* const DONE[] = {
    "Instalace systému Korvan proběhla úspěšně. Další informace o systému najdete v souboru",
    "README.TXT a v systému nápovědy. Korvan spustíte výběrem z nabídky",
    "\"Start | Programy | Korvan\" kliknutím na ikonu Korvan.",
    "Hodně štěstí ve Vaší práci přejí                                     Autoři       ",
};

// The first closing line of an installation that lacks some of its files.
const char INCOMPLETE[] = "Instalace systému Korvan není úplná, chybějící soubory viz hlášení. Další informace v souboru";

// The controls that the ready state enables; 13 only with a quick-launch folder.
const int32_t READY[] = {7, 10, 8, 11, 12, 13, 14, 15};

// Negative widths are markers, not sizes, so 100 stands in until on_size() computes the real width
// from the page. A kind without a case adds nothing and gives 0.
int16_t add(C_SW_INST* s, const CONTROL& c) {
    int32_t w = c.width < 0 ? 100 : c.width; // a page width comes with the first size
    switch (c.kind) {
    case WT_TITLE:
        return SCR_add_title(s, c.id, c.x, c.y, w, c.height);
    case WT_STATIC:
        return SCR_add_static(s, c.id, c.x, c.y, w, c.height);
    case WT_EDIT:
        return SCR_add_edit(s, c.id, c.x, c.y, w, c.height);
    case WT_BUTTON:
        return SCR_add_button(s, c.id, c.x, c.y, w, c.height);
    case WT_CHECK:
        return SCR_add_check(s, c.id, c.x, c.y, w, c.height);
    }
    return 0;
}

int16_t show_lines(C_SW_INST* s, const char* const* lines) {
    for (int i = 0; i < 4; i++)
        SCR_set_text(s, INST_INFO_FIRST + i, lines ? lines[i] : "");
    return 1;
}
} // namespace

namespace {
// What the run shows, left by the worker and taken by the window thread at the relay's
// pace: the latest text of each info line and the transfer's bytes.
struct SHOWN {
    // Guards all the fields below, which one thread fills while another empties them.
    std::mutex lock;
    std::string lines[INST_INFO_LAST - INST_INFO_FIRST + 1];
    // True while a text waits to be shown. Several changes of one line between two pickups leave
    // only the last text.
    bool changed[INST_INFO_LAST - INST_INFO_FIRST + 1] = {};
    uint64_t bytes = 0, total = 0;
    bool bytes_changed = false;
};
SHOWN shown;
// The form whose run is being shown, null outside a run. show_pending() and the worker's posted
// finish test it, so a late call for a form that has gone does nothing.
C_SW_INST* progress_form = nullptr;

bool on_thread_of(C_SW_INST* s) { return s->window && GetWindowThreadProcessId(s->window, nullptr) == GetCurrentThreadId(); }

// The window thread shows what changed since the last time.
void show_pending() {
    // Everything is copied out under the lock and drawn after its release, so the worker can go on
    // reporting while the controls are updated.
    C_SW_INST* s = progress_form;
    if (!s) return;
    std::string lines[INST_INFO_LAST - INST_INFO_FIRST + 1];
    bool changed[INST_INFO_LAST - INST_INFO_FIRST + 1];
    uint64_t bytes, total;
    bool bytes_changed;
    {
        std::lock_guard<std::mutex> guard(shown.lock);
        for (int i = 0; i <= INST_INFO_LAST - INST_INFO_FIRST; i++) {
            changed[i] = shown.changed[i];
            shown.changed[i] = false;
            // The swap leaves an empty string in the slot. That does no harm, because
            // set_info_line() stores a full text before it raises the flag again.
            if (changed[i]) lines[i].swap(shown.lines[i]);
        }
        bytes = shown.bytes;
        total = shown.total;
        bytes_changed = shown.bytes_changed;
        shown.bytes_changed = false;
    }
    for (int i = 0; i <= INST_INFO_LAST - INST_INFO_FIRST; i++)
        if (changed[i]) SCR_set_text(s, (int16_t)(INST_INFO_FIRST + i), lines[i].c_str());
    C_SBAR* bar = s->owner ? s->owner->status_bar : nullptr;
    // A total of 0 must not get as far as the division below.
    if (!bytes_changed || !bar || !total) return;
    // The bar starts with the first byte report, so a run that fails before the transfer never
    // shows one.
    if (s->progress_bar < 0) s->progress_bar = SBAR_progress_start(bar, 0, SW_INST_PROGRESS_STEPS);
    // Keeps the position at or below SW_INST_PROGRESS_STEPS when more bytes are reported than the
    // total announced.
    if (bytes > total) bytes = total;
    // 3,000,000 of 12,000,000 bytes give step 2500. The product is formed in 64 bits; in 32 signed
    // bits it would overflow beyond 214,748 bytes.
    SBAR_progress_update(bar, s->progress_bar, (int32_t)(bytes * SW_INST_PROGRESS_STEPS / total));
}

// The transfer's bytes for the progress bar (worker thread).
void show_progress(uint64_t done, uint64_t) {
    std::lock_guard<std::mutex> guard(shown.lock);
    // The count is offset by bytes_before and measured against list_bytes, so the bar spans the
    // whole list; the hook's second argument is not used.
    shown.bytes = INST_state.bytes_before + done;
    shown.total = INST_state.list_bytes;
    shown.bytes_changed = true;
}
} // namespace

int16_t INST_show_intro(C_SW_INST* s) { return s ? show_lines(s, INTRO) : 0; }
int16_t INST_show_done(C_SW_INST* s) { return s ? show_lines(s, DONE) : 0; }

// Takes the first free row and returns 0 when the table is full. Duplicates are not looked for:
// on_control_command() runs the first match, so a second handler for the same id and code would
// not be reached.
int16_t SW_INST_add_command(C_SW_INST* s, int32_t id, int32_t code, SW_INST_COMMAND handler) {
    if (WE_BROKEN(!s)) return 0;
    for (SW_INST_ROW& r : s->command_rows)
        if (!r.id && !r.code && !r.handler) {
            r = {id, code, handler};
            return 1;
        }
    return 0;
}

// "C:\APPS" becomes "C:\APPS\VXL5\", while "D:\vxl5" only gains its closing backslash. The search
// runs on an upper-case copy, so the user's own spelling is kept. Because the work is done in a
// local buffer, `chosen` and `target` may be the same.
void SW_INST_target_for(const char* chosen, char* target) {
    char p[IFL_PATH_MAX + 1];
    ST_copy(p, chosen, IFL_PATH_MAX);
    int32_t n = ST_len(p);
    if (n == 0 || p[n - 1] != '\\') ST_append(p, "\\", IFL_PATH_MAX);
    char upper[IFL_PATH_MAX + 1];
    ST_copy(upper, p, IFL_PATH_MAX);
    ST_upper(upper);
    if (!strstr(upper, "VXL5")) {
        ST_append(p, "VXL5", IFL_PATH_MAX);
        ST_append(p, "\\", IFL_PATH_MAX);
    }
    ST_copy(target, p, IFL_PATH_MAX);
}

static void quick_launch(C_SW_INST* s) {
    HOLD_KEY key;
    wchar_t value[1025] = {};
    // The size offered is one character short of the zeroed buffer, so the value ends in a zero
    // even if the registry holds it without a terminator.
    DWORD size = sizeof value - sizeof(wchar_t), type = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_READ, key.out()) != ERROR_SUCCESS ||
        RegQueryValueExW(key.get(), L"AppData", nullptr, &type, (BYTE*)value, &size) != ERROR_SUCCESS) {
        WE_error("Nelze zjistit adresář složky Data aplikací");
        return;
    }
    char dir[IFL_PATH_MAX + 1];
    ST_copy(dir, WIDE_n(value).c_str(), IFL_PATH_MAX);
    int32_t n = ST_len(dir);
    if (n == 0 || dir[n - 1] != '\\') ST_append(dir, "\\", IFL_PATH_MAX);
    ST_append(dir, "Microsoft\\Internet Explorer\\Quick Launch", IFL_PATH_MAX);
    if (FE_dir_exists(dir)) {
        CHECK_set(SCR_find(s, 13), 1);
        // Remembered because start() disables the check box for the run, and finish() must know
        // whether it may be enabled again.
        s->quick_launch_available = 1;
    } else {
        SCR_disable(s, 13);
        s->quick_launch_available = 0;
    }
}

static C_CW* make_form(C_UMAIN* owner) {
    return new (SRC, __LINE__) C_SW_INST(owner);
}

// A close during a run asks for the abort; the form closes the window once the run has
// returned.
static int16_t hold_close(C_CW* top) {
    // The kind is tested before the cast, since the window handed in may be another class of C_CW.
    if (top->screen_kind != SW_INST_KIND) return 0;
    C_SW_INST* s = (C_SW_INST*)top;
    if (!s->running) return 0;
    // Set before the abort is requested, so that a "no" to the question, arriving through
    // abort_declined(), clears it and is not overwritten here.
    s->close_pending = 1;
    INST_request_abort();
    return 1;
}

const INSTMAIN_FORM SW_INST_FORM = {SW_INST_KIND, make_form, hold_close};

C_SW_INST::C_SW_INST(C_UMAIN* o) : C_SCR1(o) {
    screen_kind = SW_INST_KIND;
    // params can be null afterwards, which is why the handlers test it before they touch the
    // paths.
    IFL_create(&params);
    INST_set_screen(this);
    icon_id = 20;
    small_icon_id = 21;
    SCR_create(this);
    if (o) BW_set_title(o, "Instalace návrhového systému pro elektroniku Korvan");
    SCR_set_background(this, 6);

    // Texts and styles are attached to the rows before SCR_create_controls() is called further
    // down.
    for (const CONTROL& c : CONTROLS) {
        add(this, c);
        if (c.text) SCR_set_text(this, c.id, c.text);
        if (c.style) SCR_add_style(this, c.id, c.style);
    }
    SCR_set_colour_a(this, 1, 0);
    SCR_set_colour_b(this, 1, 6);
    TITLE_set_face(SCR_find_title(this, 1), "Times New Roman");
    SCR_set_text(this, 3, BUILD_USER);
    char version[120];
    const char* label = SW_INST_edition_label(BUILD_EDITION);
    // With numbers 5, 1 and 7 this gives "Plná verze  5.001-007".
    snprintf(version, sizeof version, "%s  %d.%03d-%03d", label ? label : "", KORVAN_VERSION_MAJOR,
             KORVAN_VERSION_MINOR, KORVAN_VERSION_BUILD);
    SCR_set_text(this, 5, version);
    if (params) {
        SCR_set_text(this, 7, params->source);
        SCR_set_text(this, 10, params->target);
    }
    // The edits are read when they lose the focus, not at each keystroke, so a half-typed path is
    // not rewritten under the user's hands.
    SW_INST_add_command(this, 7, EN_KILLFOCUS, &C_SW_INST::source_left);
    SW_INST_add_command(this, 8, BN_CLICKED, &C_SW_INST::browse_source);
    SW_INST_add_command(this, 10, EN_KILLFOCUS, &C_SW_INST::target_left);
    SW_INST_add_command(this, 11, BN_CLICKED, &C_SW_INST::browse_target);
    SW_INST_add_command(this, 12, BN_CLICKED, &C_SW_INST::toggle_desktop);
    SW_INST_add_command(this, 13, BN_CLICKED, &C_SW_INST::toggle_quick_launch);
    SW_INST_add_command(this, 14, BN_CLICKED, &C_SW_INST::start);
    SW_INST_add_command(this, 16, BN_CLICKED, &C_SW_INST::abort);
    SW_INST_add_command(this, 15, BN_CLICKED, &C_SW_INST::close);
    SCR_set_default_button(this, 14);
    SCR_create_controls(this);
    resize_to_client();

    if (WGD_is_win32s()) {
        WE_error("Nesprávná verze operačního systému Windows.\nSystém Korvan vyžaduje minimálně Windows 95.");
        // Posted, not carried out here: the constructor is still running and has to finish before
        // the window can go.
        if (owner) PostMessageW(owner->window, WMU_CLOSE_REQUEST, 0, 0);
    }
    // There is nothing to abort until start() enables this button.
    SCR_disable(this, 16);
    INST_show_intro(this);
    SCR_focus(this, 7);
    CHECK_set(SCR_find(this, 12), 1);
    quick_launch(this);
}

// Waits for the worker, serving the reports it sends meanwhile (a question or a box of the
// run waits for this thread) but nothing posted: the form is going away.
static void wait_for(HANDLE worker) {
    // Only sent messages wake the wait besides the end of the worker. Waiting on the thread alone
    // could deadlock: the worker would wait for an answer from this thread while this thread
    // waited for the worker.
    while (MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG msg;
        // The peek is made for its side effect: Windows delivers pending sent messages during the
        // call. PM_NOREMOVE leaves the queue as it is, so msg is not used.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

C_SW_INST::~C_SW_INST() {
    // A worker handle still set means that finish() has not run for this run, so its cleanup is
    // done here.
    if (worker) {
        // The stop has to come before the wait, or closing would last as long as the rest of the
        // installation.
        INST_stop_unasked();
        wait_for(worker);
        CloseHandle(worker);
        worker = nullptr;
        // From here on the worker has ended and no longer uses the hook, the relay or params.
        // Clearing the pointer also turns a finish that is already posted into a no-op.
        progress_form = nullptr;
        INST_bytes_hook = nullptr;
        WE_relay_close();
        INST_close_uninstall_record();
        IFL_close(params);
    }
    if (progress_form == this) progress_form = nullptr;
    // Another form may have registered itself since, and its registration must stay. The
    // comparison uses the C_INST_FORM base, the type under which the screen is registered.
    if (INST_state.screen == static_cast<C_INST_FORM*>(this)) INST_state.screen = nullptr;
    IFL_destroy(&params);
}

LRESULT C_SW_INST::on_size(int32_t w, int32_t h, WPARAM type) {
    // Each rectangle is worked out anew from the table, so repeated resizing does not add up
    // rounding errors. The markers PAGE_WIDE and PAGE_REST get their real widths here.
    int32_t page = SCR_page_width(this);
    for (const CONTROL& c : CONTROLS)
        SCR_set_rect(this, c.id, c.x, c.y, width_on(page, c.x, c.width), c.height);
    SCR_move_controls(this);
    return C_CW::on_size(w, h, type);
}

LRESULT C_SW_INST::on_control_command(int32_t id, int32_t code) {
    // Both id and code must match: edit 7 has a row for EN_KILLFOCUS only, and its other
    // notifications go on to the base class.
    for (const SW_INST_ROW& r : command_rows)
        if (r.handler && r.id == id && r.code == code) {
            (this->*r.handler)();
            return 1;
        }
    return C_SCR1::on_control_command(id, code);
}

int16_t C_SW_INST::get_content_extent(RECT* e) {
    if (!C_SCR1::get_content_extent(e)) return 0;
    int32_t dx = SCR_x_to_pixels(this, 50), dy = SCR_y_to_pixels(this, 50);
    // InflateRect moves every side outwards, so the extent grows by 50 units at each edge, 100 in
    // width and in height.
    InflateRect(e, dx, dy);
    return 1;
}

int16_t C_SW_INST::on_control_removed(int32_t id) {
    // Frees every row of the control, so the rows can be used again and a later control with the
    // same id does not inherit its handlers.
    for (SW_INST_ROW& r : command_rows)
        if (r.id == id) r = {0, 0, nullptr};
    return 1;
}


// May be called from the worker as well as from the window thread. Ids outside the info lines are
// ignored, which also keeps the array index in range.
void C_SW_INST::set_info_line(int16_t id, const char* text) {
    if (id < INST_INFO_FIRST || id > INST_INFO_LAST) return;
    {
        std::lock_guard<std::mutex> guard(shown.lock);
        shown.lines[id - INST_INFO_FIRST] = text ? text : "";
        shown.changed[id - INST_INFO_FIRST] = true;
    }
    // Drawn at once when no run of this form is on or the caller is the window thread; otherwise
    // the text waits for show_pending().
    if (progress_form != this || on_thread_of(this)) SCR_set_text(this, id, text ? text : "");
}

void C_SW_INST::activate_main_window() {
    WE_relay_send(
        [](void* p) {
            // The pointer went in as C_SW_INST* and must come back as the same type: with two base
            // classes, a base pointer can hold a different address.
            C_SW_INST* s = (C_SW_INST*)p;
            if (s->owner && s->owner->window) SetForegroundWindow(s->owner->window);
        },
        this);
}

// The close waiting for the run is dropped on the window thread, which owns it.
void C_SW_INST::abort_declined() {
    WE_relay_send([](void* p) { ((C_SW_INST*)p)->close_pending = 0; }, this);
}

// A path edit that lost the focus: a path that can be an installation's is taken in its
// normal form; anything else stays in the edit as typed, the path in force stays too, and
// `refusal` (when asked for) gets the reason that the start shows.
static int16_t path_left(C_SW_INST* s, int32_t id, char* path, std::string* refusal = nullptr) {
    char typed[IFL_PATH_MAX + 3] = {}; // one more than a path: a longer text is seen as such
    SCR_get_text(s, id, typed, sizeof typed);
    char normal[IFL_PATH_MAX + 1], bad[IFL_PATH_MAX + 1];
    int16_t result = IPATH_normalise(typed, normal, bad);
    if (result != IPATH_OK) {
        if (refusal) *refusal = IPATH_refusal(id == 7 ? "Zdrojová cesta" : "Cílová cesta", typed, result, bad);
        return 0;
    }
    // Written only once the path is accepted, so `path` holds the last good one at all times.
    ST_copy(path, normal, IFL_PATH_MAX);
    SCR_set_text(s, id, path);
    return 1;
}

void C_SW_INST::source_left() {
    if (params) path_left(this, 7, params->source);
}
void C_SW_INST::target_left() {
    if (params) path_left(this, 10, params->target);
}

// A folder from the chooser, in its normal form; a refused one is said so.
static int16_t chosen_path(const char* chosen, const char* what, char* path) {
    char normal[IFL_PATH_MAX + 1], bad[IFL_PATH_MAX + 1];
    int16_t result = IPATH_normalise(chosen, normal, bad);
    if (result != IPATH_OK) {
        WE_error(IPATH_refusal(what, chosen, result, bad).c_str());
        return 0;
    }
    ST_copy(path, normal, IFL_PATH_MAX);
    return 1;
}

void C_SW_INST::browse_source() {
    char chosen[IFL_PATH_MAX + 2];
    if (!params || !FD_choose_folder(window, "Vyberte složku, odkud se bude instalovat", chosen)) return;
    if (!chosen_path(chosen, "Zdrojová cesta", params->source)) return;
    SCR_set_text(this, 7, params->source);
}

void C_SW_INST::browse_target() {
    char chosen[IFL_PATH_MAX + 1];
    if (!params || !FD_choose_folder(window, "Vyberte složku, kam se bude instalovat", chosen)) return;
    char target[IFL_PATH_MAX + 1];
    // The product folder is appended before the check, so the check covers the path that will
    // really be used, including its added length.
    SW_INST_target_for(chosen, target);
    if (!chosen_path(target, "Cílová cesta", params->target)) return;
    SCR_set_text(this, 10, params->target);
}

static void toggle(C_SW_INST* s, int32_t id) {
    C_WT_CHECK* c = SCR_find_check(s, id);
    // Any state other than 1 becomes 1, so the result is always plainly on or off.
    if (c) CHECK_set(c, CHECK_get(c) == 1 ? 0 : 1);
}
void C_SW_INST::toggle_desktop() { toggle(this, 12); }
void C_SW_INST::toggle_quick_launch() { toggle(this, 13); }

// Read by start() when it opens the relay, so a new value counts from the next run.
uint32_t SW_INST_progress_ms = 100;

static DWORD WINAPI run_worker(void* form) {
    C_SW_INST* s = (C_SW_INST*)form;
    // Stored before the post below, because finish() takes the outcome from here.
    s->run_result = INST_run(s->params);
    // Posted and not sent: finish() waits for this thread to end, and a send would keep the thread
    // waiting for finish() in turn.
    WE_relay_post(
        [](void* p) {
            // A form that went away under the run has finished it itself.
            if (progress_form == (C_SW_INST*)p) ((C_SW_INST*)p)->finish();
        },
        s);
    return 0;
}

void C_SW_INST::start() {
    C_WT_CHECK* desktop = SCR_find_check(this, 12);
    C_WT_CHECK* quick = SCR_find_check(this, 13);
    // `running` refuses a second start while the window goes on taking messages during the run.
    if (!desktop || !quick || !params || running) return;
    // Enter starts from an edit that still has the focus: what it shows is what runs, and
    // a path that cannot be is said so instead of running with another.
    std::string refusal;
    // Both paths are checked before anything is disabled, so a refusal leaves the form usable with
    // the focus on the edit at fault.
    for (int32_t id : {7, 10})
        if (!path_left(this, id, id == 7 ? params->source : params->target, &refusal)) {
            WE_error(refusal.c_str());
            SCR_focus(this, id);
            return;
        }
    params->desktop_icon = CHECK_get(desktop) != 0;
    params->quick_launch_icon = CHECK_get(quick) != 0;
    INST_clear_info();
    // With the inputs disabled, the user cannot change params while the worker is reading it.
    for (int32_t id : READY)
        SCR_disable(this, id);
    SCR_enable(this, 16);
    SCR_focus(this, 16);
    running = 1;
    progress_bar = -1;
    {
        std::lock_guard<std::mutex> guard(shown.lock);
        // set_info_line() raises these flags even for texts it draws at once. Left up, they would
        // make the first show_pending() bring back lines from before this run.
        for (bool& c : shown.changed)
            c = false;
        shown.bytes_changed = false;
    }
    // The form, the hook and the cleared result must be in place before the thread exists, since
    // it may report or end at once.
    progress_form = this;
    INST_bytes_hook = show_progress;
    run_result = 0;
    // Without a relay or a thread the run cannot be handed over; it runs here.
    worker = WE_relay_open(SW_INST_progress_ms, show_pending) ? CreateThread(nullptr, 0, run_worker, this, 0, nullptr)
                                                              : nullptr;
    if (!worker) {
        WE_relay_close();
        // This blocks the window thread until the run ends. Info lines still appear, because
        // set_info_line() draws directly on this thread; the byte counts are shown by finish().
        run_result = INST_run(params);
        finish();
    }
}

// Common end of both ways of running. It turns the form from running to idle, shows the outcome
// and then closes what the run left open.
void C_SW_INST::finish() {
    if (worker) {
        // The posted call can arrive while run_worker() is still returning, so the thread is given
        // time to end before its handle is closed.
        WaitForSingleObject(worker, INFINITE);
        CloseHandle(worker);
        worker = nullptr;
    }
    WE_relay_close();
    // Shows the last texts and bytes, which the relay's pace may have held back. It must come
    // before progress_form is cleared, because show_pending() does nothing without it.
    show_pending();
    INST_bytes_hook = nullptr;
    progress_form = nullptr;
    int16_t ok = run_result;
    if (progress_bar >= 0 && owner) {
        if (ok)
            SBAR_progress_end(owner->status_bar, progress_bar);
        else
            SBAR_progress_clear(owner->status_bar);
    }
    progress_bar = -1;
    running = 0;
    if (ok) {
        bool complete = INST_skipped_files().empty();
        WE_message(complete ? "Instalace proběhla úspěšně" : "Instalace proběhla, ale není úplná");
        INST_clear_info();
        INST_show_done(this);
        // Has to follow INST_show_done(), whose first line it replaces.
        if (!complete) SCR_set_text(this, 18, INCOMPLETE);
        SCR_enable(this, 15);
        SCR_disable(this, 16);
        SCR_focus(this, 15);
        // The start button gives up its default mark and is repainted, so that Enter now means
        // button 15. The inputs stay disabled after a success: this form installs once.
        for (C_WT_UNI* t : controls)
            if (t && t->kind == WT_BUTTON && ((C_WT_BUTTON*)t)->is_default) {
                ((C_WT_BUTTON*)t)->is_default = 0;
                InvalidateRect(t->window, nullptr, TRUE);
            }
        SCR_set_default_button(this, 15);
    } else {
        WE_message("Instalace nebyla úspěšná");
        // Check box 13 stays disabled when quick_launch() found no folder for it.
        for (int32_t id : READY)
            if (id != 13 || quick_launch_available) SCR_enable(this, id);
        SCR_disable(this, 16);
        SCR_focus(this, 14);
    }
    INST_close_uninstall_record();
    IFL_close(params);
    WE_beep_low();
    // The close that hold_close() put off. `running` is 0 by now, so it is not held again, and
    // posting it lets this method return before the window goes.
    if (close_pending && owner) PostMessageW(owner->window, WMU_CLOSE_REQUEST, 0, 0);
}

// Leaves close_pending alone, so the form stays open after an abort by the button.
void C_SW_INST::abort() { INST_request_abort(); }

void C_SW_INST::close() {
    if (owner) PostMessageW(owner->window, WMU_CLOSE_REQUEST, 0, 0);
}
