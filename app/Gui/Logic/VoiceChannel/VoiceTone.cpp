// Tones, rings and DTMF of the voice manager, and the channel to return to
// when a tone or a ring ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/VoiceManager.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

// Starts and stops tones, rings and key sounds on the engine handler and moves the phone between
// audio channels around them. PlayTone and PlayRing note the current channel in CChannelForResume
// before they switch; StopTone and StopRing clear their playing state and then have that channel
// reopened. A new tone or ring first stops the one before it, so the channel noted is the restored
// one. The playing flags are shared with the volume manager, which reads them to choose a level,
// so they are set before the volume is sent.
const int kLogModule = 38;
const char* const kBuiltInRing = "/phone/resource/sysdata/sound/Ring1.wav";
// Longest ring path the engine takes (its buffer holds 100 bytes with the NUL).
const size_t kMaxRingPath = 99;

// Bytes 8 to 33 of a ring the engine plays: "WAVE", a "fmt " chunk of 18
// bytes, format 7 (G.711 mu-law), 1 channel, 8000 samples/s, 8000 bytes/s,
// block alignment 1. Integers little-endian.
const unsigned char kRingHeader[26] = {
    'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
    18, 0, 0, 0,             // chunk size
    7, 0,                    // format
    1, 0,                    // channels
    0x40, 0x1f, 0, 0,        // 8000 samples per second
    0x40, 0x1f, 0, 0,        // 8000 bytes per second
    1, 0,                    // block alignment
};
// A candidate needs at least 8 + 26 = 34 bytes. Because the chunk size is compared too, a mu-law
// WAV whose "fmt " chunk has 16 bytes does not match.
const size_t kRingHeaderOffset = 8;

// Either name counts as silent. Such a ring still goes to the engine and takes the ring channel;
// only the wireless and Bluetooth headset rings are skipped.
bool isSilentRing(const std::string& path)
{
    return CommonAPI_StringMatch(path, "Silent.wav", false, 1) || CommonAPI_StringMatch(path, "Silence.wav", false, 1);
}

}  // namespace

// ---------------------------------------------------------------- resume

CChannelForResume& CChannelForResume::GetInstance()
{
    static CChannelForResume s_instance;
    return s_instance;
}

// CHANNEL_GROUP is reopened through SetGroup instead of SwitchChannel. CHANNEL_RING counts as
// nothing to return to, so a channel noted while a ring was on never brings the ring channel back.
void CChannelForResume::Resume(CHANNEL_MODE channel)
{
    CVoiceManager& manager = CVoiceManager::GetInstance();
    if (channel == CHANNEL_GROUP) {
        manager.SetGroup(true);
    } else if (channel == CHANNEL_AUTO || channel == CHANNEL_RING) {
        // nothing to return to
    } else if (channel == CHANNEL_IDLE && talkLogic_SessionExist(false)) {
        // a call came meanwhile: its channel stands
    } else {
        manager.SwitchChannel(channel);
    }
}

void CChannelForResume::ResumeAfterTone()
{
    app_log(kLogModule, APP_LOG_INFO, "[VOICE] CChannelForResume::ResumeAfterTone() m_eChannelBeforeTone=%d\n",
            static_cast<int>(m_eChannelBeforeTone));
    const CHANNEL_MODE channel = m_eChannelBeforeTone;
    // Cleared before the switch, so a noted channel is used once and a later stop does not return
    // to it again.
    m_eChannelBeforeTone = CHANNEL_AUTO;
    Resume(channel);
}

void CChannelForResume::ResumeAfterRing()
{
    app_log(kLogModule, APP_LOG_INFO, "[VOICE] CChannelForResume::ResumeAfterRing() m_eChannelBeforeRing=%d\n",
            static_cast<int>(m_eChannelBeforeRing));
    const CHANNEL_MODE channel = m_eChannelBeforeRing;
    m_eChannelBeforeRing = CHANNEL_AUTO;
    Resume(channel);
}

void CChannelForResume::ChannelKeyPress()
{
    m_eChannelBeforeRing = CHANNEL_AUTO;
    m_eChannelBeforeTone = CHANNEL_AUTO;
}

// ---------------------------------------------------------------- tones

