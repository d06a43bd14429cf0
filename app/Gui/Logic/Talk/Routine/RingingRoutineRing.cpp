// Ringing routine: the ring, the call-waiting tone and the caller picture of
// an incoming call, and its automatic answer or refusal.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <list>

#include "Account/Account.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/directory_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "TaskAction/taskaction_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/misc.h"
#include "qel/trace.h"

namespace {

// GetRingPathByName looks in the user folder first and then in one of the two resource folders, so
// a user file wins over a built-in one of the same name.
const char kUserRingFolder[] = "/data/userdata/sound/";
const char kSystemRingFolder[] = "/phone/resource/sysdata/sound/";
const char kDistinctiveRingFolder[] = "/phone/resource/sysdata/ring/";
const char kDefaultRing[] = "/phone/resource/sysdata/sound/Ring1.wav";

// The answer delay a call-info header asks for, in seconds, as a timer
// length: 300 ms for none, at most what the timer can hold.
int AnswerDelayMs(int seconds)
{
    if (seconds <= 0) {
        return 300;
    }
    // The limit is tested before multiplying so that the product cannot overflow. With a 32-bit
    // int, 2147484 s becomes 2147483000 ms, while 5 s is simply 5000 ms.
    return seconds > INT_MAX / 1000 ? INT_MAX / 1000 * 1000 : seconds * 1000;
}

CSipCallerRecord RecordView(void* record)
{
    // The raw pointer carries no length, so the view is told the fixed known size. A null record
    // gets size 0.
    return CSipCallerRecord(record, record != nullptr ? SIPUA_EXT_KNOWN_SIZE : 0);
}

bool FileExists(const std::string& path)
{
    return !path.empty() && QEL_MiscHelper::pathFileExist(path);
}

// A ring name, not a path: no ':' or '/', and not "default" or "common".
bool IsRingName(const std::string& value)
{
    // A value with ':' or '/' is already a path or a prefixed form such as the "Resource:" one
    // built in GetIncomingCallRing, so it must not be looked up by name.
    if (value.find(':') != std::string::npos || value.find('/') != std::string::npos) {
        return false;
    }
    const std::string folded = CommonAPI_StringConvert(value, 1);
    return folded != "default" && folded != "common";
}

// Whether a ring URL may be fetched: http, https, ftp and tftp only.
bool IsAllowedRingUrl(const std::string& url)
{
    const std::string folded = CommonAPI_StringConvert(url, 1);
    for (const char* scheme : {"http://", "https://", "ftp://", "tftp://"}) {
        // A URL shorter than the scheme compares unequal, so no length check is needed and an
        // empty URL is refused.
        if (folded.compare(0, std::strlen(scheme), scheme) == 0) {
            return true;
        }
    }
    return false;
}

// N read from text with pattern (a "%d" at its end); 0 when it does not fit.
int ReadNumber(const std::string& text, const char* pattern)
{
    int n = 0;
    // Text after the number is ignored: "Bellcore-dr3;x" read with "Bellcore-dr%d" gives 3. A
    // literal 0 looks the same as no match, which is why callers accept only n >= 1.
    if (std::sscanf(text.c_str(), pattern, &n) != 1) {
        return 0;
    }
    return n;
}

}  // namespace

// Replaces list with the sorted file names, or leaves it untouched when the search fails. Callers
// pass an empty vector, so a failed search reads as a folder without rings. The sorting matters:
// ring number n means place n in this list, not a number taken from the file name.
void CRingingRoutine::GetRingFileByPath(std::string folder, std::vector<std::string>& list)
{
    std::list<std::string> files;
    if (!CommonAPI_FindFilesInDirectory(&files, folder, "*.wav,*.WAV", false, false)) {
        return;
    }
    std::vector<std::string> names(files.begin(), files.end());
    std::sort(names.begin(), names.end());
    list = names;
}

