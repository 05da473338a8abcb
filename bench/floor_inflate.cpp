// Floor of a packed installation: every packed file of the distribution inflated straight
// into its final place through fixed buffers. Usage: floor_inflate DIST TARGET
#include <zlib.h>

#include "floor.h"

using namespace floor_bench;

// Returns true when the zlib stream reached its end, its output was written in full and the target
// closed without error; after a failure the partly written target stays behind.
static bool inflate_file(const std::wstring& from, const std::wstring& to) {
    // Static, as 512 KiB would fill half of a usual 1 MiB stack; calls share the buffers, so they
    // must not overlap.
    static unsigned char in[1 << 18], out[1 << 18];
    HANDLE src = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (src == INVALID_HANDLE_VALUE) return false;
    HANDLE dst = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (dst == INVALID_HANDLE_VALUE) {
        CloseHandle(src);
        return false;
    }
    z_stream z = {};
    int rc = inflateInit(&z);
    DWORD got = 0;
    bool ok = rc == Z_OK;
    while (ok && rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            // Zero bytes read before Z_STREAM_END mean a file cut short, which counts as a
            // failure.
            ok = ReadFile(src, in, sizeof in, &got, nullptr) && got > 0;
            z.next_in = in;
            z.avail_in = got;
        }
        // A full output buffer may leave more output waiting, so inflate runs again before new
        // input is read.
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            rc = inflate(&z, Z_NO_FLUSH);
            DWORD n = sizeof out - z.avail_out, put = 0;
            ok =
                ok && (rc == Z_OK || rc == Z_STREAM_END) && (!n || (WriteFile(dst, out, n, &put, nullptr) && put == n));
        } while (ok && z.avail_out == 0 && rc != Z_STREAM_END);
    }
    inflateEnd(&z);
    CloseHandle(src);
    // The close comes first in the test so that it happens even when ok is false.
    return CloseHandle(dst) && ok;
}

int wmain(int argc, wchar_t** argv) {
    return place_each(argc, argv, "floor_inflate", inflate_file);
}
