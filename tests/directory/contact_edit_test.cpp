// Editing the local contacts and groups: results, error ids, counts, the
// files after each change, the notifications and the call-log notices.
#include <gmock/gmock.h>

#include "CommonUnits/commonunits_api.h"
#include "Directory/ContactGroupController.h"
#include "Directory/directory_api.h"
#include "directory_fixture.h"
#include "platform/journal.h"
#include "platform/loop.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace dirtest {
namespace {

// Each test drives Model() and then compares return values, error ids, notification counts, saved
// files and the text snapshots. A contact snapshot reads name:group id, with a star for a
// favourite, so "Dora:3*" is a favourite in Family. A group snapshot reads id:name, and its order
// is the display order, not the id order: Blacklist has id 1 but stands last.
class ContactEditTest : public DirectoryTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because Model() builds the default groups in the
        // environment it prepares. Tests rely on their ids 0 to 4, which makes 5 the first id for
        // a new group.
        DirectoryTest::SetUp();
        Model();  // default groups: All Contacts, Company, Family, Friend, Blacklist
    }
    // Setting the id to 0 hands back the previous one, so reading an error also clears it. Read it
    // once per failure: a second call gives 0, and a code left unread could be taken for that of a
    // later call.
    static int LastError() { return CommonUnits_SetErrorId(0); }
    // Zero padding keeps the names in numeric order when sorted: "L", 3 gives L000, L001, L002. A
    // failed ASSERT_GE leaves this helper but not the test that called it.
    static void AddMany(int groupId, const char* prefix, int n)
    {
        char name[32];
        for (int i = 0; i < n; ++i) {
            snprintf(name, sizeof name, "%s%03d", prefix, i);
            ASSERT_GE(Model()->AddContactById(groupId, Contact(name)), 0) << name;
        }
    }
    static ContactGroupData Group(const std::string& name, const std::string& ring = "")
    {
        ContactGroupData group;
        group.m_strDisplayName = name;
        group.m_strRing = ring;
        return group;
    }
};

TEST_F(ContactEditTest, AddingContactsCountsTheirPlaceAndRefusesWhatDoesNotFit)
{
    // Company is group 2.
    EXPECT_EQ(Model()->AddContactById(2, Contact("Bob", "", "100")), 0);
    // The result counts members of the target group met by the sorted scan, including the one it
    // stops on, so it is not a plain index. Dan passes Bob and gets 1; Cid, added later between
    // them, gets 2 although its index in the group is 1.
    EXPECT_EQ(Model()->AddContactById(2, Contact("Dan")), 1);
    // Abe sorts before Bob, but Bob belongs to group 2 and is not counted for group 3, hence 0.
    EXPECT_EQ(Model()->AddContactById(3, Contact("Abe")), 0);
    platform::clearNotifications();
    AddCall("201");
    AddCall("999");
    // Between Bob and Dan: Bob, then Dan where the scan stops.
    EXPECT_EQ(Model()->AddContactById(2, Contact("Cid", "", "200", "201", "202")), 2);
    // After both.
    EXPECT_EQ(Model()->AddContactById(2, Contact("Eve")), 3);
    // One notification for each of the two adds since the clear, Cid and Eve.
    EXPECT_EQ(platform::notificationCount(1720), 2);
    // 201 is Cid's office number, the fourth argument, so the call log is matched on more than the
    // mobile number. 999 belongs to nobody and its entry keeps the "?".
    EXPECT_EQ(CallLogName("201"), "Cid");
    EXPECT_EQ(CallLogName("999"), "?");
    // Group 0 counts every contact met: Abe, Bob, Cid, Dan, Eve.
    EXPECT_EQ(Model()->AddContactById(0, Contact("Zed")), 5);
    EXPECT_THAT(Contacts(), ElementsAre("Abe:3", "Bob:2", "Cid:2", "Dan:2", "Eve:2", "Zed:0"));
    EXPECT_THAT(ContactFile(), HasSubstr("display_name=\"Zed\""));

    struct Refusal {
        const char* name;
        // Storing the call defers it to the loop, where its error id can be read straight after it
        // and before the next refusal overwrites it.
        std::function<int()> call;
        int error;
    };
    // Contact names clash regardless of case, while group names must match exactly: "bob" is a
    // duplicate, but "company" is an unknown group. An unknown group id gives -3, an unknown group
    // name -4.
    const std::vector<Refusal> refusals = {
        {"same name in other case", [] { return Model()->AddContactById(3, Contact("bob")); }, -2},
        {"unknown group id", [] { return Model()->AddContactById(9, Contact("Nia")); }, -3},
        {"group name in other case", [] { return Model()->AddContact(Contact("Nia", "company")); }, -4},
        {"unknown group name", [] { return Model()->AddContact(Contact("Nia", "Nowhere")); }, -4},
    };
    platform::clearNotifications();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.call(), -1);
        EXPECT_EQ(LastError(), r.error);
    }
    EXPECT_EQ(platform::notificationCount(1720), 0);
    // Bob, Cid, Dan and Eve come before Nia in Company, hence 4. The scan stops at Zed, which is
    // in group 0 and not counted.
    EXPECT_EQ(Model()->AddContact(Contact("Nia", "Company")), 4);
    EXPECT_EQ(Model()->GetCurrentContactCount(), 7);
}

