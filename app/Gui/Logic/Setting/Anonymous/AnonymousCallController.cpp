/*
 * Moves one line's anonymous-call settings between the screen's record and the stored keys, and
 * sends the matching feature codes to the server when the line becomes usable. The click-action
 * calls turn the action into a line id and hand over to the calls by line id, which check the line
 * and go through the model. Account messages enter at the static OnMessage, which passes them to
 * the current controller; its handler reads the settings through the same getter as the screen.
 * Saving sends no code from here: it stores the keys and announces the change.
 */
#include "Setting/Anonymous/AnonymousCallController.h"

#include <cstdio>
#include <cstring>

#include "Account/AccountManager.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "Setting/Framework/SettingStore.h"
#include "qel/trace.h"

namespace NS_SETTING {

// OnMessage reads this pointer directly, so a message that finds no controller is dropped.
CAnonymousCallController* CAnonymousCallController::m_pController = nullptr;

namespace {
const int kLogModule = 8;
const unsigned int kAccountStatusChanged = 2121;
const int kConfigGroupLine = 3;
const char kPattern[] = "line_x";
// As the previous state, either of these two values means that the line was registered already, so
// no code is sent.
const int kStateRegistered = 2;
const int kStateRegisteredDefault = 5;

// Copies a stored code into a field, cut to what the field holds.
void copyCode(char (&field)[100], const std::string& code, const char* what, int lineId)
{
    // A code of 99 characters still fits with its NUL; one of 120 is logged and its first 99 are
    // kept. snprintf ends the field with a NUL in both cases.
    if (code.size() >= sizeof(field)) {
        app_log(kLogModule, APP_LOG_WARNING, "line %d: %s is %zu characters long; its first %zu are used\n", lineId,
                what, code.size(), sizeof(field) - 1);
    }
    snprintf(field, sizeof(field), "%s", code.c_str());
}

// A field of a record: its text up to the NUL, or its first 99 characters
// when it holds none (logged).
std::string codeOf(const char (&field)[100], const char* what)
{
    // strnlen stops after 100 characters, so a field without a NUL is not read past its end. The
    // 99 characters then returned fit such a field again together with their NUL.
    const size_t length = strnlen(field, sizeof(field));
    if (length == sizeof(field)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s is not terminated; its first %zu characters are used\n", what,
                sizeof(field) - 1);
        return std::string(field, sizeof(field) - 1);
    }
    return std::string(field, length);
}
}  // namespace

void CAnonymousCallController::RegisterHandlers()
{
    QelMsgHandler_RegisterMsgHandle(kAccountStatusChanged, kAccountStatusChanged, &CAnonymousCallController::OnMessage);
}

void CAnonymousCallController::UnregisterHandlers()
{
    QelMsgHandler_UnregisterMsgHandle(kAccountStatusChanged, kAccountStatusChanged,
                                      &CAnonymousCallController::OnMessage);
}

// Returns 0 whatever the handler answered, so the 1 or 0 of MyHandleAccountStatusMessage does not
// reach the message queue.
int CAnonymousCallController::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == kAccountStatusChanged && m_pController != nullptr) {
        m_pController->MyHandleAccountStatusMessage(msg);
    }
    return 0;
}

bool CAnonymousCallController::GetAnonymousCallDataByClickAction(AnonymousCallData* data,
                                                                 const std::string& clickAction) const
{
    if (data == nullptr || clickAction.empty()) {
        return false;
    }
    const int line = SettingLineByClickAction(clickAction, kPattern,
                                              "CAnonymousCallController::GetAnonymousCallDataByClickAction");
    return line != -1 && GetAnonymousCallDataByLineId(data, line);
}

void CAnonymousCallController::SetAnonymousCallDataByClickAction(const std::string& clickAction,
                                                                 const AnonymousCallData& data)
{
    if (clickAction.empty()) {
        return;
    }
    const int line = SettingLineByClickAction(clickAction, kPattern,
                                              "CAnonymousCallController::SetAnonymousCallDataByClickAction");
    if (line != -1) {
        SetAnonymousCallDataByLineId(line, data);
    }
}

