// Stand-in for the suite's main program VXL5.EXE (test material). With "$f" it writes a
// short function list PFU_LIST.PFU into its current directory, as the real program does,
// and ends with KORVAN_STANDIN_EXIT (default 0); otherwise it does nothing.
#include <cstdio>

#include "standin.h"

static const char* const LIST[] = {
    "ID_CODE  : 100",
    "TEXT     : &Soubor",
    "HELP     : Prace se soubory navrhu",
    "CONFIG   : ",
    "HELP_CODE: 100",
    "FT_TYPE  : 0x0001",
    " ",
    "ID_CODE  : 101",
    "TEXT     : &Otevrit",
    "HELP     : Otevreni navrhu",
    "CONFIG   : otevrit",
    "HELP_CODE: 101",
    "FT_TYPE  : 0x0006",
    " ",
    "KONEC",
};

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || (wcscmp(argv[1], L"$f") != 0 && wcscmp(argv[1], L"$F") != 0)) return 0;
    FILE* f = _wfopen(L"PFU_LIST.PFU", L"wb");
    if (!f) return 1;
    for (const char* line : LIST)
        fprintf(f, "%s\r\n", line);
    if (fclose(f) != 0) return 1;
    return standin_exit_code();
}