TEST_F(ContactEditTest, TheBlacklistHoldsThirtyWhateverTheOtherContacts)
{
    AddMany(1, "Black", 30);
    EXPECT_EQ(Model()->AddBlackContact(Contact("One more")), -1);
    EXPECT_EQ(LastError(), -8);
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 30);
    // Blacklisted contacts are left out of the contact count, so thirty of them leave it at 0 and
    // use up no room in the ordinary list.
    EXPECT_EQ(Model()->GetCurrentContactCount(), 0);
    EXPECT_GE(Model()->AddContactById(0, Contact("Local")), 0);

    // Moving in by name is bound by no limit; updating and list moves are.
    EXPECT_TRUE(Model()->Local2Black("Local"));
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 31);
    EXPECT_TRUE(Model()->Black2Local("Local"));
    std::list<std::string> names = {"Local"};
    // The blacklist is back at 30, so one more would make 31. MoveListToGroup returns the error
    // code itself and also sets it as the error id, whereas UpdateContactData returns -1 and
    // leaves the code in the error id alone.
    EXPECT_EQ(Model()->MoveListToGroup(names, "Blacklist"), -8);
    EXPECT_EQ(LastError(), -8);
    EXPECT_EQ(Model()->UpdateContactData("Local", Contact("Local", "Blacklist")), -1);
    EXPECT_EQ(LastError(), -8);
    // A refused rename keeps the old contact.
    EXPECT_EQ(Model()->UpdateContactData("Local", Contact("Renamed", "Blacklist")), -1);
    EXPECT_EQ(LastError(), -8);
    // A rename re-inserts the contact under its new name, so a refusal must not cost the old
    // entry. Both names are checked to show that neither half of the change took place.
    EXPECT_TRUE(Model()->IsContactExist("Local"));
    EXPECT_FALSE(Model()->IsContactExist("Renamed"));
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 30);
}

TEST_F(ContactEditTest, TheContactListHoldsAThousandBesideTheBlacklist)
{
    // Lowering the limit to 3 lets three contacts fill the list.
    Model()->SetMaxContactCount(3);
    AddMany(0, "C", 3);
    EXPECT_EQ(Model()->AddContactById(2, Contact("D")), -1);
    EXPECT_EQ(LastError(), -7);
    EXPECT_GE(Model()->AddBlackContact(Contact("B")), 0);
    // B does not count while blacklisted. Moving it to Family would raise the contact count from 3
    // to 4, so the update is refused just like an add.
    EXPECT_EQ(Model()->UpdateContactData("B", Contact("B", "Family")), -1);
    EXPECT_EQ(LastError(), -7);
    std::list<std::string> names = {"B"};
    EXPECT_EQ(Model()->IsListCanMove(names, "Family"), -7);
    // The list is still full, yet the answer is -4: the unknown group is reported ahead of the
    // limit.
    EXPECT_EQ(Model()->IsListCanMove(names, "Nowhere"), -4);
}

