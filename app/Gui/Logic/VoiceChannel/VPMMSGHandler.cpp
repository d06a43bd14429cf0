// Message layer towards the voice engine "vaServer".
#include "VoiceChannel/VPMMSGHandler.h"

#include <cstring>
#include <vector>

#include "StartupFlag.h"
#include "VoiceChannel/VoiceManager.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {

// Turns requests for audio paths, tones, rings, digits, calls and volume into numbered messages
// for the engine's queue. Most methods only choose the numbers or the payload and end in
// PostMSGToVPM or PostMSGToVPMEx, which drop everything until g_bAfterInit is set. The handler
// itself remembers two things: the open channel, which suppresses repeated opens, and whether a
// ring was requested, without which no stop is sent. Tones during a talk go through CVoiceManager
// instead.
const int kLogModule = 38;
const char* const kEngineQueue = "vaServer";
const char* const kWarnSource = "VPMMSGHandlerSIP";
const char* const kKeyboardDevice = "/dev/keypad0";
const int kHandsetKeyCode = 89;
const int kHeadsetKeyCode = -1;
const int kMinLogicVolume = 0;
const int kMaxLogicVolume = 15;
// Middle speaker and microphone volume of each VOLUME_TYPE: the engine volume
// is the logical level moved by (middle - 8).
const int kMiddleVolume[] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

QEL_WPARAM toWParam(int value)
{
    // Call ids travel sign-extended (-1 all calls, -2 reset all).
    return static_cast<QEL_WPARAM>(static_cast<intptr_t>(value));
}

}  // namespace

// The tone's number is its position in the table: 0 gives 18, 2 gives 80, and 16 is outside and
// gives -1. No entry is 0, because a tone message with 0 means stop. The order must follow
// TONE_TYPE.
int VPM_ToneCode(int tone)
{
    static const int kCodes[] = {18, 32, 80, 20, 40, 41, 42, 43, 38, 38, 82, 38, 38, 19, 46, 40};
    if (tone < 0 || tone >= static_cast<int>(sizeof(kCodes) / sizeof(kCodes[0]))) {
        return -1;
    }
    return kCodes[tone];
}

// Takes the character, not a number: '5' gives 5 and '#' gives 15. Letters are matched in upper
// case only, so 'b' falls to 10 like 'A'.
int VPM_LocalDTMFCode(int key)
{
    if (key >= '0' && key <= '9') {
        return key - '0';
    }
    switch (key) {
    case 'B': return 11;
    case 'C': return 12;
    case 'D': return 13;
    case '*': return 14;
    case '#': return 15;
    default: return 10;  // 'A' and every other key
    }
}

// Digits start at 64 and letters at 74, so '7' gives 71 and 'C' gives 76. Unlike the local table,
// an unknown key, lower-case letters included, gives 0.
int VPM_RemoteDTMFCode(int digit)
{
    if (digit >= '0' && digit <= '9') {
        return 64 + (digit - '0');
    }
    if (digit >= 'A' && digit <= 'D') {
        return 74 + (digit - 'A');
    }
    switch (digit) {
    case '*': return 78;
    case '#': return 79;
    default: return 0;
    }
}

// ---------------------------------------------------------------- base

CVPMMSGHandler::CVPMMSGHandler() : m_eRealChannel(REAL_CHANNEL_NONE), m_bRingSent(false) {}

CVPMMSGHandler::~CVPMMSGHandler() = default;

bool CVPMMSGHandler::OnTimer(QEL_WPARAM)
{
    return false;
}

// Recording and playback are optional for a handler and do nothing by default, whereas entering
// and leaving the echo test must be implemented.
void CVPMMSGHandler::RecordEchoTest() {}

void CVPMMSGHandler::PlayEchoTest() {}

// ---------------------------------------------------------------- SIP phone

CVPMMSGHandlerSIP::CVPMMSGHandlerSIP() = default;

CVPMMSGHandlerSIP::~CVPMMSGHandlerSIP() = default;

