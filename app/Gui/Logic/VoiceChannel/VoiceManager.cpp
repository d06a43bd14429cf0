// Voice manager: start-up, channel selection, Bluetooth headset path and call
// media. Tones and rings are in VoiceTone.cpp, channel keys and the wireless
// headset in VoiceHeadset.cpp.
#include "VoiceChannel/VoiceManager.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cstring>

#include "CommonUnits/commonunits_status.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/input.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

const int kLogModule = 38;
const char* const kWarnSource = "VoiceManager";
const int kHeadsetLamp = 32;
const int kHeadsetStatus = 17;

bool keyIsNonZero(const char* key)
{
    return configParser_GetConfigInt(key) != 0;
}

}  // namespace

// The object is built at the first call. The constructor creates the media handler but opens no
// channel and reads no hook state; Init does that.
CVoiceManager& CVoiceManager::GetInstance()
{
    static CVoiceManager s_instance;
    return s_instance;
}

CVoiceManager::CVoiceManager()
    : m_volume(*this),
      m_pHandler(new CVPMMSGHandlerSIP),
      m_bHandsetOffHook(false),
      m_bHeadset(false),
      m_bHandfree(false),
      m_iGroupFromHeadset(0),
      m_eCurrentChannel(CHANNEL_IDLE),
      m_bTonePlaying(false),
      m_iToneTimer(0),
      m_iCurrentTone(-1),
      m_bRingPlaying(false),
      m_bPreviewVideo(false),
      m_bBTHSConnected(false),
      m_bHandlersRegistered(false)
{
}

CVoiceManager::~CVoiceManager() = default;

// ---------------------------------------------------------------- start-up

void CVoiceManager::Init()
{
    // The headset tone volume is set to 0 before the digit is played, and m_volume applies the
    // volume again only after the last channel. Changing that order would play the digit at
    // another level.
    if (m_pHandler) {
        m_pHandler->OpenChannel(REAL_CHANNEL_HEADSET);
        m_pHandler->SetVolumeToVPM(VOLUME_TONE_HEADSET, 0);
        m_pHandler->PlayDTMF('1');
        m_pHandler->OpenChannel(REAL_CHANNEL_HANDSET);
        m_pHandler->OpenChannel(REAL_CHANNEL_HANDFREE);
        m_pHandler->OpenChannel(REAL_CHANNEL_NONE);
        m_volume.SetVolume(false);
    }
    ResetEngine();

    if (m_pHandler) {
        // The two keys read in opposite senses: 1 means headset in use, 0 means handset lifted.
        // ReadKeyState gives -1 on failure, which matches neither, so both flags then become
        // false.
        m_bHeadset = ReadKeyState(m_pHandler->GetHeadsetCode()) == 1;
        m_bHandsetOffHook = ReadKeyState(m_pHandler->GetHandsetCode()) == 0;
    }
    // Must follow the key reads, because OpenIdleChannel chooses between headset and handset by
    // m_bHeadset.
    SwitchChannel(CHANNEL_IDLE);
    if (m_bHeadset) {
        SetHeadsetStatusIcon(true);
    }

    // A second Init reopens the channels and reads the keys again, but the flag keeps the handlers
    // from being registered twice.
    if (!m_bHandlersRegistered) {
        m_bHandlersRegistered = true;
        QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, voice_ProcessTimer);
        QelMsgHandler_RegisterMsgHandle(VOICE_MSG_EHS_INSERT, VOICE_MSG_EHS_REMOVE, voice_OnEXPStatusChange);
        QelMsgHandler_RegisterMsgHandle(VOICE_MSG_BTHS_STATUS, VOICE_MSG_BTHS_STATUS, voice_OnBTHSMSG);
    }
}

