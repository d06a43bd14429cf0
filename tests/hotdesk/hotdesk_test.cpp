// Hot desking over the real line accounts: the logon wizard of the start-up
// on the virtual clock, the hot-desk line stored into the configuration
// store and line 0's ini file and reloaded by the line accounts, and the
// clearing of every line.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/configParser.h"
#include "hotDesking/hotdesking_api.h"
#include "hotDesking/hotdesking_testing.h"
#include "lines/lines_fixture.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/registry.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* const kLineFile = "/config/user/voip/sipAccount0.cfg";
// Matched as the beginning of a journal entry, so any change to the page name or to the logged
// form would make the count drop to 0.
const char* const kPage = "BaseUI_CreateSubPage(\"hotdesk_base\", 0)";

// Tests fill the configuration, start the line accounts, call the hot desk functions and let the
// loop run. They then compare the stored values, the messages sent and the reloaded accounts.
class HotDeskTest : public linestest::LinesTest {
protected:
    void TearDown() override
    {
        hotdesking_testing::Reset();
        mgr()->UninitializeObject();
        // Runs what the two steps before have left queued, so it does not reach the next test.
        platform::runUntilIdle();
    }

    std::string line0(const char* key)
    {
        // Numbers come back as text too, which is why switches are compared with "0" and "1".
        return configParser_GetConfigString(configParser_GetAccountConfigName(key, 0).c_str());
    }
    std::string server(const char* section)
    {
        return QEL_SubClass::qelGetRegistryString(kLineFile, section, "server", "<none>");
    }
    int pagesOpened() { return static_cast<int>(platform::journal::entriesStartingWith(kPage).size()); }
    // Configuration changes of the lines (0x10007 group 3) broadcast to the
    // SIP clients, and notified in this process.
    int lineChangesBroadcast()
    {
        int n = 0;
        for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient0")) {
            // The conditional covers the whole && chain, so a message counts only if all four
            // conditions hold.
            n += m.id == 0x10007u && m.wParam == 3u && m.lParam == 0 && m.broadcast ? 1 : 0;
        }
        return n;
    }
    int lineChangesNotified()
    {
        int n = 0;
        for (const platform::Notification& note : platform::notifications()) {
            n += note.id == 0x10007u && note.wParam == 3u && note.lParam == 0 ? 1 : 0;
        }
        return n;
    }
    // Line 0 as a hot-desk user left it before (for "keeps its value" checks).
    void previousUser()
    {
        // These values differ from everything in the test table, so a setting that was kept can be
        // told from one that was written.
        setLine(0, "AccountPassword", "old-secret");
        setLine(0, "AccountOutboundSwitch", 0);
        setLine(0, "AccountOutboundProxy", "old.proxy.net");
    }
};

