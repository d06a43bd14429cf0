// Multicast paging: listen groups, pages sent and received, priorities and
// the wait list. Everything runs on "app_phoneCore"; the paging library's two
// event callbacks run on the library's thread and only post a copy of their
// record to the main queue.
#include "Talk/Paging/MulticastPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/TalkTypes.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace {

// Holds one section per listen slot, "ListenAddress1" to "ListenAddress10", each with the keys
// IPAddress and Label.
const char kPageFile[] = "/config/user/MulticastPage.cfg";
enum { PHONE_MSG_LISTEN_MULTICAST = 0x30023, kListenSlots = 10 };

// One row serves both directions: GetCodecNameByID searches by payload and GetCodecIDByName by
// name. Names are compared exactly, including case.
struct CodecEntry {
    const char* name;
    int payload;
};
const CodecEntry kCodecs[] = {
    {"PCMU", 0},     {"PCMA", 8},      {"G729", 18},    {"G722", 9},       {"G726-16", 112},
    {"G726-24", 102}, {"G726-32", 2},  {"G726-40", 104}, {"G723_53", 4},   {"iLBC_13_3", 97},
};

// A text field of a record read only up to its width.
std::string fieldText(const char* text, size_t width)
{
    // The width is tested before the character is read, so a field filled to its last byte without
    // a terminator is still read within its bounds.
    size_t n = 0;
    while (n < width && text[n] != '\0') {
        ++n;
    }
    return std::string(text, n);
}

// Bounded, always terminated copy into a fixed field.
template <size_t N>
void copyField(char (&field)[N], const std::string& text)
{
    // snprintf cuts text that is too long at N - 1 characters and adds the terminator. The "%s"
    // format keeps percent signs in the text from being interpreted.
    std::snprintf(field, N, "%s", text.c_str());
}

// Splits "ip:port" at the first ':' into the group field and the port; the
// address part is bounded by the field, the port read with atoi.
void splitAddress(const std::string& address, PAGING_PARAM_T& page)
{
    // Without a colon, substr(0, npos) yields the whole text as the address and the port becomes
    // 0. "group:5000" gives "group" and 5000.
    const size_t colon = address.find(':');
    copyField(page.remoteIp, address.substr(0, colon));
    page.udpPort = colon == std::string::npos ? 0 : std::atoi(address.c_str() + colon + 1);
}

std::string wanAddress(const char* fallback)
{
    const std::string wan = netGetWanIP();
    return wan.empty() ? std::string(fallback) : wan;
}

// wParam 1 marks a start and 0 a stop; OnPagingListenMsg branches on it. The size passed along is
// the full record, which that handler checks before it copies.
void pagingStartCallback(PAGING_PARAM_T* page)
{
    if (page != nullptr) {
        msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), PHONE_MSG_LISTEN_MULTICAST, 1, 0,
                             sizeof(PAGING_PARAM_T), page);
    }
}

void pagingStopCallback(PAGING_PARAM_T* page)
{
    if (page != nullptr) {
        msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), PHONE_MSG_LISTEN_MULTICAST, 0, 0,
                             sizeof(PAGING_PARAM_T), page);
    }
}

// The result is null both when no session has the call ID and when the one found is not a single
// session. Received pages use their slot number as call ID, so a priority can be passed here.
CSingleSession* pageSessionOf(int callId)
{
    return dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSessionByCallID(callId));
}

}  // namespace

CMulticastPage& CMulticastPage::GetInstance()
{
    static CMulticastPage page;
    return page;
}

// The ports stay 0 until InitInfo has read the configuration, so InitInfo has to run before a page
// is sent or received.
CMulticastPage::CMulticastPage()
    : m_iCurrentPort(0), m_iMinPort(0), m_iMaxPort(0), m_iDTMFPayload(0), m_iReceivePriority(0), m_bPageBarge(false)
{
    std::memset(m_szSendCodec, 0, sizeof(m_szSendCodec));
}

CMulticastPage::~CMulticastPage()
{
    // Both lists own their records and are freed here. The listens are not removed one by one; the
    // library is shut down as a whole afterwards.
    ClearPageList();
    ClearWaitList();
    paging_exit();
}

