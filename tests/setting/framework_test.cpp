// The settings framework: switch values, page titles and menus, the menu
// record, the XML sibling walk and the controller life cycle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Status/StatusController.h"
#include "platform/journal.h"
#include "setting_fixture.h"
#include "ui/framework.h"

namespace {

using settingtest::SettingTest;
using testing::ElementsAre;
using testing::IsEmpty;

// Registers three menu pages that differ in one respect each, so a refused page can be traced to
// the single thing it lacks.
class FrameworkTest : public SettingTest {
protected:
    void SetUp() override
    {
        platform::ui::MenuPage status;
        status.title = "Status";
        // The action kept in the page's record is separate from the action the page is registered
        // under, which is what lets the next page have an empty one.
        status.recordAction = "OpenPage(status_list.xml)";
        NS_MENU::MenuItemData ip;
        ip.m_strIdName = "status_ip";
        ip.m_strDisplayName = "IP";
        ip.m_strClickAction = "OpenPage(status_ip.xml)";
        ip.m_iUserLevel = 1;
        status.items = {ip};
        platform::ui::setMenuPage("OpenPage(status_list.xml)", status);

        platform::ui::MenuPage noAction = status;
        noAction.recordAction = "";
        platform::ui::setMenuPage("OpenPage(no_action.xml)", noAction);
        platform::ui::MenuPage noList = status;
        noList.recordAction = "OpenPage(no_list.xml)";
        // This page has its record and action but no item list, the second way in which a page
        // that is found can still be unusable.
        noList.hasList = false;
        platform::ui::setMenuPage("OpenPage(no_list.xml)", noList);
        // The journal starts empty after the pages are set, so menuCalls sees only what the test
        // itself caused.
        platform::journal::clear();
    }

