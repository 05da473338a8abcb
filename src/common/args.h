// The process's own command line as CP1250 texts, the program path first.
#pragma once

int ARGS_count();
const char* ARGS_get(int i);
// The program's own full path as the system knows it (not argument 0, which is whatever the
// starter typed); empty when it cannot be told or has letters outside code page 1250.
const char* ARGS_program_path();
