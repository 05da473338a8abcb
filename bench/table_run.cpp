// The table control through its messages, for the benchmark: fills rows, sorts them by one
// and by two keys, paints, relays out after one change, moves the cursor to the end and
// removes the rows, printing the milliseconds of each step. Message keys are 16 bits, so
// 65,000 rows is as many as messages can address. Usage: table_run [ROWS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "floor.h"
#include "swin/ucc_tab.h"
#include "swin/wco.h"
#include "swin/wgd.h"

namespace {

// Written by start and read by lap; frequency must be set before the first lap, which divides by
// it.
LARGE_INTEGER frequency, started;

void start() { QueryPerformanceCounter(&started); }

// Prints the time since the last start and leaves that moment unchanged, so a step without its own
// start would include the one before it.
void lap(const char* step, int rows) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    double ms = (double)(now.QuadPart - started.QuadPart) * 1000.0 / (double)frequency.QuadPart;
    printf("%-32s %7d rows %10.1f ms\n", step, rows, ms);
    fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int rows = argc > 1 ? _wtoi(argv[1]) : 65000;
    // _wtoi gives 0 for text that is no number, so a bad argument falls back to the full 65000
    // rows, as does one out of range.
    if (rows < 1 || rows > 65000) rows = 65000;
    QueryPerformanceFrequency(&frequency);
    WCO_new(WCO_store);
    // The window classes must be registered before CreateWindowExW can make the table by its class
    // name.
    if (!WGD_app_create(GetModuleHandleW(nullptr)) || !WGD_register_classes()) return 1;
    HWND frame = CreateWindowExW(0, L"STATIC", L"table_run", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND table = CreateWindowExW(0, L"TABLE_CLASS_NAME", L"", WS_CHILD | WS_VISIBLE, 0, 0, 780, 560, frame,
                                 (HMENU)1, GetModuleHandleW(nullptr), nullptr);
    if (!table) return 1;

    start();
    unsigned seed = 2026;
    for (int k = 0; k < rows; k++) {
        char name[32], number[16], date[16];
        // Unsigned arithmetic wraps, so the sequence is the same in each run. The shifts below
        // skip the lowest bits, which repeat after very few steps in such a generator.
        seed = seed * 1103515245u + 12345u;
        snprintf(name, sizeof name, "Součástka %06u", (seed >> 8) % 1000000);
        snprintf(number, sizeof number, "%d", (int)((seed >> 4) % 100000) - 50000);
        snprintf(date, sizeof date, "%u.%u.%u", (seed >> 3) % 28 + 1, (seed >> 7) % 12 + 1, (seed >> 11) % 30 + 1995);
        // The position in this array is the column: name 0, number 1, date 2.
        const char* texts[] = {name, number, date};
        for (int c = 0; c < 3; c++) {
            SendMessageW(table, UCC_TAB_SET_TEXT, TAB_CELL((uint32_t)k, c), (LPARAM)texts[c]);
            SendMessageW(table, UCC_TAB_SET_TYPE, TAB_CELL((uint32_t)k, c), TAB_TEXT);
        }
    }
    lap("fill (6 messages a row)", rows);

    // The sort settings go in before start, so the lap times only the row-count message that
    // follows them.
    SendMessageW(table, UCC_TAB_SET_SORT_TYPE, 0, TAB_SORT_CZ);
    SendMessageW(table, UCC_TAB_SET_SORT_PRIORITY, 0, 1);
    start();
    SendMessageW(table, UCC_TAB_ROW_COUNT, 0, 0);
    lap("sort by text", rows);

    // Column 0 goes back to priority 0 before the date column takes 1 and the number column 2, so
    // that the old text key does not compete with them.
    SendMessageW(table, UCC_TAB_SET_SORT_PRIORITY, 0, 0);
    SendMessageW(table, UCC_TAB_SET_SORT_TYPE, 2, TAB_SORT_DATE);
    SendMessageW(table, UCC_TAB_SET_SORT_PRIORITY, 2, 1);
    SendMessageW(table, UCC_TAB_SET_SORT_TYPE, 1, TAB_SORT_INTEGER);
    SendMessageW(table, UCC_TAB_SET_SORT_PRIORITY, 1, 2);
    start();
    SendMessageW(table, UCC_TAB_ROW_COUNT, 0, 0);
    lap("sort by date, then number", rows);

    start();
    InvalidateRect(table, nullptr, FALSE);
    // Invalidating only marks the area; UpdateWindow has WM_PAINT handled before it returns, which
    // puts the painting inside the lap.
    UpdateWindow(table);
    lap("paint", rows);

    start();
    SendMessageW(table, UCC_TAB_SET_CHECK, TAB_CELL(7, 0), 1);
    SendMessageW(table, UCC_TAB_ROW_COUNT, 0, 0);
    lap("one cell set, relayout (in order)", rows);

    start();
    // Positions count from zero, so the last of 65000 rows is 64999.
    SendMessageW(table, UCC_TAB_CURSOR_TO_POSITION, (WPARAM)(rows - 1), 0);
    InvalidateRect(table, nullptr, FALSE);
    UpdateWindow(table);
    lap("cursor to the end, paint", rows);

    start();
    SendMessageW(table, UCC_TAB_REMOVE_ROWS, 0, 0);
    lap("remove the rows", rows);

    floor_bench::print_figures("table_run");
    // Destroying the frame destroys its child table too, while the application and the store still
    // exist.
    DestroyWindow(frame);
    WGD_app_destroy();
    WCO_delete(WCO_store);
    return 0;
}
