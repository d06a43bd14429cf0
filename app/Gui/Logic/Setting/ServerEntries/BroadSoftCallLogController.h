// The server entries behind the network call log: entries by number and by a
// click action carrying "item_x" ("item_1" is 0) are the configured lists of
// the server call-log model; setting one replaces its display name, server,
// port, user name and password, its address and flag stay. The controller's
// own model (numbered configuration keys) is made and released with it but
// not used here.
#pragma once

#include <string>

#include "Setting/Framework/SettingFramework.h"
#include "Setting/ServerEntries/BroadSoftCallLogModel.h"
#include "Setting/ServerEntries/BroadSoftDirectoryData.h"

namespace NS_SETTING {

class CBroadSoftCallLogController {
    NS_SETTING_MODEL_CONTROLLER(CBroadSoftCallLogController, CBroadSoftCallLogModel, m_pController)

    // Nothing for a number outside the call-log model's lists.
    void SetCallLogById(const BroadSoftDirectoryData& data, int n);
    // Nothing for an empty action or one without a number.
    void SetCallLogByClickAction(const BroadSoftDirectoryData& data, const std::string& clickAction);
    // False for a null record, without a model, or for a number outside the
    // call-log model's lists (the record is left as it was).
    bool GetCallLogById(BroadSoftDirectoryData* data, int n) const;
    bool GetCallLogByClickAction(BroadSoftDirectoryData* data, const std::string& clickAction) const;
};

}  // namespace NS_SETTING
