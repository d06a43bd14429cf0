/*
 * Opens the inbox when messages are unread and the text-message page otherwise, but only while no
 * session exists.
 */
#include "DssKey/Keys/DssKeySMS.h"

#include "IdleScreen/idlescreen_api.h"
#include "Setting/setting_api.h"
#include "Talk/talk_api.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/screens.h"

namespace {
const int kLog = 27;
const int kPopupTextMessages = 14;
const int kPageTextMessages = 111;
}  // namespace

CDssKeySMS::CDssKeySMS()
{
    m_eDKType = DT_SMS;
}

bool CDssKeySMS::OnKeyPress()
{
    if (talkLogic_SessionExist(false)) {
        return false;
    }
    const int unread = Setting_GetTotalUnReadMessage();
    app_log(kLog, APP_LOG_INFO, "UnReadMessage %d\n", unread);
    if (unread > 0) {
        NS_IDLESCREEN::CIdleScreenController::GetInstance()->ClearPopupFlag(kPopupTextMessages);
        // The argument is true for exactly one unread message: a count of 1 gives true, a count of
        // 5 gives false.
        MessageUI_GotoInboxMessageDlg(unread == 1);
        // The inbox path also returns false, so a false result does not mean that nothing was
        // opened.
        return false;
    }
    return NS_MENU::CMenuController::GetInstance()->EnterPageByType(kPageTextMessages, 0, false);
}

void CDssKeySMS::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "SMS");
}
