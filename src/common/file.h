// File object, text lines and records, and the open-file statistics DATA.FI.
#pragma once
#include <cstdint>

// Open-file statistics; started and ended by the memory manager's checking mode.
void FILE_stat_start();
void FILE_stat_report();