// The queue is looked up by name for each message, so no handle is kept here. A message refused
// before start-up is complete is dropped, not held back for later.
bool CVPMMSGHandlerSIP::PostMSGToVPM(unsigned int id, int wParam, int lParam)
{
    if (!g_bAfterInit) {
        return false;
    }
    app_log(kLogModule, APP_LOG_INFO, "PostMSGToVPM: Post Msg[%x] to VPM[%d][%d]!\n", id, wParam, lParam);
    return msgPostMsgToThread(msgGetThreadByName(kEngineQueue), id, toWParam(wParam), lParam) != 0;
}

bool CVPMMSGHandlerSIP::PostMSGToVPMEx(unsigned int id, int wParam, int lParam, int size, const void* data)
{
    if (!g_bAfterInit) {
        return false;
    }
    app_log(kLogModule, APP_LOG_INFO, "PostMSGToVPMEx: Post Msg[%x] to VPM[%d][%d]!\n", id, wParam, lParam);
    return msgPostMsgToThreadEx(msgGetThreadByName(kEngineQueue), id, toWParam(wParam), lParam, size, data) != 0;
}

// Asking for the channel already recorded posts nothing. SetRealChannel changes the same record
// without a message, so opening that channel afterwards is silent too.
void CVPMMSGHandlerSIP::OpenChannel(REAL_CHANNEL channel)
{
    if (channel == m_eRealChannel) {
        return;
    }
    // Must run before the new channel is recorded, since the old value is the only sign that a
    // mute is in force. Without it the mute would carry over to the next path.
    if (m_eRealChannel == REAL_CHANNEL_HANDFREE_MUTE) {
        SetMuteVoice(1, false);
    }
    m_eRealChannel = channel;
    switch (channel) {
    case REAL_CHANNEL_HANDSET:
        PostMSGToVPM(VPM_MSG_HANDSET, 1, 0);
        break;
    case REAL_CHANNEL_HEADSET:
        // The choice is made at the moment of opening; both kinds of headset are recorded as the
        // same channel.
        if (CVoiceManager::GetInstance().IsBTHSConnected()) {
            PostMSGToVPM(VPM_MSG_BT_HEADSET, 1, 0);
        } else {
            PostMSGToVPM(VPM_MSG_HEADSET, 1, 0);
        }
        break;
    case REAL_CHANNEL_HANDFREE:
        PostMSGToVPM(VPM_MSG_HANDFREE, 1, 0);
        break;
    case REAL_CHANNEL_GROUP_HEADSET:
        PostMSGToVPM(VPM_MSG_GROUP, 1, 1);
        break;
    case REAL_CHANNEL_GROUP_HANDSET:
        PostMSGToVPM(VPM_MSG_GROUP, 1, 0);
        break;
    case REAL_CHANNEL_2HEADSET:
        PostMSGToVPM(VPM_MSG_GROUP, 1, 2);
        break;
    case REAL_CHANNEL_HANDFREE_2:
        PostMSGToVPM(VPM_MSG_HANDFREE_2, 1, 0);
        break;
    case REAL_CHANNEL_HANDFREE_MUTE:
        PostMSGToVPM(VPM_MSG_HANDFREE, 1, 0);
        // The engine gets the ordinary hands-free message, and only this extra mute sets the
        // channel apart.
        SetMuteVoice(1, true);
        break;
    // Channels without a case are recorded but send nothing, so the next open of a real channel is
    // seen as a change and posted.
    default:
        break;
    }
}

// Posts the same group messages as OpenChannel but leaves the recorded channel alone; other group
// types are ignored.
void CVPMMSGHandlerSIP::OpenGroup(GROUP_TYPE group)
{
    if (group == GROUP_HANDSET) {
        PostMSGToVPM(VPM_MSG_GROUP, 1, 0);
    } else if (group == GROUP_HEADSET) {
        PostMSGToVPM(VPM_MSG_GROUP, 1, 1);
    }
}

void CVPMMSGHandlerSIP::PlayTone(TONE_TYPE tone, int value)
{
    app_log(kLogModule, APP_LOG_INFO, "CVPMMSGHandlerSIP::PlayTone(%d)\n", static_cast<int>(tone));
    PostMSGToVPM(VPM_MSG_TONE, VPM_ToneCode(tone), value);
}

void CVPMMSGHandlerSIP::StopTone()
{
    PostMSGToVPM(VPM_MSG_TONE, 0, 0);
}

