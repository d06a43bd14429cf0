// The phone with the zero-touch wizard on a fresh root: blocking waits are
// recorded (and return at once), the wizard's screens are read from the
// journal, the provisioning agent is the recorded queue "provAgent".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_root.h"

namespace autoboardtest {

class AutoboardTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The device: MAC 00:15:65:A1:B2:C3, the WAN address (empty: none), the
    // cable.
    void SetDevice(const std::string& wanIp, bool cable = true);
    // What the wizard showed, in order: its pages, the auto-provision
    // sub-page, the reboot and the agent's start ("Autoboard_...",
    // "BaseUI_CreateSubPage...", "sysreboot...", "sysSpawnProgram...").
    std::vector<std::string> Screens() const;
    // The journal line of a page ("Autoboard_OpenDlg(\"page\", false)").
    static std::string Page(const std::string& page, bool repaint = false);
    // Blocking waits so far, in ms.
    std::vector<unsigned int> sleeps;
    // Runs in the sleep handler after recording each wait.
    std::function<void(unsigned int)> onSleep;
};

}  // namespace autoboardtest
