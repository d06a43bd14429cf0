// The record the do-not-disturb screen exchanges with its controller.
#pragma once

#include <string>

namespace NS_SETTING {

struct DndData {
    bool m_bOn = false;
    std::string m_strOnCode;
    std::string m_strOffCode;
};

}  // namespace NS_SETTING
