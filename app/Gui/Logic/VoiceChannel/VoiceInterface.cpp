// Exported interface of the voice channel: each function forwards to the
// voice manager.
#include "VoiceChannel/VoiceManager.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

const int kLogModule = 38;

CVoiceManager& vm()
{
    return CVoiceManager::GetInstance();
}

}  // namespace

// Opens the idle channel and registers the handlers for timers, wireless headset and Bluetooth
// status, so none of those messages reach this module before it has run.
void voice_Init()
{
    vm().Init();
}

// The setting is read again on each call and nothing is cached, so a change takes effect at the
// next key press or channel choice.
bool voice_IsCallCenterMode()
{
    return configParser_GetConfigInt("HeadsetTrainingSwitch") != 0;
}

// CHANNEL_AUTO and CHANNEL_TALK are requests that the manager resolves to a concrete channel from
// the session, ring, headset and hook state.
void voice_SwitchChannel(CHANNEL_MODE mode)
{
    vm().SwitchChannel(mode);
}

CHANNEL_MODE voice_GetCurrentChannel()
{
    return vm().GetCurrentChannel();
}

bool voice_GetHandsetStatus()
{
    return vm().GetHandsetStatus();
}

bool voice_GetHandfreeStatus()
{
    return vm().GetHandfreeStatus();
}

bool voice_GetHeadsetStatus()
{
    return vm().GetHeadsetStatus();
}

bool voice_IsBluetoothMode()
{
    return vm().IsBluetoothMode();
}

bool voice_IsChannelKey(int key)
{
    return vm().IsChannelKey(key);
}

// A false result does not mean that nothing happened: a key that is no channel key may already
// have been passed to PlayDTMF by the manager.
bool voice_OnChannelKeyPress(int key)
{
    return vm().OnChannelKeyPress(key);
}

void voice_SetVolume(int level, VOLUME_TYPE kind, bool store)
{
    vm().GetVolumeManager().SetVolume(level, kind, store);
}

int voice_GetVolume(VOLUME_TYPE kind)
{
    return vm().GetVolumeManager().GetVolume(kind);
}

void voice_PlayTone(TONE_TYPE tone, int durationMs, CHANNEL_MODE channel, int value)
{
    vm().PlayTone(tone, durationMs, channel, value);
}

// Same path as voice_PlayTone, with the last argument fixed at 1.
void voice_PlayToneInTalk(TONE_TYPE tone, int durationMs, CHANNEL_MODE channel)
{
    vm().PlayTone(tone, durationMs, channel, 1);
}

void voice_StopTone(TONE_TYPE tone)
{
    vm().StopTone(tone);
}

void voice_StopToneInTalk(TONE_TYPE tone)
{
    vm().StopTone(tone);
}

void voice_PlayRing(const std::string& path)
{
    vm().PlayRing(path);
}

void voice_PlayDefaultRing()
{
    vm().PlayDefaultRing();
}

void voice_StopRing()
{
    vm().StopRing(false);
}

// Differs from voice_StopRing only in passing true to the manager's StopRing.
void voice_StopRingInMenu()
{
    vm().StopRing(true);
}

bool voice_IsPlayingRing()
{
    return vm().IsPlayingRing();
}

bool voiceIsRingHeadset()
{
    return vm().IsRingHeadset();
}

bool voice_IsRingFile(const std::string& path)
{
    return vm().IsRingFile(path);
}

void voice_PlayDTMF(int key, bool force)
{
    vm().PlayDTMF(key, force);
}

void voice_SendRemoteDTMF(int callId, int digit, DTMF_DIR dir)
{
    vm().SendRemoteDTMF(callId, digit, dir);
}

// media must point to a VOICE_PARAM, because the manager copies that many bytes from it. A null
// pointer is logged and the call is not started.
void voice_StartTalk(int callId, void* media, bool flag, int value)
{
    vm().StartTalk(callId, media, flag, value);
}

void voice_StopTalk(int callId)
{
    vm().StopTalk(callId);
}

// The media pointer comes first here, the reverse of voice_StartTalk. The manager also refreshes
// its stored copy of the call's parameters if the network set-up succeeds.
void voice_ResetTalk(void* media, int callId)
{
    app_log(kLogModule, APP_LOG_INFO, "[voice_ResetTalk] iCallID=%d\n", callId);
    vm().ResetTalk(media, callId);
}