void CVoiceManager::PlayTone(TONE_TYPE tone, int duration, CHANNEL_MODE channel, int value)
{
    bool moveOnly = false;
    if (m_bTonePlaying) {
        // The tone already playing is not restarted: a request for the same channel or for
        // CHANNEL_AUTO ends here and leaves its timer alone, while another explicit channel only
        // moves the sound.
        if (tone == m_iCurrentTone) {
            if (channel == CHANNEL_AUTO || channel == m_eCurrentChannel) {
                return;
            }
            moveOnly = true;
        } else {
            // StopTone also returns to the channel from before the old tone, so the comparisons
            // below see that channel and not the one the old tone had opened.
            StopTone(-1);
        }
    }

    CChannelForResume& resume = CChannelForResume::GetInstance();
    if (channel == m_eCurrentChannel) {
        resume.m_eChannelBeforeTone = CHANNEL_AUTO;
    } else if (channel == CHANNEL_AUTO) {
        if (!talkLogic_SessionExist(false)) {
            // Noted before OpenToneChannelOnIdle runs, since that call may change the current
            // channel. With a session the tone plays on the call's channel and there is nothing to
            // undo.
            resume.m_eChannelBeforeTone = m_eCurrentChannel;
            OpenToneChannelOnIdle();
        } else {
            resume.m_eChannelBeforeTone = CHANNEL_AUTO;
        }
    } else {
        resume.m_eChannelBeforeTone = m_eCurrentChannel;
        SwitchChannel(channel);
    }

    m_bTonePlaying = true;
    // With a duration of 0 or less no timer is started, and the tone lasts until StopTone is
    // called.
    if (duration > 0) {
        timerSetThreadTimer(ToneTimerId(), static_cast<unsigned>(duration));
    }
    // Needs m_bTonePlaying already set: on CHANNEL_IDLE without headset, the volume manager picks
    // the hands-free tone level while a tone plays and the handset tone level otherwise.
    m_volume.SetVolume(false);
    if (!moveOnly && m_pHandler) {
        m_pHandler->PlayTone(tone, value);
        m_iCurrentTone = tone;
    }
}

// Passing -1 stops whichever tone plays; another value stops it only if it is the current one, so
// a late stop for an earlier tone cannot cut its successor.
void CVoiceManager::StopTone(int tone)
{
    if (!m_bTonePlaying || (tone != -1 && tone != m_iCurrentTone)) {
        return;
    }
    // The id is the same for every tone, so a timer left running would expire during the next one.
    timerKillThreadTimer(ToneTimerId());
    if (m_pHandler) {
        m_pHandler->StopTone();
    }
    m_bTonePlaying = false;
    m_iCurrentTone = -1;
    CChannelForResume::GetInstance().ResumeAfterTone();
}

// ---------------------------------------------------------------- rings

void CVoiceManager::PlayRing(const std::string& path)
{
    if (path.empty()) {
        return;
    }
    if (m_bRingPlaying) {
        if (path == m_strRingFile) {
            return;
        }
        // Stopping first restores the channel from before the old ring and clears its file name;
        // the new channel and path are therefore stored only afterwards.
        StopRing(false);
    }

    CChannelForResume::GetInstance().m_eChannelBeforeRing = m_eCurrentChannel;
    OpenRingChannel();
    // Keeps the path as requested, even when the engine gets a substitute, so that a repeated
    // request for a long path is still recognised as the same ring.
    m_strRingFile = path;

    const bool silent = isSilentRing(path);
    if (m_pEHS && !silent && talkLogic_IsAllSessionRinging()) {
        app_log(kLogModule, APP_LOG_INFO, "m_pEHS->PlayRing()\n");
        m_pEHS->PlayRing();
    }
    // A mute already in force is left alone here and in StopRing, so the end of a ring does not
    // lift it.
    if (!talkLogic_GetMuteStatus()) {
        SetMuteVoice(-1, true);
    }
    if (m_bBTHSConnected && !silent && talkLogic_IsAllSessionRinging()) {
        Bluetooth_HSPlayRing();
    }
    m_bRingPlaying = true;
    app_log(kLogModule, APP_LOG_INFO, "[VOICE]CVoiceManager::PlayRing: strRingFile=[%s]\n", path.c_str());

    if (m_pHandler) {
        m_pHandler->PlayRing(GetEngineRingPath(path));
    }
    // Comes after the flag and the engine's start: at ring level 0 the volume manager stops the
    // engine's ring again, while m_bRingPlaying stays true.
    m_volume.SetVolume(false);
}

std::string CVoiceManager::GetDefaultRingPath() const
{
    std::string ring = configParser_GetConfigString("CurrentRing");
    // A plain name such as Ring2.wav becomes Resource:Ring2.wav before it is resolved. Names with
    // ':' or '/' and the words "default" and "common" are passed on as they are.
    if (ring.find_first_of(":/") == std::string::npos) {
        const std::string lower = CommonAPI_StringConvert(ring, 1);
        if (lower != "default" && lower != "common") {
            ring = "Resource:" + ring;
        }
    }
    CommonUnits_Hide2Real(ring, PHFILE_RING);
    // Nothing configured resolves to a bare media folder, which is no ring.
    if (ring.empty() || ring.back() == '/' || ring.back() == ':') {
        ring = kBuiltInRing;
    }
    return ring;
}

