# Writes the bytes of a file as a C++ array, for a picture the program
# carries inside itself (the SDL window's icon).
#   cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=identifier -P EmbedFile.cmake
# gives FILE.cpp with
#   extern const unsigned char NAME[]; extern const unsigned long NAME_size;
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Made by cmake/EmbedFile.cmake from ${INPUT}; not to be edited.\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const unsigned long ${NAME}_size;\n"
  "const unsigned char ${NAME}[] = {\n    ${bytes}\n};\n"
  "const unsigned long ${NAME}_size = ${size};\n")
