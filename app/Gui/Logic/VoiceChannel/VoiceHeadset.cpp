// Channel keys (hook switch, hands-free, headset, wireless headset) in normal
// and call-centre mode, and the wireless headset on an expansion port.
#include "DssKey/dsskey_api.h"
#include "StartupFlag.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/VoiceManager.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {

const int kLogModule = 38;
// Delay between StopRing and the forced open or close command that OnTimer then sends to the port.
const unsigned int kRingStopFollowUpMs = 500;
// Key event of an expansion module for the key logic (wParam key, lParam 0 pressed).
const unsigned int kMsgExpKey = 0xa8006;

}  // namespace

// ---------------------------------------------------------------- channel keys

bool CVoiceManager::IsChannelKey(int key) const
{
    // The list holds hook, hands-free, headset and wireless keys. A digit falls to the default
    // branch and is reported as not a channel key.
    switch (key) {
    case VOICE_KEY_HANDFREE:
    case VOICE_KEY_HEADSET:
    case VOICE_KEY_ON_HOOK:
    case VOICE_KEY_OFF_HOOK:
    case VOICE_KEY_EHS_OPEN:
    case VOICE_KEY_EHS_CLOSE:
        return true;
    default:
        return false;
    }
}

// Returns true when the key was taken as a channel key. False covers two cases: the key was
// refused by the first check, or it was no channel key and went to PlayDTMF. Call-centre mode has
// its own handler, where lifting the handset adds a second listener instead of leaving the
// headset.
bool CVoiceManager::OnChannelKeyPress(int key)
{
    // This test runs before the key is looked at, so with the setting at 0 and a talk on the
    // headset, no key gets as far as the switch or PlayDTMF.
    if (configParser_GetConfigInt("HeadSetKeyInTalkSwitch") == 0 && m_bHeadset && talkLogic_IsSessionInTalking()) {
        return false;
    }
    if (voice_IsCallCenterMode()) {
        return OnKeyPressForCallCenter(key);
    }
    switch (key) {
    case VOICE_KEY_ON_HOOK:
        m_bHandsetOffHook = false;
        break;
    case VOICE_KEY_OFF_HOOK:
        // The flag is set before the channel opens and stays set until on-hook. Later choices,
        // such as the hands-free key or OpenChosenChannel, read it to know whether the handset can
        // be used.
        m_bHandsetOffHook = true;
        OpenHandset();
        break;
    case VOICE_KEY_HANDFREE:
        // SetGroup turns the hands-free flag on, so a plain toggle here would switch it off. A
        // group started from the headset therefore goes straight to hands-free.
        if (m_eCurrentChannel == CHANNEL_GROUP && m_iGroupFromHeadset != 0) {
            OpenHandfree(CHANNEL_HANDFREE);
        } else {
            // The toggle comes first and the new value decides. Turned on, hands-free opens;
            // turned off with the handset lifted, sound returns to the handset; turned off with
            // the handset down, only the flag changes.
            SetHandfreeStatus(!m_bHandfree);
            if (m_bHandfree) {
                OpenHandfree(CHANNEL_HANDFREE);
            } else if (m_bHandsetOffHook) {
                OpenHandset();
            }
        }
        break;
    case VOICE_KEY_HEADSET:
        if (!m_bHeadset) {
            m_bHeadset = true;
            OpenHeadset(true, false);
            // With no session, the idle channel is selected again. OpenIdleChannel sees m_bHeadset
            // set and keeps the headset path open, but the logical channel becomes CHANNEL_IDLE.
            if (!talkLogic_SessionExist(false)) {
                SwitchChannel(CHANNEL_IDLE);
            }
        } else {
            SetHeadsetStatusIcon(false);
            // A second press leaves the headset only if it is the current channel or the phone is
            // idle. From another channel, such as the handset, the press brings the headset back,
            // and OpenHeadset restores the icon just removed.
            if (m_eCurrentChannel == CHANNEL_HEADSET) {
                m_bHeadset = false;
                if (m_bHandsetOffHook) {
                    OpenHandset();
                } else {
                    OpenHandfree(CHANNEL_HANDFREE);
                }
            } else if (m_eCurrentChannel == CHANNEL_IDLE) {
                CloseHeadsetOnIdle();
            } else {
                OpenHeadset(true, false);
            }
        }
        break;
    case VOICE_KEY_EHS_OPEN:
        OpenHeadset(true, false);
        break;
    // Changes no channel, yet counts as a handled channel key and is reported to CChannelForResume
    // below.
    case VOICE_KEY_EHS_CLOSE:
        break;
    default:
        PlayDTMF(key, false);
        return false;
    }
    CChannelForResume::GetInstance().ChannelKeyPress();
    return true;
}

