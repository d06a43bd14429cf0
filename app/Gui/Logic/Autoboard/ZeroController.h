// The zero-touch wizard's flow: which page follows a page and a soft-key
// action, the actions that need the network or a reboot, and the entry at
// start-up (including provisioning resumed after a reboot). It shows
// nothing itself: pages go to the wizard's screens (Autoboard_OpenDlg).
// Main thread only.
#pragma once

#include <map>
#include <string>

class CZeroController {
public:
    // Made on first use (empty table, then Init).
    static CZeroController* GetInstance();
    // Deletes the flow (its destructor calls UnInit).
    static void ReleaseInstance();

    // Clears the launched flag and builds the flow table.
    void Init();
    void UnInit();
    // Builds the flow table anew.
    void InitAction();
    // Empties the flow table.
    void UnitAction();

    void SetZeroLaunched(bool launched) { m_bZeroLaunched = launched; }
    bool IsZeroLaunched() const { return m_bZeroLaunched; }
    // True when "ForbidZeroSwitch" is 0.
    bool IsZeroEnable() const;
    // Hands the credentials to the provisioning client.
    void SetRedirectData(std::string user, std::string password);

    void Enter();
    // Ends provisioning (the provisioning client's Exit).
    void Exit();
    void EnterNextStage(const std::string& page, const std::string& action);
    // True when it handled the action.
    bool DoSpecialCheck(const std::string& page, const std::string& action);
    bool ProcessRedirectAction(const std::string& page, const std::string& action);
    // The next page, or "" when the table has none for the page and action.
    std::string GetNextPage(const std::string& page, const std::string& action) const;
    void EnterPage(const std::string& page);
    // True when the redirect path was taken.
    bool ProcessRedirect();
    // Remembers to resume provisioning, shows the reboot page, waits 5 s and
    // reboots the device.
    void ProcessReboot();

    // The flow table: page -> action -> next page.
    const std::map<std::string, std::map<std::string, std::string>>& PageActions() const { return m_mapPageAction; }

private:
    CZeroController();
    ~CZeroController();
    CZeroController(const CZeroController&) = delete;
    CZeroController& operator=(const CZeroController&) = delete;

    std::map<std::string, std::map<std::string, std::string>> m_mapPageAction;
    bool m_bZeroLaunched;
    static CZeroController* m_pZeroController;
};
