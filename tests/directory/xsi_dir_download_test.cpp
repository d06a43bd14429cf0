// The server directory against the XSI server on 127.0.0.1
// (tests/data/calllog_xsi_server.py, started and stopped by each test):
// paging, encodings, the answer formats, the custom-list index, refused
// credentials, searches, answer files, the merged list with the enterprise
// list, bad answers, and an incoming call named from the lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "Directory/BroadSoft/ContactBSTSearchHelper.h"
#include "Directory/directory_testing.h"
#include "TaskAction/TaskActionThreadManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "xsi_dir_fixture.h"

using namespace NS_DIRECTORY;
using namespace xsidirtest;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

const char* const kAction = "OpenSubPage(broadsoft_phonebook_%d)";

std::string Action(int index)
{
    char text[64];
    snprintf(text, sizeof(text), kAction, index + 1);
    return text;
}

// A 1920 notification as "wParam lParam data" (the data with its NUL).
std::string Describe(const platform::Notification& note)
{
    return std::to_string(static_cast<int>(note.wParam)) + " " + std::to_string(note.lParam) + " " +
           std::string(reinterpret_cast<const char*>(note.data.data()), note.data.size());
}

bool WorkersIdle()
{
    for (const NS_TA::CTaskActionThread* worker : NS_TA::CTaskActionThreadManager::GetInstance()->GetThreadList()) {
        if (!worker->IsIdle()) {
            return false;
        }
    }
    return true;
}

std::string ManyEntries(int count, const std::string& prefix = "P")
{
    std::string entries;
    char name[32];
    for (int i = 0; i < count; ++i) {
        snprintf(name, sizeof(name), "%s%03d", prefix.c_str(), i);
        entries += DirEntry(name, "X", "1" + std::string(name + prefix.size()));
    }
    return entries;
}

class XsiDirServerTest : public XsiDirTest {
protected:
    void SetUp() override
    {
        XsiDirTest::SetUp();
        StartServerAndAccount();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The probe of the model's start downloads the personal list.
        Serve("directories/Personal.xml", PersonalAnswer(""));
    }
    // Builds the model (which downloads every list) and waits for it.
    CContactBroadSoftModel* Load()
    {
        CContactBroadSoftModel* model = Model();
        EXPECT_TRUE(WaitIdle());
        return model;
    }
    const CContactBroadSoftModel::ListItemData* List(const std::string& suffix)
    {
        return Model()->MyFindItemData(BaseUrl() + suffix);
    }
    std::vector<std::string> Queries() const
    {
        std::vector<std::string> out;
        for (const std::string& path : RequestPaths()) {
            const size_t mark = path.find('?');
            out.push_back(mark == std::string::npos ? "" : path.substr(mark + 1));
        }
        return out;
    }
};

TEST_F(XsiDirServerTest, PagesFollowTheServerUntilTheTotal)
{
    SwitchLists({"Group"});
    Serve("directories/Group.xml", DirAnswer("Group", ManyEntries(250)));
    Serve("directories/Group.page", "100");
    CContactBroadSoftModel* model = Load();
    EXPECT_THAT(Queries(), ElementsAre("", "start=101&results=100", "start=201&results=100"));
    const CContactBroadSoftModel::ListItemData* list = List("Group");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_listData.size(), 250u);
    EXPECT_EQ(list->m_nState, CContactBroadSoftModel::LS_LOADED);
    EXPECT_EQ(list->m_nTotalRecords, 250u);
    EXPECT_EQ(list->m_nPageSize, 50u);
    // One notification per page, each for list index 1 (+1), loaded.
    const std::vector<platform::Notification> loaded = Loaded();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(Describe(loaded[2]), "2 1 " + BaseUrl() + "Group?start=201&results=100" + std::string(1, '\0'));
    int result = -1;
    EXPECT_EQ(Names(1, &result).size(), 250u);
    EXPECT_EQ(result, BSFT_LIST_READY);
    // A list that is loaded is not asked for again.
    EXPECT_EQ(RequestPaths().size(), 3u);
    EXPECT_EQ(model->GetContactNameByNumber("1249"), "P249,X");
}

