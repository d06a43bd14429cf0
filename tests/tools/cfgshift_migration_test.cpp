// The data files of the older firmware migrated by the real cfgshift, then
// read by the phone's own readers: the local directory, the dial rules and
// the key logic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactRemoteModel.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/dsskey_api.h"
#include "Talk/DialRule/DialRuleController.h"
#include "directory/directory_fixture.h"
#include "dsskey/dsskey_fixture.h"
#include "test_root.h"
#include "tool_runner.h"

using testing::ElementsAre;

namespace {

std::string Cfgshift()
{
    return phonetest::builtProgram("CFGSHIFT", "cfgshift");
}

// "name=value ..." of every attribute of each element under the root, in order.
std::vector<std::string> Elements(const std::string& text)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str())) << text;
    std::vector<std::string> out;
    for (pugi::xml_node node = doc.document_element().first_child(); node; node = node.next_sibling()) {
        std::string line = node.name();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            line += std::string(" ") + a.name() + "=" + a.value();
        }
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            line += std::string(" <") + child.name();
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
                line += std::string(" ") + a.name() + "=" + a.value();
            }
            line += ">";
        }
        out.push_back(line);
    }
    return out;
}

// The old data files of tests/data/tools/migrate (and a table without
// records) migrated by "dev".
void MigrateFixture(const phonetest::TestRoot& root)
{
    phonetest::CopyFixtureTree("migrate", root.path());
    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    ASSERT_EQ(run.status, 0) << run.err;
}

// ---- what the translators write

using MigrationFilesTest = phonetest::RootedTest;

TEST_F(MigrationFilesTest, ContactsAndGroupsGetIdsInFileOrderWithTheFixedGroupsAround)
{
    MigrateFixture(root);
    EXPECT_THAT(Elements(root.read("/config/data/contact_group_list.xml")),
                ElementsAre("group id_name=0 display_name=All ring= read_only=1",
                            "group id_name=2 display_name=Friends ring= read_only=0",
                            "group id_name=3 display_name=Work ring= read_only=0",
                            "group id_name=1 display_name=Black List ring= read_only=1"));
    // The nameless contact is dropped; "Anonymous" and the nameless group are "All".
    EXPECT_THAT(Elements(root.read("/config/data/contact_list.xml")),
                ElementsAre("contact display_name=Alice office_number=2001 mobile_number=0171 1 other_number=3001 "
                            "line=0 ring= group_id_name=2 default_photo=/data/photo/a.jpg",
                            "contact display_name=Spammer office_number=0900123 mobile_number= other_number= line=0 "
                            "ring= group_id_name=1 default_photo=",
                            "contact display_name=Bob office_number=2002 mobile_number= other_number= line=0 ring= "
                            "group_id_name=3 default_photo=/rundataX/b.jpg",
                            "contact display_name=Carol office_number= mobile_number=0172 3 other_number= line=0 "
                            "ring= group_id_name=0 default_photo=",
                            "contact display_name=Dave office_number=2004 mobile_number= other_number= line=0 ring= "
                            "group_id_name=0 default_photo="));
}

TEST_F(MigrationFilesTest, DoorPhonesAndRemoteBooksTakeTheNewForm)
{
    MigrateFixture(root);
    EXPECT_THAT(Elements(root.read("/config/data/doorphonedata.xml")),
                ElementsAre("item id_name=front device_model=1 display_name=Front door phone_number=3100 "
                            "unlock_pin=#12 send_audio=1 send_video=1 full_screen=1",
                            "item id_name=yard device_model=0 display_name=Yard phone_number= unlock_pin= "
                            "send_audio=1 send_video=1 full_screen=1"));
    EXPECT_THAT(Elements(root.read("/config/data/remote_phonebook_list.xml")),
                ElementsAre("item name=Company url=http://127.0.0.1/company.xml",
                            "item name=Branch url=http://127.0.0.1/branch.xml", "item name= url=", "item name= url=",
                            "item name= url=", "item name= url="));
    // The old files stay.
    EXPECT_TRUE(root.exists("/config/data/remotebook.xml"));
    EXPECT_TRUE(root.exists("/config/data/contactData.xml"));
}

