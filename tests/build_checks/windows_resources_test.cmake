# ctest (cmake -P): what the Windows installer executable carries, read back
# from the file with windres: the resource package, the manifest (rights,
# DPI awareness, common controls, no compatibility after Windows 7) and the
# version information.
#   -DEXE=<the installer> -DNAME=<its file name> -DVERSION=<its dotted version>
#   -DWINDRES=<windres of the toolchain> -DWORK=<scratch folder>
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${WINDRES}" -i "${EXE}" -O rc -o "${WORK}/read_back.rc"
                RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windres cannot read ${EXE}: ${error}")
endif()
file(READ "${WORK}/read_back.rc" rc)
# windres writes the manifest as quoted text lines, quotes doubled.
foreach(expected
        "\"IDR_ZIPRES1\" \"ZIPRES\""
        "1 24 /* RT_MANIFEST */"
        "requireAdministrator"
        "PerMonitorV2"
        "true/pm"
        "Microsoft.Windows.Common-Controls"
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"
        "VALUE \"OriginalFilename\", \"${NAME}\""
        "VALUE \"FileVersion\", \"${VERSION}\"")
  string(FIND "${rc}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${EXE} lacks ${expected} (read back: ${WORK}/read_back.rc)")
  endif()
endforeach()
# Windows 8 and later must not be declared: each has an id of its own.
foreach(later "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38" "1f676c76-80e1-4239-95bb-83d0f6d0da78"
              "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a")
  string(FIND "${rc}" "${later}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${EXE} declares compatibility with a Windows after 7 (${later})")
  endif()
endforeach()
