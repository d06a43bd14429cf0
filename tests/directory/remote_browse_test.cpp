// Browsing the remote phonebooks as the directory screens do: windows of a
// page's rows, the list codes of pages not ready, entering and leaving
// pages, soft keys, copies into the local directory, calls, and a search
// phonebook asked for a key.
#include <gmock/gmock.h>

#include "CommonUnits/commonunits_api.h"
#include "Directory/ContactGeneralModel.h"
#include "dl/download.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "remote_fixture.h"
#include "talk/call_flow.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace remotetest {
namespace {

using NS_DIRECTORY::CContactGeneralModel;

std::vector<std::string> Rows(const ContactRemoteListData& list)
{
    std::vector<std::string> out;
    for (const ContactRemoteItemData& row : list.m_listData) {
        out.push_back((row.m_nType == ContactRemoteItemData::TYPE_MENU ? "menu " : "entry ") + row.m_strName);
    }
    return out;
}

// The start counts from 0. A count of 0 asks for everything from there on, so Window(0, 0) is the
// whole page.
ContactRemoteListData Window(int begin, int count)
{
    ContactRemoteListData list;
    list.m_nIndexFrom = begin;
    list.m_nCountToGet = count;
    return list;
}

// Each test has an HTTP server of its own that the phonebook pages are loaded from. A test gives
// the pages to the server, writes the list of phonebooks, waits for the downloads and then
// browses. An empty page address in the model's calls means the page last entered.
class RemoteBrowseTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        TA_START_SERVER(http.Start(why_));
    }
    void TearDown() override
    {
        RemoteTest::TearDown();
        // Some tests copy rows into the local directory; its model goes too, so that the next test
        // does not find Dave there.
        CContactGeneralModel::ReleaseInstance();
    }
    std::string Page(const std::string& name) const { return http.Url("/files/" + name); }
    // A directory page with entries, two soft keys and a paging key, and three
    // menus added beside them through the parsers' service.
    void StartMixedPage()
    {
        http.AddFile("dir.xml",
                     DirectoryPage({{"Dave", {"1", "2", "3", "4"}}, {"Ann", {"100"}}, {"Cat", {"300"}}, {"Bob", {"200"}}},
                                   "<SoftKeyItem><Name>#Find</Name><URL>" + Page("soft.xml") +
                                       "</URL></SoftKeyItem><SoftKeyItem><Name>Back</Name><URL>" + Page("back.xml") +
                                       "</URL></SoftKeyItem><MenuItem><Item>next-page</Item><URL>" +
                                       Page("next.xml") + "</URL></MenuItem><Title>Staff</Title>"));
        // The pages behind the keys are offered before the list is written, because the model
        // fetches them along with the page that names them.
        http.AddFile("soft.xml", DirectoryPage({{"Sue", {"700"}}}));
        http.AddFile("back.xml", DirectoryPage({}));
        WriteList({{"Staff", Page("dir.xml")}, {"Empty", ""}});
        // The menus below are added under dir.xml, so its download has to be over first.
        ASSERT_TRUE(WaitIdle());
        for (const char* name : {"Zulu", "Alpha", "Beta"}) {
            NS_DIRECTORY::ContactRemoteMenu menu;
            menu.m_strName = name;
            menu.m_strUrl = std::string("local-") + name;
            // No fetch is wanted for these addresses. The page now has ten children: four entries,
            // two soft keys, the paging key and three menus.
            ASSERT_EQ(Model()->MyAddMenuContact(menu, CContactRemoteModel::FILE_DOWNLOAD_NO_NEED, Page("dir.xml")), 0);
        }
        // Additions do not keep the order, so the children are sorted again. This brings Alpha
        // before Ann and Beta before Bob.
        Model()->MySortChildrenByUrl(Page("dir.xml"));
        ContactRemoteListData list = Window(0, 10);
        // Enters the page, which makes it the current one for the calls with an empty address.
        ASSERT_EQ(Model()->GetContactListByClickAction(&list, "remote_phonebook_1"), REMOTE_LIST_OK);
    }

    tatest::HttpServer http;
    platform::LogCapture log;
};

