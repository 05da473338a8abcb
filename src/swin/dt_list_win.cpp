// Wrapper of a dialog's list box.
#include "swin/dt_list.h"

#include "common/wide.h"
#include "win/we.h"

// Drives the list box by messages sent through C_DT_TOOLS::send and turns the list box's error
// codes into 0.
static const char SRC[] = "..\\swin\\dt_list";

int16_t C_DT_LIST::remove_all() {
    send(LB_RESETCONTENT);
    return 1;
}

int16_t C_DT_LIST::add(const char* text) {
    if (WE_BROKEN(!text)) return 0;
    LRESULT r = send(LB_ADDSTRING, 0, (LPARAM)WIDE_w(text).c_str());
    return r == LB_ERR || r == LB_ERRSPACE ? 0 : 1;
}

int16_t C_DT_LIST::set_selection(int32_t index) {
    // Index -1 clears the selection; Windows answers LB_ERR even then, so that answer counts as
    // success.
    return send(LB_SETCURSEL, (WPARAM)index) == LB_ERR && index != -1 ? 0 : 1;
}

int16_t C_DT_LIST::get_selection(int32_t* index) {
    if (WE_BROKEN(!index)) return 0;
    LRESULT r = send(LB_GETCURSEL);
    *index = r == LB_ERR ? 0 : (int32_t)r;
    return r == LB_ERR ? 0 : 1;
}
