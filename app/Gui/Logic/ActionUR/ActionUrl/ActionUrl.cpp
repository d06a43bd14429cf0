/*
 * Turns phone events into HTTP requests to configured servers. An event sent through Send is
 * looked up in a table of setting names, its URL template is filled with phone and call values,
 * and the result is fetched by an asynchronous job. Event URLs, call-control notices and phone
 * information each have their own channel with one job in flight and a bounded waiting list, so a
 * slow receiver holds up only its own requests. The job's callback frees the channel and starts
 * the next waiting request. Phone information goes out after startup, and again when the address
 * or the line configuration changes.
 */
#include "ActionUR/ActionUrl/ActionUrl.h"

#include <list>
#include <utility>
#include <vector>

#include "Account/AccountManager.h"
#include "Setting/Status/StatusController.h"
#include "StartupFlag.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/trace.h"

namespace NS_AU {

namespace {

const int kLog = 40;
const unsigned int kMsgNetworkAddress = 0x2002;
const unsigned int kMsgConfigChanged = 0x10007;
// Compared with wParam of the configuration message; a change in another group does not resend the
// phone information.
const int kConfigGroupLines = 3;
const int kStartupPeriodMs = 10000;
const char* const kScratchFile = "/tmp/action_url_temp.xml";

// Ties an event id to the name of the setting that holds its URL template, not to the URL itself.
// The setting is read at each send, so a changed URL applies without rebuilding the table.
struct EventKey {
    int id;
    std::string key;
};

// What a value keeps of its own: every printable ASCII character but the
// ones that end or start a part of a URL or an escape ('&', '#', '?', '%',
// '+'); blanks, control and non-ASCII bytes are encoded too.
const std::string& valueKeeps()
{
    // Built on the first call and reused. With this set the value "a b&c" becomes "a%20b%26c",
    // while "sip:1001@pbx" passes unchanged because ':' and '@' are kept.
    static const std::string keep = [] {
        std::string text;
        for (char c = 0x21; c < 0x7f; ++c) {
            if (c != '&' && c != '#' && c != '?' && c != '%' && c != '+') {
                text += c;
            }
        }
        return text;
    }();
    return keep;
}

using Variables = std::vector<std::pair<const char*, const std::string*>>;

// The text with each variable put in where it stands, in one pass: the
// inserted values are never looked at again, so a value that holds "$mac"
// or "&x=1" stays what it was.
std::string FillIn(const std::string& text, const Variables& variables)
{
    // In "m=$mac&x" the match at index 2 is 4 characters long, so copying resumes at index 6 with
    // "&x". Names have no end mark: "$ipx" gives the address followed by "x". An unknown name such
    // as "$foo" is copied as it stands.
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const std::pair<const char*, const std::string*>* match = nullptr;
        size_t matchLength = 0;
        if (text[i] == '$') {
            for (const auto& v : variables) {
                const size_t length = std::char_traits<char>::length(v.first);
                // The longest matching name wins, so the order of the table does not matter if one
                // name is ever the start of another. Near the end of the text compare sees fewer
                // characters than the name has and finds no match.
                if (length > matchLength && text.compare(i, length, v.first) == 0) {
                    match = &v;
                    matchLength = length;
                }
            }
        }
        if (match != nullptr) {
            out += CommonAPI_PercentEncode(*match->second, valueKeeps());
            i += matchLength;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

CActionUrl* CActionUrl::m_pInst = nullptr;

CActionUrl* CActionUrl::GetInstance()
{
    if (m_pInst == nullptr) {
        // The pointer is set before MyInit runs, so a GetInstance call made during the setup gets
        // this object instead of creating a second one.
        m_pInst = new CActionUrl();
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CActionUrl::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        // MyFinal has to come before the delete: it takes back the message handlers and the timer.
        // A handler left registered would call GetInstance and bring a new object to life.
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

CActionUrl::CActionUrl()
{
    // Starts with the object and ticks until OnTimeOut stops it, so the first phone information
    // waits for at least one period of 10 seconds.
    m_timerStartup.SetTimer(kStartupPeriodMs, 0, this, &CActionUrl::OnTimeOut);
}

CActionUrl::~CActionUrl() = default;

void CActionUrl::MyInit()
{
    static const EventKey stTemp[] = {
        {1, "AUSetupCompleted"},      {2, "AULogOn"},
        {3, "AULogOff"},              {4, "AURegisterFailed"},
        {5, "AUOffHook"},             {6, "AUOnHook"},
        {7, "AUIncomingCall"},        {8, "AURejectIncomingCall"},
        {9, "AUForwardIncomingCall"}, {10, "AUCallRemoteCanceled"},
        {11, "AUAnswerNewInCall"},    {12, "AURejectNewInCall"},
        {13, "AUCallOut"},            {14, "AUCancelCallOut"},
        {15, "AURemoteBusy"},         {16, "AUEstablished"},
        {17, "AUTerminated"},         {18, "AUOpenDnd"},
        {19, "AUCloseDnd"},           {20, "AUOpenAlwaysForward"},
        {21, "AUCloseAlwaysForward"}, {22, "AUOpenBusyForward"},
        {23, "AUCloseBusyForward"},   {24, "AUOpenNoAnswerForward"},
        {25, "AUCloseNoAnswerForward"}, {26, "AUTransferCall"},
        {27, "AUBlindTransfer"},      {28, "AUAttendedTransfer"},
        {29, "AUTransferFinished"},   {30, "AUTransferFailed"},
        {31, "AUHold"},               {32, "AUUnHold"},
        {33, "AUMute"},               {34, "AUUnMute"},
        {35, "AUMissedCall"},         {36, "AUBusyToIdle"},
        {37, "AUIdleToBusy"},         {38, "AUIpChanged"},
        {39, "AURemoteForward"},      {40, "AUAutopFinish"},
        {41, "AURemoteHold"},         {42, "AURemoteUnHold"},
    };
    for (const EventKey& row : stTemp) {
        m_mapEventKey[row.id] = row.key;
    }
    // Comes after the table is filled, because MySend finds the setting name there and gives up on
    // an unknown id. The result is ignored: a phone without a URL for this event is a normal case.
    MySend(ACTION_URL_SETUP_COMPLETED, ActionUrlData());
    QelMsgHandler_RegisterMsgHandle(kMsgNetworkAddress, kMsgNetworkAddress, OnConfigChangeMsg);
    QelMsgHandler_RegisterMsgHandle(kMsgConfigChanged, kMsgConfigChanged, OnConfigChangeMsg);
}

void CActionUrl::MyFinal()
{
    QelMsgHandler_UnregisterMsgHandle(kMsgNetworkAddress, kMsgNetworkAddress, OnConfigChangeMsg);
    QelMsgHandler_UnregisterMsgHandle(kMsgConfigChanged, kMsgConfigChanged, OnConfigChangeMsg);
    m_timerStartup.KillTimer();
    m_mapEventKey.clear();
    // A job still on a worker keeps the worker's reference until it ends;
    // its result finds no receiver then and is dropped with it.
    int released = 0;
    size_t dropped = 0;
    for (Channel* channel : Channels()) {
        dropped += channel->m_listWaiting.size();
        channel->m_listWaiting.clear();
        if (channel->m_pInFlight != nullptr) {
            TaskAction_DestroyNetworkFileAction(channel->m_pInFlight);
            channel->m_pInFlight = nullptr;
            ++released;
        }
    }
    if (released > 0 || dropped > 0) {
        app_log(kLog, APP_LOG_INFO, "Action URL: stopped with %d request(s) in flight (released), %zu waiting (dropped)\n",
                released, dropped);
    }
}

int CActionUrl::JobsInFlight() const
{
    int count = 0;
    for (const Channel* channel : Channels()) {
        count += channel->m_pInFlight != nullptr ? 1 : 0;
    }
    return count;
}

size_t CActionUrl::RequestsWaiting() const
{
    size_t count = 0;
    for (const Channel* channel : Channels()) {
        count += channel->m_listWaiting.size();
    }
    return count;
}

// The pointers are borrowed: the channels keep ownership, and a job is released in
// OnTaskActionCallback or MyFinal. Use the list at once and do not store it.
std::vector<NS_TA::CNetworkFileAction*> CActionUrl::JobsInHand() const
{
    std::vector<NS_TA::CNetworkFileAction*> jobs;
    for (const Channel* channel : Channels()) {
        if (channel->m_pInFlight != nullptr) {
            jobs.push_back(channel->m_pInFlight);
        }
    }
    return jobs;
}

bool CActionUrl::Send(int event)
{
    return MySend(event, ActionUrlData());
}

bool CActionUrl::Send(int event, const ActionUrlData& data)
{
    return MySend(event, data);
}

// Gives the path and query of the call-control notice, still with its variables. Null means the
// event has none, as for 1 to 4, 18 to 25, 35 to 38 and 40. The text is put directly behind
// "AURemoteIP" with no separator or scheme added, so that setting must bring both.
const char* CActionUrl::GetOperationString(int event)
{
    switch (event) {
    case 5: return "offHook.do";
    case 6: return "onHook.do";
    case 7: return "incomingCall.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 8: return "rejectIncomingCall.do&csta_id=$call_id";
    case 9: return "forwardIncomingCall.do&csta_id=$call_id";
    case 10: return "callRemoteCanceled.do&csta_id=$call_id";
    case 11: return "answerNewInCall.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 12: return "rejectNewInCall.do&csta_id=$call_id";
    case 13: return "callOut.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 14: return "cancelCallOut.do&csta_id=$call_id";
    case 15: return "remoteBusy.do&csta_id=$call_id";
    case 16: return "established.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 17: return "terminated.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 26: return "transferCall.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 27: return "blindTransfer.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 28: return "attendedTranfer.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 29: return "transferFineshed.do&csta_id=$call_id";
    case 30: return "transferFailed.do&csta_id=$call_id";
    case 31: return "hold.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 32: return "unHold.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 33: return "mute.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 34: return "unMute.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 39: return "remoteTransfer.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 41: return "RemoteHold.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    case 42: return "RemoteUnHold.do?callNumber=$callNumber&display_remote=$display_remote&csta_id=$call_id";
    default: return nullptr;
    }
}

// One event can cause two requests: a call-control notice and the event's own URL. The return
// value speaks only for the second, so false can still mean that a notice went out. Before startup
// has finished, or for an id outside the table, neither is sent.
bool CActionUrl::MySend(int event, const ActionUrlData& data)
{
    if (!g_bAfterInit) {
        return false;
    }
    const auto row = m_mapEventKey.find(event);
    if (row == m_mapEventKey.end()) {
        return false;
    }
    std::string url = configParser_GetConfigString(row->second.c_str());
    const std::string remote = configParser_GetConfigString("AURemoteIP");
    const char* operation = GetOperationString(event);
    // Handled before the event URL is checked, so a phone that sets only "AURemoteIP" still sends
    // its notices.
    if (!remote.empty() && operation != nullptr) {
        Fetch(m_channelCallControl, MyReplaceVar(remote + operation, data));
    }
    // A setting of blanks alone counts as not configured.
    url = CommonAPI_TrimString(url, " ", 3);
    if (url.empty()) {
        return false;
    }
    url = MyReplaceVar(url, data);
    if (url.find("://") == std::string::npos) {
        url = "http://" + url;
    }
    // Logs the setting name instead of the URL, which keeps numbers and other filled-in values out
    // of this line.
    app_log(kLog, APP_LOG_INFO, "Action URL: event %d (%s)\n", event, row->second.c_str());
    return Fetch(m_channelEvent, url);
}

std::string CActionUrl::MyReplaceVar(const std::string& text, const ActionUrlData& data)
{
    // Address and status are read anew for each request. The table below holds pointers only, so
    // these locals and the caller's data must live until FillIn returns.
    const std::string ip = netGetWanIP();
    PhoneStatusData status;
    NS_SETTING::CStatusController::GetInstance()->GetPhoneStatusData(&status);
    const Variables variables = {
        {"$ip", &ip},
        {"$mac", &status.m_strMac},
        {"$model", &status.m_strModel},
        {"$firmware", &status.m_strFirmware},
        {"$active_url", &data.m_strActiveUrl},
        {"$active_user", &data.m_strActiveUser},
        {"$active_host", &data.m_strActiveHost},
        {"$local", &data.m_strLocal},
        {"$remote", &data.m_strRemote},
        {"$display_local", &data.m_strDisplayLocal},
        {"$display_remote", &data.m_strDisplayRemote},
        {"$call_id", &data.m_strCallId},
        {"$duration", &data.m_strDuration},
        {"$callDirection", &data.m_strCallDirection},
        {"$callNumber", &data.m_strCallNumber},
        {"$target", &data.m_strTarget},
    };
    return FillIn(text, variables);
}

// Does nothing without a configured server, and then leaves m_strLastIP as it was. Unlike MySend
// it does not check g_bAfterInit; the startup timer does that for the first report.
void CActionUrl::SendPhoneInfo()
{
    std::string url = configParser_GetConfigString("AUUCServer");
    if (url.empty()) {
        return;
    }
    if (url.back() != '/') {
        url += '/';
    }
    url += "KorvaneIPDeskPal.do?phoneIP=$ip&phoneType=P70&account=$AccountInfo";
    std::string accounts;
    GetAccountList(accounts);
    // Remembered before the request is started and whatever becomes of it. IsIPChange therefore
    // compares with the last address put into a report, not the last one a server received.
    m_strLastIP = netGetWanIP();
    url = FillIn(url, {{"$AccountInfo", &accounts}, {"$ip", &m_strLastIP}});
    app_log(kLog, APP_LOG_INFO, "Action URL: phone information\n");
    Fetch(m_channelUcServer, url);
}

// Uses the call-control channel, so it queues behind call notices already waiting there.
void CActionUrl::SendIpOk()
{
    const std::string remote = configParser_GetConfigString("AURemoteIP");
    if (!remote.empty()) {
        Fetch(m_channelCallControl, remote + "OK.do?cstaSupport=1");
    }
}

void CActionUrl::GetAccountList(std::string& out)
{
    std::list<CAccount> lines;
    CAccountManager::GetInstance()->GetAccountList(lines, true);
    bool appended = false;
    for (const CAccount& line : lines) {
        const std::string name = line.GetRegisterName();
        const std::string server = line.GetServerName();
        if (line.IsAccountEnable() && !line.IsDirectIPAccount() && !name.empty() && !server.empty()) {
            out += "sip:" + name + "@" + server + ",";
            appended = true;
        }
    }
    // Removes the last comma only if this call added one; with no usable line the text stays
    // untouched, and pop_back is not called on an empty string.
    if (appended) {
        out.pop_back();
    }
}

bool CActionUrl::IsIPChange()
{
    return netGetWanIP() != m_strLastIP;
}

bool CActionUrl::OnTimeOut(QEL_MsgQueueHelper::msgObject&)
{
    // While startup is unfinished the timer keeps running and the next tick tries again. Once it
    // is finished the timer is stopped first, so the report is sent once from here.
    if (m_timerStartup.IsTimerRuning() && g_bAfterInit) {
        m_timerStartup.KillTimer();
        SendPhoneInfo();
    }
    return true;
}

// Runs when a job has ended. The outcome is not looked at: a failed request is not repeated, and
// the channel moves on either way.
void CActionUrl::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_NETWORK_FILE) {
        return;
    }
    Channel* done = nullptr;
    for (Channel* channel : Channels()) {
        if (channel->m_pInFlight == pTaskAction) {
            // The slot must be empty before StartNext, which starts nothing while a job is in
            // flight. It also keeps the channel from pointing at the job destroyed below.
            channel->m_pInFlight = nullptr;
            done = channel;
        }
    }
    TaskAction_DestroyNetworkFileAction(static_cast<NS_TA::CNetworkFileAction*>(pTaskAction));
    if (done != nullptr) {
        StartNext(*done);
    }
}

// True means started or queued, not delivered. A free channel has an empty waiting list, since
// StartNext goes on until a job runs or the list is used up; starting directly here therefore
// overtakes no older request.
bool CActionUrl::Fetch(Channel& channel, const std::string& url)
{
    if (channel.m_pInFlight == nullptr) {
        return Start(channel, url);
    }
    // Makes room before adding, so the list stays within kMaxWaiting and the newest events survive
    // when a receiver is slow or dead.
    if (channel.m_listWaiting.size() >= kMaxWaiting) {
        channel.m_listWaiting.pop_front();
        app_log(kLog, APP_LOG_WARNING,
                "Action URL: the %s receiver is behind (%zu requests waiting), the oldest is dropped\n",
                channel.m_pName, kMaxWaiting);
    }
    channel.m_listWaiting.push_back(url);
    return true;
}

bool CActionUrl::Start(Channel& channel, const std::string& url)
{
    NS_TA::CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(kScratchFile, url.c_str());
    if (job == nullptr) {
        return false;
    }
    job->SetSync(false);
    job->SetRead(true);
    job->SetCallback(this);
    // A job that was not accepted is released here and the slot stays empty, so the channel
    // remains usable. An accepted job belongs to the channel until its callback or MyFinal.
    if (!TaskAction_ExecAction(job)) {
        TaskAction_DestroyNetworkFileAction(job);
        return false;
    }
    channel.m_pInFlight = job;
    return true;
}

void CActionUrl::StartNext(Channel& channel)
{
    // A request that fails to start brings no callback to move the queue on, so the loop tries the
    // next one itself. Each round removes an entry, so it ends even if every start fails.
    while (channel.m_pInFlight == nullptr && !channel.m_listWaiting.empty()) {
        // A copy, because pop_front destroys the string in the list.
        const std::string url = channel.m_listWaiting.front();
        channel.m_listWaiting.pop_front();
        if (!Start(channel, url)) {
            app_log(kLog, APP_LOG_WARNING, "Action URL: a waiting %s request could not be started\n", channel.m_pName);
        }
    }
}

int OnConfigChangeMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    CActionUrl* self = CActionUrl::GetInstance();
    if (msg.message == kMsgNetworkAddress) {
        // An address message that brings no new address sends nothing; a change of the lines is
        // reported even with the same address, since the account list may differ.
        if (self->IsIPChange()) {
            self->SendPhoneInfo();
        }
    } else if (msg.message == kMsgConfigChanged && msg.wParam == kConfigGroupLines) {
        self->SendPhoneInfo();
    }
    return 1;
}

}  // namespace NS_AU
