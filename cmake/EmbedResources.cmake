# Writes the source of a program's resource table, for quorvel_add_resources:
#   cmake -DMANIFEST=<list> -DOUTPUT=<source> -DTARGET=<name> -P EmbedResources.cmake
# Each line of the list is a type, a name and a file, separated by tabs.

file(STRINGS "${MANIFEST}" lines)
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