// The wizard runs when LogonWizard is exactly 1 and no line is enabled apart from a direct-IP
// line. A value of 2 does not count as on.
TEST_F(HotDeskTest, LogonWizardAtStartUp)
{
    struct Case {
        const char* name;
        int logonWizard;
        int enabledLine;  // -1 none
        bool directIP;    // the enabled line is the direct-IP line
        bool wizard;
    };
    const Case cases[] = {
        {"wizard, no line", 1, -1, false, true},
        {"wizard, one line enabled", 1, 0, false, false},
        {"wizard, only the direct-IP line enabled", 1, 1, true, true},
        {"no wizard, no line", 0, -1, false, false},
        {"no wizard, one line enabled", 0, 0, false, false},
        {"wizard 2 is not 1", 2, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hotdesking_testing::Reset();
        // Both lines are written anew for every case, so a line enabled in one case is not still
        // enabled in the next.
        for (int id = 0; id < 2; ++id) {
            writeLine(id);
            setLine(id, "AccountEnable", id == c.enabledLine ? 1 : 0);
            setLine(id, "AccountDirectIP", c.directIP && id == c.enabledLine ? 1 : 0);
        }
        configParser_SetConfigInt("LogonWizard", c.logonWizard);
        // The accounts must be loaded before hotDesking_Init, whose answer depends on which lines
        // are enabled.
        start();

        EXPECT_EQ(c.wizard, hotDesking_Init());
        EXPECT_EQ(c.wizard, hotDesking_IsLogonWizard());
        // This is the complete journal, so it also shows that the page has not been opened yet.
        EXPECT_THAT(platform::journal::entries(), ElementsAre("hotDesking_Init()"));
        // The page opens 150 ms later, once.
        platform::advanceClock(149);
        EXPECT_EQ(0, pagesOpened());
        platform::advanceClock(1);
        EXPECT_EQ(c.wizard ? 1 : 0, pagesOpened());
        // A further second shows that the timer does not repeat.
        platform::advanceClock(1000);
        EXPECT_EQ(c.wizard ? 1 : 0, pagesOpened());
    }
}

TEST_F(HotDeskTest, OnlyThePublicValueThreeEndsTheWizard)
{
    configParser_SetConfigInt("LogonWizard", 1);
    start();
    ASSERT_TRUE(hotDesking_Init());
    // No line is enabled here, and value 2 must leave the wizard running; value 3 ends it.
    post(0x30016, 2, 0);
    EXPECT_TRUE(hotDesking_IsLogonWizard());
    post(0x30016, 3, 0);
    EXPECT_FALSE(hotDesking_IsLogonWizard());
    // The timer armed at start-up still opens the page.
    platform::advanceClock(150);
    EXPECT_EQ(1, pagesOpened());
}

TEST_F(HotDeskTest, SavedLineIsStoredAndReloaded)
{
    struct Case {
        const char* name;
        // The values are in the order register name, user name, password, outbound proxy, SIP
        // server 1, SIP server 2, outbound flag.
        HotDeskBaseData data;
        bool wizard;
        // The first switch decides whether the password is stored during the wizard, the second
        // outside it. The two wizard cases set them to opposite values, so using the wrong one
        // fails. With the deciding switch off, the old password stays.
        int startSwitch, pageSwitch;  // "Start_HotDeskingPassword", "HotDeskingPassword"
        const char* name0;            // label, display and user name
        // The user name and the register name stand in for each other: with "alice" alone both
        // become "alice", with "reg7" alone both become "reg7".
        const char* registerName;
        const char* password;
        const char* server1;
        const char* server2;
        // The switch becomes "1" only with both the flag and a proxy. A proxy without the flag is
        // stored with the switch at "0", and an empty proxy leaves the old one in place.
        const char* outboundSwitch;
        const char* proxy;
    };
    const Case cases[] = {
        {"everything given", {"reg7", "alice", "pw7", "proxy.example.net", "sip1.example.net", "sip2.example.net", true},
         false, 1, 1, "alice", "reg7", "pw7", "sip1.example.net", "sip2.example.net", "1", "proxy.example.net"},
        {"no user name: the register name", {"reg7", "", "pw7", "", "sip1.example.net", "", false}, false, 1, 1,
         "reg7", "reg7", "pw7", "sip1.example.net", "", "0", "old.proxy.net"},
        {"no register name: the user name", {"", "alice", "pw7", "", "", "", false}, false, 1, 1, "alice", "alice",
         "pw7", "<none>", "<none>", "0", "old.proxy.net"},
        {"password switch of the page off", {"reg7", "alice", "pw7", "", "", "", false}, false, 1, 0, "alice",
         "reg7", "old-secret", "<none>", "<none>", "0", "old.proxy.net"},
        {"wizard: its own switch off", {"reg7", "alice", "pw7", "", "", "", false}, true, 0, 1, "alice", "reg7",
         "old-secret", "<none>", "<none>", "0", "old.proxy.net"},
        {"wizard: its own switch on", {"reg7", "alice", "pw7", "", "", "", false}, true, 1, 0, "alice", "reg7",
         "pw7", "<none>", "<none>", "0", "old.proxy.net"},
        {"only SIP server 2", {"reg7", "alice", "pw7", "", "", "sip2.example.net", false}, false, 1, 1, "alice",
         "reg7", "pw7", "", "sip2.example.net", "0", "old.proxy.net"},
        {"outbound flag without a proxy", {"reg7", "alice", "pw7", "", "", "", true}, false, 1, 1, "alice", "reg7",
         "pw7", "<none>", "<none>", "0", "old.proxy.net"},
        {"outbound proxy with the flag off", {"reg7", "alice", "pw7", "proxy.example.net", "", "", false}, false, 1,
         1, "alice", "reg7", "pw7", "<none>", "<none>", "0", "proxy.example.net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hotdesking_testing::Reset();
        // Store and file are reset for each case, otherwise servers written by the case before
        // would be read as results of this one.
        platform::configResetToFactory();
        root.write(kLineFile, "# line 0\n");
        previousUser();
        configParser_SetConfigInt("LogonWizard", c.wizard ? 1 : 0);
        configParser_SetConfigInt("Start_HotDeskingPassword", c.startSwitch);
        configParser_SetConfigInt("HotDeskingPassword", c.pageSwitch);
        start();
        ASSERT_EQ(c.wizard, hotDesking_Init());
        // Called after the start-up, so the counts of 1 below belong to the save.
        clearSeen();

        // The table is const, so the save gets a copy to work with.
        HotDeskBaseData data = c.data;
        HotDesk_Save(data);
        platform::runUntilIdle();
        EXPECT_EQ("1", line0("AccountEnable"));
        EXPECT_EQ("1", line0("AccountIsHotDeskAccount"));
        EXPECT_EQ(c.name0, line0("AccountLabel"));
        EXPECT_EQ(c.name0, line0("AccountDisplayName"));
        EXPECT_EQ(c.name0, line0("AccountUserName"));
        EXPECT_EQ(c.registerName, line0("AccountRegisterName"));
        EXPECT_EQ(c.password, line0("AccountPassword"));
        EXPECT_EQ(c.server1, server("sipserver1"));
        EXPECT_EQ(c.server2, server("sipserver2"));
        EXPECT_EQ(c.outboundSwitch, line0("AccountOutboundSwitch"));
        EXPECT_EQ(c.proxy, line0("AccountOutboundProxy"));
        // One message for the whole save, although many settings of the line have changed.
        EXPECT_EQ(1, lineChangesBroadcast());
        EXPECT_EQ(1, lineChangesNotified());
        // The line accounts reloaded line 0 as the hot-desk line.
        CAccount* line = mgr()->GetAccountByAccountId(0);
        ASSERT_NE(nullptr, line);
        EXPECT_TRUE(line->IsAccountEnable());
        EXPECT_EQ(c.name0, line->GetUserName());
        // Unloads the accounts, since the next case calls start() again.
        mgr()->UninitializeObject();
    }
}

TEST_F(HotDeskTest, SavingTheSameLineTwiceTellsTheLinesOnce)
{
    root.write(kLineFile, "# line 0\n");
    start();
    hotDesking_Init();
    HotDeskBaseData data{"reg7", "alice", "pw7", "proxy.example.net", "sip1.example.net", "", true};
    HotDesk_Save(data);
    platform::runUntilIdle();
    EXPECT_EQ(1, lineChangesBroadcast());
    clearSeen();
    HotDesk_Save(data);
    platform::runUntilIdle();
    // Saving identical data must not make the lines reload.
    EXPECT_EQ(0, lineChangesBroadcast());
    EXPECT_EQ(0, lineChangesNotified());
    // A changed SIP server alone counts.
    data.m_strSipServer2 = "sip2.example.net";
    HotDesk_Save(data);
    platform::runUntilIdle();
    // The silent second save left the count at 0, so this 1 comes from the changed server. That
    // server is kept in the line's file, so comparing the configuration store alone would miss the
    // change.
    EXPECT_EQ(1, lineChangesBroadcast());
}

TEST_F(HotDeskTest, ClearingLeavesNoLine)
{
    for (int id = 0; id < 3; ++id) {
        writeLine(id, "sip.example.net", "backup.example.net");
        setLine(id, "AccountPassword", "pw");
    }
    configParser_SetConfigInt("LogonWizard", 1);
    configParser_SetConfigInt("HotDeskingSipServer", 1);
    start();
    hotDesking_Init();
    post(0x30016, 2, 0);
    ASSERT_FALSE(hotDesking_IsLogonWizard());  // a line is enabled
    clearSeen();

    HotDesk_ClearAccount();
    platform::runUntilIdle();
    EXPECT_FALSE(hotDesking_IsLogonWizard());
    // Clearing opens the page itself: no wizard is running, and the start-up opens no page while a
    // line is enabled.
    EXPECT_EQ(1, pagesOpened());
    EXPECT_TRUE(mgr()->IsAllAccountDisable());
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        CAccount* line = mgr()->GetAccountByAccountId(id);
        // An account that is gone and one that is merely disabled are both accepted.
        EXPECT_TRUE(line == nullptr || !line->IsAccountEnable());
        auto key = [id](const char* k) { return configParser_GetAccountConfigName(k, id); };
        EXPECT_EQ(0, configParser_GetConfigInt(key("AccountEnable").c_str()));
        EXPECT_EQ("", configParser_GetConfigString(key("AccountUserName").c_str()));
        EXPECT_EQ("", configParser_GetConfigString(key("AccountPassword").c_str()));
        const std::string file = "/config/user/voip/sipAccount" + std::to_string(id) + ".cfg";
        // The default "?" would show up if the entry were missing, so the server must be present
        // and empty.
        EXPECT_EQ("", QEL_SubClass::qelGetRegistryString(file.c_str(), "sipserver1", "server", "?"));
    }
}

// Without an address the key shows the popup; with one, the journal must hold nothing but the call
// itself.
TEST_F(HotDeskTest, HotDeskKeyShowsThePopupOnTheIdleScreen)
{
    hotDesking_Enter(nullptr, -1);
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("hotDesking_Enter(null, -1)", "IdleScreenUI_PopupHoteDeskBaseMessage()"));
    platform::journal::clear();
    hotDesking_Enter("http://10.0.0.1/desk", 0);
    EXPECT_THAT(platform::journal::entries(), ElementsAre("hotDesking_Enter(http://10.0.0.1/desk, 0)"));
}

}  // namespace
