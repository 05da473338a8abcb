# Cross-build for 64-bit Windows: the same sources, so that the Windows side is tested
# under 64-bit Wine on machines that cannot run 32-bit programs.
set(KORVAN_MINGW_CPU x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
