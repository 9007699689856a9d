# ctest set-up of the Windows tests, which run through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR of the x86_64 toolchain).
#
# The HTTPS tests talk to the native tls_test_site program of the Linux build
# (NATIVE_BUILD_DIR): a fixture starts it before them and stops it after,
# and every test learns where it describes its sites from GWI_TLS_SITE_INFO.
set(NATIVE_BUILD_DIR "" CACHE PATH "The Linux build whose native test tools the Windows tests use")
if(NOT NATIVE_BUILD_DIR)
  message(STATUS "NATIVE_BUILD_DIR not set: the Windows HTTPS tests will fail")
endif()
set(tls_site_info "${CMAKE_BINARY_DIR}/tls-test-site/info")
set(tls_site "${CMAKE_SOURCE_DIR}/scripts/tls-test-site")
add_test(NAME tls_test_site_start
         COMMAND "${tls_site}" start "${NATIVE_BUILD_DIR}/tests/support/tls_test_site"
                 "${tls_site_info}")
add_test(NAME tls_test_site_stop COMMAND "${tls_site}" stop "" "${tls_site_info}")
set_tests_properties(tls_test_site_start PROPERTIES FIXTURES_SETUP tls_test_site)
set_tests_properties(tls_test_site_stop PROPERTIES FIXTURES_CLEANUP tls_test_site)
set(INSTALLER_TEST_PROPERTIES ENVIRONMENT "GWI_TLS_SITE_INFO=${tls_site_info}"
    FIXTURES_REQUIRED tls_test_site)

# What the installer executable carries (resources, manifest, version).
function(add_windows_resources_test target)
  add_test(NAME ${target}_resources
           COMMAND "${CMAKE_COMMAND}" "-DEXE=$<TARGET_FILE:${target}>" "-DNAME=${INSTALLER_NAME}"
                   "-DVERSION=${INSTALLER_VERSION_DOTTED}"
                   "-DWINDRES=${CMAKE_RC_COMPILER}" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/${target}_resources"
                   -P "${CMAKE_SOURCE_DIR}/tests/build_checks/windows_resources_test.cmake")
endfunction()
