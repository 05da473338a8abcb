// Wrapper of a table control of an open dialog: it sends the table control's messages.
#pragma once
#ifdef _WIN32
#include "swin/dt_tools.h"

class C_DT_TABLE : public C_DT_TOOLS {
public:
    using C_DT_TOOLS::C_DT_TOOLS;
};
#endif