void CMulticastPage::InitInfo()
{
    CMulticastPage& self = GetInstance();
    // A second start (a restarted talk logic) begins from nothing listened.
    self.RemoveAllListenPaging();
    // The entries may be freed only after RemoveAllListenPaging, which builds the library's
    // records from them. On a first start the list is empty, so that call does not reach the
    // library before paging_init.
    self.ClearPageList();
    self.ClearWaitList();

    const int level = configParser_GetConfigInt("TraceLevel");
    paging_init();
    paging_set_debug_level(level);
    // Callbacks and message handlers are in place before InitListenInfo adds the first group, so a
    // page that starts right after the listen is added finds its way to ReceiveCallInPage.
    paging_set_event_callback(PAGING_EVENT_START, &pagingStartCallback);
    paging_set_event_callback(PAGING_EVENT_STOP, &pagingStopCallback);
    QelMsgHandler_RegisterMsgHandle(PHONE_MSG_LISTEN_MULTICAST, PHONE_MSG_LISTEN_MULTICAST, &OnPagingListenMsg);
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &OnPagingConfigChange);
    QelMsgHandler_RegisterMsgHandle(0x2001, 0x2001, &OnPagingNetworkChange);
    QelMsgHandler_RegisterMsgHandle(0x2002, 0x2002, &OnPagingNetworkChange);
    self.m_iMinPort = configParser_GetConfigInt("MinRTPPort");
    // Port allocation begins at the lower bound. GetRtpPort moves this value on and returns to the
    // bound after passing the maximum.
    self.m_iCurrentPort = self.m_iMinPort;
    self.m_iMaxPort = configParser_GetConfigInt("MaxRTPPort");
    self.m_iDTMFPayload = configParser_GetConfigInt("DTMFPayload");
    // This does nothing while the network is down; the network handler registered above then
    // starts the listens later.
    self.InitListenInfo();
}

// ---------------------------------------------------------------- handlers

int CMulticastPage::OnPagingListenMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "PHONE_MSG_LISTEN_MULTICAST [%d][%d]\n", static_cast<int>(msg.wParam),
            static_cast<int>(msg.lParam));
    if (msg.GetExtraData() == nullptr) {
        return -1;
    }
    // A block shorter than the record is not read past its end.
    if (msg.GetExtraSize() < static_cast<int>(sizeof(PAGING_PARAM_T))) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "PHONE_MSG_LISTEN_MULTICAST: short record [%d]\n",
                msg.GetExtraSize());
        return -1;
    }
    PAGING_PARAM_T page;
    // The handlers work on a local copy because they change the record: both set paging_in, and a
    // missing codec name may be filled in. The copy dies with this call, so a page that must wait
    // is copied again by AddWaitPage.
    std::memcpy(&page, msg.GetExtraData(), sizeof(page));
    if (msg.wParam != 0) {
        GetInstance().ReceiveCallInPage(&page);
    } else {
        GetInstance().BreakOffCallInPage(&page);
    }
    return 1;
}

int CMulticastPage::OnPagingConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    // Other values of wParam leave the listen groups as they are, yet the message is still
    // answered with 1.
    if (msg.wParam == 42) {
        GetInstance().InitListenInfo();
    }
    return 1;
}

int CMulticastPage::OnPagingNetworkChange(QEL_MsgQueueHelper::msgObject& msg)
{
    (void)msg;
    // The state is asked for afresh rather than read from the message, so both registered message
    // numbers can share this handler.
    GetInstance().OnNetworkChange(netIsNetworkReady());
    return 1;
}

// ---------------------------------------------------------------- listen groups

void CMulticastPage::InitListenInfo()
{
    // Nothing is read or listened to while the network is down. OnNetworkChange calls again once
    // it is ready, so changes made meanwhile are picked up then.
    if (!netIsNetworkReady()) {
        return;
    }
    copyField(m_szSendCodec, configParser_GetConfigString("PayloadType"));
    m_iReceivePriority = configParser_GetConfigInt("ReceivePriority");
    // A value outside 0 to 10 is treated as 0. With 0, CheckRecvCondition makes pages from slots 1
    // to 10 wait whenever a visible session exists and the focused one is not a page.
    if (m_iReceivePriority < 0 || m_iReceivePriority > 10) {
        m_iReceivePriority = 0;
    }
    m_bPageBarge = configParser_GetConfigInt("ReceiveActive") != 0;
    // The ascending order matters: when two slots use the same port, ChangeListen lets the lower
    // slot keep or take over the entry, and a higher one finds it already claimed.
    for (int slot = 1; slot <= kListenSlots; ++slot) {
        ChangeListen(slot);
    }
}

