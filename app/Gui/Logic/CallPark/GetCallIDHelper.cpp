/*
 * Finds the server's id for a local call through a chain of XSI requests, one under way at a time.
 * GetCallID sends the summary request; its answer either settles the matter or fills
 * m_listCallIds, which GetCallsDetial and OnCallsDetialCallBark then use up in turn. The owner
 * must outlive the lookup, as the outcome is reported through the plain pointer m_pCallBack.
 */
#include "CallPark/GetCallIDHelper.h"

#include <string.h>
#include <strings.h>

#include "CallPark/CallParkActionCmds.h"
#include "CallPark/CallParkHelpers.h"
#include "CallPark/callpark_log.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/trace.h"

GetCallIDHelper::GetCallIDHelper()
    : m_nAccountId(-1), m_pCallBack(nullptr), m_nLocalCallId(-1), m_pSummaryCmd(nullptr), m_pDetailCmd(nullptr)
{
}

// Commands can outlive the lookup, so those still known are told to forget it; otherwise their
// answers would call a deleted object.
GetCallIDHelper::~GetCallIDHelper()
{
    if (m_pSummaryCmd != nullptr) {
        m_pSummaryCmd->SetCallBack(nullptr);
    }
    if (m_pDetailCmd != nullptr) {
        m_pDetailCmd->SetCallBack(nullptr);
    }
}

bool GetCallIDHelper::GetCallID(CCallParkHelperBase* pCallBackObj, const String& strRemoteNumber, int nAccountId)
{
    if (pCallBackObj == nullptr) {
        qelWarningMessage(0, "GetCallIDHelper", 35, "GetCallIDHelper::GetCallID pCallBackObj is Null");
        return false;
    }
    m_pCallBack = pCallBackObj;
    m_nAccountId = nAccountId;
    m_strRemoteNumber = static_cast<const char*>(strRemoteNumber);

    CAllCallsSummaryActionCmd* pCmd = new CAllCallsSummaryActionCmd();
    pCmd->SetCallBack(this);
    pCmd->SetLocalCallId(m_nLocalCallId);
    // Stored before the command is handed over: if it ends during DoAction, OnCommandGone can
    // still clear the pointer.
    m_pSummaryCmd = pCmd;
    int nRequestId = 0;
    return XSIActionHelper_DoAction(pCmd, "", nRequestId, nAccountId) == XSI_ACTION_SENT;
}

void GetCallIDHelper::OnCallsSummaryCallBack(const IdList& ids)
{
    m_listCallIds.clear();
    if (ids.empty()) {
        CALLPARK_INFO("GetCallIDHelper::OnCallsSummaryCallBack Call Id Is Null\n");
        EndWithoutCall();
        return;
    }
    // A single call is taken without comparing its number with the remote number.
    if (ids.size() == 1) {
        if (m_pCallBack != nullptr) {
            m_pCallBack->ProcessCallIDCallBack(ids.front());
        }
        return;
    }
    for (const String& id : ids) {
        m_listCallIds.push_back(id);
    }
    GetCallsDetial();
}

void GetCallIDHelper::GetCallsDetial()
{
    if (m_listCallIds.empty()) {
        EndWithoutCall();
        return;
    }
    CCallsDetialActionCmd* pCmd = new CCallsDetialActionCmd();
    pCmd->SetCallBack(this);
    pCmd->SetCallID(m_listCallIds.front());
    pCmd->SetLocalCallID(m_nLocalCallId);
    // Removed once asked for, so each candidate is tried once and the chain ends: with A, B and C
    // listed, A is asked for and B and C remain.
    m_listCallIds.erase(m_listCallIds.begin());
    m_pDetailCmd = pCmd;
    int nRequestId = 0;
    XSIActionHelper_DoAction(pCmd, "", nRequestId, m_nAccountId);
}

void GetCallIDHelper::OnCallsDetialCallBark(const CallsDetial& record)
{
    if (!record.m_strCallID.empty() && IsValidCalls(record)) {
        if (m_pCallBack != nullptr) {
            m_pCallBack->ProcessCallIDCallBack(record.m_strCallID.c_str());
        }
        return;
    }
    // A record without an id or with another number leads to the next candidate.
    GetCallsDetial();
}

// A userDN of tel:+15550100 matches a remote number of sip:15550100@host, as both reduce to
// 15550100. An empty server number is refused, or it would equal an empty remote number.
bool GetCallIDHelper::IsValidCalls(const CallsDetial& record) const
{
    const std::string server = ComparableNumber(record.m_strUserDN);
    return !server.empty() && server == ComparableNumber(m_strRemoteNumber);
}

// Sends no failure notice, unlike EndWithoutCall, because the failed command has already reported.
void GetCallIDHelper::OnRequestFailed()
{
    m_listCallIds.clear();
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnProcessCmdFinish();
    }
}

void GetCallIDHelper::OnCommandGone(const void* pCmd)
{
    // Only the addresses are compared; the command is on its way out and must not be used.
    if (pCmd == m_pSummaryCmd) {
        m_pSummaryCmd = nullptr;
    }
    if (pCmd == m_pDetailCmd) {
        m_pDetailCmd = nullptr;
    }
}

void GetCallIDHelper::EndWithoutCall()
{
    m_listCallIds.clear();
    CallPark_NotifyParkFailed(m_nLocalCallId, NS_TA::TA_NO_ERROR);
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnProcessCmdFinish();
    }
}

std::string GetCallIDHelper::ComparableNumber(const std::string& strNumber)
{
    std::string number = strNumber;
    // At most one scheme is removed, in any letter case. The order does not matter, as the colon
    // keeps sip: from matching sips:.
    for (const char* scheme : {"sips:", "sip:", "tel:"}) {
        const size_t length = strlen(scheme);
        if (number.size() >= length && strncasecmp(number.c_str(), scheme, length) == 0) {
            number.erase(0, length);
            break;
        }
    }
    const size_t end = number.find_first_of("@;");
    if (end != std::string::npos) {
        number.erase(end);
    }
    if (!number.empty() && number[0] == '+') {
        number.erase(0, 1);
    }
    return number;
}
