/*
 * Lets a screen read the auto-answer switches of all lines at once and save one of them, and keeps
 * the idle screen's status in step with changes made elsewhere. Both click-action calls first turn
 * the action into a line id, then go to the model. Two message ids reach OnMyMessage through one
 * free function, and it has the model refresh the status.
 */
#include "Setting/AutoAnswer/AutoAnswerController.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

CAutoAnswerController* CAutoAnswerController::m_pAutoAnswerController = nullptr;

namespace {
const unsigned int kConfigChanged = 0x10007;
const unsigned int kDefaultLineChanged = 2120;
const QEL_WPARAM kConfigGroupAutoAnswer = 13;
const char kPattern[] = "line_x";

// Bridges from the plain function that is registered to the member function, which needs the
// controller object.
int callback(QEL_MsgQueueHelper::msgObject& msg)
{
    return CAutoAnswerController::GetInstance()->OnMyMessage(msg);
}
}  // namespace

void CAutoAnswerController::RegisterHandlers()
{
    QelMsgHandler_RegisterMsgHandle(kConfigChanged, kConfigChanged, callback);
    QelMsgHandler_RegisterMsgHandle(kDefaultLineChanged, kDefaultLineChanged, callback);
}

void CAutoAnswerController::UnregisterHandlers()
{
    QelMsgHandler_UnregisterMsgHandle(kConfigChanged, kConfigChanged, callback);
    QelMsgHandler_UnregisterMsgHandle(kDefaultLineChanged, kDefaultLineChanged, callback);
}

bool CAutoAnswerController::GetAutoAnswerDataByClickAction(AutoAnswerData* data, const std::string& clickAction) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    const int line =
        SettingLineByClickAction(clickAction, kPattern, "CAutoAnswerController::GetAutoAnswerDataByClickAction");
    if (line == -1) {
        return false;
    }
    // For "line_3" the index becomes 2, while the switches of all six lines are filled in.
    data->m_iLineIndex = line;
    for (int i = 0; i < AutoAnswerData::LINES; ++i) {
        data->m_bLineStatus[i] = m_pModel->GetStatusByLineId(i);
    }
    return true;
}

void CAutoAnswerController::SetAutoAnswerDataByClickAction(const std::string& clickAction, const AutoAnswerData& data)
{
    if (clickAction.empty() || m_pModel == nullptr) {
        return;
    }
    const int line =
        SettingLineByClickAction(clickAction, kPattern, "CAutoAnswerController::SetAutoAnswerDataByClickAction");
    if (line == -1 || data.m_iLineIndex < 0 || data.m_iLineIndex >= AutoAnswerData::LINES) {
        return;
    }
    m_pModel->SetStatusByLineId(line, data.m_bLineStatus[line]);
}

bool CAutoAnswerController::GetAutoAnswerData(AutoAnswerData*) const
{
    return true;
}

void CAutoAnswerController::SetAutoAnswerData(const AutoAnswerData&) {}

int CAutoAnswerController::OnMyMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // wParam counts only for a configuration change; a new default line refreshes the status
    // whatever it carries.
    const bool refresh = msg.message == kDefaultLineChanged ||
                         (msg.message == kConfigChanged && msg.wParam == kConfigGroupAutoAnswer);
    if (!refresh) {
        return 0;
    }
    if (m_pModel != nullptr) {
        m_pModel->RefreshStatusIcon();
    }
    return 1;
}

}  // namespace NS_SETTING