// Reads the present state of one key from the input device instead of waiting for an event.
// Returns 1 for down, 0 for up and -1 if the code is out of range, there is no handler, or the
// device cannot be opened or read.
int CVoiceManager::ReadKeyState(int keyCode)
{
    // The bitmap below holds 256 bytes, that is 2048 key bits, so valid codes are 0 to 2047.
    // Without this check the index in the last line could leave the array.
    if (keyCode < 0 || keyCode >= 256 * 8 || !m_pHandler) {
        return -1;
    }
    const char* device = m_pHandler->GetKeyboardDeviceName();
    const std::string path = platform::devicePath(device);
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        app_log(kLogModule, APP_LOG_WARNING, "Fail Open Keyboad Device(%s)", device);
        return -1;
    }
    // 256 / 4 gives 64 words of 32 bits, or 256 bytes. The size passed to EVIOCGKEY comes from
    // sizeof, so the two stay in step.
    uint32_t bitmap[256 / 4];
    memset(bitmap, 0, sizeof(bitmap));
    int result = platform::inputDeviceIoctl(fd, EVIOCGKEY(sizeof(bitmap)), bitmap);
    // Closed before the result is tested, so the failure path does not leak the descriptor.
    close(fd);
    if (result < 0) {
        app_log(kLogModule, APP_LOG_WARNING, "Fail Read Keyboad Device(%s)", device);
        return -1;
    }
    // Picks the word, then the bit. Code 100 is in word 100 / 32 = 3 at bit 100 % 32 = 4.
    return (bitmap[keyCode / 32] >> (keyCode % 32)) & 1u;
}

void CVoiceManager::SetHeadsetStatusIcon(bool on)
{
    if (on) {
        CommonUnits_AddStatus(kHeadsetStatus, "");
    } else {
        CommonUnits_RemoveStatus(kHeadsetStatus);
    }
}

// Forgets the stored calls together with the engine state. PreviewVideo takes a non-empty map as a
// call in progress, so entries left behind would keep blocking the preview.
void CVoiceManager::ResetEngine()
{
    if (m_pHandler) {
        m_pHandler->ResetVPM();
    }
    m_mapActiveCalls.clear();
}

// ---------------------------------------------------------------- channels

void CVoiceManager::SwitchChannel(CHANNEL_MODE mode)
{
    switch (mode) {
    case CHANNEL_AUTO:
        // Recurses once at most, since neither CHANNEL_TALK nor CHANNEL_IDLE leads back to
        // CHANNEL_AUTO.
        SwitchChannel(talkLogic_SessionExist(false) ? CHANNEL_TALK : CHANNEL_IDLE);
        break;
    case CHANNEL_IDLE:
        OpenIdleChannel();
        break;
    case CHANNEL_RING:
        OpenRingChannel();
        break;
    case CHANNEL_HANDSET:
        OpenHandset();
        break;
    case CHANNEL_HANDFREE:
    case CHANNEL_HANDFREE_MUTE:
    case CHANNEL_HANDFREE_2:
        OpenHandfree(mode);
        break;
    case CHANNEL_HEADSET:
        // Selecting the headset this way does not open the wireless headset, because openEHS is
        // false. SwitchEHSStatus does that separately.
        OpenHeadset(false, false);
        break;
    case CHANNEL_2HEADSET:
        OpenHeadset(false, true);
        break;
    case CHANNEL_GROUP:
        SetGroup(false);
        break;
    case CHANNEL_TALK:
        // A ring that is still playing keeps the ring path; the talk path is chosen only when no
        // ring plays.
        if (m_bRingPlaying) {
            OpenRingChannel();
        } else {
            OpenChosenChannel(true);
        }
        break;
    default:
        break;
    }
}

// Idle is a logical state over a real path: the headset or handset is opened underneath, while
// m_eCurrentChannel reads CHANNEL_IDLE. Other code relies on this by testing for CHANNEL_IDLE
// together with m_bHeadset.
void CVoiceManager::OpenIdleChannel()
{
    // The engine is reset only when another channel is left, so selecting idle again does not
    // reset it.
    if (m_eCurrentChannel != CHANNEL_IDLE) {
        ResetEngine();
    }
    const bool prior = keyIsNonZero("HeadsetPriorSwitch");
    const bool last = keyIsNonZero("LastHeadSet");
    app_log(kLogModule, APP_LOG_INFO, "[CVoiceManager::OpenIdleChannel] [%d][%d][%d]\n", m_bHeadset ? 1 : 0,
            prior ? 1 : 0, last ? 1 : 0);
    // Set before the path opens, because OpenHeadset and OpenHandset return early if their own
    // channel is already current and would then skip the real channel.
    m_eCurrentChannel = CHANNEL_IDLE;
    if (m_bHeadset) {
        OpenHeadset(false, false);
    } else if (prior && last) {
        OpenHeadset(true, false);
    } else {
        OpenHandset();
    }
    // The opener has just stored its own channel mode, so idle is put back before the icon is
    // updated.
    m_eCurrentChannel = CHANNEL_IDLE;
    talkUI_UpdateChannelIcon();
}