// Turns a bare ring name into a full path. An empty name gives an empty path even with useDefault
// set. Without useDefault an empty result means that neither folder has the file, and
// GetIncomingCallRing relies on that to go on to its next source.
std::string CRingingRoutine::GetRingPathByName(const char* name, bool bellcoreFolder, bool useDefault)
{
    if (name == nullptr || name[0] == '\0') {
        return std::string();
    }
    const std::string user = QEL_FileHelper::chPathNameA(kUserRingFolder, name);
    if (FileExists(user)) {
        return user;
    }
    const std::string system =
        QEL_FileHelper::chPathNameA(bellcoreFolder ? kDistinctiveRingFolder : kSystemRingFolder, name);
    if (FileExists(system)) {
        return system;
    }
    if (useDefault) {
        return QEL_FileHelper::chPathNameA(kUserRingFolder, "Ring1.wav");
    }
    return std::string();
}

// Fills m_strRingPath from the first source that yields an existing file: the contact's ring, the
// ring text in the SIP record, the line's ring, then the CurrentRing setting. kDefaultRing comes
// last and is taken without a check. A download started on the way does not stop this chain, so a
// ring is already chosen if the download fails.
void CRingingRoutine::GetIncomingCallRing(void* record)
{
    if (record != nullptr) {
        m_strRingPath = Directory_GetContactRingByNumber(RecordView(record).GetUserName().c_str(), "");
    }
    if (!m_strRingPath.empty() && CommonAPI_StringConvert(m_strRingPath, 1) != "default" &&
        FileExists(m_strRingPath)) {
        return;
    }
    if (record != nullptr && GetRingFromSIPInfo(record)) {
        return;
    }
    std::string lineRing = m_pCallInfo != nullptr ? m_pCallInfo->GetAccountRing() : std::string();
    if (!lineRing.empty()) {
        std::string path;
        if (IsRingName(lineRing)) {
            // The default is switched off here, so a miss stays empty and the value gets a second
            // chance as a path below.
            path = GetRingPathByName(lineRing.c_str(), false, false);
        }
        if (!path.empty()) {
            m_strRingPath = path;
            return;
        }
        // The value is converted in place and then tested as a real file path. If that fails too,
        // the phone-wide setting decides.
        CommonUnits_Hide2Real(lineRing, PHFILE_RING);
        if (FileExists(lineRing)) {
            m_strRingPath = lineRing;
            return;
        }
    }
    std::string current = configParser_GetConfigString("CurrentRing");
    if (IsRingName(current)) {
        // A bare name needs the prefix before conversion: "Ring2.wav" becomes
        // "Resource:Ring2.wav".
        current = "Resource:" + current;
    }
    CommonUnits_Hide2Real(current, PHFILE_RING);
    m_strRingPath = current;
    if (!FileExists(m_strRingPath)) {
        m_strRingPath = kDefaultRing;
    }
}

