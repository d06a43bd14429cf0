// The two contact files: start-up without files, the synchronous and the
// background load of the same files, saving, the update mark, and damaged or
// missing files.
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>

#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactGroupController.h"
#include "Directory/XPortFactory.h"
#include "Directory/directory_api.h"
#include "CallLog/calllog_api.h"
#include "directory_fixture.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/registry.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace dirtest {
namespace {

// Holds the outcome of the same files loaded in both ways, so that a test can state one
// expectation for the start-up load and another for the background load.
class ContactFilesTest : public DirectoryTest {
protected:
    // Loads the files as start-up does, then the same files in the background
    // (the synchronous load may have rewritten them).
    void LoadBothWays(const std::string& groups, const std::string& contacts)
    {
        WriteGroups(groups);
        WriteContacts(contacts);
        // Setting the error id returns the former one. The first call clears what an earlier step
        // left behind, and the second reads the start-up load's own error while clearing it again.
        CommonUnits_SetErrorId(0);
        EXPECT_EQ(Directory_PreLoadConfigureFile(), 1);
        syncError = CommonUnits_SetErrorId(0);
        syncGroups = Groups();
        syncContacts = Contacts();
        syncBlack = Model()->GetCurrentBlackCount();
        WriteGroups(groups);
        WriteContacts(contacts);
        // The model built by the first load is still alive here, so this replaces its lists in
        // place instead of starting anew. The ASSERT macros need a function that returns void, and
        // a failure leaves this helper, not the calling test.
        ASSERT_TRUE(ReloadInBackground());
        bgGroups = Groups();
        bgContacts = Contacts();
        bgBlack = Model()->GetCurrentBlackCount();
    }

