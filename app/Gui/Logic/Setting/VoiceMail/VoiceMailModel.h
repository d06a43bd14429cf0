// The voice-mail numbers of the lines in the configuration store and the
// lines' voice-mail counts as the line accounts last heard them.
#pragma once

#include "Setting/VoiceMail/VoiceMailData.h"

namespace NS_SETTING {

class CVoiceMailModel {
public:
    // The line's "AccountVoiceMailNumber" (whether the line exists or not);
    // false only for a null record.
    bool GetMailNumberByAccountId(VoiceMailConfigData* config, int lineId) const;
    // False for a null record or a missing line (record untouched); else
    // number, state, display name and the read and unread counts.
    bool GetInfoByAccountId(VoiceMailInfoData* info, int lineId) const;
    // Append six entries, lines 0 to 5 (an entry of a missing line stays
    // reset); false for a null list.
    bool GetInfoList(VoiceMailInfoListData* list) const;
    bool GetConfigList(VoiceMailConfigListData* list) const;
    // Writes the entries in order as the numbers of lines 0 to 5; entries
    // after the sixth are ignored.
    void SetConfigList(const VoiceMailConfigListData& list);
};

}  // namespace NS_SETTING
