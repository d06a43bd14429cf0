// Lists of groups and contacts, number lookups and the exported Directory_*
// functions over the local contacts (the remote and server directories are
// not configured).
#include <gmock/gmock.h>

#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactGroupController.h"
#include "Directory/directory_api.h"
#include "directory_fixture.h"
#include "ui/framework.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace dirtest {
namespace {

// The base fixture takes care of the singletons; this class adds the two settings that live beside
// them, a known contact icon and the LDAP switch. The tests mostly start without contact files, so
// the groups they see are the ones the model supplies by itself.
class DirectoryLookupTest : public DirectoryTest {
protected:
    void SetUp() override
    {
        DirectoryTest::SetUp();
        // A path that no other picture uses, so ContactLists can tell the icon from the default
        // contact photo.
        Directory_SetDefaultIcon(DIRECTORY_ICON_CONTACT, "/icons/contact.png");
        platform::ui::setLdapOn(false);
    }
    void TearDown() override
    {
        // One test turns the switch on, and a failed assertion could leave it so; it is put back
        // here for whatever test runs next.
        platform::ui::setLdapOn(false);
        DirectoryTest::TearDown();
    }
    static std::vector<std::string> Names(const ContactGeneralItemListData& list)
    {
        std::vector<std::string> out;
        for (const auto& c : list.m_listData) {
            out.push_back(c.m_strDisplayName);
        }
        return out;
    }
    // Rows count from 0, and the query fills in the total. Of Ann, Bob and Cat, Page(1, 1) asks
    // for Bob alone, while the total still says 3.
    static ContactGeneralItemListData Page(int begin, int count)
    {
        ContactGeneralItemListData list;
        list.m_nIndexFrom = begin;
        list.m_nCountToGet = count;
        return list;
    }
    // Ann (Company), Bob, Cat (favourite), Spam (blacklisted).
    void AddSome()
    {
        // The number is the group's id and not its position: 2 is Company and 3 is Family, though
        // they stand at positions 1 and 2. The id takes effect although the record's own group
        // name is empty.
        ASSERT_GE(Model()->AddContactById(2, Contact("Ann", "", "100")), 0);
        ASSERT_GE(Model()->AddContactById(0, Contact("Bob", "", "200")), 0);
        ASSERT_GE(Model()->AddContactById(3, Contact("Cat", "", "300")), 0);
        // The blacklist has a call of its own. Spam must stay out of the lists of group 0 that the
        // tests ask for.
        ASSERT_GE(Model()->AddBlackContact(Contact("Spam", "", "666")), 0);
        std::list<std::string> fav = {"Cat"};
        ASSERT_TRUE(Model()->ToFavorateList(fav));
    }
};

TEST_F(DirectoryLookupTest, GroupLists)
{
    ContactGroupListData groups;
    // More than there are groups, so the window takes in the whole list and the total can be
    // checked against it.
    groups.m_nCountToGet = 10;
    ASSERT_TRUE(Model()->GetGroupList(&groups, false));
    std::vector<std::string> names;
    for (const auto& g : groups.m_listData) {
        names.push_back(g.m_strDisplayName);
    }
    // No group file was written, so these are the model's own groups. The flag false leaves the
    // Blacklist out of both the rows and the total.
    EXPECT_THAT(names, ElementsAre("All Contacts", "Company", "Family", "Friend"));
    EXPECT_EQ(groups.m_nTotalCount, 4);
    ContactGroupListData all;
    all.m_nCountToGet = 10;
    ASSERT_TRUE(Directory_GetGroupList(&all));
    EXPECT_EQ(all.m_nTotalCount, 4);
    // The list is used again, so its old rows go first and back() below speaks of the new answer
    // alone.
    all.m_listData.clear();
    ASSERT_TRUE(Model()->GetGroupList(&all, true));
    EXPECT_EQ(all.m_listData.back().m_strDisplayName, "Blacklist");
    EXPECT_EQ(all.m_nTotalCount, 5);

    ContactGroupSimpleListData simple;
    simple.m_nCountToGet = 10;
    ASSERT_TRUE(Model()->GetGroupSimpleList(&simple));
    std::vector<int> ids;
    for (const auto& g : simple.m_listData) {
        ids.push_back(g.m_nGroupId);
    }
    // The gap at 1 is the id of the Blacklist, which the simple list leaves out. Company is
    // therefore at position 1 but has id 2, and the two must not be mixed up.
    EXPECT_THAT(ids, ElementsAre(0, 2, 3, 4));
    EXPECT_EQ(simple.m_nTotalCount, 4);
    // A window of two from position 1.
    ContactGroupSimpleListData page;
    page.m_nIndexFrom = 1;
    page.m_nCountToGet = 2;
    ASSERT_TRUE(Model()->GetGroupSimpleList(&page));
    ASSERT_EQ(page.m_listData.size(), 2u);
    // Positions count from 0, so the window skips All Contacts.
    EXPECT_EQ(page.m_listData.front().m_strDisplayName, "Company");
    EXPECT_FALSE(Model()->GetGroupList(nullptr, true));

    EXPECT_EQ(Model()->GetGroupNameByIndex(0), "All Contacts");
    // Position 4 is the Blacklist, whose id is 1; the group with id 4 is Friend, at position 3.
    EXPECT_EQ(Directory_GetGroupNameByIndex(4), "Blacklist");
    // With five groups the count itself is the first position past the end. It gives an empty name
    // just as -1 does, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(Directory_GetGroupNameByIndex(Model()->GetCurrentGroupCount()), "");
    EXPECT_EQ(Directory_GetGroupNameByIndex(-1), "");
    EXPECT_EQ(Directory_GetLocalGroupCount(), 5);
    EXPECT_EQ(Directory_GetGIdByGName("Family"), 3);
    // Group names are compared with case, unlike the contact names in ContactLists, where "ann"
    // finds Ann. A name not found gives -1, since 0 is a real id.
    EXPECT_EQ(Directory_GetGIdByGName("all contacts"), -1);
    EXPECT_TRUE(Directory_IsBlacklistIndex(4));
    EXPECT_FALSE(Directory_IsBlacklistIndex(0));

    // The menu of the groups, built twice: four entries each time.
    Model()->MyGenLocalMenuList();
    auto* menu = Model()->MyGenLocalMenuList();
    // Entries added to those of the first build would make eight here.
    ASSERT_EQ(menu->size(), 4u);
    EXPECT_EQ(menu->front()->m_strDisplayName, "All Contacts");
    EXPECT_EQ(menu->front()->m_strIdName, "local_contact_x0");
    EXPECT_EQ(menu->front()->m_strClickAction, "OpenSubPage(local_contact_x0)");
    EXPECT_TRUE(menu->front()->m_bEnable);
}

TEST_F(DirectoryLookupTest, ContactLists)
{
    AddSome();
    // The query is a function so that the different ways to ask for contacts go through the same
    // checks. The total counts what matches, not what the window shows.
    struct Case {
        const char* name;
        std::function<bool(ContactGeneralItemListData*)> query;
        int begin;
        int count;
        std::vector<std::string> names;
        int total;
    };
    const std::vector<Case> cases = {
        {"group 0 without the blacklist", [](auto* l) { return Model()->GetContactListById(l, 0); }, 0, 10,
         {"Ann", "Bob", "Cat"}, 3},
        {"the blacklist", [](auto* l) { return Model()->GetContactListById(l, 1); }, 0, 10, {"Spam"}, 1},
        {"a group by name", [](auto* l) { return Model()->GetContactList(l, "Company"); }, 0, 10, {"Ann"}, 1},
        {"a page", [](auto* l) { return Model()->GetContactListById(l, 0); }, 1, 1, {"Bob"}, 3},
        {"a click action", [](auto* l) { return Model()->GetContactListByClickAction(l, "OpenSubPage(local_contact_4)"); },
         0, 10, {"Cat"}, 1},
        {"favourites", [](auto* l) { return Model()->GetFavorateList(l); }, 0, 10, {"Cat"}, 1},
    };
    // Group 0 stands for all contacts that are not blacklisted: Ann and Cat appear there although
    // their ids are 2 and 3. The click action ending in 4 finds Cat, whose group has id 3, so the
    // number in an action is not the id itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so rows and totals of an earlier query cannot make a later one
        // pass.
        ContactGeneralItemListData list = Page(c.begin, c.count);
        ASSERT_TRUE(c.query(&list));
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(list.m_nTotalCount, c.total);
    }
    // Pages show the contact icon; single records and favourites the photo.
    ContactGeneralItemListData page = Page(0, 10);
    ASSERT_TRUE(Model()->GetContactListById(&page, 0));
    for (const auto& c : page.m_listData) {
        EXPECT_EQ(c.m_strDefaultPhoto, "/icons/contact.png");
    }
    ContactGeneralItemListData favs = Page(0, 10);
    ASSERT_TRUE(Model()->GetFavorateList(&favs));
    // Cat was added without a photo, so the default contact picture stands in for it. The
    // favourites also carry the name of the contact's group.
    EXPECT_EQ(favs.m_listData.front().m_strDefaultPhoto, CommonUnits_GetDefaultContactImage());
    EXPECT_EQ(favs.m_listData.front().m_strGroupName, "Family");