void CVoiceManager::OpenRingChannel()
{
    REAL_CHANNEL real = REAL_CHANNEL_HANDFREE;
    const int ringer = configParser_GetConfigInt("RingerDevice");
    // Without the headset flag, RingerDevice is ignored and the ring goes to hands-free. With it,
    // 1 rings in the headset alone and 2 uses the real headset group channel.
    if ((ringer == 1 || ringer == 2) && m_bHeadset) {
        ledlamp::ledlamp_PostEvent(kHeadsetLamp, true);
        real = ringer == 2 ? REAL_CHANNEL_GROUP_HEADSET : REAL_CHANNEL_HEADSET;
    }
    // Clears a hands-free flag left on from before. The hands-free key toggles this flag, so with
    // it false the next press turns it on and opens hands-free.
    if (talkLogic_IsAllSessionRinging() && m_bHandfree) {
        SetHandfreeStatus(false);
    }
    m_eCurrentChannel = CHANNEL_RING;
    OpenRealChannel(real);
    talkUI_UpdateChannelIcon();
}

// Leaves m_bHeadset as it is, unlike OpenHandfree. A headset in use therefore stays selected while
// the handset is lifted, and its key can bring it back.
void CVoiceManager::OpenHandset()
{
    if (m_eCurrentChannel == CHANNEL_HANDSET) {
        qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] current channel is already handset!");
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "[CVoiceManager::OpenHandset]\n");
    m_eCurrentChannel = CHANNEL_HANDSET;
    SetHandfreeStatus(false);
    if (!TestMode_IsTestRunning()) {
        ledlamp::ledlamp_PostEvent(kHeadsetLamp, false);
    }
    OpenRealChannel(REAL_CHANNEL_HANDSET);
    talkUI_UpdateChannelIcon();
}

// Serves the three hands-free modes. It deselects the headset, so later choices by m_bHeadset do
// not return to it until its key or OpenHeadset sets the flag again.
void CVoiceManager::OpenHandfree(CHANNEL_MODE mode)
{
    if (mode == m_eCurrentChannel) {
        app_log(kLogModule, APP_LOG_WARNING, "[Warning] current channel is already handfree!\n");
        // The hands-free key may have toggled the flag before this call, so it is set again even
        // if the channel does not change.
        SetHandfreeStatus(true);
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "[CVoiceManagerOpenHandfree] eChannel=%d\n", static_cast<int>(mode));
    m_eCurrentChannel = mode;
    m_bHeadset = false;
    SetHandfreeStatus(true);
    if (!TestMode_IsTestRunning()) {
        ledlamp::ledlamp_PostEvent(kHeadsetLamp, false);
    }
    SetHeadsetStatusIcon(false);
    if (mode == CHANNEL_HANDFREE_MUTE) {
        OpenRealChannel(REAL_CHANNEL_HANDFREE_MUTE);
    } else if (mode == CHANNEL_HANDFREE_2) {
        OpenRealChannel(REAL_CHANNEL_HANDFREE_2);
    } else {
        OpenRealChannel(REAL_CHANNEL_HANDFREE);
    }
    talkUI_UpdateChannelIcon();
}

// openEHS asks to open the wireless headset as well, and twoHeadsets selects the two-headset path.
// Success sets m_bHeadset, so callers need not do so first.
void CVoiceManager::OpenHeadset(bool openEHS, bool twoHeadsets)
{
    // Each check covers its own mode only, so changing from one headset to two, or back, passes
    // both and reopens the real channel.
    if (!twoHeadsets && m_eCurrentChannel == CHANNEL_HEADSET) {
        qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] current channel is already headset!");
        return;
    }
    if (twoHeadsets && m_eCurrentChannel == CHANNEL_2HEADSET) {
        app_log(kLogModule, APP_LOG_WARNING, "[Warning] current channel is already 2headset!\n");
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "[CVoiceManager::OpenHeadset] b2HeadsetMode = %d\n", twoHeadsets ? 1 : 0);
    m_eCurrentChannel = twoHeadsets ? CHANNEL_2HEADSET : CHANNEL_HEADSET;
    SetHandfreeStatus(false);
    m_bHeadset = true;
    // The wireless headset is opened only while a session exists. Using the headset path on an
    // idle phone leaves it alone.
    if (openEHS && m_pEHS && talkLogic_SessionExist(false)) {
        m_pEHS->Open(false);
    }
    if (!TestMode_IsTestRunning()) {
        ledlamp::ledlamp_PostEvent(kHeadsetLamp, true);
    }
    SetHeadsetStatusIcon(true);
    OpenRealChannel(twoHeadsets ? REAL_CHANNEL_2HEADSET : REAL_CHANNEL_HEADSET);
    talkUI_UpdateChannelIcon();
    // Read first so that the setting is written only when it changes. OpenIdleChannel uses it to
    // go back to the headset, and CloseHeadsetOnIdle clears it.
    if (configParser_GetConfigInt("LastHeadSet") == 0) {
        configParser_SetConfigInt("LastHeadSet", 1);
    }
}

