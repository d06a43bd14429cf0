// The record of one call and the values derived from it.
#include "Talk/Common/CallInfo.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "Account/Account.h"
#include "ActionUR/actionur_api.h"
#include "Directory/directory_api.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Common/TalkTypes.h"
#include "Talk/Helper/HelperLDAPInTalk.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Session/SingleSession.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "platform/doorphone.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Text of a fixed field of a received record: at most width - 1 bytes,
// stopping at the first NUL (an unterminated field is cut, never read past).
std::string FieldText(const char* field, size_t width)
{
    // The bound is written as length + 1 < width because width - 1 would wrap round for a width of
    // 0. A 100-byte field without a NUL gives its first 99 bytes.
    size_t length = 0;
    while (length + 1 < width && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

// Quote characters and tabs removed from both ends, in any order (a name
// received as "\"Name\"\t" keeps neither its quotes nor the tab).
std::string TrimQuotesAndTabs(const std::string& text)
{
    return CommonAPI_TrimString(text, "\"\t", 3);
}

// Lexical normalisation of an absolute path: "." and ".." resolved, repeated
// slashes folded. "" for a relative path.
std::string NormalisePath(const std::string& path)
{
    if (path.empty() || path[0] != '/') {
        return std::string();
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    // The <= lets a path that ends in a slash make one last round with an empty part, which is
    // dropped. "/tmp//a/../b" splits into "", "tmp", "", "a", "..", "b" and leaves "/tmp/b".
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) {
            next = path.size();
        }
        std::string part = path.substr(pos, next - pos);
        if (part == "..") {
            // A ".." with nothing left to remove is ignored, so the result cannot climb above the
            // root.
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += "/" + part;
    }
    return out.empty() ? "/" : out;
}

}  // namespace

bool IsRemovableSipPicture(const std::string& path)
{
    if (path.find("/tmp/SIPPic") == std::string::npos) {
        return false;
    }
    // The path may already be mapped under the root: judge the device path.
    std::string device = path;
    const std::string root = platform::phoneRoot();
    // The root is cut off only where a slash follows it: with the root "/dev1",
    // "/dev1/tmp/SIPPic2" becomes "/tmp/SIPPic2", while "/dev12/tmp/SIPPic2" stays whole and fails
    // the prefix test below. The size test comes first so that the index stays inside the text.
    if (!root.empty() && device.compare(0, root.size(), root) == 0 && device.size() > root.size() &&
        device[root.size()] == '/') {
        device = device.substr(root.size());
    }
    const std::string normal = NormalisePath(device);
    const std::string prefix = "/tmp/SIPPic";
    // The search from index 5 starts just behind "/tmp/", so a further slash means a subdirectory.
    // "/tmp/SIPPic1/a" fails on that slash, and "/tmp/SIPPic/../x" fails on the prefix because it
    // was normalised to "/tmp/x" first.
    if (normal.compare(0, prefix.size(), prefix) != 0 || normal.find('/', 5) != std::string::npos) {
        return false;
    }
    struct stat st;
    // lstat describes a link itself instead of its target, so a link is refused by S_ISREG below.
    // A file that is already gone also ends here.
    if (lstat(platform::devicePath(normal).c_str(), &st) != 0) {
        return false;
    }
    return S_ISREG(st.st_mode);
}

CCallInfo::CCallInfo()
    : m_iCallID(-1),
      m_eRoutineState(0),
      m_pSipAccount(nullptr),
      m_pLogAccount(nullptr),
      m_eCallType(CT_UNKNOWN),
      m_bHold(false),
      m_bHeld(false),
      m_iTalkState(0),
      m_bColorRingback(false),
      m_bTalkStarted(false),
      m_tStartTime(0),
      m_iDuration(0),
      m_bSaveCallLog(true),
      m_iRecordKey(-1),
      m_iURLRecordKey(-1),
      m_bRecording(false),
      m_bURLRecording(false),
      m_bURLRecordPending(false),
      m_iURLRecordStatus(0),
      m_iBLAIndex(0),
      m_bSeized(false),
      m_bNeedSeize(true),
      m_bSilentAutoAnswer(false),
      m_bIntercom(false),
      m_bInNetworkConf(false),
      m_bConfAfterTalk(false),
      m_bResetTalk(false),
      m_pPagingParam(nullptr),
      m_eStopPage(STOPPAGE_DEFAULT),
      m_eCallOutType(0),
      m_bCallFailed(false),
      m_bVoiceHeld(false),
      m_bSpecialRingback(false),
      m_eAVType(-1),
      m_bNetworkSetup(false),
      m_bDoorPhoneOption(false),
      m_bVideoOn(true),
      m_rcRemoteVideo(0, 70, 480, 430),
      m_rcLocalVideo(608, 58, 800, 202),
      m_bFarMute(false),
      m_iRemoteDeviceType(0)
{
    // The media block has no entry in the initialiser list. Zeroing it makes its texts empty, so
    // IsSRTPEncrypt and IsHDTalking answer false until parameters arrive.
    std::memset(&m_tVoiceParam, 0, sizeof(m_tVoiceParam));
}

CCallInfo::~CCallInfo()
{
    // This object owns the paging parameters: whoever sets the pointer hands them over and must
    // not free them. Deleting null does nothing.
    delete m_pPagingParam;
    m_pPagingParam = nullptr;
    // A lookup still pending for this call is dropped with it.
    CHelperLDAPInTalk::ForgetCallInfo(this);
    if (IsRemovableSipPicture(m_strRemotePhoto)) {
        std::remove(platform::devicePath(m_strRemotePhoto).c_str());
    }
}

bool CCallInfo::SetRemoteInfo(sipua_user_info_t* user, bool flag)
{
    if (user == nullptr) {
        return false;
    }
    const std::string display = FieldText(user->display_name, sizeof(user->display_name));
    const std::string number = FieldText(user->user_name, sizeof(user->user_name));
    const std::string server = FieldText(user->server, sizeof(user->server));
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "name[%s] [%s]\n", m_tRemoteInfo.m_strNumber.c_str(), number.c_str());
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "server[%s] [%s]\n", m_tRemoteInfo.m_strServer.c_str(), server.c_str());
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "display[%s] [%s]\n", m_tRemoteInfo.m_strDisplayName.c_str(),
            display.c_str());
    // An identical record ends here, which spares the contact and LDAP lookups and keeps the
    // hidden number.
    if (m_tRemoteInfo.m_strNumber == number && m_tRemoteInfo.m_strServer == server &&
        m_tRemoteInfo.m_strDisplayName == display) {
        return false;
    }
    m_tRemoteInfo.m_strNumber = TrimQuotesAndTabs(number);
    m_tRemoteInfo.m_strServer = TrimQuotesAndTabs(server);
    m_tRemoteInfo.m_strDisplayName = TrimQuotesAndTabs(display);
    // GetDialNumber prefers the hidden number, so one left from the previous party would be
    // dialled instead of the new number.
    if (!m_strHidedSipNum.empty()) {
        m_strHidedSipNum.clear();
    }
    SetContactInfo(flag);
    return true;
}