// Brings one slot in line with its configuration: an unchanged address only refreshes the label, a
// changed one drops the old listen first. An empty or invalid address then leaves the slot without
// a listen.
void CMulticastPage::ChangeListen(int slot)
{
    const std::string section = "ListenAddress" + std::to_string(slot);
    const std::string defaultLabel = "Paging" + std::to_string(slot);
    const std::string address = QEL_SubClass::qelGetRegistryString(kPageFile, section.c_str(), "IPAddress", "");
    const std::string label =
        QEL_SubClass::qelGetRegistryString(kPageFile, section.c_str(), "Label", defaultLabel.c_str());

    if (RECPage_Info* entry = GetPageById(slot)) {
        if (entry->strAddress == address) {
            entry->strLabel = label;
        } else {
            RemoveListenByID(entry);
        }
    }
    if (!BeMulticastIP(address)) {
        return;
    }
    // When the slot's own entry survived above, it is the one found here. Its index equals the
    // slot, so neither branch below applies and the listen is not added twice.
    RECPage_Info* found = ExistInList(address.c_str());
    if (found == nullptr) {
        RECPage_Info* entry = new RECPage_Info();
        entry->iIndex = slot;
        entry->strLabel = label;
        entry->strAddress = address;
        m_listListen.push_back(entry);
        // The list keeps the entry, while the library gets a temporary record built from it.
        PAGING_PARAM_T page = GetPageInfo(entry);
        paging_add_listen(&page);
        return;
    }
    // Suppose slot 5 listens on port 5000 and slot 2 is now set to that port. The entry moves to
    // slot 2, and when slot 5 comes up later in the pass, it finds index 2 and does nothing. If
    // only the port matched, the group is exchanged in the library too.
    if (found->iIndex > slot) {
        if (found->strAddress != address) {
            PAGING_PARAM_T old = GetPageInfo(found);
            // The old listen is removed while the entry still holds the old address, because the
            // record to remove is built from that text.
            paging_remove_listen(&old);
            found->strAddress = address;
            PAGING_PARAM_T page = GetPageInfo(found);
            paging_add_listen(&page);
        }
        found->iIndex = slot;
        found->strLabel = label;
    }
}

// The slot number is also the page's priority and its call ID, so ReceiveCallInPage uses this to
// find the label for a priority.
RECPage_Info* CMulticastPage::GetPageById(int slot)
{
    for (RECPage_Info* entry : m_listListen) {
        if (entry->iIndex == slot) {
            return entry;
        }
    }
    return nullptr;
}

// Matches the same address or merely the same port, so the list keeps at most one group per port.
// ChangeListen depends on this to decide which slot gets the port.
RECPage_Info* CMulticastPage::ExistInList(const char* address)
{
    if (address == nullptr) {
        return nullptr;
    }
    const std::string text(address);
    const size_t colon = text.find(':');
    // The colon stays in the compared part, so an empty string means "no port" and cannot match an
    // entry by port.
    const std::string port = colon == std::string::npos ? std::string() : text.substr(colon);
    for (RECPage_Info* entry : m_listListen) {
        if (entry->strAddress == text) {
            return entry;
        }
        const size_t c = entry->strAddress.find(':');
        if (!port.empty() && c != std::string::npos && entry->strAddress.substr(c) == port) {
            return entry;
        }
    }
    return nullptr;
}

// Unlike ExistInList this needs the full "ip:port" text to match; a shared port is not enough. 0
// means the group is not listened to, which is unambiguous because slots start at 1.
int CMulticastPage::GetPriorityByIP(const char* ip, int port)
{
    if (ip == nullptr) {
        return 0;
    }
    const std::string address = std::string(ip) + ":" + std::to_string(port);
    for (RECPage_Info* entry : m_listListen) {
        if (entry->strAddress == address) {
            return entry->iIndex;
        }
    }
    return 0;
}

