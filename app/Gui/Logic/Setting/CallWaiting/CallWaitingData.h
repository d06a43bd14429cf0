// The record the call-waiting screen exchanges with its controller.
#pragma once

#include <string>

namespace NS_SETTING {

struct CallWaitingData {
    bool m_bOn;
    bool m_bPlayTone;
    std::string m_strOnCode;
    std::string m_strOffCode;

    // Reset gives the two flags a value; without it they would be indeterminate, while the strings
    // start empty by themselves.
    CallWaitingData() { Reset(); }
    void Reset()
    {
        m_bOn = false;
        m_bPlayTone = false;
        m_strOnCode.clear();
        m_strOffCode.clear();
    }
    // The codes count even while the switch is off in both records.
    bool operator==(const CallWaitingData& o) const
    {
        return m_bOn == o.m_bOn && m_bPlayTone == o.m_bPlayTone && m_strOnCode == o.m_strOnCode &&
               m_strOffCode == o.m_strOffCode;
    }
};

}  // namespace NS_SETTING
