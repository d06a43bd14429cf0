// The logic behind the idle screen: its flags, the default line, the main
// menu, the status pop-ups, the wallpaper, the voice-mail list, shortcut keys
// and the start of auto provisioning. Main thread only.
#pragma once

#include <list>
#include <string>

#include "ui/framework.h"

class CAccount;
struct TopPhoneStateList;
namespace QEL_MsgQueueHelper {
class msgObject;
}
namespace NS_SETTING {
struct VoiceMailInfoListData;
}

namespace NS_IDLESCREEN {

class CIdleScreenModel;

class CIdleScreenController {
public:
    // The controller, created (with its model) on first use.
    static CIdleScreenController* GetInstance();
    // Deletes the controller and its model.
    static void ReleaseInstance();

    bool MyInit();
    void MyFinal();

    // The model's flags (false or 0 without a model) and their setters.
    bool IsVpnOn() const;
    int GetCurrentLine() const;
    bool IsBroadSoftContactUsed() const;
    bool IsCallLogUsed() const;
    bool IsContactAndCallLogOpen() const;
    bool IsHotDeskingOpen() const;
    void SetVpn(bool on);
    void SetCurrentLine(int line);
    void SetBroadSoftContactUsed(bool used);
    void SetCallLogUsed(bool used);
    void SetContactAndCallLog(bool open);
    void SetHotDesking(bool open);

    // Appends the lines without the special ones (direct IP, PSTN). True.
    bool GetAccountList(std::list<CAccount>& list);
    bool SetDefaultAccount(int accountId);
    CAccount* GetDefaultAccount();
    // -1 / "" without a default line.
    int GetDefaultAccountID();
    std::string GetDefaultAccountLabel();
    // Makes the next (true) or previous (false) registered line the default
    // line, wrapping around; false when it stays (fewer than two registered
    // lines, or the line to switch to is disabled).
    bool SwitchDefaultAccount(bool next);
    void SwitchCurrentAccount(int accountId);

    // Type 4 toggles do-not-disturb; other kinds do nothing.
    void ProcessShortcutKey(ShortcutKeyType type, int value);
    // Opens the main menu; false without the menu screens.
    bool EnterMainMenu();

    // The status list's pop-ups.
    void ClearPopupFlag(int statusId);
    void PopupStatus(int statusId);
    void ClickStatus(int statusId);
    bool GetTopStateList(TopPhoneStateList* list);

    bool GetVoiceMailList(NS_SETTING::VoiceMailInfoListData* list);
    // The chosen wallpaper, or the default one when none is set or its file
    // is missing.
    std::string GetCurrentWallpaper();

    // Starts auto-provisioning in the provisioning agent ("provAgent",
    // message 0xb0001): without server data when it was not entered with a
    // configured code (wParam 0), with the matched code's 620-byte autop_info
    // otherwise (wParam 2); nothing when that code's data is missing.
    void LaunchAutoProvision();
    void OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);

    CIdleScreenController(const CIdleScreenController&) = delete;
    CIdleScreenController& operator=(const CIdleScreenController&) = delete;

private:
    CIdleScreenController() = default;
    ~CIdleScreenController() = default;

    CIdleScreenModel* m_pModel = nullptr;
    static CIdleScreenController* m_pController;
};

}  // namespace NS_IDLESCREEN
