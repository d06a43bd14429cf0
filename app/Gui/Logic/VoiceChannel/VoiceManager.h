// Owner of the phone's audio path on the main thread: the logical channel in
// use, the hook switch, headset and hands-free state, tones, rings, DTMF,
// headsets and call media; every choice of a logical channel becomes one
// physical path of the voice engine.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "VoiceChannel/VPMMSGHandler.h"
#include "VoiceChannel/VoiceTypes.h"
#include "VoiceChannel/VolumeManager.h"
#include "VoiceChannel/WirelessHeadset.h"
#include "qel/rect.h"

// Channels to return to when a tone or a ring ends (0: nothing to resume).
class CChannelForResume {
public:
    static CChannelForResume& GetInstance();

    void ResumeAfterTone();
    void ResumeAfterRing();
    // A channel key was handled: the user's choice stands, nothing is resumed.
    void ChannelKeyPress();

    CHANNEL_MODE m_eChannelBeforeRing = CHANNEL_AUTO;
    CHANNEL_MODE m_eChannelBeforeTone = CHANNEL_AUTO;

private:
    CChannelForResume() = default;
    void Resume(CHANNEL_MODE channel);
};

class CVoiceManager {
public:
    static CVoiceManager& GetInstance();

    // Start-up: engine paths, engine reset, hook state, idle channel,
    // message handlers.
    void Init();

    // ---- channels
    void SwitchChannel(CHANNEL_MODE mode);
    CHANNEL_MODE GetCurrentChannel() const { return m_eCurrentChannel; }
    bool GetHandsetStatus() const { return m_bHandsetOffHook; }
    bool GetHeadsetStatus() const { return m_bHeadset; }
    bool GetHandfreeStatus() const { return m_bHandfree; }
    bool IsBluetoothMode() const;
    bool IsBTHSConnected() const { return m_bBTHSConnected; }
    void SetHandfreeStatus(bool on);
    void SetGroup(bool forceToOpen);
    // Channel for a tone played on channel 0 while no call session exists.
    void OpenToneChannelOnIdle();
    void CloseHeadsetOnIdle();
    void SetBTHSStatus(bool connected);

    // ---- channel keys
    bool IsChannelKey(int key) const;
    bool OnChannelKeyPress(int key);

    // ---- tones, rings and DTMF
    void PlayTone(TONE_TYPE tone, int duration, CHANNEL_MODE channel, int value);
    void StopTone(int tone);
    void PlayRing(const std::string& path);
    void PlayDefaultRing();
    void StopRing(bool onlyWhenNotRinging);
    void PlayDTMF(int key, bool force);
    void SendRemoteDTMF(int callId, int digit, DTMF_DIR dir);
    bool IsPlayingTone() const { return m_bTonePlaying; }
    bool IsPlayingRing() const { return m_bRingPlaying; }
    int GetCurrentTone() const { return m_iCurrentTone; }
    const std::string& GetCurrentRingFile() const { return m_strRingFile; }
    bool IsRingHeadset() const;
    // Whether a file is a ring the engine plays: a G.711 mu-law WAV, mono, 8 kHz.
    bool IsRingFile(const std::string& path) const;
    // The ring "CurrentRing" names, as a real path (the built-in ring when it names none).
    std::string GetDefaultRingPath() const;
    // The path sent to the engine for a ring: the path itself, or the default
    // ring when the path is longer than the engine takes (99 characters).
    std::string GetEngineRingPath(const std::string& path) const;
    // The ring sent again when the ring volume comes back from 0: the current
    // ring file, or, when it is longer than the engine takes, "CurrentRing"
    // ("Resource:" put in front when it has no ':') as a real path.
    std::string GetResendRingPath() const;

    // ---- volume
    CVolumeManager& GetVolumeManager() { return m_volume; }

    // ---- wireless headset
    void EHSInsert(int port);
    void EHSRemove(int port);
    void CloseEHS();
    void SwitchEHSStatus();
    int GetEHSIndex() const;
    void EHSOnKeyPressed();

    // ---- call media
    void StartTalk(int callId, void* params, bool flag, int value);
    void StopTalk(int callId);
    void ResetTalk(void* params, int callId);
    bool SetupNetwork(int callId, void* params);
    void SetdownNetwork(int callId);
    void SetFarMute(int callId, void* params, bool farMute);
    void SetCallHold(int callId);
    void StartConf(int count, int* callIds, int value, bool flag);
    void StopConf(int count, int* callIds, int value);
    void SetMuteVoice(int callId, bool mute);
    void SetMute(MUTE_TYPE type, int value);
    int GetMute(MUTE_TYPE type) const;
    void SetConfMode(bool on);
    void SetPSTNMode(bool on);
    void SetPSTNBusy(bool busy);
    void EnterEchoTest();
    void ExitEchoTest();
    void RecordEchoTest();
    void PlayEchoTest();
    bool PreviewVideo(int preview, QEL_BaseHelper::chRect rect);
    void ResizeVideoRect(int callId, void* rect);
    void SetMuteVideo(int callId, bool mute);
    void ResendIFrame(int callId);
    void PlayVideo(const std::string& path);
    void PauseVideo();
    void StopVideo();
    // Calls whose media runs (call id -> the media description it started with).
    size_t GetActiveCallCount() const { return m_mapActiveCalls.size(); }

    // Timer expiries of the voice channel; true when the id is one of ours.
    bool OnTimer(QEL_WPARAM id);

    CVPMMSGHandler* GetHandler() { return m_pHandler.get(); }

private:
    // Test support: puts a fresh manager in place of the process-wide one.
    friend class CVoiceManagerTestAccess;

    CVoiceManager();
    ~CVoiceManager();
    CVoiceManager(const CVoiceManager&) = delete;
    CVoiceManager& operator=(const CVoiceManager&) = delete;

    // Channel rules.
    void OpenIdleChannel();
    void OpenRingChannel();
    void OpenHandset();
    void OpenHandfree(CHANNEL_MODE mode);
    void OpenHeadset(bool openEHS, bool twoHeadsets);
    // The path the user's choice selects: in call-centre mode the headset
    // (both headsets while the handset is lifted) when selected, else
    // hands-free; otherwise the headset when selected, else the lifted handset
    // (only with `handsetWhenLifted`), else hands-free.
    void OpenChosenChannel(bool handsetWhenLifted);
    void OpenRealChannel(REAL_CHANNEL channel);
    void ResetEngine();
    bool OnKeyPressForCallCenter(int key);
    // Hook switch state of a key from the keypad device: 1 pressed, 0 released, -1 unknown.
    int ReadKeyState(int keyCode);
    void SetHeadsetStatusIcon(bool on);
    QEL_WPARAM ToneTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iToneTimer); }

    CVolumeManager m_volume;
    std::unique_ptr<CWirelessHeadset> m_pEHS;
    std::unique_ptr<CVPMMSGHandler> m_pHandler;
    bool m_bHandsetOffHook;
    bool m_bHeadset;
    bool m_bHandfree;
    int m_iGroupFromHeadset;
    CHANNEL_MODE m_eCurrentChannel;
    bool m_bTonePlaying;
    int m_iToneTimer;  // its address is the tone timer's id
    int m_iCurrentTone;
    bool m_bRingPlaying;
    std::string m_strRingFile;
    bool m_bPreviewVideo;
    std::map<int, VOICE_PARAM> m_mapActiveCalls;
    bool m_bBTHSConnected;
    bool m_bHandlersRegistered;
};
