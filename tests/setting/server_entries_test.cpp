// The server entries behind the network directory and the network call log:
// the numbered "Account<n>…" and "CallLog<n>…" keys with their notices, and
// the entries held by the configured lists of the server directory and server
// call-log models.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "CallLog/BSCallLogModel.h"
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/directory_testing.h"
#include "Setting/ServerEntries/BroadSoftCallLogController.h"
#include "Setting/ServerEntries/BroadSoftDirectoryController.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "setting_fixture.h"

namespace {

using NS_CALLLOG::CBSCallLogModel;
using NS_DIRECTORY::CContactBroadSoftModel;
using NS_SETTING::BroadSoftDirectoryData;
using NS_SETTING::CBroadSoftCallLogController;
using NS_SETTING::CBroadSoftCallLogModel;
using NS_SETTING::CBroadSoftDirectoryController;
using NS_SETTING::CBroadSoftDirectoryModel;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Exercises the server entries of the network directory and the network call log in their two
// forms. Numbered entries 0 to 5 live in the store as "Account<n>" or "CallLog<n>" keys, and a
// write there stores the value and sends a notice. Entries of the configured lists live in the
// server models; changing one writes no numbered key and sends no notice. Families() lets the same
// numbered tests run over both key families. The order of the field names below matters, as it
// pairs each key with its value from Fields() and its notice id.
const char* const kFields[] = {"DisplayName", "Server", "Port", "UserName", "Password"};

// Builds a record whose texts derive from the tag, so a wrong entry is recognised by its content:
// Entry("five") has the server "five.xsi.example". The port is 8443 for every tag and cannot tell
// entries apart.
BroadSoftDirectoryData Entry(const std::string& tag)
{
    BroadSoftDirectoryData data;
    data.m_strDisplayName = tag + " name";
    data.m_strServer = tag + ".xsi.example";
    data.m_strPort = "8443";
    data.m_strUserName = tag + "-user";
    data.m_strPassword = tag + "-Pa55word";
    return data;
}

// Flattens a record in the order of kFields, so position f means the same field in both. Keep the
// two in step when a field is added.
std::vector<std::string> Fields(const BroadSoftDirectoryData& d)
{
    return {d.m_strDisplayName, d.m_strServer, d.m_strPort, d.m_strUserName, d.m_strPassword};
}

// The same view of a list item from the server models, which allows a direct comparison with a
// BroadSoftDirectoryData. The item's address is left out and is checked separately.
std::vector<std::string> Fields(const BroadSoftConfigItem& d)
{
    return {d.m_strDisplayName, d.m_strServer, d.m_strPort, d.m_strUserName, d.m_strPassword};
}

// One family of numbered entries, reached through a model or a controller.
struct Family {
    const char* name;
    const char* prefix;  // "Account" or "CallLog"
    // Notice id of the display name. The other fields follow one by one in kFields order, so the
    // password is firstNotice + 4.
    unsigned int firstNotice;
    std::function<void(int, const BroadSoftDirectoryData&)> set;
    std::function<bool(BroadSoftDirectoryData*, int)> get;
    // Writes a single field, to check one key and one notice without the other four.
    std::function<void(int, const std::string&)> setServer;
};

class ServerEntriesTest : public settingtest::SettingTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first. The notifications are cleared last, so those raised during
        // the setup are not counted by a test.
        settingtest::SettingTest::SetUp();
        directory_testing::ResetBroadSoftModel();
        platform::clearNotifications();
    }
    void TearDown() override
    {
        CBroadSoftDirectoryController::ReleaseInstance();
        CBroadSoftCallLogController::ReleaseInstance();
        // Waits for the directory model's pending jobs before the model is reset, so that no job
        // is still running on it. The limit keeps a stuck job from hanging the whole run.
        platform::pumpUntil([] { return directory_testing::BroadSoftPendingJobs() == 0; }, 30000);
        directory_testing::ResetBroadSoftModel();
        // The server call log lives for the process: leave it without lists.
        CBSCallLogModel::GetInstance()->MyClearConfigVector();
        settingtest::SettingTest::TearDown();
    }

    // The notifications of both families (1214-1218, 1233-1237) in order.
    static std::vector<platform::Notification> EntryNotices()
    {
        std::vector<platform::Notification> out;
        for (const platform::Notification& n : platform::notifications()) {
            // Other notifications may arrive during a test; the filter keeps them from upsetting
            // the counts and positions.
            if ((n.id >= 1214 && n.id <= 1218) || (n.id >= 1233 && n.id <= 1237)) {
                out.push_back(n);
            }
        }
        return out;
    }
    // Takes the payload with all its bytes, including the closing NUL, which the tests expect as
    // part of the notice.
    static std::string Extra(const platform::Notification& n) { return std::string(n.data.begin(), n.data.end()); }

    // The first line's XSI account, the network down (no download starts).
    void ConfigureXsiAccount()
    {
        // With the network down the models can build their lists from the configuration while no
        // download begins.
        setDevice("network_ready = 0");
        configParser_SetConfigInt("BSFTActive", 1);
        configParser_SetConfigInt("NetworkCalllogSwitch", 1);
        configParser_SetConfigInt("AllowSipAuth", 0);
        SetLine("AccountBroadsoftXSIUserID", "alice@xsi.example");
        SetLine("AccountBroadsoftXSIPassword", "xsi-secret");
        SetLine("AccountBroadsoftXSIHostAddr", "127.0.0.1");
        SetLine("AccountBroadsoftXSIPort", "1");
        SetLine("AccountBroadsoftXSIServerType", "http");
    }
    static void SetLine(const char* key, const std::string& value)
    {
        // Index 0 is the first line. The full key name is left to configParser, so the tests do
        // not depend on how it is put together.
        configParser_SetConfigString(configParser_GetAccountConfigName(key, 0).c_str(), value.c_str());
    }

    // The functions capture the test object and the controller, so a Family may be used only while
    // the test runs, before TearDown releases the controller. The directory family writes whole
    // records through the controller and single servers through the model, which covers both ways
    // in.
    std::vector<Family> Families()
    {
        CBroadSoftDirectoryController* controller = CBroadSoftDirectoryController::GetInstance();
        return {
            {"directory controller", "Account", 1214,
             [controller](int n, const BroadSoftDirectoryData& d) { controller->SetBroadSoftDataByAccountId(n, d); },
             [controller](BroadSoftDirectoryData* d, int n) { return controller->GetBroadSoftDataByAccountId(d, n); },
             [this](int n, const std::string& v) { directoryModel.SetServerByIndex(n, v); }},
            {"call-log model", "CallLog", 1233,
             [this](int n, const BroadSoftDirectoryData& d) { callLogModel.SetBroadSoftDataById(n, d); },
             [this](BroadSoftDirectoryData* d, int n) { return callLogModel.GetBroadSoftDataById(d, n); },
             [this](int n, const std::string& v) { callLogModel.SetServerById(n, v); }},
        };
    }

    CBroadSoftDirectoryModel directoryModel;
    CBroadSoftCallLogModel callLogModel;
};