// Works as a toggle unless forceToOpen is set. m_iGroupFromHeadset remembers where the group came
// from: it picks the real group channel on opening and the channel to return to on cancelling.
void CVoiceManager::SetGroup(bool forceToOpen)
{
    const bool cancel = m_eCurrentChannel == CHANNEL_GROUP;
    app_log(kLogModule, APP_LOG_INFO, "[CVoiceManager::SetGroup] bForceToOpen=%d, bCancel=%d\n", forceToOpen ? 1 : 0,
            cancel ? 1 : 0);
    if (IsBluetoothMode()) {
        app_log(kLogModule, APP_LOG_WARNING, "Not support group mode while channel is bluetooth headset\n");
        return;
    }
    // Call-centre mode has no group channel. The request adds the second headset when one is in
    // use and is ignored on any other channel.
    if (voice_IsCallCenterMode()) {
        if (m_eCurrentChannel == CHANNEL_HEADSET) {
            OpenHeadset(false, true);
        }
        return;
    }
    if (cancel && !forceToOpen) {
        if (m_iGroupFromHeadset == 0) {
            OpenHandset();
        } else {
            OpenHeadset(false, false);
        }
        talkUI_UpdateChannelIcon();
        return;
    }
    // The current channel decides the origin first; the hook state counts only if that is neither
    // handset nor headset. With the handset down as well, there is nothing to group with and the
    // state stays unchanged.
    if (m_eCurrentChannel == CHANNEL_HANDSET) {
        m_iGroupFromHeadset = 0;
    } else if (m_eCurrentChannel == CHANNEL_HEADSET) {
        m_iGroupFromHeadset = 1;
    } else if (m_bHandsetOffHook) {
        m_iGroupFromHeadset = 0;
    } else {
        qelWarningMessage(0, kWarnSource, __LINE__, "[VOICE] Invalid to open group!");
        return;
    }
    SetHandfreeStatus(true);
    m_eCurrentChannel = CHANNEL_GROUP;
    OpenRealChannel(m_iGroupFromHeadset != 0 ? REAL_CHANNEL_GROUP_HEADSET : REAL_CHANNEL_GROUP_HANDSET);
    talkUI_UpdateChannelIcon();
}

// Passes false, so outside call-centre mode a lifted handset is not considered: the tone goes to
// the headset if selected, otherwise to hands-free.
void CVoiceManager::OpenToneChannelOnIdle()
{
    OpenChosenChannel(false);
}

// Chooses by priority: headset, then the lifted handset if allowed, then hands-free. In
// call-centre mode the handset is never chosen alone; with the headset selected, a lifted handset
// gives the two-headset path.
void CVoiceManager::OpenChosenChannel(bool handsetWhenLifted)
{
    if (voice_IsCallCenterMode()) {
        if (m_bHeadset) {
            OpenHeadset(false, m_bHandsetOffHook);
        } else {
            OpenHandfree(CHANNEL_HANDFREE);
        }
    } else if (m_bHeadset) {
        OpenHeadset(false, false);
    } else if (handsetWhenLifted && m_bHandsetOffHook) {
        OpenHandset();
    } else {
        OpenHandfree(CHANNEL_HANDFREE);
    }
}

// LastHeadSet and m_bHeadset must both be cleared before idle is selected. Otherwise
// OpenIdleChannel could open the headset again from either one.
void CVoiceManager::CloseHeadsetOnIdle()
{
    if (configParser_GetConfigInt("LastHeadSet") != 0) {
        configParser_SetConfigInt("LastHeadSet", 0);
    }
    m_bHeadset = false;
    SwitchChannel(CHANNEL_IDLE);
}

// Common last step of the channel openers: the volume is applied after the path has changed.
// Without a handler only the logical state of the caller changes.
void CVoiceManager::OpenRealChannel(REAL_CHANNEL channel)
{
    if (!m_pHandler) {
        return;
    }
    m_pHandler->OpenChannel(channel);
    m_volume.SetVolume(false);
}