TEST_F(XsiDirServerTest, PagingEndsOnEqualTotalsAndOnAStalledPage)
{
    SwitchLists({"Group", "Enterprise"});
    // Equal texts: one page, whatever the count of entries.
    Serve("directories/Group.xml", DirAnswer("Group", ManyEntries(3), "100", "100"));
    // The server claims 250 but has only 100: the empty page ends it.
    Serve("directories/Enterprise.xml", DirAnswer("Enterprise", ManyEntries(100, "E")));
    Serve("directories/Enterprise.page", "100");
    Serve("directories/Enterprise.total", "250");
    Load();
    std::vector<std::string> paths = RequestPaths();
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                            [](const std::string& p) { return p.find("/Group") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                            [](const std::string& p) { return p.find("/Enterprise") != std::string::npos; }),
              2);
    EXPECT_EQ(List("Group")->m_listData.size(), 3u);
    EXPECT_EQ(List("Enterprise")->m_listData.size(), 100u);
    EXPECT_EQ(List("Enterprise")->m_nState, CContactBroadSoftModel::LS_LOADED);
    EXPECT_EQ(CountLog("added no entry, paging ends at 100 of 250"), 1u);
}

TEST_F(XsiDirServerTest, AnswerFormatsAndEncodings)
{
    SwitchLists({"Group", "Enterprise", "GroupCommon", "Personal"});
    // "entry" children win over "groupDirectory"; additional details and
    // the pager ("paper") are read.
    Serve("directories/Group.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Group><groupDirectory><directoryDetails><firstName>No"
          "</firstName></directoryDetails></groupDirectory><entry><firstName>Ann</firstName><lastName>Lee</lastName>"
          "<additionalDetails><paper>42</paper><department>Ops</department></additionalDetails></entry></Group>");
    // Only "enterpriseDirectory": its details are the entries.
    Serve("directories/Enterprise.xml",
          "<?xml version=\"1.0\"?><Enterprise><enterpriseDirectory><directoryDetails><firstName>Eva</firstName>"
          "<lastName>Ek</lastName><number>900</number></directoryDetails></enterpriseDirectory></Enterprise>");
    // Latin-1 declared exactly: read as Latin-1, kept as UTF-8.
    Serve("directories/GroupCommon.xml",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><GroupCommon><commonPhoneEntry><name>Jos\xe9</name>"
          "<number>300</number></commonPhoneEntry></GroupCommon>");
    // The same name in lower case is no reason to read it again.
    Serve("directories/Personal.xml",
          "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Personal><entry><name>Ren\xe9</name>"
          "<number>400</number></entry></Personal>");
    CContactBroadSoftModel* model = Load();
    ContactBroadSoftListData page;
    ContactBroadSoftItemData criteria;
    ASSERT_EQ(model->GetContactListByClickAction(&page, Action(1), criteria, false, false), BSFT_LIST_READY);
    ASSERT_EQ(page.m_listData.size(), 1u);
    EXPECT_EQ(page.m_listData.front().m_strName, "Ann,Lee");
    EXPECT_EQ(page.m_listData.front().m_strPager, "42");
    EXPECT_EQ(page.m_listData.front().m_strDepartment, "Ops");
    EXPECT_THAT(Names(2), ElementsAre("Eva,Ek"));
    EXPECT_THAT(Names(3), ElementsAre("Jos\xc3\xa9"));
    EXPECT_THAT(Names(4), ElementsAre("Ren\xc3\xa9"));
    EXPECT_EQ(CountLog("read again as Latin-1"), 1u);
    // With the enterprise list loaded the group list is not merged.
    EXPECT_THAT(Names(0), ElementsAre("Eva,Ek", "Jos\xc3\xa9", "Ren\xc3\xa9"));
    // The answer files are gone once handled.
    for (int i = 0; i <= 5; ++i) {
        EXPECT_FALSE(root.exists("/tmp/BroadSoftDirectory_" + std::to_string(i) + ".xml"));
    }
}

