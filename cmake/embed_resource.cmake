# Turns one resource file into a C++ source with its bytes as a 4-byte
# aligned array, so that the program carries its pictures and icons and
# looks up nothing at run time. Run as a script:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name [-DSKIP=n] -P embed_resource.cmake
# SKIP drops leading bytes (a BMP file's 14-byte header: the program keeps
# the packed bitmap, as a bitmap resource holds it).
if(NOT DEFINED SKIP)
  set(SKIP 0)
endif()
file(READ "${INPUT}" hex HEX OFFSET ${SKIP})
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes to a line keeps the file readable and the compiler quick.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} by cmake/embed_resource.cmake; do not edit.
#include <cstddef>

namespace korvane_res {
extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}_size;
alignas(4) const unsigned char ${SYMBOL}[] = {
${bytes}};
const std::size_t ${SYMBOL}_size = ${size};
}  // namespace korvane_res
")
# Unchanged output keeps its time stamp, so nothing recompiles needlessly.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
