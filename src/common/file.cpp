#include "common/file.h"

// Placeholder until the file layer lands.
void FILE_stat_start() {}
void FILE_stat_report() {}
