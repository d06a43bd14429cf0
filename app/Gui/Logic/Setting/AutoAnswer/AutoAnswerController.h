// The auto-answer page: the switch of each line, named by a click action
// "line_<n>" (line n - 1), and the idle screen's auto-answer status, which
// is refreshed when the default line changes (2120) and on configuration
// group 13. The settings start-up makes the controller and never releases
// it.
#pragma once

#include <string>

#include "Setting/AutoAnswer/AutoAnswerData.h"
#include "Setting/AutoAnswer/AutoAnswerModel.h"
#include "Setting/Framework/SettingFramework.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

class CAutoAnswerController {
    NS_SETTING_MODEL_CONTROLLER_WITH_HANDLERS(CAutoAnswerController, CAutoAnswerModel, m_pAutoAnswerController)

    // The named line as the index and the switches of lines 0 to 5. False
    // (record untouched) for a null record, no model or an action that
    // names no line 0 to 5.
    bool GetAutoAnswerDataByClickAction(AutoAnswerData* data, const std::string& clickAction) const;
    // Writes the named line's switch with the record's entry for that line.
    // Nothing for an empty action, one that names no line, or an index
    // outside 0 to 5.
    void SetAutoAnswerDataByClickAction(const std::string& clickAction, const AutoAnswerData& data);
    // True; the record stays as it is.
    bool GetAutoAnswerData(AutoAnswerData* data) const;
    // Does nothing.
    void SetAutoAnswerData(const AutoAnswerData& data);
    // 2120 and configuration group 13 refresh the status: 1; else 0.
    int OnMyMessage(QEL_MsgQueueHelper::msgObject& msg);

private:
    void RegisterHandlers();
    void UnregisterHandlers();
};

}  // namespace NS_SETTING