PAGING_PARAM_T CMulticastPage::GetPageInfo(const RECPage_Info* entry)
{
    PAGING_PARAM_T page;
    // Clearing the whole record keeps stack contents out of the fields that are not set here. A
    // null entry yields an all-zero record.
    std::memset(&page, 0, sizeof(page));
    if (entry != nullptr) {
        page.paging_in = 1;
        splitAddress(entry->strAddress, page);
    }
    return page;
}

void CMulticastPage::RemoveListenByID(RECPage_Info* entry)
{
    if (entry == nullptr) {
        return;
    }
    // The record for the library is built from the entry, so this has to happen before the entry
    // is freed.
    PAGING_PARAM_T page = GetPageInfo(entry);
    paging_remove_listen(&page);
    m_listListen.remove(entry);
    delete entry;
}

// Only the library's listens end here; the entries stay in the list. Both callers follow up with
// ClearPageList, since otherwise the list would claim groups that are no longer heard.
void CMulticastPage::RemoveAllListenPaging()
{
    for (RECPage_Info* entry : m_listListen) {
        PAGING_PARAM_T page = GetPageInfo(entry);
        PrintPage(&page);
        paging_remove_listen(&page);
    }
}

void CMulticastPage::ClearPageList()
{
    for (RECPage_Info* entry : m_listListen) {
        delete entry;
    }
    m_listListen.clear();
}

void CMulticastPage::OnNetworkChange(bool ready)
{
    // The entries must go along with the listens. If they stayed, ChangeListen would see an
    // unchanged address after the network returns and would never add the listen again.
    if (!ready) {
        RemoveAllListenPaging();
        ClearPageList();
        return;
    }
    InitListenInfo();
}

// Accepts only "ip:port" with a port from 1 to 65535 and an IPv4 multicast group. Used both for
// configured listen slots and for the target of an outgoing page.
bool CMulticastPage::BeMulticastIP(const std::string& address)
{
    if (address.empty()) {
        return false;
    }
    const size_t colon = address.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string port = address.substr(colon + 1);
    // At most five digits before the value is read, so no overflow; port 0
    // names no UDP port a group can be listened on.
    if (port.empty() || port.size() > 5 || !IsAllDigit(port.c_str()) || std::atoi(port.c_str()) > 65535 ||
        std::atoi(port.c_str()) == 0) {
        return false;
    }
    const std::string ip = address.substr(0, colon);
    if (ip.empty() || !netIsValidIP(ip.c_str())) {
        return false;
    }
    // Only the first number of the address decides: 224 to 239 is the IPv4 multicast range, so 239
    // passes while 240 and 192 do not.
    int first = -1;
    if (std::sscanf(ip.c_str(), "%d.", &first) != 1) {
        return false;
    }
    return first >= 224 && first <= 239;
}

// ---------------------------------------------------------------- codecs and media

int CMulticastPage::GetRtpPort()
{
    const int port = m_iCurrentPort;
    // Ports go out in steps of two, because SetVoiceParam uses the number after each for RTCP.
    // With bounds 12000 and 12004 the sequence is 12000, 12002, 12004 and then 12000 again.
    // Nothing tracks whether a port is still in use.
    m_iCurrentPort += 2;
    if (m_iCurrentPort > m_iMaxPort) {
        m_iCurrentPort = m_iMinPort;
    }
    return port;
}

const char* CMulticastPage::GetCodecNameByID(int payload)
{
    for (const CodecEntry& codec : kCodecs) {
        if (codec.payload == payload) {
            return codec.name;
        }
    }
    // An unknown payload falls back to G722, matching the payload 9 that GetCodecIDByName returns
    // for an unknown or null name, so the two defaults agree.
    return "G722";
}

int CMulticastPage::GetCodecIDByName(const char* name)
{
    if (name != nullptr) {
        for (const CodecEntry& codec : kCodecs) {
            if (std::strcmp(codec.name, name) == 0) {
                return codec.payload;
            }
        }
    }
    return 9;
}

