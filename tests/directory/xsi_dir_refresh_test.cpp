// The server directory's start and refresh against the XSI server on
// 127.0.0.1: the probe of the server before anything is downloaded, its
// failures, the reload on configuration changes and the refresh timer on the
// virtual clock (none during a real call of the talk logic, none while the
// server refuses the credentials).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Directory/directory_testing.h"
#include "TaskAction/BaseHelper.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "talk/call_flow.h"
#include "xsi_dir_fixture.h"

using namespace NS_DIRECTORY;
using namespace xsidirtest;
using testing::ElementsAre;

namespace {

const char* const kReloadLine = "CContactBroadSoftModel::ReloadConfigure(1)";

size_t Reloads()
{
    size_t n = 0;
    for (const std::string& line : platform::journal::entries()) {
        n += line == kReloadLine ? 1 : 0;
    }
    return n;
}

// A 1920 notification as "wParam lParam data" (the data with its NUL).
std::string Describe(const platform::Notification& note)
{
    return std::to_string(static_cast<int>(note.wParam)) + " " + std::to_string(note.lParam) + " " +
           std::string(reinterpret_cast<const char*>(note.data.data()), note.data.size());
}

class XsiDirRefreshTest : public XsiDirTest {
protected:
    void SetUp() override
    {
        XsiDirTest::SetUp();
        // A 401 of an earlier test leaves line 0 marked unavailable.
        CBaseHelper::SetXsiAvailable(true, 0);
        StartServerAndAccount();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        SwitchLists({"Group", "Personal"});
        configParser_SetConfigInt("BstDirUpdateInterVal", 2);
        Serve("directories/Personal.xml", PersonalAnswer(NamedEntry("entry", "Mum", "555")));
        Serve("directories/Group.xml", DirAnswer("Group", DirEntry("Ann", "Lee", "100")));
    }
    void TearDown() override
    {
        calls.stop();
        XsiDirTest::TearDown();
        CBaseHelper::SetXsiAvailable(true, 0);
    }
    // Paths of every request, the probe's too, without the address before
    // "directories/".
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> out;
        for (const tatest::XsiRequest& request : server.Requests()) {
            const size_t at = request.path.find("directories/");
            out.push_back(request.path.substr(at == std::string::npos ? 0 : at + 12));
        }
        return out;
    }
    static const int64_t kPeriodMs = 120000;
    callflow::Calls calls;
};

TEST(XsiDirRefreshPeriod, BoundsAndUnset)
{
    phonetest::TestRoot root;
    struct Case {
        const char* value;
        int64_t periodMs;
    };
    const Case cases[] = {
        {"1", 3600000},         {"0", 3600000},          {"43201", 3600000}, {"-5", 3600000}, {"", 3600000},
        {"2", 120000},          {"43200", 2592000000LL}, {"60", 3600000},    {"x", 3600000},
    };
    for (const Case& c : cases) {
        configParser_SetConfigString("BstDirUpdateInterVal", c.value);
        EXPECT_EQ(CContactBroadSoftModel::GetUpdatePeriodMs(), c.periodMs) << c.value;
    }
}

TEST_F(XsiDirRefreshTest, ThirtyDaysRunOnTheVirtualClock)
{
    // Without network: no probe, but the timer runs.
    SetNetwork(false);
    configParser_SetConfigInt("BstDirUpdateInterVal", 43200);
    Model();
    EXPECT_TRUE(Model()->IsRefreshTimerRunning());
    platform::advanceClock(2592000000ULL - 1);
    EXPECT_EQ(Reloads(), 0u);
    platform::advanceClock(1);
    EXPECT_EQ(Reloads(), 1u);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(XsiDirRefreshTest, SuccessfulProbeBuildsTheTableAndLoadsTheLists)
{
    configParser_SetConfigString("NetworkDirectoryGroupDisplayname", "Staff");
    configParser_SetConfigInt("BsftCustom", 1);
    Serve("directories/CustomContact.xml",
          "<?xml version=\"1.0\"?><CustomContact><directory><name>Sales</name></directory></CustomContact>");
    Serve("directories/CustomContact/Sales.xml",
          "<Directory><contacts><contact><firstName>Sam</firstName><lastName>Ray</lastName><number>700</number>"
          "</contact></contacts></Directory>");
    CContactBroadSoftModel* model = Model();
    // Before the probe's answer: the reduced table, no names noted as
    // configured, no custom list, no search.
    ASSERT_EQ(model->GetTotalConfigurableItemCount(), 3);
    bool flag = true;
    EXPECT_EQ(model->GetConfiguredItemName(1, &flag), "Staff");
    EXPECT_FALSE(flag);
    EXPECT_EQ(model->GetSearchHelper(), nullptr);
    ASSERT_TRUE(WaitIdle());
    // The probe, then the index of the custom lists, then the lists.
    const std::vector<std::string> paths = Paths();
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], "Personal");
    EXPECT_EQ(paths[1], "CustomContact");
    EXPECT_THAT(std::vector<std::string>(paths.begin() + 2, paths.end()),
                testing::UnorderedElementsAre("Group", "Personal", "CustomContact/Sales"));
    EXPECT_EQ(model->GetTotalConfigurableItemCount(), 4);
    EXPECT_EQ(model->GetConfiguredItemName(1, &flag), "Staff");
    EXPECT_TRUE(flag);
    EXPECT_NE(model->GetSearchHelper(), nullptr);
    EXPECT_EQ(model->GetContactNameByNumber("700"), "Sam,Ray");
    EXPECT_EQ(model->GetContactNameByNumber("555"), "Mum");
    // The probe's answer file is gone like every other.
    for (int i = 0; i <= 5; ++i) {
        EXPECT_FALSE(root.exists("/tmp/BroadSoftDirectory_" + std::to_string(i) + ".xml"));
    }
}

