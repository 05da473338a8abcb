// The process's own command line as CP1250 texts, the program path first.
#pragma once

int ARGS_count();
const char* ARGS_get(int i);