TEST_F(ContactEditTest, UpdatingAContact)
{
    ASSERT_GE(Model()->AddContactById(2, Contact("Bob", "", "100", "200", "300")), 0);
    ASSERT_GE(Model()->AddContactById(2, Contact("Carl")), 0);
    std::list<std::string> fav = {"Bob"};
    // Bob is made a favourite first so that the later update and rename can show that the mark
    // survives both.
    ASSERT_TRUE(Model()->ToFavorateList(fav));
    AddCall("100");
    AddCall("101");
    AddCall("200");

    // Only the mobile number changes: two notices, old number then new one.
    EXPECT_EQ(Model()->UpdateContactData("bob", Contact("BOB", "Company", "101", "200", "300")), 1);
    // The entry for the dropped number loses its name, and the one for the new number gains it. It
    // shows "Bob", the stored spelling, not the "BOB" passed in.
    EXPECT_EQ(CallLogName("100"), "");
    EXPECT_EQ(CallLogName("101"), "Bob");
    // A name differing in case only keeps the stored name.
    EXPECT_THAT(Contacts(), ElementsAre("Bob:2*", "Carl:2"));
    EXPECT_THAT(ContactFile(), HasSubstr("mobile_number=\"101\""));

    // Nothing differs: nothing saved, no notification.
    platform::clearNotifications();
    // An update without differences still succeeds and returns the position, so a caller cannot
    // tell from the result whether anything was saved.
    EXPECT_EQ(Model()->UpdateContactData("Bob", Contact("Bob", "Company", "101", "200", "300")), 1);
    EXPECT_EQ(platform::notificationCount(1720), 0);

    // A rename re-inserts under the new name, at its place, still a favourite.
    EXPECT_EQ(Model()->UpdateContactData("Bob", Contact("Dora", "Family", "101", "200", "300")), 0);
    EXPECT_THAT(Contacts(), ElementsAre("Carl:2", "Dora:3*"));
    EXPECT_EQ(Model()->GetCurrentFavorateCount(), 1);
    EXPECT_EQ(CallLogName("101"), "Dora");
    // The office number did not change, but its log entry must still follow the rename.
    EXPECT_EQ(CallLogName("200"), "Dora");
    EXPECT_THAT(ContactFile(), Not(HasSubstr("\"Bob\"")));

    struct Refusal {
        const char* name;
        std::string old;
        ContactGeneralItemData record;
        int error;
    };
    // The contact to update is found regardless of case, and the new name is checked the same way,
    // so "dora" collides with Dora. The group name must match exactly, so "family" is refused.
    const std::vector<Refusal> refusals = {
        {"empty name", "", Contact("X", "Family"), -100},
        {"no such contact", "Nobody", Contact("Nobody", "Family"), -5},
        {"no such group", "Carl", Contact("Carl", "family"), -4},
        {"new name taken", "Carl", Contact("dora", "Family"), -2},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Model()->UpdateContactData(r.old, r.record), -1);
        EXPECT_EQ(LastError(), r.error);
    }
    EXPECT_THAT(Contacts(), ElementsAre("Carl:2", "Dora:3*"));
}

