# quorvel_add_replays(<target> [FOLDER <folder>] [PREFIX <prefix>])
#
# Makes each replay in <folder> (replays/ by default; relative to the calling
# directory) a test, named <prefix><replay's name> (replay_ by default): the
# program plays it on the headless backend, in an empty working folder of
# its own, and the test passes when every frame's picture matched its recorded hash and
# the program ended where the recording did. A replay <name>.qrp whose program
# read files finds them again in the folder <name>.files beside it, copied
# into the working folder first. Record one with QUORVEL_RECORD=<name>.qrp.
#
# Run as a script (cmake -P) it is the step that plays one replay.

if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  if(IS_DIRECTORY "${FILES}")
    file(COPY "${FILES}/" DESTINATION "${WORK}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QUORVEL_BACKEND=headless "QUORVEL_REPLAY=${REPLAY}" QUORVEL_RECORD=
            QUORVEL_HEADLESS_SCRIPT= "${PROGRAM}"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status
    ERROR_VARIABLE said
    TIMEOUT 600)
  message("${said}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the replay ${REPLAY} did not play to its end (status ${status})")
  endif()
  if(NOT said MATCHES "every picture matched")
    message(FATAL_ERROR "the replay ${REPLAY} was not played")
  endif()
  return()
endif()

set(_QUORVEL_REPLAYS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(quorvel_add_replays target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FOLDER;PREFIX" "")
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER replays)
  endif()
  if(NOT DEFINED ARG_PREFIX)
    set(ARG_PREFIX replay_)
  endif()
  get_filename_component(folder "${ARG_FOLDER}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB replays CONFIGURE_DEPENDS "${folder}/*.qrp")
  if(NOT replays)
    message(WARNING "quorvel_add_replays(${target}): ${folder} holds no replay (*.qrp)")
  endif()
  foreach(replay IN LISTS replays)
    get_filename_component(name "${replay}" NAME_WE)
    add_test(NAME ${ARG_PREFIX}${name}
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${target}>" "-DREPLAY=${replay}"
              "-DFILES=${folder}/${name}.files" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/replays/${name}"
              -P "${_QUORVEL_REPLAYS_SCRIPT}")
  endforeach()
endfunction()
