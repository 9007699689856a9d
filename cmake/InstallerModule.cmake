# installer_module(NAME <target> [DEPS <targets...>] [TEST_DEPS <targets...>])
#
# Makes one library target from the folder it is called in: every *.cc except
# tests (*_test.cc) and the other system's files (*_win.cc on POSIX, *_posix.cc
# on Windows). Every *_test.cc of the folder (again without the other
# system's *_win_test.cc or *_posix_test.cc) goes into one GoogleTest
# executable <target>_tests, whose cases ctest runs one process each (a fresh
# temporary HOME each, see tests/support).
set(INSTALLER_WARNINGS -Wall -Wextra)
if(WIN32)
  set(INSTALLER_SYSTEM win)
  set(INSTALLER_OTHER_SYSTEM_FILES "_posix(_test)?\\.cc$")
else()
  set(INSTALLER_SYSTEM posix)
  set(INSTALLER_OTHER_SYSTEM_FILES "_win(_test)?\\.cc$")
endif()

function(installer_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cc")
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc")
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  list(FILTER sources EXCLUDE REGEX "${INSTALLER_OTHER_SYSTEM_FILES}")
  list(FILTER tests EXCLUDE REGEX "${INSTALLER_OTHER_SYSTEM_FILES}")
  if(sources)
    add_library(${M_NAME} STATIC ${sources})
    target_include_directories(${M_NAME} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_compile_options(${M_NAME} PRIVATE ${INSTALLER_WARNINGS})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
  if(tests)
    add_executable(${M_NAME}_tests ${tests})
    target_compile_options(${M_NAME}_tests PRIVATE ${INSTALLER_WARNINGS})
    target_link_libraries(${M_NAME}_tests PRIVATE ${M_NAME} ${M_TEST_DEPS} test_support)
    gtest_discover_tests(${M_NAME}_tests DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                         PROPERTIES ${INSTALLER_TEST_PROPERTIES})
  endif()
endfunction()
