# The same sources for 64-bit Windows (Debian's g++-mingw-w64-x86-64): the
# build whose tests run here, under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64.cmake)

# Tests run through Wine's 64-bit loader (never /usr/bin/wine, which would
# pick a 32-bit loader if one were installed).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