// Sets up the network only: unlike voice_ResetTalk, it leaves the manager's stored parameters and
// the volume alone. False also means that there is no media handler.
bool voice_SetupNetwork(int callId, void* media)
{
    return vm().SetupNetwork(callId, media);
}

void voice_SetdownNetwork(int callId)
{
    vm().SetdownNetwork(callId);
}

void voice_SetFarMute(int callId, void* media, bool farMute)
{
    app_log(kLogModule, APP_LOG_INFO, "[voice_SetFarMute] iCallID=%d bFarMute=%d\n", callId, farMute ? 1 : 0);
    vm().SetFarMute(callId, media, farMute);
}

void voice_Hold(int callId)
{
    vm().SetCallHold(callId);
}

void voice_StartConf(int count, int* callIds, int value, bool flag)
{
    vm().StartConf(count, callIds, value, flag);
}

void voice_StopConf(int count, int* callIds, int value)
{
    vm().StopConf(count, callIds, value);
}

void voice_SetMuteVoice(int callId, bool mute)
{
    vm().SetMuteVoice(callId, mute);
}

void voice_SetMute(MUTE_TYPE type, int value)
{
    vm().SetMute(type, value);
}

int voice_GetMute(MUTE_TYPE type)
{
    return vm().GetMute(type);
}

void voice_SetConfMode(bool on)
{
    vm().SetConfMode(on);
}

void voice_SetPSTNMode(bool on)
{
    vm().SetPSTNMode(on);
}

void voice_SetPSTNBusy(bool busy)
{
    vm().SetPSTNBusy(busy);
}

void voice_EnterEchoTest()
{
    vm().EnterEchoTest();
}

// The manager also clears its headset flag here, so the next channel choice no longer prefers the
// headset on that ground.
void voice_ExitEchoTest()
{
    vm().ExitEchoTest();
}

void voice_RecordEchoTest()
{
    vm().RecordEchoTest();
}

void voice_PlayEchoTest()
{
    vm().PlayEchoTest();
}

// A preview of -1 toggles, 0 switches off and other values switch on. False means that it was
// refused because a call is active.
bool voice_PreviewVideo(int preview, QEL_BaseHelper::chRect rect)
{
    return vm().PreviewVideo(preview, rect);
}

void voice_ResizeVideoRect(int callId, void* rect)
{
    vm().ResizeVideoRect(callId, rect);
}

void voice_SetMuteVideo(int callId, bool mute)
{
    vm().SetMuteVideo(callId, mute);
}

void voice_ResendIFrame(int callId)
{
    vm().ResendIFrame(callId);
}

void voice_PlayVideo(const std::string& path)
{
    vm().PlayVideo(path);
}

void voice_PauseVideo()
{
    vm().PauseVideo();
}

void voice_StopVideo()
{
    vm().StopVideo();
}

// A second insert replaces the wireless headset object already held, whatever its port.
void voice_EHSInsert(int port)
{
    vm().EHSInsert(port);
}

void voice_EHSRemove(int port)
{
    vm().EHSRemove(port);
}

void voice_CloseEHS()
{
    vm().CloseEHS();
}

void voice_SwitchEHSStatus()
{
    vm().SwitchEHSStatus();
}

// Gives -1 when no wireless headset is present, so callers must check before using the result as a
// port.
int voice_GetEHSIndex()
{
    return vm().GetEHSIndex();
}

void voice_EHSOnKeyPressed()
{
    vm().EHSOnKeyPressed();
}

// Returns 1 when the tone timer, the wireless headset or the media handler recognised the timer
// id, and 0 otherwise.
int voice_ProcessTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    return vm().OnTimer(msg.wParam) ? 1 : 0;
}

// Registered for the whole message range from insert to remove, so both ids are tested explicitly
// and another id in the range is ignored. The port number travels in wParam.
int voice_OnEXPStatusChange(QEL_MsgQueueHelper::msgObject& msg)
{
    const int port = static_cast<int>(static_cast<intptr_t>(msg.wParam));
    if (msg.message == VOICE_MSG_EHS_INSERT) {
        voice_EHSInsert(port);
    } else if (msg.message == VOICE_MSG_EHS_REMOVE) {
        voice_EHSRemove(port);
    }
    return 0;
}

int voice_OnBTHSMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    // Only the value 1 means connected; every other value is taken as disconnected. A repeated
    // status is dropped by the manager.
    vm().SetBTHSStatus(msg.wParam == 1);
    return 0;
}
