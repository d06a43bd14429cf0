# Writes the text file IN as a C++ string constant named NAME (default
# g_configFactoryDefaults) into OUT.
if(NOT NAME)
  set(NAME g_configFactoryDefaults)
endif()
file(READ ${IN} content)
string(REPLACE "\\" "\\\\" content "${content}")
string(REPLACE "\"" "\\\"" content "${content}")
string(REPLACE "\n" "\\n\"\n\"" content "${content}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\nextern const char* const ${NAME};\nconst char* const ${NAME} = \"${content}\";\n")