// Changes the flag only; opening or closing the path is left to the caller.
void CVoiceManager::SetHandfreeStatus(bool on)
{
    if (m_bHandfree == on) {
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "[VOICE] SetHandfreeStatus = %d\n", on ? 1 : 0);
    m_bHandfree = on;
}

// Tests the real channel, not m_eCurrentChannel, so an idle phone with the headset path open also
// counts. A group with the headset uses another real channel and does not.
bool CVoiceManager::IsBluetoothMode() const
{
    return m_bBTHSConnected && m_pHandler && m_pHandler->GetRealChannel() == REAL_CHANNEL_HEADSET;
}

void CVoiceManager::SetBTHSStatus(bool connected)
{
    // Repeated reports stop here, so the path is not reopened nor the channel changed twice for
    // one connection.
    if (connected == m_bBTHSConnected) {
        return;
    }
    m_bBTHSConnected = connected;
    // The new status is already stored, but the path needs changing only if the headset channel is
    // the one open now.
    if (!m_pHandler || m_pHandler->GetRealChannel() != REAL_CHANNEL_HEADSET) {
        return;
    }
    if (connected) {
        // The headset path is sent again, now as the Bluetooth one.
        m_pHandler->SetRealChannel(REAL_CHANNEL_NONE);
        OpenRealChannel(REAL_CHANNEL_HEADSET);
    } else if (m_bHeadset) {
        SetHeadsetStatusIcon(false);
        // Cleared before the switch, because CHANNEL_AUTO leads to choices that test m_bHeadset
        // first. During a talk with the handset down, the result outside call-centre mode is
        // hands-free.
        m_bHeadset = false;
        SwitchChannel(CHANNEL_AUTO);
    }
}

// ---------------------------------------------------------------- call media

void CVoiceManager::StartTalk(int callId, void* params, bool flag, int value)
{
    if (!m_pHandler) {
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "CVoiceManager::StartTalk iCallID=[0x%x]\n", static_cast<unsigned>(callId));
    if (params == nullptr) {
        app_log(kLogModule, APP_LOG_ERR, "CVoiceManager::StartTalk: no media parameters for call %d\n", callId);
        return;
    }
    // Switches off a running preview before the call starts. A request to switch off is never
    // refused, even if other calls are active; without a running preview it does nothing.
    PreviewVideo(0, QEL_BaseHelper::chRect(160, 32, 640, 400));
    m_pHandler->StartTalk(callId, params, flag, value, 0);
    // The caller's record may be gone once the call is set up: keep a copy.
    VOICE_PARAM copy;
    memcpy(&copy, params, sizeof(copy));
    // From here the call counts as active, which blocks the preview. Starting again with the same
    // id replaces the stored parameters.
    m_mapActiveCalls[callId] = copy;
    m_volume.SetVolume(true);
}

void CVoiceManager::StopTalk(int callId)
{
    if (!m_pHandler) {
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "CVoiceManager::StopTalk iCallID=[0x%x]\n", static_cast<unsigned>(callId));
    m_pHandler->StopTalk(callId, false);
    // Erasing an unknown id has no effect, so stopping a call twice does no harm to the map.
    m_mapActiveCalls.erase(callId);
}

void CVoiceManager::ResetTalk(void* params, int callId)
{
    if (!m_pHandler) {
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "CVoiceManager::ResetTalk iCallID=[0x%x]\n", static_cast<unsigned>(callId));
    const VOICE_PARAM* media = static_cast<const VOICE_PARAM*>(params);
    // The stored copy changes only if the new set-up succeeds, and only for a call already in the
    // map. A reset never adds a call; the volume is applied in either case.
    if (m_pHandler->SetupNetwork(callId, media, 0)) {
        auto it = m_mapActiveCalls.find(callId);
        if (it != m_mapActiveCalls.end()) {
            memcpy(&it->second, media, sizeof(VOICE_PARAM));
        }
    }
    m_volume.SetVolume(true);
}

bool CVoiceManager::SetupNetwork(int callId, void* params)
{
    return m_pHandler && m_pHandler->SetupNetwork(callId, static_cast<const VOICE_PARAM*>(params), 0);
}

void CVoiceManager::SetdownNetwork(int callId)
{
    if (m_pHandler) {
        m_pHandler->SetdownNetwork(callId);
    }
}

