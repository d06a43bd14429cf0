// The wizard's flow: which screen follows a page and a soft-key action, the
// entry at start-up, the network check, the reboot after changed network
// settings and the provisioning start without redirect.
#include <gmock/gmock.h>

#include "Autoboard/AutopControl.h"
#include "Autoboard/ZeroController.h"
#include "Autoboard/autoboard_api.h"
#include "Autoboard/autoboard_testing.h"
#include "Autoboard/zero_pages.h"
#include "autoboard_fixture.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/registry.h"
#include "ui/framework.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace autoboardtest {
namespace {

const char kUserIni[] = "/config/user/user.ini";

int AutopNow()
{
    return qelGetRegistryInt(kUserIni, "Zero", "bAutopNow", 0);
}

// One action of the user or the start-up: zero_Enter(launched) when page is
// empty, else zero_EnterNextStage(page, action).
struct Step {
    std::string page;
    std::string action;
    bool launched;
};
Step Enter(bool launched)
{
    return Step{"", "", launched};
}
Step Next(const std::string& page, const std::string& action)
{
    return Step{page, action, false};
}

struct FlowCase {
    const char* name;
    int redirectEnable;
    int forbidZeroSwitch;
    int autopNow;         // user.ini [Zero] bAutopNow before
    bool networkChanged;  // the network page saved changed settings
    const char* wanIp;    // "": no address
    std::vector<Step> steps;
    std::vector<std::string> screens;
    int autopNowAfter;
    std::vector<int> agentStarts;  // wParam of each 0xb000a to the agent
    std::vector<unsigned int> sleeps;
};

class FlowTest : public AutoboardTest {};

TEST_F(FlowTest, PagesFollowTheTableAndTheSpecialChecks)
{
    const std::string subPage = "BaseUI_CreateSubPage(\"OpenSubPage(auto_provision)\", 1, null, 0, 0)";
    const std::vector<unsigned int> fiveChecks = {1000, 1000, 1000, 1000, 1000};
    const FlowCase cases[] = {
        {"status, and back or next there",
         0, 1, 0, false, "",
         {Next(zero::kPageMain, "status"), Next(zero::kPageStatus, "back"), Next(zero::kPageStatus, "next")},
         {Page(zero::kPageStatus), Page(zero::kPageMain), Page(zero::kPageMain)}, 0, {}, {}},
        {"network page: next opens the auto-provision sub-page, back the start page",
         0, 1, 0, false, "",
         {Next(zero::kPageMain, "next"), Next(zero::kPageNetwork, "next"), Next(zero::kPageNetwork, "back")},
         {Page(zero::kPageNetwork), subPage, Page(zero::kPageMain)}, 0, {}, {}},
        {"auto-provision sub-page: back returns to the network page",
         0, 1, 0, false, "", {Next(zero::kPageAutoProvision, "back")}, {Page(zero::kPageNetwork)}, 0, {}, {}},
        {"unknown pages and actions lead to the start page",
         0, 1, 0, false, "",
         {Next("zero_nowhere", "next"), Next(zero::kPageMain, "back"), Next(zero::kPageUpdating, "next")},
         {Page(zero::kPageMain), Page(zero::kPageMain), Page(zero::kPageMain)}, 0, {}, {}},
        // The table's "zero_updating" row is never taken: the network is
        // checked and provisioning starts, or the phone reboots.
        {"auto-provision next without an address",
         0, 1, 0, false, "", {Next(zero::kPageAutoProvision, "next")},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageNetworkFail)}, 0, {}, fiveChecks},
        {"auto-provision next with an address starts provisioning",
         0, 1, 0, false, "10.0.0.5", {Next(zero::kPageAutoProvision, "next")},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageUpdating)}, 0, {0}, {}},
        {"auto-provision next after changed network settings reboots",
         0, 1, 0, true, "10.0.0.5", {Next(zero::kPageAutoProvision, "next")},
         {Page(zero::kPageRebooting, true), "sysreboot(1)"}, 1, {}, {5000}},
        {"launched while the wizard is forbidden: back to idle",
         0, 1, 0, false, "", {Enter(true)}, {"Autoboard_Destroy()"}, 0, {}, {}},
        {"launched with the switch allowing it", 0, 0, 0, false, "", {Enter(true)}, {Page(zero::kPageMain)}, 0, {}, {}},
        {"entered by the user: no switch, no redirect",
         1, 1, 0, false, "", {Enter(false)}, {Page(zero::kPageMain)}, 0, {}, {}},
        // Resumed after a reboot: the flag is cleared before the wait.
        {"resumed without an address", 0, 1, 1, false, "", {Enter(true)},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageNetworkFail, true)}, 0, {}, fiveChecks},
        {"resumed with an address", 0, 1, 1, false, "10.0.0.5", {Enter(false)},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageUpdating)}, 0, {0}, {}},
        // With redirect the network page leads to the redirect request and
        // back leaves the wizard.
        {"redirect: back on the network page leaves the wizard",
         1, 1, 0, false, "", {Enter(true), Next(zero::kPageNetwork, "back")},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageNetworkFail, true), "Autoboard_Destroy()"}, 0, {},
         fiveChecks},
        {"redirect: next on the network page without an address",
         1, 1, 0, false, "", {Enter(true), Next(zero::kPageNetwork, "next")},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageNetworkFail, true), Page(zero::kPageNetworkCheck, true),
          Page(zero::kPageNetworkFail)}, 0, {}, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"redirect: changed network settings reboot and leave the flag set",
         1, 1, 0, true, "", {Enter(true), Next(zero::kPageNetwork, "next")},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageNetworkFail, true), Page(zero::kPageRebooting, true),
          "sysreboot(1)"}, 1, {}, {1000, 1000, 1000, 1000, 1000, 5000}},
        // The redirect path runs first and leaves "bAutopNow" alone.
        {"redirect before resumed provisioning", 1, 1, 1, false, "", {Enter(true)},
         {Page(zero::kPageNetworkCheck, true), Page(zero::kPageNetworkFail, true)}, 1, {}, fiveChecks},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        configParser_SetConfigInt("RedirectEnable", c.redirectEnable);
        configParser_SetConfigInt("ForbidZeroSwitch", c.forbidZeroSwitch);
        qelSetRegistryInt(kUserIni, "Zero", "bAutopNow", c.autopNow);
        SetDevice(c.wanIp);
        platform::journal::clear();
        platform::clearRemoteMessages();
        sleeps.clear();
        for (const Step& s : c.steps) {
            if (s.page.empty()) {
                zero_Enter(s.launched);
            } else {
                // The network page saved changed settings before.
                GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(c.networkChanged);
                zero_EnterNextStage(s.page, s.action);
            }
        }
        EXPECT_THAT(Screens(), ElementsAreArray(c.screens));
        EXPECT_EQ(AutopNow(), c.autopNowAfter);
        std::vector<int> starts;
        for (const platform::RecordedMessage& m : platform::remoteMessages("provAgent")) {
            EXPECT_EQ(m.id, 0xb000au);
            EXPECT_TRUE(m.data.empty());
            starts.push_back(static_cast<int>(m.wParam));
        }
        EXPECT_EQ(starts, c.agentStarts);
        EXPECT_EQ(sleeps, c.sleeps);
        // The next case is a fresh start of the phone.
        zero_Exit();
        autoboard_testing::Reset();
        GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(false);
    }
}

