// The CSTA agent model: agent-state documents, queue status, the ini lists
// and the INFO requests of the agent.
#include "CallCenter/ACDModel.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <functional>

#include "Account/AccountManager.h"
#include "CallCenter/callcenter_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/regdocument.h"
#include "qel/trace.h"

namespace {

const int kLog = 17;
// How long a posted agent-state request waits for SetStatus before OnTimeoutMessage reports a
// timeout.
const int kRequestTimeoutMs = 3000;
const int kInfoCallCenter = 6;  // lParam of the INFO request
// Entries read from one ini list at most.
const int kMaxListEntries = 200;

const char kCstaNamespace[] = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";
const char kPrivateNamespace[] = "http://schema.broadsoft.com/CSTAPrivateData";

// The returned words go into the document as they are. An action without a word gives null, which
// ReqChangeACDStatus turns into a refusal.
const char* StateText(ACD_ACTION action)
{
    switch (action) {
    case AA_LOGIN:
        return "loggedOn";
    case AA_AVAIL:
        return "ready";
    case AA_UNAVAIL:
        return "notReady";
    case AA_LOGOUT:
        return "loggedOff";
    case AA_WRAPUP:
        return "workingAfterCall";
    }
    return nullptr;
}

// A reason code of decimal digits only, within an int.
bool ReasonValue(const std::string& code, int& value)
{
    // Ten digits is the length of 2147483647, the largest int. The limit also keeps the sum below
    // from overflowing, and it refuses longer codes even if they only have leading zeros.
    if (code.empty() || code.size() > 10) {
        return false;
    }
    long long v = 0;
    for (char c : code) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    // Ten digits can still be too much: 2147483647 passes, 2147483648 is refused.
    if (v > 2147483647LL) {
        return false;
    }
    // Written on success only, so a refused code leaves the caller's value as it was.
    value = static_cast<int>(v);
    return true;
}

// The SetAgentState document; reason < 0: no extension block.
std::string AgentStateText(const char* state, int reason)
{
    const std::string tabs12(12, '\t');
    const std::string ind = "\r\n " + tabs12 + " ";
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    text += ind + "<SetAgentState xmlns=\"" + kCstaNamespace + "\">";
    text += ind + "<device></device>";
    text += ind + "<requestedAgentState>" + state + "</requestedAgentState>";
    text += ind;
    // Zero is a real reason code and gets the block; only a negative value leaves it out.
    if (reason >= 0) {
        const std::string ext = "\r\n " + std::string(13, '\t') + "   ";
        text += "<extensions>";
        text += ext + "<privateData>";
        text += ext + "<private xmlns:pri=\"" + kPrivateNamespace + "\">";
        text += ext + "<pri:AgentNotReadyReasonValue>" + std::to_string(reason) + "</pri:AgentNotReadyReasonValue>";
        text += ext + "</private>";
        text += ext + "</privateData>";
        text += ext + "</extensions>";
        text += "\r\n";
    }
    // This line brings no line break of its own. The break comes from the end of the extension
    // block or, without the block, from the indent added before the test.
    text += tabs12 + " <agentID></agentID>";
    text += ind + "<password></password>";
    text += ind + "</SetAgentState>";
    text += "\r\n";
    return text;
}

// Calls fn(code, name) for "Code.<i>" and "CodeName.<i>" of a section of the
// line's ini file, i from 1 to the first gap.
void ReadIniList(int line, const char* section, const std::function<void(const char*, const char*)>& fn)
{
    using QEL_BaseHelper::regDocumentFrame;
    QEL_RegistryHelper::regDocumentManager* manager = regDocumentFrame::getObject();
    if (manager == nullptr) {
        return;
    }
    // The lock object lives until the function returns, so it covers the key look-ups and the
    // calls of fn, which run inside it.
    QEL_BaseHelper::ipcFrameLock<regDocumentFrame> lock;
    char path[128];
    snprintf(path, sizeof(path), "/config/user/voip/sipAccount%d.cfg", line);
    const QEL_RegistryHelper::regDocument* document = manager->OpenDocument(path);
    const QEL_RegistryHelper::regSection* keys = document != nullptr ? document->GetSection(section) : nullptr;
    if (keys == nullptr) {
        return;
    }
    // Numbering has to be gapless: with entries 1, 2 and 4 only the first two are delivered. An
    // entry that lacks either its code or its name counts as a gap.
    for (int i = 1;; ++i) {
        char codeKey[32];
        char nameKey[32];
        snprintf(codeKey, sizeof(codeKey), "Code.%d", i);
        snprintf(nameKey, sizeof(nameKey), "CodeName.%d", i);
        const char* code = keys->GetKeyValue(codeKey);
        const char* name = keys->GetKeyValue(nameKey);
        if (code == nullptr || name == nullptr) {
            return;
        }
        // Tested after the look-up, so the warning appears only when entry 201 really exists; a
        // list of exactly 200 ends quietly at the gap.
        if (i > kMaxListEntries) {
            app_log(kLog, APP_LOG_WARNING, "[%s] of line %d: only the first %d entries are read\n", section, line,
                    kMaxListEntries);
            return;
        }
        fn(code, name);
    }
}

// A value put into a SIP URI parameter: nothing that ends the parameter or
// the URI, and no blanks, quotes or control characters.
bool SafeUriValue(const std::string& value)
{
    // The bytes are taken as unsigned so that those of UTF-8 characters, 0x80 and up, pass. As
    // negative signed values they would fall under the control character test.
    for (unsigned char c : value) {
        if (c <= 0x20 || c == 0x7f || c == ';' || c == '?' || c == '<' || c == '>' || c == '"' || c == '\'') {
            return false;
        }
    }
    // An empty value passes too; the callers then leave the whole parameter out.
    return true;
}

// The text of a document fragment from the first open through the end of
// the close; false when either is missing or they stand the wrong way.
bool Fragment(const std::string& text, const char* open, const char* close, std::string& fragment)
{
    // The callers give the opening tag without its ">", so a tag with attributes is found as well.
    // Both searches start at the beginning of the text, so the first closing tag counts.
    const size_t begin = text.find(open);
    const size_t end = text.find(close);
    if (begin == std::string::npos || end == std::string::npos || begin > end) {
        return false;
    }
    // The closing tag is included: with the opening at 10 and "</list>" at 50, the length is 50 +
    // 7 - 10 = 47.
    fragment = text.substr(begin, end + strlen(close) - begin);
    return true;
}

}  // namespace

