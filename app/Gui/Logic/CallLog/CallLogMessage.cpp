// Configuration changes of the call log (message 0x10007 by group) and the
// exported functions over the server call log.
#include "CallLog/BSCallLogModel.h"
#include "CallLog/CallLogModel.h"
#include "CallLog/CallLogMessage.h"
#include "CallLog/calllog_api.h"
#include "CallLog/calllog_log.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "ui/framework.h"

namespace NS_CALLLOG {

namespace {

// Values of wParam the handler acts on; other groups fall through to the default branch and change
// nothing.
enum {
    CONFIG_GROUP_NETWORK_CALLLOG = 48,
    CONFIG_GROUP_LOCAL_CALLLOG = 51,
    CONFIG_GROUP_BS_CALLLOG = 54,
};

// The model reads its configuration again before the title is set and the notification goes out,
// so a screen that reacts by asking the model does not meet the old lists. Without a title manager
// only the title step is skipped; notification and reply still follow.
void ReloadServerLists(QEL_MsgQueueHelper::msgObject& msg)
{
    CALLLOG_INFO("CallLog: Receive MSG [ST_BS_CALLLOG]\n");
    CBSCallLogModel::GetInstance()->ReloadBSCallLogConfig();
    if (NS_MENU::CMenuTitleManager* titles = NS_MENU::CMenuTitleManager::GetInstance()) {
        std::string title = CallLog_GetBSCallLogDisplayName();
        // Without a configured display name the menu entry still gets a readable title.
        if (title.empty()) {
            title = "Broadsoft CallLog";
        }
        titles->SetTitle("OpenCallLogPage(broadsoft_calllog_list.xml)", title);
    }
    QelMsgHandler_NotifyApp(false, BSCALLLOG_MSG_CONFIG_CHANGED, 0, 0);
    msg.ReplyMessage(1);
}

}  // namespace

int OnCallLogMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != CONFIG_MSG_BCAST_CHANGED) {
        return 0;
    }
    const int group = static_cast<int>(msg.wParam);
    CALLLOG_INFO("CallLog: Receive MSG wParam[%d]\n", group);
    switch (group) {
    case CONFIG_GROUP_NETWORK_CALLLOG:
        // With the switch at 0 the configured lists are dropped and the screens told, but the menu
        // title is left as it is. With another value this group does the same full reload as group
        // 54.
        if (configParser_GetConfigInt("NetworkCalllogSwitch") == 0) {
            CBSCallLogModel::GetInstance()->MyClearConfigVector();
            QelMsgHandler_NotifyApp(false, BSCALLLOG_MSG_CONFIG_CHANGED, 0, 0);
            msg.ReplyMessage(1);
        } else {
            ReloadServerLists(msg);
        }
        break;
    case CONFIG_GROUP_LOCAL_CALLLOG:
        // The group is printed in hexadecimal here, so 51 shows as 0x33, while the line logged
        // above the switch shows it in decimal.
        CALLLOG_INFO("CCallLogController::OnMessage [BROAD_MSG_CONFIG_CHANGE] wParam[0x%x]\n", group);
        CCallLogModel::GetInstance()->RemoveAllLogsByClickAction("OpenCallLogPage(local_contact_1)");
        break;
    case CONFIG_GROUP_BS_CALLLOG:
        ReloadServerLists(msg);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace NS_CALLLOG

// Call this once the queue can take handlers; until then configuration changes do not reach the
// call log. The result is true whatever the registration did.
bool CallLog_RegisterMessage()
{
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &NS_CALLLOG::OnCallLogMessage);
    return true;
}

bool CallLog_IsBroadSoftCallLogConfigured()
{
    return NS_CALLLOG::CBSCallLogModel::GetInstance()->IsBroadSoftCallLogConfigured();
}

// The server call log is the one other source considered, so both questions have the same answer.
bool CallLog_IsOtherLocalCallLogConfigured()
{
    return CallLog_IsBroadSoftCallLogConfigured();
}

std::string CallLog_GetBSCallLogDisplayName()
{
    return NS_CALLLOG::CBSCallLogModel::GetInstance()->GetBSCallLogDisplayName();
}