std::string CVoiceManager::GetResendRingPath() const
{
    // A path of 99 characters is sent again unchanged; one of 100 is replaced. Here only ':'
    // prevents the prefix, unlike in GetDefaultRingPath, where '/' and two reserved words do so
    // too.
    if (m_strRingFile.size() <= kMaxRingPath) {
        return m_strRingFile;
    }
    std::string ring = configParser_GetConfigString("CurrentRing");
    if (ring.find(':') == std::string::npos) {
        ring = "Resource:" + ring;
    }
    CommonUnits_Hide2Real(ring, PHFILE_RING);
    // A bare media folder is no ring, and the engine takes 99 characters.
    if (ring.empty() || ring.back() == '/' || ring.back() == ':' || ring.size() > kMaxRingPath) {
        ring = kBuiltInRing;
    }
    return ring;
}

std::string CVoiceManager::GetEngineRingPath(const std::string& path) const
{
    if (path.size() <= kMaxRingPath) {
        return path;
    }
    // Too long for the engine: the default ring plays in its place.
    std::string ring = GetDefaultRingPath();
    // The configured ring can itself exceed the limit, so the built-in path is the last resort.
    if (ring.size() > kMaxRingPath) {
        ring = kBuiltInRing;
    }
    app_log(kLogModule, APP_LOG_WARNING, "[VOICE] ring path of %zu characters is too long, playing %s\n",
            path.size(), ring.c_str());
    return ring;
}

void CVoiceManager::PlayDefaultRing()
{
    const std::string ring = GetDefaultRingPath();
    app_log(kLogModule, APP_LOG_INFO, "%s\n", ring.c_str());
    PlayRing(ring);
}

void CVoiceManager::StopRing(bool onlyWhenNotRinging)
{
    if (!m_bRingPlaying) {
        return;
    }
    // With true, the ring goes on as long as all sessions are still ringing; false stops it in any
    // case.
    if (onlyWhenNotRinging && talkLogic_IsAllSessionRinging()) {
        return;
    }
    // The headset rings are stopped without repeating the tests of PlayRing, as the call state may
    // have changed since the ring began.
    if (m_pEHS) {
        m_pEHS->StopRing();
    }
    if (!talkLogic_GetMuteStatus()) {
        SetMuteVoice(-1, false);
    }
    if (m_bBTHSConnected) {
        Bluetooth_HSStopRing();
    }
    m_bRingPlaying = false;
    if (m_pHandler) {
        m_pHandler->StopRing();
    }
    app_log(kLogModule, APP_LOG_INFO, "[VOICE]CVoiceManager::StopRing\n");
    m_strRingFile.clear();
    // The ring flag is already false here, so a level chosen during the channel switch is not
    // taken for a ring's.
    CChannelForResume::GetInstance().ResumeAfterRing();
    talkUI_UpdateChannelIcon();
}

bool CVoiceManager::IsRingHeadset() const
{
    const int ringer = configParser_GetConfigInt("RingerDevice");
    // The setting alone is not enough: the headset must also be selected.
    return (ringer == 1 || ringer == 2) && m_bHeadset;
}

bool CVoiceManager::IsRingFile(const std::string& path) const
{
    if (path.empty()) {
        return false;
    }
    const std::string file = platform::devicePath(path);
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A binary read of the header: its size fields may hold any byte.
    unsigned char header[kRingHeaderOffset + sizeof(kRingHeader)];
    size_t got = 0;
    // A read may return fewer bytes than asked for, so it is repeated until 34 are there; end of
    // file or an error ends the loop and the length test rejects the file.
    while (got < sizeof(header)) {
        ssize_t n = read(fd, header + got, sizeof(header) - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got < sizeof(header)) {
        return false;
    }
    return memcmp(header + kRingHeaderOffset, kRingHeader, sizeof(kRingHeader)) == 0;
}

// ---------------------------------------------------------------- DTMF

void CVoiceManager::PlayDTMF(int key, bool force)
{
    // This setting outranks force: at 0 no key sounds at all.
    if (configParser_GetConfigInt("VolumeButtonSoundOn") == 0) {
        return;
    }
    bool sounds = false;
    // Without force, keys are quiet during a ring and volume keys are always quiet. With a session
    // the talk screen and talkLogic_IsPlayKeyDTMF decide; without one, only digits on the idle
    // screen stay quiet.
    if (!m_bRingPlaying && key != VOICE_KEY_VOLUME_UP && key != VOICE_KEY_VOLUME_DOWN) {
        if (talkLogic_SessionExist(false)) {
            sounds = UIManager_IsInTalk() && talkLogic_IsPlayKeyDTMF(key);
        } else {
            sounds = !UIManager_IsInIdle() || !IsDigitKey(key);
        }
    }
    if ((!sounds && !force) || !m_pHandler) {
        return;
    }
    // Ends a running tone, such as the dial tone, and returns to its earlier channel before the
    // key sounds.
    StopTone(-1);
    m_pHandler->PlayDTMF(key);
}

void CVoiceManager::SendRemoteDTMF(int callId, int digit, DTMF_DIR dir)
{
    if (m_pHandler) {
        m_pHandler->SendRemoteDTMF(callId, digit, dir);
    }
}
