# Cross-build for 32-bit Windows: the shipped programs.
set(KORVAN_MINGW_CPU i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
