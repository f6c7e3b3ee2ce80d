# cmake -DIN=file.png -DOUT=file.cpp -DNAME=function -P embed.cmake: writes a C++ source whose
# function NAME() returns the file's bytes, so the binary carries them wherever it is copied.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Made by data/embed.cmake from ${IN}; do not edit.\n"
  "#include <vector>\n\n"
  "namespace app {\n\n"
  "const std::vector<unsigned char>& ${NAME}() {\n"
  "  static const std::vector<unsigned char> bytes{\n  ${bytes}};\n"
  "  return bytes;\n"
  "}\n\n"
  "}  // namespace app\n")
configure_file("${OUT}.tmp" "${OUT}" COPYONLY)
file(REMOVE "${OUT}.tmp")
