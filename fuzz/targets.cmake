# libFuzzer targets; included only by the fuzzing build (fuzzing.cmake, used
# by fuzz/run) at the end of the top-level directory, never by the normal
# build or ctest. Each target compiles the installer sources it exercises and
# links the module libraries under them. Executables go to <build>/fuzz/.
set(src "${CMAKE_SOURCE_DIR}/src")
set(fuzz_dir "${CMAKE_SOURCE_DIR}/fuzz")

function(fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_fuzz "${fuzz_dir}/${name}_fuzz.cc" ${F_SOURCES})
  set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  target_include_directories(${name}_fuzz PRIVATE "${src}" "${fuzz_dir}")
  target_compile_options(${name}_fuzz PRIVATE ${INSTALLER_WARNINGS})
  target_link_libraries(${name}_fuzz PRIVATE ${F_LIBS})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
endfunction()

fuzz_target(url_encode LIBS util)
fuzz_target(text_convert LIBS util)
fuzz_target(config_ini SOURCES "${src}/startup/config_ini.cc" LIBS util)
fuzz_target(package_info LIBS install_workflow)
# The package engine's library, so that the extraction is fuzzed with all
# the pieces it is made of.
fuzz_target(zip_entry_name LIBS package_engine)
fuzz_target(zip_records LIBS package_engine)
fuzz_target(streamed_header LIBS package_engine)
fuzz_target(zip_extract SOURCES "${fuzz_dir}/extract_sandbox.cc" LIBS package_engine)
fuzz_target(zip_extract_names SOURCES "${fuzz_dir}/extract_sandbox.cc"
            LIBS package_engine PkgConfig::MINIZIP)
