/*
 * Turns changes of the voice-mail counts into a status, a tone and notices, and serves the
 * voice-mail screens from the model. A count message reaches OnVoiceMailChanged through OnMessage;
 * it adds up the unread messages of the lines afresh and then removes, refreshes or raises the
 * status. Two static flags hold back the first tone and limit popups, and their addresses double
 * as timer ids, so OnTimer can tell which flag an expiry belongs to. Handlers must be registered
 * before messages or expiries can arrive here.
 */
#include "Setting/VoiceMail/VoiceMailController.h"

#include <string>

#include "Account/Account.h"
#include "Backlight/backlight_api.h"
#include "CommonUnits/commonunits_status.h"
#include "Setting/setting_testing.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "Setting/Framework/SettingStore.h"
#include "platform/sleep.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace NS_SETTING {

CVoiceMailController* CVoiceMailController::m_pInst = nullptr;
bool CVoiceMailController::m_bDelayVoiceMailTone = true;
bool CVoiceMailController::m_bVoicePoping = false;

namespace {

const int kLogModule = 8;
const unsigned int kVoiceMailChanged = 2122;
const unsigned int kTimerExpired = 0x8113;
const unsigned int kVoiceMailNotice = 2636;
const unsigned int kVoiceMailRefresh = 610;
const int kStatusVoiceMail = 13;
const int kPopupWanted = 1;
const int kPopupShown = 2;
const unsigned int kOneSecond = 1000;
const int kToneMs = 500;

// The parameter has to stay a reference: the id is the address of the flag itself, and a copy
// would give an address that OnTimer could not match.
QEL_WPARAM TimerId(const bool& flag)
{
    return reinterpret_cast<QEL_WPARAM>(&flag);
}

void PlayVoiceMailTone()
{
    voice_PlayTone(TONE_VOICE_MAIL, kToneMs, static_cast<CHANNEL_MODE>(0), 1);
}

}  // namespace

void CVoiceMailController::RegisterHandlers()
{
    QelMsgHandler_RegisterMsgHandle(kVoiceMailChanged, kVoiceMailChanged, OnMessage);
    QelMsgHandler_RegisterMsgHandle(kTimerExpired, kTimerExpired, OnMessage);
}

void CVoiceMailController::UnregisterHandlers()
{
    QelMsgHandler_UnregisterMsgHandle(kVoiceMailChanged, kVoiceMailChanged, OnMessage);
}

bool CVoiceMailController::GetInfoList(VoiceMailInfoListData* list) const
{
    return list != nullptr && m_pModel != nullptr && m_pModel->GetInfoList(list);
}

bool CVoiceMailController::GetConfigList(VoiceMailConfigListData* list) const
{
    return list != nullptr && m_pModel != nullptr && m_pModel->GetConfigList(list);
}

void CVoiceMailController::SetConfigList(const VoiceMailConfigListData& list)
{
    if (m_pModel != nullptr) {
        m_pModel->SetConfigList(list);
    }
}

int CVoiceMailController::GetTotalUnRead() const
{
    VoiceMailInfoListData list;
    if (!GetInfoList(&list)) {
        return 0;
    }
    int total = 0;
    for (const VoiceMailInfoData& info : list.m_listInfo) {
        total += info.m_iUnReadCount;
    }
    return total;
}

void CVoiceMailController::ClickInfoByIndex(int lineId)
{
    if (m_pModel == nullptr) {
        return;
    }
    VoiceMailInfoData info;
    // A line that does not exist fails the first test; an existing one must be in one of the two
    // states accepted here.
    if (!m_pModel->GetInfoByAccountId(&info, lineId) ||
        (info.m_iLineState != LS_REGISTERED && info.m_iLineState != LS_DEFAULT)) {
        app_log(kLogModule, APP_LOG_INFO, "CVoiceMailController: line %d cannot call its voice mail\n", lineId);
        return;
    }
    VoiceMailConfigData config;
    // The result needs no check, as this getter fails only for a null record. A line without a
    // number ends in an empty string and no call is made.
    m_pModel->GetMailNumberByAccountId(&config, lineId);
    if (!config.m_strMailNumber.empty()) {
        talkLogic_CallOut(config.m_strMailNumber, "", lineId, nullptr);
    }
}