ACDModel::ACDModel()
{
    m_eType = AT_CSTA;
}

ACDModel::~ACDModel()
{
    // The timer was given this object and one of its methods, so it must be stopped before the
    // object goes away.
    m_timerRequest.KillTimer();
}

bool ACDModel::ReqLogin(acd_accout*)
{
    // The account argument is not used; the login goes out on the line set with SetAccountId.
    return ReqChangeACDStatus(AA_LOGIN);
}

bool ACDModel::ReqChangeACDStatus(ACD_ACTION action)
{
    // An account id of -1 means that no line is set.
    if (m_iAccountId == -1) {
        return false;
    }
    const char* state = StateText(action);
    if (state == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "ACD request %d is no agent action\n", static_cast<int>(action));
        return false;
    }
    int reason = -1;
    // The conditions run from left to right, so ReasonValue is reached only for an unavailable
    // request with the switch on and a code chosen, and it fills in reason as it tests. A code
    // that is not a number does not stop the request, which then goes out without the extension
    // block.
    if (action == AA_UNAVAIL && IsUnavailReasonCodeOn() && !m_strCurReason.empty() &&
        !ReasonValue(m_strCurReason, reason)) {
        app_log(kLog, APP_LOG_WARNING, "ACD reason code \"%s\" is not decimal: sent without reason\n",
                m_strCurReason.c_str());
        reason = -1;
    }
    const std::string text = AgentStateText(state, reason);
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "ACD request %s: line %d not found\n", state, m_iAccountId);
        return false;
    }
    // The length is that of the text without a terminating null, unlike SendInfo, which counts it
    // in.
    if (!line->PostSIPClientThreadMsgEx(SIP_REQ_CSTA, static_cast<unsigned int>(m_iAccountId),
                                        static_cast<int>(text.size()), static_cast<int>(text.size()),
                                        text.data())) {
        return false;
    }
    // Started only after the request was posted, so a failed post is reported by the return value
    // and not by a later timeout as well.
    m_timerRequest.SetTimer(kRequestTimeoutMs, 0, this, &ACDModel::OnTimeoutMessage);
    return true;
}

bool ACDModel::ProcessAfterLogin()
{
    ACD_ACTION action = AA_AVAIL;
    // Setting 2 asks for unavailable and 3 for wrap-up; other values, including an unset one that
    // reads as 0, ask for available. GetInitStatus uses the same mapping, so the two must change
    // together.
    switch (configParser_GetConfigInt(configParser_GetAccountConfigName("AccountACDInitialState", m_iAccountId).c_str())) {
    case 2:
        action = AA_UNAVAIL;
        break;
    case 3:
        action = AA_WRAPUP;
        break;
    default:
        break;
    }
    // Set before the request is made, so it holds even when the request fails.
    m_bQueueStatusAfterLogin = m_bQueueStatusOn;
    return ReqChangeACDStatus(action);
}