TEST_F(ServerEntriesTest, NumberedEntryWritesFiveKeysAndNoticesInOrder)
{
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        platform::clearNotifications();
        recordWrites();
        const BroadSoftDirectoryData in = Entry(family.prefix);
        family.set(1, in);

        std::vector<std::string> expectedWrites;
        for (int f = 0; f < 5; ++f) {
            // For the directory family and f = 2 this gives "Account1Port=8443".
            expectedWrites.push_back(std::string(family.prefix) + "1" + kFields[f] + "=" + Fields(in)[f]);
        }
        EXPECT_THAT(writes, ElementsAreArray(expectedWrites)) << "only this family's keys of entry 1";

        const std::vector<platform::Notification> notices = EntryNotices();
        ASSERT_EQ(notices.size(), 5u);
        for (size_t f = 0; f < notices.size(); ++f) {
            // The ids run on from the first one: 1214 to 1218 for the directory, 1233 to 1237 for
            // the call log. A field written out of order would break the run.
            EXPECT_EQ(notices[f].id, family.firstNotice + f);
            EXPECT_EQ(notices[f].wParam, 0u);
            // The entry number travels in lParam, which is how a receiver tells which entry
            // changed.
            EXPECT_EQ(notices[f].lParam, 1);
            EXPECT_EQ(Extra(notices[f]), Fields(in)[f] + '\0') << "the value with its NUL";
        }

        BroadSoftDirectoryData out;
        ASSERT_TRUE(family.get(&out, 1));
        EXPECT_EQ(Fields(out), Fields(in));
        // Reads into the record still filled from entry 1, so the getter has to replace all five
        // fields and cannot just skip those without a value.
        ASSERT_TRUE(family.get(&out, 2));
        EXPECT_THAT(Fields(out), ElementsAre("", "", "", "", "")) << "other entries untouched";
    }
    // Entries 0 and 5 are the ends of the range; the families stay apart.
    BroadSoftDirectoryData out;
    CBroadSoftDirectoryController::GetInstance()->SetBroadSoftDataByAccountId(5, Entry("five"));
    // Written through the controller and read through a separate model object: the two meet in the
    // store and not in shared memory.
    ASSERT_TRUE(directoryModel.GetBroadSoftDataByIndex(&out, 5));
    EXPECT_EQ(out.m_strServer, "five.xsi.example");
    // The same number in the other family must stay untouched, since only the key prefix separates
    // them.
    ASSERT_TRUE(callLogModel.GetBroadSoftDataById(&out, 5));
    EXPECT_EQ(out.m_strServer, "");
    callLogModel.SetBroadSoftDataById(0, Entry("zero"));
    ASSERT_TRUE(callLogModel.GetBroadSoftDataById(&out, 0));
    EXPECT_EQ(out.m_strUserName, "zero-user");
    EXPECT_EQ(configParser_GetConfigString("CallLog0UserName"), "zero-user");
}