TEST_F(XsiDirServerTest, GroupListMergedWhileTheEnterpriseListIsNotLoaded)
{
    SwitchLists({"Group", "Enterprise"});
    Serve("directories/Group.xml", DirAnswer("Group", DirEntry("Ann", "Lee", "100")));
    Serve("directories/Enterprise.status", "404");
    CContactBroadSoftModel* model = Load();
    EXPECT_EQ(List("Enterprise")->m_nState, CContactBroadSoftModel::LS_FAILED);
    EXPECT_EQ(model->GetContactNameByNumber("100"), "Ann,Lee");
    EXPECT_FALSE(model->IsOnlySearchEnterprise(BaseUrl() + "Group"));

    // Loaded later, the enterprise list hides the group list.
    Serve("directories/Enterprise.xml", DirAnswer("Enterprise", DirEntry("Eva", "Ek", "900")));
    server.Remove(kUser, "directories/Enterprise.status");
    ASSERT_TRUE(model->Update());
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(model->IsOnlySearchEnterprise(BaseUrl() + "Group?firstName=*a*/i"));
    EXPECT_FALSE(model->IsOnlySearchEnterprise(BaseUrl() + "GroupCommon"));
    EXPECT_EQ(model->GetContactNameByNumber("100"), "");
    EXPECT_EQ(model->GetContactNameByNumber("900"), "Eva,Ek");
}

TEST_F(XsiDirServerTest, CustomIndexKeepsFiveAndDropsVanishedNames)
{
    SwitchLists({"Personal"});
    configParser_SetConfigInt("BsftCustom", 1);
    std::string index = "<?xml version=\"1.0\"?><CustomContact>";
    for (const char* name : {"A", "B", "C D", "B", "E", "F", "G", "H"}) {
        index += std::string("<directory><name>") + name + "</name></directory>";
    }
    index += "</CustomContact>";
    Serve("directories/CustomContact.xml", index);
    Serve("directories/Personal.xml", PersonalAnswer(""));
    Serve("directories/CustomContact/C D.xml",
          "<Directory><contacts><contact><firstName>Cy</firstName><lastName>Dee</lastName><name>own</name>"
          "<mobile>  123 </mobile></contact></contacts></Directory>");
    CContactBroadSoftModel* model = Load();
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListAll"), "A,B,C D,E,F,G,H");
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListUse"), "A,B,C D,E,F");
    EXPECT_EQ(configParser_GetConfigInt("BsftCustomListStatus"), 3);
    std::list<std::string> names;
    model->GetConfiguredList(&names);
    EXPECT_THAT(names, ElementsAre("All Contact", "Personal", "A", "B", "C D", "E", "F"));
    // The server's name is one encoded path segment.
    EXPECT_THAT(RequestPaths(), Contains(HasSubstr("/directories/CustomContact/C%20D")));
    ContactBroadSoftListData page;
    ContactBroadSoftItemData criteria;
    ASSERT_EQ(model->GetContactListByClickAction(&page, Action(4), criteria, false, false), BSFT_LIST_READY);
    ASSERT_EQ(page.m_listData.size(), 1u);
    EXPECT_EQ(page.m_listData.front().m_strName, "Cy,Dee");
    EXPECT_EQ(page.m_listData.front().m_strMobile, "123");
    EXPECT_EQ(List("CustomContact/A")->m_nState, CContactBroadSoftModel::LS_FAILED);  // 404

    // A directory that vanished from the server leaves the use list.
    directory_testing::ResetBroadSoftModel();
    configParser_SetConfigString("BsftCustomListAll", "");
    configParser_SetConfigString("BsftCustomListUse", "Gone,B,Gone2,A");
    Load();
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListUse"), "B,A");
}

// The custom-list keys separate names with ",": a name holding a comma is
// stored encoded and offered whole, from the index and from the keys alone.
TEST_F(XsiDirServerTest, CustomNamesWithACommaAreKeptWhole)
{
    SwitchLists({"Personal"});
    configParser_SetConfigInt("BsftCustom", 1);
    std::string index = "<?xml version=\"1.0\"?><CustomContact>";
    for (const char* name : {"Sales, EMEA", "Ops", "50% off", "a,%2C"}) {
        index += std::string("<directory><name>") + name + "</name></directory>";
    }
    Serve("directories/CustomContact.xml", index + "</CustomContact>");
    Serve("directories/Personal.xml", PersonalAnswer(""));
    const std::vector<std::string> offered{"All Contact", "Personal", "Sales, EMEA", "Ops", "50% off", "a,%2C"};
    CContactBroadSoftModel* model = Load();
    // Names without a comma are stored as they are.
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListAll"), "Sales%2C EMEA,Ops,50% off,a%2C%252C");
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListUse"), "Sales%2C EMEA,Ops,50% off,a%2C%252C");
    std::list<std::string> names;
    model->GetConfiguredList(&names);
    EXPECT_THAT(names, testing::ElementsAreArray(offered));
    EXPECT_THAT(RequestPaths(), Contains(HasSubstr("/directories/CustomContact/Sales%2C%20EMEA")));

    // The next start takes the names from the keys.
    directory_testing::ResetBroadSoftModel();
    names.clear();
    Load()->GetConfiguredList(&names);
    EXPECT_THAT(names, testing::ElementsAreArray(offered));

    // A use list naming a directory that is gone keeps the others whole.
    directory_testing::ResetBroadSoftModel();
    configParser_SetConfigString("BsftCustomListAll", "");
    configParser_SetConfigString("BsftCustomListUse", "Gone%2C too,Sales%2C EMEA");
    Load();
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListUse"), "Sales%2C EMEA");
}

