// The file choosers under Wine, worked from a second thread as a user would: a name typed
// into the dialog and confirmed, a replacement confirmed; Czech names come back in CP1250
// and the current directory stays.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/script.h"
#include "support/win_files.h"
#include "swin/fd.h"

namespace {

struct FIND {
    DWORD thread;
    HWND skip, found;
};

BOOL CALLBACK dialog_of(HWND w, LPARAM p) {
    FIND* f = (FIND*)p;
    wchar_t c[16] = L"";
    GetClassNameW(w, c, 16);
    if (w != f->skip && IsWindowVisible(w) && std::wstring(c) == L"#32770") {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND dialog(DWORD thread, HWND skip = nullptr) {
    FIND f{thread, skip, nullptr};
    EnumThreadWindows(thread, dialog_of, (LPARAM)&f);
    return f.found;
}

// Types `name` into the chooser of `thread` and confirms it; answers a question box that
// follows with yes.
class USER {
public:
    USER(DWORD thread, const std::wstring& name) : worker([this, thread, name] { work(thread, name); }) {}
    ~USER() {
        stop = true;
        worker.join();
    }

private:
    std::atomic<bool> stop{false};
    std::thread worker;

    void work(DWORD thread, const std::wstring& name) {
        HWND d = nullptr;
        while (!stop && !(d = dialog(thread)))
            Sleep(20);
        if (stop) return;
        Sleep(200);
        // The name field: a combo box (cmb13) in the newer dialog, an edit (edt1) in the older.
        HWND field = GetDlgItem(d, 1148);
        if (!field) field = GetDlgItem(d, 1152);
        SendMessageW(field, WM_SETTEXT, 0, (LPARAM)name.c_str());
        PostMessageW(d, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 100 && !stop; i++) {
            HWND box = dialog(thread, d);
            if (box && GetDlgItem(box, IDYES)) {
                PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
                return;
            }
            Sleep(20);
        }
    }
};

const char FILTER[] = "Texty\0*.TXT\0Všechny soubory\0*.*\0";

} // namespace

TEST(Choosers, FilesOpenedAndSavedByName) {
    TEMP_DIR dir;
    make_dirs("Složka");
    put("Složka\\ČÁST.TXT", "původní");
    put("Složka\\DRUHÝ.TXT", "2");
    std::string folder = current_dir() + "\\Složka";
    DWORD me = GetCurrentThreadId();
    struct CASE {
        const char* name;
        const wchar_t* typed;
        std::string expected; // zero bytes separate a multiple choice
    } cases[] = {
        {"open", L"ČÁST.TXT", folder + "\\ČÁST.TXT"},
        {"open several", L"\"ČÁST.TXT\" \"DRUHÝ.TXT\"", folder + std::string("\0ČÁST.TXT\0DRUHÝ.TXT\0\0", 22)},
        {"save over", L"ČÁST.TXT", folder + "\\ČÁST.TXT"},
        {"save new, extension added", L"NOVÝ", folder + "\\NOVÝ.TXT"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before = current_dir();
        char file[FD_NAME_SIZE] = "";
        int16_t chosen;
        {
            USER user(me, c.typed);
            std::string name = c.name;
            chosen = name == "open"           ? FD_open_file(nullptr, file, FILTER, "TXT", folder.c_str(), 0, 1)
                     : name == "open several" ? FD_open_files(nullptr, file, sizeof file, FILTER, "TXT", folder.c_str(), 0)
                                              : FD_save_file(nullptr, file, FILTER, "TXT", folder.c_str(), 0);
        }
        EXPECT_EQ(1, chosen);
        // The added extension's case is the dialog's own (Wine writes it in lower case).
        std::string got(file, c.expected.size()), want = c.expected;
        CharUpperBuffA(&got[0], (DWORD)got.size());
        CharUpperBuffA(&want[0], (DWORD)want.size());
        EXPECT_EQ(want, got);
        EXPECT_EQ(before, current_dir());
    }
    // Confirming the replacement wrote nothing: the caller writes the file.
    EXPECT_EQ("původní", slurp("Složka\\ČÁST.TXT"));
    EXPECT_FALSE(exists("Složka\\NOVÝ.TXT"));
}

// Every chooser takes the chosen name the same way: a name with letters CP1250 lacks is
// refused with a message (it would name another folder), one too long for the buffer
// without one; the buffer then keeps what it had.
TEST(Choosers, ChosenNamesCp1250CannotWriteAreRefused) {
    const struct {
        const wchar_t* chosen;
        size_t size;
        int16_t result;
        const char* out;
        int messages;
    } cases[] = {
        {L"C:\\Složka\\Část", 64, 1, "C:\\Složka\\Část", 0},
        {L"C:\\\x03A9mega", 64, 0, "předtím", 1},   // Greek capital omega
        {L"D:\\\x4E2D\x6587", 64, 0, "předtím", 1}, // Chinese letters
        {L"C:\\Složka\\Část", 10, 0, "předtím", 0},
    };
    for (const auto& c : cases) {
        SCRIPT().clear();
        char out[64] = "předtím";
        EXPECT_EQ(c.result, FD_take_name(c.chosen, out, c.size));
        EXPECT_STREQ(c.out, out);
        EXPECT_EQ(c.messages, SCRIPT().count(WE_BOX_ERROR));
    }
}
