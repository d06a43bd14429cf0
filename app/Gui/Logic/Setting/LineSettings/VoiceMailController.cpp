// Voice mail of the lines (least form, see the header).
#include "Setting/LineSettings/VoiceMailController.h"

#include "Account/Account.h"
#include "Account/acc_api.h"
#include "config/configParser.h"
#include "ui/framework.h"

namespace NS_SETTING {

namespace {
const int kLines = 6;
}  // namespace

CVoiceMailController* CVoiceMailController::m_pInstance = nullptr;

CVoiceMailController* CVoiceMailController::GetInstance()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new CVoiceMailController();
    }
    return m_pInstance;
}

void CVoiceMailController::ReleaseInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

// The entries carry no line number: an entry's position is its line. Clearing first keeps that
// true when the caller passes a list that already has entries.
bool CVoiceMailController::GetInfoList(VoiceMailInfoListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    list->m_listInfo.clear();
    for (int line = 0; line < kLines; ++line) {
        VoiceMailInfoData info;
        info.m_iLineState = acc_GetState(line);
        // A line without an account keeps an empty display name but is still appended, so the
        // lines after it keep their positions.
        if (CAccount* account = acc_GetAccountByAccountID(line)) {
            info.m_strDisplayName = account->GetDisplayName();
        }
        info.m_strMailNumber =
            configParser_GetConfigString(configParser_GetAccountConfigName("AccountVoiceMailNumber", line).c_str());
        list->m_listInfo.push_back(info);
    }
    return true;
}

bool CVoiceMailController::OnMsgKeyPress()
{
    VoiceMailInfoListData list;
    if (!GetInfoList(&list)) {
        return false;
    }
    int line = 0;
    for (const VoiceMailInfoData& info : list.m_listInfo) {
        if (info.m_iLineState == LS_DEFAULT) {
            SettingUI_VoiceMailCallOut(line);
            break;
        }
        ++line;
    }
    // Also reached when no line is LS_DEFAULT and no call was asked for.
    return true;
}

}  // namespace NS_SETTING