// Fills the voice channel's settings for a page; a null page means an outgoing one. Each call uses
// up two port pairs, so it should run once per page.
void CMulticastPage::SetVoiceParam(VOICE_PARAM* block, PAGING_PARAM_T* page)
{
    if (block == nullptr) {
        return;
    }
    std::memset(block, 0, sizeof(VOICE_PARAM));
    copyField(block->szLocalIP, wanAddress("0.0.0.0"));
    block->iAudioLocalPort = GetRtpPort();
    block->iVideoLocalPort = 0;
    block->iAudioLocalRtcpPort = block->iAudioLocalPort + 1;
    block->iVideoLocalRtcpPort = 1;
    // The voice channel's remote end is the phone itself. The real group address goes into the
    // paging record, which SetMultiPageParam links to this block through the port numbers chosen
    // here.
    copyField(block->szAudioRemoteIP, "127.0.0.1");
    block->iAudioRemotePort = GetRtpPort();
    block->iVideoRemotePort = 0;
    block->iAudioRemoteRtcpPort = block->iAudioRemotePort + 1;
    block->iVideoRemoteRtcpPort = 1;
    std::string codec;
    if (page == nullptr) {
        // An outgoing page uses the configured codec in both directions. If the name is empty or
        // unknown, the payload lookup below gives 9.
        codec = fieldText(m_szSendCodec, sizeof(m_szSendCodec));
    } else {
        // A received page may carry only a payload number. The name found for it is written back
        // into the page, so the copy SetMultiPageParam takes afterwards has it as well.
        if (fieldText(page->codec_name, sizeof(page->codec_name)).empty()) {
            copyField(page->codec_name, GetCodecNameByID(page->payload));
        }
        codec = fieldText(page->codec_name, sizeof(page->codec_name));
    }
    copyField(block->szAudioEncName, codec);
    copyField(block->szAudioDecName, codec);
    block->iAudioEncPayload = GetCodecIDByName(codec.c_str());
    block->iAudioDecPayload = block->iAudioEncPayload;
    block->iDtmfPayload = m_iDTMFPayload;
}

// Builds the paging library's record and leaves it on the call information. An existing record is
// reused rather than replaced, so it does not leak. `page` must be a different record, because
// this one is cleared before the copy.
void CMulticastPage::SetMultiPageParam(CCallInfo* callInfo, PAGING_PARAM_T* page)
{
    if (callInfo == nullptr) {
        return;
    }
    PAGING_PARAM_T* record = callInfo->m_pPagingParam;
    if (record == nullptr) {
        record = new PAGING_PARAM_T();
    }
    std::memset(record, 0, sizeof(PAGING_PARAM_T));
    if (page == nullptr) {
        const std::string codec = fieldText(m_szSendCodec, sizeof(m_szSendCodec));
        record->paging_in = 0;
        record->payload = GetCodecIDByName(codec.c_str());
        copyField(record->codec_name, codec);
        // The group comes from the remote number, so an outgoing call must have that number set
        // before this runs.
        splitAddress(callInfo->m_tRemoteInfo.m_strNumber, *record);
        // The voice block sends to this port on the loopback address, so the paging record takes
        // it as its local port.
        record->local_port = callInfo->m_tVoiceParam.iAudioRemotePort;
    } else {
        std::memcpy(record, page, sizeof(PAGING_PARAM_T));
        // The copied name may fill its field completely. Forcing a terminator makes it usable as
        // an ordinary string.
        record->codec_name[sizeof(record->codec_name) - 1] = '\0';
        record->local_port = callInfo->m_tVoiceParam.iAudioLocalPort;
        record->remote_port = callInfo->m_tVoiceParam.iAudioRemotePort;
    }
    copyField(record->local_ip_address, wanAddress("127.0.0.1"));
    callInfo->m_pPagingParam = record;
}

void CMulticastPage::SetPageVoiceParam(CCallInfo* callInfo, PAGING_PARAM_T* page)
{
    if (callInfo == nullptr) {
        return;
    }
    // The voice block has to be filled first: SetMultiPageParam takes its ports from it and, for a
    // received page, the codec name that SetVoiceParam may have added.
    SetVoiceParam(&callInfo->m_tVoiceParam, page);
    PrintVoice(&callInfo->m_tVoiceParam);
    SetMultiPageParam(callInfo, page);
}

// ---------------------------------------------------------------- pages

