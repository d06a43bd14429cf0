// The multicast paging list: ten groups from the configuration store, saved
// and emptied one by one, reloaded when the paging configuration changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Setting/Paging/MulticastPagingListController.h"
#include "Setting/setting_testing.h"
#include "config/configParser.h"
#include "setting_fixture.h"

namespace {

// Checks the multicast paging list, which keeps groups 1 to 10 in memory and in numbered
// "PagingAddress<n>" keys. The helpers look at both sides: groups() asks the controller for its
// list, key() reads the store directly. Saving and deleting change both at once, while a value
// written straight to the store shows in the list only after a configuration message. The
// controller outlives a single test, so TearDown resets its list before the fixture's own cleanup.
class PagingListTest : public settingtest::SettingTest {
protected:
    void TearDown() override
    {
        setting_testing::ResetPagingList();
        settingtest::SettingTest::TearDown();
    }
    static CMulticastPagingListController* paging() { return CMulticastPagingListController::GetInstance(); }
    static std::vector<PagingGroupInfo> groups()
    {
        // Starts with three blank entries on purpose: a controller that appended would return 13
        // groups instead of 10.
        std::vector<PagingGroupInfo> out(3);  // replaced, not appended to
        EXPECT_TRUE(paging()->GetPagingList(out));
        return out;
    }
    static std::string key(int group, const char* what)
    {
        // Builds the key from the group number and the field, so key(10, "Label") reads
        // "PagingAddress10Label".
        return configParser_GetConfigString(("PagingAddress" + std::to_string(group) + what).c_str());
    }
    static PagingGroupInfo group(int id, const char* address, const char* label)
    {
        PagingGroupInfo g;
        g.m_iGroupId = id;
        g.m_strAddress = address;
        g.m_strLabel = label;
        return g;
    }
};

TEST_F(PagingListTest, TenGroupsFromTheStore)
{
    configParser_SetConfigString("PagingAddress3Label", "Warehouse");
    configParser_SetConfigString("PagingAddress3IPAddress", "224.5.6.20:10008");
    const std::vector<PagingGroupInfo> list = groups();
    ASSERT_EQ(list.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // Group numbers start at 1 and vector positions at 0, so group 3, stored above, is found
        // at list[2].
        EXPECT_EQ(list[i].m_iGroupId, i + 1);
    }
    EXPECT_EQ(list[2].m_strLabel, "Warehouse");
    EXPECT_EQ(list[2].m_strAddress, "224.5.6.20:10008");
    EXPECT_EQ(list[0].m_strAddress, "");
}

TEST_F(PagingListTest, SaveAndDeleteByGroupNumber)
{
    const struct {
        // 0 and 11 lie just outside the range and 1 and 10 are its ends. Saving and deleting must
        // agree on which numbers they accept.
        int id;
        bool saved;
    } cases[] = {{0, false}, {11, false}, {-1, false}, {1, true}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        recordWrites();
        EXPECT_EQ(paging()->SaveGroupInfo(group(c.id, "224.0.0.9:5000", "Floor")), c.saved);
        EXPECT_EQ(paging()->DeleteGroup(c.id), c.saved);
        if (!c.saved) {
            EXPECT_THAT(writes, testing::IsEmpty());
        }
    }
    // Stored as given: whoever pages checks the address.
    EXPECT_TRUE(paging()->SaveGroupInfo(group(10, "not an address; x=1\n", "Last")));
    EXPECT_EQ(key(10, "IPAddress"), "not an address; x=1\n");
    EXPECT_EQ(key(10, "Label"), "Last");
    // Position 9 is group 10; the list in memory has taken the new label without a reload.
    EXPECT_EQ(groups()[9].m_strLabel, "Last");
    EXPECT_EQ(notes(2710).size(), 0u) << "saving sends nothing";

    EXPECT_TRUE(paging()->SaveGroupInfo(group(4, "224.0.0.4:5000", "Four")));
    EXPECT_TRUE(paging()->DeleteGroup(4));
    EXPECT_EQ(key(4, "IPAddress"), "");
    EXPECT_EQ(groups()[3].m_strLabel, "");

    EXPECT_TRUE(paging()->SaveGroupInfo(group(2, "224.0.0.2:5000", "Two")));
    EXPECT_TRUE(paging()->DeleteAllGroup());
    for (const PagingGroupInfo& g : groups()) {
        SCOPED_TRACE(g.m_iGroupId);
        EXPECT_EQ(g.m_strAddress, "");
        EXPECT_EQ(g.m_strLabel, "");
        EXPECT_EQ(key(g.m_iGroupId, "Label"), "");
    }
}

TEST_F(PagingListTest, ReloadsWhenThePagingConfigurationChanges)
{
    // Creates the controller before the store changes. Without this call the list would first be
    // loaded by groups() below, with the new address already in it, and the check for a kept list
    // would fail.
    paging();
    configParser_SetConfigString("PagingAddress7IPAddress", "224.1.1.7:6000");
    EXPECT_EQ(groups()[6].m_strAddress, "") << "kept in memory";

    // Message 0x10007 carries the number of the changed group of settings. 41 is not the paging
    // one, so the handler returns 0.
    QEL_MsgQueueHelper::msgObject other(0x10007, 41, 0);
    EXPECT_EQ(CMulticastPagingListController::OnMessage(other), 0);
    // Posting only queues the message; runUntilIdle delivers it, and the reload happens there.
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10007, 42, 0);
    platform::runUntilIdle();
    EXPECT_EQ(groups()[6].m_strAddress, "224.1.1.7:6000");
    // One reload gives one 2710 notice, with its flag set.
    ASSERT_EQ(notes(2710).size(), 1u);
    EXPECT_TRUE(notes(2710)[0].flag);

    // Called directly, the same handler returns 1 for 42, which shows that it took the message.
    QEL_MsgQueueHelper::msgObject paging42(0x10007, 42, 0);
    EXPECT_EQ(CMulticastPagingListController::OnMessage(paging42), 1);
}

}  // namespace