TEST_F(RemoteBrowseTest, RowsAreMenusAndEntriesInPageOrder)
{
    StartMixedPage();
    EXPECT_EQ(Model()->GetTitle(), "Staff");
    struct Case {
        int begin;
        int count;
        int code;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> all = {"menu Alpha", "entry Ann", "menu Beta", "entry Bob",
                                          "entry Cat",  "entry Dave", "menu Zulu"};
    // Ten children: the paging key, seven rows, two soft keys.
    const std::vector<Case> cases = {
        {0, 10, REMOTE_LIST_OK, all},
        {0, 0, REMOTE_LIST_OK, all},
        {2, 2, REMOTE_LIST_OK, {"menu Beta", "entry Bob"}},
        {6, 5, REMOTE_LIST_OK, {"menu Zulu"}},
        {9, 1, REMOTE_LIST_OK, {}},
        {10, 1, REMOTE_LIST_ERROR, {}},
        {-1, 1, REMOTE_LIST_ERROR, {}},
    };
    // The start is checked against the ten children, but the rows come from the seven that are
    // menus or entries. A start of 9 is therefore accepted and gives no rows, while 10 is an
    // error. The total is 7 whatever the window, and 0 on an error.
    for (const Case& c : cases) {
        ContactRemoteListData list = Window(c.begin, c.count);
        EXPECT_EQ(Model()->GetContactList(&list, ""), c.code) << c.begin;
        EXPECT_EQ(Rows(list), c.rows) << c.begin;
        EXPECT_EQ(list.m_nTotalCount, c.code == REMOTE_LIST_OK ? 7 : 0) << c.begin;
    }
    ContactRemoteListData list = Window(0, 10);
    ASSERT_EQ(Model()->GetContactList(&list, ""), REMOTE_LIST_OK);
    EXPECT_THAT(list.m_listData.back().m_listNumber, IsEmpty()) << "a menu has no numbers";
    // Dave is the sixth row, behind the menus and entries that sort before him.
    EXPECT_THAT(std::next(list.m_listData.begin(), 5)->m_listNumber, ElementsAre("1", "2", "3", "4"));
    EXPECT_EQ(Model()->GetContactList(nullptr, ""), REMOTE_LIST_ERROR);
    EXPECT_EQ(Model()->GetContactList(&list, "http://no-such-page/"), REMOTE_LIST_ERROR);

    // Row positions name the same child everywhere: row 1 is Ann.
    ContactRemoteItemData row;
    ASSERT_TRUE(Model()->GetUnitContactByIndex(&row, 1));
    EXPECT_EQ(row.m_strName, "Ann");
    NS_DIRECTORY::ContactRemoteUnit unit;
    EXPECT_FALSE(Model()->GetUnitContactByIndex(&unit, 0, "")) << "row 0 is a menu";
    EXPECT_FALSE(Model()->GetUnitContactByIndex(&unit, -1, ""));
    EXPECT_FALSE(Model()->GetUnitContactByIndex(static_cast<NS_DIRECTORY::ContactRemoteUnit*>(nullptr), 1, ""));
    int status = -1;
    // A result of 2 means that there is no menu at that row, be it an entry or no row at all. A
    // negative row gives 0 as a menu does, so 0 alone does not prove that a page was entered.
    EXPECT_EQ(Model()->EnterContactByIndex(1, &status, ""), 2) << "an entry";
    EXPECT_EQ(Model()->EnterContactByIndex(7, &status, ""), 2) << "past the last row";
    EXPECT_EQ(Model()->EnterContactByIndex(-1, &status, ""), 0);
    EXPECT_EQ(Model()->EnterContactByIndex(0, &status, ""), 0) << "a menu with nothing to fetch";
    EXPECT_EQ(status, REMOTE_LIST_NOTHING);
    // Neither the refusals nor the menu without a page has moved the current page.
    EXPECT_EQ(Model()->GetCurrentUrl(), Page("dir.xml"));

    // Dave's four numbers: the first three as mobile, office, other.
    ASSERT_GE(Model()->Remote2Local(5), 0);
    ContactGeneralItemData stored;
    ASSERT_TRUE(CContactGeneralModel::GetInstance()->GetContactData(&stored, "Dave"));
    EXPECT_EQ(stored.m_strMobileNumber, "1");
    EXPECT_EQ(stored.m_strOfficeNumber, "2");
    EXPECT_EQ(stored.m_strOtherNumber, "3");
    // The name decides: a second copy of Dave is refused, and the stored record stays.
    EXPECT_EQ(Model()->Remote2Local(5), -1) << "already there";
    EXPECT_EQ(Model()->Remote2Local(0), -1) << "a menu";
    EXPECT_EQ(Model()->Remote2Local(99), -1);

    // The soft key whose name begins with "#", and back.
    list = Window(0, 10);
    // A character that begins no soft key's name leaves the page where it is, so the next line can
    // still find "#Find" on it.
    EXPECT_EQ(Model()->GetContactListBySoftkey(&list, 'X'), REMOTE_LIST_NO_URL);
    EXPECT_EQ(Model()->GetContactListBySoftkey(&list, '#'), REMOTE_LIST_OK);
    EXPECT_THAT(Rows(list), ElementsAre("entry Sue"));
    EXPECT_EQ(Model()->GetCurrentUrl(), Page("soft.xml"));
    EXPECT_TRUE(Model()->LeaveBack(false));
    EXPECT_EQ(Model()->GetCurrentUrl(), Page("dir.xml"));
    EXPECT_FALSE(Model()->LeaveBack(false)) << "a phonebook's first page";
    EXPECT_EQ(Model()->GetCurrentUrl(), Page("dir.xml"));
    // The flag true lets the step back leave the phonebook, from its first page up to the list of
    // phonebooks.
    EXPECT_TRUE(Model()->LeaveBack(true));
    EXPECT_EQ(Model()->GetCurrentUrl(), kRoot);
    // Now there is no current page at all, which is a different state from standing at the list:
    // calls with an empty address have nothing to refer to and report that.
    EXPECT_TRUE(Model()->LeaveOut());
    EXPECT_EQ(Model()->GetTitle(), "");
    EXPECT_EQ(Model()->GetContactList(&list, ""), REMOTE_LIST_NO_URL);
    EXPECT_EQ(Model()->GetContactListBySoftkey(&list, '#'), REMOTE_LIST_NO_URL);
    EXPECT_EQ(Model()->EnterContactByIndex(0, &status, ""), 0);
    EXPECT_EQ(Model()->Remote2Local(1), -1);
}

TEST_F(RemoteBrowseTest, AFullBlacklistRefusesTheCopy)
{
    StartMixedPage();
    CContactGeneralModel* local = CContactGeneralModel::GetInstance();
    // Thirty is what the blacklist holds. Names and numbers all differ, so that no contact is
    // refused as a double before it is full.
    for (int i = 0; i < 30; ++i) {
        ContactGeneralItemData black;
        black.m_strDisplayName = "Spam " + std::to_string(i);
        black.m_strOfficeNumber = std::to_string(9000 + i);
        ASSERT_GE(local->AddBlackContact(black), 0) << i;
    }
    CommonUnits_SetErrorId(0);
    EXPECT_EQ(Model()->Remote2Black(1), -1);
    // Setting the error id gives back the one that stood before, so this both reads and clears it.
    // The result -1 says only that the copy was refused; the id says why.
    EXPECT_EQ(CommonUnits_SetErrorId(0), -8) << "the blacklist is full";
}

TEST_F(RemoteBrowseTest, PagesNotReadyGiveTheirCodes)
{
    // A chain in which c2 leads to c3, and so on. With top.xml above it, c5 lies one step deeper
    // than the model goes: top.xml, c2, c3 and c4 are fetched, while c5 is only marked, although
    // the server has it.
    for (int i = 2; i <= 5; ++i) {
        http.AddFile("c" + std::to_string(i) + ".xml", MenuPage({{"Next", Page("c" + std::to_string(i + 1) + ".xml")}}));
    }
    http.AddFile("top.xml", MenuPage({{"Held", http.Url("/held/h.xml")},
                                      {"Gone", http.Url("/status/404")},
                                      {"Stop", http.Url("/held/s.xml")},
                                      {"Deep", http.Url("/held/c2.xml")}}));
    http.AddFile("h.xml", DirectoryPage({{"Hal", {"1"}}}));
    http.AddFile("s.xml", DirectoryPage({{"Sid", {"2"}}}));
    // A held page keeps its worker busy until released. A page asked for
    // while none of the five workers is idle queues behind one chosen at
    // random, perhaps a held one, so every page here is asked for while a
    // worker is idle: the four under top.xml from a start with all five
    // idle, the chain under Deep (held at first) once top.xml and the 404
    // have handed their workers back. Nor may a held page give up on the
    // transfer time-out meanwhile (each test's set-up sets it back).
    ASSERT_TRUE(WaitIdleWorkers(5));
    // The option is in seconds and kWaitMs in milliseconds. Four times the longest single wait
    // leaves room for the several waits that pass while a page is held.
    int seconds = 4 * kWaitMs / 1000;
    ASSERT_EQ(dl_set_option(DL_OPTIONS_TIMEOUT, &seconds), 0);
    WriteList({{"Top", Page("top.xml")}, {"Empty", ""}});
    ASSERT_TRUE(WaitStatus(http.Url("/status/404"), CContactRemoteModel::FILE_DOWNLOAD_FAIL));
    ASSERT_TRUE(WaitStatus(Page("top.xml"), CContactRemoteModel::FILE_DOWNLOADED));
    // Held, Stop and Deep keep three of the five workers, so two are the most that can be idle
    // here.
    ASSERT_TRUE(WaitIdleWorkers(2));
    // This file lets the server answer the held c2.xml; h.xml and s.xml stay held until their own
    // files are added.
    http.AddFile("release-c2.xml", "");
    ASSERT_TRUE(WaitStatus(Page("c5.xml"), CContactRemoteModel::FILE_DOWNLOAD_OVER_LEVEL));
    ContactRemoteListData list = Window(0, 0);
    ASSERT_EQ(Model()->GetContactListByClickAction(&list, "remote_phonebook_1"), REMOTE_LIST_OK);
    // Ordered by name and not as in the page, so row 2 below is Held and row 1 is Gone.
    ASSERT_THAT(Rows(list), ElementsAre("menu Deep", "menu Gone", "menu Held", "menu Stop"));
    int status = -1;
    EXPECT_EQ(Model()->EnterContactByIndex(2, &status, ""), 0) << "still downloading";
    EXPECT_EQ(status, REMOTE_LIST_DOWNLOADING);
    // The status may be left out by a caller that does not need it.
    EXPECT_EQ(Model()->EnterContactByIndex(1, nullptr, ""), 0);
    struct Case {
        std::string url;
        int code;
    };
    const std::vector<Case> cases = {
        {http.Url("/held/h.xml"), REMOTE_LIST_DOWNLOADING},
        {http.Url("/status/404"), REMOTE_LIST_FAILED},
        {Page("c5.xml"), REMOTE_LIST_OVER_LEVEL},
        {"http://no-such-page/", REMOTE_LIST_ERROR},
    };
    for (const Case& c : cases) {
        ContactRemoteListData l;
        EXPECT_EQ(Model()->GetContactList(&l, c.url), c.code) << c.url;
        EXPECT_THAT(l.m_listData, IsEmpty());
    }
    // Cancelled under its parent: it stays cancelled when the answer comes.
    EXPECT_TRUE(Model()->CancelDownload(Page("top.xml")));
    // Cancelling top.xml reaches the pages below it that are still on their way.
    EXPECT_EQ(Model()->GetContactList(&list, http.Url("/held/s.xml")), REMOTE_LIST_CANCELED);
    http.AddFile("release-h.xml", "");
    http.AddFile("release-s.xml", "");
    // Both answers come back to a model that still lives.
    for (const char* page : {"/held/h.xml", "/held/s.xml"}) {
        const std::string line = "remote page failed (80): " + http.Url(page);
        // Waits for both answers to be taken in. Without this the last check of the cancelled page
        // could run before its answer arrives and would prove nothing.
        ASSERT_TRUE(platform::pumpUntil([&] { return log.contains(line); }, kWaitMs)) << page;
    }
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Model()->GetContactList(&list, http.Url("/held/s.xml")), REMOTE_LIST_CANCELED);

    struct ClickCase {
        const char* action;
        int code;
    };
    // Slots count from 1. The second phonebook exists but has no address, which is told apart from
    // 0 and 6, which name no slot, and from an action without any number.
    for (const ClickCase& c : std::vector<ClickCase>{{"remote_phonebook_2", REMOTE_LIST_NO_URL},
                                                      {"remote_phonebook_6", REMOTE_LIST_NO_SLOT},
                                                      {"remote_phonebook_0", REMOTE_LIST_NO_SLOT},
                                                      {"", REMOTE_LIST_ERROR}}) {
        ContactRemoteListData l;
        EXPECT_EQ(Model()->GetContactListByClickAction(&l, c.action), c.code) << c.action;
        // The slot is judged before the kind of phonebook, so the search gives the same codes as
        // the plain list.
        EXPECT_EQ(Model()->GetSearchListByClickAction(&l, c.action, "x", true), c.code) << c.action;
    }
    EXPECT_EQ(Model()->GetContactListByClickAction(nullptr, "remote_phonebook_1"), REMOTE_LIST_ERROR);
    // Not a search phonebook.
    ContactRemoteListData l;
    // The address of Top has no place for a key, so it cannot be searched.
    EXPECT_EQ(Model()->GetSearchListByClickAction(&l, "remote_phonebook_1", "x", true), REMOTE_LIST_ERROR);
    EXPECT_EQ(Model()->GetPageListData(&l), false) << "no paging page loaded";
}

