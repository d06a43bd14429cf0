// Volume manager of the voice channel: one stored level per kind of sound,
// the kind that applies to the present channel and call state, and the level
// sent to the voice engine.
#pragma once

#include "VoiceChannel/VoiceTypes.h"

class CVoiceManager;

class CVolumeManager {
public:
    explicit CVolumeManager(CVoiceManager& owner);

    // Sets a level: kind 0 is the kind for the present state; the level is
    // clamped to the engine's logical range; stored when store is true; sent.
    void SetVolume(int level, VOLUME_TYPE kind, bool store);
    // Re-applies the stored level of the kind for the present state (talk
    // true forces the talk kinds).
    void SetVolume(bool talk);
    // Stored level of a kind (0: the kind for the present state), clamped.
    int GetVolume(VOLUME_TYPE kind);

    // The stored level of a kind as the configuration holds it (a kind
    // outside 1 to 9 has no key: 0), and storing it (nothing for such a kind).
    int GetSpkVolume(VOLUME_TYPE kind);
    void SetSpkVolume(VOLUME_TYPE kind, int level);

    // Kind of sound for the present channel and call state.
    VOLUME_TYPE GetVolumeType(bool talk);

private:
    int ValidLogicVolume(int level);
    void SetVolumeToVPM(VOLUME_TYPE kind, int level);
    void ProcessZeroVolumeOfRing(int level);

    CVoiceManager& m_owner;
    int m_iLastType;
    int m_iLastVolume;
};