TEST_F(ContactEditTest, NamesAndNumbersEnterAsTheFilesGiveThemBack)
{
    // Blanks around a text go, runs of them inside become one space: what
    // the model keeps is what the next start reads from the files.
    ASSERT_GE(Model()->AddContactById(0, Contact("  Bob \t Lee ", "All Contacts", " 12\n34 ", "\t")), 0);
    // Clears whatever id is pending, so that the next read can come from the refused add.
    CommonUnits_SetErrorId(0);
    EXPECT_EQ(Model()->AddContactById(0, Contact("Bob Lee")), -1) << "the same name";
    EXPECT_EQ(CommonUnits_SetErrorId(0), CU_ERR_CONTACT_NAME_EXISTED);
    ContactGroupData group;
    group.m_strDisplayName = " Friends  of mine ";
    ASSERT_GE(Model()->AddGroup(group), 0);
    ASSERT_GE(Model()->AddContact(Contact("Ann ", "Friends of mine", "5 ")), 0);
    // The group name is cleaned before it is looked up; otherwise " Friends of  mine" would match
    // no group. In the office number the whole run of space, carriage return, line feed and space
    // becomes one space, giving "7 8".
    EXPECT_GE(Model()->UpdateContactData("Ann", Contact("Ann", " Friends of  mine", "  56", "7 \r\n 8")), 0);
    ContactGeneralItemData ann;
    ASSERT_TRUE(Model()->GetContactData(&ann, "Ann"));
    EXPECT_EQ(ann.m_strMobileNumber, "56");
    EXPECT_EQ(ann.m_strOfficeNumber, "7 8");
    // These are copies taken by value, so they outlast the release below and can be compared with
    // what is read back.
    const std::vector<std::string> contacts = Contacts();
    const std::vector<std::string> groups = Groups();
    EXPECT_THAT(contacts, ElementsAre("Ann:5", "Bob Lee:0"));
    EXPECT_THAT(groups, testing::Contains(testing::HasSubstr(":Friends of mine")));

    // Plays the part of a restart: the calls after it see what the files hold, so equal snapshots
    // prove that nothing changed on the way through them.
    ReleaseAll();
    EXPECT_EQ(Contacts(), contacts);
    EXPECT_EQ(Groups(), groups);
    ContactGeneralItemData bob;
    ASSERT_TRUE(Model()->GetContactData(&bob, "Bob Lee"));
    EXPECT_EQ(bob.m_strMobileNumber, "12 34");
    EXPECT_EQ(bob.m_strOfficeNumber, "");
    EXPECT_EQ(Directory_GetContactNameByNumber("12 34"), "Bob Lee");
}

TEST_F(ContactEditTest, MovingContactsBetweenGroups)
{
    ASSERT_GE(Model()->AddContactById(2, Contact("Ann")), 0);
    ASSERT_GE(Model()->AddBlackContact(Contact("Spam")), 0);

    EXPECT_FALSE(Model()->Local2Black("Spam"));
    // The codes depend on the direction. Local2Black gives -10 for a contact already blacklisted
    // and -5 for an unknown one; Black2Local gives -12 both for a contact outside the blacklist
    // and for an unknown one.
    EXPECT_EQ(LastError(), -10);
    EXPECT_FALSE(Model()->Black2Local("Ann"));
    EXPECT_EQ(LastError(), -12);
    EXPECT_FALSE(Model()->Local2Black("Nobody"));
    EXPECT_EQ(LastError(), -5);
    EXPECT_FALSE(Model()->Black2Local("Nobody"));
    EXPECT_EQ(LastError(), -12);
    EXPECT_FALSE(Model()->SetContactGroupId("Ann", 9));
    // An unknown group id gives -4 in this call, while AddContactById reports -3 for it.
    EXPECT_EQ(LastError(), -4);
    platform::clearNotifications();
    // Ann is already in group 2, so the call returns false and sends no notification.
    EXPECT_FALSE(Model()->SetContactGroupId("ann", 2));
    EXPECT_EQ(platform::notificationCount(1720), 0);

    EXPECT_TRUE(Model()->Black2Local("spam"));
    EXPECT_TRUE(Model()->Local2Black("ANN"));
    EXPECT_THAT(Contacts(), ElementsAre("Ann:1", "Spam:0"));
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 1);
    // The file stores the numeric group id, even though the attribute is called group_id_name. The
    // match also pins the order of the attributes and that empty ones are written out.
    EXPECT_THAT(ContactFile(), HasSubstr("display_name=\"Ann\" office_number=\"\" mobile_number=\"\" "
                                         "other_number=\"\" line=\"0\" ring=\"\" group_id_name=\"1\""));

    // Lists use exact names, each once.
    std::list<std::string> names = {"Ann", "spam", "Ann"};
    // "spam" matches nothing because the stored name is "Spam", and the second "Ann" has no
    // further effect. The result is still 0, so names that match nothing are not reported.
    EXPECT_EQ(Model()->MoveListToGroup(names, "Friend"), 0);
    EXPECT_THAT(Contacts(), ElementsAre("Ann:4", "Spam:0"));
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 0);
    EXPECT_EQ(Model()->MoveListToGroup(names, "Nowhere"), -4);
    EXPECT_EQ(LastError(), -4);

    // Three into a blacklist holding 28 do not fit: nothing moves.
    AddMany(1, "B", 28);
    AddMany(0, "L", 3);
    std::list<std::string> three = {"L000", "L001", "L002"};
    // 28 + 3 = 31 exceeds 30, and the check covers the list as a whole, so not even the two that
    // would fit are moved. With two names, 28 + 2 = 30 reaches the limit exactly and is accepted.
    EXPECT_EQ(Model()->IsListCanMove(three, "Blacklist"), -8);
    EXPECT_EQ(Model()->MoveListToGroup(three, "Blacklist"), -8);
    EXPECT_EQ(LastError(), -8);
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 28);
    std::list<std::string> two = {"L000", "L001"};
    EXPECT_EQ(Model()->MoveListToGroup(two, "Blacklist"), 0);
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 30);
}

