// Control ids of the uninstaller's dialog: one list for the resource script, the program and
// its tests. Plain defines, so that the resource compiler reads them too.
#pragma once
#define RM_ID_OK 1
#define RM_ID_END 2
#define RM_ID_STATE 101
#define RM_ID_LOG 102