void CCallInfo::SetOriginalRemoteInfo()
{
    // An empty number counts as "not kept yet", so a call made before the party is known does not
    // block a later one.
    if (!m_tOrgRemoteInfo.m_strNumber.empty()) {
        return;
    }
    m_tOrgRemoteInfo = m_tRemoteInfo;
}

void CCallInfo::SetContactInfo(bool flag)
{
    (void)flag;
    // A picture received with the call outranks the directory's. The lookup runs before the name
    // is replaced below, so it still sees the name the SIP side sent.
    if (m_strRemotePhoto.find("/tmp/SIPPic") == std::string::npos) {
        m_strRemotePhoto = Directory_GetContactImageByNumber(m_tRemoteInfo.m_strNumber.c_str(),
                                                             m_tRemoteInfo.m_strDisplayName.c_str());
    }
    // With ContactDisplayFirst at 0, a call that is not incoming keeps a name it already has.
    // Incoming calls go on to the contacts whatever the setting, and so does a party without a
    // name.
    if (configParser_GetConfigInt("ContactDisplayFirst") == 0 && !m_tRemoteInfo.m_strDisplayName.empty() &&
        m_eCallType != CT_INCOMING) {
        return;
    }
    const std::string name = CTalklogicManager::GetInstance().GetNameFromContact(m_tRemoteInfo.m_strNumber.c_str(), true);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] Get display name form Contacts : %s\n", name.c_str());
    if (!name.empty()) {
        m_tRemoteInfo.m_strDisplayName = name;
        return;
    }
    // LDAP is asked only when the contacts gave no name. The cast gives null both for an unknown
    // call id and for another kind of session, and then the name stays as it is.
    CSingleSession* session =
        dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSessionByCallID(m_iCallID));
    if (session == nullptr) {
        return;
    }
    if ((m_eCallType == CT_OUTGOING && configParser_GetConfigInt("LDAPCallOutLookup") == 1) ||
        (m_eCallType == CT_INCOMING && configParser_GetConfigInt("LDAPCallInLookup") == 1)) {
        CTalklogicManager::GetInstance().SearchFromLDAP(session);
    }
}

