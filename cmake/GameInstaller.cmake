# add_game_installer(TARGET <target>
#                    [RESOURCES_DIR <folder>]    default: INSTALLER_RESOURCES_DIR
#                    [CONFIG_INI <file>]         default: INSTALLER_CONFIG_INI, else <folder>/config.ini
#                    [OUTPUT_DIR <folder>]       default: <current binary dir>/<target>
#                    [SOURCES <sources...>]      a program of its own (its main and what only it
#                                                needs); default: the installer's entry point
#                                                (src/startup/main), linked with startup
#                    [LIBRARIES <targets...>])   what it links besides (e.g. startup)
#
# Makes one installer executable: the resource tree, with CONFIG_INI in place
# of its config.ini, is zipped at build time (`zip`, entries stored in sorted
# path order, no directory entries, no extra attributes) and linked into the
# executable as the embedded resource "IDR_ZIPRES1" of type "ZIPRES": on
# Windows a real resource of a generated .rc file (windres), with the
# manifest (cmake/installer.manifest.in) and the version information; on
# POSIX an assembler .incbin in a generated source that registers the bytes
# with platform::EmbeddedResourceRegistrar. The installer's own entry point
# on Windows is wWinMain of a GUI program. The executable is always named
# INSTALLER_NAME (default qx_dl_installer.run), since its name is the `code`
# of the package-info request; every installer therefore needs an OUTPUT_DIR
# of its own. The package is rebuilt when a file of the tree or the config.ini
# changes (new files in the tree are seen when CMake re-runs its globs).
# With INSTALLER_SOURCE_DATE_EPOCH set, every entry has that time and the
# same mode, so the package is the same bytes wherever it is built.
# A config.ini whose names hold a path stops the configuration and the build
# with a message naming the key (cmake/ConfigNames.cmake).
#
# The package is not encrypted; the password the start-up hands to the
# resource manager is the INSTALLER_PACKAGE_PASSWORD option (see
# src/startup/CMakeLists.txt).
#
# Example, a test variant whose info_url points at a fixed loopback port:
#   add_game_installer(TARGET e2e_installer
#                      CONFIG_INI ${CMAKE_CURRENT_SOURCE_DIR}/e2e_config.ini
#                      OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/e2e)
#   ...and $<TARGET_FILE:e2e_installer> is the executable's path.

find_program(INSTALLER_ZIP_EXECUTABLE zip REQUIRED)
set(INSTALLER_ENTRY_SOURCE
    "${CMAKE_CURRENT_LIST_DIR}/../src/startup/main/main_${INSTALLER_SYSTEM}.cc")
