// The anonymous-call page: per line, anonymous calls and the rejection of
// anonymous callers, each with a switch, a send-code flag and two codes.
// Lines are named by a click action "line_<n>" (line n - 1) or by id. When a
// line registers again after it was not registered, the codes whose
// send-code flag is set go to the server as feature-code calls: the on code
// while the feature's switch is on, else the off code. The first
// registration of a line after start-up sends nothing.
#pragma once

#include <string>

#include "Setting/Anonymous/AnonymousCallData.h"
#include "Setting/Anonymous/AnonymousCallModel.h"
#include "Setting/Framework/SettingFramework.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

class CAnonymousCallController {
    NS_SETTING_MODEL_CONTROLLER_WITH_HANDLERS(CAnonymousCallController, CAnonymousCallModel, m_pController)

    bool GetAnonymousCallDataByClickAction(AnonymousCallData* data, const std::string& clickAction) const;
    void SetAnonymousCallDataByClickAction(const std::string& clickAction, const AnonymousCallData& data);
    // False (record untouched) for a null record, no model or a line outside
    // 0 to 5. Codes longer than 99 characters are cut (logged).
    bool GetAnonymousCallDataByLineId(AnonymousCallData* data, int lineId) const;
    // Writes all eight keys and announces configuration group 3 with the
    // line id, changed or not. Nothing without a model or for a line
    // outside 0 to 5.
    void SetAnonymousCallDataByLineId(int lineId, const AnonymousCallData& data);
    // A line's state changed (2121: wParam line, lParam previous state).
    int MyHandleAccountStatusMessage(QEL_MsgQueueHelper::msgObject& msg);

    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

private:
    void RegisterHandlers();
    void UnregisterHandlers();
};

}  // namespace NS_SETTING
