/*
 * Puts the wizard, the network change flag and the device settings into a known state around each
 * test. Waits go to a handler that records them and returns at once, so tests can check their
 * lengths without spending the time. What the wizard did is read back afterwards from the journal,
 * filtered to its screens and program starts.
 */
#include "autoboard_fixture.h"

#include "Autoboard/autoboard_testing.h"
#include "TaskAction/TaskActionThreadManager.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "platform/sleep.h"
#include "qel/registry.h"
#include "ui/framework.h"

namespace autoboardtest {

void AutoboardTest::SetUp()
{
    autoboard_testing::Reset();
    platform::ui::setTopWndZero(false);
    GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(false);
    platform::setSleepHandler([this](unsigned int ms) {
        // Recorded before the callback runs, so onSleep can count the current wait.
        sleeps.push_back(ms);
        if (onSleep) {
            onSleep(ms);
        }
    });
    SetDevice("");
}

void AutoboardTest::TearDown()
{
    platform::runUntilIdle();
    // A download of the run still on its way ends here, before the client
    // that waits for it is forgotten; its result goes nowhere.
    NS_TA::CTaskActionThreadManager::RemoveInstance();
    autoboard_testing::Reset();
    // The handler captured this fixture and must not outlive it.
    platform::setSleepHandler({});
    platform::ui::setTopWndZero(false);
    GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(false);
}

void AutoboardTest::SetDevice(const std::string& wanIp, bool cable)
{
    // Rewrites the whole file, so each call sets address and cable together.
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = " +
                                                std::string(cable ? "1" : "0") + "\nwan_ip = " + wanIp + "\n");
}

std::vector<std::string> AutoboardTest::Screens() const
{
    std::vector<std::string> out;
    for (const std::string& e : platform::journal::entries()) {
        // rfind with position 0 matches only at the start of an entry.
        if (e.rfind("Autoboard_", 0) == 0 || e.rfind("BaseUI_CreateSubPage", 0) == 0 || e.rfind("sysreboot", 0) == 0 ||
            e.rfind("sysSpawnProgram", 0) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

std::string AutoboardTest::Page(const std::string& page, bool repaint)
{
    return "Autoboard_OpenDlg(\"" + page + "\", " + (repaint ? "true" : "false") + ")";
}

}  // namespace autoboardtest
