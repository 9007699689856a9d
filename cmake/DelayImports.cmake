# windows_delay_import(<dll base name>)
#
# Makes the imported target delayed::<name>: an import library for
# <name>.dll whose functions are delay-loaded, so the executable's import
# table does not name the DLL and the loader does not look for it at start.
# The first call of one of its functions loads the DLL through the
# delay-load helper, which the programs' entry (HardenedEntry, see
# src/platform/system_library_win.h) points at the system folder.
#
# The library is made at configure time from the toolchain's own import
# library (its __imp_ symbols give the export names; on i686 the @n of
# stdcall names stays in our symbols and leaves the DLL's import names,
# as in the toolchain's library).
find_program(WINDOWS_DLLTOOL ${MINGW_TRIPLET}-dlltool REQUIRED)
find_program(WINDOWS_NM ${MINGW_TRIPLET}-nm REQUIRED)

function(windows_delay_import name)
  set(target delayed::${name})
  if(TARGET ${target})
    return()
  endif()
  execute_process(COMMAND "${CMAKE_C_COMPILER}" -print-file-name=lib${name}.a
                  OUTPUT_VARIABLE import_library OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${import_library}" OR NOT EXISTS "${import_library}")
    message(FATAL_ERROR "windows_delay_import: the toolchain has no lib${name}.a")
  endif()
  execute_process(COMMAND "${WINDOWS_NM}" -g --defined-only "${import_library}"
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "windows_delay_import: ${WINDOWS_NM} could not read ${import_library}")
  endif()
  string(REGEX MATCHALL "[0-9a-fA-F]+ I __imp_[^\r\n]+" imports "${symbols}")
  set(exports "")
  foreach(line IN LISTS imports)
    string(REGEX REPLACE "^[0-9a-fA-F]+ I __imp_" "" symbol "${line}")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      # i686 C names carry a leading underscore.
      string(REGEX REPLACE "^_" "" symbol "${symbol}")
    endif()
    list(APPEND exports "${symbol}")
  endforeach()
  list(REMOVE_DUPLICATES exports)
  if(NOT exports)
    message(FATAL_ERROR "windows_delay_import: no functions in ${import_library}")
  endif()
  list(SORT exports)
  list(JOIN exports "\n" export_lines)
  set(work "${CMAKE_BINARY_DIR}/delay-imports")
  file(MAKE_DIRECTORY "${work}")
  set(def "${work}/${name}.def")
  set(library "${work}/lib${name}-delayed.a")
  file(WRITE "${def}.new" "LIBRARY ${name}.dll\nEXPORTS\n${export_lines}\n")
  configure_file("${def}.new" "${def}" COPYONLY)
  if(NOT EXISTS "${library}" OR "${def}" IS_NEWER_THAN "${library}")
    set(kill_at "")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(kill_at --kill-at)
    endif()
    execute_process(COMMAND "${WINDOWS_DLLTOOL}" ${kill_at} --input-def "${def}"
                            --dllname "${name}.dll" --output-delaylib "${library}"
                    RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "windows_delay_import(${name}): dlltool failed: ${error}")
    endif()
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  # The helper, __delayLoadHelper2, is in the toolchain's libmingwex. The
  # toolchain's library follows for the data it defines (GDI+'s GUIDs): every
  # function is taken from ours first, so none of its imports is linked
  # (scripts/check-windows-imports checks that).
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${library}"
                                             INTERFACE_LINK_LIBRARIES ${name})
endfunction()