TEST_F(XsiDirRefreshTest, RefusedProbeStopsTheRefreshUntilAnotherAnswer)
{
    Serve("auth", "someone:else");
    CContactBroadSoftModel* model = Model();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListFailReason"), "auth error");
    EXPECT_EQ(configParser_GetConfigInt("BsftCustomListStatus"), 4);
    const std::vector<platform::Notification> loaded = Loaded();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(Describe(loaded[0]), "777 401 " + BaseUrl() + "Personal" + std::string(1, '\0'));
    // The probe alone (the download library asks again with credentials).
    EXPECT_THAT(Paths(), testing::Each("Personal"));
    const size_t probes = server.Requests().size();
    EXPECT_EQ(model->GetSearchHelper(), nullptr);
    EXPECT_FALSE(CBaseHelper::IsXsiAvailable(0));

    // The next expiry does not reload.
    platform::advanceClock(kPeriodMs);
    EXPECT_EQ(Reloads(), 0u);
    EXPECT_EQ(CountLog("CContactBroadSoftManager::OnTimeoutMessage not to Update!"), 1u);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(server.Requests().size(), probes);

    // A configuration change probes again; its success brings the lists.
    server.Remove(kUser, "auth");
    EXPECT_EQ(model->ReloadConfigure(true), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(0));
    EXPECT_EQ(model->GetContactNameByNumber("100"), "Ann,Lee");
}

TEST_F(XsiDirRefreshTest, FailedProbeKeepsTheReducedTable)
{
    server.Remove(kUser, "directories/Personal.xml");
    CContactBroadSoftModel* model = Model();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListFailReason"), "Load Fail");
    EXPECT_EQ(configParser_GetConfigInt("BsftCustomListStatus"), 4);
    const std::vector<platform::Notification> loaded = Loaded();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(Describe(loaded[0]), "777 0 " + BaseUrl() + "Personal" + std::string(1, '\0'));
    EXPECT_EQ(model->GetTotalConfigurableItemCount(), 3);
    EXPECT_EQ(model->GetContactNameByNumber("100"), "");
    // The screens can still open a list, which downloads it.
    Names(1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Names(1), ElementsAre("Ann,Lee"));
}

TEST_F(XsiDirRefreshTest, ExpiryDuringACallWaitsForTheNextPeriod)
{
    CContactBroadSoftModel* model = Model();
    ASSERT_TRUE(WaitIdle());
    const size_t before = server.Requests().size();
    calls.start(root);
    ASSERT_EQ(calls.incomingCall(0, 901), 1) << "the call rings";
    platform::advanceClock(kPeriodMs);
    EXPECT_EQ(Reloads(), 0u);
    EXPECT_EQ(server.Requests().size(), before);
    calls.endAll();
    platform::advanceClock(kPeriodMs - 1);
    EXPECT_EQ(Reloads(), 0u) << "a skipped expiry is not made up";
    platform::advanceClock(1);
    EXPECT_EQ(Reloads(), 1u);
    ASSERT_TRUE(WaitIdle());
    // Everything again: the probe and the lists.
    EXPECT_EQ(server.Requests().size(), before * 2);
    EXPECT_EQ(model->GetContactNameByNumber("100"), "Ann,Lee");
}

TEST_F(XsiDirRefreshTest, ReloadWithoutProbeOrWithoutNetwork)
{
    configParser_SetConfigInt("BsftCustom", 1);
    configParser_SetConfigString("BsftCustomListAll", "Sales");
    configParser_SetConfigString("BsftCustomListUse", "Sales");
    CContactBroadSoftModel* model = Model();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(model->GetTotalConfigurableItemCount(), 4);
    const size_t before = server.Requests().size();

    // Without network nothing changes.
    SetNetwork(false);
    EXPECT_EQ(model->ReloadConfigure(true), -14);
    EXPECT_EQ(model->GetTotalConfigurableItemCount(), 4);
    EXPECT_EQ(model->GetContactNameByNumber("100"), "Ann,Lee");
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListAll"), "Sales");

    // Without the probe: the reduced table, nothing downloaded, and the
    // custom-list index is to be fetched again.
    SetNetwork(true);
    EXPECT_EQ(model->ReloadConfigure(false), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(server.Requests().size(), before);
    EXPECT_EQ(model->GetTotalConfigurableItemCount(), 3);
    EXPECT_EQ(model->GetContactNameByNumber("100"), "");
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListAll"), "");
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListUse"), "Sales");
    EXPECT_TRUE(model->IsRefreshTimerRunning());
}

TEST_F(XsiDirRefreshTest, UnreadableProbeAnswersAreNeverParsed)
{
    // Whatever the server answers to the probe, only its outcome counts.
    Serve("directories/Personal.xml", std::string(5000, '<') + "\xff\xfe");
    Model();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(configParser_GetConfigInt("BsftCustomListStatus"), 0);
    EXPECT_EQ(Model()->GetContactNameByNumber("100"), "Ann,Lee");
}

}  // namespace
