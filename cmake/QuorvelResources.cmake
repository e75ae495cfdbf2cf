# quorvel_add_resources(<target> <name> <file> [<name> <file>]...)
#
# Embeds each file in the executable <target> as the resource <name> (a name,
# or a number from 1 to 65535), which the program finds through
# GetModuleHandleA(NULL) as on Windows: LoadImageA for a bitmap (.bmp),
# CSurface::Load for a bitmap or a PNG picture (.png),
# LoadIconA for an icon (.ico). Relative files are read from the calling
# directory; a file made by the build in that directory is made before it is
# embedded. Name every resource of a target in one call.
#
# On Windows the files go into a resource script. Elsewhere they become a
# table in a generated source, exported from the executable under one name.

if(WIN32)
  enable_language(RC)
endif()

# The script and the host's public headers (in the source tree, or where the
# package installed them), kept as global properties: a project that takes
# this one in with add_subdirectory calls the function from its own scope.
set_property(GLOBAL PROPERTY QUORVEL_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)
if(NOT DEFINED QUORVEL_RESOURCE_INCLUDE)
  set(QUORVEL_RESOURCE_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../platform/include)
endif()
set_property(GLOBAL PROPERTY QUORVEL_RESOURCE_INCLUDE ${QUORVEL_RESOURCE_INCLUDE})

# A file that keeps its time when its content stays, so that configuring again
# embeds and links nothing anew.
function(quorvel_write_if_changed file content)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${content}")
endfunction()

function(quorvel_add_resources target)
  get_property(QUORVEL_RESOURCE_SCRIPT GLOBAL PROPERTY QUORVEL_RESOURCE_SCRIPT)
  get_property(QUORVEL_RESOURCE_INCLUDE GLOBAL PROPERTY QUORVEL_RESOURCE_INCLUDE)
  get_target_property(has_resources ${target} QUORVEL_HAS_RESOURCES)
  if(has_resources)
    message(FATAL_ERROR "quorvel_add_resources: ${target} has its resources already; name them all in one call")
  endif()
  list(LENGTH ARGN count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "quorvel_add_resources(${target} ...): give pairs of a resource name and a file")
  endif()
  set_property(TARGET ${target} PROPERTY QUORVEL_HAS_RESOURCES TRUE)

  set(manifest "")
  set(script "")
  set(files "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name file)
    # A name of digits alone is a number, which the program asks for with MAKEINTRESOURCE.
    if(name MATCHES "^[0-9]+$")
      math(EXPR number "${name}")
      if(number LESS 1 OR number GREATER 65535)
        message(FATAL_ERROR "quorvel_add_resources: resource number ${name} is not between 1 and 65535")
      endif()
      set(table_name "#${number}")
    elseif(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      set(table_name "${name}")
    else()
      message(FATAL_ERROR "quorvel_add_resources: '${name}' is not a resource name (letters, digits, underscores) or number")
    endif()
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(extension "${path}" LAST_EXT)
    string(TOLOWER "${extension}" extension)
    set(script_type "")
    if(extension STREQUAL ".bmp")
      set(type BITMAP)
    elseif(extension STREQUAL ".png")
      # The host's LoadImageA reads a PNG among the bitmaps; Windows' resource
      # compiler takes it as it is, for the framework to decode.
      set(type BITMAP)
      set(script_type RCDATA)
    elseif(extension STREQUAL ".ico")
      set(type ICON)
    else()
      message(FATAL_ERROR "quorvel_add_resources: ${file} is neither a bitmap (.bmp or .png) nor an icon (.ico)")
    endif()
    if(script_type STREQUAL "")
      set(script_type ${type})
    endif()
    string(APPEND manifest "${type}\t${table_name}\t${path}\n")
    string(APPEND script "${name} ${script_type} \"${path}\"\n")
    list(APPEND files "${path}")
  endwhile()

  if(WIN32)
    set(resource_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
    quorvel_write_if_changed(${resource_script} "${script}")
    target_sources(${target} PRIVATE ${resource_script})
    # The compiler reads the files the script names: a changed or generated
    # file is remade before the script is compiled again.
    set_source_files_properties(${resource_script} PROPERTIES OBJECT_DEPENDS "${files}")
  else()
    set(manifest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    quorvel_write_if_changed(${manifest_file} "${manifest}")
    add_custom_command(
      OUTPUT ${source}
      COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DOUTPUT=${source} -DTARGET=${target}
              -P ${QUORVEL_RESOURCE_SCRIPT}
      DEPENDS ${files} ${manifest_file} ${QUORVEL_RESOURCE_SCRIPT}
      COMMENT "Embedding the resources of ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES INCLUDE_DIRECTORIES ${QUORVEL_RESOURCE_INCLUDE})
    # Only the table leaves the executable; the host looks it up by name. A
    # page is linked whole, and its host finds the table by the linker.
    if(NOT EMSCRIPTEN)
      target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=quorvelResourceTable")
    endif()
  endif()
endfunction()