bool CMulticastPage::MyStartPageSession(CSingleSession* session, CCallInfo* info)
{
    if (!session->EnterRoutine(ROUTINE_TALKING, info, nullptr, false)) {
        // No talking routine took the call: it is freed with its session.
        if (session->GetCallInfo() != info) {
            delete info;
        }
        // The session has to be in the manager's list already, as DeleteSession frees only listed
        // sessions. Neither the session nor the call information may be used by the caller after a
        // false result.
        CSessionManager::GetInstance().DeleteSession(session, true);
        return false;
    }
    CSessionManager::GetInstance().SetFocusSession(session);
    // The routine is fetched after the focus change, not before, so the one used is the one the
    // session has once the focus handlers have run.
    CBaseRoutine* routine = session->GetRoutine();
    if (routine != nullptr) {
        // The paging stream is started before the routine starts its talk. Its result is not
        // examined, so true from this method means that the session was set up, not that the
        // library accepted the page.
        StartPagingTalk(info->m_pPagingParam);
        routine->StartTalk(info);
        voice_PlayTone(static_cast<TONE_TYPE>(5), 500, static_cast<CHANNEL_MODE>(0), 1);
    }
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    return true;
}

bool CMulticastPage::CallPageOut(const std::string& label, const std::string& address, CDssKeyBindSession* key)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Call Paging Number [%s]\n", address.c_str());
    // All refusals come before the allocations, so nothing has to be freed on these paths.
    if (address.empty() || !BeMulticastIP(address)) {
        return false;
    }
    if (!netIsNetworkReady()) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Paging CallOut Failed (network unavailable)!! \n");
        return false;
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = nullptr;
    CSingleSession* session = new CSingleSession();
    if (key != nullptr) {
        CDsskeyBindManager::GetInstance().AddBinder(session, key, false);
    }
    // A refused session is deleted by the session manager; its call
    // information is freed here.
    if (!CSessionManager::GetInstance().AddSession(session, nullptr)) {
        delete info;
        return false;
    }
    // Listened slots use call IDs 1 to 10, so 0 keeps an outgoing page apart from the received
    // ones.
    info->m_iCallID = 0;
    info->m_eCallType = CT_MULTICAST;
    // Must be set before SetPageVoiceParam, which splits this text into group and port. An empty
    // label falls back to the address for display.
    info->m_tRemoteInfo.m_strNumber = address;
    info->m_tRemoteInfo.m_strDisplayName = label.empty() ? address : label;
    SetPageVoiceParam(info, nullptr);
    return MyStartPageSession(session, info);
}

bool CMulticastPage::ReceiveCallInPage(PAGING_PARAM_T* page)
{
    if (page == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Not Multicast Paging Call In!\n");
        return false;
    }
    // A page sent by this phone to a group it also listens to comes back as an incoming one. It is
    // recognised by the sender's address being the phone's own.
    if (fieldText(page->request_ip_address, sizeof(page->request_ip_address)) == wanAddress("0.0.0.0")) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Multicast Paging Call From Oneself!\n");
        return false;
    }
    page->paging_in = 1;
    PrintPage(page);
    const std::string group = fieldText(page->remoteIp, sizeof(page->remoteIp));
    const int priority = GetPriorityByIP(group.c_str(), page->udpPort);
    // 0 stands for a group that is not in the listen list, for instance one removed while the
    // message was queued.
    if (priority < 1 || priority > 10) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CMulticastPage: Invalid Paging Priority !\n");
        return false;
    }
    const int check = CheckRecvCondition(priority);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Check recv ret [%d].\n", check);
    // 1 keeps a copy of the page for a later try through RestartWaitPage, 2 drops it, and only 0
    // goes on to create a session.
    if (check == 1) {
        AddWaitPage(page);
        return false;
    }
    if (check == 2) {
        return false;
    }
    CSingleSession* session = new CSingleSession();
    CCallInfo* info = new CCallInfo();
    // The priority doubles as call ID. When the stop event arrives, BreakOffCallInPage works out
    // the same priority from group and port and finds the session by it.
    info->m_iCallID = priority;
    info->m_eCallType = CT_MULTICAST;
    info->m_tRemoteInfo.m_strNumber = group + ":" + std::to_string(page->udpPort);
    RECPage_Info* entry = GetPageById(priority);
    info->m_tRemoteInfo.m_strDisplayName =
        entry != nullptr && !entry->strLabel.empty() ? entry->strLabel : info->m_tRemoteInfo.m_strNumber;
    // Runs before the new session joins the list, so the page itself is not put on hold with the
    // others.
    CSessionManager::GetInstance().HoldAllSession(nullptr);
    if (!CSessionManager::GetInstance().AddSession(session, nullptr)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Call income priority(%d), but can't add it, Ignor\n", priority);
        delete info;
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "TalkLogic: Call Income in priority(%d).\n", priority);
    SetPageVoiceParam(info, page);
    PrintPage(info->m_pPagingParam);
    return MyStartPageSession(session, info);
}

