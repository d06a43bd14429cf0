// Edits of the personal server directory against the XSI server on 127.0.0.1,
// which keeps the personal list and logs every POST and DELETE with its body:
// additions in name order with one upload (and one document) each, changes as
// a DELETE and then the upload, deletions one after another, refused requests
// that bring the server's view back, encoded entry names, and the network
// going down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CommonUnits/commonunits_api.h"
#include "Directory/directory_api.h"
#include "Directory/directory_testing.h"
#include "config/configParser.h"
#include "xsi_dir_fixture.h"

using namespace NS_DIRECTORY;
using namespace xsidirtest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const char* const kPersonalAction = "OpenSubPage(broadsoft_phonebook_2)";

ContactBroadSoftPersonal Entry(const std::string& name, const std::string& number)
{
    ContactBroadSoftPersonal entry;
    entry.m_strName = name;
    entry.m_strNumber = number;
    return entry;
}

// The document an addition uploads.
std::string Document(const std::string& name, const std::string& number)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Personal xmlns=\"http://schema.broadsoft.com/xsi\">\n"
           "\t<startIndex>1</startIndex>\n"
           "\t<numberOfRecords>1</numberOfRecords>\n"
           "\t<totalAvailableRecords>1</totalAvailableRecords>\n"
           "\t<entry>\n"
           "\t\t<name>" +
           name + "</name>\n\t\t<number>" + number + "</number>\n\t</entry>\n</Personal>\n";
}

int LastError()
{
    return CommonUnits_SetErrorId(0);
}

class XsiDirPersonalTest : public XsiDirTest {
protected:
    void SetUp() override
    {
        XsiDirTest::SetUp();
        StartServerAndAccount();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        SwitchLists({"Personal"});
        Serve("directories/Personal.xml", PersonalAnswer(NamedEntry("entry", "Bob", "200") +
                                                         NamedEntry("entry", "dave", "400") +
                                                         NamedEntry("entry", "Fay", "600")));
        Model();
        ASSERT_TRUE(WaitIdle());
        personal = BaseUrl() + "Personal";
        ASSERT_THAT(Shown(), ElementsAre("Bob", "dave", "Fay"));
        LastError();
    }
    // The personal list as the screens see it ("" when it is not loaded).
    static std::vector<std::string> Shown() { return Names(1); }
    // "METHOD path-after-directories/" of the POST and DELETE requests.
    std::vector<std::string> Edits() const
    {
        std::vector<std::string> out;
        for (const tatest::XsiRequest& request : server.Requests()) {
            if (request.method == "POST" || request.method == "DELETE") {
                out.push_back(request.method + " " + request.path.substr(request.path.find("directories/") + 12));
            }
        }
        return out;
    }
    std::vector<std::string> PostBodies() const
    {
        std::vector<std::string> out;
        for (const tatest::XsiRequest& request : server.Requests()) {
            if (request.method == "POST") {
                out.push_back(request.body);
            }
        }
        return out;
    }
    size_t Gets() const
    {
        size_t n = 0;
        for (const tatest::XsiRequest& request : server.Requests()) {
            n += request.method == "GET" ? 1 : 0;
        }
        return n;
    }
    // What the server now holds: the list downloaded again.
    std::vector<std::string> OnServer()
    {
        EXPECT_TRUE(Model()->Update());
        EXPECT_TRUE(WaitIdle());
        return Shown();
    }
    bool Delete(std::list<std::string> names) { return Model()->DeleteContactsInPersonal(names, kPersonalAction); }

    std::string personal;
};