void CCallInfo::SendActionURL(int event, CBaseSession* session)
{
    if (m_pSipAccount == nullptr) {
        return;
    }
    ActionUrlData data;
    data.m_strActiveUser = m_pSipAccount->GetUserName();
    data.m_strActiveHost = m_pSipAccount->GetServerName();
    data.m_strActiveUrl = "sip:" + data.m_strActiveUser + "@" + data.m_strActiveHost;
    data.m_strLocal = data.m_strActiveUrl;
    data.m_strDisplayLocal = m_pSipAccount->GetDisplayName();
    if (data.m_strDisplayLocal.empty()) {
        data.m_strDisplayLocal = data.m_strActiveUser;
    }
    data.m_strRemote = "sip:" + m_tRemoteInfo.m_strNumber + "@" + m_tRemoteInfo.m_strServer;
    data.m_strDisplayRemote = m_tRemoteInfo.m_strDisplayName;
    data.m_strCallId = std::to_string(m_iCallID);
    // The duration is refreshed before it is copied into the data. SetCallDuration ignores 0, so a
    // session that reports 0 after 42 seconds were stored still sends "42".
    if (session != nullptr) {
        SetCallDuration(session->GetTalkDurationSec());
    }
    data.m_strDuration = std::to_string(m_iDuration);
    // Every call type other than outgoing is reported as "in".
    data.m_strCallDirection = m_eCallType == CT_OUTGOING ? "out" : "in";
    data.m_strCallNumber = m_tRemoteInfo.m_strNumber;
    ActionUR_SendUrlAndData(event, data);
}

void CCallInfo::SendHoldMsg(bool hold)
{
    if (m_pSipAccount != nullptr) {
        m_pSipAccount->SetHold(m_iCallID, hold, false);
    }
}

void CCallInfo::SetCallDuration(int seconds)
{
    if (seconds != 0) {
        m_iDuration = seconds;
    }
}

void CCallInfo::SetCallerImageURL(const char* url)
{
    // Null is stored as an empty text, since assigning a null pointer to std::string is undefined.
    m_strCallerImageURL = url != nullptr ? url : "";
}

bool CCallInfo::IsSRTPEncrypt() const
{
    // Only the encoding option is looked at, so the answer concerns the audio being sent. Any
    // non-empty option counts.
    return FieldText(m_tVoiceParam.szAudioSrtpEncOption, sizeof(m_tVoiceParam.szAudioSrtpEncOption)) != "";
}

