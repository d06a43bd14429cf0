// Voice mail of the lines: the list the idle screen and the message key use.
// Least form until the line settings are built (see docs/placeholders.md):
// no voice-mail notices are counted, so every unread and read count is 0.
#pragma once

#include <list>
#include <string>

namespace NS_SETTING {

struct VoiceMailInfoData {
    std::string m_strDisplayName;
    std::string m_strMailNumber;
    int m_iLineState = -1;  // LINE_STATE; -1 for a missing line
    int m_iUnRead = 0;
    int m_iRead = 0;
};

// One entry per line 0 to 5.
struct VoiceMailInfoListData {
    std::list<VoiceMailInfoData> m_listInfo;
};

class CVoiceMailController {
public:
    static CVoiceMailController* GetInstance();
    static void ReleaseInstance();
    // The message key: asks the screens to call the voice mail of the first
    // line that is the registered default line (state 5); true.
    bool OnMsgKeyPress();
    // Replaces the list's entries with those of lines 0 to 5; false for null.
    bool GetInfoList(VoiceMailInfoListData* list) const;

    CVoiceMailController(const CVoiceMailController&) = delete;
    CVoiceMailController& operator=(const CVoiceMailController&) = delete;

private:
    CVoiceMailController() = default;
    ~CVoiceMailController() = default;
    static CVoiceMailController* m_pInstance;
};

}  // namespace NS_SETTING