// Call-centre variant of OnChannelKeyPress. Hook keys never open the handset channel here: with
// the headset in use they switch between CHANNEL_HEADSET and CHANNEL_2HEADSET.
bool CVoiceManager::OnKeyPressForCallCenter(int key)
{
    app_log(kLogModule, APP_LOG_INFO, "[VOICE] CVoiceManager::OnKeyPressForCallCenter iKey=%d\n", key);
    switch (key) {
    case VOICE_KEY_OFF_HOOK:
        m_bHandsetOffHook = true;
        // At least one session must be past ringing. While all sessions still ring, lifting the
        // handset only records the hook state.
        if (talkLogic_SessionExist(false) && !talkLogic_IsAllSessionRinging()) {
            app_log(kLogModule, APP_LOG_INFO, "[VOICE] CVoiceManager::OnKeyPressForCallCenter m_bHeadset=%d\n",
                    m_bHeadset ? 1 : 0);
            if (m_bHeadset) {
                OpenHeadset(false, true);
            }
        }
        break;
    case VOICE_KEY_ON_HOOK:
        m_bHandsetOffHook = false;
        // Putting the handset down drops the second listener and goes back to the single headset.
        // Without the headset flag the channel stays as it is.
        if (talkLogic_SessionExist(false) && !talkLogic_IsAllSessionRinging() && m_bHeadset) {
            OpenHeadset(false, false);
        }
        break;
    case VOICE_KEY_HANDFREE:
        if (m_eCurrentChannel == CHANNEL_GROUP && m_iGroupFromHeadset != 0) {
            OpenHandfree(CHANNEL_HANDFREE);
        } else {
            SetHandfreeStatus(!m_bHandfree);
            if (m_bHandfree) {
                OpenHandfree(CHANNEL_HANDFREE);
            }
        }
        break;
    case VOICE_KEY_HEADSET:
        if (!m_bHeadset) {
            m_bHeadset = true;
            // With no session, m_bHeadset is already set, so the idle channel opens the headset
            // path by itself. During a session the hook state chooses between one and two
            // headsets.
            if (!talkLogic_SessionExist(false)) {
                SwitchChannel(CHANNEL_IDLE);
            } else if (m_bHandsetOffHook) {
                OpenHeadset(true, true);
            } else {
                OpenHeadset(true, false);
            }
        } else {
            SetHeadsetStatusIcon(false);
            if (m_eCurrentChannel == CHANNEL_HEADSET || m_eCurrentChannel == CHANNEL_2HEADSET) {
                m_bHeadset = false;
                OpenHandfree(CHANNEL_HANDFREE);
            } else if (m_eCurrentChannel == CHANNEL_IDLE) {
                CloseHeadsetOnIdle();
            } else {
                OpenHeadset(true, false);
            }
        }
        break;
    case VOICE_KEY_EHS_OPEN:
        OpenHeadset(true, false);
        break;
    default:
        PlayDTMF(key, false);
        return false;
    }
    CChannelForResume::GetInstance().ChannelKeyPress();
    return true;
}

// ---------------------------------------------------------------- wireless headset (manager side)

void CVoiceManager::EHSInsert(int port)
{
    app_log(kLogModule, APP_LOG_INFO, "[voice_EHSInsert]\n");
    // The old object is destroyed before the new one is built, so its destructor has killed its
    // timers before InitStatus works on the new port.
    m_pEHS.reset();
    m_pEHS.reset(new CWirelessHeadset(port));
    m_pEHS->InitStatus(m_eCurrentChannel == CHANNEL_HEADSET || (m_eCurrentChannel == CHANNEL_IDLE && m_bHeadset));
}

// The port argument is ignored, since the manager holds a single wireless headset. Removing it
// when none is present does nothing.
void CVoiceManager::EHSRemove(int)
{
    app_log(kLogModule, APP_LOG_INFO, "[voice_EHSRemove]\n");
    m_pEHS.reset();
}

void CVoiceManager::CloseEHS()
{
    if (m_pEHS) {
        m_pEHS->Close(false);
    }
}

// Only opens, never closes: the wireless headset follows when the headset is the current channel,
// or when the phone is idle with the headset selected.
void CVoiceManager::SwitchEHSStatus()
{
    app_log(kLogModule, APP_LOG_INFO, "[voice_SwitchEHSStatus]\n");
    if (m_pEHS && (m_eCurrentChannel == CHANNEL_HEADSET || (m_eCurrentChannel == CHANNEL_IDLE && m_bHeadset))) {
        m_pEHS->Open(false);
    }
}

int CVoiceManager::GetEHSIndex() const
{
    return m_pEHS ? m_pEHS->GetPortIndex() : -1;
}

void CVoiceManager::EHSOnKeyPressed()
{
    if (m_pEHS) {
        m_pEHS->OnKeyPressed();
    }
}

