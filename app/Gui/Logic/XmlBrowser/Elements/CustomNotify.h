// One line of an XML browser status object as the idle screen shows it.
#pragma once

#include <string>

struct CustomNotify {
    CustomNotify() : align(0), size(0), color(-1) {}
    int align;  // TEXT_FONT_ALIGN
    int size;   // X_FONT_TYPE
    int color;  // TEXT_FONT_COLOR, -1 when not set
    std::string iconPath;
    std::string text;
    std::string account;
};
