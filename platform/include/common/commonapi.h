// Common utility functions of the platform base library.
#pragma once

#include <list>
#include <string>

// Splits text at every occurrence of separator and appends the pieces to out,
// in order. Empty pieces (two separators in a row, a separator at either end)
// are kept as empty strings; blanks are not removed. An empty text appends
// nothing. True when at least one piece was appended.
bool CommonAPI_ParseStringBySeparator(const std::string& text, char separator, std::list<std::string>& out);