// Does two separate things: it starts an asynchronous download for an allowed Alert-Info URL, and
// it resolves the ring text to a local file. The result speaks for the local file only, so it can
// be false while a download is running. OnTaskActionCallback later replaces the path with the
// downloaded ring.
bool CRingingRoutine::GetRingFromSIPInfo(void* record)
{
    if (record == nullptr) {
        return false;
    }
    const CSipCallerRecord view = RecordView(record);
    if (view.GetHeaderName() == "Alert-Info") {
        const std::string url = view.GetRingUrl();
        if (!IsAllowedRingUrl(url)) {
            app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] ring URL refused: only http, https, ftp and tftp\n");
        } else {
            m_bRingDownloading = true;
            m_pRingFileAction = TaskAction_CreateRingFileAction(url.c_str());
            if (m_pRingFileAction != nullptr) {
                m_pRingFileAction->SetExtraInfo(view.GetRingUrlInfo());
                m_pRingFileAction->SetSync(false);
                m_pRingFileAction->SetRead(true);
                m_pRingFileAction->SetCallback(this);
                if (!TaskAction_ExecAction(m_pRingFileAction)) {
                    // The callback is detached before the job is destroyed, so the job no longer
                    // refers to this routine. The null pointer then makes the check below lower
                    // the downloading flag.
                    m_pRingFileAction->SetCallback(nullptr);
                    TaskAction_DestroyRingFileAction(m_pRingFileAction);
                    m_pRingFileAction = nullptr;
                }
            }
            // Without a job no result will come: the normal ring chain plays.
            if (m_pRingFileAction == nullptr) {
                m_bRingDownloading = false;
            }
        }
    }
    const std::string text = view.GetRingText();
    if (text.empty()) {
        return false;
    }
    std::vector<std::string> system;
    std::vector<std::string> distinctive;
    GetRingFileByPath(kSystemRingFolder, system);
    const bool alertInfo = configParser_GetConfigInt("AlertInfo") != 0;
    if (alertInfo) {
        GetRingFileByPath(kDistinctiveRingFolder, distinctive);
    }
    std::string name;
    bool distinctiveFolder = false;
    int n = ReadNumber(text, "ringtone-%d");
    // Ring numbers start at 1 and list places at 0, hence n - 1. A number beyond the list matches
    // no branch and leaves name empty.
    if (n >= 1 && n <= static_cast<int>(system.size())) {
        name = system[n - 1];
    } else if ((n = ReadNumber(text, "Bellcore-dr%d")) >= 1) {
        // "Bellcore-dr2" takes the second distinctive ring when AlertInfo is on and that folder
        // has at least two files. Otherwise it takes the second system ring, if there is one.
        if (alertInfo && n <= static_cast<int>(distinctive.size())) {
            name = distinctive[n - 1];
            // The flag must follow the list the name came from, because GetRingPathByName searches
            // only one of the two resource folders.
            distinctiveFolder = true;
        } else if (n <= static_cast<int>(system.size())) {
            name = system[n - 1];
        }
    } else if ((n = ReadNumber(text, "MyMelody%d")) >= 1 && n <= static_cast<int>(system.size())) {
        name = system[n - 1];
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] GetRingFromSIPInfo [pBuffer:%s]\n", name.c_str());
    if (!name.empty()) {
        m_strRingPath = GetRingPathByName(name.c_str(), distinctiveFolder, true);
    }
    return FileExists(m_strRingPath);
}

void CRingingRoutine::OnTaskActionCallback(NS_TA::CTaskAction* action)
{
    // Only the job currently held is accepted. The pointer is cleared once a job is done, so a
    // late or repeated result for an old job is dropped.
    if (action == nullptr || action != m_pRingFileAction) {
        return;
    }
    m_bRingDownloading = false;
    // A failed job leaves m_strRingPath alone, so the ring chosen earlier is the one played.
    if (action->IsOperationSucceed()) {
        const std::string saved = m_pRingFileAction->GetLocalSavedPath();
        if (!saved.empty()) {
            m_strRingPath = saved;
        } else {
            // Success without a saved file means the result is a ring index. 0 is the default
            // ring, and a negative index changes nothing.
            const int index = m_pRingFileAction->GetRingIndex();
            app_log(TALK_LOG_MODULE, APP_LOG_DEBUG, "Get distinct ring index = %d\n", index);
            if (index == 0) {
                m_strRingPath = kDefaultRing;
            } else if (index >= 1) {
                std::vector<std::string> system;
                GetRingFileByPath(kSystemRingFolder, system);
                std::string name;
                if (index <= static_cast<int>(system.size())) {
                    name = system[index - 1];
                } else {
                    std::vector<std::string> user;
                    GetRingFileByPath(kUserRingFolder, user);
                    // Indexes run on from the system rings into the user rings. With 10 system and
                    // 3 user files, index 12 gives n = 2, the second user ring; index 14 finds no
                    // name and falls back to "Ring1.wav".
                    const int n = index - static_cast<int>(system.size());
                    if (n <= static_cast<int>(user.size())) {
                        name = user[n - 1];
                    }
                }
                m_strRingPath = GetRingPathByName(name.empty() ? "Ring1.wav" : name.c_str(), false, true);
            }
        }
    }
    m_pRingFileAction->SetCallback(nullptr);
    TaskAction_DestroyRingFileAction(m_pRingFileAction);
    m_pRingFileAction = nullptr;
    // The job is released before playing starts, and a session without focus only keeps the new
    // path.
    if (m_pCallSession != nullptr && m_pCallSession->IsFocusedSession()) {
        PlayRing();
    }
}