void ACDModel::SetAccountId(int line)
{
    m_iAccountId = line;
    // With -1 there is no setting to read and the queue status flag keeps its last value. For a
    // real line the flag is read here, so a later change of the setting takes effect at the next
    // call.
    if (line != -1) {
        m_bQueueStatusOn =
            configParser_GetConfigInt(configParser_GetAccountConfigName("AccountEnableQueueStatus", line).c_str()) == 1;
    }
}

void ACDModel::SetStatus(ACD_STATUS status)
{
    m_eStatus = status;
    // Whichever status arrives ends the wait for a pending request, so no timeout is reported for
    // it.
    if (m_timerRequest.IsTimerRuning()) {
        m_timerRequest.KillTimer();
    }
}

bool ACDModel::OnTimeoutMessage(QEL_MsgQueueHelper::msgObject&)
{
    // Ends the wait for this request. The agent status stays as it was; the application only gets
    // the timeout message.
    m_timerRequest.KillTimer();
    app_log(kLog, APP_LOG_INFO, "ACD Login TimeOut!\n");
    QelMsgHandler_NotifyApp(false, CALLCENTER_MSG_ACD_TIMEOUT, 0, 0);
    return true;
}

// ---------------------------------------------------------------- queue status

bool ACDModel::ReqQueueStatus(bool subscribe)
{
    // Unsubscribing clears the shown status at once, without waiting for an answer and even if the
    // line is not found.
    if (!subscribe) {
        m_queueStatus.Reset();
    }
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        return false;
    }
    // The parameter is the reverse of the flag: 0 subscribes and 1 unsubscribes.
    return line->PostSIPClientThreadMsg(SIP_REQ_QUEUE_STATUS, subscribe ? 0 : 1, 0);
}

bool ACDModel::ProcessQueueStatusXml(std::string& text)
{
    // Clearing first keeps values of an earlier notification from mixing with this one when a part
    // is absent.
    m_queueStatus.Reset();
    std::string fragment;
    // The two parts are cut out and parsed on their own, so the text around them need not form one
    // XML document.
    if (Fragment(text, "<list", "</list>", fragment)) {
        pugi::xml_document doc;
        if (doc.load_buffer(fragment.data(), fragment.size())) {
            pugi::xml_node first = doc.first_child();
            if (!first) {
                return false;
            }
            // In pugixml a missing child is an empty node whose text reads as "", so the chain
            // needs no null checks and a list without a name gives an empty queue name.
            m_queueStatus.strQueueName = first.child("resource").child("name").text().get();
        } else {
            app_log(kLog, APP_LOG_INFO, "queue status: list fragment does not parse\n");
        }
    }
    // A notification without a status part is accepted; a queue name read above is kept.
    if (!Fragment(text, "<CallCenterStatus", "</CallCenterStatus>", fragment)) {
        return true;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(fragment.data(), fragment.size())) {
        app_log(kLog, APP_LOG_INFO, "queue status: status fragment does not parse\n");
        return true;
    }
    pugi::xml_node first = doc.first_child();
    if (!first) {
        return false;
    }
    m_queueStatus.strUserId = first.child("ccUserId").text().get();
    // Matched exactly, including case. Another text leaves the status as Reset set it.
    const std::string status = first.child("status").text().get();
    if (status == "Threshold Exceeded") {
        m_queueStatus.iStatus = CallCenterQueueStatus::STATUS_THRESHOLD_EXCEEDED;
    } else if (status == "Empty") {
        m_queueStatus.iStatus = CallCenterQueueStatus::STATUS_EMPTY;
    } else if (status == "Normal") {
        m_queueStatus.iStatus = CallCenterQueueStatus::STATUS_NORMAL;
    }
    return true;
}

// ---------------------------------------------------------------- reasons and lists

void ACDModel::GetCurReason(std::string& name) const
{
    // The name is looked up in the map that GetReasonMap fills, so it is empty until that was
    // called for the line.
    name = GetReasonCodeNameByCode(m_strCurReason);
}

std::string ACDModel::GetReasonCodeNameByCode(const std::string& code) const
{
    auto it = m_mapReason.find(code);
    return it == m_mapReason.end() ? std::string() : it->second;
}