void CVPMMSGHandlerSIP::PlayToneInTalk(TONE_TYPE tone, int duration, CHANNEL_MODE channel)
{
    CVoiceManager::GetInstance().PlayTone(tone, duration, channel, 1);
}

void CVPMMSGHandlerSIP::StopToneInTalk(TONE_TYPE tone)
{
    CVoiceManager::GetInstance().StopTone(tone);
}

// The size includes the terminating zero, so "a.wav" travels as 6 bytes. An empty path is ignored
// and does not stop a ring already playing.
void CVPMMSGHandlerSIP::PlayRing(const std::string& path)
{
    if (path.empty()) {
        return;
    }
    m_bRingSent = true;
    PostMSGToVPMEx(VPM_MSG_RING, 1, 1, static_cast<int>(path.size() + 1), path.c_str());
}

// Sends at most one stop for a started ring, so repeated calls are harmless.
void CVPMMSGHandlerSIP::StopRing()
{
    if (!m_bRingSent) {
        return;
    }
    m_bRingSent = false;
    PostMSGToVPM(VPM_MSG_RING, 0, 0);
}

void CVPMMSGHandlerSIP::PlayDTMF(int key)
{
    PostMSGToVPM(VPM_MSG_LOCAL_DTMF, 0, VPM_LocalDTMFCode(key));
}

void CVPMMSGHandlerSIP::SendRemoteDTMF(int callId, int digit, DTMF_DIR dir)
{
    // Sent as a fixed 4-byte integer, so the payload's size does not depend on the enum's
    // underlying type.
    const int32_t direction = static_cast<int32_t>(dir);
    PostMSGToVPMEx(VPM_MSG_REMOTE_DTMF, callId, VPM_RemoteDTMFCode(digit), sizeof(direction), &direction);
}

// params must point to a full VOICE_PARAM, because that many bytes are read from it whatever the
// caller's real type. The last three arguments are not used.
void CVPMMSGHandlerSIP::StartTalk(int callId, void* params, bool, int, int)
{
    if (params == nullptr) {
        app_log(kLogModule, APP_LOG_ERR, "CVPMMSGHandlerSIP::StartTalk: call %d has no media parameters\n", callId);
        return;
    }
    PostMSGToVPMEx(VPM_MSG_TALK, callId, 1, sizeof(VOICE_PARAM), params);
}

void CVPMMSGHandlerSIP::StopTalk(int callId, bool)
{
    PostMSGToVPM(VPM_MSG_TALK, callId, 0);
}

void CVPMMSGHandlerSIP::SetCallHold(int callId)
{
    PostMSGToVPM(VPM_MSG_HOLD, callId, 1);
}

// Shared by start and stop, which differ only in the last number. The ids are copied as 4-byte
// integers, so three calls make 12 bytes. A count of 0 is accepted and sent with no data, while a
// negative count or missing ids are logged and nothing is posted.
void CVPMMSGHandlerSIP::PostConf(int count, const int* callIds, int start)
{
    if (count < 0 || (count > 0 && callIds == nullptr)) {
        app_log(kLogModule, APP_LOG_ERR, "CVPMMSGHandlerSIP: conference of %d calls without their ids\n", count);
        return;
    }
    std::vector<int32_t> ids(callIds, callIds + count);
    PostMSGToVPMEx(VPM_MSG_CONF, count, start, static_cast<int>(ids.size() * sizeof(int32_t)),
                   ids.empty() ? nullptr : ids.data());
}

void CVPMMSGHandlerSIP::StartConf(int count, int* callIds, int, bool)
{
    PostConf(count, callIds, 1);
}

void CVPMMSGHandlerSIP::StopConf(int count, int* callIds, int)
{
    PostConf(count, callIds, 0);
}

// Like the video methods and SetMute below, this only logs a warning; nothing is posted and no
// state changes.
void CVPMMSGHandlerSIP::SetConfMode(bool, QEL_BaseHelper::chRect)
{
    qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] SetConfMode can not used for SIP Phone!");
}

void CVPMMSGHandlerSIP::SetMuteVoice(int callId, bool mute)
{
    PostMSGToVPM(VPM_MSG_MUTE, callId, mute ? 1 : 0);
}

