// The do-not-disturb page: switch and feature codes, phone-wide in the
// configuration store (line -1) or per line in section "DNDAccount<id>" of
// /config/user/user.ini. A change is broadcast as configuration group 30
// (lParam 0), which the DND service reloads. Nothing is kept in memory.
#pragma once

#include "Setting/Dnd/DndData.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CDndController {
    NS_SETTING_PLAIN_CONTROLLER(CDndController, m_pController)

    // The switch is on for any non-zero value. False (record untouched) for a
    // null record, a line outside -1 to 5 or a user.ini that cannot be read.
    bool GetDndData(DndData* data, int lineId) const;
    // Writes the switch (0 or 1) and both codes; true (and one broadcast)
    // when a stored value changed.
    bool SetDndData(const DndData& data, int lineId);
};

}  // namespace NS_SETTING
