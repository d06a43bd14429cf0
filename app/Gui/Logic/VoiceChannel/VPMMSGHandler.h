// Message layer towards the voice engine, a separate process whose queue is
// "vaServer". Every request of the voice channel (a path, a tone, a ring, a
// DTMF digit, a call's media, a volume) leaves as one numbered message;
// nothing comes back on this path.
#pragma once

#include <string>

#include "VoiceChannel/VoiceTypes.h"
#include "qel/rect.h"
#include "qel/types.h"

// Message ids of the voice engine.
enum {
    VPM_MSG_TALK = 0x70001,        // wParam call id (-2 reset all), lParam 1 start / 0 stop
    VPM_MSG_MUTE = 0x70002,        // wParam call id (-1 all), lParam 1 mute / 0 unmute
    VPM_MSG_HOLD = 0x70003,        // wParam call id, lParam 1
    VPM_MSG_CONF = 0x70004,        // wParam count, lParam 1 start / 0 stop, data: call ids
    VPM_MSG_REMOTE_DTMF = 0x70005, // wParam call id, lParam digit code, data: DTMF_DIR
    VPM_MSG_LOCAL_DTMF = 0x70006,  // lParam key-tone code
    VPM_MSG_TONE = 0x70007,        // wParam tone code (0 stop), lParam value
    VPM_MSG_RING = 0x70008,        // 1, 1 + path: start; 0, 0: stop
    VPM_MSG_HANDSET = 0x7000c,
    VPM_MSG_HANDFREE = 0x7000d,
    VPM_MSG_HEADSET = 0x7000e,
    VPM_MSG_ECHO_TEST = 0x7000f,   // wParam 1 enter, 0 exit, 2 record, 3 play back
    VPM_MSG_GROUP = 0x70011,       // lParam 0 handset group, 1 headset group, 2 two headsets
    VPM_MSG_VOLUME = 0x70014,      // lParam engine volume 0 to 15
    VPM_MSG_HANDFREE_2 = 0x70015,
    VPM_MSG_NETWORK = 0x70016,     // wParam call id, lParam 1, data: VOICE_PARAM
    VPM_MSG_BT_HEADSET = 0x70017,
};

// Voice-engine codes.
int VPM_ToneCode(int tone);         // engine tone code of a TONE_TYPE; -1 outside the table
int VPM_LocalDTMFCode(int key);     // local key-tone code of a key
int VPM_RemoteDTMFCode(int digit);  // far-end digit code; 0 for anything else

class CVPMMSGHandler {
public:
    CVPMMSGHandler();
    virtual ~CVPMMSGHandler();
    CVPMMSGHandler(const CVPMMSGHandler&) = delete;
    CVPMMSGHandler& operator=(const CVPMMSGHandler&) = delete;

    virtual bool OnTimer(QEL_WPARAM id);
    virtual void OpenChannel(REAL_CHANNEL channel) = 0;
    virtual void OpenGroup(GROUP_TYPE group) = 0;
    virtual void PlayTone(TONE_TYPE tone, int value) = 0;
    virtual void StopTone() = 0;
    virtual void PlayToneInTalk(TONE_TYPE tone, int duration, CHANNEL_MODE channel) = 0;
    virtual void StopToneInTalk(TONE_TYPE tone) = 0;
    virtual void PlayRing(const std::string& path) = 0;
    virtual void StopRing() = 0;
    virtual void PlayDTMF(int key) = 0;
    virtual void SendRemoteDTMF(int callId, int digit, DTMF_DIR dir) = 0;
    virtual void StartTalk(int callId, void* params, bool flag, int value, int extra) = 0;
    virtual void StopTalk(int callId, bool flag) = 0;
    virtual void SetCallHold(int callId) = 0;
    virtual void StartConf(int count, int* callIds, int value, bool flag) = 0;
    virtual void StopConf(int count, int* callIds, int value) = 0;
    virtual void SetConfMode(bool on, QEL_BaseHelper::chRect rect) = 0;
    virtual void SetMuteVoice(int callId, bool mute) = 0;
    virtual void SetMuteVideo(int callId, bool mute) = 0;
    virtual void SetMute(MUTE_TYPE type, int value) = 0;
    virtual bool SetupNetwork(int callId, const VOICE_PARAM* params, int value) = 0;
    virtual void SetdownNetwork(int callId) = 0;
    virtual void ResizeVideoRect(int callId, void* rect) = 0;
    virtual void PreviewVideo(bool on, QEL_BaseHelper::chRect rect) = 0;
    virtual void ResendIFrame(int callId) = 0;
    virtual void EnterEchoTest() = 0;
    virtual void ExitEchoTest() = 0;
    virtual void RecordEchoTest();
    virtual void PlayEchoTest();
    virtual void ResetVPM() = 0;
    virtual void SetVolumeToVPM(VOLUME_TYPE kind, int level) = 0;
    virtual int GetMinLogicVolume() = 0;
    virtual int GetMaxLogicVolume() = 0;
    virtual const char* GetKeyboardDeviceName() = 0;
    virtual int GetHandsetCode() = 0;
    virtual int GetHeadsetCode() = 0;
    virtual void SetFarMute(int callId, const VOICE_PARAM* params, bool farMute, int value) = 0;

