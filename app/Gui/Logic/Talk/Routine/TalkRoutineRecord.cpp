// Talking routine: recording the call (Record keys through the SIP user agent,
// URL-record keys through a recording server's answer page), the recording
// keys' lights, and the local video and video windows of a video call.
#include <cctype>
#include <string>

#include "Account/Account.h"
#include "Account/SipClientRequest.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyRecord.h"
#include "DssKey/Keys/DssKeyURLRecord.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Helper/HelperURLRecord.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "TaskAction/taskaction_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"

namespace {

// Where the recording server's answer page is downloaded.
const char kURLRecordFile[] = "/tmp/XmlURLRecordFile.xml";
// How long a URL-record failure text stays shown.
const int kRecordStatusMs = 1000;

// The key with the absolute index, or null.
CDssKey* KeyByIndex(int keyIndex)
{
    return keyIndex < 0 ? nullptr : GetDsskeyManagerInstance()->GetDsskeyInfoByKeyIndex(keyIndex);
}

// The Record or URL-record key with the absolute index; null when the index
// holds another kind of key, whose light is never touched.
template <class Key>
Key* RecordKeyByIndex(int keyIndex)
{
    // The cast of a null pointer gives null, so a missing key and a key of another kind look the
    // same to callers.
    return dynamic_cast<Key*>(KeyByIndex(keyIndex));
}

// The status of the key with the absolute index (the key manager logs a key
// that does not exist).
void SetKeyStatus(int keyIndex, int status)
{
    CDssKey* key = KeyByIndex(keyIndex);
    // Without a key object the status is still reported, under a line-key entry made from the bare
    // index.
    dsskey_UpdateStatus(key != nullptr ? DSSKEYINFO(key->GetKeyInfo()) : DSSKEYINFO(DMT_LINEKEY_MODULE, keyIndex, -1),
                        status);
}

// Whether the link starts with a scheme ("https://", "ftp://" ...).
bool HasScheme(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return false;
    }
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool Contains(const std::string& text, const char* phrase)
{
    return text.find(phrase) != std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------- record keys

void CTalkRoutine::SetRecord(int keyIndex, DssKey_Type keyType)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CTalkRoutine::SetRecord[%d][%d]\n", keyIndex, static_cast<int>(keyType));
    CCallInfo* info = m_pCallInfo;
    if (keyIndex < 0 || info == nullptr || (m_pCallSession != nullptr && m_pCallSession->BeMulticastPage())) {
        return;
    }
    if (keyType == DT_RECORD) {
        // The flag flips at once, without waiting for an answer, and the message carries the new
        // state: 1 starts, 0 stops.
        info->m_bRecording = !info->m_bRecording;
        if (info->m_pSipAccount != nullptr) {
            info->m_pSipAccount->PostSIPClientThreadMsg(SIP_REQ_CALL_RECORD, static_cast<unsigned int>(info->m_iCallID),
                                                        info->m_bRecording ? 1 : 0);
        }
        // A key index that is not a Record key's still records; it only
        // lights nothing.
        CDssKeyRecord* key = RecordKeyByIndex<CDssKeyRecord>(keyIndex);
        if (!info->m_bRecording) {
            // The status is cleared on the key remembered from the start, so this must come before
            // the index is reset to -1.
            SetKeyStatus(info->m_iRecordKey, 0);
            info->m_iRecordKey = -1;
            SetRecordLight(key, false);
        } else {
            info->m_iRecordKey = keyIndex;
            SetKeyStatus(keyIndex, 1);
            SetRecordLight(key, true);
        }
        return;
    }
    // One request at a time: presses are ignored until ProcessURLRecord has cleared the pending
    // mark.
    if (keyType != DT_URLRECORD || info->m_bURLRecordPending) {
        return;
    }
    CDssKeyURLRecord* key = RecordKeyByIndex<CDssKeyURLRecord>(keyIndex);
    if (key == nullptr) {
        return;
    }
    // A link with a scheme of its own keeps it; one without is an http link.
    std::string url = key->GetValue();
    if (!HasScheme(url)) {
        url = "http://" + url;
    }
    NS_TA::CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(kURLRecordFile, url.c_str());
    if (job == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] URL record request not created\n");
        return;
    }
    CHelperURLRecord& helper = CHelperURLRecord::GetInstance();
    job->SetRead(true);
    job->SetSync(false);
    // The job runs asynchronously, so its call id and callback are set before it is started; an
    // answer could otherwise arrive with no call to match.
    helper.SetRecordCallID(job, info->m_iCallID);
    job->SetCallback(&helper);
    if (!TaskAction_ExecAction(static_cast<NS_TA::CTaskAction*>(job))) {
        // Not under way: the next press may try again.
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] URL record request not started\n");
        // The helper is detached and forgets the job before the job is destroyed, so it keeps no
        // pointer to it.
        job->SetCallback(nullptr);
        helper.Forget(job);
        TaskAction_DestroyNetworkFileAction(job);
        return;
    }
    info->m_bURLRecordPending = true;
    // During a recording the first key stays remembered. If key 3 started it and key 5 is pressed
    // to stop, the index stays 3 and the light of key 3 goes out.
    if (!info->m_bURLRecording) {
        info->m_iURLRecordKey = keyIndex;
    }
}

// ---------------------------------------------------------------- the recording server's answer

