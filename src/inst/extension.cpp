// Which file-name extensions the suite may register as its own.
#include <cstring>

#include "common/cz.h"

#include "inst/reg.h"
#include "win/we.h"

static const char SRC[] = "inst";

// Extensions of what the system runs, opens as a program or a shell object, installs or
// mounts: taking one over would change how every such file on the machine is opened.
static const char* const SYSTEM_TYPES[] = {
    "exe",  "com",  "bat",  "cmd",  "pif",  "scr",  "msi",  "msp",  "mst",  "msu",  "msc",  "lnk",  "url",
    "dll",  "sys",  "cpl",  "ocx",  "drv",  "vxd",  "ax",   "efi",  "vbs",  "vbe",  "vb",   "vbp",  "js",
    "jse",  "wsf",  "wsh",  "ws",   "wsc",  "ps1",  "ps2",  "psc1", "psc2", "psd1", "psm1", "msh",  "msh1",
    "msh2", "hta",  "reg",  "inf",  "ins",  "isp",  "jar",  "jnlp", "chm",  "hlp",  "hpj",  "cab",  "scf",
    "shs",  "shb",  "sct",  "cer",  "crt",  "der",  "app",  "ade",  "adp",  "bas",  "mda",  "mdb",  "mde",
    "mdt",  "mdw",  "mdz",  "cnt",  "fxp",  "grp",  "its",  "ksh",  "csh",  "mad",  "maf",  "mag",  "mam",
    "maq",  "mar",  "mas",  "mat",  "mau",  "mav",  "maw",  "mcf",  "ops",  "osd",  "pcd",  "pl",   "plg",
    "prf",  "prg",  "pst",  "py",   "pyc",  "pyo",  "pyw",  "pyz",  "tmp",  "vhd",  "vhdx", "vsw",  "xbap",
    "xll",  "xnk",  "appx", "msix", "iso",  "img"};

int16_t INST_extension_usable(const char* ext) {
    if (WE_BROKEN(!ext)) return 0;
    size_t n = strlen(ext);
    if (n < 1 || n > 4) return 0;
    char lower[5];
    for (size_t i = 0; i < n; i++) {
        char c = ext[i], base = c;
        // Czech letters count as letters: their base letter is one.
        CZ_char_to_ascii(&base);
        bool letter = (base >= 'a' && base <= 'z') || (base >= 'A' && base <= 'Z');
        if (!letter && !(c >= '0' && c <= '9')) return 0;
        lower[i] = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    }
    lower[n] = 0;
    for (const char* t : SYSTEM_TYPES)
        if (strcmp(lower, t) == 0) return 0;
    return 1;
}
