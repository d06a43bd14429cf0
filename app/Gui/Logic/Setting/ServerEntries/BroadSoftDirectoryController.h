// The server entries behind the network directory. An entry addressed by
// number is one of the numbered entries of the model (configuration keys); an
// entry addressed by a click action carrying "item_x" ("item_1" is 0) is that
// configured list of the server directory model: its display name, server,
// port, user name and password are replaced, its address and flag stay.
#pragma once

#include <string>

#include "Setting/Framework/SettingFramework.h"
#include "Setting/ServerEntries/BroadSoftDirectoryData.h"
#include "Setting/ServerEntries/BroadSoftDirectoryModel.h"

namespace NS_SETTING {

class CBroadSoftDirectoryController {
    NS_SETTING_MODEL_CONTROLLER(CBroadSoftDirectoryController, CBroadSoftDirectoryModel, m_pController)

    void SetBroadSoftDataByAccountId(int n, const BroadSoftDirectoryData& data);
    bool GetBroadSoftDataByAccountId(BroadSoftDirectoryData* data, int n) const;
    // Nothing for an empty action, one without a number or a list the
    // server directory model does not have.
    void SetBroadSoftDataByClickAction(const std::string& clickAction, const BroadSoftDirectoryData& data);
    // False for a null record, an empty action, one without a number or a
    // list the server directory model does not have.
    bool GetBroadSoftDataByClickAction(BroadSoftDirectoryData* data, const std::string& clickAction) const;
};

}  // namespace NS_SETTING
