// Ringing routine: deflecting the call (the forward entry, keys, the
// forward-on-no-answer timer, the talk API) and the call-center information
// view with the BLF keys pressed while the call rings.
#include "Talk/Routine/RingingRoutine.h"

#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "DssKey/Keys/DssKeyBLFBase.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/dsskey_api.h"
#include "FWD_DND/FWDData.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "config/configParser.h"
#include "platform/period.h"
#include "qel/trace.h"
#include "ui/talkui.h"

namespace {

// The forward on no answer waits 6 s per ring, 116 s at most.
const int kMsPerRing = 6000;
const int kMaxNoAnswerMs = 116000;

// Parse options of the call-center document: the defaults and attribute
// white-space normalisation.
const unsigned int kCallCenterParseOptions = 244;
static_assert(kCallCenterParseOptions == (pugi::parse_default | pugi::parse_wnorm_attribute),
              "the call-center document is parsed with the default options and attribute normalisation");

}  // namespace

// ---------------------------------------------------------------- forward entry

void CRingingRoutine::EnterPreFWD()
{
    m_bInFWD = true;
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgDialingUI");
    }
}

void CRingingRoutine::ExitPreFWD()
{
    m_bInFWD = false;
    m_strFWDTarget.clear();
    if (m_pCallSession != nullptr) {
        // Back to the view the entry was opened from: the screens' dialog
        // always matches the record GetDataToUI hands out.
        m_pCallSession->ChangeUI(m_bInCallInfo ? "CDlgACDCallInfo" : "CDlgRingingUI");
    }
}

bool CRingingRoutine::IsInFWD() const
{
    return m_bInFWD;
}

bool CRingingRoutine::OnTextChange(const char* text)
{
    if (text == nullptr || m_strFWDTarget == text) {
        return false;
    }
    m_strFWDTarget = text;
    return true;
}

// ---------------------------------------------------------------- deflecting

void CRingingRoutine::ForwardIncomingCall(const char* target)
{
    std::string text = target != nullptr ? std::string(target) : m_strFWDTarget;
    if (text.empty()) {
        return;
    }
    // The line has accepted the call already: it goes on to the talk, and a
    // deflect now would leave the accepted call without a session.
    if (m_bAnswered) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] answered call is not forwarded\n");
        return;
    }
    RemoveInvalidChar(text);
    // Nothing left to send to once the filtered characters are gone: the call
    // keeps ringing, as for an empty target.
    if (text.empty()) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] forward target has no valid character\n");
        return;
    }
    if (fwd_BeAllowForwardTo(text.c_str()) == 0) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] forward to [%s] not allowed\n", text.c_str());
        return;
    }
    CCallInfo* info = m_pCallInfo;
    CSingleSession* session = m_pCallSession;
    if (info == nullptr || info->m_pSipAccount == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] forward of a call without a line\n");
        return;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] forward incoming call %d to [%s]\n", info->m_iCallID,
            text.c_str());
    info->m_pSipAccount->RequestForward(info->m_iCallID, text.c_str());
    // The line has its answer: ending the call sends no refusal after it.
    m_bRefuseSent = true;
    info->m_eCallType = CT_FORWARDCALL;
    const std::string name = CTalklogicManager::GetInstance().GetNameFromContact(text.c_str(), true);
    if (session != nullptr) {
        session->SaveCallLog(info, name, text);
    }
    // The entry just written is the call's only one.
    info->m_bSaveCallLog = false;
    info->SendActionURL(9, session);
    if (session != nullptr) {
        session->ExitSession(false, true);
    }
}

void CRingingRoutine::SetFWDTimer()
{
    if (m_pCallInfo == nullptr) {
        return;
    }
    const int lineId = m_pCallInfo->GetAccountID();
    if (fwd_IsForwardOn(lineId, 4) == 0) {
        return;
    }
    const FWDElem* elem = fwd_GetFWDElemData(lineId, FWD_TYPE_NO_ANSWER);
    if (elem == nullptr) {
        return;
    }
    // The stored count scaled in 64 bits (a long is 32 on the phone).
    int ms = platform::scaledPeriod(elem->iRingCount, kMsPerRing);
    if (ms < kMsPerRing) {
        // A stored count below one ring never arms a 0 or negative timer.
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] no-answer ring times %d below 1, one ring taken\n",
                elem->iRingCount);
        ms = kMsPerRing;
    }
    if (ms > kMaxNoAnswerMs) {
        ms = kMaxNoAnswerMs;
    }
    m_iFWDTimer = ms;
    SetTimer(m_iFWDTimer);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] forward on no answer after %d ms\n", m_iFWDTimer);
}

void CRingingRoutine::CancelFWDTimer()
{
    CancelTimer(m_iFWDTimer);
}

// ---------------------------------------------------------------- keys and dialling

bool CRingingRoutine::OnKeyPress(int key)
{
    if (!m_bInFWD || !IsSendDigitKey(key)) {
        return false;
    }
    m_strFWDTarget = talkUI_GetInputContent();
    if (m_strFWDTarget.empty()) {
        return false;
    }
    ForwardIncomingCall(nullptr);
    return true;
}

bool CRingingRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    (void)text;
    refresh = OnKeyPress(key);
    passOn = !refresh;
    return refresh;
}

