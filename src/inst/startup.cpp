/*
 * Turns dollar switches into request flags; only the character after the dollar counts, so
 * "$memory" acts as "$m", and nothing here clears a flag.
 */
#include "inst/startup.h"

int16_t INST_function_list_request = 0;
int16_t INST_memory_check_request = 0;

int16_t INST_command_line(int argc, const char* const* argv) {
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (!a || a[0] != '$') continue; // "-x", "/x" and names have no effect
        if (a[1] == 'f' || a[1] == 'F') INST_function_list_request = 1;
        if (a[1] == 'm' || a[1] == 'M') INST_memory_check_request = 1;
    }
    return 1;
}
