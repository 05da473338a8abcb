// The status bar of the main window: four text fields (messages, info, document state,
// coordinates or clock), a size grip and up to ten progress bars in field 0.
#pragma once
#include <cstdint>

enum { SBAR_FIELDS = 4, SBAR_TEXT_MAX = 250, SBAR_PROGRESS = 10 };

// Right edges of the four fields for a bar width, the three field sizes and the grip.
struct SBAR_EDGES {
    int32_t edge[SBAR_FIELDS];
};
SBAR_EDGES SBAR_layout_edges(int32_t width, int32_t coord, int32_t status, int32_t info, int32_t grip);

// Pixels per unit of a progress bar of `width` pixels for minimum..maximum; 0 for an empty range.
double SBAR_scale(int32_t minimum, int32_t maximum, int32_t width);
// Filled width of a progress bar of `width` pixels for a value in minimum..maximum.
int32_t SBAR_fill_width(int32_t minimum, int32_t maximum, int32_t current, double scale, int32_t width);

#ifdef _WIN32
#include <windows.h>

#include "common/hold.h"

struct SBAR_PROGRESS_RECORD {
    int16_t active;
    int32_t minimum, maximum, current;
    uint32_t start_tick, update_tick, drawn_tick;
    int32_t left, top, right, bottom;
    double scale; // pixels per unit
};

// Made with the tagged creation (cleared) and released by SBAR_destroy.
struct C_SBAR {
    HWND window = nullptr;
    const int16_t* context = nullptr; // a mode whose values 2 and 3 suppress the grip; none for the main window
    HCURSOR cursor = nullptr;
    HOLD_BRUSH progress_brush; // solid yellow, painted in XOR
    int32_t height = 0;
    int32_t pad = 2, margin = 1;
    int32_t text_height = 0;
    int32_t edge_1 = 0, edge_2 = 100, edge_3 = 200, edge_4 = 300;
    RECT text_rect[SBAR_FIELDS] = {};
    char field_text[SBAR_FIELDS][SBAR_TEXT_MAX + 1] = {};
    SBAR_PROGRESS_RECORD progress[SBAR_PROGRESS] = {};
};

int16_t SBAR_create(C_SBAR*& bar, const int16_t* context);
void SBAR_destroy(C_SBAR*& bar);
int16_t SBAR_open_window(C_SBAR* bar, HWND parent);
int32_t SBAR_height(const C_SBAR* bar);
int16_t SBAR_set_text(C_SBAR* bar, int16_t field, const char* text);
int16_t SBAR_set_text_f(C_SBAR* bar, int16_t field, const char* format, ...);
void SBAR_clear(C_SBAR* bar, int16_t field);
void SBAR_message(C_SBAR* bar, const char* text);
void SBAR_clear_message(C_SBAR* bar);
int16_t SBAR_progress_start(C_SBAR* bar, int32_t minimum, int32_t maximum);
void SBAR_progress_update(C_SBAR* bar, int16_t index, int32_t value);
void SBAR_progress_end(C_SBAR* bar, int16_t index);
void SBAR_progress_clear(C_SBAR* bar);
#endif
