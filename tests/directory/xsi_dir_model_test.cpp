// The server directory without a server: the records, the table of
// configured lists and its queries, the search query, the merge order and the
// lookups on lists filled in place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommonUnits/commonunits_media.h"
#include "Directory/BroadSoft/ContactBSTSearchHelper.h"
#include "Directory/ContactGeneralModel.h"
#include "Directory/directory_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "talk/call_flow.h"
#include "talk/call_out_log.h"
#include "xsi_dir_fixture.h"
#include "xsi_password_masking.h"

using namespace NS_DIRECTORY;
using testing::ElementsAre;
using testing::ElementsAreArray;
using xsidirtest::XsiDirTest;

namespace {

TEST(XsiDirRecords, ResetCopyAndEntryToRecord)
{
    ContactBroadSoftItemData record;
    record.m_nType = 4;
    record.m_strName = "n";
    record.m_strImpId = "im";
    record.m_strDepartment = "d";
    // The copy is made before the reset below, so its fields show what was copied rather than what
    // is left in the source.
    const ContactBroadSoftItemData copy(record);
    EXPECT_EQ(copy.m_nType, 4);
    EXPECT_EQ(copy.m_strImpId, "im");
    EXPECT_EQ(copy.m_strDepartment, "d");
    record.Reset();
    EXPECT_EQ(record.m_nType, 0);
    EXPECT_TRUE(record.m_strName.empty() && record.m_strImpId.empty() && record.m_strDepartment.empty());

    ContactBroadSoftGroup group;
    group.m_strFirstName = "Ann";
    group.m_strLastName = "Lee";
    group.m_strPager = "77";
    group.m_strMobile = "m1";
    ContactBroadSoftItemData fromGroup;
    // The type number tells the kinds apart: 1 for a group entry here, 2 for a personal one and 3
    // for a common one further down, while a reset record has 0. The name is joined from both
    // parts with a comma, so "Ann" and "Lee" become "Ann,Lee".
    ASSERT_TRUE(EntryToRecord(&group, fromGroup));
    EXPECT_EQ(fromGroup.m_nType, 1);
    EXPECT_EQ(fromGroup.m_strName, "Ann,Lee");
    EXPECT_EQ(fromGroup.m_strPager, "77");
    EXPECT_EQ(fromGroup.m_strMobile, "m1");

    // The custom entry's own name never reaches the record.
    ContactBroadSoftCustom custom;
    custom.m_strFirstName = "Bo";
    custom.m_strLastName = "Ek";
    custom.m_strName = "server name";
    custom.m_strImpId = "bo@im";
    ContactBroadSoftItemData fromCustom;
    ASSERT_TRUE(EntryToRecord(&custom, fromCustom));
    EXPECT_EQ(fromCustom.m_strName, "Bo,Ek");
    EXPECT_EQ(fromCustom.m_strImpId, "bo@im");

    ContactBroadSoftPersonal personal;
    personal.m_strName = "Mum";
    EXPECT_EQ(GetShownName(&personal), "Mum");
    ContactBroadSoftItemBase* base = &personal;
    // The conversion works as a checked cast: an entry of another kind gives null, and so does a
    // null entry, so callers can test the result instead of the type.
    EXPECT_EQ(Base2Group(base), nullptr);
    EXPECT_EQ(Base2Group(static_cast<ContactBroadSoftItemBase*>(nullptr)), nullptr);
    EXPECT_EQ(Base2Personal(base), &personal);
    const ContactBroadSoftPersonal again(personal);
    EXPECT_EQ(again.GetType(), 2);
    EXPECT_EQ(again.m_strName, "Mum");
}

// Builds lists for the merge tests. The returned list holds plain pointers while owner holds the
// entries, so owner has to outlive each list made from it. One owner can serve several calls: when
// the vector grows it moves the unique pointers, not the entries, and earlier lists stay valid.
std::list<ContactBroadSoftItemBase*> Names(std::vector<std::unique_ptr<ContactBroadSoftItemBase>>& owner,
                                           const std::vector<std::string>& names, bool common)
{
    std::list<ContactBroadSoftItemBase*> out;
    for (const std::string& name : names) {
        if (common) {
            auto* entry = new ContactBroadSoftCommon();
            entry->m_strName = name;
            owner.emplace_back(entry);
        } else {
            auto* entry = new ContactBroadSoftPersonal();
            entry->m_strName = name;
            owner.emplace_back(entry);
        }
        out.push_back(owner.back().get());
    }
    return out;
}

std::vector<std::string> Shown(const std::list<ContactBroadSoftItemBase*>& list)
{
    std::vector<std::string> out;
    for (const ContactBroadSoftItemBase* entry : list) {
        // The mark "(c)" on common entries shows which input an entry came from when two names are
        // equal or differ only in case.
        out.push_back(GetShownName(entry) + (entry->GetType() == 3 ? "(c)" : ""));
    }
    return out;
}

TEST(XsiDirMerge, MergeOrderTiesAndDuplicates)
{
    std::vector<std::unique_ptr<ContactBroadSoftItemBase>> owner;
    const auto personal = Names(owner, {"Adams", "Cole"}, false);
    const auto all = Names(owner, {"Baker"}, true);
    std::list<ContactBroadSoftItemBase*> out;
    // Both inputs are already in order. The common entry "Baker" lands between the two personal
    // ones, which shows that the lists are interleaved and not just appended.
    mergeList(personal, all, out);
    EXPECT_THAT(Shown(out), ElementsAre("Adams", "Baker(c)", "Cole"));

    // Keys equal but for case: the entry of the second list (already in
    // "All Contact") comes first; duplicates stay.
    const auto upper = Names(owner, {"ADAMS", "Cole"}, false);
    const auto lower = Names(owner, {"adams", "Cole"}, true);
    std::list<ContactBroadSoftItemBase*> tied;
    mergeList(upper, lower, tied);
    EXPECT_THAT(Shown(tied), ElementsAre("adams(c)", "ADAMS", "Cole(c)", "Cole"));

    // A custom entry orders by last then first name on either side.
    ContactBroadSoftCustom custom;
    // The key is the last name followed by the first with nothing between them, in one case: "Baa"
    // and "Zed" give "baazed". The shown name "Zed,Baa" would sort after both names tried below,
    // so this also tells the key from the shown name.
    custom.m_strFirstName = "Zed";
    custom.m_strLastName = "Baa";
    ContactBroadSoftPersonal middle;
    middle.m_strName = "baaz";
    EXPECT_TRUE(Comp(&middle, &custom));  // "baaz" before "baazed"
    EXPECT_FALSE(Comp(&custom, &middle));
    // Now the fifth letter decides: "baazed" has e where "baazf" has f, so the custom entry comes
    // first and both answers turn round.
    middle.m_strName = "baazf";
    EXPECT_TRUE(Comp(&custom, &middle));
    EXPECT_FALSE(Comp(&middle, &custom));
    // Two null entries must not order before one another, as a strict ordering asks.
    EXPECT_FALSE(Comp(nullptr, nullptr));
}

// The table of configured lists by configuration.
struct TableCase {
    // Printed with a failed check, to tell which configuration it was.
    const char* what;
    int active;
    const char* host;
    // An empty port also drops the colon from the expected URLs.
    const char* port;
    std::vector<std::string> lists;
    // The display name for the group list; left empty, the list is shown as "Group".
    const char* groupName;
    // Includes "All Contact", which has no entry in urls, so a working configuration has one name
    // more than it has URLs.
    std::vector<std::string> names;
    std::vector<std::string> urls;  // after the base URL
};

class XsiDirTableTest : public XsiDirTest, public testing::WithParamInterface<TableCase> {};

TEST_P(XsiDirTableTest, ListsNamesAndUrls)
{
    const TableCase& c = GetParam();
    // The network is down before the model is built, so the table can be checked from the
    // configuration alone, with no server behind it.
    SetNetwork(false);
    ConfigureAccount(false, c.port);
    // This and the host are written after the defaults they replace: SetUp has set the switch to 1
    // and ConfigureAccount the host to 127.0.0.1. All of it precedes Model(), which reads the
    // configuration.
    configParser_SetConfigInt("BSFTActive", c.active);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountBroadsoftXSIHostAddr", 0).c_str(), c.host);
    configParser_SetConfigString("NetworkDirectoryGroupDisplayname", c.groupName);
    SwitchLists(c.lists);
    CContactBroadSoftModel* model = Model();
    std::list<std::string> names;
    ASSERT_TRUE(model->GetConfiguredList(&names));
    EXPECT_THAT(names, ElementsAreArray(c.names)) << c.what;
    std::list<std::string> urls;
    ASSERT_TRUE(model->GetConfigureUrlList(&urls));
    const std::string base = std::string("http://") + c.host + (std::string(c.port).empty() ? "" : ":") + c.port +
                             "/com.broadsoft.xsi-actions/v2.0/user/" + xsidirtest::kUser + "/directories/";
    std::vector<std::string> expected;
    for (const std::string& url : c.urls) {
        expected.push_back(base + url);
    }
    EXPECT_THAT(urls, ElementsAreArray(expected)) << c.what;
    // Being configured depends on the real lists, not on the names: with nothing switched on, "All
    // Contact" is still in the table and counted as one item, yet the phone book is not
    // configured.
    EXPECT_EQ(model->IsBroadSoftPhoneBookConfigured(), !c.urls.empty()) << c.what;
    EXPECT_EQ(model->GetTotalConfigurableItemCount(), static_cast<int>(c.names.size())) << c.what;
    // Until the server has been probed the table notes no configured names.
    for (size_t i = 1; i < c.names.size(); ++i) {
        // Starts as true so that the check fails unless the call writes false. Index 0 is "All
        // Contact" and is left out; for an empty table the loop does not run at all.
        bool flag = true;
        model->GetConfiguredItemName(static_cast<int>(i), &flag);
        EXPECT_FALSE(flag) << c.what << " " << c.names[i];
    }
}

// The default shown names of the common lists are shortened to "G-Common" and "E-Common", while
// their URLs keep the full list names. A configured display name changes the shown name only: the
// list called "Friends" still has a URL ending in "Group".
INSTANTIATE_TEST_SUITE_P(
    Configurations, XsiDirTableTest,
    testing::Values(
        TableCase{"inactive", 0, "127.0.0.1", "8080", {"Group", "Personal"}, "", {}, {}},
        TableCase{"no host", 1, "", "8080", {"Group"}, "", {}, {}},
        TableCase{"five lists, default names",
                  1,
                  "127.0.0.1",
                  "8080",
                  {"Group", "Enterprise", "GroupCommon", "EnterpriseCommon", "Personal"},
                  "",
                  {"All Contact", "Group", "Enterprise", "G-Common", "E-Common", "Personal"},
                  {"Group", "Enterprise", "GroupCommon", "EnterpriseCommon", "Personal"}},
        TableCase{"no port, a configured name",
                  1,
                  "xsi.example",
                  "",
                  {"Group", "Personal"},
                  "Friends",
                  {"All Contact", "Friends", "Personal"},
                  {"Group", "Personal"}},
        TableCase{"nothing switched on", 1, "127.0.0.1", "8080", {}, "", {"All Contact"}, {}}));

// The passwords the model sends are masked in the log while it holds them.
TEST_F(XsiDirTest, OnlyThePasswordsReadNowAreMasked)
{
    ConfigureAccount();
    // In this test the model is first asked for inside the callback, after the account is written,
    // so it is built with both passwords already in the configuration.
    phonetest::ExpectXsiPasswordsMaskedWhileHeld([] { Model()->PreLoad(false); });
}

TEST_F(XsiDirTest, QueriesOfTheTable)
{
    StartServerAndAccount();
    // A skip or a fatal failure inside StartServerAndAccount leaves only that function, so the
    // test has to return by itself.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // Has to be in place before Model(), because the probe sent at the model's start downloads the
    // personal list.
    Serve("directories/Personal.xml", xsidirtest::PersonalAnswer(""));
    SwitchLists({"Group", "Enterprise", "GroupCommon", "EnterpriseCommon", "Personal"});
    // Stored custom names are configured at once (one already seen twice,
    // one that must stay one path segment).
    configParser_SetConfigInt("BsftCustom", 1);
    // The list in use decides what enters the table: "Sales" is there twice and counts once, and
    // "x", which stands only in the full list, is left out.
    configParser_SetConfigString("BsftCustomListAll", "Sales,EU/West,x");
    configParser_SetConfigString("BsftCustomListUse", "Sales,EU/West,Sales");
    // The probe passes: the whole table is built and its lists downloaded.
    CContactBroadSoftModel* model = Model();
    ASSERT_TRUE(WaitIdle());
    // The network goes down only once the downloads are back; the checks on refusals at the end
    // depend on it.
    SetNetwork(false);
    // "All Contact" is index 0, the five standard lists are 1 to 5, "Sales" is 6 and "EU/West" is
    // 7, which makes eight.
    ASSERT_EQ(model->GetTotalConfigurableItemCount(), 8);
    const std::string base = BaseUrl();
    // Click actions count from 1, so action 8 is index 7, and the slash in the name is sent as
    // %2F. Action 1 has no URL and gives the name "All Contact", while action 9 lies past the end
    // and gives an empty string.
    EXPECT_EQ(model->GetCofigUrl("OpenSubPage(broadsoft_phonebook_8)"), base + "CustomContact/EU%2FWest");
    EXPECT_EQ(model->GetCofigUrl("OpenSubPage(broadsoft_phonebook_1)"), "All Contact");
    EXPECT_EQ(model->GetCofigUrl("OpenSubPage(broadsoft_phonebook_9)"), "");
    EXPECT_EQ(model->GetConfiguredItemNameInConfigured(0), "All Contact");
    EXPECT_EQ(model->GetConfiguredItemNameInConfigured(7), "EU/West");
    EXPECT_EQ(model->GetConfiguredItemNameInConfigured(8), "");
    // Index + 1; every list counts, the custom ones after the seventh too.
    EXPECT_EQ(model->GetCofigIndexByFullUrl(base + "Group?firstName=*a*/i"), 2);
    EXPECT_EQ(model->GetCofigIndexByFullUrl(base + "CustomContact/EU%2FWest?start=1"), 8);
    EXPECT_EQ(model->GetCofigIndexByFullUrl(base + "Nope"), -1);
    // By the same count action 7 is "Sales", action 6 is the personal list and action 5 is the
    // enterprise common list.
    EXPECT_TRUE(model->IsCustomContact("OpenSubPage(broadsoft_phonebook_7)"));
    EXPECT_TRUE(model->IsPersonalV2("OpenSubPage(broadsoft_phonebook_6)"));
    EXPECT_FALSE(model->IsPersonalV2("OpenSubPage(broadsoft_phonebook_5)"));
    EXPECT_TRUE(CContactBroadSoftModel::IsCommonDir(base + "GroupCommon"));
    // The version is recognised with a capital V as well.
    EXPECT_TRUE(CContactBroadSoftModel::IsV1_0("http://h/com.broadsoft.xsi-actions/V1.0/user/u/directories/Personal"));
    EXPECT_EQ(Directory_GetBroadSoftConfiguredItemNameInConfigured(1), "Group");
    EXPECT_TRUE(Directory_IsBroadSoftPersonal("OpenSubPage(broadsoft_phonebook_6)"));

    ContactBroadSoftListData out;
    ContactBroadSoftItemData criteria;
    EXPECT_EQ(model->GetContactListByClickAction(&out, "OpenSubPage(broadsoft_phonebook_10)", criteria, false, false),
              BSFT_LIST_NOT_CONFIGURED);
    // Action 1 is configured, so it is the missing output list alone that gets the call refused.
    EXPECT_EQ(model->GetContactListByClickAction(nullptr, "OpenSubPage(broadsoft_phonebook_1)", criteria, false, false),
              BSFT_LIST_REFUSED);
    // A list that must be downloaded with the network down.
    EXPECT_EQ(model->GetContactListByClickAction(&out, "OpenSubPage(broadsoft_phonebook_2)", criteria, false, false),
              BSFT_LIST_NO_NETWORK);
    // Without network the refresh only refuses.
    EXPECT_FALSE(model->Update());
}

TEST_F(XsiDirTest, SearchQueryOrderEncodingAndRefusals)
{
    SetNetwork(false);
    ConfigureAccount(false, "8080");
    SwitchLists({"Group", "Personal"});
    CContactBroadSoftModel* model = Model();
    const std::string group = "http://127.0.0.1:8080/com.broadsoft.xsi-actions/v2.0/user/alice@xsi.example/directories/";
    const std::string groupUrl = group + "Group";
    const std::string personalUrl = group + "Personal";

    ContactBroadSoftItemData criteria;
    criteria.m_strName = "Ann,Lee";
    criteria.m_strNumber = "12";
    std::string url = groupUrl;
    EXPECT_FALSE(model->PreSearchProcess(url, criteria)) << "no list downloaded yet";
    // Makes the list entries that the search asks for, without a download. The same url variable
    // is used again below, and its exact result shows that the refused call had added nothing to
    // it.
    model->MyMakeReadyForDownload(groupUrl);
    model->MyMakeReadyForDownload(personalUrl);
    ASSERT_TRUE(model->PreSearchProcess(url, criteria));
    // The name is split at the comma, "Ann" going to firstName and "Lee" to lastName, and the
    // parameters follow in a fixed order with the number last.
    EXPECT_EQ(url, groupUrl + "?firstName=*Ann*/i&lastName=*Lee*/i&number=*12*/i");

    // Typed text stays a value.
    ContactBroadSoftItemData sneaky;
    // The leading comma leaves the first name empty, so no firstName is sent. The typed "&start=1"
    // is encoded as %26start%3D1 and cannot turn into a paging parameter of its own.
    sneaky.m_strName = ",O'Neil&start=1";
    sneaky.m_strDepartment = "R&D";
    url = groupUrl;
    ASSERT_TRUE(model->PreSearchProcess(url, sneaky));
    // The department is encoded too, but it is sent as it is, without the stars and the /i that
    // the names get.
    EXPECT_EQ(url, groupUrl + "?lastName=*O%27Neil%26start%3D1*/i&department=R%26D");

    ContactBroadSoftItemData personal;
    // A personal list has one name field, so the name is not split; the commas around it are
    // dropped and "Mum" is left.
    personal.m_strName = ",Mum,";
    url = personalUrl;
    ASSERT_TRUE(model->PreSearchProcess(url, personal));
    EXPECT_EQ(url, personalUrl + "?name=*Mum*/i");

    // Nothing to search for: a lone comma, or only a department for a
    // personal list.
    ContactBroadSoftItemData comma;
    comma.m_strName = ",";
    url = groupUrl;
    EXPECT_FALSE(model->PreSearchProcess(url, comma));
    // A refused search leaves the URL as it was, with no lone question mark at its end.
    EXPECT_EQ(url, groupUrl);
    ContactBroadSoftItemData department;
    department.m_strDepartment = "Sales";
    url = personalUrl;
    EXPECT_FALSE(model->PreSearchProcess(url, department));

    // Paging parameters never become part of a key.
    std::string paged = groupUrl + "?firstName=*a*/i&start=101&results=100";
    // Only start and results are cut off; the search parameter stays, since it is what tells one
    // search list from another.
    CContactBroadSoftModel::FilterParameters(paged);
    EXPECT_EQ(paged, groupUrl + "?firstName=*a*/i");
    std::string plain = groupUrl;
    // The first parameter is joined with a question mark and the next with an ampersand, depending
    // on what the URL already holds.
    CContactBroadSoftModel::AddUrlParameter(plain, "start", "101", false, true);
    CContactBroadSoftModel::AddUrlParameter(plain, "results", "100", false, true);
    EXPECT_EQ(plain, groupUrl + "?start=101&results=100");
    // An empty URL stays empty, so a parameter never stands alone without an address before it.
    std::string empty;
    CContactBroadSoftModel::AddUrlParameter(empty, "k", "v", true, false);
    EXPECT_EQ(empty, "");
    CContactBroadSoftModel::SetSearchCriteriaModeOr(plain, true);
    EXPECT_EQ(plain, groupUrl + "?start=101&results=100&searchCriteriaModeOr=True");
}

// Lists filled in place (no download): caller names and copies.
class XsiDirLookupTest : public XsiDirTest {
protected:
    void SetUp() override
    {
        // The base class comes first because it resets the model and the switch. The settings
        // follow, and Model() comes last in the loop below, as it is built from them.
        XsiDirTest::SetUp();
        SetNetwork(false);
        ConfigureAccount(false, "8080");
        SwitchLists({"Group", "GroupCommon", "Personal"});
        base = "http://127.0.0.1:8080/com.broadsoft.xsi-actions/v2.0/user/alice@xsi.example/directories/";
        for (const char* list : {"Group", "GroupCommon", "Personal"}) {
            // An entry can only be added to a list made ready here; for another URL the add
            // methods return -1.
            Model()->MyMakeReadyForDownload(base + list);
        }
    }
    void TearDown() override
    {
        CContactGeneralModel::ReleaseInstance();
        XsiDirTest::TearDown();
    }
    void AddGroup(const std::string& first, const std::string& last, const std::string& number,
                  const std::string& extension = "", const std::string& mobile = "")
    {
        ContactBroadSoftGroup entry;
        entry.m_strFirstName = first;
        entry.m_strLastName = last;
        entry.m_strNumber = number;
        entry.m_strExtension = extension;
        entry.m_strMobile = mobile;
        // The add methods give 0 or more on success. A failure here ends only this helper, and the
        // test goes on with the entry missing.
        ASSERT_GE(Model()->MyAddGroupItem(base + "Group", entry), 0);
    }
    void AddPersonal(const std::string& name, const std::string& number)
    {
        ContactBroadSoftPersonal entry;
        entry.m_strName = name;
        entry.m_strNumber = number;
        ASSERT_GE(Model()->MyAddPersonalItem(base + "Personal", entry), 0);
    }
    void AddCommon(const std::string& name, const std::string& number)
    {
        ContactBroadSoftCommon entry;
        entry.m_strName = name;
        entry.m_strNumber = number;
        ASSERT_GE(Model()->MyAddCommonItem(base + "GroupCommon", entry), 0);
    }
    std::string base;
};

TEST_F(XsiDirLookupTest, CallerNames)
{
    // The numbers overlap on purpose: 555 is both Ann's mobile and Mum's number, and 200 belongs
    // to Bob as well as Cy.
    AddGroup("Ann", "Adams", "100", "10", "555");
    AddGroup("Bob", "Brown", "200", "", "");
    AddGroup("Cy", "Cole", "200", "", "");
    AddCommon("Desk", "300");
    AddCommon("Lobby", "301");
    AddPersonal("Mum", "555");
    CContactBroadSoftModel* model = Model();
    // Both calls are refused with -1: the first has no URL, the second names a list that was never
    // made ready.
    EXPECT_EQ(model->MyAddGroupItem("", ContactBroadSoftGroup()), -1);
    EXPECT_EQ(model->MyAddGroupItem(base + "Enterprise", ContactBroadSoftGroup()), -1);

    // A group mobile that a personal entry also has: the personal name.
    EXPECT_EQ(model->GetContactNameByNumber("555"), "Mum");
    // Two group matches: the later one in merged order.
    EXPECT_EQ(model->GetContactNameByNumber("200"), "Cy,Cole");
    // Found through Ann's extension; the number, the extension and the mobile of a group entry all
    // count in this lookup.
    EXPECT_EQ(model->GetContactNameByNumber("10"), "Ann,Adams");
    EXPECT_EQ(model->GetContactNameByNumber("301"), "Lobby");
    EXPECT_EQ(model->GetContactNameByNumber("999"), "");
    // Bob and Cy have an empty extension and mobile that would equal an empty number, so this
    // shows that such a lookup finds nobody.
    EXPECT_EQ(model->GetContactNameByNumber(""), "");

    // A list that changes is merged again.
    AddPersonal("Aunt", "200");
    EXPECT_EQ(model->GetContactNameByNumber("200"), "Aunt");
    EXPECT_EQ(Directory_GetBstContactNameByNumber("10"), "Ann,Adams");
    // With false the configured lists are emptied too, so the name just found is gone.
    model->MyClearMap(false);
    EXPECT_EQ(model->GetContactNameByNumber("200"), "");
}

TEST_F(XsiDirLookupTest, CopiesToTheLocalDirectoryAndTheBlacklist)
{
    AddGroup("Ann", "Lee", "100", "10", "555");
    AddCommon("Desk", "300");
    AddPersonal("Mum", "777");
    CContactBroadSoftModel* model = Model();
    // The screens open "All Contact": the entries by shown name.
    ContactBroadSoftListData page;
    ContactBroadSoftItemData criteria;
    // The copies below look entries up by their shown name in "All Contact", so that list is
    // opened first.
    ASSERT_EQ(model->GetContactListByClickAction(&page, "OpenSubPage(broadsoft_phonebook_1)", criteria, false, false),
              BSFT_LIST_READY);
    EXPECT_EQ(page.m_nTotalCount, 3);
    ASSERT_EQ(page.m_listData.size(), 3u);
    // In merged order the keys are "desk", "leeann" and "mum", so the common entry leads although
    // the group entry was added first.
    EXPECT_EQ(page.m_listData.front().m_strName, "Desk");

    ASSERT_GE(model->BroadSoft2Local("Ann,Lee"), 0);
    ContactGeneralItemData local;
    // The local directory keeps the last name first: the server entry "Ann,Lee" is found there as
    // "Lee,Ann".
    ASSERT_TRUE(CContactGeneralModel::GetInstance()->GetContactData(&local, "Lee,Ann"));
    // This pins how the numbers are carried over: the entry's mobile 555 becomes the local office
    // number, and its number 100 the local mobile number.
    EXPECT_EQ(local.m_strOfficeNumber, "555");
    EXPECT_EQ(local.m_strMobileNumber, "100");
    ASSERT_GE(model->BroadSoft2Local("Desk"), 0);
    // A name that is not in the merged list copies nothing and gives -1.
    EXPECT_EQ(model->BroadSoft2Local("Nobody"), -1);
    // The blacklist takes group and personal entries only.
    EXPECT_EQ(model->BroadSoft2Black("Desk"), -1);
    ASSERT_GE(model->BroadSoft2Black("Mum"), 0);
    ASSERT_TRUE(CContactGeneralModel::GetInstance()->GetContactData(&local, "Mum"));
    // A personal entry has a single number, which is stored as the mobile number.
    EXPECT_EQ(local.m_strMobileNumber, "777");
}

TEST_F(XsiDirLookupTest, CallOutLeavesTheLineToTheTalkLogic)
{
    // A running talk logic ends the call and its timers before the next test.
    callflow::Calls calls;
    calls.start(root);
    callflow::CallOutLog callOuts;
    Model()->CallOut("100", "Ann,Lee");
    // CallOut is given only a number and a name; the -1 it hands on stands for a line left open.
    EXPECT_THAT(callOuts.take(), ElementsAre("talkLogic_CallOut(100, Ann,Lee, -1)"));
    calls.stop();
}

TEST_F(XsiDirLookupTest, DroppedSearchListsLeaveNothingBehind)
{
    AddGroup("Ann", "Lee", "100");
    CContactBroadSoftModel* model = Model();
    // A search list merged into "All Contact", then dropped by the next
    // screen request (the sanitizer catches any read of its entries).
    const std::string search = base + "Group?firstName=*Ann*/i";
    // The URL with its query is a key of its own, so the search gets a list beside the configured
    // "Group" list, and its first entry is at index 0.
    model->MyMakeReadyForDownload(search);
    ContactBroadSoftGroup found;
    found.m_strFirstName = "Ann";
    found.m_strLastName = "Search";
    ASSERT_EQ(model->MyAddGroupItem(search, found), 0);
    ContactBroadSoftListData page;
    ContactBroadSoftItemData criteria;
    ASSERT_EQ(model->GetContactListByClickAction(&page, "OpenSubPage(broadsoft_phonebook_1)", criteria, false, false),
              BSFT_LIST_READY);
    // Merges the search list into "All Contact", which then refers to entries that the search list
    // owns. The check after it makes sure of that; otherwise the drop below would prove nothing.
    model->ReCreatAllContactList({search});
    ASSERT_NE(model->GetBroadSoftContactByName("Ann,Search"), nullptr);
    ContactBroadSoftListData other;
    // The table has only four items, so action 9 is not configured. The request still drops the
    // search lists before it returns that result.
    EXPECT_EQ(model->GetContactListByClickAction(&other, "OpenSubPage(broadsoft_phonebook_9)", criteria, true, false),
              BSFT_LIST_NOT_CONFIGURED);
    EXPECT_EQ(model->MyFindItemData(search), nullptr);
    // The merged list has to let go of the entry together with the search list, or this lookup
    // would read memory already released.
    EXPECT_EQ(model->GetBroadSoftContactByName("Ann,Search"), nullptr);
    // The configured lists stay.
    EXPECT_EQ(model->GetContactNameByNumber("100"), "Ann,Lee");
}

// A fresh search reads the names from rows kept with each list and merges
// "All Contact" on them; it finds what the plain walk of the merged entries
// finds, in the same order, before and after the lists change.
TEST_F(XsiDirLookupTest, FreshSearchFindsWhatThePlainWalkFinds)
{
    CContactBroadSoftModel* model = Model();
    // Unsorted lists, mixed case, commas in names, keys of equal case-folded
    // text, numbers with a plus, empty names.
    AddGroup("Ann", "Lee", "+4930100", "10", "555");
    AddGroup("ann", "LEE", "200", "", "");
    AddGroup("Bo,b", "Brown", "201", "11", "");
    AddGroup("", "Cole", "202", "", "");
    AddGroup("Zed", "", "", "", "");
    AddCommon("Desk Lee", "300");
    AddCommon("", "301");
    AddPersonal("Mum", "555");
    AddPersonal("lee ann", "+49 302");
    AddPersonal("Aunt", "10");
    const std::vector<std::string> urls = {"All Contact", base + "Group", base + "GroupCommon", base + "Personal"};
    // Letter keys try case, commas at either end and parts on both sides of a comma. Among the
    // digit keys, "533" spells "lee" on a phone keypad and "4930" lies behind a plus sign.
    const std::vector<std::string> keys = {"lee", "LeE", "n,l", "o,b", ",", "b,br", "a", "zed,", ",cole", "mum",
                                           "533", "10", "30", "5", "4930", "x"};

    // The reference result, worked out from the lists on each call with nothing kept between
    // calls. Each hit becomes type, name and number in one string, so comparing the vectors checks
    // the order as well as the hits.
    auto plain = [&](const std::string& url, const std::string& key) {
        // The merged entries as the merge rule gives them, or the list's.
        std::list<ContactBroadSoftItemBase*> entries;
        if (url == "All Contact") {
            std::list<std::string> configured;
            model->GetConfigureUrlList(&configured);
            for (const std::string& each : configured) {
                const CContactBroadSoftModel::ListItemData* list = model->MyFindItemData(each);
                // Left out as the merge rule asks: lists not there yet, "All Contact" itself, and
                // an enterprise list that can only be searched.
                if (list == nullptr || each == "All Contact" || model->IsOnlySearchEnterprise(each)) {
                    continue;
                }
                std::list<ContactBroadSoftItemBase*> merged;
                // The order of the arguments matters. On equal keys mergeList puts the second list
                // first, so passing the entries merged so far as the second keeps earlier
                // configured lists ahead of later ones.
                mergeList(list->m_listData, entries, merged);
                entries.swap(merged);
            }
        } else {
            // Needs a list for the URL, since the pointer is used directly; after a full clear the
            // lists have to be made ready again before this runs.
            entries = model->MyFindItemData(url)->m_listData;
        }
        const std::string lowKey = CommonAPI_StringConvert(key, 1);
        const bool digits = CommonAPI_IsSearchByT9(key);
        std::vector<std::string> found;
        for (const ContactBroadSoftItemBase* entry : entries) {
            ContactBroadSoftItemData record;
            EntryToRecord(entry, record);
            // A key of digits is tried on the number without its plus, the mobile, the extension
            // and the name turned into keypad digits. Other keys are tried on the shown name only.
            const bool match =
                digits ? CommonAPI_StringMatch(CommonAPI_TrimString(record.m_strNumber, "+", 1), lowKey, false, 1) ||
                             CommonAPI_StringMatch(record.m_strMobile, lowKey, false, 1) ||
                             CommonAPI_StringMatch(record.m_strExtension, lowKey, false, 1) ||
                             CommonAPI_StringMatch(CommonUnits_ToKeyString(record.m_strName), lowKey, false, 1)
                       : CommonAPI_StringMatch(GetShownName(entry), lowKey, false, 1);
            // An entry without a name is not shown even when its number fits, such as the common
            // entry with number 301 for the key "30".
            if (match && !record.m_strName.empty()) {
                found.push_back(std::to_string(record.m_nType) + ":" + record.m_strName + ":" + record.m_strNumber);
            }
        }
        return found;
    };
    CContactBSTSearchHelper helper(model);
    auto fresh = [&](const std::string& url, const std::string& key) {
        // Each search has to start anew, because the plain walk it is compared with knows nothing
        // of the key before.
        helper.ResetKey();
        ContactBroadSoftListData out;
        // Larger than all the lists together, which start with ten entries, so one page holds each
        // hit and the total must equal its size.
        out.m_nCount = 100;
        EXPECT_TRUE(helper.Search(&out, url, key));
        std::vector<std::string> found;
        for (const ContactBroadSoftItemData& record : out.m_listData) {
            found.push_back(std::to_string(record.m_nType) + ":" + record.m_strName + ":" + record.m_strNumber);
        }
        EXPECT_EQ(out.m_nTotalCount, static_cast<int>(found.size()));
        return found;
    };
    auto compareAll = [&](const char* when) {
        for (const std::string& url : urls) {
            for (const std::string& key : keys) {
                EXPECT_EQ(fresh(url, key), plain(url, key)) << when << ": " << url << " key " << key;
            }
        }
    };
    compareAll("first");
    // A fixed number keeps the comparison from passing on two empty results. The four are
    // "Ann,Lee", "ann,LEE", "Desk Lee" and "lee ann".
    EXPECT_EQ(fresh("All Contact", "lee").size(), 4u);

    // Each way a list changes makes its rows again.
    AddPersonal("Lee Zoe", "303");
    AddGroup("Al", "Leeds", "204");
    compareAll("added");
    // This merge is made by a lookup and not by a search, so the next addition checks that the
    // search does not rely on having merged last itself.
    model->GetContactNameByNumber("204");  // merged by a lookup in between
    AddCommon("Lee Hall", "305");
    compareAll("added after a lookup");
    // With true the configured lists and their entries stay, and the search must go on finding
    // them.
    model->MyClearMap(true);
    compareAll("cleared, configured lists kept");
    model->MyClearMap(false);
    for (const char* list : {"Group", "GroupCommon", "Personal"}) {
        // The full clear removed the lists themselves, so without this step the additions below
        // would be refused.
        model->MyMakeReadyForDownload(base + list);
    }
    AddGroup("Lea", "Lee", "206");
    AddPersonal("Leo", "207");
    compareAll("all cleared and filled again");
    // Only "Lea,Lee" holds the key: "Leo" does not, and the entries from before the clear must not
    // come back through old rows.
    EXPECT_EQ(fresh("All Contact", "lee"), (std::vector<std::string>{"1:Lea,Lee:206"}));
}

}  // namespace
