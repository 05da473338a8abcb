// Floor of a plain installation: every file of the distribution copied to its final place
// by the system. Usage: floor_copy DIST TARGET
#include "floor.h"

using namespace floor_bench;

int wmain(int argc, wchar_t** argv) {
    return place_each(argc, argv, "floor_copy", [](const std::wstring& from, const std::wstring& to) {
        return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
    });
}
