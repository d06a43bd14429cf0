// The call-forward page: the three forward kinds (always, busy, no answer),
// phone-wide in the configuration store (line -1) or per line in section
// "Account<id>" of /config/user/user.ini. A change is broadcast as
// configuration group 1 (lParam 0), which the forward service reloads.
// Nothing is kept in memory.
#pragma once

#include <string>

#include "Setting/Forward/ForwardData.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CCallForwardController {
    NS_SETTING_PLAIN_CONTROLLER(CCallForwardController, m_pController)

    // Fills the record of the kind (1, 2 or 4) for the line (-1 phone-wide).
    // The reader's answer: false for a null record, another kind, a line
    // outside 0 to 5 or a user.ini that cannot be read (record untouched).
    bool GetForwardDataByType(ForwardData* data, ForwardType type, int lineId) const;
    // Writes every key of the kind; true (and one broadcast) when a stored
    // value changed.
    bool SetForwardDataByType(ForwardType type, const ForwardData& data, int lineId);

    bool IsAlwaysForwardEnable(int lineId) const;
    bool IsBusyForwardEnable(int lineId) const;
    bool IsNoAnswerForwardEnable(int lineId) const;
    // 1, 2, 4: that kind; 7: any of them; anything else false.
    bool IsForwardEnable(ForwardType type, int lineId) const;

    // Phone-wide: a switch is on for any non-zero value.
    bool GetPhoneForwardDataByType(ForwardData* data, ForwardType type) const;
    // Per line: an enable key is on only for 1; texts of at most 29
    // characters (longer ones are cut, logged); "Timeout" defaults to 20.
    bool GetCustomForwardDataByType(ForwardData* data, ForwardType type, int lineId) const;
    bool SetPhoneForwardDataByType(ForwardType type, const ForwardData& data);
    bool SetCustomForwardDataByType(ForwardType type, const ForwardData& data, int lineId);
};

}  // namespace NS_SETTING