TEST_F(ServerEntriesTest, EntriesOutsideZeroToFiveAndNullRecordsAreRefused)
{
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        // -1 and 6 are the first numbers outside the range at either end.
        for (int n : {-1, 6}) {
            SCOPED_TRACE(n);
            platform::clearNotifications();
            recordWrites();
            family.set(n, Entry("out"));
            family.setServer(n, "host");
            EXPECT_THAT(writes, IsEmpty());
            EXPECT_THAT(EntryNotices(), IsEmpty());
            // Filled with known text, so a getter that cleared or partly filled the record before
            // refusing would be noticed.
            BroadSoftDirectoryData out = Entry("kept");
            EXPECT_FALSE(family.get(&out, n));
            EXPECT_EQ(Fields(out), Fields(Entry("kept"))) << "the record is left as it was";
        }
        EXPECT_FALSE(family.get(nullptr, 1));
    }
}

TEST_F(ServerEntriesTest, EveryWriteIsStoredAndAnnouncedEvenWhenUnchanged)
{
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        platform::clearNotifications();
        recordWrites();
        family.setServer(3, "xsi.example");
        family.setServer(3, "xsi.example");
        // The second, identical write appears again. Skipping unchanged values would drop it,
        // along with the notice that goes with it.
        EXPECT_THAT(writes, ElementsAre(std::string(family.prefix) + "3Server=xsi.example",
                                        std::string(family.prefix) + "3Server=xsi.example"));
        const std::vector<platform::Notification> notices = EntryNotices();
        ASSERT_EQ(notices.size(), 2u);
        // The server is the second field, so its id is firstNotice + 1: 1215 for the directory and
        // 1234 for the call log.
        EXPECT_EQ(notices[1].id, family.firstNotice + 1);
        EXPECT_EQ(notices[1].lParam, 3);
    }
}