// ---------------------------------------------------------------- CWirelessHeadset

CWirelessHeadset::CWirelessHeadset(int port)
    : m_bOpen(false), m_bRinging(false), m_iRingTimer(3000), m_iStopTimer(0), m_iPortIndex(port)
{
}

CWirelessHeadset::~CWirelessHeadset()
{
    // A later object may live at the same address: its timers must not inherit these.
    timerKillThreadTimer(RingTimerId());
    timerKillThreadTimer(StopTimerId());
}

// Both branches force the command. The constructor's m_bOpen is only an assumed state, and an
// unforced Close would return early without telling the port.
void CWirelessHeadset::InitStatus(bool onHeadsetPath)
{
    if (onHeadsetPath) {
        app_log(kLogModule, APP_LOG_INFO, "CWirelessHeadset::InitStatus Open\n");
        Open(true);
    } else {
        app_log(kLogModule, APP_LOG_INFO, "CWirelessHeadset::InitStatus Close\n");
        Close(true);
    }
}

// Without force, an already open headset gets no command. This matters after a key press on the
// headset: OnKeyPressed has already set m_bOpen, so the Open(false) reached through OpenHeadset
// sends nothing back.
void CWirelessHeadset::Open(bool force)
{
    if (!force && m_bOpen) {
        app_log(kLogModule, APP_LOG_INFO, "[VOICE] EHS is already opened\n");
        return;
    }
    m_bOpen = true;
    // Before g_bAfterInit is set, only m_bOpen changes and no command is sent to the port.
    if (g_bAfterInit && m_iPortIndex >= 0) {
        dsskey_EHSCtrl(m_iPortIndex, DSSKEY_EHS_OPEN);
        app_log(kLogModule, APP_LOG_INFO, "[VOICE] EHS Open\n");
    }
}

void CWirelessHeadset::Close(bool force)
{
    if (!force && !m_bOpen) {
        app_log(kLogModule, APP_LOG_INFO, "[VOICE] EHS is already closed\n");
        return;
    }
    if (m_iPortIndex < 0) {
        return;
    }
    // Closing also ends ringing. A later StopRing then finds m_bRinging false and does not start
    // the follow-up timer.
    m_bRinging = false;
    timerKillThreadTimer(RingTimerId());
    m_bOpen = false;
    if (g_bAfterInit) {
        dsskey_EHSCtrl(m_iPortIndex, DSSKEY_EHS_CLOSE);
    }
}

void CWirelessHeadset::SendRing()
{
    if (m_iPortIndex >= 0) {
        dsskey_EHSCtrl(m_iPortIndex, DSSKEY_EHS_RING);
    }
}

// Sends the first ring at once and leaves repeats to the timer. The flag makes repeated calls
// harmless: they neither restart the timer nor send an extra ring.
void CWirelessHeadset::PlayRing()
{
    if (m_bRinging) {
        return;
    }
    m_bRinging = true;
    SendRing();
    timerSetThreadTimer(RingTimerId(), static_cast<unsigned>(m_iRingTimer));
}

// Sends nothing itself. The stop timer makes OnTimer send the open or close state after the last
// ring command.
void CWirelessHeadset::StopRing()
{
    if (!m_bRinging) {
        return;
    }
    m_bRinging = false;
    timerKillThreadTimer(RingTimerId());
    timerSetThreadTimer(StopTimerId(), kRingStopFollowUpMs);
}

bool CWirelessHeadset::OnTimer(QEL_WPARAM id)
{
    // The ring timer is not set again here; it stays in force until StopRing, Close or the
    // destructor kills it.
    if (id == RingTimerId()) {
        SendRing();
        return true;
    }
    if (id == StopTimerId()) {
        app_log(kLogModule, APP_LOG_INFO, "time out to stop ring...\n");
        // The follow-up is wanted once, so the timer is killed before the state is sent.
        timerKillThreadTimer(StopTimerId());
        // m_bOpen already holds the wanted state, so without force both calls would return early
        // and send nothing.
        if (m_bOpen) {
            Open(true);
        } else {
            Close(true);
        }
        return true;
    }
    return false;
}

// Flips the state first, then posts the matching key to the app_phoneCore thread instead of
// switching the channel here. Example: if m_bOpen was true, it becomes false and
// VOICE_KEY_EHS_CLOSE is posted.
void CWirelessHeadset::OnKeyPressed()
{
    app_log(kLogModule, APP_LOG_INFO, "[voice_EHSOnKeyPressed]\n");
    const bool wasOpen = m_bOpen;
    m_bOpen = !m_bOpen;
    const int key = wasOpen ? VOICE_KEY_EHS_CLOSE : VOICE_KEY_EHS_OPEN;
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), kMsgExpKey, static_cast<QEL_WPARAM>(key), 0);
}