    struct Refusal {
        const char* name;
        std::function<bool(ContactGeneralItemListData*)> query;
    };
    const std::vector<Refusal> refusals = {
        {"unknown id", [](auto* l) { return Model()->GetContactListById(l, 9); }},
        {"negative id", [](auto* l) { return Model()->GetContactListById(l, -1); }},
        {"unknown name", [](auto* l) { return Model()->GetContactList(l, "company"); }},
        {"action without the pattern", [](auto* l) { return Model()->GetContactListByClickAction(l, "OpenSubPage(x)"); }},
        {"action without a number", [](auto* l) { return Model()->GetContactListByClickAction(l, "local_contact_x"); }},
        {"action of a group not there", [](auto* l) { return Model()->GetContactListByClickAction(l, "local_contact_10"); }},
        {"window past the end", [](auto* l) {
             // Replaces the start that the loop below has set: row 50 of a list of three. A start
             // past the end is a refusal and not an empty page.
             l->m_nIndexFrom = 50;
             return Model()->GetContactListById(l, 0);
         }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ContactGeneralItemListData list = Page(0, 10);
        EXPECT_FALSE(r.query(&list));
        // A refusal has to leave the list empty and the total at 0, since a caller that shows the
        // list without checking the result would otherwise show rows that do not belong to the
        // query.
        EXPECT_THAT(list.m_listData, IsEmpty());
        EXPECT_EQ(list.m_nTotalCount, 0);
    }
    EXPECT_FALSE(Model()->GetContactListById(nullptr, 0));

    ContactGeneralItemData one;
    // Contact names are found whatever their case, here and in the two calls further down.
    EXPECT_TRUE(Directory_GetContactDataByName(&one, "ann"));
    EXPECT_EQ(one.m_strGroupName, "Company");
    EXPECT_FALSE(Directory_GetContactDataByName(&one, nullptr));
    EXPECT_TRUE(Model()->IsContactExist("BOB"));
    // What comes back is the name of the contact's group, not the path of a sound; an unknown
    // contact gives an empty string.
    EXPECT_EQ(Model()->GetGroupRingByContact("ann"), "Company");
    EXPECT_EQ(Model()->GetGroupRingByContact("nobody"), "");
}

TEST_F(DirectoryLookupTest, NumberLookups)
{
    const std::string ring = "/data/userdata/sound/ann.wav";
    const std::string photo = "/data/userdata/contact-image/ann.png";
    // The contents are no real sound or picture. The exported lookups only need the files to be
    // there, as the end of the test shows by removing them.
    root.write(ring, "wav");
    root.write(photo, "png");
    ContactGroupData company;
    company.m_strDisplayName = "Company";
    company.m_strRing = "/data/userdata/sound/company.wav";
    // The group's sound file is never written. That does not matter while Ann's own ring is there,
    // and later it shows that the group's path is given without a look at the disk.
    ASSERT_GE(Model()->UpdateGroupData("Company", company), 0);
    ContactGeneralItemData ann = Contact("Ann", "Company", "", "", "5000");
    ann.m_strRing = ring;
    ann.m_strDefaultPhoto = photo;
    ASSERT_GE(Model()->AddContact(ann), 0);
    // Bob has as his mobile number what Ann has as her other number. The order of the contacts
    // decides between them, not the kind of number.
    ASSERT_GE(Model()->AddContactById(0, Contact("Bob", "", "5000")), 0);
    ASSERT_GE(Model()->AddBlackContact(Contact("Spam", "", "666")), 0);
    // A blacklisted contact without numbers: an empty caller number must not match its empty
    // fields, or calls without a number would count as blacklisted. The case with "" checks this.
    ASSERT_GE(Model()->AddBlackContact(Contact("Empty")), 0);

    struct Case {
        const char* number;
        bool black;
        std::string name;
        std::string ring;
        std::string image;
    };
    const std::string none = CommonUnits_GetDefaultContactImage();
    const std::vector<Case> cases = {
        {"5000", false, "Ann", ring, photo},  // Ann comes first: her other number
        {"+5000", false, "", "", none},
        {" 5000", false, "", "", none},
        {"666", true, "Spam", "", none},
        {"", false, "", "", none},
        {"777", false, "", "", none},
    };
    // Numbers have to match exactly. Neither a leading "+" nor a space is removed, so "+5000" and
    // " 5000" find nobody.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Directory_IsBlackContact(c.number), c.black);
        EXPECT_EQ(Directory_GetContactNameByNumber(c.number), c.name);
        // The second argument must not come back as a fallback: an unknown number gives an empty
        // ring and the default picture, whatever was passed.
        EXPECT_EQ(Directory_GetContactRingByNumber(c.number, "ignored"), c.ring);
        EXPECT_EQ(Directory_GetContactImageByNumber(c.number, "ignored"), c.image);
    }
    // Null counts as an unknown number in these calls and leads to the same answers.
    EXPECT_FALSE(Directory_IsBlackContact(nullptr));
    EXPECT_EQ(Directory_GetContactNameByNumber(nullptr), "");
    EXPECT_EQ(Directory_GetContactRingByNumber(nullptr, nullptr), "");
    EXPECT_EQ(Directory_GetContactImageByNumber(nullptr, nullptr), none);