TEST_F(XsiDirPersonalTest, AdditionsKeepTheOrderAndUploadOneDocumentEach)
{
    ContactBroadSoftPersonal carol = Entry("carol", "300");
    ASSERT_TRUE(Model()->AddContact2Personal(&carol));
    ContactBroadSoftPersonal alice = Entry("Alice", "100");
    ASSERT_TRUE(Model()->AddPersonal(personal, alice));
    ContactBroadSoftPersonal zed = Entry("zed", "900");
    ASSERT_TRUE(Model()->AddPersonal(personal, zed));
    // The list shows them at once, ordered by lower-cased names.
    EXPECT_THAT(Shown(), ElementsAre("Alice", "Bob", "carol", "dave", "Fay", "zed"));
    EXPECT_EQ(CountLog("AddPersonal:isSuc = 1"), 2u);
    EXPECT_EQ(CountLog("AddPersonal:isSuc = 0"), 1u);
    ASSERT_TRUE(WaitIdle());
    // Three uploads sent together, each with its own document.
    EXPECT_THAT(Edits(), ElementsAre("POST Personal", "POST Personal", "POST Personal"));
    EXPECT_THAT(PostBodies(),
                testing::UnorderedElementsAre(Document("carol", "300"), Document("Alice", "100"),
                                              Document("zed", "900")));
    for (const tatest::XsiRequest& request : server.Requests()) {
        if (request.method == "POST") {
            EXPECT_EQ(request.contentType, "application/xml;charset=UTF-8");
        }
    }
    EXPECT_EQ(root.read("/config/data/Personal.xml"), Document("zed", "900"));
    for (int i = 0; i <= 5; ++i) {
        EXPECT_FALSE(root.exists("/tmp/BroadSoftDirectory_" + std::to_string(i) + ".xml")) << i;
    }
    EXPECT_THAT(OnServer(), testing::UnorderedElementsAre("Bob", "dave", "Fay", "carol", "Alice", "zed"));
}