// Answers 0 to take the page, 1 to let it wait and 2 to drop it. A lower number means a higher
// priority throughout.
int CMulticastPage::CheckRecvCondition(int priority)
{
    if (!netIsNetworkReady()) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Refuse incoming call(network unavailable).\n");
        return 2;
    }
    // Do-not-disturb only postpones the page, so it can still be heard if it is running when the
    // wait list is next tried. Account -1 is asked, and only while custom mode is off.
    if (dnd_IsCustomMode() == 0 && dnd_IsDNDOn(-1) != 0) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Refuese incoming call(DND).\n");
        return 1;
    }
    CSessionManager& manager = CSessionManager::GetInstance();
    // With no visible session there is nothing to interrupt, so neither call waiting nor
    // priorities are consulted.
    if (manager.GetSessionListSize(true) == 0) {
        return 0;
    }
    CSingleSession* focused = dynamic_cast<CSingleSession*>(manager.GetFocusedSession());
    const bool focusedPage = focused != nullptr && focused->BeMulticastPage();
    const int talking = focusedPage ? focused->GetMulticastPriority() : -1;
    const int callWaiting = configParser_GetConfigInt("CallWaitingSwitch");
    bool wait = callWaiting == 0;
    if (!focusedPage) {
        // The configured value is the weakest priority that may interrupt an ordinary call. With
        // 3, a page of priority 3 is taken and one of priority 4 waits.
        wait = wait || m_iReceivePriority < priority;
    } else {
        // Between two pages the barge setting must be on and the new page must not rank lower.
        // With 2 talking, 5 waits because 2 < 5; with 5 talking, 2 is taken. Equal priorities do
        // not wait.
        wait = wait || !m_bPageBarge || talking < priority;
    }
    if (wait) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO,
                "Refuse incoming call.(Callwaiting[%d]/CallInPriority[%d]/TalkingPriority[%d])\n", callWaiting,
                priority, talking);
        return 1;
    }
    manager.ExitSession<CFinishedRoutine>();
    return 0;
}

bool CMulticastPage::BreakOffCallInPage(PAGING_PARAM_T* page)
{
    if (page == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Not Multicast Paging Call In!\n");
        return false;
    }
    // Done before the session lookup and its early returns: a page that ends while waiting has no
    // session, but it must not be started later by RestartWaitPage.
    RemoveWaitPage(page);
    page->paging_in = 1;
    const std::string group = fieldText(page->remoteIp, sizeof(page->remoteIp));
    const int priority = GetPriorityByIP(group.c_str(), page->udpPort);
    CSingleSession* session = pageSessionOf(priority);
    if (session == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK]::Paging: ERROR--CallID[%d]\n", priority);
        return false;
    }
    if (!session->BeMulticastPage()) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Paging: Warning! Not Multicast Paging Call!!\n");
        return false;
    }
    // The stop kind is stored before the session exits, because PagingTalkSwitch passes this field
    // on to the library when it stops a received page.
    session->GetCallInfo()->m_eStopPage = STOPPAGE_END;
    session->ExitSession(false, true);
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    return true;
}