    ContactGeneralItemData data;
    EXPECT_TRUE(Directory_GetContactDataByNumber(&data, "5000"));
    EXPECT_EQ(data.m_strDisplayName, "Ann");
    EXPECT_FALSE(Directory_GetContactDataByNumber(&data, "1"));
    EXPECT_FALSE(Directory_GetContactDataByNumber(nullptr, "5000"));
    EXPECT_FALSE(Directory_GetContactDataByNumber(&data, nullptr));

    // The files go: the group's ring (unchecked), the default picture; the
    // model still gives the stored photo.
    ASSERT_EQ(remove(root.file(ring).c_str()), 0);
    ASSERT_EQ(remove(root.file(photo).c_str()), 0);
    // The ring is looked for in steps: the contact's own while its file exists, then the group's,
    // then nothing. Ann is in Company, so she falls back to its path.
    EXPECT_EQ(Directory_GetContactRingByNumber("5000", ""), "/data/userdata/sound/company.wav");
    EXPECT_EQ(Directory_GetContactImageByNumber("5000", ""), none);
    // The check for the file belongs to the exported function; the model hands out the path as
    // stored. A caller that goes to the model directly has to expect a path without a file.
    EXPECT_EQ(Model()->GetContactImageByNumber("5000", ""), photo);
    // No ring of its own, none in its group.
    EXPECT_EQ(Directory_GetContactRingByNumber("666", ""), "");
}