TEST_F(FlowTest, TableIsBuiltInOrderAndFreshAfterExit)
{
    CZeroController* flow = CZeroController::GetInstance();
    std::vector<std::string> rows;
    for (const auto& page : flow->PageActions()) {
        rows.push_back(page.first + ":" + std::to_string(page.second.size()));
    }
    EXPECT_THAT(rows, ElementsAre("OpenPage(zero_network_list.xml):2", "OpenPage(zero_status_list.xml):1",
                                  "OpenSubPage(auto_provision):2", "zero_main:2", "zero_updatefinish:0",
                                  "zero_updating:0"));
    EXPECT_EQ(flow->GetNextPage(zero::kPageAutoProvision, "next"), zero::kPageUpdating);
    EXPECT_EQ(flow->GetNextPage(zero::kPageUpdating, "next"), "");
    flow->SetZeroLaunched(true);
    zero_Exit();
    EXPECT_FALSE(CZeroController::GetInstance()->IsZeroLaunched());
}

// The wait for an address: "RedirectWaitTimes" checks "RedirectDelayTime" ms
// apart, 5 x 1000 ms when either is below 1; no cable: no wait at all; an
// address that comes up during the wait ends it.
TEST_F(FlowTest, NetworkWaitFollowsItsSettings)
{
    struct Case {
        int times, delay;
        bool cable;
        int addressAfter;  // the address appears after this many waits (-1 never)
        bool result;
        std::vector<unsigned int> sleeps;
    };
    const Case cases[] = {
        {3, 200, true, -1, false, {200, 200, 200}},
        {0, 200, true, -1, false, {1000, 1000, 1000, 1000, 1000}},
        {3, 0, true, -1, false, {1000, 1000, 1000, 1000, 1000}},
        {3, 200, false, 0, false, {}},
        {3, 200, true, 0, true, {}},
        {3, 200, true, 2, true, {200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.times << " x " << c.delay << (c.cable ? "" : " no cable") << ", address after "
                                        << c.addressAfter);
        configParser_SetConfigInt("RedirectWaitTimes", c.times);
        configParser_SetConfigInt("RedirectDelayTime", c.delay);
        SetDevice(c.addressAfter == 0 ? "10.0.0.5" : "", c.cable);
        sleeps.clear();
        onSleep = [&](unsigned int) {
            if (static_cast<int>(sleeps.size()) == c.addressAfter) {
                SetDevice("10.0.0.5", c.cable);
            }
        };
        EXPECT_EQ(GetAutopController()->WaitingForNetwork(), c.result);
        EXPECT_EQ(sleeps, c.sleeps);
        onSleep = nullptr;
    }
}

// Without redirect the agent is started with the configured server; when it
// does not run it is started (directly, no shell) and looked up every 100 ms.
TEST_F(FlowTest, AgentStartedWhenAbsent)
{
    struct Case {
        const char* name;
        int comesUpAfterMs;  // -1: never
        size_t polls;
        size_t starts;  // 0xb000a recorded by the agent
    };
    const Case cases[] = {
        {"up after 300 ms", 300, 3, 1},
        {"up at once", 0, 1, 1},
        // Given up after more than 10 s; the start is posted all the same
        // (and refused: no agent).
        {"never up", -1, 101, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDevice("10.0.0.5");
        platform::setRemoteRunning("provAgent", false);
        if (c.comesUpAfterMs >= 0) {
            platform::setProgramQueue("/boot/bin/provAgent.exx", "provAgent",
                                      static_cast<unsigned int>(c.comesUpAfterMs));
        } else {
            platform::setProgramQueue("/boot/bin/provAgent.exx", "", 0);
        }
        platform::journal::clear();
        platform::clearRemoteMessages();
        sleeps.clear();
        zero_EnterNextStage(zero::kPageAutoProvision, "next");
        EXPECT_THAT(Screens(), ElementsAre(Page(zero::kPageNetworkCheck, true), Page(zero::kPageUpdating),
                                           "sysSpawnProgram(/boot/bin/provAgent.exx)"));
        EXPECT_EQ(sleeps, std::vector<unsigned int>(c.polls, 100));
        EXPECT_EQ(platform::remoteMessages("provAgent").size(), c.starts);
        // This process started the agent: leaving asks it to quit.
        platform::setRemoteRunning("provAgent", true);
        platform::clearRemoteMessages();
        zero_Exit();
        const auto sent = platform::remoteMessages("provAgent");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, 0x8002u);
        platform::resetPrograms();
    }
}

}  // namespace
}  // namespace autoboardtest