bool CVoiceMailController::OnMsgKeyPress()
{
    VoiceMailInfoListData list;
    if (!GetInfoList(&list)) {
        return false;
    }
    // The position in the list is the line number, because the model adds an entry even for a
    // missing line. If the third entry is the default line, 2 is passed on.
    int line = 0;
    for (const VoiceMailInfoData& info : list.m_listInfo) {
        if (info.m_iLineState == LS_DEFAULT) {
            SettingUI_VoiceMailCallOut(line);
            break;
        }
        ++line;
    }
    // Also true when no line is in the default state and nothing was called.
    return true;
}

int CVoiceMailController::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case kVoiceMailChanged:
        return OnVoiceMailChanged(msg);
    case kTimerExpired:
        return OnTimer(msg.wParam);
    default:
        return 0;
    }
}

int CVoiceMailController::OnVoiceMailChanged(QEL_MsgQueueHelper::msgObject& msg)
{
    // The handler is static, so it goes through the instance. The total comes from the accounts
    // and not from the message, whose wParam only tells whether the mail is new.
    const int total = GetInstance()->GetTotalUnRead();
    app_log(kLogModule, APP_LOG_INFO, "CVoiceMailController: %d unread voice mails, wParam %d\n", total,
            static_cast<int>(msg.wParam));
    if (total <= 0) {
        CommonUnits_RemoveStatus(kStatusVoiceMail);
        QelMsgHandler_NotifyApp(true, kVoiceMailNotice, 0, 0);
        return 1;
    }
    const std::string text = std::to_string(total);
    const bool newMail = msg.wParam != 0;
    const int popup = CommonUnits_GetPopupStatus(kStatusVoiceMail);
    // Without new mail, and with the popup neither wanted nor shown, only the number is brought up
    // to date: no tone, no notice and no backlight event.
    if (!newMail && popup != kPopupWanted && popup != kPopupShown) {
        CommonUnits_RefreshStatus(kStatusVoiceMail, text);
        QelMsgHandler_NotifyApp(false, kVoiceMailRefresh, 0, 0);
        return 1;
    }
    // New mail skips this limit. Otherwise the first message raises the flag and starts the timer,
    // and further ones before the expiry only ask for a refresh.
    if (!newMail) {
        // One popup a second at most.
        if (m_bVoicePoping) {
            QelMsgHandler_NotifyApp(false, kVoiceMailRefresh, 0, 0);
            return 1;
        }
        m_bVoicePoping = true;
        timerSetThreadTimer(TimerId(m_bVoicePoping), kOneSecond);
    }
    CommonUnits_AddStatus(kStatusVoiceMail, text);
    // The tone is left out while a talk session exists or when the setting is stored as 0; the
    // notice and the backlight event below follow either way.
    if (!talkLogic_SessionExist(true) && StoredInt("EnableVoiceMailTone") != 0) {
        // The flag stays set until its timer expires, so messages before that leave the tone to
        // OnTimer, and later ones play it at once.
        if (m_bDelayVoiceMailTone) {
            timerSetThreadTimer(TimerId(m_bDelayVoiceMailTone), kOneSecond);
        } else {
            PlayVoiceMailTone();
        }
    }
    QelMsgHandler_NotifyApp(true, kVoiceMailNotice, 1, 0);
    backlight_RegisterEvent(BACK_LIGHT_RESET, true);
    return 1;
}

int CVoiceMailController::OnTimer(QEL_WPARAM timerId)
{
    if (timerId == TimerId(m_bDelayVoiceMailTone)) {
        // Killed before the flag is looked at, so that an expiry which finds its work already done
        // ends the timer too.
        timerKillThreadTimer(timerId);
        if (!m_bDelayVoiceMailTone) {
            return 1;  // an expiry already handled
        }
        m_bDelayVoiceMailTone = false;
        PlayVoiceMailTone();
        // The first tone blocks the main thread for its length.
        platform::sleepFor(kToneMs);
        voice_StopTone(TONE_VOICE_MAIL);
        return 1;
    }
    if (timerId == TimerId(m_bVoicePoping)) {
        timerKillThreadTimer(timerId);
        m_bVoicePoping = false;
        return 1;
    }
    // Other timers share the expiry message; an id that matches neither flag is reported as not
    // handled.
    return 0;
}

}  // namespace NS_SETTING

void setting_testing::ResetVoiceMailFlags()
{
    using NS_SETTING::CVoiceMailController;
    // These are the ids TimerId yields for the two flags. The timers are stopped before the flags
    // are restored, since one left running could later clear the delay flag again.
    timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&CVoiceMailController::m_bDelayVoiceMailTone));
    timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&CVoiceMailController::m_bVoicePoping));
    CVoiceMailController::m_bDelayVoiceMailTone = true;
    CVoiceMailController::m_bVoicePoping = false;
}