bool CTalkRoutine::ProcessURLRecord(bool success, const char* text, bool light)
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr) {
        return false;
    }
    // Cleared before the result is looked at, so that a failed request also frees the key for
    // another try.
    info->m_bURLRecordPending = false;
    if (text == nullptr || !success) {
        return false;
    }
    const std::string answer = text;
    const bool focused = m_pCallSession != nullptr && m_pCallSession->IsThisOrTopestHostSesssionFocused();
    // Reads the remembered key index when called, so it must run before that index is reset to -1.
    auto lightKey = [&](bool on) {
        SetKeyStatus(info->m_iURLRecordKey, on ? 1 : 0);
        SetRecordLight(RecordKeyByIndex<CDssKeyURLRecord>(info->m_iURLRecordKey), on);
    };
    auto showStatus = [&](int status) {
        info->m_iURLRecordStatus = status;
        ArmTimer(m_iRecordStatusTimer, kRecordStatusMs);
    };
    const bool started = Contains(answer, "successfully started");
    // "cannot be stopped" also means that a recording is running, so both answers switch the state
    // on; only the refusal shows a status, 2.
    if (started || Contains(answer, "cannot be stopped")) {
        if (!info->m_bURLRecording) {
            info->m_bURLRecording = true;
            if (focused && light) {
                lightKey(true);
            }
        }
        if (!started && focused) {
            showStatus(2);
        }
        return true;
    }
    const bool stopped = Contains(answer, "successfully stopped");
    const bool full = Contains(answer, "the recording box is full");
    const bool notStarted = Contains(answer, "cannot be started");
    const bool notRecorded = Contains(answer, "cannot be recorded");
    // An answer with none of the known phrases leaves the recording state alone but still counts
    // as processed.
    if (!(stopped || full || notStarted || notRecorded)) {
        return true;
    }
    // The order settles answers with several phrases: a full box that "cannot be started" gives 3,
    // not 4. A plain stop gives 0.
    const int status = notStarted ? 3 : full ? 4 : notRecorded ? 1 : 0;
    const bool wasRecording = info->m_bURLRecording;
    if (wasRecording) {
        info->m_bURLRecording = false;
        if (focused) {
            lightKey(false);
        }
    }
    if (focused) {
        info->m_iURLRecordStatus = status;
        // A successful stop stores its status without arming the timer; the failure texts are
        // timed.
        if (!stopped) {
            showStatus(status);
        }
    }
    if (wasRecording) {
        info->m_iURLRecordKey = -1;
    }
    return true;
}

// ---------------------------------------------------------------- key lights

void CTalkRoutine::UpdateRecordStatus(int on)
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr) {
        return;
    }
    const bool lit = on != 0;
    // Both kinds of recording can run at once, so each is handled by itself. Only status and light
    // change here, not the recording.
    if (info->m_bRecording) {
        SetKeyStatus(info->m_iRecordKey, lit ? 1 : 0);
        SetRecordLight(RecordKeyByIndex<CDssKeyRecord>(info->m_iRecordKey), lit);
    }
    if (info->m_bURLRecording) {
        SetKeyStatus(info->m_iURLRecordKey, lit ? 1 : 0);
        SetRecordLight(RecordKeyByIndex<CDssKeyURLRecord>(info->m_iURLRecordKey), lit);
    }
}

// Turns the light off before any new setting, so an earlier colour or blinking does not linger. A
// null key, as RecordKeyByIndex gives for other kinds, is ignored.
void CTalkRoutine::SetRecordLight(CDssKey* key, bool on)
{
    if (key == nullptr) {
        return;
    }
    dsskeyUI_TurnOffLight(key->GetDsskeyID(), key->GetEXPModuleIndex());
    if (on) {
        dsskeyUI_TurnOnLight(key->GetDsskeyID(), DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_KIND2, 4,
                             key->GetEXPModuleIndex());
    }
}

// ---------------------------------------------------------------- video

bool CTalkRoutine::ControlLocalVideo(bool stop)
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr) {
        return false;
    }
    if (info->m_bHold || info->m_bHeld) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN,
                "[TALK] Current Routine is at hold or held status, can't control local video!\n");
        return false;
    }
    // Refuses a request that changes nothing: stop with the video already off compares false with
    // false and ends here.
    if (info->m_bVideoOn == !stop) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] Current Routine is already %s local video!\n",
                info->m_bVideoOn ? "start" : "stop");
        return false;
    }
    info->m_bVideoOn = !stop;
    voice_SetMuteVideo(info->m_iCallID, stop);
    return true;
}

// Applies new video windows to a call whose m_eAVType is 1. True is returned only when a rectangle
// really changed, so repeated layouts do not reach the engine.
bool CTalkRoutine::ReseizeVideo(QEL_BaseHelper::chRect remote, QEL_BaseHelper::chRect local)
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr || info->m_eAVType != 1) {
        return false;
    }
    if (remote == info->m_rcRemoteVideo && local == info->m_rcLocalVideo) {
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Video Rect isn't same!\n");
    info->m_rcRemoteVideo = remote;
    info->m_rcLocalVideo = local;
    // The parameters are rebuilt after both rectangles are stored, because the engine call below
    // is given these parameters and not the rectangles.
    info->SetVPMParam();
    voice_ResizeVideoRect(info->m_iCallID, &info->m_tVoiceParam);
    return true;
}