TEST_F(ServerEntriesTest, PasswordsNeverReachALogLine)
{
    // Written through the numbered keys, stored by another writer and read
    // through them, and copied into a server list.
    directoryModel.SetPasswordByIndex(2, "Dir-Pa55word");
    configParser_SetConfigString("CallLog4Password", "Stored-Pa55word");
    BroadSoftDirectoryData out;
    ASSERT_TRUE(callLogModel.GetBroadSoftDataById(&out, 4));
    ConfigureXsiAccount();
    // Switches on the group list, so that the directory has a second list for "item_2" to name.
    configParser_SetConfigInt("BsftGroup", 1);
    BroadSoftDirectoryData entry = Entry("list");
    entry.m_strPassword = "List-Pa55word";
    CBroadSoftDirectoryController::GetInstance()->SetBroadSoftDataByClickAction("item_2", entry);

    platform::LogCapture log;
    app_log(8, APP_LOG_INFO, "%s %s %s", "Dir-Pa55word", "Stored-Pa55word", "List-Pa55word");
    for (const char* secret : {"Dir-Pa55word", "Stored-Pa55word", "List-Pa55word"}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

TEST_F(ServerEntriesTest, DirectoryListByClickActionTakesTheFiveFieldsAndKeepsItsAddress)
{
    ConfigureXsiAccount();
    configParser_SetConfigInt("BsftGroup", 1);
    configParser_SetConfigInt("BsftPersonal", 1);
    CContactBroadSoftModel* directory = CContactBroadSoftModel::GetInstance();
    ASSERT_EQ(directory->GetTotalConfigurableItemCount(), 3) << "All Contact, Group, Personal";
    // A copy and not a reference, because the setter below changes this item in place and the old
    // address is still needed for comparison.
    const BroadSoftConfigItem before = *directory->GetConfigDataByIndex(1);
    ASSERT_FALSE(before.m_strUrl.empty());
    CBroadSoftDirectoryController* controller = CBroadSoftDirectoryController::GetInstance();

    BroadSoftDirectoryData out;
    // Item numbers in actions count from 1 and lists from 0, so "item_2" means list 1.
    ASSERT_TRUE(controller->GetBroadSoftDataByClickAction(&out, "item_2")) << "item_2 is list 1";
    EXPECT_EQ(out.m_strDisplayName, before.m_strDisplayName);

    recordWrites();
    platform::clearNotifications();
    const BroadSoftDirectoryData in = Entry("group");
    controller->SetBroadSoftDataByClickAction("item_2", in);
    // A reference this time: it looks at the item the model holds after the change.
    const BroadSoftConfigItem& after = *directory->GetConfigDataByIndex(1);
    EXPECT_EQ(Fields(after), Fields(in));
    // The address is not among the five fields a record carries, so the setter has to keep the old
    // one. Replacing the whole item would lose it.
    EXPECT_EQ(after.m_strUrl, before.m_strUrl) << "the list can still be downloaded";
    EXPECT_EQ(after.m_bDisplayNameConfigured, before.m_bDisplayNameConfigured);
    EXPECT_EQ(directory->GetConfiguredItemName(2, nullptr), "Personal") << "other lists untouched";
    EXPECT_THAT(writes, IsEmpty()) << "no numbered key changes";
    EXPECT_THAT(EntryNotices(), IsEmpty());
    // The number is also found inside a longer action such as "OpenPage(item_2)", and leads to the
    // same list.
    ASSERT_TRUE(controller->GetBroadSoftDataByClickAction(&out, "OpenPage(item_2)"));
    EXPECT_EQ(Fields(out), Fields(in));

    // Actions without an entry number, or naming a list the model lacks.
    for (const char* action : {"", "OpenPage(setting_2)", "item_", "item_0", "item_4"}) {
        SCOPED_TRACE(action);
        // "item_0" would be list -1 and "item_4" list 3, while the model has lists 0 to 2. The
        // others carry no item number at all. In each case the write is dropped without a result,
        // so the loop at the end looks for its traces.
        controller->SetBroadSoftDataByClickAction(action, Entry("other"));
        BroadSoftDirectoryData kept = Entry("kept");
        EXPECT_FALSE(controller->GetBroadSoftDataByClickAction(&kept, action));
        EXPECT_EQ(Fields(kept), Fields(Entry("kept")));
    }
    EXPECT_FALSE(controller->GetBroadSoftDataByClickAction(nullptr, "item_2"));
    // Goes through all the lists, because a refused write that landed in a neighbouring list would
    // escape a check of one entry.
    for (int i = 0; i < directory->GetTotalConfigurableItemCount(); ++i) {
        EXPECT_NE(directory->GetConfigDataByIndex(i)->m_strServer, "other.xsi.example") << i;
    }
}

TEST_F(ServerEntriesTest, CallLogListsByNumberAndClickActionKeepTheirAddresses)
{
    ConfigureXsiAccount();
    CBSCallLogModel* callLog = CBSCallLogModel::GetInstance();
    // Builds the lists again from the account configured just above. This model lives for the
    // process and TearDown leaves it without lists, so the reload cannot be left out.
    callLog->ReloadBSCallLogConfig();
    ASSERT_EQ(callLog->GetTotalConfigurableItemCount(), 4);
    // Both addresses are copied before the writes, to show that they survive the change of the
    // five fields.
    const std::string placedUrl = callLog->GetConfigDataByIndex(1)->m_strUrl;
    const std::string missedUrl = callLog->GetConfigDataByIndex(2)->m_strUrl;
    CBroadSoftCallLogController* controller = CBroadSoftCallLogController::GetInstance();

    BroadSoftDirectoryData out;
    // Numbers passed here are list positions from 0, with no shift, whereas actions count from 1.
    // Number 1 and "item_2" therefore name the same list.
    ASSERT_TRUE(controller->GetCallLogById(&out, 1));
    EXPECT_EQ(out.m_strDisplayName, "Placed Calllog");

    recordWrites();
    platform::clearNotifications();
    controller->SetCallLogByClickAction(Entry("placed"), "item_2");
    // Number 2 is the third list, the neighbour of the one just written, so a mix-up between the
    // two ways of counting would overwrite one entry with the other.
    controller->SetCallLogById(Entry("missed"), 2);
    EXPECT_EQ(Fields(*callLog->GetConfigDataByIndex(1)), Fields(Entry("placed")));
    EXPECT_EQ(callLog->GetConfigDataByIndex(1)->m_strUrl, placedUrl);
    EXPECT_EQ(Fields(*callLog->GetConfigDataByIndex(2)), Fields(Entry("missed")));
    EXPECT_EQ(callLog->GetConfigDataByIndex(2)->m_strUrl, missedUrl);
    EXPECT_EQ(callLog->GetConfiguredItemName(0), "All Calllog");
    EXPECT_THAT(writes, IsEmpty()) << "the numbered keys stay for direct callers of the model";
    EXPECT_THAT(EntryNotices(), IsEmpty());
    // Written by number 2 and read back as "item_3", which ties the two ways of counting together.
    ASSERT_TRUE(controller->GetCallLogByClickAction(&out, "item_3"));
    EXPECT_EQ(Fields(out), Fields(Entry("missed")));

    // Beyond the model's four lists, or without an entry number.
    controller->SetCallLogById(Entry("other"), 4);
    controller->SetCallLogById(Entry("other"), -1);
    for (const char* action : {"", "OpenPage(line_2)", "item_0", "item_5"}) {
        SCOPED_TRACE(action);
        // The action is the second argument here, whereas the directory controller takes it first.
        // "item_5" would be list 4, one past the last.
        controller->SetCallLogByClickAction(Entry("other"), action);
        BroadSoftDirectoryData kept = Entry("kept");
        EXPECT_FALSE(controller->GetCallLogByClickAction(&kept, action));
        EXPECT_EQ(Fields(kept), Fields(Entry("kept")));
    }
    BroadSoftDirectoryData kept = Entry("kept");
    // Refusal by number must leave the record alone too, just as refusal by action does.
    EXPECT_FALSE(controller->GetCallLogById(&kept, 4));
    EXPECT_EQ(Fields(kept), Fields(Entry("kept")));
    EXPECT_FALSE(controller->GetCallLogById(nullptr, 1));
    // Looks through all the lists for the server of the refused writes, since those setters give
    // no result to check.
    for (int i = 0; i < callLog->GetTotalConfigurableItemCount(); ++i) {
        EXPECT_NE(callLog->GetConfigDataByIndex(i)->m_strServer, "other.xsi.example") << i;
    }
}

}  // namespace