set(INSTALLER_VERSION "1.0.0.0" CACHE STRING "Version of the installer executable (Windows version information)")
set(INSTALLER_DESCRIPTION "Game web installer" CACHE STRING "Description in the Windows version information")
set(INSTALLER_COMPANY_NAME "" CACHE STRING "Company name in the Windows version information")
# The version as four numbers: "1,0,0,0" for VERSIONINFO, "1.0.0.0" for texts.
string(REGEX MATCHALL "[0-9]+" version_parts "${INSTALLER_VERSION}")
list(APPEND version_parts 0 0 0 0)
list(SUBLIST version_parts 0 4 version_parts)
list(JOIN version_parts "," INSTALLER_VERSION_COMMAS)
list(JOIN version_parts "." INSTALLER_VERSION_DOTTED)
include("${CMAKE_CURRENT_LIST_DIR}/ConfigNames.cmake")
set(GAME_INSTALLER_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(add_game_installer)
  cmake_parse_arguments(G "" "TARGET;RESOURCES_DIR;CONFIG_INI;OUTPUT_DIR" "SOURCES;LIBRARIES"
                        ${ARGN})
  if(NOT G_TARGET)
    message(FATAL_ERROR "add_game_installer: TARGET is required")
  endif()
  set(own_entry FALSE)
  if(NOT G_SOURCES)
    set(own_entry TRUE)
    set(G_SOURCES "${INSTALLER_ENTRY_SOURCE}")
    list(APPEND G_LIBRARIES startup)
  endif()
  if(NOT G_RESOURCES_DIR)
    set(G_RESOURCES_DIR "${INSTALLER_RESOURCES_DIR}")
  endif()
  get_filename_component(G_RESOURCES_DIR "${G_RESOURCES_DIR}" REALPATH)
  if(NOT G_CONFIG_INI)
    if(INSTALLER_CONFIG_INI)
      set(G_CONFIG_INI "${INSTALLER_CONFIG_INI}")
    else()
      set(G_CONFIG_INI "${G_RESOURCES_DIR}/config.ini")
    endif()
  endif()
  get_filename_component(G_CONFIG_INI "${G_CONFIG_INI}" ABSOLUTE)
  if(NOT G_OUTPUT_DIR)
    set(G_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}")
  endif()
  if(NOT EXISTS "${G_CONFIG_INI}")
    message(FATAL_ERROR "add_game_installer(${G_TARGET}): no config.ini at ${G_CONFIG_INI}")
  endif()
  # At configure time too, for the earliest word (the package step checks
  # again whenever the file changes).
  check_config_names("${G_CONFIG_INI}")

  set(work "${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}_package")
  set(package "${work}/resources.zip")
  file(GLOB_RECURSE tree CONFIGURE_DEPENDS "${G_RESOURCES_DIR}/*")
  add_custom_command(
    OUTPUT "${package}"
    COMMAND "${CMAKE_COMMAND}" "-DRESOURCES_DIR=${G_RESOURCES_DIR}" "-DCONFIG_INI=${G_CONFIG_INI}"
            "-DWORK_DIR=${work}" "-DPACKAGE=${package}" "-DZIP=${INSTALLER_ZIP_EXECUTABLE}"
            "-DSOURCE_DATE_EPOCH=${INSTALLER_SOURCE_DATE_EPOCH}"
            -P "${GAME_INSTALLER_CMAKE_DIR}/MakeResourcePackage.cmake"
    DEPENDS ${tree} "${G_CONFIG_INI}" "${GAME_INSTALLER_CMAKE_DIR}/MakeResourcePackage.cmake"
    COMMENT "Packing the resources of ${G_TARGET}"
    VERBATIM)

  if(WIN32)
    string(REGEX REPLACE "\\.[^.]*$" "" INSTALLER_STEM "${INSTALLER_NAME}")
    set(INSTALLER_NAME_WIN "${INSTALLER_NAME}")
    set(INSTALLER_FILE_DESCRIPTION "${INSTALLER_DESCRIPTION}")
    set(manifest "${work}/installer.manifest")
    configure_file("${GAME_INSTALLER_CMAKE_DIR}/installer.manifest.in" "${manifest}" @ONLY)
    set(embed_source "${work}/embedded_package.rc")
    configure_file("${GAME_INSTALLER_CMAKE_DIR}/embedded_package.rc.in" "${embed_source}" @ONLY)
    set_source_files_properties("${embed_source}" PROPERTIES OBJECT_DEPENDS "${package};${manifest}")
  else()
    string(MAKE_C_IDENTIFIER "installer_package_${G_TARGET}" symbol)
    set(embed_source "${work}/embedded_package.cc")
    configure_file("${GAME_INSTALLER_CMAKE_DIR}/embedded_package.cc.in" "${embed_source}" @ONLY)
    set_source_files_properties("${embed_source}" PROPERTIES OBJECT_DEPENDS "${package}")
  endif()

  add_executable(${G_TARGET} ${G_SOURCES} "${embed_source}" "${package}")
  target_compile_options(${G_TARGET} PRIVATE ${INSTALLER_WARNINGS})
  target_link_libraries(${G_TARGET} PRIVATE ${G_LIBRARIES} platform)
  # INSTALLER_NAME is the whole file name, its extension included.
  set_target_properties(${G_TARGET} PROPERTIES OUTPUT_NAME "${INSTALLER_NAME}" SUFFIX ""
                                               RUNTIME_OUTPUT_DIRECTORY "${G_OUTPUT_DIR}")
  if(WIN32)
    # Without the data and constants nothing reaches: the libraries and our
    # sources are compiled with a section per function and object.
    target_link_options(${G_TARGET} PRIVATE -Wl,--gc-sections)
  endif()
  if(WIN32 AND own_entry)
    set_target_properties(${G_TARGET} PROPERTIES WIN32_EXECUTABLE TRUE)
    # It runs with administrator rights: DLLs from the system folder only,
    # from before the C runtime starts.
    target_link_options(${G_TARGET} PRIVATE -municode "-Wl,-e,${WINDOWS_HARDENED_ENTRY}")
  endif()
endfunction()
