// The account settings page: one line's keys and line file read and
// written, the server fallback, strict flags, and the one change
// announcement a real change makes, which the line accounts act on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Setting/Account/AccountController.h"
#include "linesettings_fixture.h"
#include "qel/registry.h"

namespace {

using linesettingtest::Change;
using NS_SETTING::AccountDetailData;
using NS_SETTING::CAccountController;
using testing::ElementsAre;
using testing::IsEmpty;

const char kLine1File[] = "/config/user/voip/sipAccount1.cfg";

// setLine is made public because the table rows below call it through a reference to this class,
// which protected access from the derived test classes would not allow.
class AccountSettingsTest : public linesettingtest::LineSettingTest {
public:
    using linesettingtest::LineSettingTest::setLine;

protected:
    static CAccountController* accounts() { return CAccountController::GetInstance(); }
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed read is
    // recorded here and the record is handed back as it stands.
    AccountDetailData read(const std::string& action = "account_2")
    {
        AccountDetailData data;
        EXPECT_TRUE(accounts()->GetAccountByClickAction(&data, action));
        return data;
    }
    std::string server(const char* section) const
    {
        return QEL_SubClass::qelGetRegistryString(kLine1File, section, "server", "<none>");
    }
};

TEST_F(AccountSettingsTest, ReadsEveryFieldOfTheNamedLine)
{
    // The two servers come from the line file and the other fields from the line's keys.
    // AccountSIPServerHost is set below as well, to show that it is not used once the file names a
    // server.
    root.write(kLine1File, "[sipserver1]\nserver = pbx1.example.net\n[sipserver2]\nserver = pbx2.example.net\n");
    setLine(1, "AccountLabel", "Office");
    setLine(1, "AccountDisplayName", "Ann");
    setLine(1, "AccountRegisterName", "ann.reg");
    setLine(1, "AccountUserName", "201");
    setLine(1, "AccountPassword", "pw-201");
    setLine(1, "AccountOutboundProxy", "proxy.example.net");
    setLine(1, "AccountStunServerHost", "stun.example.net");
    setLine(1, "AccountSIPServerHost", "ignored.example.net");
    setLine(1, "AccountAutoAnswerSwitch", 1);
    setLine(1, "AccountEnable", 1);
    setLine(1, "AccountOutboundSwitch", 1);
    setLine(1, "AccountStunSwitch", 1);
    setLine(0, "AccountLabel", "other line");

    const AccountDetailData d = read();
    EXPECT_EQ(d.m_strLabel, "Office");
    EXPECT_EQ(d.m_strDisplayName, "Ann");
    EXPECT_EQ(d.m_strRegisterName, "ann.reg");
    EXPECT_EQ(d.m_strUserName, "201");
    EXPECT_EQ(d.m_strPassword, "pw-201");
    EXPECT_EQ(d.m_strOutboundProxy, "proxy.example.net");
    EXPECT_EQ(d.m_strSipServer1, "pbx1.example.net");
    EXPECT_EQ(d.m_strSipServer2, "pbx2.example.net");
    EXPECT_EQ(d.m_strStunServer, "stun.example.net");
    EXPECT_TRUE(d.m_bAutoAnswer && d.m_bEnable && d.m_bOutboundSwitch && d.m_bStunSwitch);

    // Every field is overwritten, also with an empty value.
    AccountDetailData stale = d;
    stale.m_strLabel = "stale";
    setLine(1, "AccountLabel", "");
    // The record goes in filled, so a getter that skipped empty values would leave "stale" behind.
    ASSERT_TRUE(accounts()->GetAccountByClickAction(&stale, "account_2"));
    EXPECT_EQ(stale.m_strLabel, "");
}

// (line file, stored keys, edit) -> (what reads, what is written, messages).
TEST_F(AccountSettingsTest, SavesAndAnnouncesOnlyRealChanges)
{
    // Each row goes through the same steps: prepare the file and keys, read the record, edit it,
    // save it, then compare the file, the announcements and a second read.
    struct Row {
        const char* name;
        const char* lineFile;  // null: none
        std::function<void(AccountSettingsTest&)> store;
        std::function<void(AccountDetailData&)> edit;
        std::string shownServer1, shownServer2;
        std::string fileServer1, fileServer2;  // after the save (every field is written)
        size_t announcements;
    };
    // In the first row the host fills in for server 1, and saving the unedited record puts it into
    // the file, which counts as a change. In the second row server 1 goes from absent to an empty
    // key without an announcement, so absent and empty count as equal. The flag row announces
    // because the stored 2 is replaced by 0.
    const Row rows[] = {
        {"neither server in the file: the line's server host shows as server 1 and is saved there", "# empty\n",
         [](AccountSettingsTest& t) { t.setLine(1, "AccountSIPServerHost", "host.example.net"); },
         [](AccountDetailData&) {}, "host.example.net", "", "host.example.net", "", 1},
        {"only server 2 in the file: server 1 stays empty", "[sipserver2]\nserver = two.example.net\n",
         [](AccountSettingsTest& t) { t.setLine(1, "AccountSIPServerHost", "host.example.net"); },
         [](AccountDetailData&) {}, "", "two.example.net", "", "two.example.net", 0},
        {"a flag stored as 2 reads off and is saved as 0", "[sipserver1]\nserver = one.example.net\n",
         [](AccountSettingsTest& t) { t.setLine(1, "AccountOutboundSwitch", 2); }, [](AccountDetailData&) {},
         "one.example.net", "", "one.example.net", "", 1},
        {"the record as stored: nothing announced", "[sipserver1]\nserver = one.example.net\n",
         [](AccountSettingsTest& t) { t.setLine(1, "AccountUserName", "201"); }, [](AccountDetailData&) {},
         "one.example.net", "", "one.example.net", "", 0},
        {"only the password changed: one announcement", "[sipserver1]\nserver = one.example.net\n",
         [](AccountSettingsTest& t) { t.setLine(1, "AccountPassword", "old-secret"); },
         [](AccountDetailData& d) { d.m_strPassword = "new-secret"; }, "one.example.net", "", "one.example.net",
         "", 1},
        {"a new server 2", "[sipserver1]\nserver = one.example.net\n", [](AccountSettingsTest&) {},
         [](AccountDetailData& d) { d.m_strSipServer2 = "two.example.net"; }, "one.example.net", "",
         "one.example.net", "two.example.net", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        root.write(kLine1File, row.lineFile);
        // The rows share one configuration. The first two set this host, and it is cleared here so
        // that it cannot stand in as server 1 in a row that did not ask for it.
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountSIPServerHost", 1).c_str(), "");
        row.store(*this);
        AccountDetailData data = read();
        EXPECT_EQ(data.m_strSipServer1, row.shownServer1);
        EXPECT_EQ(data.m_strSipServer2, row.shownServer2);
        row.edit(data);
        // Preparing the row may cause traffic of its own; clearing it after the read leaves just
        // what the save produces.
        clearSeen();
        accounts()->SetAccountByClickAction("account_2", data);
        // Announcements are delivered by the message loop, so it has to run before they are
        // counted.
        platform::runUntilIdle();

        EXPECT_EQ(server("sipserver1"), row.fileServer1);
        EXPECT_EQ(server("sipserver2"), row.fileServer2);
        EXPECT_EQ(lineInt(1, "AccountOutboundSwitch"), 0);
        // Repeats the expected change as often as the row says, so a count of 0 gives an empty
        // list and both comparisons below also prove silence. The 1 in the change is the line's
        // index.
        const std::vector<Change> once(row.announcements, Change{3, 1});
        EXPECT_EQ(broadcasts(), once);
        EXPECT_EQ(changesNotified(), once);
        // A fresh read must give back what was saved. In the first row that means server 1 now
        // comes from the file and no longer from the fallback.
        AccountDetailData again = read();
        EXPECT_EQ(again.m_strPassword, data.m_strPassword);
        EXPECT_EQ(again.m_strSipServer1, data.m_strSipServer1);
        EXPECT_EQ(again.m_strSipServer2, data.m_strSipServer2);
        EXPECT_FALSE(again.m_bOutboundSwitch);
    }
}

TEST_F(AccountSettingsTest, EveryFieldIsWrittenInItsOrder)
{
    root.write(kLine1File, "[sipserver1]\nserver = one.example.net\n");
    AccountDetailData data = read();
    // Recording starts after the read, so the list holds the writes of the save alone. All eleven
    // keys are written although nothing changed, with flags as 0; the servers are missing from the
    // list because they go to the line file.
    recordWrites();
    accounts()->SetAccountByClickAction("account_2", data);
    EXPECT_THAT(writes, ElementsAre("AccountLabel.1=", "AccountDisplayName.1=", "AccountRegisterName.1=",
                                    "AccountUserName.1=", "AccountPassword.1=", "AccountOutboundProxy.1=",
                                    "AccountStunServerHost.1=", "AccountEnable.1=0", "AccountOutboundSwitch.1=0",
                                    "AccountStunSwitch.1=0", "AccountAutoAnswerSwitch.1=0"));
    EXPECT_THAT(broadcasts(), IsEmpty());
}

TEST_F(AccountSettingsTest, ActionsThatNameNoLineAndUnreadableLineFilesChangeNothing)
{
    root.write(kLine1File, "[sipserver1]\nserver = one.example.net\n");
    AccountDetailData edited;
    edited.m_strLabel = "edited";
    edited.m_bEnable = true;
    // Counting from 1, "account_0" would mean index -1 and "account_7" index 6, one past the last
    // line. The longest number does not fit an int, and "line_2" carries the prefix of another
    // page.
    for (const char* action : {"", "account_", "account_0", "account_x", "line_2", "account_7", "account_99999999999"}) {
        SCOPED_TRACE(action);
        AccountDetailData data;
        data.m_strLabel = "untouched";
        EXPECT_FALSE(accounts()->GetAccountByClickAction(&data, action));
        EXPECT_EQ(data.m_strLabel, "untouched");
        recordWrites();
        // The edited record differs from a default one, so a save that wrongly accepted the action
        // would leave writes behind.
        accounts()->SetAccountByClickAction(action, edited);
        EXPECT_THAT(writes, IsEmpty());
    }
    EXPECT_FALSE(accounts()->GetAccountByClickAction(nullptr, "account_2"));

    // A line file that cannot be read: nothing read, nothing saved.
    makeUnreadable("/config/user/voip/sipAccount2.cfg");
    AccountDetailData data;
    data.m_strLabel = "untouched";
    EXPECT_FALSE(accounts()->GetAccountByClickAction(&data, "account_3"));
    EXPECT_EQ(data.m_strLabel, "untouched");
    recordWrites();
    accounts()->SetAccountByClickAction("account_3", edited);
    EXPECT_THAT(writes, IsEmpty());
    // Messages still queued would escape the two checks below, so the loop is emptied first.
    platform::runUntilIdle();
    EXPECT_THAT(broadcasts(), IsEmpty());
    EXPECT_THAT(changesNotified(), IsEmpty());
}

TEST_F(AccountSettingsTest, TheLineAccountsTakeTheSavedLine)
{
    writeLine(0, "pbx.example.net");
    writeLine(1, "pbx.example.net");
    start();
    AccountDetailData data = read();
    // The fixture names its users 100 plus the line's index. This confirms that the page reads the
    // same line the manager loaded before the edit begins.
    ASSERT_EQ(data.m_strUserName, "101");
    // One edited value lives in a key and the other in the line file, so the checks show that the
    // reload takes in both sources.
    data.m_strUserName = "2001";
    data.m_strSipServer1 = "new.example.net";
    accounts()->SetAccountByClickAction("account_2", data);
    // The line account picks up the new values when it handles the change message, not inside the
    // save.
    platform::runUntilIdle();
    CAccount* line = mgr()->GetAccountByAccountId(1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetUserName(), "2001");
    EXPECT_EQ(line->GetServerName(), "new.example.net");
    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetUserName(), "100");
    // The line's SIP client was told as well.
    bool told = false;
    for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient1")) {
        told = told || (m.id == 0x10007 && m.wParam == 3 && m.lParam == 1 && m.broadcast);
    }
    EXPECT_TRUE(told);
}

TEST_F(AccountSettingsTest, PageOperations)
{
    EXPECT_EQ(accounts()->GetTitleByClickAction(""), "");
    EXPECT_FALSE(accounts()->GetPageMenuListByClickAction(nullptr, "OpenPage(account_list.xml)"));
    MenuItemListData list;
    EXPECT_FALSE(accounts()->GetPageMenuListByClickAction(&list, ""));
    // Releasing must not be final: the next GetInstance call has to deliver a controller again.
    CAccountController::ReleaseInstance();
    EXPECT_NE(CAccountController::GetInstance(), nullptr);
}

}  // namespace
