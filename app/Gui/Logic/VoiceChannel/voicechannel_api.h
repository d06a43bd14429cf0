// The voice channel (libAudioPath) as the rest of the phone uses it. Every
// function runs on the main thread "app_phoneCore".
#pragma once

#include <string>

#include "VoiceChannel/VoiceTypes.h"
#include "qel/msgqueue.h"
#include "qel/rect.h"

// Messages the voice channel handles (registered by voice_Init).
enum {
    VOICE_MSG_EHS_INSERT = 0x40004,  // wireless headset adapter ready, wParam port
    VOICE_MSG_EHS_REMOVE = 0x40005,  // wireless headset adapter unplugged, wParam port
    VOICE_MSG_BTHS_STATUS = 2646,    // Bluetooth headset connected (wParam 1) or gone
};

// ---- start-up and state
void voice_Init();
// Call-centre mode: two-headset training ("HeadsetTrainingSwitch").
bool voice_IsCallCenterMode();
void voice_SwitchChannel(CHANNEL_MODE mode);
CHANNEL_MODE voice_GetCurrentChannel();
bool voice_GetHandsetStatus();   // handset off hook
bool voice_GetHandfreeStatus();  // hands-free on
bool voice_GetHeadsetStatus();   // headset selected
bool voice_IsBluetoothMode();    // Bluetooth headset connected and on the headset path
bool voice_IsChannelKey(int key);
// A key event for the audio path; true when it was a channel key and handled.
bool voice_OnChannelKeyPress(int key);

// ---- volumes (levels 0 to 15)
void voice_SetVolume(int level, VOLUME_TYPE kind, bool store);
int voice_GetVolume(VOLUME_TYPE kind);

// ---- tones, rings and DTMF
void voice_PlayTone(TONE_TYPE tone, int durationMs, CHANNEL_MODE channel, int value);
void voice_PlayToneInTalk(TONE_TYPE tone, int durationMs, CHANNEL_MODE channel);
// -1 stops whichever tone plays.
void voice_StopTone(TONE_TYPE tone);
void voice_StopToneInTalk(TONE_TYPE tone);
void voice_PlayRing(const std::string& path);
void voice_PlayDefaultRing();
void voice_StopRing();
// Ends a ring preview of a menu; an incoming call's ring stays on.
void voice_StopRingInMenu();
bool voice_IsPlayingRing();
bool voiceIsRingHeadset();
// Whether a file is a ring the voice engine plays (G.711 mu-law WAV, mono, 8 kHz).
bool voice_IsRingFile(const std::string& path);
void voice_PlayDTMF(int key, bool force);
void voice_SendRemoteDTMF(int callId, int digit, DTMF_DIR dir);

// ---- call media (media points to a caller-owned VOICE_PARAM)
void voice_StartTalk(int callId, void* media, bool flag, int value);
void voice_StopTalk(int callId);
void voice_ResetTalk(void* media, int callId);
bool voice_SetupNetwork(int callId, void* media);
void voice_SetdownNetwork(int callId);
void voice_SetFarMute(int callId, void* media, bool farMute);
void voice_Hold(int callId);
void voice_StartConf(int count, int* callIds, int value, bool flag);
void voice_StopConf(int count, int* callIds, int value);
void voice_SetMuteVoice(int callId, bool mute);
void voice_SetMute(MUTE_TYPE type, int value);
int voice_GetMute(MUTE_TYPE type);
void voice_SetConfMode(bool on);
void voice_SetPSTNMode(bool on);
void voice_SetPSTNBusy(bool busy);
void voice_EnterEchoTest();
void voice_ExitEchoTest();
void voice_RecordEchoTest();
void voice_PlayEchoTest();

// ---- video (this phone has none: the engine layer only reports it)
bool voice_PreviewVideo(int preview, QEL_BaseHelper::chRect rect);
void voice_ResizeVideoRect(int callId, void* rect);
void voice_SetMuteVideo(int callId, bool mute);
void voice_ResendIFrame(int callId);
void voice_PlayVideo(const std::string& path);
void voice_PauseVideo();
void voice_StopVideo();

// ---- wireless headset on an expansion port
void voice_EHSInsert(int port);
void voice_EHSRemove(int port);
void voice_CloseEHS();
void voice_SwitchEHSStatus();
int voice_GetEHSIndex();  // -1 when none
void voice_EHSOnKeyPressed();

// ---- message handlers (registered by voice_Init)
int voice_ProcessTimer(QEL_MsgQueueHelper::msgObject& msg);
int voice_OnEXPStatusChange(QEL_MsgQueueHelper::msgObject& msg);
int voice_OnBTHSMSG(QEL_MsgQueueHelper::msgObject& msg);
