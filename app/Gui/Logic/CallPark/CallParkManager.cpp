/*
 * Directs park, group park and retrieve requests, and the messages that follow them, through a
 * single manager made on demand. The exported request functions record their arguments and forward
 * them; the manager then either dials a feature code or, if the line has an XSI server, starts a
 * helper that it owns in m_listHelpers. Messages come back through callParkProcessMSG to
 * ProcessCallParkMSG, which deletes finished helpers or passes park notices to m_parkSipHelper.
 * The handlers exist only while a manager does, so callPark_Init has to run before the first
 * notice is expected.
 */
#include "CallPark/CallParkManager.h"

#include <memory>

#include "CallPark/CallParkActionCmds.h"
#include "CallPark/callpark_api.h"
#include "CallPark/callpark_log.h"
#include "CallPark/callpark_testing.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"

namespace {

const int kFeatureCodeMode = 1;

// Gives access to the slot without filling it, so that a query or a test can see that there is no
// manager yet. Being local to the function, the slot is built on first use, whatever the order of
// static initialisation.
std::unique_ptr<CCallParkManager>& ManagerSlot()
{
    static std::unique_ptr<CCallParkManager> s_manager;
    return s_manager;
}

bool FeatureCodeMode()
{
    return configParser_GetConfigInt("CallParkMode") == kFeatureCodeMode;
}

CCallParkManager::String ConfigText(const char* key)
{
    return configParser_GetConfigString(key).c_str();
}

// A line without an XSI server has nowhere to send a request to.
bool HasXsiServer(int nAccountId)
{
    if (!configParser_GetConfigString(configParser_GetAccountConfigName("AccountBroadsoftXSIHostAddr", nAccountId).c_str())
             .empty()) {
        return true;
    }
    CALLPARK_INFO("call park: line %d has no XSI server\n", nAccountId);
    return false;
}

// Dials a feature code and the extension through the talk logic. A
// password-dial extension is a log secret while the call-out is placed, and
// then while the call it started lives; the call still dials it.
bool CallOutToCode(const CCallParkManager::String& strNumber, const CCallParkManager::String& strExtension,
                   int nAccountId, int nCauseType)
{
    CParkExtensionSecret secret;
    secret.Set(strExtension);
    if (!talkLogic_CallOut(static_cast<const char*>(strNumber), "", nAccountId, nullptr)) {
        return false;
    }
    // Read only after a successful call-out, since the focused session is taken to be the call
    // just placed.
    const int nSessionId = talkLogic_GetFocusSessionID();
    // 0 leaves the session's cause type as it is: a park passes 1, a retrieve passes 0.
    if (nCauseType != 0) {
        talkLogic_SetSessionCauseType(nSessionId, nCauseType);
    }
    secret.ShareWithCall(nSessionId);
    return true;
}

// Registration and unregistration both walk this array, which keeps them in step. An id added here
// also needs a case in ProcessCallParkMSG, or its messages end in the default branch.
const unsigned int kHandledIds[] = {CALLPARK_MSG_SIP_PARK_NOTIFY, CALLPARK_MSG_PARK_NOTIFY,
                                    CALLPARK_MSG_HELPER_FINISHED};

}  // namespace

CCallParkManager* GetCallParkManager()
{
    // The slot is filled only after the constructor has returned, so the constructor must not call
    // this function, directly or by making a helper: it would find the slot empty and recurse.
    std::unique_ptr<CCallParkManager>& slot = ManagerSlot();
    if (!slot) {
        slot.reset(new CCallParkManager());
    }
    return slot.get();
}

int callParkProcessMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    GetCallParkManager()->ProcessCallParkMSG(msg);
    return 1;
}

CCallParkManager::CCallParkManager()
{
    for (unsigned int id : kHandledIds) {
        QelMsgHandler_RegisterMsgHandle(id, id, callParkProcessMSG);
    }
}

CCallParkManager::~CCallParkManager()
{
    // The handlers go first, so that no further message is routed here while the helpers are being
    // deleted.
    for (unsigned int id : kHandledIds) {
        QelMsgHandler_UnregisterMsgHandle(id, id, callParkProcessMSG);
    }
    // Helpers still waiting for an answer are deleted too; their destructors detach the lookups
    // from commands that are still under way.
    for (CCallParkHelperBase* pHelper : m_listHelpers) {
        delete pHelper;
    }
    m_listHelpers.clear();
}

// In feature-code mode the code and the extension are dialled as one number: code *68 and
// extension 4001 give *684001. The call id and the remote number serve only the XSI path.
bool CCallParkManager::CallPark(int nCallId, const String& strExtension, const String& strRemoteNumber, int nAccountId)
{
    if (FeatureCodeMode()) {
        // A call-out that fails leaves the focused session, another call,
        // with its cause.
        return CallOutToCode(ConfigText("CallParkCode") + strExtension, strExtension, nAccountId, 1);
    }
    if (!HasXsiServer(nAccountId)) {
        // No helper exists yet on this path, so the failure is reported here for the call that was
        // to be parked.
        CallPark_NotifyParkFailed(nCallId, NS_TA::TA_NO_ERROR);
        return false;
    }
    CCallParkCmdHelper* pHelper = new CCallParkCmdHelper();
    // Listed before the request starts, so that the helper is owned from then on and can be found
    // by its id when its finish message arrives.
    m_listHelpers.push_back(pHelper);
    return pHelper->DoCallPark(nCallId, strExtension, strRemoteNumber, nAccountId);
}

