# Fuzzing build, included right after the top-level project() by fuzz/run
# (CMAKE_PROJECT_INCLUDE), so that the installer's own CMake files stay as
# they are. Every target of the tree is compiled with coverage for libFuzzer
# and with AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz targets
# of this folder are added once the rest of the tree has been read.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "fuzzing needs clang (fuzz/run sets CC=clang CXX=clang++)")
endif()
set(FUZZ_SANITIZERS "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
string(APPEND CMAKE_C_FLAGS " ${FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link")
string(APPEND CMAKE_CXX_FLAGS " ${FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${FUZZ_SANITIZERS}")
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}"
               CALL include "${CMAKE_SOURCE_DIR}/fuzz/targets.cmake")