void CVoiceManager::SetFarMute(int callId, void* params, bool farMute)
{
    if (m_pHandler) {
        m_pHandler->SetFarMute(callId, static_cast<const VOICE_PARAM*>(params), farMute, 0);
    }
}

void CVoiceManager::SetCallHold(int callId)
{
    if (m_pHandler) {
        m_pHandler->SetCallHold(callId);
    }
}

void CVoiceManager::StartConf(int count, int* callIds, int value, bool flag)
{
    if (m_pHandler) {
        m_pHandler->StartConf(count, callIds, value, flag);
    }
}

void CVoiceManager::StopConf(int count, int* callIds, int value)
{
    if (m_pHandler) {
        m_pHandler->StopConf(count, callIds, value);
    }
}

void CVoiceManager::SetMuteVoice(int callId, bool mute)
{
    if (!m_pHandler) {
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "SetMuteVoice iCallID=%d bMute=%d\n", callId, mute ? 1 : 0);
    m_pHandler->SetMuteVoice(callId, mute);
}

void CVoiceManager::SetMute(MUTE_TYPE, int) {}

int CVoiceManager::GetMute(MUTE_TYPE) const
{
    return 0;
}

void CVoiceManager::SetConfMode(bool on)
{
    if (m_pHandler) {
        m_pHandler->SetConfMode(on, QEL_BaseHelper::chRect(0, 0, 640, 480));
    }
}

void CVoiceManager::SetPSTNMode(bool) {}

void CVoiceManager::SetPSTNBusy(bool) {}

void CVoiceManager::EnterEchoTest()
{
    if (m_pHandler) {
        m_pHandler->EnterEchoTest();
    }
}

void CVoiceManager::ExitEchoTest()
{
    // Cleared even without a handler. The current channel is not switched here.
    m_bHeadset = false;
    if (m_pHandler) {
        m_pHandler->ExitEchoTest();
    }
}

void CVoiceManager::RecordEchoTest()
{
    if (m_pHandler) {
        m_pHandler->RecordEchoTest();
    }
}

void CVoiceManager::PlayEchoTest()
{
    if (m_pHandler) {
        m_pHandler->PlayEchoTest();
    }
}

// Returns true when the preview is in the requested state afterwards. With a call active and the
// preview off, -1 would toggle it on and gives false, while 0 gives true.
bool CVoiceManager::PreviewVideo(int preview, QEL_BaseHelper::chRect rect)
{
    app_log(kLogModule, APP_LOG_INFO, "PreviewVideo iPreview=%d\n", preview);
    const bool callsActive = !m_mapActiveCalls.empty();
    // Any request that would switch the preview on is refused during calls.
    const bool switchesOn = preview == -1 ? !m_bPreviewVideo : preview != 0;
    if (callsActive && switchesOn) {
        return false;
    }
    bool wanted;
    if (preview == -1) {
        wanted = !m_bPreviewVideo;
    } else {
        wanted = preview != 0;
        // Already in the requested state: the handler is not called, so a different rect passed
        // with the same state is not applied.
        if (wanted == m_bPreviewVideo) {
            return true;
        }
    }
    m_bPreviewVideo = wanted;
    if (m_pHandler) {
        m_pHandler->PreviewVideo(wanted, rect);
    }
    return true;
}

void CVoiceManager::ResizeVideoRect(int callId, void* rect)
{
    if (m_pHandler) {
        m_pHandler->ResizeVideoRect(callId, rect);
    }
}

void CVoiceManager::SetMuteVideo(int callId, bool mute)
{
    if (m_pHandler) {
        m_pHandler->SetMuteVideo(callId, mute);
    }
}

void CVoiceManager::ResendIFrame(int callId)
{
    if (m_pHandler) {
        m_pHandler->ResendIFrame(callId);
    }
}

void CVoiceManager::PlayVideo(const std::string&) {}

void CVoiceManager::PauseVideo() {}

void CVoiceManager::StopVideo() {}

// ---------------------------------------------------------------- timers

bool CVoiceManager::OnTimer(QEL_WPARAM id)
{
    // The id is offered to one owner after another: the manager's tone timer, the wireless headset
    // if present, then the media handler. The first to recognise it ends the search.
    if (id == ToneTimerId()) {
        StopTone(-1);
        return true;
    }
    if (m_pEHS && m_pEHS->OnTimer(id)) {
        return true;
    }
    return m_pHandler && m_pHandler->OnTimer(id);
}