TEST_F(DirectoryLookupTest, TheOtherDirectoriesAreNotConfigured)
{
    EXPECT_FALSE(Directory_IsRemoteContactConfigured());
    EXPECT_FALSE(Directory_IsBroadSoftContactConfigured());
    EXPECT_FALSE(Directory_IsLdapContactConfigured());
    EXPECT_FALSE(Directory_IsOtherLocalContactConfigured());
    platform::ui::setLdapOn(true);
    EXPECT_TRUE(Directory_IsLdapContactConfigured());
    // LDAP alone is enough for this answer, with the other directories still off.
    EXPECT_TRUE(Directory_IsOtherLocalContactConfigured());

    EXPECT_EQ(Directory_GetRemoteDisplayName(), "");
    EXPECT_EQ(Directory_GetRemoteGroupName(0), "");
    // The old entry shows that the list is emptied and not just added to. Having nothing
    // configured still counts as success; a null list does not.
    std::list<std::string> names = {"stale"};
    EXPECT_TRUE(Directory_GetAllConfiguredItemName(&names));
    EXPECT_THAT(names, IsEmpty());
    EXPECT_FALSE(Directory_GetAllConfiguredItemName(nullptr));
    EXPECT_EQ(Directory_GetRemoteContactNameByNumber("100"), "");
    // No phonebook: every search finds nothing.
    RemoteSearchListData remote;
    // An empty result is a success too, so callers have to look at the total and not at the return
    // value to learn whether something was found.
    EXPECT_TRUE(Directory_SearchRemoteWithOneNumber(&remote));
    EXPECT_TRUE(Directory_SearchRemoteWithMultNumber(&remote));
    EXPECT_THAT(remote.m_listData, IsEmpty());
    EXPECT_EQ(remote.m_nTotalCount, 0);
    EXPECT_EQ(Directory_CreateContactRemoteAction(nullptr, "http://127.0.0.1/"), nullptr);
    Directory_DestroyContactRemoteAction(nullptr);
    // Creator and destroyer come in pairs, and the destroyer also takes null, which is what a
    // refused creation gives. The test does not wait for a download.
    NS_DIRECTORY::CContactRemoteAction* action = Directory_CreateContactRemoteAction("/tmp/page.xml", "http://127.0.0.1/");
    ASSERT_NE(action, nullptr);
    Directory_DestroyContactRemoteAction(action);

    EXPECT_FALSE(Directory_IsBroadSoftPersonal("broadsoft_phonebook_1"));
    EXPECT_EQ(Directory_GetBroadSoftDisplayName(), "");
    EXPECT_EQ(Directory_GetBroadSoftGroupName(0), "");
    EXPECT_EQ(Directory_GetBroadSoftConfiguredItemNameInConfigured(0), "");
    EXPECT_EQ(Directory_GetBstContactNameByNumber("100"), "");

    // Expects that no earlier test left a photo icon behind, which is why both icons are emptied
    // again below; the fixture itself sets the contact icon only.
    EXPECT_EQ(Directory_GetDefaultIcon(DIRECTORY_ICON_PHOTO), "");
    Directory_SetDefaultIcon(DIRECTORY_ICON_GROUP, "/icons/group.png");
    EXPECT_EQ(Directory_GetGroupGeneralImage(), "/icons/group.png");
    Directory_SetDefaultIcon(DIRECTORY_ICON_PHOTO, "/icons/photo.png");
    EXPECT_EQ(Directory_GetContactGeneralImage(), "/icons/photo.png");
    Directory_SetDefaultIcon(DIRECTORY_ICON_GROUP, "");
    Directory_SetDefaultIcon(DIRECTORY_ICON_PHOTO, "");

    NS_DIRECTORY::CContactLocalSaveAction* job = Directory_CreateLocalSaveAction();
    ASSERT_NE(job, nullptr);
    Directory_DestroyLocalSaveAction(job);
    Directory_DestroyLocalSaveAction(nullptr);
}

}  // namespace
}  // namespace dirtest