TEST_F(XsiDirServerTest, CustomIndexLeftRunningByAnEarlierRunIsFetchedAgain)
{
    configParser_SetConfigInt("BsftCustom", 1);
    configParser_SetConfigInt("BsftCustomListStatus", 2);
    Serve("directories/CustomContact.xml", "<CustomContact><directory><name>A</name></directory></CustomContact>");
    Load();
    EXPECT_EQ(configParser_GetConfigInt("BsftCustomListStatus"), 3);
    EXPECT_EQ(Model()->GetConfiguredItemName(1, nullptr), "A");
}

TEST_F(XsiDirServerTest, ADownloadForADroppedListFillsNothing)
{
    SwitchLists({"Group"});
    // Totals that do not end the list at one entry: a second answer would be
    // taken in too.
    Serve("directories/Group.xml", DirAnswer("Group", DirEntry("Ann", "Lee", "100"), "5", "5"));
    Serve("directories/Group.hold", "");
    CContactBroadSoftModel* model = Model();
    ASSERT_TRUE(platform::pumpUntil([this] { return RequestPaths().size() == 1; }, kServerWaitMs));
    // A refresh drops the list and downloads it again before the first
    // answer is in: only the new download fills the new list.
    ASSERT_TRUE(model->Update());
    ASSERT_TRUE(platform::pumpUntil([this] { return RequestPaths().size() == 2; }, kServerWaitMs));
    server.Remove(kUser, "directories/Group.hold");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(List("Group")->m_nState, CContactBroadSoftModel::LS_LOADED);
    EXPECT_EQ(List("Group")->m_listData.size(), 1u);
    EXPECT_EQ(Loaded().size(), 1u);
}

TEST_F(XsiDirServerTest, CustomIndexFailures)
{
    configParser_SetConfigInt("BsftCustom", 1);
    Serve("directories/CustomContact.xml", "<?xml version=\"1.0\"?><Other/>");
    Load();
    EXPECT_EQ(configParser_GetConfigInt("BsftCustomListStatus"), 4);
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListFailReason"), "Prase Fail");

    directory_testing::ResetBroadSoftModel();
    Serve("auth", "someone:else");
    Load();
    EXPECT_EQ(configParser_GetConfigInt("BsftCustomListStatus"), 4);
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListFailReason"), "auth error");
    EXPECT_EQ(Model()->GetTotalConfigurableItemCount(), 1);
}

TEST_F(XsiDirServerTest, CredentialsInBothModesAndRefusal)
{
    SwitchLists({"Personal"});
    Serve("directories/Personal.xml", PersonalAnswer(NamedEntry("entry", "Mum", "555")));
    Serve("auth", std::string(kUser) + ":xsi-secret");
    Load();
    EXPECT_EQ(Model()->GetContactNameByNumber("555"), "Mum");

    // The SIP credentials: user "100", password "<XSI id>:<SIP password>".
    directory_testing::ResetBroadSoftModel();
    Serve("auth", std::string("100:") + kUser + ":sip-secret");
    ConfigureAccount(true);
    Load();
    EXPECT_EQ(Model()->GetContactNameByNumber("555"), "Mum");
    EXPECT_FALSE(testLog.contains("sip-secret"));

    // Refused: the probe reports 401 with the address (and its NUL) for the
    // screens, and nothing is downloaded.
    directory_testing::ResetBroadSoftModel();
    platform::clearNotifications();
    ConfigureAccount(false);
    Load();
    const std::vector<platform::Notification> loaded = Loaded();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(Describe(loaded[0]), "777 401 " + BaseUrl() + "Personal" + std::string(1, '\0'));
    EXPECT_EQ(List("Personal"), nullptr);
    EXPECT_FALSE(testLog.contains("xsi-secret"));
}

