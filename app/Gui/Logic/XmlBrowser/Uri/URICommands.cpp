// The commands of the "Command" URI, each a call into the subsystem that
// owns it.
#include "CallLog/CallLogModel.h"
#include "Directory/ContactGeneralModel.h"
#include "Setting/Reset/ResetAndRebootController.h"
#include "XmlBrowser/Uri/URIProcesser.h"
#include "qel/msgqueue.h"
#include "ui/framework.h"

namespace {
// The contacts changed (sent to the main thread, which dispatches it at once).
const unsigned int kContactsChanged = 1720;
}  // namespace

void xmlBrowser_ClearDirectory()
{
    NS_DIRECTORY::CContactGeneralModel::GetInstance()->RemoveAllContactsByClickAction("OpenSubPage(local_contact_1)");
    msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), kContactsChanged, 0, 0);
}

void xmlBrowser_RemoveAllHistory()
{
    NS_CALLLOG::CCallLogModel::GetInstance()->RemoveAllLogsByClickAction("OpenSubPage(call_log_1)");
}

void xmlBrowser_RemoveDailHistory()
{
    NS_CALLLOG::CCallLogModel::GetInstance()->RemoveAllLogsByClickAction("OpenSubPage(call_log_3)");
}

void keyPadLock_LockAndNotify()
{
    if (!keyGuard_IsEnable()) {
        keyGuard_Enable(true);
    }
    keyGuard_Lock(true);
}

void keyPadLock_UnLock()
{
    keyGuard_Enable(false);
}

void xmlBrowser_Reboot()
{
    NS_SETTING::CResetAndRebootController::GetInstance()->RebootNow(1);
}

void commonAPI_ResetFactory()
{
    NS_SETTING::CResetAndRebootController::GetInstance()->ResetNow(3);
}