void CRingingRoutine::GetCallWaitingToneType(void* record)
{
    // Tone 1 applies when there is no record or when the text has neither known form. A number
    // outside 1 to 4, such as "ringtone-7", reaches the default case instead.
    int n = 1;
    if (record != nullptr) {
        const std::string text = RecordView(record).GetRingText();
        int read = 0;
        if (!text.empty() && (std::sscanf(text.c_str(), "ringtone-%d", &read) == 1 ||
                              std::sscanf(text.c_str(), "Bellcore-dr%d", &read) == 1)) {
            n = read;
        }
    }
    switch (n) {
    case 1:
        m_eCallWaitingTone = configParser_GetConfigInt("AlertInfo") != 0 ? TONE_15 : TONE_XMLBROWSER_BEEP;
        break;
    case 2:
        m_eCallWaitingTone = TONE_PAGING_START;
        break;
    case 3:
        m_eCallWaitingTone = TONE_6;
        break;
    case 4:
        m_eCallWaitingTone = TONE_7;
        break;
    default:
        m_eCallWaitingTone = TONE_XMLBROWSER_BEEP;
        break;
    }
}

void CRingingRoutine::GetIncomingCallPic(void* record)
{
    if (record == nullptr) {
        return;
    }
    const CSipCallerRecord view = RecordView(record);
    if (!view.HasPicture()) {
        return;
    }
    const std::string url = view.GetPictureUrl();
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CallPic strUrl = %s\n", url.c_str());
    if (m_pCallInfo != nullptr) {
        CTalklogicManager::GetInstance().UpdateCallerImage(m_pCallInfo->m_iCallID, url.c_str());
    }
}

// Tries the account's auto answer, then the intercom rules, then the call-info header; the first
// that applies decides. An intercom call never reaches the header rules. True means a timer was
// set, either to answer or to refuse, but false does not rule out a refusal timer, since
// AutoAnswerBySIPInfo can set one and still return false.
bool CRingingRoutine::ProcessAutoAnswer(void* record)
{
    if (record == nullptr) {
        return false;
    }
    const int count = CSessionManager::GetInstance().GetSessionListSize(true);
    CAccount* account = m_pCallInfo != nullptr ? m_pCallInfo->m_pSipAccount : nullptr;
    if (account != nullptr && account->IsAutoAnswerEnable() && count == 1) {
        if (configParser_GetConfigInt("SpecialAutoAnswerTone") != 0) {
            int delay = configParser_GetConfigInt("AutoAnswerDelay");
            if (delay < 1 || delay > 4) {
                // A setting outside 1 to 4 counts as 3, so 0 or 9 gives 3 * 932 = 2796.
                delay = 3;
            }
            SetAutoAnswerTimer(delay * 932, true);
        } else {
            SetAutoAnswerTimer(account->GetAutoAnswerTime(), true);
        }
        return true;
    }
    if (m_pCallInfo != nullptr && m_pCallInfo->m_bIntercom) {
        // With barge-in on, an intercom call is answered at any session count. With it off, a
        // count of 1 answers, 2 leaves the call ringing, and anything else refuses it.
        if (configParser_GetConfigInt("IntercomBargeSwitch") != 0 || count == 1) {
            SetAutoAnswerTimer(300, true);
            return true;
        }
        if (count == 2) {
            return false;
        }
        SetRefuseCallTimer();
        return true;
    }
    return AutoAnswerBySIPInfo(record);
}

