# Writes the source of a program's resource table, for quorvel_add_resources:
#   cmake -DMANIFEST=<list> -DOUTPUT=<source> -DTARGET=<name> -P EmbedResources.cmake
# Each line of the list is a type, a name and a file, separated by tabs.
# Without CMake's function, the names and files are given as they are to it,
# the type taken from the file's ending (.bmp or .png a bitmap, .ico an icon):
#   cmake "-DRESOURCES=<name> <file> [<name> <file>]..." -DOUTPUT=<source> -P EmbedResources.cmake

if(DEFINED RESOURCES)
  separate_arguments(pairs UNIX_COMMAND "${RESOURCES}")
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "RESOURCES: give pairs of a resource name and a file")
  endif()
  set(lines "")
  while(pairs)
    list(POP_FRONT pairs name path)
    if(name MATCHES "^[0-9]+$" AND name GREATER_EQUAL 1 AND name LESS_EQUAL 65535)
      math(EXPR name "${name}")
      set(name "#${name}")
    elseif(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "RESOURCES: '${name}' is not a resource name (letters, digits, underscores) or a number from 1 to 65535")
    endif()
    get_filename_component(extension "${path}" LAST_EXT)
    string(TOLOWER "${extension}" extension)
    if(extension STREQUAL ".bmp" OR extension STREQUAL ".png")
      set(type BITMAP)
    elseif(extension STREQUAL ".ico")
      set(type ICON)
    else()
      message(FATAL_ERROR "RESOURCES: ${path} is neither a bitmap (.bmp or .png) nor an icon (.ico)")
    endif()
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "RESOURCES: there is no file ${path}")
    endif()
    list(APPEND lines "${type}\t${name}\t${path}")
  endwhile()
  if(NOT DEFINED TARGET)
    get_filename_component(TARGET "${OUTPUT}" NAME_WE)
  endif()
else()
  file(STRINGS "${MANIFEST}" lines)
endif()
set(arrays "")
set(rows "")
set(index 0)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 type)
  list(GET fields 1 name)
  list(GET fields 2 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  if(size EQUAL 0)
    set(bytes "0")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  endif()
  string(APPEND arrays "// ${name}: ${path}\nconst unsigned char kResource${index}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND rows "    {\"${type}\", \"${name}\", kResource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}" "// The resources of ${TARGET}, embedded by quorvel_add_resources.

#include \"host/ResourceTable.h\"

namespace {

${arrays}}  // namespace

extern \"C\" {
__attribute__((visibility(\"default\"))) extern const SQuorvelResource quorvelResourceTable[];
const SQuorvelResource quorvelResourceTable[] = {
${rows}    {nullptr, nullptr, nullptr, 0},
};
}
")