const std::map<std::string, std::string>& ACDModel::GetReasonMap()
{
    // The map is read anew on each call, and the returned reference is to the member itself, so
    // the next call changes what an earlier caller sees. If a code occurs twice, the later name
    // wins.
    m_mapReason.clear();
    ReadIniList(m_iAccountId, "ReasonCode", [this](const char* code, const char* name) { m_mapReason[code] = name; });
    return m_mapReason;
}

void ACDModel::GetSupervisorList(std::list<Supervisor>& list) const
{
    // Entries are appended without clearing the caller's list. In this section the code is the
    // supervisor's number.
    ReadIniList(m_iAccountId, "SupervisorInfo", [&list](const char* code, const char* name) {
        Supervisor s;
        s.strName = name;
        s.strNumber = code;
        list.push_back(s);
    });
}

void ACDModel::GetDispCodeList(std::list<DispCode>& list) const
{
    ReadIniList(m_iAccountId, "BWDispCode", [&list](const char* code, const char* name) {
        DispCode d;
        d.strCode = code;
        d.strName = name;
        list.push_back(d);
    });
}

ACD_STATUS ACDModel::GetInitStatus() const
{
    const int v =
        configParser_GetConfigInt(configParser_GetAccountConfigName("AccountACDInitialState", m_iAccountId).c_str());
    return v == 2 ? AS_UNAVAILABLE : (v == 3 ? AS_WRAPUP : AS_AVAILABLE);
}

bool ACDModel::SetInitStatus(ACD_STATUS status)
{
    if (m_iAccountId == -1) {
        return false;
    }
    // The enum's own number is stored, while GetInitStatus and ProcessAfterLogin test for 2 and 3.
    // Renumbering ACD_STATUS would change what saved settings mean.
    return configParser_SetConfigInt(configParser_GetAccountConfigName("AccountACDInitialState", m_iAccountId).c_str(),
                                     static_cast<int>(status));
}

bool ACDModel::IsUnavailReasonCodeOn() const
{
    // The line is tested first, so no setting is looked up for account -1.
    return m_iAccountId != -1 &&
           configParser_GetConfigInt(
               configParser_GetAccountConfigName("AccountACDUnavailReasonSwitch", m_iAccountId).c_str()) == 1;
}

// ---------------------------------------------------------------- escalation, trace, disposition code

bool ACDModel::SendInfo(const std::string& uri, int callId)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        return false;
    }
    // The size includes the terminating null, so the receiver gets a complete C string.
    return line->PostSIPClientThreadMsgEx(SIP_REQ_INFO, static_cast<unsigned int>(callId), kInfoCallCenter,
                                          static_cast<int>(uri.size() + 1), uri.c_str());
}

bool ACDModel::EmergencyEscalation(const std::string& supervisor, int callId)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        return false;
    }
    // Checked before the URI is built, because a ";" or "?" in the number would end the parameter
    // early and start something else.
    if (!SafeUriValue(supervisor)) {
        app_log(kLog, APP_LOG_WARNING, "escalation refused: the supervisor number is no URI parameter value\n");
        return false;
    }
    std::string uri = "sip:emergency-escalation@" + line->GetServerName();
    // Number 205 adds ";supervisor=205"; with an empty number the request goes out without naming
    // a supervisor.
    if (!supervisor.empty()) {
        uri += ";supervisor=" + supervisor;
    }
    return SendInfo(uri, callId);
}

bool ACDModel::OriginatedTrace(int callId)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        return false;
    }
    // A call id of -1 means there is no call to send the INFO in, so a new call is placed to the
    // service instead.
    if (callId == -1) {
        return talkLogic_CallOut("customer-originated-trace", "", m_iAccountId, nullptr);
    }
    return SendInfo("sip:customer-originated-trace@" + line->GetServerName(), callId);
}

bool ACDModel::SendDispCode(const std::string& code, int callId)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(m_iAccountId);
    if (line == nullptr) {
        return false;
    }
    // The check stands before the branch, so it applies to the new call as well as to the INFO
    // request.
    if (!SafeUriValue(code)) {
        app_log(kLog, APP_LOG_WARNING, "disposition code refused: the code is no URI parameter value\n");
        return false;
    }
    // Without a call the code travels in the call parameters and not in a URI.
    if (callId == -1) {
        CallOut_Param param;
        param.m_strCode = code;
        return talkLogic_CallOut("cc-disposition-code", "", m_iAccountId, &param);
    }
    std::string uri = "sip:cc-disposition-code@" + line->GetServerName();
    if (!code.empty()) {
        uri += ";code=" + code;
    }
    return SendInfo(uri, callId);
}