bool CRingingRoutine::DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId)
{
    (void)name;
    (void)accountId;
    if (!m_bInFWD || number.empty()) {
        return false;
    }
    ForwardIncomingCall(number.c_str());
    return true;
}

bool CRingingRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    // A number dialled for the call's own line while the forward entry is open
    // is its deflect target; no new call is placed while a call rings.
    if (account != nullptr && !number.empty() && m_bInFWD && m_pCallInfo != nullptr &&
        account == m_pCallInfo->m_pSipAccount) {
        m_strFWDTarget = number;
        ForwardIncomingCall(nullptr);
    }
    return false;
}

bool CRingingRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    switch (key->GetDsskeyType()) {
    case DT_FWD: {
        if (fwd_IsForwadActive() == 0) {
            refresh = false;
            return false;
        }
        if (m_eRoutineState == ROUTINE_RECALL) {
            return false;
        }
        const std::string value = key->GetValue();
        if (!value.empty()) {
            // The entry opens with its dialog: a target the forward rules
            // refuse stays shown in it, and the screens read the entry's
            // record under the entry's dialog.
            if (!m_bInFWD) {
                EnterPreFWD();
            }
            m_strFWDTarget = value;
            ForwardIncomingCall(nullptr);
        } else if (!m_bInFWD) {
            EnterPreFWD();
        }
        return true;
    }
    case DT_PREFIX:
        if (!m_bInFWD) {
            return false;
        }
        m_strFWDTarget = key->GetValue();
        return true;
    case DT_LINE:
        refresh = false;
        return true;
    default: {
        // Other call keys forward to their number while the forward entry is
        // open, else call out.
        CDssKeyBindSession* bindKey = dynamic_cast<CDssKeyBindSession*>(key);
        if (!IsCallKeyType(key->GetDsskeyType()) || bindKey == nullptr) {
            refresh = false;
            return false;
        }
        const std::string number = bindKey->GetCallOutNumber();
        if (m_bInFWD && !number.empty()) {
            m_strFWDTarget = number;
            ForwardIncomingCall(nullptr);
            refresh = true;
            return true;
        }
        refresh = CTalklogicManager::GetInstance().CallOutByDsskey(bindKey, true, std::string());
        return refresh;
    }
    }
}

// ---------------------------------------------------------------- call-center information

bool CRingingRoutine::SetCallCenterInfo(std::string& xml)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Talk::Set call center info: strInfo = %s\n", xml.c_str());
    m_callCenterInfo.Reset();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), kCallCenterParseOptions, pugi::encoding_auto);
    const pugi::xml_node root = doc.document_element();
    if (!parsed || !root) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] call center info is not a document: %s\n",
                parsed.description());
        return false;
    }
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string name = child.name();
        const char* text = child.text().get();
        if (name.find("waitTime") != std::string::npos) {
            m_callCenterInfo.iWaitTime = std::atoi(text);
        } else if (name.find("ccUserId") != std::string::npos) {
            m_callCenterInfo.strUserId = text;
        } else if (name.find("callCenterName") != std::string::npos) {
            m_callCenterInfo.strCallCenterName = text;
        } else if (name.find("numCallsInQueue") != std::string::npos) {
            m_callCenterInfo.iNumCallsInQueue = std::atoi(text);
        } else if (name.find("longestWaitingTime") != std::string::npos) {
            m_callCenterInfo.iLongestWaitingTime = std::atoi(text);
        }
    }
    return true;
}

void CRingingRoutine::SetShowCallInfo(bool show)
{
    m_dataRing.bShowCallInfo = show;
}

void CRingingRoutine::EnterCallInfo()
{
    m_bInCallInfo = true;
    // An open forward entry stays in front (its record is the one handed
    // out); leaving it shows the view.
    if (m_pCallSession != nullptr && !m_bInFWD) {
        m_pCallSession->ChangeUI("CDlgACDCallInfo");
    }
}

void CRingingRoutine::ExitrCallInfo()
{
    m_bInCallInfo = false;
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgRingingUI");
    }
}

// ---------------------------------------------------------------- BLF keys

bool CRingingRoutine::ProcessBLF(CDssKeyBLFBase* key)
{
    if (key == nullptr) {
        return false;
    }
    char user[128];
    char server[128];
    std::memset(user, 0, sizeof(user));
    std::memset(server, 0, sizeof(server));
    GetSipInfoFromURI(key->GetValue(), user, server);
    if (m_pCallInfo == nullptr || m_pCallInfo->m_pSipAccount == nullptr) {
        return false;
    }
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    const bool sameLine =
        CAccountManager::GetInstance()->GetAccountByAccountId(key->GetLineID()) == m_pCallInfo->m_pSipAccount &&
        binder.GetSessionByDsskey(key) == nullptr;
    const std::string& remote = m_pCallInfo->m_tRemoteInfo.m_strNumber;
    const bool caller = remote == user || remote == key->GetExtension();
    if (sameLine && caller) {
        binder.AddBinder(m_pCallSession, key, false);
        AnswerIncomingCall(true, -1);
        return true;
    }
    if (m_bInFWD || configParser_GetConfigInt("ForbidBLFFWDIncoming") == 0) {
        const std::string target =
            server[0] == '\0' ? std::string(user) : std::string("sip:") + user + "@" + server;
        ForwardIncomingCall(target.c_str());
        return true;
    }
    return false;
}
