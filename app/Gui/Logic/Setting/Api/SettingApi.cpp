// The settings library's flat interface: thin forwarders to its controllers,
// each giving the neutral answer ("", 0, false) when its controller is
// missing, and the one message handler of the settings core.
#include <map>

#include "Setting/Anonymous/AnonymousCallController.h"
#include "Setting/AutoAnswer/AutoAnswerController.h"
#include "Setting/Contrast/ContrastController.h"
#include "Setting/DateTime/DateAndTimeController.h"
#include "Setting/Display/DisplayController.h"
#include "Setting/TextMessage/TextMessageController.h"
#include "Setting/VoiceMail/VoiceMailController.h"
#include "Setting/Network/NetworkController.h"
#include "Setting/Reset/ResetAndRebootController.h"
#include "Setting/Sound/SoundController.h"
#include "Setting/setting_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"

using namespace NS_SETTING;

namespace {

const unsigned int kConfigChanged = 0x10007;
const unsigned int kTimeZonesChanged = 0x2011;
const unsigned int kRebootRequest = 0x10101;
// Registered as single-id ranges, in this order.
const unsigned int kHandledIds[] = {kConfigChanged, kTimeZonesChanged, kRebootRequest};

// Answers 1 when the controller it calls reports success, and 0 when that refuses or the id is
// none of the three.
int OnSettingMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case kConfigChanged:
        return CNetworkController::OnConfigureMessage(msg) ? 1 : 0;
    case kTimeZonesChanged:
        return CDateAndTimeController::GetInstance()->ReloadTimeZoneList() ? 1 : 0;
    case kRebootRequest: {
        // Any local process may ask; a call in progress refuses it.
        const int code = msg.wParam != 0 ? static_cast<int>(msg.wParam) : 1;
        return CResetAndRebootController::GetInstance()->RebootNow(code) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// The map is built on the first call, so it exists even if an icon is set before main runs. The
// setter and the getter share this one object; it lives in memory only, so the paths must be set
// again after a restart.
std::map<ESettingDefaultIconType, std::string>& defaultIcons()
{
    static std::map<ESettingDefaultIconType, std::string> icons;
    return icons;
}

}  // namespace

// The returned pointers are dropped: the calls are made to have the controllers in place at
// start-up, so that those with message handlers can react before a screen asks for them.
void Setting_Init()
{
    CVoiceMailController::GetInstance();
    CTextMessageController::GetInstance();
    CAutoAnswerController::GetInstance();
    CAnonymousCallController::GetInstance();
    CNetworkController::GetInstance();
}

// Releases four of the five controllers that Setting_Init asks for; the auto-answer one is left in
// place.
void Setting_Final()
{
    CTextMessageController::ReleaseInstance();
    CVoiceMailController::ReleaseInstance();
    CAnonymousCallController::ReleaseInstance();
    CNetworkController::ReleaseInstance();
}

extern "C" void Setting_RegisterMessage()
{
    // Registering and unregistering walk the same array, so the two stay in step. A new id needs
    // an entry there and a case in OnSettingMessage, which otherwise answers 0 for it.
    for (unsigned int id : kHandledIds) {
        QelMsgHandler_RegisterMsgHandle(id, id, OnSettingMessage);
    }
}

extern "C" void Setting_UnRegisterMessage()
{
    for (unsigned int id : kHandledIds) {
        QelMsgHandler_UnregisterMsgHandle(id, id, OnSettingMessage);
    }
}

// These are the names Setting_GetUserDisplayName recognises; a mode outside the three gives an
// empty string.
std::string Setting_GetUserNameByUserMode(UserMode mode)
{
    switch (mode) {
    case USER_MODE_USER:
        return "user";
    case USER_MODE_VAR:
        return "var";
    case USER_MODE_ADMIN:
        return "admin";
    default:
        return std::string();
    }
}

// A known login name is translated to a configuration key, and the name stored there is returned.
// Where that is empty the login name itself comes back, as it does at once for an unknown user:
// "guest" returns "guest" without a configuration read.
std::string Setting_GetUserDisplayName(std::string user)
{
    const char* key = nullptr;
    if (user == "admin") {
        key = "UserNameAdmin";
    } else if (user == "var") {
        key = "UserNameVar";
    } else if (user == "user") {
        key = "UserNameUser";
    } else {
        return user;
    }
    std::string name = configParser_GetConfigString(key);
    return name.empty() ? user : name;
}

void Setting_SetUserMode(UserMode mode)
{
    CUserModeController::GetInstance()->SetUserMode(mode);
}

UserMode Setting_GetUserMode()
{
    return CUserModeController::GetInstance()->GetUserMode();
}

bool Setting_ISConfigReadOnly(std::string item)
{
    // The parameter is this function's own copy, so moving it on leaves the caller's string alone.
    return CUserModeController::GetInstance()->ISConfigReadOnly(std::move(item));
}

bool Setting_ShouldConfigItemShow(std::string item)
{
    return CUserModeController::GetInstance()->ShouldConfigItemShow(std::move(item));
}

bool Setting_ShouldMenuShow(std::string item)
{
    return CUserModeController::GetInstance()->ShouldMenuShow(std::move(item));
}

int Setting_GetCurrentBacklightLevel()
{
    DisplayGeneralData data;
    CDisplayController* display = CDisplayController::GetInstance();
    // The && binds before the ?:, so a missing controller and a failed read both give 0, and
    // m_iActiveLevel is used only after a successful read.
    return display != nullptr && display->GetGeneralData(&data) ? data.m_iActiveLevel : 0;
}

int Setting_GetCurrentContrastLevel()
{
    CContrastController* contrast = CContrastController::GetInstance();
    return contrast != nullptr ? contrast->GetCurrentContrastLevel() : 0;
}

std::string Setting_GetCurrentRing()
{
    CSoundController* sound = CSoundController::GetInstance();
    return sound != nullptr ? sound->GetCurrentRingPath() : std::string();
}

std::string Setting_GetCurrentTheme()
{
    CDisplayController* display = CDisplayController::GetInstance();
    return display != nullptr ? display->GetCurrentTheme() : std::string();
}

std::string Setting_GetCurrentWallpaper()
{
    CDisplayController* display = CDisplayController::GetInstance();
    return display != nullptr ? display->GetCurrentWallpaper() : std::string();
}

void Setting_SetDefaultIcon(ESettingDefaultIconType type, const std::string& path)
{
    platform::journal::record("Setting_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path + ")");
    // Replaces an earlier path for the same type; the call has already been journalled by then.
    defaultIcons()[type] = path;
}

std::string Setting_GetDefaultIcon(ESettingDefaultIconType type)
{
    // find is used because operator[] would add an empty entry for a type that was not set.
    const auto it = defaultIcons().find(type);
    return it != defaultIcons().end() ? it->second : std::string();
}

bool Setting_OnMsgKeyPress()
{
    CVoiceMailController* mail = CVoiceMailController::GetInstance();
    return mail != nullptr && mail->OnMsgKeyPress();
}

int Setting_GetAccountUnRead(int lineId)
{
    CTextMessageController* texts = CTextMessageController::GetInstance();
    return texts != nullptr ? texts->GetAccountUnRead(lineId) : 0;
}

int Setting_GetTotalUnReadMessage()
{
    CTextMessageController* texts = CTextMessageController::GetInstance();
    return texts != nullptr ? texts->GetTotalUnRead() : 0;
}

extern "C" bool Setting_GetVoiceMailList(VoiceMailInfoListData* list)
{
    // Checked first, so a null list is refused without asking for the controller.
    if (list == nullptr) {
        return false;
    }
    CVoiceMailController* mail = CVoiceMailController::GetInstance();
    return mail != nullptr && mail->GetInfoList(list);
}
