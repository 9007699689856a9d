# check_config_names(<config.ini>): stops the build with a message naming
# the key when a value that becomes a file or folder name in the player's
# folders holds a path: game_name, sdk_flodername, launcher_exe, op_id and
# game_id (the download's file name and the default product folder) and,
# with main_branch=false, branch_id. Such a value may hold no "/", "\" or
# NUL and may not be "..". The lines are read as the installer reads them:
# the first line skipped, each other split at its first "=", keys exact, CRs
# removed from values, a later line winning, an empty game_name,
# sdk_flodername or launcher_exe ignored. The installer itself refuses such
# a configuration at start as corrupted.
#
# It also stops the build when package_key (the operator's package-signing
# key) is given and is not the base64 of the DER SubjectPublicKeyInfo of a
# P-256 public key whose point OpenSSL accepts: the installer would refuse
# every package.
find_program(INSTALLER_OPENSSL_EXECUTABLE openssl)
function(check_config_names config)
  file(READ "${config}" hex HEX)
  string(REGEX MATCH "^(..)*00" nul "${hex}")
  if(nul)
    message(FATAL_ERROR "${config}: config.ini holds a NUL byte")
  endif()
  file(READ "${config}" text)
  # List separators and brackets stand in for themselves, so that a value
  # never splits or joins lines.
  string(REPLACE ";" "@SEMICOLON@" text "${text}")
  string(REPLACE "[" "@OPEN@" text "${text}")
  string(REPLACE "]" "@CLOSE@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  list(LENGTH lines count)
  if(count GREATER 0)
    list(REMOVE_AT lines 0)
  endif()
  set(main_branch TRUE)
  foreach(line IN LISTS lines)
    string(FIND "${line}" "=" eq)
    if(eq LESS 0)
      continue()
    endif()
    string(SUBSTRING "${line}" 0 ${eq} key)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${line}" ${start} -1 value)
    string(REPLACE "\r" "" value "${value}")
    if(key MATCHES "^(game_name|sdk_flodername|launcher_exe)$")
      if(NOT value STREQUAL "")
        set(value_${key} "${value}")
      endif()
    elseif(key MATCHES "^(op_id|game_id|branch_id|package_key)$")
      set(value_${key} "${value}")
    elseif(key STREQUAL "main_branch" AND value STREQUAL "false")
      set(main_branch FALSE)
    endif()
  endforeach()
  set(keys game_name sdk_flodername launcher_exe op_id game_id)
  if(NOT main_branch)
    list(APPEND keys branch_id)
  endif()
  foreach(key IN LISTS keys)
    set(value "${value_${key}}")
    if(value MATCHES "[/\\\\]" OR value STREQUAL "..")
      string(REPLACE "@SEMICOLON@" ";" value "${value}")
      string(REPLACE "@OPEN@" "[" value "${value}")
      string(REPLACE "@CLOSE@" "]" value "${value}")
      message(FATAL_ERROR
              "${config}: ${key}=${value} is no plain name: it names a file or folder in the "
              "player's folders, so it may hold no \"/\", \"\\\" or NUL and may not be \"..\"")
    endif()
  endforeach()
  if(NOT "${value_package_key}" STREQUAL "")
    check_package_key("${config}" "${value_package_key}")
  endif()
endfunction()

# Every P-256 key in that form is 124 characters that start alike: the
# algorithm, the curve and the uncompressed point's 0x04 are fixed bytes.
function(check_package_key config key)
  string(LENGTH "${key}" length)
  set(valid FALSE)
  if(length EQUAL 124 AND key MATCHES
     "^MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE[A-Za-z0-9+/]*[AQgw]==$")
    set(valid TRUE)
    # The point must lie on the curve: OpenSSL reads no key whose point
    # does not.
    if(NOT INSTALLER_OPENSSL_EXECUTABLE)
      message(FATAL_ERROR "${config}: checking package_key needs the openssl program")
    endif()
    string(RANDOM LENGTH 12 scratch)
    set(pem "${CMAKE_BINARY_DIR}/package_key_${scratch}.pem")
    file(WRITE "${pem}" "-----BEGIN PUBLIC KEY-----\n${key}\n-----END PUBLIC KEY-----\n")
    execute_process(COMMAND "${INSTALLER_OPENSSL_EXECUTABLE}" pkey -pubin -in "${pem}" -noout
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE "${pem}")
    if(NOT result EQUAL 0)
      set(valid FALSE)
    endif()
  endif()
  if(NOT valid)
    string(REPLACE "@SEMICOLON@" ";" key "${key}")
    string(REPLACE "@OPEN@" "[" key "${key}")
    string(REPLACE "@CLOSE@" "]" key "${key}")
    message(FATAL_ERROR
            "${config}: package_key=${key} is no P-256 public key: give the base64 of the DER "
            "SubjectPublicKeyInfo of a P-256 (prime256v1) key, as "
            "\"openssl pkey -in key.pem -pubout -outform DER | base64 -w0\" writes it")
  endif()
endfunction()
