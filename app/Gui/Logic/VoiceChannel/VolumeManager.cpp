// Volume manager: stored levels per kind of sound and the level sent to the
// voice engine for the present channel and call state.
#include "VoiceChannel/VolumeManager.h"

#include "Talk/talk_api.h"
#include "VoiceChannel/VoiceManager.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Turns a kind of sound into a configuration key, reads or stores its level, and sends the level
// to the engine handler. When no kind is given, it is chosen from the owner's channel, headset,
// handset, tone and ring state and from the talk state, so that state must be up to date before a
// call. Levels pass through ValidLogicVolume and then SetVolumeToVPM, which drops most repeats. A
// ring level of 0 also stops the engine's ring, and a higher one starts it again.
const int kLogModule = 38;

// VOLUME_AUTO and unknown values have no key and give null; reading such a kind yields 0, and
// storing it is refused with a warning.
const char* volumeKey(int kind)
{
    switch (kind) {
    case VOLUME_RING: return "VolumeRing";
    case VOLUME_COLOR_RINGBACK: return "VolumeColorRingback";
    case VOLUME_TALK_HANDFREE: return "VolumeTalkOutputHandfree";
    case VOLUME_TALK_HANDSET: return "VolumeTalkOutputHandset";
    case VOLUME_TALK_HEADSET: return "VolumeTalkOutputHeadset";
    case VOLUME_TONE_HANDFREE: return "VolumeToneHandfree";
    case VOLUME_TONE_HANDSET: return "VolumeToneHandset";
    case VOLUME_TONE_HEADSET: return "VolumeToneHeadset";
    case VOLUME_GROUP: return "VolumeOutputGroup";
    default: return nullptr;
    }
}

}  // namespace

// The last level starts at -1 and the last kind at VOLUME_AUTO, which is always resolved before
// sending, so the first level is never taken for a repeat.
CVolumeManager::CVolumeManager(CVoiceManager& owner) : m_owner(owner), m_iLastType(0), m_iLastVolume(-1) {}

void CVolumeManager::SetVolume(int level, VOLUME_TYPE kind, bool store)
{
    // Resolved first, because VOLUME_AUTO has no key under which a level could be stored.
    if (kind == VOLUME_AUTO) {
        kind = GetVolumeType(false);
    }
    level = ValidLogicVolume(level);
    // The limited level is what gets stored. Without store, the engine hears the new level but the
    // configuration keeps the old one.
    if (store) {
        SetSpkVolume(kind, level);
    }
    SetVolumeToVPM(kind, level);
}

// Sends the stored level again after a change of channel, tone or ring. With talk true the level
// is chosen as if a call were talking, whatever the talk state says.
void CVolumeManager::SetVolume(bool talk)
{
    const VOLUME_TYPE kind = GetVolumeType(talk);
    const int level = ValidLogicVolume(GetSpkVolume(kind));
    app_log(kLogModule, APP_LOG_INFO, "[VOICE] CVolumeManager::SetVolume iVolume=%d eType=%d\n", level,
            static_cast<int>(kind));
    SetVolumeToVPM(kind, level);
}

int CVolumeManager::GetVolume(VOLUME_TYPE kind)
{
    if (kind == VOLUME_AUTO) {
        kind = GetVolumeType(false);
    }
    return ValidLogicVolume(GetSpkVolume(kind));
}

int CVolumeManager::GetSpkVolume(VOLUME_TYPE kind)
{
    const char* key = volumeKey(kind);
    if (key == nullptr) {
        return 0;
    }
    return configParser_GetConfigInt(key);
}

void CVolumeManager::SetSpkVolume(VOLUME_TYPE kind, int level)
{
    const char* key = volumeKey(kind);
    if (key == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "[VOICE] CVolumeManager: no stored level for volume kind %d\n",
                static_cast<int>(kind));
        return;
    }
    configParser_SetConfigInt(key, level);
}

