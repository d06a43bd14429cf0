// The advanced call feature page: call completion, auto redial, hotline, key
// as send, call-log saving, the default line and the lines that can be made
// the default.
#pragma once

#include "Setting/Account/AccountData.h"
#include "Setting/AdvancedCall/AdvancedCallFeatureData.h"
#include "Setting/AdvancedCall/AdvancedCallFeatureModel.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CAdvancedCallFeatureController {
    NS_SETTING_MODEL_CONTROLLER(CAdvancedCallFeatureController, CAdvancedCallFeatureModel, m_pController)

    // Getters: false (record untouched) for a null record or without a
    // model. Setters: nothing without a model.
    bool GetCallCompletionData(AdvancedCallFeatureCallCompletionData* data) const;
    void SetCallCompletionData(const AdvancedCallFeatureCallCompletionData& data);
    bool GetAutoRedialData(AdvancedCallFeatureAutoRedialData* data) const;
    void SetAutoRedialData(const AdvancedCallFeatureAutoRedialData& data);
    bool GetHotlineData(AdvancedCallFeatureHotlineData* data) const;
    void SetHotlineData(const AdvancedCallFeatureHotlineData& data);
    bool GetGeneralData(AdvancedCallFeatureGeneralData* data) const;
    void SetGeneralData(const AdvancedCallFeatureGeneralData& data);
    // The default line's id; -1 without one.
    int GetDefaultAccountID() const;
    // Stores and applies the default line.
    void SetDefaultAccount(int lineId);
    // Appends "user@server" and the id of each usable line that is not
    // special; false (list unchanged) when there is none, else whether the
    // list holds entries.
    bool GetValidAccountList(AccountItemListData* list) const;
};

}  // namespace NS_SETTING