TEST_F(XsiDirServerTest, SearchSendsTheQueryInOrderAndEncoded)
{
    SwitchLists({"Group"});
    Serve("directories/Group.xml", DirAnswer("Group", DirEntry("Ann", "Lee", "1234")));
    CContactBroadSoftModel* model = Load();
    Serve("directories/Group.query", "firstName=*Ann*/i&lastName=*L%20e*/i&number=*12*/i");
    ContactBroadSoftItemData criteria;
    criteria.m_strName = "Ann,L e";
    criteria.m_strNumber = "12";
    ContactBroadSoftListData page;
    EXPECT_EQ(model->GetContactListByClickAction(&page, Action(1), criteria, false, true), BSFT_LIST_DOWNLOADING);
    EXPECT_EQ(model->GetContactListByClickAction(&page, Action(1), criteria, false, true), BSFT_LIST_DOWNLOADING)
        << "no second download";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(RequestPaths().size(), 2u);
    const CContactBroadSoftModel::ListItemData* search =
        model->MyFindItemData(BaseUrl() + "Group?firstName=*Ann*/i&lastName=*L%20e*/i&number=*12*/i");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->m_nState, CContactBroadSoftModel::LS_LOADED);  // the server accepted the query
    ASSERT_EQ(model->GetContactListByClickAction(&page, Action(1), criteria, false, true), BSFT_LIST_READY);
    EXPECT_EQ(page.m_listData.size(), 1u);

    // "All Contact": a search that no list accepts finds nothing at once.
    ContactBroadSoftItemData nothing;
    nothing.m_strName = ",";
    EXPECT_EQ(model->GetContactListByClickAction(&page, Action(0), nothing, false, true), BSFT_LIST_READY);
    EXPECT_EQ(RequestPaths().size(), 2u);
}

TEST_F(XsiDirServerTest, SixDownloadsInFlightUseSixFiles)
{
    SwitchLists({"Group", "Enterprise", "GroupCommon", "EnterpriseCommon", "Personal"});
    configParser_SetConfigInt("BsftCustom", 1);
    configParser_SetConfigString("BsftCustomListAll", "Sales");
    configParser_SetConfigString("BsftCustomListUse", "Sales");
    Load();
    // A worker takes new jobs once it is done with handing its last result
    // over, which can be just after the model has the result.
    ASSERT_TRUE(platform::pumpUntil(WorkersIdle, kServerWaitMs));
    const size_t before = RequestPaths().size();
    const size_t logged = testLog.lines().size();
    server.Hold(kUser);
    ASSERT_TRUE(Model()->Update());
    // Five workers take five of them; each of the six has its own file.
    ASSERT_TRUE(platform::pumpUntil([&] { return RequestPaths().size() == before + 5; }, kServerWaitMs));
    std::set<std::string> files;
    const std::vector<platform::LogCapture::Line> lines = testLog.lines();
    for (const platform::LogCapture::Line& line :
         std::vector<platform::LogCapture::Line>(lines.begin() + static_cast<long>(logged), lines.end())) {
        const size_t at = line.text.find("localPath[");
        if (at != std::string::npos) {
            files.insert(line.text.substr(at, line.text.find(']', at) - at));
        }
    }
    EXPECT_EQ(files.size(), 6u);
    EXPECT_EQ(files.count("localPath[/tmp/BroadSoftDirectory_5.xml"), 1u) << testing::PrintToString(files);
    // A list whose download runs is not downloaded again.
    ContactBroadSoftListData page;
    ContactBroadSoftItemData criteria;
    EXPECT_EQ(Model()->GetContactListByClickAction(&page, Action(1), criteria, false, false), BSFT_LIST_DOWNLOADING);
    server.Release(kUser);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(RequestPaths().size(), before + 6);
    for (int i = 0; i <= 5; ++i) {
        EXPECT_FALSE(root.exists("/tmp/BroadSoftDirectory_" + std::to_string(i) + ".xml"));
    }
}

