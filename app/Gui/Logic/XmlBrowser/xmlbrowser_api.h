// XML browser logic.
#pragma once

#include <string>

// Opens the XML browser on the URL.
void xmlbrowser_Enter(const std::string& url, bool flag);