TEST_F(XsiDirPersonalTest, RefusedAdditionsSendNothing)
{
    const size_t before = server.Requests().size();
    // A name that differs only in case.
    ContactBroadSoftPersonal bob = Entry("BOB", "201");
    EXPECT_FALSE(Model()->AddPersonal(personal, bob));
    EXPECT_EQ(LastError(), -2);
    // Not an entry.
    ContactBroadSoftPersonal noName = Entry("", "1");
    ContactBroadSoftPersonal noNumber = Entry("Gus", "");
    EXPECT_FALSE(Model()->AddContact2Personal(nullptr));
    EXPECT_FALSE(Model()->AddContact2Personal(&noName));
    EXPECT_FALSE(Model()->AddContact2Personal(&noNumber));
    // No list under the address.
    ContactBroadSoftPersonal gus = Entry("Gus", "700");
    EXPECT_FALSE(Model()->AddPersonal(personal + "X", gus));
    EXPECT_EQ(CountLog("pList == NULL"), 1u);
    // The network down: refused before anything changes.
    SetNetwork(false);
    EXPECT_FALSE(Model()->AddContact2Personal(&gus));
    EXPECT_EQ(LastError(), -14);
    EXPECT_THAT(Shown(), ElementsAre("Bob", "dave", "Fay"));
    EXPECT_FALSE(root.exists("/config/data/Personal.xml"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(XsiDirPersonalTest, AdditionBeforeTheListIsDownloadedIsStillUploaded)
{
    // The reload without probe drops the lists; the screens' opening makes
    // the list again, not yet downloaded.
    ASSERT_EQ(Model()->ReloadConfigure(false), 0);
    Model()->MyMakeReadyForDownload(personal);
    ContactBroadSoftPersonal gus = Entry("Gus", "700");
    EXPECT_TRUE(Model()->AddPersonal(personal, gus));
    EXPECT_TRUE(Model()->MyFindItemData(personal)->m_listData.empty());
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(PostBodies(), ElementsAre(Document("Gus", "700")));
}

TEST_F(XsiDirPersonalTest, DeletionsGoOneAfterAnotherInTheirOrder)
{
    EXPECT_TRUE(Delete({"dave", "Bob"}));
    EXPECT_THAT(Shown(), ElementsAre("Fay"));
    // One DELETE on its way, the other waits; a later deletion goes after it.
    EXPECT_EQ(directory_testing::BroadSoftPendingJobs(), 1);
    EXPECT_TRUE(Delete({"Fay"}));
    EXPECT_EQ(directory_testing::BroadSoftPendingJobs(), 1);
    EXPECT_EQ(Model()->GetPendingDeleteCount(), 2u);
    EXPECT_THAT(Shown(), IsEmpty());
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Edits(), ElementsAre("DELETE Personal/dave", "DELETE Personal/Bob", "DELETE Personal/Fay"));
    EXPECT_EQ(CountLog("CContactBroadSoftModel::RetryMyExecDelete,strUrl = " + personal + ",strName = dave"), 1u);
    EXPECT_EQ(Model()->GetPendingDeleteCount(), 0u);
    EXPECT_THAT(OnServer(), IsEmpty());
    // Nothing to delete, or not an editable list.
    EXPECT_FALSE(Delete({}));
    std::list<std::string> names{"Bob"};
    EXPECT_FALSE(Model()->DeleteContactsInPersonal(names, "OpenSubPage(broadsoft_phonebook_1)"));
}

TEST_F(XsiDirPersonalTest, AChangeIsADeleteAndThenTheUpload)
{
    ContactBroadSoftPersonal bob = Entry("Bob", "222");
    ASSERT_TRUE(Model()->EditPersonalContact(kPersonalAction, "Bob", bob));
    // Absent until the DELETE has succeeded.
    EXPECT_THAT(Shown(), ElementsAre("dave", "Fay"));
    EXPECT_THAT(Edits(), testing::Not(testing::Contains("POST Personal")));
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Edits(), ElementsAre("DELETE Personal/Bob", "POST Personal"));
    EXPECT_THAT(PostBodies(), ElementsAre(Document("Bob", "222")));
    EXPECT_THAT(Shown(), ElementsAre("Bob", "dave", "Fay"));
    EXPECT_EQ(Model()->GetContactNameByNumber("222"), "Bob");

    // Renamed to another entry's name: nothing changes.
    ContactBroadSoftPersonal dave = Entry("dave", "1");
    EXPECT_FALSE(Model()->EditPersonal(personal, "Fay", dave));
    EXPECT_EQ(LastError(), -2);
    EXPECT_EQ(CountLog("CContactBroadSoftModel::EditPersonal Found ReName Contact!"), 1u);
    // An old name that is not there, a list that is not editable.
    ContactBroadSoftPersonal nobody = Entry("Nobody", "1");
    EXPECT_FALSE(Model()->EditPersonal(personal, "Ghost", nobody));
    EXPECT_FALSE(Model()->EditPersonalContact("OpenSubPage(broadsoft_phonebook_1)", "Bob", nobody));
    SetNetwork(false);
    EXPECT_FALSE(Model()->EditPersonal(personal, "Fay", nobody));
    EXPECT_EQ(LastError(), -14);
    EXPECT_THAT(Shown(), ElementsAre("Bob", "dave", "Fay"));
    EXPECT_EQ(Edits().size(), 2u);
}

TEST_F(XsiDirPersonalTest, ARefusedDeleteOfAChangeKeepsTheOldEntry)
{
    Serve("directories/Personal/Bob.DELETE.status", "500");
    const size_t gets = Gets();
    platform::clearNotifications();
    ContactBroadSoftPersonal bob = Entry("Bob", "222");
    ASSERT_TRUE(Model()->EditPersonal(personal, "Bob", bob));
    ASSERT_TRUE(WaitIdle());
    // No upload; the list is downloaded again and shows the server's view.
    EXPECT_THAT(Edits(), ElementsAre("DELETE Personal/Bob"));
    EXPECT_EQ(Gets(), gets + 1);
    EXPECT_THAT(Shown(), ElementsAre("Bob", "dave", "Fay"));
    EXPECT_EQ(Model()->GetContactNameByNumber("200"), "Bob");
    EXPECT_EQ(Model()->GetContactNameByNumber("222"), "");
    ASSERT_EQ(Loaded().size(), 1u);
    EXPECT_EQ(Loaded()[0].lParam, 1);

    // A refused upload brings the server's view back as well.
    Serve("directories/Personal.POST.status", "500");
    ContactBroadSoftPersonal gus = Entry("Gus", "700");
    ASSERT_TRUE(Model()->AddPersonal(personal, gus));
    EXPECT_THAT(Shown(), ElementsAre("Bob", "dave", "Fay", "Gus"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Gets(), gets + 2);
    EXPECT_THAT(Shown(), ElementsAre("Bob", "dave", "Fay"));
}

TEST_F(XsiDirPersonalTest, EntryNamesAreOneEncodedPathSegment)
{
    Serve("directories/Personal.xml", PersonalAnswer(NamedEntry("entry", "a/b c", "1") +
                                                     NamedEntry("entry", "..", "2") + NamedEntry("entry", "x?y", "3") +
                                                     NamedEntry("entry", "+49 r&amp;d", "4")));
    ASSERT_TRUE(Model()->Update());
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Shown().size(), 4u);
    ContactBroadSoftPersonal renamed = Entry("new", "5");
    ASSERT_TRUE(Model()->EditPersonal(personal, "a/b c", renamed));
    ASSERT_TRUE(Delete({"..", "x?y", "+49 r&d"}));
    ASSERT_TRUE(WaitIdle());
    // The change's upload runs beside the next DELETE.
    std::vector<std::string> deletes = Edits();
    deletes.erase(std::remove(deletes.begin(), deletes.end(), "POST Personal"), deletes.end());
    EXPECT_THAT(deletes, ElementsAre("DELETE Personal/a%2Fb%20c", "DELETE Personal/%2E%2E", "DELETE Personal/x%3Fy",
                                     "DELETE Personal/+49%20r%26d"));
    EXPECT_EQ(Edits().size(), 5u);
    EXPECT_THAT(OnServer(), ElementsAre("new"));
}

TEST_F(XsiDirPersonalTest, ADeletionThatCannotBeSentWaitsAtTheFront)
{
    Serve("directories/Personal/Bob.hold", "");
    ASSERT_TRUE(Delete({"Bob", "dave"}));
    ASSERT_TRUE(platform::pumpUntil([this] { return Edits().size() == 1; }, kServerWaitMs));
    // The network goes while the first DELETE is on its way: the next one
    // cannot be sent and stays queued.
    SetNetwork(false);
    server.Remove(kUser, "directories/Personal/Bob.hold");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Model()->GetPendingDeleteCount(), 1u);
    EXPECT_FALSE(Delete({"Fay"})) << "no deletion without network";
    EXPECT_THAT(Shown(), ElementsAre("Fay"));
    SetNetwork(true);
    ASSERT_TRUE(Delete({"Fay"}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Edits(), ElementsAre("DELETE Personal/Bob", "DELETE Personal/dave", "DELETE Personal/Fay"));
    EXPECT_THAT(OnServer(), IsEmpty());
}

}  // namespace

// A list under a "v1.0" address cannot be edited.
TEST_F(XsiDirTest, PersonalListOfAnOldInterfaceIsNotEditable)
{
    SetNetwork(false);
    ConfigureAccount(false, "8080");
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountBroadsoftXSIUserID", 0).c_str(),
                                 "old-V1.0-user");
    SwitchLists({"Personal"});
    EXPECT_FALSE(Model()->IsPersonalV2(kPersonalAction));
    EXPECT_FALSE(Directory_IsBroadSoftPersonal(kPersonalAction));
    ContactBroadSoftPersonal gus = Entry("Gus", "700");
    EXPECT_FALSE(Model()->AddContact2Personal(&gus));
    EXPECT_FALSE(Model()->EditPersonalContact(kPersonalAction, "Bob", gus));
    std::list<std::string> names{"Bob"};
    EXPECT_FALSE(Model()->DeleteContactsInPersonal(names, kPersonalAction));
}
