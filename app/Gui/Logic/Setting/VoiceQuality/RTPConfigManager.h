// The voice-quality report options the settings screens offer, read from
// "/config/data/rtp.xml" and read again on every change of the voice-quality
// report configuration (group 98).
#pragma once

#include <list>
#include <string>

#include "qel/msgqueue.h"

namespace setting_testing {
void ResetVoiceQuality();
}  // namespace setting_testing

// One option of the report.
struct RTPConfigureItem {
    std::string m_strIdName;
    std::string m_strDisplayName;
    int m_iPriority;
    bool m_bEnable;

    RTPConfigureItem() { Reset(); }
    RTPConfigureItem(const RTPConfigureItem& other) = default;
    RTPConfigureItem& operator=(const RTPConfigureItem& other) = default;
    void Reset()
    {
        m_strIdName.clear();
        m_strDisplayName.clear();
        m_iPriority = 255;
        m_bEnable = false;
    }
    // The order of the list: true when the first item's priority is lower.
    static bool Compare(const RTPConfigureItem& first, const RTPConfigureItem& second)
    {
        return first.m_iPriority < second.m_iPriority;
    }
};

// Lives from its first use to the end of the process.
class RTPConfigManager {
public:
    // Made on first use: loads the file, then follows configuration changes.
    static RTPConfigManager* GetInstance();
    // Points *out at the manager's own list, ascending by priority (equal
    // priorities in file order). It stays the manager's and is valid until
    // the next load. False (out untouched) when the list is empty.
    bool GetRTPOptionList(std::list<RTPConfigureItem>** out);
    // Empties the list and reads the file; false when the file is missing,
    // does not parse or has no "root_rtp" with an "item".
    bool LoadRTPConfig();
    // Group 98 of a configuration change reloads the list: 1; 0 for every
    // other message.
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

    RTPConfigManager(const RTPConfigManager&) = delete;
    RTPConfigManager& operator=(const RTPConfigManager&) = delete;

private:
    friend void setting_testing::ResetVoiceQuality();
    RTPConfigManager() = default;
    ~RTPConfigManager();

    std::list<RTPConfigureItem> m_listItems;
    static RTPConfigManager* m_pInstance;
};
