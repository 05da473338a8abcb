// The installer's command-line step.
#pragma once
#include <cstdint>

// Set by "$f"/"$F": write the function list and end.
extern int16_t INST_function_list_request;
// Set by "$m"/"$M": the memory manager reads the same switch and runs its checking mode.
extern int16_t INST_memory_check_request;

// Reads the switches from the arguments after the program path; 1.
int16_t INST_command_line(int argc, const char* const* argv);
