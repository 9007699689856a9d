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
    elseif(key MATCHES "^(op_id|game_id|branch_id)$")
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
endfunction()