    int syncError = 0;
    int syncBlack = 0;
    int bgBlack = 0;
    std::vector<std::string> syncGroups, bgGroups, syncContacts, bgContacts;
};

// Compared byte for byte. The file runs in order of id, with Blacklist second, while the list in
// memory has Blacklist last.
const char* const kDefaultGroupFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<root_group>\n"
    "\t<group id_name=\"0\" display_name=\"All Contacts\" ring=\"\" read_only=\"1\" />\n"
    "\t<group id_name=\"1\" display_name=\"Blacklist\" ring=\"\" read_only=\"1\" />\n"
    "\t<group id_name=\"2\" display_name=\"Company\" ring=\"\" read_only=\"0\" />\n"
    "\t<group id_name=\"3\" display_name=\"Family\" ring=\"\" read_only=\"0\" />\n"
    "\t<group id_name=\"4\" display_name=\"Friend\" ring=\"\" read_only=\"0\" />\n"
    "</root_group>\n";

// With neither file present the groups are created and written at once, but no contact file
// appears until there is something to save.
TEST_F(ContactFilesTest, StartUpWithoutFilesWritesTheDefaultGroupsAndHandsOutIdFive)
{
    EXPECT_EQ(Directory_PreLoadConfigureFile(), 1);
    EXPECT_EQ(GroupFile(), kDefaultGroupFile);
    EXPECT_THAT(Groups(), ElementsAre("0:All Contacts", "2:Company", "3:Family", "4:Friend", "1:Blacklist"));
    EXPECT_TRUE(Contacts().empty());
    EXPECT_FALSE(root.exists("/config/data/contact_list.xml"));
    EXPECT_TRUE(Model()->IsBlacklistIndex(Model()->GetCurrentGroupCount() - 1));
    EXPECT_FALSE(Model()->IsBlacklistIndex(0));
    // Asking for 60 answers 50, the same ceiling that the start-up load keeps to in the test of
    // group files over the limit.
    EXPECT_EQ(Model()->SetMaxGroupCount(60), 50);

    ContactGroupData zoo;
    zoo.m_strDisplayName = "Zoo";
    // AddGroup returns the position in the list, not the id. Zoo sorts behind Friend at 3 and
    // before Blacklist, so it lands at 4, while its id is 5, the next one after the highest
    // default id.
    EXPECT_EQ(Model()->AddGroup(zoo), 4);
    EXPECT_EQ(Model()->GetGIdByGName("Zoo"), 5);
    // A second GetInstance is the same object, not loaded again.
    EXPECT_EQ(Model(), NS_DIRECTORY::CContactGeneralModel::GetInstance());
    EXPECT_EQ(Model()->GetCurrentGroupCount(), 6);
}

TEST_F(ContactFilesTest, AnEmptyGroupFileIsMadeAnewWithTheDefaultGroups)
{
    // A file of zero length is treated like a missing one. A file with content but no usable root
    // isn't: DamagedOrMissingFilesKeepWhatIsReadable shows that it stays untouched and gives no
    // groups.
    root.write("/config/data/contact_group_list.xml", "");
    EXPECT_EQ(Directory_PreLoadConfigureFile(), 1);
    EXPECT_EQ(GroupFile(), kDefaultGroupFile);
    EXPECT_THAT(Groups(), ElementsAre("0:All Contacts", "2:Company", "3:Family", "4:Friend", "1:Blacklist"));
}

// syncResult is true when the start-up load leaves no error id, and rewritten is true when that
// load changes the file on disk. The two are independent: a dropped group sets an error but
// doesn't cause a save.
struct GroupCase {
    const char* name;
    std::string body;
    std::vector<std::string> sync;
    std::vector<std::string> background;
    bool syncResult;
    bool rewritten;
};

TEST_F(ContactFilesTest, GroupFilesLoadTheSameBothWaysSaveWhereTheyDiffer)
{
    // Ids 0 and 1 get their fixed names whatever the file calls them, and a missing one is added;
    // these repairs are what gets saved. Start-up compares names without regard to case, so "Work"
    // is lost after "work", while the background load keeps both. An exact repeat or an empty name
    // is dropped by both loads. Blanks are trimmed and inner runs shrink to one space, without a
    // save.
    const std::vector<GroupCase> cases = {
        {"fixed names wrong",
         GroupXml(0, "Everyone") + GroupXml(2, "Work") + GroupXml(1, "Blocked"),
         {"0:All Contacts", "2:Work", "1:Blacklist"},
         {"0:All Contacts", "2:Work", "1:Blacklist"},
         true,
         true},
        {"fixed groups missing",
         GroupXml(7, "Zed") + GroupXml(3, "Alpha"),
         {"0:All Contacts", "3:Alpha", "7:Zed", "1:Blacklist"},
         {"0:All Contacts", "3:Alpha", "7:Zed", "1:Blacklist"},
         true,
         true},
        {"names differing in case",
         GroupXml(0, "All Contacts") + GroupXml(2, "work") + GroupXml(3, "Work") + GroupXml(1, "Blacklist"),
         {"0:All Contacts", "2:work", "1:Blacklist"},
         {"0:All Contacts", "2:work", "3:Work", "1:Blacklist"},
         false,
         false},
        {"blanks around values",
         "\t<group id_name=\" 2 \" display_name=\"  Close   Friends \" read_only=\"0\"/>\n" + GroupXml(0, "All Contacts") +
             GroupXml(1, "Blacklist"),
         {"0:All Contacts", "2:Close Friends", "1:Blacklist"},
         {"0:All Contacts", "2:Close Friends", "1:Blacklist"},
         true,
         false},
        {"empty and repeated names",
         GroupXml(0, "All Contacts") + GroupXml(2, "") + GroupXml(3, "B") + GroupXml(4, "B") + GroupXml(1, "Blacklist"),
         {"0:All Contacts", "3:B", "1:Blacklist"},
         {"0:All Contacts", "3:B", "1:Blacklist"},
         false,
         false},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The model loads when it is first asked for, so the previous case's instance has to go
        // before new files can take effect.
        ReleaseAll();
        WriteGroups(c.body);
        // Read back through the file rather than taken from the body, since the comparison at the
        // end of the loop covers the whole file with its root element.
        const std::string before = GroupFile();
        LoadBothWays(c.body, "");
        EXPECT_EQ(syncError == 0, c.syncResult);
        EXPECT_EQ(syncGroups, c.sync);
        EXPECT_EQ(bgGroups, c.background);
        // Only the synchronous load repairs the file.
        WriteGroups(c.body);
        // LoadBothWays has written the file again for its second load, which wiped out any repair.
        // The case therefore goes through one more start-up load alone before the file is
        // compared.
        ReleaseAll();
        Model();
        EXPECT_EQ(GroupFile() != before, c.rewritten);
    }
}

// The limit of 50 includes the two fixed groups, so 48 ordinary ones still fit and the 49th brings
// the error. The background load is looser: from 60 ordinary groups it keeps 60 in total, where
// start-up stops at 50.
TEST_F(ContactFilesTest, GroupFilesOverTheLimitKeepBothFixedGroups)
{
    struct Case {
        int ordinary;
        int syncCount;
        int backgroundCount;
    };
    for (const Case& c : {Case{48, 50, 50}, Case{49, 50, 50}, Case{60, 50, 60}}) {
        SCOPED_TRACE(c.ordinary);
        ReleaseAll();
        // Blacklist opens the file and All Contacts closes it, far behind the point where the
        // limit is reached. A load that simply stopped reading there would lose All Contacts.
        std::string body = GroupXml(1, "Blacklist");
        char name[16];
        for (int i = 0; i < c.ordinary; ++i) {
            // The number is padded to two digits so that alphabetical order equals numerical
            // order; without it G10 would sort before G2. The id is always the number plus 2,
            // leaving 0 and 1 to the fixed groups.
            snprintf(name, sizeof name, "G%02d", i);
            body += GroupXml(i + 2, name);
        }
        body += GroupXml(0, "All Contacts");
        LoadBothWays(body, ContactXml("Mallory", 1));
        ASSERT_EQ(static_cast<int>(syncGroups.size()), c.syncCount);
        EXPECT_EQ(syncGroups.front(), "0:All Contacts");
        EXPECT_EQ(syncGroups.back(), "1:Blacklist");
        EXPECT_EQ(syncError, c.ordinary <= 48 ? 0 : CU_ERR_GROUP_LIST_FULL);
        EXPECT_THAT(syncContacts, ElementsAre("Mallory:1"));
        ASSERT_EQ(static_cast<int>(bgGroups.size()), c.backgroundCount);
        EXPECT_EQ(bgGroups.front(), "0:All Contacts");
        EXPECT_EQ(bgGroups.back(), "1:Blacklist");
        // The background load drops the alphabetically last ones.
        const int kept = c.ordinary <= 48 ? c.ordinary : c.ordinary - (c.ordinary >= 50 ? 2 : 1);
        snprintf(name, sizeof name, "G%02d", kept - 1);
        // The entry before Blacklist is the last ordinary group. With 58 kept it is G57, whose id
        // is 57 + 2 = 59, hence kept + 1.
        EXPECT_EQ(bgGroups[bgGroups.size() - 2], std::to_string(kept + 1) + ":" + name);
    }
}

TEST_F(ContactFilesTest, ContactFilesLoadBothWays)
{
    const std::string groups = GroupXml(0, "All Contacts") + GroupXml(2, "Work") + GroupXml(1, "Blacklist");
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> sync;
        std::vector<std::string> background;
        int syncError;
    };
    std::string black;
    std::vector<std::string> black30;
    std::vector<std::string> black31;
    char name[16];
    for (int i = 0; i < 31; ++i) {
        snprintf(name, sizeof name, "B%02d", i);
        black += ContactXml(name, 1);
        // Start-up stops at 30 blacklisted contacts, B00 to B29, and reports the list as full; the
        // background load takes B30 as well.
        if (i < 30) {
            black30.push_back(std::string(name) + ":1");
        }
        black31.push_back(std::string(name) + ":1");
    }
    // Start-up refuses "Bob" after "bob" because case doesn't distinguish contact names there,
    // while the background load keeps both. A contact of the unknown group 9 falls back to group
    // 0. Only the value "1" makes a favourite, which the fixture shows as an asterisk; "yes"
    // leaves the flag off.
    const std::vector<Case> cases = {
        {"names differing in case",
         ContactXml("bob", 2) + ContactXml("Alice", 0) + ContactXml("Bob", 2),
         {"Alice:0", "bob:2"},
         {"Alice:0", "bob:2", "Bob:2"},
         CU_ERR_CONTACT_NAME_EXISTED},
        {"31 blacklisted", black, black30, black31, CU_ERR_BLACKLIST_FULL},
        {"unknown group and favourites",
         ContactXml("Carol", 9, "is_favorate=\"1\"") + ContactXml("Dave", 2, "is_favorate=\"yes\""),
         {"Carol:0*", "Dave:2"},
         {"Carol:0*", "Dave:2"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseAll();
        LoadBothWays(groups, c.body);
        EXPECT_EQ(syncContacts, c.sync);
        EXPECT_EQ(bgContacts, c.background);
        EXPECT_EQ(syncError, c.syncError);
    }
    // The last case has no blacklisted contact, so zero shows that the count from the 31 before it
    // was not carried over.
    EXPECT_EQ(syncBlack, 0);
    // The last case: the favourite count follows the flags.
    EXPECT_EQ(Model()->GetCurrentFavorateCount(), 1);
    // 31 blacklisted through the background load count as 31.
    ReleaseAll();
    LoadBothWays(groups, black);
    EXPECT_EQ(syncBlack, 30);
    EXPECT_EQ(bgBlack, 31);
}

TEST_F(ContactFilesTest, AttributesReadAsTheirResetValuesWhenAbsentAndPathsTurnReal)
{
    AddCall("300");  // the call log asks the (empty) directory for a name
    // Written after the call was added, because that step already brought the directory up without
    // contacts. The explicit reload below is what reads these entries.
    WriteContacts(
        "\t<contact display_name=\" Ann  Lee \" office_number=\" 100 \" mobile_number=\"200\" other_number=\"300\""
        " line=\"2\" ring=\"Config:a.wav\" group_id_name=\"3\" default_photo=\"Config:p.png\" selected_photo=\"4\""
        " is_favorate=\"1\" name_index=\"999\"/>\n"
        "\t<contact display_name=\"Ben\"/>\n");
    // The call log already holds a call to one of the numbers.
    ASSERT_TRUE(Model()->ReloadContactXml());
    const auto& contacts = Model()->Contacts();
    ASSERT_EQ(contacts.size(), 2u);
    const auto& ann = *contacts.front();
    EXPECT_EQ(ann.m_strDisplayName, "Ann Lee");
    EXPECT_EQ(ann.m_strOfficeNumber, "100");
    EXPECT_EQ(ann.m_nLine, 2);
    EXPECT_EQ(ann.m_strRing, "/data/userdata/sound/a.wav");
    EXPECT_EQ(ann.m_strDefaultPhoto, "/data/userdata/contact-image/p.png");
    EXPECT_EQ(ann.m_nSelectedPhoto, 4);
    EXPECT_EQ(ann.m_nGroupId, 3);
    EXPECT_TRUE(ann.m_bFavorate);
    // The index is worked out from the name on loading; the 999 in the file is ignored.
    EXPECT_EQ(ann.m_strNameIndex, CommonUnits_ToKeyString("Ann Lee"));
    const auto& ben = *contacts.back();
    EXPECT_EQ(ben.m_nLine, 0);
    EXPECT_EQ(ben.m_nGroupId, 0);
    EXPECT_EQ(ben.m_nSelectedPhoto, 0);
    EXPECT_FALSE(ben.m_bFavorate);
    // Every accepted contact renamed the call log's entries of its numbers.
    EXPECT_EQ(CallLogName("300"), "Ann Lee");

    // A save writes the eleven attributes in order, paths in their shown form.
    std::list<std::string> names = {"Ben"};
    // Making Ben a favourite triggers the save. Ann isn't touched by it, so her line shows a plain
    // round trip: tidied blanks, real paths turned back into the Config form and the fresh name
    // index.
    ASSERT_TRUE(Model()->ToFavorateList(names));
    EXPECT_THAT(ContactFile(),
                HasSubstr("\t<contact display_name=\"Ann Lee\" office_number=\"100\" mobile_number=\"200\" "
                          "other_number=\"300\" line=\"2\" ring=\"Config:a.wav\" group_id_name=\"3\" "
                          "default_photo=\"Config:p.png\" selected_photo=\"4\" is_favorate=\"1\" name_index=\"" +
                          CommonUnits_ToKeyString("Ann Lee") + "\" />\n"));
    EXPECT_THAT(ContactFile(), testing::StartsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_contact>\n"));
}

TEST_F(ContactFilesTest, BackgroundReloadNotifiesRenamesTheCallLogAndRefusesEditsMeanwhile)
{
    Model();
    // Numbers 1, 2 and 3 go to Zoe's three number fields and 9 to Amy; 7 belongs to nobody. The
    // calls must exist before the reload so that it has entries to rename.
    for (const char* number : {"1", "2", "3", "9", "7"}) {
        AddCall(number);
    }
    WriteContacts(ContactXml("Zoe", 2, "office_number=\"1\" mobile_number=\"2\" other_number=\"3\"") +
                  ContactXml("Amy", 0, "other_number=\"9\""));
    platform::clearNotifications();
    platform::journal::clear();
    // This returns while the job is still to finish. Notification 1722 with 1 marks the start and
    // with 2 the end; 1720 tells that new lists are in place.
    ASSERT_TRUE(Model()->ReloadGroupAndItemByHttp());
    EXPECT_TRUE(Model()->IsReloadGroupAndItemByHttp());
    ASSERT_EQ(platform::notifications().size(), 1u);
    EXPECT_EQ(platform::notifications()[0].id, 1722u);
    EXPECT_EQ(platform::notifications()[0].lParam, 1);

    // Every edit is refused until the result is in.
    std::list<std::string> names = {"Zoe"};
    ContactGroupData group;
    group.m_strDisplayName = "New";
    // Each entry is true when the edit gives its own sign of refusal: -1 where a position or count
    // is returned, false where the result is a bool. A new edit of the model belongs in this
    // table, as the lists may be replaced under it.
    const std::vector<std::pair<const char*, std::function<bool()>>> edits = {
        {"AddContactById", [] { return Model()->AddContactById(0, Contact("X")) == -1; }},
        {"AddContact", [] { return Model()->AddContact(Contact("X")) == -1; }},
        {"AddBlackContact", [] { return Model()->AddBlackContact(Contact("X")) == -1; }},
        {"SetContactGroupId", [] { return !Model()->SetContactGroupId("Zoe", 0); }},
        {"UpdateContactData", [] { return Model()->UpdateContactData("Zoe", Contact("Zoe")) == -1; }},
        {"RemoveContact", [] { return !Model()->RemoveContact("Zoe"); }},
        {"RemoveContactList", [&] { return !Model()->RemoveContactList(names); }},
        {"IsListCanMove", [&] { return Model()->IsListCanMove(names, "Family") == -1; }},
        {"MoveListToGroup", [&] { return Model()->MoveListToGroup(names, "Family") == -1; }},
        {"ToFavorateList", [&] { return !Model()->ToFavorateList(names); }},
        {"RemoveFavorateList", [&] { return !Model()->RemoveFavorateList(names); }},
        {"RemoveAllFavorates", [] { return !Model()->RemoveAllFavorates(); }},
        {"RemoveAllContactsByClickAction",
         [] { return !Model()->RemoveAllContactsByClickAction("OpenSubPage(local_contact_1)"); }},
        {"AddGroup", [&] { return Model()->AddGroup(group) == -1; }},
        {"UpdateGroupData", [&] { return Model()->UpdateGroupData("Family", group) == -1; }},
        {"RemoveGroup", [] { return !Model()->RemoveGroup("Family"); }},
        {"RemoveAllGroup", [] { return !Model()->RemoveAllGroup(); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        // Cleared before each edit, so the syncing error that is read afterwards can't be left
        // over from the one before.
        CommonUnits_SetErrorId(0);
        EXPECT_TRUE(edit.second());
        EXPECT_EQ(CommonUnits_SetErrorId(0), CU_ERR_CONTACT_SYNCING);
    }
    // Local2Black tests the group first: a contact of the old lists.
    ASSERT_TRUE(platform::pumpUntil([] { return !Model()->IsReloadGroupAndItemByHttp(); }, 20000));
    // The new lists take effect while the loop is pumped, and they come out sorted by name
    // although Zoe stands first in the file.
    EXPECT_THAT(Contacts(), ElementsAre("Amy:0", "Zoe:2"));
    EXPECT_EQ(platform::notificationCount(1720), 1);
    EXPECT_EQ(platform::notifications().back().id, 1722u);
    EXPECT_EQ(platform::notifications().back().lParam, 2);
    // The call log forgot the old names, then took the new ones; a name
    // that never came from a contact stays.
    EXPECT_EQ(CallLogName("1"), "Zoe");
    EXPECT_EQ(CallLogName("2"), "Zoe");
    EXPECT_EQ(CallLogName("3"), "Zoe");
    EXPECT_EQ(CallLogName("9"), "Amy");
    EXPECT_EQ(CallLogName("7"), "?");
    // A background load does not save.
    EXPECT_THAT(ContactFile(), HasSubstr("name=\"Zoe\" group_id_name=\"2\""));
    EXPECT_EQ(Model()->AddContactById(0, Contact("Xena")), 2);
}

TEST_F(ContactFilesTest, TheContactFilePassesAStrictParserForAnyName)
{
    // Letters outside the keypad map keep their UTF-8 bytes in name_index.
    const char* const names[] = {"Zo\xC3\xAB", "\xC3\x91" "and\xC3\xBA", "Stra\xC3\x9F" "e",
                                 "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x8D", "Caf\xC3\xA9 \xF0\x9F\x98\x80"};
    // The split literals in the table end a hex escape before the letters a and e, which would
    // otherwise be read as further hex digits.
    for (const char* name : names) {
        ASSERT_GE(Model()->AddContactById(0, Contact(name, "All Contacts", "1")), 0) << name;
    }
    const std::string file = root.file("/config/data/contact_list.xml");
    // xmllint returns zero only for a well-formed file. A missing tool makes this fail as well, so
    // the machine running the test needs it.
    EXPECT_EQ(0, std::system(("xmllint --noout '" + file + "' 2>&1").c_str())) << ContactFile();
    // Z and o become the keypad digits 9 and 6, while the two bytes of the last letter are copied
    // as they are. Copying just one of them would leave broken UTF-8 and a file that strict
    // parsers refuse.
    EXPECT_THAT(ContactFile(), HasSubstr("name_index=\"96\xC3\xAB\""));
    EXPECT_THAT(ContactFile(), HasSubstr("name_index=\"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x8D\""));
}

TEST_F(ContactFilesTest, ACallersOwnNameOutlivesContactReloadsImportsAndRestarts)
{
    WriteContacts(ContactXml("Bob", 0, "mobile_number=\"777\""));
    Model();
    // The stranger's number is in no contact, so only the call itself supplies a name. The second
    // entry carries a name too, but its number belongs to Bob.
    CallLogAddItemData stranger;
    stranger.m_nType = 2;
    stranger.m_nBornTick = 20;
    stranger.m_strRemoteSipName = "555";
    stranger.m_strRemoteDisplayName = "Alice";
    ASSERT_EQ(CallLog_AddLog(stranger), 0);
    CallLogAddItemData known = stranger;
    known.m_nBornTick = 10;
    known.m_strRemoteSipName = "777";
    known.m_strRemoteDisplayName = "Robert (carried)";
    ASSERT_EQ(CallLog_AddLog(known), 0);
    // A contact's name wins over the one the call carried, yet the carried one has to be
    // remembered for the moment when the contact is gone.
    ASSERT_EQ(CallLogName("777"), "Bob");

    // A reload takes the contacts' names back and gives them again.
    WriteContacts(ContactXml("Bobby", 0, "mobile_number=\"777\""));
    ASSERT_TRUE(ReloadInBackground());
    EXPECT_EQ(CallLogName("555"), "Alice");
    EXPECT_EQ(CallLogName("777"), "Bobby");
    // An import without the contact: the name the call carried comes back.
    root.write("/config/data/contact_xported.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<kx_contact><root_group /><root_contact>"
               "<contact display_name=\"Carol\" mobile_number=\"999\" /></root_contact></kx_contact>\n");
    ASSERT_EQ(0, XPortFactory::ImportByPath(nullptr, false, false, false));
    EXPECT_EQ(CallLogName("555"), "Alice");
    // The import replaced the contact list, so 777 no longer has a contact. A call log that had
    // overwritten the carried name would have nothing to show here.
    EXPECT_EQ(CallLogName("777"), "Robert (carried)");

    // The file keeps the stranger's name, and so does the next start (whose
    // contact load takes the contacts' names back first).
    platform::advanceClock(5000);
    // The clock is moved on and the loop emptied before the file is read, so a save that waits for
    // a timer has run by then.
    platform::runUntilIdle();
    EXPECT_THAT(root.read("/config/data/call_data.xml"), HasSubstr("remote_display_name=\"Alice\""));
    ReleaseAll();
    Model();
    EXPECT_EQ(CallLogName("555"), "Alice");
}

TEST_F(ContactFilesTest, AReloadAskedDuringOneRunsAfterItAndEditsWaitForTheLast)
{
    Model();
    WriteContacts(ContactXml("First", 0));
    platform::clearNotifications();
    ASSERT_TRUE(Model()->ReloadGroupAndItemByHttp());
    // A second request during the first is accepted, not refused, and leads to a second job.
    ASSERT_TRUE(Model()->ReloadGroupAndItemByHttp());
    // The file changes before the second job reads it.
    WriteContacts(ContactXml("Second", 0));
    ASSERT_TRUE(platform::pumpUntil([] { return platform::notificationCount(1720) >= 1; }, 20000));
    // The pump may have run both jobs by the time it returns, so the refusal is checked only if
    // the reload is still under way.
    if (Model()->IsReloadGroupAndItemByHttp()) {
        EXPECT_EQ(Model()->AddContactById(0, Contact("X")), -1);
    }
    ASSERT_TRUE(platform::pumpUntil([] { return !Model()->IsReloadGroupAndItemByHttp(); }, 20000));
    // Each job announces its own lists, but the start and end marks enclose the pair: 1720 comes
    // twice, 1722 once with 1 and once with 2. A listener that unlocks at the end mark therefore
    // waits for the last job.
    EXPECT_EQ(platform::notificationCount(1720), 2);
    EXPECT_THAT(Contacts(), ElementsAre("Second:0"));
    int started = 0;
    int finished = 0;
    for (const auto& n : platform::notifications()) {
        if (n.id == 1722) {
            (n.lParam == 1 ? started : finished)++;
        }
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(ContactFilesTest, DamagedOrMissingFilesKeepWhatIsReadable)
{
    // A contact file cut short: the entries before the damage are kept.
    root.write("/config/data/contact_list.xml",
               "<?xml version=\"1.0\"?>\n<root_contact>\n" + ContactXml("Ann", 0) + ContactXml("Ben", 0) +
                   "\t<conta");
    EXPECT_EQ(Directory_PreLoadConfigureFile(), 1);
    EXPECT_THAT(Contacts(), ElementsAre("Ann:0", "Ben:0"));

    // A missing contact file fails the background job: nothing replaced.
    ReleaseAll();
    Model();
    std::string unused;
    // Removed only after the model has loaded it, so the contacts in memory are what the failed
    // job must leave alone.
    ASSERT_EQ(remove(root.file("/config/data/contact_list.xml").c_str()), 0);
    platform::clearNotifications();
    ASSERT_TRUE(ReloadInBackground());
    EXPECT_THAT(Contacts(), ElementsAre("Ann:0", "Ben:0"));
    // No new lists are announced, but the end mark still comes; without it a listener would wait
    // for ever after a failed reload.
    EXPECT_EQ(platform::notificationCount(1720), 0);
    EXPECT_EQ(platform::notifications().back().lParam, 2);

    // A group file without its root: no groups, a contact cannot be added.
    ReleaseAll();
    root.write("/config/data/contact_group_list.xml", "<?xml version=\"1.0\"?>\n<groups/>\n");
    WriteContacts(ContactXml("Cy", 2));
    Model();
    // A well-formed file with a foreign root gives no groups at all, not even the fixed ones. Cy
    // falls back to group 0, but adding to group 0 fails because that group doesn't exist either,
    // and the file isn't replaced by the defaults.
    EXPECT_TRUE(Groups().empty());
    EXPECT_THAT(Contacts(), ElementsAre("Cy:0"));
    EXPECT_EQ(Model()->AddContactById(0, Contact("Dee")), -1);
    EXPECT_EQ(CommonUnits_SetErrorId(0), CU_ERR_INVALID_GROUP_ID);
    EXPECT_EQ(root.read("/config/data/contact_group_list.xml"), "<?xml version=\"1.0\"?>\n<groups/>\n");

    // A huge name loads, saves and loads again whole.
    ReleaseAll();
    const std::string huge(100000, 'h');
    // The group file has to be usable again here, or the AddContactById below would be refused as
    // it was for Dee.
    WriteGroups(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist"));
    WriteContacts(ContactXml(huge, 0, "mobile_number=\"1\""));
    ASSERT_EQ(Model()->Contacts().size(), 1u);
    // Adding a second contact forces a save that writes the huge name too; the next load then
    // proves it wasn't cut on the way out.
    ASSERT_GE(Model()->AddContactById(0, Contact("Small")), 0);
    ReleaseAll();
    ASSERT_EQ(Model()->Contacts().size(), 2u);
    EXPECT_EQ(Model()->Contacts().front()->m_strDisplayName, huge);

    // Not XML at all, and values that are not UTF-8.
    ReleaseAll();
    root.write("/config/data/contact_group_list.xml", std::string("\xff\xfe junk \x01", 9));
    WriteContacts(ContactXml("\xe9t\xe9", 0, "office_number=\"12ab\""));
    Model();
    EXPECT_TRUE(Groups().empty());
    // Bytes that aren't UTF-8 in the name don't cost the entry, and the office number stays text,
    // letters included.
    ASSERT_EQ(Model()->Contacts().size(), 1u);
    EXPECT_EQ(Model()->Contacts().front()->m_strOfficeNumber, "12ab");
}

// The mark is a set of bits in which earlier ones survive: 4 is there from before, a group change
// adds 2 to make 6, and a contact change adds 1 to make 7.
TEST_F(ContactFilesTest, TheUpdateMarkGathersFlags)
{
    root.write("/tmp/contact_update_mark.ini", "[update]\ntype = 4\n");
    Model();
    ContactGroupData group;
    group.m_strDisplayName = "Golf";
    ASSERT_GE(Model()->AddGroup(group), 0);
    EXPECT_EQ(qelGetProfileInt("/tmp/contact_update_mark.ini", "update", "type", -1), 6);
    ASSERT_GE(Model()->AddContactById(0, Contact("Ann")), 0);
    EXPECT_EQ(qelGetProfileInt("/tmp/contact_update_mark.ini", "update", "type", -1), 7);
}

// Writes fail while this lives: files may grow to a few bytes only.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, whose default action ends the process; with the signal
    // ignored, the write fails with an error instead. The limit holds for the whole process, so
    // the object should live only around the saves that are meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_old;
        // Only the soft limit is lowered. The hard one stays, since an ordinary process could not
        // raise it again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so the signal is still ignored for as long as the low limit is in
    // force.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    struct rlimit m_old;
    void (*m_oldHandler)(int);
};

TEST_F(ContactFilesTest, AFailedSaveKeepsTheOldFileAndTheChangeAndIsTriedAgain)
{
    WriteContacts(ContactXml("Ann", 0));
    Model();
    const std::string before = ContactFile();
    {
        // Sixteen bytes are less than the XML declaration alone, so no complete contact file can
        // be written.
        FileSizeLimit limit(16);
        // The edit succeeds although its save fails: the new contact stays in memory and the dirty
        // flag records that the file is behind.
        EXPECT_EQ(Model()->AddContactById(0, Contact("Ben")), 1);
        EXPECT_TRUE(Model()->MyGetContactDirty());
        EXPECT_FALSE(Model()->SaveContactToXml());
        EXPECT_FALSE(Model()->OnTimeoutSaveContact(83179));
    }
    EXPECT_EQ(ContactFile(), before);
    EXPECT_THAT(Contacts(), ElementsAre("Ann:0", "Ben:0"));
    // The limit is gone by now, so this refusal comes from the timer number alone. The next line
    // shows that the same call with 83179 does save and clears the flag.
    EXPECT_FALSE(Model()->OnTimeoutSaveContact(12345));
    EXPECT_TRUE(Model()->OnTimeoutSaveContact(83179));
    EXPECT_FALSE(Model()->MyGetContactDirty());
    EXPECT_THAT(ContactFile(), HasSubstr("display_name=\"Ben\""));

    // Groups the same; the next change saves what is still unsaved.
    {
        FileSizeLimit limit(16);
        ContactGroupData group;
        group.m_strDisplayName = "Golf";
        EXPECT_EQ(Model()->AddGroup(group), 4);
        EXPECT_TRUE(Model()->MyGetGroupDirty());
    }
    EXPECT_THAT(GroupFile(), Not(HasSubstr("Golf")));
    ContactGroupData group;
    group.m_strDisplayName = "Hiking";
    // Golf sits at 4 and Hiking follows at 5. The save writes the whole list, so the group that
    // failed before reaches the file together with the new one.
    EXPECT_EQ(Model()->AddGroup(group), 5);
    EXPECT_THAT(GroupFile(), HasSubstr("Golf"));
    EXPECT_THAT(GroupFile(), HasSubstr("Hiking"));
    EXPECT_TRUE(NS_DIRECTORY::CContactGroupController::GetInstance()->OnTimeoutSaveGroup(83179));
    EXPECT_EQ(Directory_UnInit(), 1);
}

}  // namespace
}  // namespace dirtest