TEST_F(XsiDirServerTest, CancelledListDropsItsFirstPage)
{
    SwitchLists({"Group"});
    Serve("directories/Group.xml", DirAnswer("Group", DirEntry("Ann", "Lee", "100")));
    Serve("directories/Group.hold", "");
    CContactBroadSoftModel* model = Model();
    ASSERT_TRUE(platform::pumpUntil([this] { return RequestPaths().size() == 1; }, kServerWaitMs));
    ContactBroadSoftListData page;
    ContactBroadSoftItemData criteria;
    EXPECT_EQ(model->GetContactListByClickAction(&page, Action(1), criteria, false, false), BSFT_LIST_DOWNLOADING);
    ASSERT_TRUE(model->CancelDownload());
    server.Remove(kUser, "directories/Group.hold");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(List("Group")->m_nState, CContactBroadSoftModel::LS_CANCELLED);
    EXPECT_TRUE(List("Group")->m_listData.empty());
    EXPECT_TRUE(Loaded().empty());
}

// Answers that are not what the lists expect: the list fails or its paging
// ends, what was parsed stays, nothing crashes.
struct BadAnswer {
    const char* what;
    const char* list;  // the switch and URL suffix
    std::string body;
    int state;
    size_t entries;
};

class XsiDirBadAnswerTest : public XsiDirServerTest, public testing::WithParamInterface<BadAnswer> {};

TEST_P(XsiDirBadAnswerTest, FailsOrEndsWithoutHarm)
{
    const BadAnswer& c = GetParam();
    SwitchLists({c.list});
    const std::string suffix = std::string(c.list) == "Custom" ? "CustomContact/X" : c.list;
    if (std::string(c.list) == "Custom") {
        configParser_SetConfigInt("BsftCustom", 1);
        configParser_SetConfigString("BsftCustomListAll", "X");
        configParser_SetConfigString("BsftCustomListUse", "X");
    }
    Serve("directories/" + suffix + ".xml", c.body);
    Load();
    const CContactBroadSoftModel::ListItemData* list = List(suffix);
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(list->m_nState, c.state) << c.what;
    EXPECT_EQ(list->m_listData.size(), c.entries) << c.what;
    EXPECT_LE(RequestPaths().size(), 2u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, XsiDirBadAnswerTest,
    testing::Values(BadAnswer{"not XML", "Group", "<<<", CContactBroadSoftModel::LS_FAILED, 0},
                    BadAnswer{"no known root", "Group", "<Groups><entry/></Groups>", CContactBroadSoftModel::LS_FAILED,
                              0},
                    BadAnswer{"custom without contacts", "Custom", "<Directory><contact/></Directory>",
                              CContactBroadSoftModel::LS_FAILED, 0},
                    BadAnswer{"total abc", "Group", DirAnswer("Group", DirEntry("A", "B", "1"), "abc", "1"),
                              CContactBroadSoftModel::LS_LOADED, 1},
                    BadAnswer{"total -1", "Personal",
                              "<Personal><totalAvailableRecords>-1</totalAvailableRecords><numberOfRecords>1"
                              "</numberOfRecords>" +
                                  NamedEntry("entry", "Mum", "5") + "</Personal>",
                              CContactBroadSoftModel::LS_LOADED, 1},
                    BadAnswer{"1 MB field", "Group", DirAnswer("Group", DirEntry(std::string(1000000, 'a'), "B", "1")),
                              CContactBroadSoftModel::LS_LOADED, 1}));

TEST_F(XsiDirServerTest, IncomingCallNamedFromTheLists)
{
    SwitchLists({"Group"});
    Serve("directories/Group.xml", DirAnswer("Group", DirEntry("Ann", "Lee", "100", "10")));
    Load();
    EXPECT_EQ(CTalklogicManager::GetInstance().GetNameFromContact("10", false), "Ann,Lee");
    configParser_SetConfigInt("BSFTActive", 0);
    EXPECT_EQ(CTalklogicManager::GetInstance().GetNameFromContact("10", false), "");
}

}  // namespace

