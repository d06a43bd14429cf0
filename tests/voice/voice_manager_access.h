// Test access to the voice channel's singletons (shared by the voice and the
// call-flow fixtures).
#pragma once

#include <new>

#include "VoiceChannel/VoiceManager.h"
#include "qel/msgqueue.h"

// Returns the voice channel to the state of a process that has not used it:
// the manager and its engine handler as constructed (no tone timer left
// running, no wireless headset, the engine's real channel none) and nothing
// to resume. The message handlers stay registered once, as in a process.
class CVoiceManagerTestAccess {
public:
    static void Renew()
    {
        CVoiceManager& manager = CVoiceManager::GetInstance();
        const bool registered = manager.m_bHandlersRegistered;
        timerKillThreadTimer(manager.ToneTimerId());
        manager.~CVoiceManager();
        new (&manager) CVoiceManager();
        manager.m_bHandlersRegistered = registered;
        CChannelForResume::GetInstance().m_eChannelBeforeRing = CHANNEL_AUTO;
        CChannelForResume::GetInstance().m_eChannelBeforeTone = CHANNEL_AUTO;
    }
};
