// Wrapper of a list box of an open dialog.
#pragma once
#ifdef _WIN32
#include "swin/dt_tools.h"

class C_DT_LIST : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
    int16_t remove_all();
    // Adds a CP1250 text at the end.
    int16_t add(const char* text);
    int16_t set_selection(int32_t index);
    // The selected item's index; 0 (and *index 0) when nothing is selected.
    int16_t get_selection(int32_t* index);
};
#endif
