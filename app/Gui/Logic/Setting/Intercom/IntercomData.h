// The record the intercom screen exchanges with its controller.
#pragma once

namespace NS_SETTING {

struct IntercomData {
    bool m_bAllowed = false;
    bool m_bMute = false;
    bool m_bTone = false;
    bool m_bBarge = false;
};

}  // namespace NS_SETTING
