# Writes a C++ source that holds one file as a byte array:
#   cmake -DINPUT=file -DNAME=identifier -DOUTPUT=file.cpp -P embed_bytes.cmake
# It runs on the build machine with CMake alone, so cross builds need no
# tool of their own.

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes to a line.
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 sixteen)
string(REGEX REPLACE "(${sixteen})" "\\1\n    " bytes "${bytes}")

get_filename_component(source_name "${INPUT}" NAME)
set(text "// Generated at build time from ${source_name}; do not edit.\n")
string(APPEND text "#include <cstddef>\n\n")
string(APPEND text "extern const unsigned char ${NAME}[${size}] = {\n    ${bytes}\n};\n")
string(APPEND text "extern const std::size_t ${NAME}Size = ${size};\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
