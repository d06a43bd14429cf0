// The records of the voice-mail settings: the number of each line and the
// per-line overview (state, unread and read messages).
#pragma once

#include <list>
#include <string>

namespace NS_SETTING {

struct VoiceMailConfigData {
    std::string m_strMailNumber;

    VoiceMailConfigData() { Reset(); }
    void Reset() { m_strMailNumber.clear(); }
};

// One entry per line 0 to 5, in order.
struct VoiceMailConfigListData {
    std::list<VoiceMailConfigData> m_listConfig;

    void Reset() { m_listConfig.clear(); }
};

struct VoiceMailInfoData {
    std::string m_strDisplayName;
    std::string m_strMailNumber;
    int m_iLineState;  // LINE_STATE; -1 when there is no such line
    int m_iUnReadCount;
    int m_iReadCount;

    VoiceMailInfoData() { Reset(); }
    void Reset()
    {
        m_strDisplayName.clear();
        m_strMailNumber.clear();
        m_iLineState = -1;
        m_iUnReadCount = 0;
        m_iReadCount = 0;
    }
};

// One entry per line 0 to 5, in order.
struct VoiceMailInfoListData {
    std::list<VoiceMailInfoData> m_listInfo;

    void Reset() { m_listInfo.clear(); }
};

}  // namespace NS_SETTING
