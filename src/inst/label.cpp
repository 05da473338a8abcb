// The diskette label check: A.VXL, B.VXL, ... in the source path name the diskette's
// place in its set.
#include <cstdint>
#include <cstring>

#include "common/fe.h"
#include "common/file.h"
#include "common/st.h"
#include "inst/ifl.h"
#include "inst/inst.h"
#include "pack/ssc.h"
#include "win/we.h"

static const char SRC[] = "ifl";

enum { LABEL_LINE_MAX = 80 };

// Optional sign and the decimal digits up to the first other character; false when there
// are no digits. Larger values stop at the 32-bit limit; they never match anyway.
static bool read_number(const char* word, int32_t* value) {
    const char* p = word;
    while (*p == ' ')
        p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    if (*p < '0' || *p > '9') return false;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if ((v = v * 10 + (*p - '0')) > INT32_MAX) v = INT32_MAX;
    *value = (int32_t)(negative ? -v : v);
    return true;
}

int16_t INST_check_disk_label() {
    const INST_PARAMS* params = INST_state.params;
    if (WE_BROKEN(!params)) return 0;
    if (WE_BROKEN(INST_state.disk < 0 || INST_state.disk >= IFL_DISKS_MAX)) return 0;
    char path[IFL_PATH_MAX + 8];
    char letter[2] = {(char)('A' + INST_state.disk), 0};
    ST_copy(path, params->source, IFL_PATH_MAX);
    strcat(path, letter);
    strcat(path, ".VXL");
    if (!FE_exists(path)) {
        WE_error("Nesprávná disketa");
        return 0;
    }
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, path)) return 0;
    if (!FILE_open(f, FILE_TEXT_READ)) {
        FILE_delete(f);
        return 0;
    }
    int16_t result = 1;
    char line[LABEL_LINE_MAX + 1], word[LABEL_LINE_MAX + 1];
    while (FILE_read_line(f, line, LABEL_LINE_MAX)) {
        // Read as the Windows text stream reads it, whatever system made the file.
        size_t len = strlen(line);
        if (len && line[len - 1] == '\r') line[len - 1] = 0;
        // A blank line holds no keyword and is skipped.
        if (!SSC_take_word(line, word)) continue;
        int32_t number = 0;
        if (SSC_equal(word, "DISK:")) {
            if (!SSC_take_word(line, word) || !read_number(word, &number)) {
                WE_error("Nesprávná disketa");
                result = 0;
            } else if (number != INST_state.disk + 1) {
                WE_error_f("Nesprávné pořadové číslo diskety (%d)", (int)number);
                result = 0;
            }
        } else if (SSC_equal(word, "DISK_SET:")) {
            if (!SSC_take_word(line, word) || !read_number(word, &number) || number != params->set) {
                WE_error("Disketa je z jiné série");
                result = 0;
            }
        } else if (SSC_equal(word, "USER:")) {
            // SSC_take_word has trimmed the rest already.
            if (!SSC_equal(line, params->user)) {
                WE_error("Disketa je z jiné série");
                result = 0;
            }
        } else {
            WE_error_f("Neznámé klíčové slovo v souboru %s", path);
            result = 0;
            break;
        }
    }
    FILE_delete(f);
    return result;
}
