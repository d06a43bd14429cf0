// The records the call-forward screens exchange with the forward controllers.
#pragma once

#include <string>

#include "FWD_DND/FWDData.h"

namespace NS_SETTING {

// One forward kind's settings (the screen owns it).
struct ForwardData {
    bool m_bEnable;
    std::string m_strTarget;
    std::string m_strOnCode;
    std::string m_strOffCode;
    int m_iDelay;  // the no-answer kind's delay; -1 after Reset()

    ForwardData() { Reset(); }
    void Reset()
    {
        m_bEnable = false;
        m_strTarget.clear();
        m_strOnCode.clear();
        m_strOffCode.clear();
        m_iDelay = -1;
    }
    bool operator==(const ForwardData& o) const
    {
        return m_bEnable == o.m_bEnable && m_strTarget == o.m_strTarget && m_strOnCode == o.m_strOnCode &&
               m_strOffCode == o.m_strOffCode && m_iDelay == o.m_iDelay;
    }
};

// Whether forwarding to international numbers is allowed.
struct FWDInternationalData {
    bool m_bEnabled = false;
};

}  // namespace NS_SETTING
