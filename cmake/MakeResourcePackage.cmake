# Build step of add_game_installer (cmake -P): copies the resource tree
# RESOURCES_DIR to WORK_DIR/tree, puts CONFIG_INI in as config.ini and zips
# the tree into PACKAGE with ZIP, entries in sorted path order. Stops first
# when a name in CONFIG_INI holds a path (check_config_names). With
# SOURCE_DATE_EPOCH (seconds since 1970) every entry gets that time (UTC)
# and the mode 0644, so the package depends on the files' contents only.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ConfigNames.cmake")
check_config_names("${CONFIG_INI}")

file(REMOVE_RECURSE "${WORK_DIR}/tree")
file(MAKE_DIRECTORY "${WORK_DIR}/tree")
file(COPY "${RESOURCES_DIR}/" DESTINATION "${WORK_DIR}/tree")
file(COPY_FILE "${CONFIG_INI}" "${WORK_DIR}/tree/config.ini")

file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${WORK_DIR}/tree" "${WORK_DIR}/tree/*")
list(SORT entries)
if(NOT "${SOURCE_DATE_EPOCH}" STREQUAL "")
  foreach(entry IN LISTS entries)
    file(CHMOD "${WORK_DIR}/tree/${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  execute_process(COMMAND touch -h -d "@${SOURCE_DATE_EPOCH}" ${entries}
                  WORKING_DIRECTORY "${WORK_DIR}/tree" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot set the entries' times to ${SOURCE_DATE_EPOCH}")
  endif()
endif()
file(REMOVE "${PACKAGE}")
# -X: no extra attributes, -D: no directory entries. Times are written in
# the zone of TZ: UTC, the same for every builder.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${ZIP}" -q -X -D -9 "${PACKAGE}" ${entries}
                WORKING_DIRECTORY "${WORK_DIR}/tree" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${PACKAGE}")
  message(FATAL_ERROR "zip failed (${result}) packing ${RESOURCES_DIR}")
endif()
