// Checks arbitrary bytes as a diskette label file (A.VXL, B.VXL, ...). The input begins with
// the expected diskette's index, the list's set number (two bytes, little-endian) and the
// list's user label up to a line feed; the rest is the label file. A check that fails must
// have said why, a check that passes must have said nothing, and the list's fields stay.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "inst/ifl.h"
#include "inst/inst.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static INST_PARAMS* p = nullptr;
    if (!p) {
        FUZZ_setup("label_fuzz");
        FUZZ_CHECK(IFL_create(&p) == 1);
        strcpy(p->source, ".\\");
        INST_state.params = p;
    }
    if (size < 3 || size > (1 << 16)) return 0;
    FUZZ_REPORTS& reports = FUZZ_reports();

    int16_t disk = (int16_t)(data[0] % IFL_DISKS_MAX);
    p->set = (int16_t)(uint16_t)(data[1] | data[2] << 8);
    const char* rest = (const char*)data + 3;
    size_t rest_size = size - 3;
    const char* end = (const char*)memchr(rest, '\n', rest_size);
    size_t user_len = end ? (size_t)(end - rest) : rest_size;
    std::string user(rest, user_len < IFL_USER_MAX ? user_len : IFL_USER_MAX);
    user = user.c_str(); // a label held as text ends at its first zero byte
    strcpy(p->user, user.c_str());
    size_t skip = end ? user_len + 1 : rest_size;

    std::string name = std::string(1, (char)('A' + disk)) + ".VXL";
    FUZZ_write(name.c_str(), rest + skip, rest_size - skip);
    INST_state.disk = disk;
    reports.clear();
    int16_t result = INST_check_disk_label();
    FUZZ_CHECK(result == 0 || result == 1);
    FUZZ_CHECK(result ? reports.errors == 0 : reports.errors > 0);
    FUZZ_CHECK(reports.internals == 0 && reports.questions == 0);
    FUZZ_CHECK(INST_state.disk == disk && INST_state.params == p && !strcmp(p->source, ".\\"));
    FUZZ_CHECK(user == p->user && p->set == (int16_t)(uint16_t)(data[1] | data[2] << 8));
    remove(name.c_str());
    return 0;
}
