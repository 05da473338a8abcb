// Menu and help texts of the suite's functions, looked up by function id.
#pragma once
#include <cstdint>

// Longest text of a text slot (recent files, past views, window choice).
enum { MSG_SLOT_MAX = 80 };

// The menu text (with its '&' mnemonic) and the one-line help text of a function. An id
// the tables do not know is an unexpected case and gets "MSG_???" and "TTH_???".
const char* MSG_menu_text(int32_t id);
const char* MSG_help_text(int32_t id);
// Sets the menu text of a text slot (at most MSG_SLOT_MAX characters are kept); an id
// without a slot is an unexpected case (0).
int16_t MSG_set_text(int32_t id, const char* text);