bool CAnonymousCallController::GetAnonymousCallDataByLineId(AnonymousCallData* data, int lineId) const
{
    // These checks come before the first write, which is what keeps the record unchanged on false.
    if (data == nullptr || m_pModel == nullptr || !IsSettingLine(lineId)) {
        return false;
    }
    data->m_bAnonymousOn = m_pModel->IsAnonymousOn(lineId);
    data->m_bAnonymousSendCode = m_pModel->GetAnonymousSendCode(lineId);
    copyCode(data->m_anonymousCode.m_szOnCode, m_pModel->GetAnonymousOnCode(lineId), "the anonymous on code", lineId);
    copyCode(data->m_anonymousCode.m_szOffCode, m_pModel->GetAnonymousOffCode(lineId), "the anonymous off code",
             lineId);
    data->m_bRejectionOn = m_pModel->IsRejectionOn(lineId);
    data->m_bRejectionSendCode = m_pModel->GetRejectSendCode(lineId);
    copyCode(data->m_rejectionCode.m_szOnCode, m_pModel->GetRejectionOnCode(lineId), "the rejection on code", lineId);
    copyCode(data->m_rejectionCode.m_szOffCode, m_pModel->GetRejectionOffCode(lineId), "the rejection off code",
             lineId);
    return true;
}

void CAnonymousCallController::SetAnonymousCallDataByLineId(int lineId, const AnonymousCallData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    if (!IsSettingLine(lineId)) {
        app_log(kLogModule, APP_LOG_WARNING, "CAnonymousCallController: line %d outside 0 to %d, nothing saved\n",
                lineId, kSettingLineCount - 1);
        return;
    }
    m_pModel->SetAnonymousStatus(lineId, data.m_bAnonymousOn);
    m_pModel->SetAnonymousSendCode(lineId, data.m_bAnonymousSendCode);
    m_pModel->SetAnonymousOnCode(lineId, codeOf(data.m_anonymousCode.m_szOnCode, "the anonymous on code"));
    m_pModel->SetAnonymousOffCode(lineId, codeOf(data.m_anonymousCode.m_szOffCode, "the anonymous off code"));
    m_pModel->SetRejectionStatus(lineId, data.m_bRejectionOn);
    m_pModel->SetRejectSendCode(lineId, data.m_bRejectionSendCode);
    m_pModel->SetRejectionOnCode(lineId, codeOf(data.m_rejectionCode.m_szOnCode, "the rejection on code"));
    m_pModel->SetRejectionOffCode(lineId, codeOf(data.m_rejectionCode.m_szOffCode, "the rejection off code"));
    // Comes after the eight writes, so that whoever rereads the keys on this announcement finds
    // the new values.
    AnnounceConfigChange(kConfigGroupLine, lineId);
}

int CAnonymousCallController::MyHandleAccountStatusMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(kLogModule, APP_LOG_INFO, "CAnonymousCallController::MyHandleAccountStatusMessage\n");
    if (msg.message != kAccountStatusChanged) {
        return 0;
    }
    // The message carries only the line and its former state. The new state is read from the
    // account, so it is the one at handling time, not at posting time.
    const int lineId = static_cast<int>(msg.wParam);
    const int previous = static_cast<int>(msg.lParam);
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (line == nullptr || line->IsSpecialAccount()) {
        app_log(kLogModule, APP_LOG_WARNING, "anoymous config sync, but account(%d) is error!\n", lineId);
        return 1;
    }
    app_log(kLogModule, APP_LOG_INFO, "Handle Account(%d) Status(%d-->%d) Change anoymous sync\n", lineId, previous,
            static_cast<int>(line->GetAccountState()));
    // Only a change into a usable state goes on. A line whose previous state was 2 or 5 ends here
    // even if it is usable, which keeps a repeated registration from sending the codes again.
    if (!line->IsAccountUsable() || previous == kStateRegistered || previous == kStateRegisteredDefault) {
        return 1;
    }
    AnonymousCallData data;
    if (!GetAnonymousCallDataByLineId(&data, lineId)) {
        app_log(kLogModule, APP_LOG_WARNING, "Try to sync account anoymous, but no account found!\n");
        return 0;
    }
    // A skip holds back both codes, the rejection's too, although only CODE_SEND_ANONYMOUS is
    // asked about.
    if (CFeatureCode::GetInstance()->IsSkipCodeSend(CODE_SEND_ANONYMOUS, lineId)) {
        app_log(kLogModule, APP_LOG_INFO, "Skip Anonymous code sending on init. LineId[%d]\n", lineId);
        return 0;
    }
    // Each feature's code follows its own switch and goes out only when its
    // send-code flag is set.
    if (data.m_bAnonymousSendCode) {
        CFeatureCode::GetInstance()->SendCodeToServer(
            lineId, data.m_bAnonymousOn ? data.m_anonymousCode.m_szOnCode : data.m_anonymousCode.m_szOffCode);
    }
    if (data.m_bRejectionSendCode) {
        CFeatureCode::GetInstance()->SendCodeToServer(
            lineId, data.m_bRejectionOn ? data.m_rejectionCode.m_szOnCode : data.m_rejectionCode.m_szOffCode);
    }
    return 1;
}

}  // namespace NS_SETTING
