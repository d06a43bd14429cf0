// The current user mode and the item levels: what the settings screens show
// to, and let change by, a user, a var or an administrator.
#pragma once

#include <string>

// Higher modes have more rights.
enum UserMode {
    USER_MODE_USER = 0,
    USER_MODE_VAR = 1,
    USER_MODE_ADMIN = 2,
};

class CUserModeController {
public:
    // Made on first use; starts as user when "AdvancedVarEnabled" is 1, else
    // as admin. Lives for the process.
    static CUserModeController* GetInstance();

    UserMode GetUserMode() const { return m_eUserMode; }
    // Takes a mode of 0 to 2 (never stored); another value is refused with
    // a log line and the mode stays.
    void SetUserMode(UserMode mode);

    // With item levels on ("AdvancedVarEnabled" not 0), from the item's level
    // string in the store (first digit: the lowest mode that sees the item;
    // second: how many modes from that one see it read-only, 0 to 2):
    // whether the current mode may only read the item (never for admin) ...
    bool ISConfigReadOnly(std::string item);
    // ... and whether it sees the item (admin always; no level string: yes).
    bool ShouldConfigItemShow(std::string item);
    // Whether the current mode sees a menu item: its level in section "GUI"
    // of /config/user/WebItemsLevel.cfg ("0" when absent; digits above 2 hide
    // it from every mode, admin too).
    bool ShouldMenuShow(std::string item);

    CUserModeController(const CUserModeController&) = delete;
    CUserModeController& operator=(const CUserModeController&) = delete;

private:
    friend struct CUserModeControllerTesting;
    CUserModeController();
    ~CUserModeController() = default;

    UserMode m_eUserMode;
    static CUserModeController* m_pUserMode;
};
