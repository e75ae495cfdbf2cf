# quorvel_ship(<target> [NAME <name>] [FILES <file>...])
#
# Adds the target <target>_ship, which makes the folder ship/<name> (the
# target's name by default) in the build folder: the program, the framework's
# libraries beside it and the FILES (a game's sounds and data, read from the
# working directory), and then an archive of that folder beside it, <name>.tar.gz
# on Linux and <name>.zip on Windows. On Linux the program's run path becomes
# $ORIGIN, so the folder runs wherever it is unpacked; the player's system
# still provides SDL2, FreeType and fontconfig. Relative FILES are read from
# the calling directory.
#
# Run as a script (cmake -P) it is the step that makes the folder.

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" libraries "${LIBRARIES}")
  string(REPLACE "|" ";" files "${FILES}")
  file(REMOVE_RECURSE "${FOLDER}" "${ARCHIVE}")
  file(MAKE_DIRECTORY "${FOLDER}")
  file(COPY "${PROGRAM}" DESTINATION "${FOLDER}")
  get_filename_component(program_name "${PROGRAM}" NAME)
  foreach(pair IN LISTS libraries)
    string(REPLACE ">" ";" pair "${pair}")
    list(GET pair 0 library)
    list(GET pair 1 library_name)
    file(COPY_FILE "${library}" "${FOLDER}/${library_name}")
  endforeach()
  foreach(extra IN LISTS files)
    file(COPY "${extra}" DESTINATION "${FOLDER}")
  endforeach()
  if(NOT SYSTEM STREQUAL "Windows")
    # The libraries carry $ORIGIN themselves; the program is given it too.
    file(RPATH_SET FILE "${FOLDER}/${program_name}" NEW_RPATH "$ORIGIN")
  endif()
  get_filename_component(parent "${FOLDER}" DIRECTORY)
  get_filename_component(folder_name "${FOLDER}" NAME)
  if(SYSTEM STREQUAL "Windows")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ARCHIVE}" --format=zip "${folder_name}"
                    WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf "${ARCHIVE}" "${folder_name}"
                    WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  message(STATUS "Shipped ${FOLDER} and ${ARCHIVE}")
  return()
endif()

set_property(GLOBAL PROPERTY QUORVEL_SHIP_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(quorvel_ship target)
  cmake_parse_arguments(PARSE_ARGV 1 ship "" "NAME" "FILES")
  if(ship_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvel_ship(${target} ...): unknown arguments ${ship_UNPARSED_ARGUMENTS} (NAME <name>, FILES <file>...)")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "quorvel_ship: ${target} is not a target")
  endif()
  if(NOT ship_NAME)
    set(ship_NAME ${target})
  endif()
  get_property(script GLOBAL PROPERTY QUORVEL_SHIP_SCRIPT)
  set(files "")
  foreach(file IN LISTS ship_FILES)
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND files "${path}")
  endforeach()
  if(WIN32)
    set(libraries "$<TARGET_FILE:quorvel::library>>$<TARGET_FILE_NAME:quorvel::library>")
    set(archive ${CMAKE_CURRENT_BINARY_DIR}/ship/${ship_NAME}.zip)
  else()
    set(libraries "$<TARGET_FILE:quorvel::library>>$<TARGET_SONAME_FILE_NAME:quorvel::library>"
                  "$<TARGET_FILE:quorvel::host>>$<TARGET_SONAME_FILE_NAME:quorvel::host>")
    set(archive ${CMAKE_CURRENT_BINARY_DIR}/ship/${ship_NAME}.tar.gz)
  endif()
  string(REPLACE ";" "|" libraries "${libraries}")
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_target(${target}_ship
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> "-DLIBRARIES=${libraries}" "-DFILES=${files_arg}"
            -DFOLDER=${CMAKE_CURRENT_BINARY_DIR}/ship/${ship_NAME} -DARCHIVE=${archive} -DSYSTEM=${CMAKE_SYSTEM_NAME}
            -P ${script}
    DEPENDS ${files}
    COMMENT "Shipping ${target} as ${ship_NAME}"
    VERBATIM)
  add_dependencies(${target}_ship ${target})
endfunction()