    REAL_CHANNEL GetRealChannel() const { return m_eRealChannel; }
    void SetRealChannel(REAL_CHANNEL channel) { m_eRealChannel = channel; }
    // True between a ring message that started a ring file and the one that stopped it.
    bool IsRealPlayRing() const { return m_bRingSent; }

protected:
    REAL_CHANNEL m_eRealChannel;
    bool m_bRingSent;
};

class CVPMMSGHandlerSIP : public CVPMMSGHandler {
public:
    CVPMMSGHandlerSIP();
    ~CVPMMSGHandlerSIP() override;

    void OpenChannel(REAL_CHANNEL channel) override;
    void OpenGroup(GROUP_TYPE group) override;
    void PlayTone(TONE_TYPE tone, int value) override;
    void StopTone() override;
    void PlayToneInTalk(TONE_TYPE tone, int duration, CHANNEL_MODE channel) override;
    void StopToneInTalk(TONE_TYPE tone) override;
    void PlayRing(const std::string& path) override;
    void StopRing() override;
    void PlayDTMF(int key) override;
    void SendRemoteDTMF(int callId, int digit, DTMF_DIR dir) override;
    void StartTalk(int callId, void* params, bool flag, int value, int extra) override;
    void StopTalk(int callId, bool flag) override;
    void SetCallHold(int callId) override;
    void StartConf(int count, int* callIds, int value, bool flag) override;
    void StopConf(int count, int* callIds, int value) override;
    void SetConfMode(bool on, QEL_BaseHelper::chRect rect) override;
    void SetMuteVoice(int callId, bool mute) override;
    void SetMuteVideo(int callId, bool mute) override;
    void SetMute(MUTE_TYPE type, int value) override;
    bool SetupNetwork(int callId, const VOICE_PARAM* params, int value) override;
    void SetdownNetwork(int callId) override;
    void ResizeVideoRect(int callId, void* rect) override;
    void PreviewVideo(bool on, QEL_BaseHelper::chRect rect) override;
    void ResendIFrame(int callId) override;
    void EnterEchoTest() override;
    void ExitEchoTest() override;
    void RecordEchoTest() override;
    void PlayEchoTest() override;
    void ResetVPM() override;
    void SetVolumeToVPM(VOLUME_TYPE kind, int level) override;
    int GetMinLogicVolume() override;
    int GetMaxLogicVolume() override;
    const char* GetKeyboardDeviceName() override;
    int GetHandsetCode() override;
    int GetHeadsetCode() override;
    void SetFarMute(int callId, const VOICE_PARAM* params, bool farMute, int value) override;

    // Posting to the voice engine: nothing is posted unless the start-up flag
    // g_bAfterInit is set. True when the message was posted.
    static bool PostMSGToVPM(unsigned int id, int wParam, int lParam);
    static bool PostMSGToVPMEx(unsigned int id, int wParam, int lParam, int size, const void* data);

private:
    void PostConf(int count, const int* callIds, int start);
};