TEST_F(ContactEditTest, RemovingContactsAndFavourites)
{
    ASSERT_GE(Model()->AddContactById(2, Contact("Ann", "", "1")), 0);
    ASSERT_GE(Model()->AddContactById(3, Contact("Ben")), 0);
    ASSERT_GE(Model()->AddBlackContact(Contact("Spam", "", "666")), 0);
    std::list<std::string> favs = {"Ann", "Ben", "ben"};
    EXPECT_TRUE(Model()->ToFavorateList(favs));
    // Three names were passed, but "ben" adds nothing to the count because lists use exact names.
    EXPECT_EQ(Model()->GetCurrentFavorateCount(), 2);
    std::list<std::string> unfav = {"Ben"};
    EXPECT_TRUE(Model()->RemoveFavorateList(unfav));
    EXPECT_EQ(Model()->GetCurrentFavorateCount(), 1);

    // RemoveContact compares exactly.
    EXPECT_FALSE(Model()->RemoveContact("ann"));
    EXPECT_EQ(LastError(), -5);
    AddCall("1");
    EXPECT_TRUE(Model()->RemoveContact("Ann"));
    // Removing a favourite contact must also lower the favourite count; Ann was the last one left.
    EXPECT_EQ(Model()->GetCurrentFavorateCount(), 0);
    EXPECT_EQ(CallLogName("1"), "");

    platform::clearNotifications();
    std::list<std::string> none = {"Nobody"};
    // A list that matches nobody still returns true but sends no notification. The same holds for
    // the click actions below that lead to no group.
    EXPECT_TRUE(Model()->RemoveContactList(none));
    EXPECT_EQ(platform::notificationCount(1720), 0);
    EXPECT_TRUE(Model()->RemoveAllContactsByClickAction("OpenSubPage(local_contact_9)"));
    EXPECT_TRUE(Model()->RemoveAllContactsByClickAction("OpenSubPage(nothing)"));
    EXPECT_EQ(platform::notificationCount(1720), 0);
    // Group 1 through its click action ("local_contact_2").
    EXPECT_TRUE(Model()->RemoveAllContactsByClickAction("OpenSubPage(local_contact_2)"));
    EXPECT_THAT(Contacts(), ElementsAre("Ben:3"));
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 0);
    // Group 0 removes everything, the blacklist included.
    ASSERT_GE(Model()->AddBlackContact(Contact("Spam")), 0);
    // The number in a click action is the group id plus one, so local_contact_1 means group 0 and
    // local_contact_2 the Blacklist with id 1.
    EXPECT_TRUE(Model()->RemoveAllContactsByClickAction("OpenSubPage(local_contact_1)"));
    EXPECT_TRUE(Contacts().empty());
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 0);
    EXPECT_THAT(ContactFile(), Not(HasSubstr("<contact")));

    ASSERT_GE(Model()->AddContactById(0, Contact("Cy")), 0);
    std::list<std::string> cy = {"Cy"};
    Model()->ToFavorateList(cy);
    EXPECT_TRUE(Model()->RemoveAllFavorates());
    EXPECT_EQ(Model()->GetCurrentFavorateCount(), 0);
    // Clearing the favourites takes away the mark and keeps the contact.
    EXPECT_THAT(Contacts(), ElementsAre("Cy:0"));
}