TEST_F(RemoteBrowseTest, ASearchPhonebookAsksItsServerForTheKey)
{
    const std::string cut = http.Url("/echo/search.php");
    // The mark in the address is where the key goes. The page itself is known by the address
    // without the query, so answers to different keys share one page.
    WriteList({{"Find", cut + "?key=#SEARCH"}});
    ASSERT_TRUE(WaitIdle());
    ContactRemoteListData list = Window(0, 0);
    EXPECT_EQ(Model()->GetSearchListByClickAction(&list, "remote_phonebook_1", "", false), REMOTE_LIST_OK)
        << "nothing asked yet";
    EXPECT_THAT(list.m_listData, IsEmpty());
    platform::clearNotifications();
    // The last argument true sends a request, while false only reads what is there. The key is
    // encoded for the address: the space becomes %20 and the ampersand %26, which would otherwise
    // begin a new parameter.
    EXPECT_EQ(Model()->GetSearchListByClickAction(&list, "remote_phonebook_1", "a b&c", true), REMOTE_LIST_DOWNLOADING);
    EXPECT_EQ(Model()->GetCurrentUrl(), cut);
    // Waits for the notification, as the answer may be listed only after it has been handed back
    // on the main queue.
    ASSERT_TRUE(platform::pumpUntil([&] { return !Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGE_LOADED).empty(); }, kWaitMs));
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGE_LOADED), ElementsAre(0));
    EXPECT_EQ(Model()->GetSearchListByClickAction(&list, "remote_phonebook_1", "a b&c", false), REMOTE_LIST_OK);
    EXPECT_THAT(Rows(list), ElementsAre("entry key=a%20b%26c"));
    // A new key drops the old answer.
    EXPECT_EQ(Model()->GetSearchListByClickAction(&list, "remote_phonebook_1", "d", true), REMOTE_LIST_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    // A new window, so that rows and total of the earlier answer do not remain in it.
    list = Window(0, 0);
    EXPECT_EQ(Model()->GetContactList(&list, ""), REMOTE_LIST_OK);
    EXPECT_THAT(Rows(list), ElementsAre("entry key=d"));

    // A new key while the last answer is parsed but not yet handed back:
    // that answer goes, and only the new key's is listed.
    EXPECT_EQ(Model()->GetSearchListByClickAction(&list, "remote_phonebook_1", "ann", true), REMOTE_LIST_DOWNLOADING);
    // This wait must not run the main queue, or the answer for "ann" would be handed back and the
    // moment between parsing and handing back would be gone. Hence WaitFor and not pumpUntil.
    ASSERT_TRUE(tatest::WaitFor([&] { return Node(cut).children.size() == 1; }, kWaitMs));
    EXPECT_EQ(Model()->GetSearchListByClickAction(&list, "remote_phonebook_1", "bob", true), REMOTE_LIST_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    list = Window(0, 0);
    EXPECT_EQ(Model()->GetContactList(&list, ""), REMOTE_LIST_OK);
    // One row only: had the parsed answer stayed, "ann" would be listed beside "bob".
    EXPECT_THAT(Rows(list), ElementsAre("entry key=bob"));
}

TEST_F(RemoteBrowseTest, CallOutPlacesTheCallOnTheLine)
{
    callflow::Calls calls;
    calls.start(root, 1);
    // The line has to be registered before the call is placed on it.
    callflow::registerLine(0);
    // Drops what the registration sent, so that the messages looked at below belong to the call.
    platform::clearRemoteMessages();
    EXPECT_TRUE(Model()->CallOut("5550101", "Anna", 0));
    // The call travels through the queue, so the INVITE is there only after the queue has run dry.
    platform::runUntilIdle();
    std::vector<std::string> invites;
    for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient0")) {
        if (m.id == callflow::msgid::kSipInvite) {
            invites.emplace_back(m.data.begin(), m.data.end());
        }
    }
    // Exactly one: a second INVITE would mean that the number was dialled twice.
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_THAT(invites[0], testing::HasSubstr("sip:5550101@pbx.example.net"));
    calls.stop();
}

}  // namespace
}  // namespace remotetest