VOLUME_TYPE CVolumeManager::GetVolumeType(bool talk)
{
    bool talking = false;
    bool colorRingback = false;
    talkLogic_GetTalkAndColorRingbackStatus(talking, colorRingback);
    if (talk) {
        talking = true;
    }
    // Tested before the channel, so the ring level applies even when the ring sounds on a headset
    // channel. If one session is no longer ringing, the channel decides.
    if (talkLogic_IsAllSessionRinging() && m_owner.IsPlayingRing()) {
        return VOLUME_RING;
    }
    switch (m_owner.GetCurrentChannel()) {
    case CHANNEL_AUTO:
        if (m_owner.GetHeadsetStatus()) {
            return talking ? VOLUME_TALK_HEADSET : VOLUME_TONE_HEADSET;
        }
        if (m_owner.GetHandsetStatus()) {
            return talking ? VOLUME_TALK_HANDSET : VOLUME_TONE_HANDSET;
        }
        return talking ? VOLUME_TALK_HANDFREE : VOLUME_TONE_HANDFREE;
    // The talk state plays no part on the idle channel: only the headset and a playing tone
    // matter.
    case CHANNEL_IDLE:
        if (m_owner.GetHeadsetStatus()) {
            return VOLUME_TONE_HEADSET;
        }
        return m_owner.IsPlayingTone() ? VOLUME_TONE_HANDFREE : VOLUME_TONE_HANDSET;
    case CHANNEL_RING:
        return VOLUME_RING;
    case CHANNEL_HANDSET:
        return talking ? VOLUME_TALK_HANDSET : VOLUME_TONE_HANDSET;
    case CHANNEL_HANDFREE:
    case CHANNEL_HANDFREE_MUTE:
    case CHANNEL_HANDFREE_2:
        return talking ? VOLUME_TALK_HANDFREE : VOLUME_TONE_HANDFREE;
    case CHANNEL_HEADSET:
    case CHANNEL_2HEADSET:
        return talking ? VOLUME_TALK_HEADSET : VOLUME_TONE_HEADSET;
    case CHANNEL_GROUP:
        return VOLUME_GROUP;
    // CHANNEL_NONE and CHANNEL_TALK end here as well, with a warning and the handset tone level.
    default:
        qelWarningMessage(0, "VolumeManager", __LINE__, "[VOICE] GetVolumeTypeByChannel, can't get correct channel!");
        return VOLUME_TONE_HANDSET;
    }
}

// The limits belong to the handler. With limits of 0 and 10, for example, 12 becomes 10 and -1
// becomes 0; while there is no handler the level passes unchanged.
int CVolumeManager::ValidLogicVolume(int level)
{
    CVPMMSGHandler* handler = m_owner.GetHandler();
    if (handler == nullptr) {
        return level;
    }
    const int before = level;
    if (level < handler->GetMinLogicVolume()) {
        level = handler->GetMinLogicVolume();
    } else if (level > handler->GetMaxLogicVolume()) {
        level = handler->GetMaxLogicVolume();
    }
    app_log(kLogModule, APP_LOG_INFO, "%d, %d\n", before, level);
    return level;
}

void CVolumeManager::SetVolumeToVPM(VOLUME_TYPE kind, int level)
{
    // Must precede the repeat test. If the last ring level was 0 and a new ring starts at 0, the
    // level is a repeat, yet the engine's ring still has to be stopped.
    if (kind == VOLUME_RING) {
        ProcessZeroVolumeOfRing(level);
    }
    // Both headset kinds are exempt and are sent every time, even when the level is unchanged.
    if (kind == m_iLastType && level == m_iLastVolume && kind != VOLUME_TALK_HEADSET && kind != VOLUME_TONE_HEADSET) {
        app_log(kLogModule, APP_LOG_INFO, "[VOICE] Volume is same as before!\n");
        return;
    }
    m_iLastType = kind;
    m_iLastVolume = level;
    app_log(kLogModule, APP_LOG_INFO, "[CVolumeManager::SetVolumeToVPM] eType=%d, Logic Volume=%d\n",
            static_cast<int>(kind), level);
    CVPMMSGHandler* handler = m_owner.GetHandler();
    if (handler != nullptr) {
        handler->SetVolumeToVPM(kind, level);
    }
}

// Only the engine's ring is switched here. The owner's ring flag and file stay as they are, which
// is how a later level above 0 knows there is a ring to start again.
void CVolumeManager::ProcessZeroVolumeOfRing(int level)
{
    CVPMMSGHandler* handler = m_owner.GetHandler();
    if (handler == nullptr || !m_owner.IsPlayingRing()) {
        return;
    }
    if (level == 0) {
        // Asking the handler first avoids a second stop at 0, and below it avoids restarting a
        // sounding ring at each volume step, such as from 3 to 4.
        if (handler->IsRealPlayRing()) {
            app_log(kLogModule, APP_LOG_INFO, "CVolumeManager::ProcessZeroVolumeOfRing StopRing\n");
            handler->StopRing();
        }
    } else if (!handler->IsRealPlayRing()) {
        app_log(kLogModule, APP_LOG_INFO, "CVolumeManager::ProcessZeroVolumeOfRing PlayRing\n");
        handler->PlayRing(m_owner.GetResendRingPath());
    }
}
