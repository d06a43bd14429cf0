// Fixture of the voice channel tests: a fresh root, the voice engine's queue
// read back as (id, wParam, lParam) triples, the keypad device file and the
// placeholder call sessions.
//
// The voice manager is a process-wide singleton: every test puts a fresh one
// in its place, so the tests hold whether CTest runs each case in a process of
// its own or the program runs them all in one (filters, repeats, shuffles).
#pragma once


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "DssKey/EXP/EXPHelper.h"
#include "StartupFlag.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/VoiceManager.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "test_root.h"
#include "ui/framework.h"
#include "voice/voice_manager_access.h"
// After the voice manager's access: the call-flow helper includes this file.
#include "talk/call_flow.h"

namespace voicetest {

struct Msg {
    unsigned int id;
    int w;
    long l;
    bool operator==(const Msg& o) const { return id == o.id && w == o.w && l == o.l; }
};

inline std::ostream& operator<<(std::ostream& os, const Msg& m)
{
    return os << "{0x" << std::hex << m.id << std::dec << ", " << m.w << ", " << m.l << "}";
}

typedef std::vector<Msg> Msgs;

// Everything posted to the voice engine since the last clear.
inline Msgs engine()
{
    Msgs out;
    for (const platform::RecordedMessage& r : platform::remoteMessages("vaServer")) {
        out.push_back({r.id, static_cast<int>(static_cast<intptr_t>(r.wParam)), static_cast<long>(r.lParam)});
    }
    return out;
}

inline std::vector<platform::RecordedMessage> engineRaw()
{
    return platform::remoteMessages("vaServer");
}

inline void clearEngine()
{
    platform::clearRemoteMessages("vaServer");
}

// Messages with one id only.
inline Msgs engineWithId(unsigned int id)
{
    Msgs out;
    for (const Msg& m : engine()) {
        if (m.id == id) {
            out.push_back(m);
        }
    }
    return out;
}

// The engine volume of the last volume message; -1 when none was sent.
inline int lastVolume()
{
    int v = -1;
    for (const Msg& m : engine()) {
        if (m.id == 0x70014) {
            v = static_cast<int>(m.l);
        }
    }
    return v;
}

inline CVoiceManager& vm()
{
    return CVoiceManager::GetInstance();
}

inline REAL_CHANNEL realChannel()
{
    return vm().GetHandler()->GetRealChannel();
}

// The expansion-module device handle the voice tests give the key library, so
// that wireless-headset commands reach the device.
const int kEXPDeviceHandle = 7;

// The device request that carries a wireless-headset command (the 36-byte
// record: port in the module field, command in the value).
inline std::string ehsRequest(int port, int command)
{
    return "devRequest(" + std::to_string(kEXPDeviceHandle) + ", 0x40045a33, module " +
           std::to_string(port & 0xffff) + ", mode 0x0, page 0, row 0, column 0, length 0, value " +
           std::to_string(static_cast<unsigned int>(command)) + ")";
}

// How many times the command was sent to the headset on the port.
inline size_t ehsCommands(int port, int command)
{
    const std::vector<std::string> entries = platform::journal::entries();
    return static_cast<size_t>(std::count(entries.begin(), entries.end(), ehsRequest(port, command)));
}

class VoiceTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        g_bAfterInit = true;
        GetEXPHelperInstance()->SetEXPHandle(kEXPDeviceHandle);
        CVoiceManagerTestAccess::Renew();
        CTalklogicManager::GetInstance().SetMuteStatus(false);
        platform::ui::setInIdle(true);
        platform::ui::setInTalk(false);
        platform::ui::setTestRunning(false);
    }

    void TearDown() override
    {
        GetEXPHelperInstance()->SetEXPHandle(-1);
        g_bAfterInit = true;
        talking(false);
        platform::advanceClock(2);
        CTalklogicManager::GetInstance().SetMuteStatus(false);
        platform::runUntilIdle();
    }

    // The keypad's key bitmap: the handset switch (key 89) reads 1 while the
    // handset lies on its hook.
    void writeKeypad(bool handsetOnHook)
    {
        std::string bitmap(256, '\0');
        if (handsetOnHook) {
            bitmap[89 / 8] = static_cast<char>(1 << (89 % 8));
        }
        root.write("/dev/keypad0", bitmap);
    }

    // Start-up of the voice channel with the handset on its hook; the engine
    // queue is emptied afterwards.
    void init(bool handsetOnHook = true)
    {
        writeKeypad(handsetOnHook);
        voice_Init();
        clearEngine();
        platform::journal::clear();
    }

    // count calls that ended and show their finished screens (none rings);
    // ringing(count): count calls ringing.
    // The first session moves an idle voice channel to the call's channel and
    // the last one returns it to idle, as on the phone; the channel tests set
    // up their calls beside the channel they test, so the channel is put back
    // where it was, without engine messages when none were waiting before.
    void sessions(int count)
    {
        const CHANNEL_MODE before = voice_GetCurrentChannel();
        const bool engineEmpty = engineRaw().empty();
        calls.start(root);
        calls.ended(count);
        if (voice_GetCurrentChannel() != before) {
            voice_SwitchChannel(before);
            if (engineEmpty) {
                clearEngine();
            }
        }
    }
    // A dialling screen on line 0 in front (a real dialling session), the
    // channel put back as sessions() does.
    void dialling()
    {
        const CHANNEL_MODE before = voice_GetCurrentChannel();
        const bool engineEmpty = engineRaw().empty();
        calls.start(root);
        calls.dialling();
        if (voice_GetCurrentChannel() != before) {
            voice_SwitchChannel(before);
            if (engineEmpty) {
                clearEngine();
            }
        }
    }
    // Calls that ring, with their own ring stopped (and the wireless
    // headset's follow-up after it passed): the test plays the ring it tests.
    void ringing(int count)
    {
        calls.start(root);
        calls.ringing(count);
        voice_StopRing();
        platform::advanceClock(500);
        platform::journal::clear();
    }
    callflow::Calls calls;
    // A call in its talking routine beside the test's calls, focused unless
    // a call rings (true; none while the test has no calls); false ends it again without a
    // hang-up or a reset of the voice channel.
    void talking(bool on)
    {
        CSessionManager& manager = CSessionManager::GetInstance();
        // The test's own session changes may have ended the call already.
        CBaseSession* talk = m_talkId != -1 ? manager.GetSession(m_talkId) : nullptr;
        if (on && talk == nullptr && manager.GetSessionListSize(true) > 0) {
            CSingleSession* session = new CSingleSession();
            manager.AddSession(session, nullptr);
            session->EnterRoutine(ROUTINE_TALKING, new CCallInfo(), nullptr, false);
            // A ringing call keeps the focus, as a new call beside a talk does.
            if (!talklogic_IsRingSessionExist()) {
                manager.SetFocusSession(session);
            }
            m_talkId = session->GetSessionID();
        } else if (!on) {
            if (talk != nullptr) {
                talk->ExitSession(false, false);
            }
            m_talkId = -1;
        }
    }
    int m_talkId = -1;
};

}  // namespace voicetest
