# Writes the text file IN as a C++ string constant into OUT.
file(READ ${IN} content)
string(REPLACE "\\" "\\\\" content "${content}")
string(REPLACE "\"" "\\\"" content "${content}")
string(REPLACE "\n" "\\n\"\n\"" content "${content}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\nextern const char* const g_configFactoryDefaults;\nconst char* const g_configFactoryDefaults = \"${content}\";\n")
