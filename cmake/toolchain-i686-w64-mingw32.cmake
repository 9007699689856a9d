# The installer as the product: a 32-bit Windows program (Debian's
# g++-mingw-w64-i686). Built and inspected here; no 32-bit code runs on our
# machines.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64.cmake)
