// Idle screen logic.
#pragma once

namespace NS_IDLESCREEN {

class CIdleScreenController {
public:
    // The controller, created on first use.
    static CIdleScreenController* GetInstance();

    // Starts auto-provisioning in the provisioning agent ("provAgent",
    // message 0xb0001): without server data when it was not entered with a
    // configured code (wParam 0), with the matched code's 620-byte autop_info
    // otherwise (wParam 2); nothing when that code's data is missing.
    void LaunchAutoProvision();
    // Opens the main menu.
    void EnterMainMenu();
    // Makes the next (true) or previous (false) usable line the default line.
    void SwitchDefaultAccount(bool next);
    // Clears the pop-up flag of an idle-screen status entry (14: text
    // messages), so that entry pops up again on its next change.
    void ClearPopupFlag(int statusId);

private:
    CIdleScreenController() = default;
};

}  // namespace NS_IDLESCREEN
