# ctest (cmake -P): the package step of add_game_installer against config.ini
# files whose names hold a path or whose package_key is no P-256 public key.
# Each must stop the step with a message naming the key and make no package;
# plain names and a P-256 key must pack.
# Given: PACKAGE_SCRIPT (cmake/MakeResourcePackage.cmake), WORK_DIR, ZIP.
cmake_minimum_required(VERSION 3.25)
set(base "[General]\nop_id=3501\ngame_id=2011502\nlauncher_exe=IHStarter.exe\ngame_name=Iron Harbor\n")
# The operator's package keys: P-256, then with one character of x changed
# (a point off the curve), then P-384 and Ed25519.
set(p256 "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEP5J/mJhKsQXCBSZ1ZQOzrPRUrbzwm24J/a5JTjJq3acFlV1jr3UG/zPk8N7frkMvNe2BOAAAT34dZbS4bT/FhQ==")
string(REPLACE "CBSZ1" "CBSA1" off_curve "${p256}")
set(p384 "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAECIJgoldpARHE3mkIx3LKZ/Xsm98b4XApQCyUjq/cpao2ayt/NvE1++C65S2qE5/WXhgnJ65BLIjtwmhwt5v7DjdnI8UCTABAuVb+j5pLHp70XTAUKlNYrfENRZIm1Jiz")
set(ed25519 "MCowBQYDK2VwAyEASC++lDq16ijOqRVQkScv7lppmCE2iYLvmiSINi6HJHs=")
# name | extra lines | key the message must name ("" : must pack) | what
# else it must say (default: "plain")
set(cases
    "game name climbs|game_name=../../Desktop/x\\n|game_name"
    "product folder climbs|sdk_flodername=../../../../tmp/evil\\n|sdk_flodername"
    "product folder is ..|sdk_flodername=..\\r\\n|sdk_flodername"
    "launcher elsewhere|launcher_exe=../../../tmp/planted.run\\n|launcher_exe"
    "launcher with backslash|launcher_exe=bin\\\\start.exe\\n|launcher_exe"
    "operator id with a folder|op_id=1/x\\n|op_id"
    "branch of another line|branch_id=7/../x\\nmain_branch=false\\n|branch_id"
    "later line wins|game_name=a/b\\ngame_name=Iron Harbor\\n|"
    "empty value ignored|launcher_exe=\\n|"
    "main branch id is no name|branch_id=7/x\\n|"
    "dots inside a name|game_name=Harbor .. Tides\\nsdk_flodername=...\\n|"
    "P-256 package key|package_key=${p256}\\r\\n|"
    "empty package key|package_key=\\n|"
    "package key off the curve|package_key=${off_curve}\\n|package_key|P-256"
    "P-384 package key|package_key=${p384}\\n|package_key|P-256"
    "Ed25519 package key|package_key=${ed25519}\\n|package_key|P-256"
    "package key not base64|package_key=not a key\\n|package_key|P-256"
    "package key with a line break|package_key=MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE\\n|package_key|P-256"
    "P-256 key given, then another|package_key=${p256}\\npackage_key=${p384}\\n|package_key|P-256")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/resources")
file(WRITE "${WORK_DIR}/resources/res.xml" "<Res/>")
set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 extra)
  list(LENGTH fields count)
  set(key "")
  set(phrase "plain")
  if(count GREATER 2)
    list(GET fields 2 key)
  endif()
  if(count GREATER 3)
    list(GET fields 3 phrase)
  endif()
  string(REPLACE "\\n" "\n" extra "${extra}")
  string(REPLACE "\\r" "\r" extra "${extra}")
  string(REPLACE "\\\\" "\\" extra "${extra}")
  set(config "${WORK_DIR}/config_${index}.ini")
  set(package "${WORK_DIR}/package_${index}.zip")
  file(WRITE "${config}" "${base}${extra}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DRESOURCES_DIR=${WORK_DIR}/resources"
                          "-DCONFIG_INI=${config}" "-DWORK_DIR=${WORK_DIR}/work_${index}"
                          "-DPACKAGE=${package}" "-DZIP=${ZIP}" -P "${PACKAGE_SCRIPT}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(key STREQUAL "")
    if(NOT result EQUAL 0 OR NOT EXISTS "${package}")
      message(SEND_ERROR "${name}: refused, but its names are plain:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(result EQUAL 0 OR EXISTS "${package}" OR NOT err MATCHES "${key}=" OR
         NOT err MATCHES "${phrase}")
    message(SEND_ERROR "${name}: not refused with a message naming ${key}:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