// Searches of the downloaded lists as the user types.
class XsiDirSearchTest : public XsiDirServerTest {
protected:
    void SetUp() override
    {
        XsiDirServerTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        SwitchLists({"Group", "Personal"});
        // Keypad: Tim,Sue 846,783; Dot,Fry 368,379; Ned,Roy 633,769;
        // Adi,Egg 234,344; Tom,Wu 866,98.
        Serve("directories/Group.xml",
              DirAnswer("Group", DirEntry("Tim", "Sue", "+2345") + DirEntry("Dot", "Fry", "900", "2399") +
                                     DirEntry("Ned", "Roy", "800", "", "2777") + DirEntry("Adi", "Egg", "555") +
                                     DirEntry("Tom", "Wu", "700")));
        Serve("directories/Personal.xml", PersonalAnswer(NamedEntry("entry", "Zed Tim", "611")));
        Load();
        group = BaseUrl() + "Group";
    }
    // The shown names of a search on the whole window; result in ok.
    std::vector<std::string> Find(const std::string& url, const std::string& key, bool* ok = nullptr)
    {
        ContactBroadSoftListData out;
        const bool result = Model()->Search(&out, url, key);
        if (ok != nullptr) {
            *ok = result;
        }
        std::vector<std::string> names;
        for (const ContactBroadSoftItemData& record : out.m_listData) {
            names.push_back(record.m_strName);
        }
        EXPECT_EQ(out.m_nTotalCount, static_cast<int>(names.size()));
        return names;
    }
    void AddGroup(const std::string& first, const std::string& last, const std::string& number)
    {
        ContactBroadSoftGroup entry;
        entry.m_strFirstName = first;
        entry.m_strLastName = last;
        entry.m_strNumber = number;
        ASSERT_GE(Model()->MyAddGroupItem(group, entry), 0);
    }
    std::string group;
};

TEST_F(XsiDirSearchTest, DigitsNarrowCopyAndSearchAnew)
{
    using testing::UnorderedElementsAre;
    const CContactBSTSearchHelper* helper = Model()->GetSearchHelper();
    ASSERT_NE(helper, nullptr);
    // Number (without "+"), extension, mobile or the name's keypad digits.
    EXPECT_THAT(Find(group, "2"), UnorderedElementsAre("Tim,Sue", "Dot,Fry", "Ned,Roy", "Adi,Egg"));
    EXPECT_EQ(helper->GetMode(), 1);
    // An entry added now is seen only by a fresh search: narrowing and
    // copying work on the held results.
    AddGroup("New", "One", "2340");
    EXPECT_THAT(Find(group, "23"), UnorderedElementsAre("Tim,Sue", "Dot,Fry", "Adi,Egg"));
    EXPECT_THAT(Find(group, "234"), UnorderedElementsAre("Tim,Sue", "Adi,Egg"));
    EXPECT_THAT(Find(group, "234"), UnorderedElementsAre("Tim,Sue", "Adi,Egg"));
    EXPECT_EQ(helper->GetHeldCount(), 2u);
    // Back to "23": a fresh search, which finds the new entry.
    EXPECT_THAT(Find(group, "23"), UnorderedElementsAre("Tim,Sue", "Dot,Fry", "Adi,Egg", "New,One"));
    // The same key on another list is no copy.
    EXPECT_THAT(Find(BaseUrl() + "Personal", "23"), testing::IsEmpty());
    EXPECT_EQ(helper->GetLastUrl(), BaseUrl() + "Personal");

    // A window of the held results: the total counts every match.
    ContactBroadSoftListData out;
    out.m_nIndexFrom = 1;
    out.m_nCount = 1;
    ASSERT_TRUE(Model()->Search(&out, group, "2"));
    EXPECT_EQ(out.m_listData.size(), 1u);
    EXPECT_EQ(out.m_nTotalCount, 5);
    ContactBroadSoftListData beyond;
    beyond.m_nIndexFrom = 9;
    EXPECT_FALSE(Model()->Search(&beyond, group, "2"));
    EXPECT_FALSE(Model()->Search(nullptr, group, "2"));
    EXPECT_FALSE(Model()->Search(&out, "", "2"));
}