bool CMulticastPage::PagingTalkSwitch(int callId, bool start)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CMulticastPage::PagingTalkSwitch: iCallID[%d], bStart[%d]\n", callId,
            start ? 1 : 0);
    CSingleSession* session = pageSessionOf(callId);
    // The paging record is checked here because both branches below hand it to the library.
    if (session == nullptr || !session->BeMulticastPage() || session->GetCallInfo()->m_pPagingParam == nullptr) {
        return false;
    }
    CCallInfo* info = session->GetCallInfo();
    if (start) {
        StartPagingTalk(info->m_pPagingParam);
        return true;
    }
    // An outgoing page is always stopped as ended. A received one keeps the kind already stored in
    // its call information, so whoever stops it must set that first.
    if (session->BePageOut()) {
        info->m_eStopPage = STOPPAGE_END;
    }
    StopPagingTalk(info->m_pPagingParam, static_cast<STOPPAGE>(info->m_eStopPage));
    // Other pages get their turn only after this one has been stopped. The session ID tells the
    // manager which session has just given way.
    CSessionManager::GetInstance().RestartOtherTalkPaging(session->GetSessionID());
    return true;
}

bool CMulticastPage::StartPagingTalk(PAGING_PARAM_T* page)
{
    if (page == nullptr) {
        return false;
    }
    PrintPage(page);
    // The library reports success as 0, which is turned into true here; stopping follows the same
    // rule.
    return paging_start(page) == 0;
}

bool CMulticastPage::StopPagingTalk(PAGING_PARAM_T* page, STOPPAGE kind)
{
    if (page == nullptr) {
        return false;
    }
    PrintPage(page);
    return paging_stop(page, kind) == 0;
}

// ---------------------------------------------------------------- wait list

void CMulticastPage::AddWaitPage(const PAGING_PARAM_T* page)
{
    if (page == nullptr) {
        return;
    }
    // The caller's record lives only as long as its message, so the list keeps a heap copy of its
    // own. It is freed by RemoveWaitPage, RestartWaitPage or ClearWaitList.
    PAGING_PARAM_T* copy = new PAGING_PARAM_T(*page);
    m_listWait.push_back(copy);
}

void CMulticastPage::RemoveWaitPage(const PAGING_PARAM_T* page)
{
    if (page == nullptr) {
        return;
    }
    const std::string group = fieldText(page->remoteIp, sizeof(page->remoteIp));
    for (auto it = m_listWait.begin(); it != m_listWait.end(); ++it) {
        // Group and port identify a waiting page. The cheap port comparison comes first, and the
        // group is read within its field width.
        if ((*it)->udpPort == page->udpPort && fieldText((*it)->remoteIp, sizeof((*it)->remoteIp)) == group) {
            delete *it;
            m_listWait.erase(it);
            // Leaving at once is required, since erase has invalidated the iterator. Only the
            // first match is removed.
            return;
        }
    }
}

void CMulticastPage::ClearWaitList()
{
    for (PAGING_PARAM_T* page : m_listWait) {
        delete page;
    }
    m_listWait.clear();
}

bool CMulticastPage::RestartWaitPage()
{
    // The count is fixed beforehand because a page that still may not be taken is appended again
    // by ReceiveCallInPage. With three waiting pages there are at most three tries, and the
    // requeued copies stay for the next call instead of looping forever. The emptiness test covers
    // a list that shrinks during a try.
    const size_t n = m_listWait.size();
    for (size_t i = 0; i < n && !m_listWait.empty(); ++i) {
        PAGING_PARAM_T* page = m_listWait.front();
        // The page leaves the list before it is tried, so a requeued copy is a separate record and
        // the original can be freed afterwards whatever the outcome. The return value of the try
        // is not needed for that.
        m_listWait.pop_front();
        ReceiveCallInPage(page);
        delete page;
    }
    return true;
}

// Text fields go through fieldText because records from the library may fill them without a
// terminator, which a plain "%s" would read past.
void CMulticastPage::PrintPage(const PAGING_PARAM_T* page)
{
    if (page == nullptr) {
        return;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Paging paging_in:%d,%d,%s\n", static_cast<int>(page->paging_in),
            static_cast<int>(page->payload), fieldText(page->codec_name, sizeof(page->codec_name)).c_str());
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Paging local_ip_address %s:%d\n",
            fieldText(page->local_ip_address, sizeof(page->local_ip_address)).c_str(),
            static_cast<int>(page->local_port));
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Paging remoteIp:udpPort %s:%d\n",
            fieldText(page->remoteIp, sizeof(page->remoteIp)).c_str(), static_cast<int>(page->udpPort));
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Paging request_ip_address:%s\n",
            fieldText(page->request_ip_address, sizeof(page->request_ip_address)).c_str());
}
