/*
 * Carries out one park, group-park or retrieve request over XSI per helper object. Park and group
 * park take two steps: the Do method stores its arguments and starts a GetCallIDHelper lookup,
 * then ProcessCallIDCallBack receives the server's id and sends the action command. Retrieve needs
 * no id and sends at once. OnProcessCmdFinish closes a sequence by posting the helper's id to
 * app_phoneCore, where the manager looks it up and deletes the helper.
 */
#include "CallPark/CallParkHelpers.h"

#include <climits>

#include "CallPark/CallParkActionCmds.h"
#include "CallPark/CallParkManager.h"
#include "CallPark/GetCallIDHelper.h"
#include "CallPark/callpark_log.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"

namespace {

// The next helper id; ids of pending helpers are skipped.
int s_nNextHelperId = 1;

// Ids run from 1 to INT_MAX and then start again at 1, so 0 and negative ids are not handed out.
// With the counter at 5 and helpers 5 and 6 pending, the result is 7 and the counter moves to 8.
int NewHelperId()
{
    int nId = s_nNextHelperId;
    while (GetCallParkManager()->IsHelperPending(nId)) {
        nId = nId == INT_MAX ? 1 : nId + 1;
    }
    s_nNextHelperId = nId == INT_MAX ? 1 : nId + 1;
    return nId;
}

// Hands a command to the request layer; true when it was sent.
bool Send(CXSIActionCmdBase* pCmd, int nAccountId)
{
    int nRequestId = 0;
    return XSIActionHelper_DoAction(pCmd, "", nRequestId, nAccountId) == XSI_ACTION_SENT;
}

// Starts the lookup of the server's id of the local call, replacing a lookup
// still held; the owner hears the id (or its absence) back.
bool StartCallIDLookup(GetCallIDHelper*& pLookup, CCallParkHelperBase* pOwner, int nLocalCallId,
                       const CCallParkHelperBase::String& strRemoteNumber, int nAccountId)
{
    // Deleting a held lookup detaches it from its commands, so a late answer to the old lookup
    // cannot reach this owner. On the first call the pointer is null and the delete does nothing.
    delete pLookup;
    pLookup = new GetCallIDHelper();
    // Must precede GetCallID, which copies the local id into the summary command.
    pLookup->SetLocalCallerId(nLocalCallId);
    return pLookup->GetCallID(pOwner, strRemoteNumber, nAccountId);
}

}  // namespace

// ---------------------------------------------------------------- base

CCallParkHelperBase::CCallParkHelperBase() : m_nHelperId(NewHelperId()), m_bFinished(false) {}

CCallParkHelperBase::~CCallParkHelperBase() = default;

// Stays in effect for the retrieve helper, which starts no lookup.
void CCallParkHelperBase::ProcessCallIDCallBack(const String& strCallId)
{
    (void)strCallId;
}

void CCallParkHelperBase::OnProcessCmdFinish()
{
    // Both the lookup and the helper itself may report the end; the flag keeps it to one message
    // per helper.
    if (m_bFinished) {
        return;
    }
    m_bFinished = true;
    // The caller can be the lookup this helper owns, still running, so deleting the helper here
    // would destroy it under its own feet.
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), CALLPARK_MSG_HELPER_FINISHED,
                       static_cast<QEL_WPARAM>(m_nHelperId), 0);
}

// ---------------------------------------------------------------- park

CCallParkCmdHelper::CCallParkCmdHelper() : m_nAccountId(-1), m_pGetCallIDHelper(nullptr), m_nLocalCallId(-1) {}

CCallParkCmdHelper::~CCallParkCmdHelper()
{
    delete m_pGetCallIDHelper;
}