bool CCallParkManager::GroupCallPark(int nCallId, const String& strRemoteNumber, int nAccountId)
{
    if (FeatureCodeMode()) {
        // The code is dialled alone: there is no extension to append or to keep out of the log,
        // and no cause type is set.
        return talkLogic_CallOut(static_cast<const char*>(ConfigText("GroupCallParkCode")), "", nAccountId, nullptr);
    }
    if (!HasXsiServer(nAccountId)) {
        CallPark_NotifyParkFailed(nCallId, NS_TA::TA_NO_ERROR);
        return false;
    }
    CGroupCallParkCmdHelper* pHelper = new CGroupCallParkCmdHelper();
    m_listHelpers.push_back(pHelper);
    return pHelper->DoGroupCallPark(nCallId, strRemoteNumber, nAccountId);
}

bool CCallParkManager::RetrieveCallPark(const String& strExtension, int nAccountId)
{
    if (FeatureCodeMode()) {
        return CallOutToCode(ConfigText("RetriveParkCode") + strExtension, strExtension, nAccountId, 0);
    }
    if (!HasXsiServer(nAccountId)) {
        // Takes no call id, as a retrieve does not start from a local call.
        CallPark_NotifyRetrieveFailed();
        return false;
    }
    CRetrieveParkCmdHelper* pHelper = new CRetrieveParkCmdHelper();
    m_listHelpers.push_back(pHelper);
    return pHelper->DoRetrieveParkPark(strExtension, nAccountId);
}

void CCallParkManager::ProcessCallParkMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case CALLPARK_MSG_HELPER_FINISHED:
        // wParam holds the helper id that OnProcessCmdFinish posted.
        ClearCmdHelperByID(static_cast<long>(msg.wParam));
        break;
    case CALLPARK_MSG_SIP_PARK_NOTIFY:
        m_parkSipHelper.ProcessParkSIPMsg(msg);
        break;
    case CALLPARK_MSG_PARK_NOTIFY:
        m_parkSipHelper.OnParkNotifyDispatched(msg);
        break;
    default:
        break;
    }
}

// Ids are unique among the listed helpers, so the first match is the only one. An id that is not
// found is ignored.
void CCallParkManager::ClearCmdHelperByID(long nId)
{
    for (auto it = m_listHelpers.begin(); it != m_listHelpers.end(); ++it) {
        if ((*it)->GetHelperID() == nId) {
            CCallParkHelperBase* pHelper = *it;
            // Erased before the delete, so the list never holds a dead pointer; the erase
            // invalidates the iterator, hence the return straight after.
            m_listHelpers.erase(it);
            delete pHelper;
            return;
        }
    }
}

// A finished helper still counts as pending until its message has been handled, so NewHelperId
// cannot give its id to another helper while that message is queued.
bool CCallParkManager::IsHelperPending(int nId) const
{
    for (const CCallParkHelperBase* pHelper : m_listHelpers) {
        if (pHelper->GetHelperID() == nId) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- exported

void callPark_Init()
{
    GetCallParkManager();
}

bool callPark_CallPark(int callId, const std::string& number, const std::string& remoteNumber, int accountId)
{
    platform::journal::record("callPark_CallPark(" + std::to_string(callId) + ", " + number + ", " + remoteNumber +
                              ", " + std::to_string(accountId) + ")");
    return GetCallParkManager()->CallPark(callId, number.c_str(), remoteNumber.c_str(), accountId);
}

bool callPark_GroupCallPark(int callId, const std::string& remoteNumber, int accountId)
{
    platform::journal::record("callPark_GroupCallPark(" + std::to_string(callId) + ", " + remoteNumber + ", " +
                              std::to_string(accountId) + ")");
    return GetCallParkManager()->GroupCallPark(callId, remoteNumber.c_str(), accountId);
}

bool callPark_RetrieveCallPark(const std::string& number, int accountId)
{
    platform::journal::record("callPark_RetrieveCallPark(" + number + ", " + std::to_string(accountId) + ")");
    return GetCallParkManager()->RetrieveCallPark(number.c_str(), accountId);
}

bool callPark_IsParkNotifyRecord(const void* data, int size)
{
    // Asks the slot rather than GetCallParkManager, so the query does not create a manager.
    // Without one the answer is false, even for an empty record.
    const std::unique_ptr<CCallParkManager>& manager = ManagerSlot();
    return manager && manager->GetParkSIPMSGHelper().IsOwnRecord(data, size);
}

namespace callpark_testing {

void Reset()
{
    // Destroys the manager with its helpers and handlers; the next GetCallParkManager call builds
    // a new one.
    ManagerSlot().reset();
}

int PendingHelpers()
{
    return ManagerSlot() ? ManagerSlot()->PendingHelpers() : 0;
}

int InFlightNotifies()
{
    return ManagerSlot() ? ManagerSlot()->InFlightNotifies() : 0;
}

}  // namespace callpark_testing