TEST_F(ContactEditTest, AddingRenamingAndRemovingGroups)
{
    // The controller and Model() work on the same groups: Band is added through one, and Drummer
    // then joins it through the other by id 5.
    NS_DIRECTORY::CContactGroupController* groups = NS_DIRECTORY::CContactGroupController::GetInstance();
    // Group calls return the plain index in the display order: Band sorts before Company, right
    // after All Contacts, hence 1.
    EXPECT_EQ(groups->AddGroup(Group("Band")), 1);
    EXPECT_EQ(groups->GetGroupIdByGroupName("Band"), 5);
    // Lookup by name is exact, while adding a group refuses a name that differs in case alone, as
    // "band" does below.
    EXPECT_EQ(groups->GetGroupIdByGroupName("all contacts"), -1);
    EXPECT_EQ(groups->AddGroup(Group("band")), -1);
    EXPECT_EQ(LastError(), -1);
    EXPECT_EQ(groups->AddGroup(Group("Band")), -1);
    EXPECT_EQ(LastError(), -1);
    EXPECT_EQ(groups->AddGroup(Group("All Contacts")), -1);
    EXPECT_EQ(groups->AddGroup(Group("")), -1);

    // Renaming re-sorts under the old id; its contacts stay in it.
    ASSERT_GE(Model()->AddContactById(5, Contact("Drummer")), 0);
    // Zither now sorts after Friend at index 4, with Blacklist still last, and keeps id 5.
    // Contacts refer to their group by id, so Drummer needs no change.
    EXPECT_EQ(groups->UpdateGroupData("Band", Group("Zither")), 4);
    EXPECT_EQ(groups->GetGIdByGName("Zither"), 5);
    EXPECT_THAT(Contacts(), ElementsAre("Drummer:5"));
    EXPECT_EQ(groups->UpdateGroupData("Zither", Group("Family")), -1);
    EXPECT_EQ(LastError(), -1);
    EXPECT_EQ(groups->UpdateGroupData("Nowhere", Group("X")), -1);
    EXPECT_THAT(Groups(), ElementsAre("0:All Contacts", "2:Company", "3:Family", "4:Friend", "5:Zither", "1:Blacklist"));
    // A ring change is saved.
    EXPECT_EQ(groups->UpdateGroupData("Family", Group("Family", "/data/userdata/sound/a.wav")), 2);
    // The sound file's full path is shortened in the file to "Config:" and the file name.
    EXPECT_THAT(GroupFile(), HasSubstr("display_name=\"Family\" ring=\"Config:a.wav\""));

    // Removing moves the contacts to group 0 and saves both files.
    EXPECT_FALSE(groups->RemoveGroup("All Contacts"));
    EXPECT_EQ(LastError(), -6);
    EXPECT_FALSE(groups->RemoveGroup("Blacklist"));
    EXPECT_EQ(LastError(), -6);
    EXPECT_FALSE(groups->RemoveGroup("zither"));
    EXPECT_EQ(LastError(), -4);
    EXPECT_TRUE(groups->RemoveGroup("Zither"));
    EXPECT_THAT(Contacts(), ElementsAre("Drummer:0"));
    EXPECT_THAT(ContactFile(), HasSubstr("group_id_name=\"0\""));
    EXPECT_THAT(GroupFile(), Not(HasSubstr("Zither")));

    ASSERT_GE(Model()->AddContactById(3, Contact("Mum")), 0);
    EXPECT_TRUE(Model()->RemoveAllGroup());
    EXPECT_THAT(Groups(), ElementsAre("0:All Contacts", "1:Blacklist"));
    EXPECT_THAT(Contacts(), ElementsAre("Drummer:0", "Mum:0"));
    // Just the two groups that cannot be removed are left, so a second call finds nothing to
    // remove and fails with -4.
    EXPECT_FALSE(Model()->RemoveAllGroup());
    EXPECT_EQ(LastError(), -4);
    // New ids never reuse one handed out before (refused adds used some).
    EXPECT_EQ(groups->AddGroup(Group("New")), 1);
    EXPECT_GT(groups->GetGIdByGName("New"), 5);
}