// Chooses by the first word of the call-info text and the session count. True is returned only
// when an answer timer was set; the refusal branches return false.
bool CRingingRoutine::AutoAnswerBySIPInfo(void* record)
{
    if (record == nullptr) {
        return false;
    }
    const std::string info = RecordView(record).GetCallInfo();
    if (info.empty()) {
        return false;
    }
    CSessionManager& manager = CSessionManager::GetInstance();
    const int count = manager.GetSessionListSize(true);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK]AutoAnswerBySIPInfo: Info(%s), Session Number(%d)\n", info.c_str(),
            count);
    const size_t end = info.find_first_of(" \t\r\n");
    // Without white space end is npos and the whole text is the word. Leading white space gives an
    // empty word, which matches nothing below.
    const std::string word = info.substr(0, end);
    if (word == "urgent") {
        if (count <= 2) {
            SetAutoAnswerTimer(300, true);
            return true;
        }
        SetRefuseCallTimer();
        return false;
    }
    if (word == "imperious") {
        // This word is answered at any count; from 3 sessions on, ExitAllSession runs before the
        // timer is set.
        if (count >= 3) {
            manager.ExitAllSession(m_pCallSession);
        }
        SetAutoAnswerTimer(300, true);
        return true;
    }
    if (word == "silent") {
        if (count == 1) {
            SetAutoAnswerTimer(100, false);
            if (m_pCallInfo != nullptr) {
                m_pCallInfo->m_bSilentAutoAnswer = true;
            }
            return true;
        }
        if (count >= 3) {
            SetRefuseCallTimer();
        }
        return false;
    }
    if (word == "normal") {
        if (count == 1) {
            SetAutoAnswerTimer(300, true);
            return true;
        }
        if (count >= 3) {
            SetRefuseCallTimer();
        }
        return false;
    }
    // This form must be tested before the plain number, which would otherwise read its leading
    // digits and ignore the device.
    if (info.find(";device=") != std::string::npos) {
        int delay = 0;
        char device[16] = {0};
        char force[16] = {0};
        // All three parts are required. "5;device=headset;force=true" gives 5, "headset" and
        // "true", so the call is answered after 5000 ms on the headset if it is available. The
        // width 15 leaves room for the terminator in the 16-byte buffers.
        if (std::sscanf(info.c_str(), "%d;device=%15[^;];force=%15s", &delay, device, force) != 3) {
            return false;
        }
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK]AutoAnswerBySIPInfo: device(%s), force(%s)\n", device, force);
        const bool forced = std::strcmp(force, "true") == 0;
        if (!forced && count != 1) {
            return false;
        }
        const std::string dev = device;
        // A device that is not available falls back, in the end to hands-free. An unknown device
        // name leaves m_eAnswerChannel as it was, and the call is still answered.
        if (dev == "headset") {
            m_eAnswerChannel = voice_GetHeadsetStatus() ? CHANNEL_HEADSET : CHANNEL_HANDFREE;
        } else if (dev == "speaker") {
            m_eAnswerChannel = CHANNEL_HANDFREE;
        } else if (dev == "active" || dev == "handset") {
            m_eAnswerChannel = voice_GetHandsetStatus() ? CHANNEL_HANDSET
                                                        : (voice_GetHeadsetStatus() ? CHANNEL_HEADSET : CHANNEL_HANDFREE);
        }
        SetAutoAnswerTimer(AnswerDelayMs(delay), true);
        return true;
    }
    int delay = 0;
    char rest[16] = {0};
    bool forced = false;
    // "3;force" reads two parts and answers after 3000 ms at any count. A plain "3" is read by the
    // second scan and answers only at a count of 1. "0" gives the 300 ms minimum.
    const int read = std::sscanf(word.c_str(), "%d;%15s", &delay, rest);
    if (read == 2) {
        forced = std::strcmp(rest, "force") == 0;
    } else if (std::sscanf(word.c_str(), "%d", &delay) != 1) {
        return false;
    }
    if (count == 1 || forced) {
        SetAutoAnswerTimer(AnswerDelayMs(delay), true);
        return true;
    }
    if (count == 2) {
        // With two sessions the call rings on without an automatic answer, and m_bAllowClickAnswer
        // is turned off for it.
        m_bAllowClickAnswer = false;
        return false;
    }
    SetRefuseCallTimer();
    return false;
}
