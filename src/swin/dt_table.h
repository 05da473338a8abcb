// Wrapper of a table control of an open dialog: it sends the table control's messages.
#pragma once
#ifdef _WIN32
#include "swin/dt_tools.h"
#include "swin/ucc_tab.h"

class C_DT_TABLE : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
    int16_t set_text(uint32_t key, int32_t column, const char* text) {
        return TAB_set_typed(control(), TAB_CELL(key, column), TAB_TEXT, TAB_TEXT, text ? text : " ", 0, 0);
    }
    // A colour swatch, with the text beside it when there is one.
    int16_t set_colour(uint32_t key, int32_t column, COLORREF colour, const char* text) {
        return TAB_set_typed(control(), TAB_CELL(key, column), TAB_SWATCH, TAB_SWATCH_TEXT, text, UCC_TAB_SET_COLOUR,
                             (LPARAM)colour);
    }
    int16_t set_text_colour(uint32_t key, int32_t column, COLORREF colour) {
        return send(UCC_TAB_SET_TEXT_COLOUR, TAB_CELL(key, column), (LPARAM)colour) ? 1 : 0;
    }
    // The text into a buffer of `size` bytes; 0 without the cell or when it does not fit.
    int16_t get_text(uint32_t key, int32_t column, char* buffer, size_t size) {
        return TAB_copy_text(control(), key, column, buffer, size, false);
    }
    int16_t row_mode(int16_t on) { return send(UCC_TAB_ROW_MODE, on) ? 1 : 0; }
    int16_t fit_to_window() { return send(UCC_TAB_FIT_TO_WINDOW) ? 1 : 0; }
    int32_t row_count() { return (int32_t)send(UCC_TAB_ROW_COUNT); }
    int16_t cursor_to_key(uint32_t key) { return send(UCC_TAB_CURSOR_TO_KEY, key) ? 1 : 0; }
    uint32_t cursor_key() { return (uint32_t)send(UCC_TAB_GET_CURSOR_KEY); }
};
#endif