TEST_F(ContactEditTest, TheGroupListHoldsFifty)
{
    char name[16];
    // Counting starts at the five default groups, so the loop adds G05 to G49. The limit of 50
    // therefore includes the defaults.
    for (int i = Model()->GetCurrentGroupCount(); i < 50; ++i) {
        snprintf(name, sizeof name, "G%02d", i);
        ASSERT_GE(Model()->AddGroup(Group(name)), 0);
    }
    EXPECT_EQ(Model()->AddGroup(Group("Too many")), -1);
    EXPECT_EQ(LastError(), -9);
    EXPECT_EQ(Model()->GetCurrentGroupCount(), 50);
    // A full list still takes a rename.
    EXPECT_GE(Model()->UpdateGroupData("G10", Group("H10")), 0);
}

TEST_F(ContactEditTest, FacadesAndClickActions)
{
    NS_DIRECTORY::CContactEditorController* editor = NS_DIRECTORY::CContactEditorController::GetInstance();
    NS_DIRECTORY::ContactGeneralItemData record;
    record.m_strDisplayName = "X";
    // Both calls through this controller return -1, and the contact list stays empty.
    EXPECT_EQ(editor->AddContact(record), -1);
    EXPECT_EQ(editor->UpdateContactData("X", record), -1);
    EXPECT_TRUE(Contacts().empty());

    NS_DIRECTORY::CContactGroupController* groups = NS_DIRECTORY::CContactGroupController::GetInstance();
    ContactGroupData group;
    // local_contact_3 is id 2, Company. The number follows the id and not the position, as Company
    // stands at index 1.
    EXPECT_TRUE(groups->GetGroupDataByClickAction(&group, "OpenSubPage(local_contact_3)"));
    EXPECT_EQ(group.m_strDisplayName, "Company");
    EXPECT_FALSE(groups->GetGroupDataByClickAction(&group, "OpenSubPage(local_contact_x)"));
    EXPECT_FALSE(groups->GetGroupDataByClickAction(&group, ""));
    // A null target makes the call return false, even though the action itself names a group.
    EXPECT_FALSE(groups->GetGroupDataByClickAction(nullptr, "OpenSubPage(local_contact_1)"));
    EXPECT_EQ(groups->GetCurrentGroupCount(), 5);
    EXPECT_EQ(groups->GetMaxGroupCount(), 50);
    // This takes a position, not an id: the Blacklist has id 1 but is the last of five, at index
    // 4.
    EXPECT_TRUE(groups->IsBlacklistIndex(4));
    EXPECT_TRUE(groups->SaveGroupToXml());
    // The save comes first so that the reload reads the current groups. The count staying at 5
    // shows that a reload replaces the list; appending would give 10.
    EXPECT_TRUE(groups->ReloadGroupXml());
    EXPECT_EQ(groups->GetCurrentGroupCount(), 5);
}

}  // namespace
}  // namespace dirtest
