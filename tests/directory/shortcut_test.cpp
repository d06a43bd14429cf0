// Directory shortcuts over favorite_setting.xml: order, disabled entries, the
// services they need, paging, and a damaged file.
#include <gmock/gmock.h>

#include "Directory/DirectoryShortcut.h"
#include "Directory/directory_api.h"
#include "config/configParser.h"
#include "directory_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace dirtest {
namespace {

// The shortcut singleton is released before and after each test, so no test works on a list that
// an earlier one left behind.
class ShortcutTest : public DirectoryTest {
protected:
    void SetUp() override
    {
        DirectoryTest::SetUp();
        NS_DIRECTORY::CDirectoryShortcut::ReleaseInstance();
    }
    void TearDown() override
    {
        NS_DIRECTORY::CDirectoryShortcut::ReleaseInstance();
        DirectoryTest::TearDown();
    }
    void WriteShortcuts(const std::string& items) const
    {
        root.write("/config/data/favorite_setting.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_favorite_set>\n" + items +
                       "</root_favorite_set>\n");
    }
    // The values are pasted in without escaping, so they must hold no quotes or markup. Enable and
    // priority are strings so that a test can also pass a value that is no number.
    static std::string Item(const std::string& id, const std::string& enable, const std::string& priority)
    {
        return "\t<item id_name=\"" + id + "\" display_name=\"" + id + "\" enable=\"" + enable + "\" priority=\"" +
               priority + "\"/>\n";
    }
    // Both outputs are overwritten even when the call fails, which lets a caller check for an
    // empty list after a false result. The total is whatever the request reports, and with paging
    // that is the size of the page.
    static bool List(int begin, int count, std::vector<std::string>* ids, int* total)
    {
        DirShortcutListData list;
        list.m_nIndexFrom = begin;
        list.m_nCountToGet = count;
        const bool ok = Directory_GetShortcutList(&list);
        ids->clear();
        for (const auto& s : list.m_listData) {
            ids->push_back(s.m_strIdName);
        }
        *total = list.m_nTotalCount;
        return ok;
    }
};

TEST_F(ShortcutTest, EnabledEntriesInPriorityOrderWhileTheirServiceIsOn)
{
    // Of the nine entries, "off" is disabled, "hidden" is left out for its priority 65535, and the
    // LDAP, call log, BroadSoft and remote entries wait for their services. What remains sorts by
    // priority 1, 3, 6.
    WriteShortcuts(Item("localdirectory", "1", "3") + Item("history", "1", "1") + Item("ldap", "1", "2") +
                   Item("off", "0", "0") + Item("hidden", "1", "65535") + Item("networkcalllog", "1", "4") +
                   Item("broadsoftdirectory", "1", "5") + Item("remotedirectory", "1", "0") + Item("x", "1", "6"));
    std::vector<std::string> ids;
    int total = -1;
    ASSERT_TRUE(List(0, 10, &ids, &total));
    EXPECT_THAT(ids, ElementsAre("history", "localdirectory", "x"));
    EXPECT_EQ(total, 3);

    configParser_SetConfigInt("LDAPSwitch", 1);
    ASSERT_TRUE(List(0, 10, &ids, &total));
    EXPECT_THAT(ids, ElementsAre("history", "ldap", "localdirectory", "x"));
    // One switch brings in two entries, networkcalllog and broadsoftdirectory, at their priorities
    // 4 and 5.
    configParser_SetConfigInt("BSFTActive", 1);
    ASSERT_TRUE(List(0, 10, &ids, &total));
    EXPECT_THAT(ids, ElementsAre("history", "ldap", "localdirectory", "networkcalllog", "broadsoftdirectory", "x"));

    // Pages: the first two, then the next two.
    ASSERT_TRUE(List(0, 2, &ids, &total));
    EXPECT_THAT(ids, ElementsAre("history", "ldap"));
    // The total counts the entries returned for this page, 2, and not the six that could be shown.
    EXPECT_EQ(total, 2);
    ASSERT_TRUE(List(2, 2, &ids, &total));
    EXPECT_THAT(ids, ElementsAre("localdirectory", "networkcalllog"));
    // Six entries fill the indexes 0 to 5, so a page starting at 6 has nothing to return and the
    // call fails.
    EXPECT_FALSE(List(6, 2, &ids, &total));

    // The file is read again on every list.
    WriteShortcuts(Item("history", "0", "1") + Item("x", "1", "1"));
    ASSERT_TRUE(List(0, 10, &ids, &total));
    EXPECT_THAT(ids, ElementsAre("x"));
    EXPECT_FALSE(Directory_GetShortcutList(nullptr));
}

TEST_F(ShortcutTest, MissingOrDamagedFilesListNothing)
{
    std::vector<std::string> ids;
    int total = -1;
    EXPECT_FALSE(List(0, 10, &ids, &total));
    EXPECT_THAT(ids, IsEmpty());
    root.write("/config/data/favorite_setting.xml", "\x01\x02 not xml <<");
    EXPECT_FALSE(List(0, 10, &ids, &total));
    // Cut short: the entries read before the damage are kept.
    root.write("/config/data/favorite_setting.xml", "<root_favorite_set>" + Item("a", "1", "1") + "<item id_na");
    ASSERT_TRUE(List(0, 10, &ids, &total));
    EXPECT_THAT(ids, ElementsAre("a"));
    // Without "enable" an entry is not shown; without "priority" it comes first.
    WriteShortcuts("\t<item id_name=\"quiet\" priority=\"1\"/>\n" + Item("b", "1", "2") +
                   "\t<item id_name=\"first\" enable=\"1\"/>\n" + Item("c", "1", "junk"));
    ASSERT_TRUE(List(0, 10, &ids, &total));
    // The unreadable priority "junk" also sorts ahead of 2, and "c" stays behind "first" as in the
    // file.
    EXPECT_THAT(ids, ElementsAre("first", "c", "b"));
}

}  // namespace
}  // namespace dirtest
