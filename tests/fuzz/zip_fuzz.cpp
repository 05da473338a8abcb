// Unpacks arbitrary bytes as a packed file, through the file path the installer takes and
// through memory; both must agree, and packing the bytes must give them back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/fe.h"
#include "common/file.h"
#include "common/mm.h"
#include "win/we.h"
#include "zip/zip_util.h"

static const char TAG[] = "zip_fuzz";

namespace {

// Reports would flood the fuzzer's output; only internal errors matter, and they abort.
class QUIET : public C_WEP {
public:
    // Internal errors end the run here: a report of a kind other than WE_BOX_ERROR aborts, while
    // ordinary errors, expected for damaged input, are dropped.
    void box(WE_BOX kind, const char*, const char*) override {
        if (kind != WE_BOX_ERROR) abort();
    }
    int16_t ask(WE_ASK, const char*, const char*) override { return 0; }
    void message(const char*) override {}
    void beep(int, int) override {}
};

std::string in_path, out_path;

// The presenter is static because it stays registered for the runs that follow. The process number
// in the directory name keeps fuzzers running in parallel from overwriting each other's files.
void setup() {
    static QUIET quiet;
    WE_set_presenter(&quiet);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zip_fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    in_path = (dir / "IN.PK").string();
    out_path = (dir / "OUT.DAT").string();
}

std::string read_all(const std::string& name) {
    FILE* f = fopen(name.c_str(), "rb");
    if (!f) abort();
    std::string s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (setup(), true);
    (void)ready;
    // The limit of 1 MiB also keeps the casts of size to int32_t below exact.
    if (size > (1 << 20)) return 0;

    FILE* f = fopen(in_path.c_str(), "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    // The paths are shared by the runs, so an output left by an earlier input would look like one
    // left by a failed unpacking.
    FE_delete(out_path.c_str());

    C_ZIP zip;
    int16_t from_file = zip.decompress_file(in_path.c_str(), out_path.c_str());
    int16_t file_error = zip.last_error();
    // The result must be exactly 1 with no error and 0 with one; another nonzero value would abort
    // too.
    if (from_file != (file_error == 0)) abort();
    if (!from_file && FE_exists(out_path.c_str())) abort();

    if (size) {
        char* out = nullptr;
        // A count of -1 shows whether a failed call really sets it to 0.
        int32_t n = -1;
        int16_t from_memory = zip.decompress_memory(data, (int32_t)size, out, n);
        if (from_memory != from_file || zip.last_error() != file_error) abort();
        if (from_memory) {
            if (read_all(out_path) != std::string(out, (size_t)n)) abort();
            MM_free(out, TAG, __LINE__);
        } else if (out || n != 0) {
            abort();
        }
    }

    // Packing gives back the same bytes.
    char* packed = nullptr;
    int32_t packed_n = 0;
    if (!zip.compress_memory(data, (int32_t)size, packed, packed_n)) abort();
    char* plain = nullptr;
    int32_t plain_n = 0;
    if (!zip.decompress_memory(packed, packed_n, plain, plain_n)) abort();
    // For an empty input the data pointer may be null, so memcmp is called only when there are
    // bytes.
    if ((size_t)plain_n != size || (size && memcmp(plain, data, size) != 0)) abort();
    MM_free(packed, TAG, __LINE__);
    MM_free(plain, TAG, __LINE__);
    return 0;
}
