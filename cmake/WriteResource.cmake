# Script mode: writes INPUT's bytes as a C++ string constant named SYMBOL into OUTPUT.
# Every byte is a hex escape inside a string literal, so the view is constant-initialized and safe
# to use during static initialization.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "Resource ${INPUT} is missing")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){40})" "\\1\"\n\"" escaped "${escaped}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <string_view>\nnamespace lumo::resources {\nnamespace {\nconstexpr char data[] =\n\"${escaped}\";\n}\nextern const std::string_view ${SYMBOL};\nconstexpr std::string_view ${SYMBOL}(data, ${size});\n}\n")