// Phonebook URLs may carry a user and password: the new list is its owner's
// alone, whatever the other new files are.
TEST_F(MigrationFilesTest, ANewRemotePhonebookListIsPrivate)
{
    root.write("/config/data/remotebook.xml",
               "<RemotePhoneBook><item name=\"HQ\" url=\"http://bob:pw123@127.0.0.1/hq.xml\"/></RemotePhoneBook>");
    ASSERT_EQ(chmod(root.file("/config/data/remotebook.xml").c_str(), 0600), 0);
    root.write("/config/data/contactData.xml", "<contactData><group><contact sLocalRename=\"A\"/></group></contactData>");
    root.write("/phone/resource/cfgshift.xml", "<cfgshift/>");
    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat st;
    ASSERT_EQ(stat(root.file("/config/data/remote_phonebook_list.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stat(root.file("/config/data/contact_list.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(MigrationFilesTest, LimitsOfTheNewFiles)
{
    // 60 ordinary groups of two contacts, the 501st contact in group 26:
    // contacts stop at 1000, groups at 50.
    std::string groups;
    for (int g = 0; g < 60; ++g) {
        groups += "<group sGroupName=\"G" + std::to_string(g) + "\">";
        for (int c = 0; c < 2; ++c) {
            groups += "<contact sLocalRename=\"C" + std::to_string(g) + "_" + std::to_string(c) + "\"/>";
        }
        groups += "</group>";
    }
    std::string many;
    for (int c = 0; c < 1200; ++c) {
        many += "<contact sLocalRename=\"M" + std::to_string(c) + "\"/>";
    }
    root.write("/config/data/contactData.xml",
               "<contactData><group sGroupName=\"Many\">" + many + "</group>" + groups + "</contactData>");
    std::string keys;
    for (int k = 0; k < 20; ++k) {
        keys += "<Item Type=\"Speed Dial\"><ItemData Value=\"" + std::to_string(k) + "\"/></Item>";
    }
    root.write("/config/data/dsskey.xml", "<DssKey>" + keys + "</DssKey>");
    std::string books;
    for (int b = 0; b < 8; ++b) {
        books += "<item name=\"B" + std::to_string(b) + "\" url=\"\"/>";
    }
    root.write("/config/data/remotebook.xml", "<RemotePhoneBook>" + books + "</RemotePhoneBook>");
    root.write("/phone/resource/cfgshift.xml", "<cfgshift/>");

    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> contacts = Elements(root.read("/config/data/contact_list.xml"));
    EXPECT_EQ(contacts.size(), 1000u);
    const std::vector<std::string> listed = Elements(root.read("/config/data/contact_group_list.xml"));
    // "All", "Many", 49 of the G groups, "Black List".
    ASSERT_EQ(listed.size(), 52u);
    EXPECT_EQ(listed[50], "group id_name=51 display_name=G48 ring= read_only=0");
    EXPECT_EQ(Elements(root.read("/config/data/memkey.xml")).size(), 18u);
    EXPECT_EQ(Elements(root.read("/config/data/remote_phonebook_list.xml")).size(), 8u);
}

TEST_F(MigrationFilesTest, NothingIsCreatedWithoutOldFilesOrWithoutNamedContacts)
{
    root.write("/config/data/contactData.xml", "<contactData><group sGroupName=\"G\"><contact/></group></contactData>");
    root.write("/phone/resource/cfgshift.xml", "<cfgshift/>");
    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* file : {"contact_list.xml", "contact_group_list.xml", "DialPlan.xml", "DialNow.xml", "memkey.xml",
                             "doorphonedata.xml", "remote_phonebook_list.xml"}) {
        EXPECT_FALSE(root.exists(std::string("/config/data/") + file)) << file;
    }
}

TEST_F(MigrationFilesTest, ASecondRunKeepsWhatTheUserChangedSince)
{
    MigrateFixture(root);
    // The user edits the migrated rules, deletes every contact; the
    // door-phone file is in the new form.
    root.write("/config/data/DialPlan.xml", "<dialRule><data Prefix=\"7\" Replace=\"8\" LineID=\"\"/></dialRule>");
    root.write("/config/data/contact_list.xml", "<root_contact/>");
    const std::string doors = root.read("/config/data/doorphonedata.xml");
    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(root.read("/config/data/DialPlan.xml"),
              "<dialRule><data Prefix=\"7\" Replace=\"8\" LineID=\"\"/></dialRule>");
    EXPECT_EQ(root.read("/config/data/contact_list.xml"), "<root_contact/>");
    EXPECT_EQ(root.read("/config/data/doorphonedata.xml"), doors);
    EXPECT_THAT(run.err, testing::HasSubstr("migrated before, skipped"));
}

// Sets a file's times an hour back.
void Age(const std::string& path)
{
    struct timespec old[2];
    clock_gettime(CLOCK_REALTIME, &old[0]);
    old[0].tv_sec -= 3600;
    old[1] = old[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << path;
}

// Whether the dial plan was migrated, from what the record and the new file
// say before the run. The new file is always newer than the old one.
TEST_F(MigrationFilesTest, TheRecordAndTheEntriesOfTheNewFileDecide)
{
    const std::string userRules = "<dialrule><data Prefix=\"7\" Replace=\"8\" LineID=\"\"/></dialrule>";
    struct Case {
        const char* name;
        const char* record;   // [DataMigration] DialPlan; nullptr: none
        const char* newFile;  // nullptr: none
        bool migrated;
    };
    const Case cases[] = {
        {"no record, no new file", nullptr, nullptr, true},
        {"no record, the phone's empty file", nullptr, "<dialrule/>", true},
        {"no record, the user's rules", nullptr, userRules.c_str(), false},
        {"started, not done", "started", userRules.c_str(), true},
        {"done, emptied by the user", "done", "<dialrule/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phonetest::TestRoot fresh;
        phonetest::CopyFixtureTree("migrate", fresh.path());
        Age(fresh.file("/config/data/dialplan.xml"));
        if (c.record != nullptr) {
            fresh.write("/config/version.ini", std::string("[DataMigration]\nDialPlan = ") + c.record + "\n");
        }
        if (c.newFile != nullptr) {
            fresh.write("/config/data/DialPlan.xml", c.newFile);
        }
        const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, fresh.path());
        EXPECT_EQ(run.status, 0) << run.err;
        if (c.migrated) {
            EXPECT_THAT(Elements(fresh.read("/config/data/DialPlan.xml")),
                        ElementsAre("data Prefix=0xxx Replace=99 LineID=1", "data Prefix=1. Replace=00491 LineID="));
        } else {
            EXPECT_EQ(fresh.read("/config/data/DialPlan.xml"), c.newFile);
        }
    }
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

TEST_F(MigrationFilesTest, ARunStoppedBetweenTheContactFilesIsFinishedByTheNext)
{
    phonetest::CopyFixtureTree("migrate", root.path());
    // The group list cannot be written: the run stops after the contact
    // list, where a killed run would.
    const std::string groups = root.file("/config/data/contact_group_list.xml");
    std::filesystem::create_directories(groups);
    phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    EXPECT_EQ(run.status, 3) << run.err;
    ASSERT_TRUE(root.exists("/config/data/contact_list.xml"));
    std::filesystem::remove(groups);
    // And the temporary file a write killed midway leaves.
    const std::string stale = "/config/data/contact_group_list.xml.tmp." + std::to_string(EndedProcess()) + ".1";
    root.write(stale, "<root_gro");

    run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, testing::HasSubstr("/config/data/contactData.xml: the migration did not finish before"));
    EXPECT_EQ(Elements(root.read("/config/data/contact_list.xml")).size(), 5u);
    EXPECT_THAT(Elements(root.read("/config/data/contact_group_list.xml")),
                ElementsAre("group id_name=0 display_name=All ring= read_only=1",
                            "group id_name=2 display_name=Friends ring= read_only=0",
                            "group id_name=3 display_name=Work ring= read_only=0",
                            "group id_name=1 display_name=Black List ring= read_only=1"));
    EXPECT_FALSE(root.exists(stale));
}

// Old files read as UTF-8, ISO-8859-1 converted; what else they declare,
// or bytes that are no UTF-8, are refused.
TEST_F(MigrationFilesTest, OldFilesOfOtherEncodingsAreConvertedOrRefused)
{
    const std::string body = "<contactData><group sGroupName=\"G\"><contact sLocalRename=\"J\xf6rg\"/></group></contactData>";
    const std::string utf8 = "<contactData><group sGroupName=\"G\"><contact sLocalRename=\"J\xc3\xb6rg\"/></group></contactData>";
    struct Case {
        const char* name;
        std::string file;
        const char* refusal;  // nullptr: migrated to "Jörg"
    };
    const Case cases[] = {
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + body, nullptr},
        {"an alias", "<?xml version='1.0' encoding='latin1' ?>" + body, nullptr},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + utf8, nullptr},
        {"undeclared UTF-8 with a BOM", "\xEF\xBB\xBF" + utf8, nullptr},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body,
         "declares the encoding [windows-1252], which is not read"},
        {"GB2312", "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + utf8, "declares the encoding [GB2312]"},
        {"undeclared Latin-1", body, "is not valid UTF-8 (byte 59)"},
        {"UTF-16", std::string("\xFF\xFE<\0c\0", 6), "is UTF-16, which is not read"},
        {"a BOM and ISO-8859-1", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + utf8,
         "declares the encoding [ISO-8859-1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phonetest::TestRoot fresh;
        fresh.write("/phone/resource/cfgshift.xml", "<cfgshift/>");
        fresh.write("/config/data/contactData.xml", c.file);
        const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, fresh.path());
        if (c.refusal != nullptr) {
            EXPECT_EQ(run.status, 2);
            EXPECT_THAT(run.err, testing::HasSubstr(std::string("/config/data/contactData.xml: ") + c.refusal));
            EXPECT_FALSE(fresh.exists("/config/data/contact_list.xml"));
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string written = fresh.read("/config/data/contact_list.xml");
        EXPECT_THAT(written, testing::StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        EXPECT_THAT(Elements(written), ElementsAre(testing::StartsWith("contact display_name=J\xc3\xb6rg ")));
    }
}

TEST_F(MigrationFilesTest, DamagedOldFilesAreSkippedAndReported)
{
    struct Case {
        const char* file;
        std::string content;
        const char* target;
    };
    const Case cases[] = {
        {"contactData.xml", "<contactData><group", "contact_list.xml"},
        {"dialplan.xml", std::string("\x7f" "ELF\x01\x02\x00junk", 11), "DialPlan.xml"},
        {"dialnow.xml", "<Other/>", "DialNow.xml"},
        {"dsskey.xml", "<DssKey><Item></DssKey>", "memkey.xml"},
        {"remotebook.xml", "<Book/>", "remote_phonebook_list.xml"},
    };
    for (const Case& c : cases) {
        root.write(std::string("/config/data/") + c.file, c.content);
    }
    root.write("/config/data/doorphonedata.xml", "<DoorPhone><item title=\"x\">");
    root.write("/phone/resource/cfgshift.xml", "<cfgshift/>");
    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    EXPECT_EQ(run.status, 2);
    for (const Case& c : cases) {
        EXPECT_FALSE(root.exists(std::string("/config/data/") + c.target)) << c.target;
    }
    EXPECT_EQ(root.read("/config/data/doorphonedata.xml"), "<DoorPhone><item title=\"x\">");
}

// ---- the phone's readers load what was migrated

class MigratedContactsTest : public dirtest::DirectoryTest {};

TEST_F(MigratedContactsTest, TheDirectoryFindsEveryContactInItsGroup)
{
    MigrateFixture(root);
    EXPECT_THAT(Groups(), testing::IsSupersetOf({"2:Friends", "3:Work"}));
    EXPECT_THAT(Contacts(), testing::UnorderedElementsAre("Alice:2", "Spammer:1", "Bob:3", "Carol:0", "Dave:0"));
    ContactGeneralItemData alice;
    ASSERT_TRUE(Model()->GetContactData(&alice, "Alice"));
    EXPECT_EQ(alice.m_strMobileNumber, "0171 1");
}

// The seeded root's empty contact list, and the empty rule files and the
// default groups the phone writes on its first start, are newer than the old
// files and hold nothing of the user's: the old data is migrated over them.
TEST_F(MigratedContactsTest, ThePhonesOwnDefaultFilesDoNotStopTheMigration)
{
    phonetest::CopyFixtureTree("migrate", root.path());
    for (const char* old : {"contactData.xml", "dialplan.xml", "dialnow.xml"}) {
        Age(root.file(std::string("/config/data/") + old));
    }
    std::filesystem::copy(phonetest::sourceDir() + "/rootfs", root.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    ASSERT_TRUE(root.exists("/config/data/contact_list.xml"));
    Model();
    ReleaseAll();
    {
        CDialRuleController rules;
        rules.LoadDialRule(DIAL_RULE_ALL);
        rules.UnLoadDialRule(DIAL_RULE_ALL);
    }
    for (const char* made : {"contact_group_list.xml", "DialPlan.xml", "DialNow.xml"}) {
        ASSERT_TRUE(root.exists(std::string("/config/data/") + made)) << made;
    }

    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(Contacts(), testing::UnorderedElementsAre("Alice:2", "Spammer:1", "Bob:3", "Carol:0", "Dave:0"));
    EXPECT_THAT(Groups(), testing::IsSupersetOf({"2:Friends", "3:Work"}));
    CDialRuleController rules;
    rules.LoadDialRule(DIAL_RULE_ALL);
    std::string out;
    EXPECT_TRUE(rules.GetReplaceNumber("0123", out, false, 0));
    EXPECT_TRUE(rules.IsDialNowNumber("110", 1));
    rules.UnLoadDialRule(DIAL_RULE_ALL);
}

TEST(MigratedDialRulesTest, RulesAreKeptByTheDialRuleReader)
{
    phonetest::TestRoot root;
    MigrateFixture(root);
    CDialRuleController rules;
    rules.LoadDialRule(DIAL_RULE_ALL);
    std::string out;
    // "0xxx" -> "99" on line 1 only; "1." -> "00491" on every line.
    EXPECT_TRUE(rules.GetReplaceNumber("0123", out, false, 0));
    EXPECT_EQ(out, "99");
    EXPECT_FALSE(rules.GetReplaceNumber("0123", out, false, 1));
    EXPECT_TRUE(rules.GetReplaceNumber("1555", out, false, 3));
    EXPECT_TRUE(rules.IsDialNowNumber("110", 1));
    EXPECT_FALSE(rules.IsDialNowNumber("110", 2));
    EXPECT_TRUE(rules.IsDialNowNumber("5123", 4));
    rules.UnLoadDialRule(DIAL_RULE_ALL);
}

class MigratedKeysTest : public dsskeytest::KeyTest {};

TEST_F(MigratedKeysTest, MemoryKeysKeepTheirFunctionValueAndLabel)
{
    MigrateFixture(root);
    CDssKeyModule module(DMT_MEMKEY_MODULE, 0);
    module.LoadFromFile("/config/data/memkey.xml");
    ASSERT_EQ(module.GetAllDsskeyNum(), 5);
    DssKeyLogicData data;
    ASSERT_TRUE(module.GetDssKeyAttrib(0, data));
    EXPECT_EQ(data.eDKType, DT_SPEEDDIAL);
    EXPECT_EQ(data.strValue, "2001");
    EXPECT_EQ(data.strLabel, "Boss");
    EXPECT_EQ(data.iLineIndex, 1);
    ASSERT_TRUE(module.GetDssKeyAttrib(1, data));
    EXPECT_EQ(data.eDKType, DT_NA);
    ASSERT_TRUE(module.GetDssKeyAttrib(2, data));
    EXPECT_EQ(data.eDKType, DT_BLF);
    EXPECT_EQ(data.strValue, "2002");
    EXPECT_EQ(data.strExtension, "*97");
    ASSERT_TRUE(module.GetDssKeyAttrib(3, data));
    EXPECT_EQ(data.eDKType, DT_SPEEDDIAL);
    EXPECT_EQ(data.iLineIndex, -1);
    ASSERT_TRUE(module.GetDssKeyAttrib(4, data));
    EXPECT_EQ(data.eDKType, DT_BLFLIST);
    EXPECT_EQ(data.iLineIndex, 2);
}

TEST_F(MigrationFilesTest, TheRemotePhonebookReadsTheMigratedList)
{
    MigrateFixture(root);
    // Network down: the list is read, nothing is fetched.
    root.write("/config/system/device.ini", "[net]\nnetwork_ready = 0\n");
    NS_DIRECTORY::CContactRemoteModel* remote = NS_DIRECTORY::CContactRemoteModel::GetInstance();
    EXPECT_EQ(remote->GetTotalConfigurableItemCount(), 5);
    EXPECT_EQ(remote->GetConfiguredItemName(0), "Company");
    EXPECT_EQ(remote->GetConfiguredItemUrl(0), "http://127.0.0.1/company.xml");
    EXPECT_EQ(remote->GetConfiguredItemName(1), "Branch");
    EXPECT_EQ(remote->GetConfiguredItemUrl(1), "http://127.0.0.1/branch.xml");
    EXPECT_FALSE(remote->IsItemConfigured(2));
    EXPECT_FALSE(root.exists("/config/data/remote_phonebook_list.xml.bad")) << "the migrated file is usable";
    NS_DIRECTORY::CContactRemoteModel::ReleaseInstance();
}

}  // namespace