void CVPMMSGHandlerSIP::SetMuteVideo(int, bool)
{
    qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] SetMuteVideo can not used for SIP Phone!");
}

void CVPMMSGHandlerSIP::SetMute(MUTE_TYPE, int)
{
    qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] SetMute can not used for SIP Phone!");
}

// The result tells only whether the message was posted, not whether the engine applied it.
bool CVPMMSGHandlerSIP::SetupNetwork(int callId, const VOICE_PARAM* params, int)
{
    if (params == nullptr) {
        return false;
    }
    return PostMSGToVPMEx(VPM_MSG_NETWORK, callId, 1, sizeof(VOICE_PARAM), params);
}

void CVPMMSGHandlerSIP::SetdownNetwork(int) {}

void CVPMMSGHandlerSIP::ResizeVideoRect(int, void*)
{
    qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] ResizeVideoRect can not used for SIP Phone!");
}

void CVPMMSGHandlerSIP::PreviewVideo(bool, QEL_BaseHelper::chRect)
{
    qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] PreviewVideo can not used for SIP Phone!");
}

void CVPMMSGHandlerSIP::ResendIFrame(int)
{
    qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] ResendIFrame can not used for SIP Phone!");
}

void CVPMMSGHandlerSIP::EnterEchoTest()
{
    PostMSGToVPM(VPM_MSG_ECHO_TEST, 1, 0);
}

void CVPMMSGHandlerSIP::ExitEchoTest()
{
    PostMSGToVPM(VPM_MSG_ECHO_TEST, 0, 0);
}

void CVPMMSGHandlerSIP::RecordEchoTest()
{
    PostMSGToVPM(VPM_MSG_ECHO_TEST, 2, 0);
}

void CVPMMSGHandlerSIP::PlayEchoTest()
{
    PostMSGToVPM(VPM_MSG_ECHO_TEST, 3, 0);
}

// Uses the talk message with lParam 0, so -2 in place of a call id is all that separates a full
// reset from stopping one call.
void CVPMMSGHandlerSIP::ResetVPM()
{
    PostMSGToVPM(VPM_MSG_TALK, -2, 0);
}

// With every middle at 8 the level passes unchanged. A middle of 10 would turn level 14 into 16,
// which is cut to 15, and negative results become 0. An unknown kind uses 8. The kind is not part
// of the message.
void CVPMMSGHandlerSIP::SetVolumeToVPM(VOLUME_TYPE kind, int level)
{
    int middle = 8;
    if (kind >= 0 && kind < static_cast<int>(sizeof(kMiddleVolume) / sizeof(kMiddleVolume[0]))) {
        middle = kMiddleVolume[kind];
    }
    int volume = level + (middle - 8);
    if (volume < kMinLogicVolume) {
        volume = kMinLogicVolume;
    } else if (volume > kMaxLogicVolume) {
        volume = kMaxLogicVolume;
    }
    PostMSGToVPM(VPM_MSG_VOLUME, 1, volume);
}

int CVPMMSGHandlerSIP::GetMinLogicVolume()
{
    return kMinLogicVolume;
}

int CVPMMSGHandlerSIP::GetMaxLogicVolume()
{
    return kMaxLogicVolume;
}

const char* CVPMMSGHandlerSIP::GetKeyboardDeviceName()
{
    return kKeyboardDevice;
}

int CVPMMSGHandlerSIP::GetHandsetCode()
{
    return kHandsetKeyCode;
}

int CVPMMSGHandlerSIP::GetHeadsetCode()
{
    return kHeadsetKeyCode;
}

// Re-sends the call's network parameters with one field changed. The change is made in a copy, so
// the caller's parameters keep their own mode and a later call with farMute false puts it back.
// The all-calls id -1 is not accepted here.
void CVPMMSGHandlerSIP::SetFarMute(int callId, const VOICE_PARAM* params, bool farMute, int)
{
    if (callId == -1 || params == nullptr) {
        return;
    }
    VOICE_PARAM copy;
    memcpy(&copy, params, sizeof(copy));
    if (farMute) {
        copy.iAudioSendRecvMode = 1;
    }
    PostMSGToVPMEx(VPM_MSG_NETWORK, callId, 1, sizeof(copy), &copy);
}