    // The prefix matches every journal entry of the menu controller whose method name starts with
    // GetMenu, so an unexpected lookup of another kind would show as well.
    std::vector<std::string> menuCalls() { return platform::journal::entriesStartingWith("CMenuController::GetMenu"); }
};

TEST_F(FrameworkTest, StrictCheckPassesOnlyZeroAndOne)
{
    // Values other than 0 and 1 all become 2, negative ones included, so a caller can tell an
    // invalid switch from off.
    const struct {
        int stored;
        int result;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(NS_SETTING::StrictCheck(c.stored), c.result) << c.stored;
    }
}

TEST_F(FrameworkTest, PageMenusComeOnlyForExactOpenPageActionsWithAPage)
{
    // A marker record: a refused request must leave it as it was.
    NS_MENU::MenuItemList marker;
    // Refusals come at two stages. Text that is not exactly "OpenPage(...)", by case, name or
    // closing bracket, is turned down before the menu controller is asked; a well-formed action is
    // passed on and fails only if its page is unknown or incomplete.
    const struct {
        const char* action;
        bool found;
        bool menuAsked;
    } cases[] = {
        {"OpenPage(status_list.xml)", true, true},
        {"openpage(status_list.xml)", false, false},
        {"OpenSubPage(status_list.xml)", false, false},
        {"OpenPage", false, false},
        {"OpenPage(status_list.xml", false, false},
        {"", false, false},
        {"OpenPage(unknown.xml)", false, true},
        {"OpenPage(no_action.xml)", false, true},
        {"OpenPage(no_list.xml)", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Clearing for each case keeps the lookup of one row from counting for the next.
        platform::journal::clear();
        MenuItemListData data;
        data.m_strClickAction = "before";
        data.m_pItemList = &marker;
        EXPECT_EQ(NS_SETTING::GetPageMenuListByClickAction(&data, c.action), c.found);
        if (c.found) {
            EXPECT_EQ(data.m_strClickAction, "OpenPage(status_list.xml)");
            // These two checks end the test on failure, because the lines after them use the list
            // and its first item.
            ASSERT_NE(data.m_pItemList, nullptr);
            ASSERT_EQ(data.m_pItemList->size(), 1u);
            EXPECT_EQ(data.m_pItemList->front().m_strIdName, "status_ip");
            EXPECT_EQ(data.m_pItemList->front().m_iUserLevel, 1);
        } else {
            // On refusal neither field may be touched, not even reset to empty.
            EXPECT_EQ(data.m_strClickAction, "before");
            EXPECT_EQ(data.m_pItemList, &marker);
        }
        // The menu controller is asked with the whole click action.
        if (c.menuAsked) {
            // The argument is the full text with "OpenPage(" and the bracket, not just the page's
            // file name.
            EXPECT_THAT(menuCalls(),
                        ElementsAre("CMenuController::GetMenuListByClickAction(\"" + std::string(c.action) + "\")"));
        } else {
            EXPECT_THAT(menuCalls(), IsEmpty());
        }
    }
    EXPECT_FALSE(NS_SETTING::GetPageMenuListByClickAction(nullptr, "OpenPage(status_list.xml)"));
}

TEST_F(FrameworkTest, WithoutMenuControllerNoTitleAndNoMenu)
{
    // The title is found while the controller is present, so the empty title further down can only
    // come from its absence.
    EXPECT_EQ(NS_SETTING::GetTitleByClickAction("OpenPage(status_list.xml)"), "Status");
    EXPECT_EQ(NS_SETTING::GetTitleByClickAction(""), "");

    // This setting is shared by the whole process and is put back further down, before the last
    // checks.
    platform::ui::setMenuControllerPresent(false);
    platform::journal::clear();
    MenuItemListData data;
    EXPECT_EQ(NS_SETTING::GetTitleByClickAction("OpenPage(status_list.xml)"), "");
    EXPECT_FALSE(NS_SETTING::GetPageMenuListByClickAction(&data, "OpenPage(status_list.xml)"));
    // The record was never filled, so it still has neither an action nor a list.
    EXPECT_FALSE(data.IsValid());

    // The controllers' page operations answer the same way.
    NS_SETTING::CStatusController* status = NS_SETTING::CStatusController::GetInstance();
    EXPECT_EQ(status->GetTitleByClickAction("OpenPage(status_list.xml)"), "");
    EXPECT_FALSE(status->GetPageMenuListByClickAction(&data, "OpenPage(status_list.xml)"));
    // The journal was cleared after the controller was taken away; an empty one shows that no call
    // got as far as the menu code.
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
    platform::ui::setMenuControllerPresent(true);
    EXPECT_EQ(status->GetTitleByClickAction("OpenPage(status_list.xml)"), "Status");
    EXPECT_TRUE(status->GetPageMenuListByClickAction(&data, "OpenPage(status_list.xml)"));
    EXPECT_FALSE(status->GetPageMenuListByClickAction(nullptr, "OpenPage(status_list.xml)"));
}

TEST_F(FrameworkTest, MenuRecordCopiesAndNeverOwnsTheList)
{
    NS_MENU::MenuItemList list(2);
    MenuItemListData empty;
    EXPECT_EQ(empty.m_strClickAction, "");
    EXPECT_EQ(empty.m_pItemList, nullptr);
    EXPECT_FALSE(empty.IsValid());
    {
        // The record sits on the heap in an inner scope, so it is destroyed before the list's size
        // is checked.
        std::unique_ptr<MenuItemListData> data(new MenuItemListData);
        data->m_pItemList = &list;
        // A record is valid only with both parts: the list alone is not enough, and adding the
        // action makes it so.
        EXPECT_FALSE(data->IsValid()) << "no click action";
        data->m_strClickAction = "OpenPage(a.xml)";
        EXPECT_TRUE(data->IsValid());
        // Assigning through a second name for the same record tests self-assignment. An operator
        // that cleared its target before copying would lose both fields here.
        MenuItemListData& self = *data;
        *data = self;
        EXPECT_EQ(data->m_strClickAction, "OpenPage(a.xml)");
        EXPECT_EQ(data->m_pItemList, &list);
        MenuItemListData copy;
        copy = *data;
        EXPECT_TRUE(copy.IsValid());
        // Copies share the pointer to one list; the items are not duplicated. Reset on the copy
        // then clears its own fields only and leaves the original pointing at the list.
        EXPECT_EQ(copy.m_pItemList, &list);
        copy.Reset();
        EXPECT_FALSE(copy.IsValid());
        EXPECT_EQ(data->m_pItemList, &list);
    }
    // Destroying the records left the list alone (the sanitizer would see a
    // free of a stack object).
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(FrameworkTest, NextElementSkipsOtherNodeKinds)
{
    using NS_SETTING::xmlNode;
    using QEL_FileHelper::xmlBaseNode;
    // The siblings run a, text, comment, b, text. From a the walk has to step over two nodes to
    // reach b.
    xmlNode doc(xmlBaseNode::XML_NODE_DOCUMENT, std::string("doc"));
    xmlNode* a = new xmlNode(xmlBaseNode::XML_NODE_ELEMENT, std::string("a"));
    doc.append_child(a);
    doc.append_child(new xmlNode(xmlBaseNode::XML_NODE_TEXT, std::string(""), std::string("text")));
    doc.append_child(new xmlNode(xmlBaseNode::XML_NODE_COMMENT, std::string(""), std::string("note")));
    xmlNode* b = new xmlNode(xmlBaseNode::XML_NODE_ELEMENT, std::string("b"));
    doc.append_child(b);
    // Text after b gives it a next sibling that is no element, so the null result comes from
    // walking on to the end.
    doc.append_child(new xmlNode(xmlBaseNode::XML_NODE_TEXT, std::string(""), std::string("tail")));

    EXPECT_EQ(NS_SETTING::xmlGetNextElement(a), b);
    EXPECT_EQ(NS_SETTING::xmlGetNextElement(b), nullptr);
    // The document has element children but no sibling; null shows that the walk never goes down
    // into children.
    EXPECT_EQ(NS_SETTING::xmlGetNextElement(&doc), nullptr);
    EXPECT_EQ(NS_SETTING::xmlGetNextElement(nullptr), nullptr);
}

TEST_F(FrameworkTest, ControllersLiveFromFirstUseToRelease)
{
    using NS_SETTING::CStatusController;
    CStatusController* first = CStatusController::GetInstance();
    EXPECT_EQ(CStatusController::GetInstance(), first);
    PhoneStatusData data;
    EXPECT_TRUE(first->GetPhoneStatusData(&data)) << "the model was made on first use";
    EXPECT_FALSE(first->GetPhoneStatusData(nullptr));

    // Without a model the getters refuse; MyInit makes a new one.
    first->MyFinal();
    // The marker shows that a getter without a model leaves the caller's record alone.
    data.m_strModel = "kept";
    EXPECT_FALSE(first->GetPhoneStatusData(&data));
    EXPECT_EQ(data.m_strModel, "kept");
    // MyInit works on the same object, so the pointer from the first GetInstance is good again
    // without a release.
    EXPECT_TRUE(first->MyInit());
    EXPECT_TRUE(first->GetPhoneStatusData(&data));

    CStatusController::ReleaseInstance();
    CStatusController::ReleaseInstance();  // nothing left to release
    // After the release the old pointer must not be used. It is not compared with the new one
    // either, since a new object may get the same address; only its behaviour is checked.
    CStatusController* again = CStatusController::GetInstance();
    EXPECT_TRUE(again->GetPhoneStatusData(&data));
}

}  // namespace