bool CCallParkCmdHelper::DoCallPark(int nLocalCallId, const String& strExtension, const String& strRemoteNumber,
                                    int nAccountId)
{
    // The members are filled before the lookup starts because ProcessCallIDCallBack reads them
    // when the answer comes.
    m_nLocalCallId = nLocalCallId;
    m_strExtension = strExtension;
    // Held as a member, so it lasts through the wait for the lookup and the log line that prints
    // the extension.
    m_extensionSecret.Set(strExtension);
    m_nAccountId = nAccountId;
    return StartCallIDLookup(m_pGetCallIDHelper, this, nLocalCallId, strRemoteNumber, nAccountId);
}

void CCallParkCmdHelper::ProcessCallIDCallBack(const String& strCallId)
{
    if (strCallId.IsEmpty()) {
        // Nothing to park: the call resumes.
        CallPark_NotifyParkFailed(m_nLocalCallId, NS_TA::TA_NO_ERROR);
        OnProcessCmdFinish();
        return;
    }
    // The command is not deleted here, nor touched again after Send; the log line below reads the
    // helper's own values instead.
    CCallParkActionCmd* pCmd = new CCallParkActionCmd();
    pCmd->SetCallID(strCallId);
    pCmd->SetLocalCallID(m_nLocalCallId);
    pCmd->SetParkExtension(m_strExtension);
    Send(pCmd, m_nAccountId);
    CALLPARK_INFO("CCallParkCmdHelper Do Call Park CallID=%s, Extension=%s, AccountID=%d\n",
                  static_cast<const char*>(strCallId), static_cast<const char*>(m_strExtension), m_nAccountId);
    // The helper ends once the command is handed over and does not wait for the server's answer to
    // the park.
    OnProcessCmdFinish();
}

// ---------------------------------------------------------------- group park

CGroupCallParkCmdHelper::CGroupCallParkCmdHelper() : m_pGetCallIDHelper(nullptr), m_nAccountId(-1), m_nLocalCallId(-1)
{
}

CGroupCallParkCmdHelper::~CGroupCallParkCmdHelper()
{
    delete m_pGetCallIDHelper;
}

bool CGroupCallParkCmdHelper::DoGroupCallPark(int nLocalCallId, const String& strRemoteNumber, int nAccountId)
{
    m_nLocalCallId = nLocalCallId;
    m_nAccountId = nAccountId;
    return StartCallIDLookup(m_pGetCallIDHelper, this, nLocalCallId, strRemoteNumber, nAccountId);
}

void CGroupCallParkCmdHelper::ProcessCallIDCallBack(const String& strCallId)
{
    if (strCallId.IsEmpty()) {
        CallPark_NotifyParkFailed(m_nLocalCallId, NS_TA::TA_NO_ERROR);
        OnProcessCmdFinish();
        return;
    }
    // Unlike a plain park, the command carries no extension.
    CGroupCallParkActionCmd* pCmd = new CGroupCallParkActionCmd();
    pCmd->SetCallID(strCallId);
    pCmd->SetLocalCallID(m_nLocalCallId);
    Send(pCmd, m_nAccountId);
    CALLPARK_INFO("CGroupCallParkCmdHelper Do Call Park CallID=%s, AccountID=%d\n", static_cast<const char*>(strCallId),
                  m_nAccountId);
    OnProcessCmdFinish();
}

// ---------------------------------------------------------------- retrieve

bool CRetrieveParkCmdHelper::DoRetrieveParkPark(const String& strExtension, int nAccountId)
{
    m_extensionSecret.Set(strExtension);
    CRetrieveParkActionCmd* pCmd = new CRetrieveParkActionCmd();
    pCmd->SetParkExtension(strExtension);
    const bool bSent = Send(pCmd, nAccountId);
    CALLPARK_INFO("CRetrieveParkCmdHelper Do Retrieve Park Extension=%s, AccountID=%d\n",
                  static_cast<const char*>(strExtension), nAccountId);
    // Finishes whether or not the command was sent, so the manager can free the helper in both
    // cases. The helper is still alive for the return, as this only posts.
    OnProcessCmdFinish();
    return bSent;
}