bool CCallInfo::IsHDTalking() const
{
    // Judged by the encoder alone and by its exact name: "G722" and "g722" match, a longer name
    // such as "G7221" does not.
    const std::string codec = FieldText(m_tVoiceParam.szAudioEncName, sizeof(m_tVoiceParam.szAudioEncName));
    return codec == "g722" || codec == "G722";
}

bool CCallInfo::IsTLSEncrypt() const
{
    return m_pSipAccount != nullptr && m_pSipAccount->IsTLSEncrypt();
}

int CCallInfo::GetAccountID() const
{
    // Without a line the id is -1, whereas the two type getters below fall back to 0, which a
    // caller cannot tell from a line whose own type is 0.
    return m_pSipAccount != nullptr ? m_pSipAccount->GetAccountId() : -1;
}

int CCallInfo::GetBLAType() const
{
    return m_pSipAccount != nullptr ? m_pSipAccount->GetBLAType() : 0;
}

int CCallInfo::GetConfType() const
{
    return m_pSipAccount != nullptr ? m_pSipAccount->GetConfType() : 0;
}

std::string CCallInfo::GetAccountRing() const
{
    return m_pSipAccount != nullptr ? m_pSipAccount->GetRingFile() : std::string();
}

std::string CCallInfo::GetContactRing() const
{
    return Directory_GetContactRingByNumber(m_tRemoteInfo.m_strNumber.c_str(), "");
}

bool CCallInfo::SetVideoPhoneContact()
{
    if (m_eCallType != CT_OUTGOING && m_eCallType != CT_INCOMING) {
        return false;
    }
    const DoorPhoneEntry* entry = application_FindDoorPhoneByNumber(m_tRemoteInfo.m_strNumber);
    if (entry == nullptr) {
        return false;
    }
    // SetVPMParam tests for this value to decide whether the door-phone entry limits the media, so
    // this method has to run before it.
    m_iRemoteDeviceType = 2;
    m_strRemotePhoto = application_GetDoorPhonePhoto();
    if (!entry->strName.empty()) {
        m_tRemoteInfo.m_strDisplayName = entry->strName;
    }
    m_bDoorPhoneOption = entry->bOption;
    // The entry can only switch video off. Video that was already off stays off even when the door
    // phone has it.
    if (m_bVideoOn && !entry->bVideo) {
        m_bVideoOn = false;
    }
    return true;
}

void CCallInfo::SetVPMParam()
{
    if (m_iRemoteDeviceType == 2) {
        // The entry is looked up again by the current number, so it can be missing although the
        // type was set earlier. The modes then keep their values.
        const DoorPhoneEntry* entry = application_FindDoorPhoneByNumber(m_tRemoteInfo.m_strNumber);
        if (entry != nullptr) {
            if (!entry->bAudio) {
                m_tVoiceParam.iAudioSendRecvMode = 2;
            }
            if (!entry->bVideo) {
                m_tVoiceParam.iVideoSendRecvMode = 2;
            }
        }
    }
    // Done for every call, door phone or not, so the block always carries the current rectangles.
    SetVideoPositionToVPMParam();
}

void CCallInfo::SetVideoPositionToVPMParam()
{
    // The block takes left, top, width and height, not the right and bottom edges. PrintVoice
    // reads the four values in the same order.
    m_tVoiceParam.aVideoRemoteRect[0] = m_rcRemoteVideo.left;
    m_tVoiceParam.aVideoRemoteRect[1] = m_rcRemoteVideo.top;
    m_tVoiceParam.aVideoRemoteRect[2] = m_rcRemoteVideo.Width();
    m_tVoiceParam.aVideoRemoteRect[3] = m_rcRemoteVideo.Height();
    m_tVoiceParam.aVideoLocalRect[0] = m_rcLocalVideo.left;
    m_tVoiceParam.aVideoLocalRect[1] = m_rcLocalVideo.top;
    m_tVoiceParam.aVideoLocalRect[2] = m_rcLocalVideo.Width();
    m_tVoiceParam.aVideoLocalRect[3] = m_rcLocalVideo.Height();
}
