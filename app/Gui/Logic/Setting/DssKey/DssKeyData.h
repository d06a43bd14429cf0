// One programmable key as the key settings screens see it.
#pragma once

#include <string>

namespace NS_SETTING {

struct DssKeyData {
    int m_iType;      // index in the key-type list; 1: a key event, m_iKeyEvent says which
    int m_iLine;      // line the key is bound to
    int m_iIndex;     // selected index (the chosen group of a group key); -1 none
    int m_iKeyEvent;  // index in the key-event list (only when m_iType is 1)
    std::string m_strValue;
    std::string m_strExtension;  // the pickup code for BLF, intercom and meet-me keys
    std::string m_strLabel;
    int m_iLockType;  // lock kind of a line key (its stored value)

    DssKeyData() { Reset(); }
    void Reset()
    {
        m_iType = 0;
        m_iLine = -1;
        m_iIndex = -1;
        m_iKeyEvent = 0;
        m_strValue.clear();
        m_strExtension.clear();
        m_strLabel.clear();
        m_iLockType = 0;
    }
};

}  // namespace NS_SETTING