TEST_F(XsiDirSearchTest, TextKeysAllContactAndForgetting)
{
    using testing::UnorderedElementsAre;
    const CContactBSTSearchHelper* helper = Model()->GetSearchHelper();
    ASSERT_NE(helper, nullptr);
    // Lower-cased for matching, remembered as typed: the longer key after
    // one with capitals searches anew (the new entry is found).
    EXPECT_THAT(Find(group, "Ti"), UnorderedElementsAre("Tim,Sue"));
    EXPECT_EQ(helper->GetMode(), 2);
    EXPECT_EQ(helper->GetLastKey(), "Ti");
    AddGroup("Timo", "Ax", "1");
    EXPECT_THAT(Find(group, "Tim"), UnorderedElementsAre("Tim,Sue", "Timo,Ax"));
    EXPECT_EQ(helper->GetLastKey(), "Tim");
    // "All Contact" merges the configured lists.
    EXPECT_THAT(Find("All Contact", "tim"), UnorderedElementsAre("Tim,Sue", "Timo,Ax", "Zed Tim"));
    // The click action makes the list the current one.
    ContactBroadSoftListData out;
    EXPECT_TRUE(Model()->SearchLocal(&out, Action(2), "zed"));
    EXPECT_EQ(out.m_nTotalCount, 1);
    EXPECT_EQ(Model()->GetCurrentUrl(), BaseUrl() + "Personal");
    EXPECT_EQ(CountLog("strClickAction = " + Action(2)), 1u);
    EXPECT_FALSE(Model()->SearchLocal(&out, Action(9), "zed"));
    EXPECT_FALSE(Model()->SearchLocal(&out, "OpenSubPage(other)", "zed"));

    // An empty key: true, out untouched, everything forgotten.
    ContactBroadSoftListData untouched;
    untouched.m_nTotalCount = 77;
    EXPECT_TRUE(Model()->Search(&untouched, group, ""));
    EXPECT_EQ(untouched.m_nTotalCount, 77);
    EXPECT_TRUE(helper->GetLastKey().empty());
    EXPECT_TRUE(helper->GetLastUrl().empty());
    EXPECT_EQ(helper->GetHeldCount(), 0u);
    // A list never downloaded: true, out untouched.
    EXPECT_TRUE(Model()->Search(&untouched, BaseUrl() + "Enterprise", "tim"));
    EXPECT_EQ(untouched.m_nTotalCount, 77);
    EXPECT_TRUE(untouched.m_listData.empty());
    // Keys that match nothing: true, no results, nothing thrown off.
    for (const std::string& key : {std::string(10000, 'q'), std::string("%"), std::string(10000, '7')}) {
        bool ok = false;
        EXPECT_THAT(Find(group, key, &ok), testing::IsEmpty());
        EXPECT_TRUE(ok);
    }
    // "," is text: it stands in every shown "first,last" name, and a key
    // may run across it.
    EXPECT_EQ(Find(group, ",").size(), 6u);
    EXPECT_THAT(Find(group, "iM,sU"), UnorderedElementsAre("Tim,Sue"));
    EXPECT_THAT(Find(group, "m,"), UnorderedElementsAre("Tim,Sue", "Tom,Wu"));
    EXPECT_THAT(Find(group, "o,ax"), UnorderedElementsAre("Timo,Ax"));
    EXPECT_THAT(Find(group, ",ax,"), testing::IsEmpty());
    EXPECT_EQ(CountLog("CContactBSTSearchHelper::Search strSearch[%]"), 1u);
}

TEST_F(XsiDirServerTest, SearchOfAllContactLeavesTheGroupListToTheEnterpriseList)
{
    SwitchLists({"Group", "Enterprise"});
    Serve("directories/Group.xml", DirAnswer("Group", DirEntry("Gus", "Only", "100") + DirEntry("Eva", "Both", "200")));
    Serve("directories/Enterprise.xml", DirAnswer("Enterprise", DirEntry("Eva", "Both", "200")));
    CContactBroadSoftModel* model = Load();
    ContactBroadSoftListData out;
    ASSERT_TRUE(model->Search(&out, "All Contact", "200"));
    ASSERT_EQ(out.m_listData.size(), 1u);
    EXPECT_EQ(out.m_listData.front().m_nType, ContactBroadSoftItemBase::KIND_ENTERPRISE);
    ContactBroadSoftListData none;
    ASSERT_TRUE(model->Search(&none, "All Contact", "gus"));
    EXPECT_TRUE(none.m_listData.empty());
    EXPECT_EQ(none.m_nTotalCount, 0);
    // The group list itself still holds the entry.
    ContactBroadSoftListData own;
    ASSERT_TRUE(model->Search(&own, BaseUrl() + "Group", "gus"));
    EXPECT_EQ(own.m_nTotalCount, 1);
}
