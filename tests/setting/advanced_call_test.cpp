// The advanced call feature page: its eight keys with their notifications,
// the default line and the list of lines that can be made the default.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Setting/AdvancedCall/AdvancedCallFeatureController.h"
#include "linesettings_fixture.h"

namespace {

using NS_SETTING::AccountData;
using NS_SETTING::AccountItemListData;
using NS_SETTING::AdvancedCallFeatureAutoRedialData;
using NS_SETTING::AdvancedCallFeatureCallCompletionData;
using NS_SETTING::AdvancedCallFeatureGeneralData;
using NS_SETTING::AdvancedCallFeatureHotlineData;
using NS_SETTING::CAdvancedCallFeatureController;
using testing::ElementsAre;
using testing::IsEmpty;

// features() is static so that the table's lambdas can reach the controller without capturing
// anything.
class AdvancedCallTest : public linesettingtest::LineSettingTest {
public:
    static CAdvancedCallFeatureController* features() { return CAdvancedCallFeatureController::GetInstance(); }

protected:
    void TearDown() override
    {
        CAdvancedCallFeatureController::ReleaseInstance();
        linesettingtest::LineSettingTest::TearDown();
    }
    // Every notification since the last clear as "id:lParam[:data]".
    static std::vector<std::string> seen()
    {
        std::vector<std::string> out;
        for (const platform::Notification& n : platform::notifications()) {
            std::string text = std::to_string(n.id) + ":" + std::to_string(n.lParam);
            if (!n.data.empty()) {
                // String data arrives with its terminating NUL, which is dropped from the text and
                // checked separately. A hotline number of 2001 thus reads "1115:0:2001".
                text += ":" + std::string(n.data.begin(), n.data.end() - 1);
                EXPECT_EQ(n.data.back(), 0) << "with its NUL";
            }
            out.push_back(text);
        }
        return out;
    }
};

// (stored, set) -> (stored, notifications with their data).
TEST_F(AdvancedCallTest, ValuesAreWrittenAndNotifiedOnlyWhenTheyChange)
{
    // The rows run in order on one configuration, and what a row stores is the starting point of
    // the next ones.
    struct Row {
        const char* name;
        std::function<void()> store;
        std::function<void()> set;
        std::vector<std::string> notified;
        const char* key;
        std::string stored;
    };
    // The third row finds on, 10 and 3 from the second, so setting off, 30 and 5 changes all three
    // and notifies three times. The hotline delay row leaves 7 behind, which is why the next row,
    // passing 7 again, notifies for the number alone.
    const Row rows[] = {
        {"auto redial stored 2 reads off; off writes 0 and notifies",
         [] { configParser_SetConfigInt("AutoRedialSwitch", 2); },
         [] {
             // ASSERT_TRUE leaves just this lambda, so the checks after the row's set step still
             // run.
             AdvancedCallFeatureAutoRedialData d;
             ASSERT_TRUE(features()->GetAutoRedialData(&d));
             EXPECT_FALSE(d.m_bAutoRedialOn);
             // The record says off, but the stored value is 2. The comparison is made against the
             // stored number, so writing 0 is a change and is notified.
             features()->SetAutoRedialData(d);
         },
         {"1117:0"}, "AutoRedialSwitch", "0"},
        {"auto redial as stored: nothing",
         [] {
             configParser_SetConfigInt("AutoRedialSwitch", 1);
             configParser_SetConfigInt("AutoRedialInterval", 10);
             configParser_SetConfigInt("AutoRedialTimes", 3);
         },
         [] {
             AdvancedCallFeatureAutoRedialData d;
             ASSERT_TRUE(features()->GetAutoRedialData(&d));
             EXPECT_TRUE(d.m_bAutoRedialOn);
             EXPECT_EQ(d.m_iAutoRedialInterval, 10);
             features()->SetAutoRedialData(d);
         },
         {}, "AutoRedialTimes", "3"},
        {"auto redial all three",
         [] {},
         [] { features()->SetAutoRedialData(AdvancedCallFeatureAutoRedialData{false, 30, 5}); },
         {"1117:0", "1118:30", "1119:5"}, "AutoRedialInterval", "30"},
        {"only the hotline delay", [] { configParser_SetConfigString("HotlineNumber", "100"); },
         [] { features()->SetHotlineData(AdvancedCallFeatureHotlineData{"100", 7}); }, {"1116:7"}, "HotlineDelay",
         "7"},
        {"the hotline number carries itself", [] {},
         [] { features()->SetHotlineData(AdvancedCallFeatureHotlineData{"2001", 7}); }, {"1115:0:2001"},
         "HotlineNumber", "2001"},
        {"key as send is stored silently; history saving notifies", [] { configParser_SetConfigInt("SaveCallLogSwitch", 1); },
         [] { features()->SetGeneralData(AdvancedCallFeatureGeneralData{2, false}); }, {"1114:0"}, "KeyAsSendSwitch",
         "2"},
        {"call completion", [] { configParser_SetConfigInt("CallCompletionSwitch", 0); },
         [] { features()->SetCallCompletionData(AdvancedCallFeatureCallCompletionData{true}); }, {"1120:1"},
         "CallCompletionSwitch", "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.store();
        // Cleared between the two steps, so that notifications caused by preparing the row are not
        // counted.
        clearSeen();
        r.set();
        EXPECT_EQ(seen(), r.notified);
        EXPECT_EQ(storedText(r.key), r.stored);
    }
    // These values are the ones the last general and hotline rows left. The 2 survives because
    // this field is a number and is not reduced to on or off like the auto redial switch.
    AdvancedCallFeatureGeneralData general;
    ASSERT_TRUE(features()->GetGeneralData(&general));
    EXPECT_EQ(general.m_iKeyAsSend, 2);
    EXPECT_FALSE(general.m_bHistorySaved);
    AdvancedCallFeatureHotlineData hotline;
    ASSERT_TRUE(features()->GetHotlineData(&hotline));
    EXPECT_EQ(hotline.m_strHotlineNumber, "2001");
    EXPECT_EQ(hotline.m_iHotlineDelay, 7);

    // No model: getters false and untouched, setters silent.
    features()->MyFinal();
    clearSeen();
    // 9 differs from the stored 2, so one value serves both checks: a getter that wrote to the
    // record and a setter that still stored would each be noticed.
    general.m_iKeyAsSend = 9;
    EXPECT_FALSE(features()->GetGeneralData(&general));
    EXPECT_EQ(general.m_iKeyAsSend, 9);
    features()->SetGeneralData(general);
    EXPECT_EQ(storedInt("KeyAsSendSwitch"), 2);
    EXPECT_FALSE(features()->GetCallCompletionData(nullptr));
}

TEST_F(AdvancedCallTest, DefaultLineAndTheLinesThatCanBeIt)
{
    AccountItemListData list;
    AccountData kept;
    kept.m_strAccountName = "kept";
    // The list starts with an entry of its own because the getter appends. The entry must survive
    // the failed call and come first after the successful one, with the -1 a new AccountData
    // carries as its id.
    list.m_listAccount.push_back(kept);
    start();  // no lines
    EXPECT_FALSE(features()->GetValidAccountList(&list));
    EXPECT_EQ(list.m_listAccount.size(), 1u) << "unchanged without a usable line";
    EXPECT_EQ(features()->GetDefaultAccountID(), -1);

    writeLine(0, "pbx.example.net");
    writeLine(1, "pbx1.example.net");
    writeLine(2, "pbx2.example.net");
    // Started again so that the three lines just written are loaded; the first start found none.
    start();
    report(0, 2);
    report(2, 2);  // line 1 stays unregistered
    ASSERT_TRUE(features()->GetValidAccountList(&list));
    std::vector<std::string> rows;
    for (const AccountData& a : list.m_listAccount) {
        rows.push_back(a.m_strAccountName + "#" + std::to_string(a.m_iAccountId));
    }
    EXPECT_THAT(rows, ElementsAre("kept#-1", "100@pbx.example.net#0", "102@pbx2.example.net#2"));
    EXPECT_FALSE(features()->GetValidAccountList(nullptr));

    EXPECT_EQ(features()->GetDefaultAccountID(), 0);
    features()->SetDefaultAccount(2);
    // The loop runs before the new default is read, so work the setter may have queued is done.
    // The choice must be visible through the controller and in the stored key alike.
    platform::runUntilIdle();
    EXPECT_EQ(features()->GetDefaultAccountID(), 2);
    EXPECT_EQ(storedInt("DefaultAccountID"), 2);
}

}  // namespace
