// The remote phonebook pages as the page job parses them into the tree:
// the parser chosen by the root's name, menu, directory and book pages, the
// order of a page's children, and pages that are broken, huge or hostile.
// Linked pages point at a closed port, so their downloads fail at once.
#include <gmock/gmock.h>

#include <algorithm>
#include <list>

#include "platform/log_capture.h"
#include "remote_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace remotetest {
namespace {

class RemoteParserTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        // Five configured phonebooks, so no node has the empty key; the
        // network is down, so none of them is fetched.
        SetNetwork(false);
        std::vector<Book> books;
        for (int i = 0; i < 5; ++i) {
            books.push_back({"B" + std::to_string(i), Url("top" + std::to_string(i) + ".xml")});
        }
        WriteList(books);
        top = Url("top0.xml");
        ASSERT_EQ(Status(top), CContactRemoteModel::FILE_DOWNLOAD_READY);
    }
    std::string Url(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(closed.Port()) + "/" + name;
    }
    bool Load(const std::string& page, const std::string& under = "")
    {
        root.write("/tmp/page.xml", page);
        return Model()->MyLoadDataFromFile("/tmp/page.xml", under.empty() ? top : under);
    }
    // name, or name=numbers, of each child of the page in order.
    static std::vector<std::string> Children(const std::string& url)
    {
        std::vector<std::string> out;
        for (const std::string& key : Node(url).children) {
            const NodeInfo child = Node(key);
            std::string text = child.name;
            if (!child.numbers.empty()) {
                text += "=";
                for (const std::string& n : child.numbers) {
                    text += n + (&n == &child.numbers.back() ? "" : ",");
                }
            }
            out.push_back(text);
        }
        return out;
    }

    tatest::ClosedPort closed;
    std::string top;
};

TEST_F(RemoteParserTest, TheRootNameChoosesTheParser)
{
    struct Case {
        std::string page;
        bool parsed;
    };
    const Case cases[] = {
        {"<IPPhoneMenu><Title>T</Title></IPPhoneMenu>", true},
        {"<CompanyIPPhoneMenu><Title>T</Title></CompanyIPPhoneMenu>", true},
        {"<?xml version=\"1.0\"?><!-- c --><XIPPhoneDirectory><Title>T</Title></XIPPhoneDirectory>", true},
        {"<YIPPhoneBook/>", true},
        {"<IPPhoneMenuX><Title>T</Title></IPPhoneMenuX>", false},
        {"<ipphonemenu/>", false},
        {"<PhoneMenu/>", false},
        {"not xml at all", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.page), c.parsed) << c.page;
    }
    EXPECT_EQ(Node(top).data.m_strTitle, "T");
    EXPECT_THAT(Node(top).children, IsEmpty());
}

TEST_F(RemoteParserTest, MenuPagesAddMenusAndSoftKeysAndFetchThem)
{
    ASSERT_TRUE(Load("<CompanyIPPhoneMenu><Title>  Sales </Title>"
                     "<SoftKeyItem><Name>Back</Name><URL>" + Url("back.xml") + "</URL></SoftKeyItem>"
                     "<MenuItem><Name> West </Name><URL> " + Url("west.xml") + " </URL></MenuItem>"
                     "<MenuItem><Name>East</Name><URL>" + Url("east.xml") + "</URL></MenuItem>"
                     "<MenuItem><Name>Nowhere</Name></MenuItem>"
                     "<MenuItem><Name> </Name><URL>" + Url("unnamed.xml") + "</URL></MenuItem>"
                     "<MenuItem><Name>Again</Name><URL>" + Url("east.xml") + "</URL></MenuItem>"
                     "<Other><Name>X</Name></Other>"
                     "</CompanyIPPhoneMenu>"));
    EXPECT_EQ(Node(top).data.m_strTitle, "  Sales ") << "titles are not trimmed";
    // Byte order of names, soft keys last; the second link to one page and
    // the nameless menu are not there.
    EXPECT_THAT(Children(top), ElementsAre("East", "Nowhere", "West", "Back"));
    const NodeInfo west = Node(Url("west.xml"));
    EXPECT_EQ(west.itemType, NS_DIRECTORY::REMOTE_ITEM_MENU);
    EXPECT_EQ(west.data.m_nLevel, 2);
    EXPECT_EQ(Node(Url("back.xml")).itemType, NS_DIRECTORY::REMOTE_ITEM_HOTKEY);
    // Without a URL: nothing to fetch.
    EXPECT_EQ(Status(""), CContactRemoteModel::FILE_DOWNLOAD_NO_NEED);
    // The linked pages were fetched (and failed: the port is closed).
    ASSERT_TRUE(WaitIdle());
    for (const char* page : {"west.xml", "east.xml", "back.xml"}) {
        EXPECT_EQ(Status(Url(page)), CContactRemoteModel::FILE_DOWNLOAD_FAIL) << page;
    }
    std::list<std::string> failed;
    ASSERT_TRUE(Model()->GetFailedMissonList(&failed));
    EXPECT_EQ(failed.size(), 3u);
    EXPECT_FALSE(Model()->GetFailedMissonList(nullptr));
    EXPECT_THAT(PageFiles(), IsEmpty());
}

TEST_F(RemoteParserTest, DirectoryPagesAddEntriesAndPagingKeys)
{
    ASSERT_TRUE(Load(DirectoryPage({{" Zoe ", {"1", "", " 2 "}}, {"adam", {}}, {"  ", {"9"}}, {"Bob", {"3"}}},
                                   "<DirectoryEntry><Telephone>4</Telephone></DirectoryEntry>"
                                   "<SoftKeyItem><Name>More</Name><URL>" + Url("more.xml") + "</URL></SoftKeyItem>"
                                   "<MenuItem><Item>next-page</Item><URL>" + Url("p2.xml") + "</URL></MenuItem>"
                                   "<MenuItem><Item>previous-page</Item></MenuItem>"
                                   "<MenuItem><Item></Item><URL>" + Url("p0.xml") + "</URL></MenuItem>")));
    // Paging keys first (no name to sort by), entries by name, the soft key last.
    EXPECT_THAT(Children(top), ElementsAre("next-page", "previous-page", "Bob=3", "Zoe=1,2", "adam", "More"));
    EXPECT_EQ(Model()->GetEntryCount(), 3);
    const NodeInfo next = Node(Url("p2.xml"));
    EXPECT_EQ(next.itemType, 4);
    EXPECT_EQ(next.data.m_eStatus, CContactRemoteModel::FILE_DOWNLOADED) << "never fetched";
    EXPECT_EQ(Status(""), CContactRemoteModel::FILE_DOWNLOAD_NO_NEED);
    // Entries are keyed below the page.
    const std::string firstEntry = Node(top).children[2];
    EXPECT_EQ(firstEntry.rfind(top + "<Index>", 0), 0u) << firstEntry;
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(Url("more.xml")), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
    EXPECT_EQ(Status(Url("p2.xml")), CContactRemoteModel::FILE_DOWNLOADED);
}

// The children sort by the whole name as std::string orders it (bytes as
// unsigned), equal names in document order, also where names share their
// first 8 or 16 bytes or one begins another.
TEST_F(RemoteParserTest, EntriesSortByTheirWholeNameInByteOrder)
{
    const std::vector<std::string> names = {
        "Smith, Alexandra Mary",  "Smith, Alexandra Mar", "Smith, Alexandra Marz", "Smith, Alexandra",
        "Smith, Alexandr",        "Smith, A",             "Smith, ,",             "Smith,",
        "smith",                  "Smith, Alexandra Mary", "\xc3\x89mile",     "Emile",
        "\xc3\x89",               "Zz",                   "Smith, Alexandra Mary Ann", "Smith, Alexandra",
        "0123456789abcdef",       "0123456789abcdeg",     "0123456789abcdef0",    "0123456789abcde",
        "Ab",                     "A",                    "~",                    "\x7f"};
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    std::vector<std::pair<std::string, int>> expected;
    for (size_t i = 0; i < names.size(); ++i) {
        entries.push_back({names[i], {std::to_string(i)}});
        expected.push_back({names[i], static_cast<int>(i)});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> order;
    for (const auto& e : expected) {
        order.push_back(e.first + "=" + std::to_string(e.second));
    }
    ASSERT_TRUE(Load(DirectoryPage(entries)));
    EXPECT_EQ(Children(top), order);
}

TEST_F(RemoteParserTest, BookPagesNameTheirMenusOnce)
{
    ASSERT_TRUE(Load("<XIPPhoneBook>"
                     "<Menu Name=\"S\"><Unit Name=\"Bo\" Phone2=\"22\"/><Unit Name=\"Al\" Phone1=\"1\" Phone3=\"3\"/></Menu>"
                     "<Menu Name=\"S\"><Unit Name=\"\" Phone1=\"5\"/></Menu>"
                     "<Menu Name=\"\"><Unit Name=\"Dropped\" Phone1=\"9\"/></Menu>"
                     "<Menu Name=\"A\"/>"
                     "<Menu><Unit Name=\"Orphan\" Phone1=\"8\"/></Menu>"
                     "</XIPPhoneBook>"));
    // Menus keep document order; the nameless one has the empty key.
    EXPECT_THAT(Children(top), ElementsAre("S", "S(1)", "A", ""));
    EXPECT_THAT(Children("S"), ElementsAre("Al=1,3", "Bo=22"));
    EXPECT_THAT(Children("S(1)"), ElementsAre("=5"));
    EXPECT_EQ(Node("S").data.m_eStatus, CContactRemoteModel::FILE_DOWNLOADED);
    EXPECT_THAT(Node("").children, IsEmpty()) << "no entries under an empty key";
    EXPECT_EQ(Model()->GetEntryCount(), 3);
    EXPECT_EQ(Model()->MyFindMixedUrlTimes("S"), 2);
    EXPECT_EQ(Model()->MyFindMixedUrlTimes("T"), 0);
}

TEST_F(RemoteParserTest, HugeAndEmptyPagesStayWithinBounds)
{
    // 6000 entries: the first 5000 are kept and the page still succeeds.
    std::string entries;
    for (int i = 0; i < 6000; ++i) {
        entries += "<DirectoryEntry><Name>N" + std::to_string(i) + "</Name><Telephone>" + std::to_string(i) +
                   "</Telephone></DirectoryEntry>";
    }
    ASSERT_TRUE(Load("<IPPhoneDirectory>" + entries + "</IPPhoneDirectory>"));
    EXPECT_EQ(Model()->GetEntryCount(), 5000);
    EXPECT_EQ(Node(top).children.size(), 5000u);

    // A 1 MB name is an ordinary entry; a page without usable elements succeeds.
    const std::string top1 = Url("top1.xml");
    ASSERT_TRUE(Model()->ReloadConfigure());
    EXPECT_EQ(Model()->GetEntryCount(), 0) << "a reload drops every entry";
    const std::string big(1 << 20, 'n');
    ASSERT_TRUE(Load(DirectoryPage({{big, {"1"}}}), top1));
    ASSERT_EQ(Node(top1).children.size(), 1u);
    EXPECT_EQ(Node(Node(top1).children[0]).name.size(), big.size());
    EXPECT_TRUE(Load("<IPPhoneMenu><Nothing/></IPPhoneMenu>", Url("top2.xml")));
}

// Pages that come in any order share the 5000 entries as if charged page by
// page in slot order: each phonebook is whole or cut at its end (document
// order), whatever came first.
TEST_F(RemoteParserTest, TheEntryLimitKeepsPhonebooksInSlotOrderWholeOrCutAtTheirEnd)
{
    platform::LogCapture log;
    // count entries named prefix + 4 digits, in descending or ascending order.
    auto entries = [](const std::string& prefix, int count, bool descending) {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        char name[16];
        for (int i = 0; i < count; ++i) {
            snprintf(name, sizeof(name), "%04d", descending ? count - 1 - i : i);
            out.push_back({prefix + name, {"1"}});
        }
        return DirectoryPage(out);
    };
    // The later phonebooks first; in phonebook 0 its second page first.
    ASSERT_TRUE(Load(entries("C", 100, false), Url("top2.xml")));
    ASSERT_TRUE(Load(entries("B", 3000, false), Url("top1.xml")));
    ASSERT_TRUE(Load(MenuPage({{"M1", Url("m1.xml")}, {"M2", Url("m2.xml")}})));
    ASSERT_TRUE(Load(entries("Y", 3000, true), Url("m2.xml")));
    EXPECT_EQ(Model()->GetEntryCount(), 5000);
    EXPECT_EQ(Node(Url("top1.xml")).children.size(), 2000u);
    EXPECT_THAT(Node(Url("top2.xml")).children, IsEmpty());
    ASSERT_TRUE(Load(entries("X", 3000, false), Url("m1.xml")));

    EXPECT_EQ(Model()->GetEntryCount(), 5000);
    EXPECT_EQ(Node(Url("m1.xml")).children.size(), 3000u);
    // The second page keeps its first 2000 entries (Y2999 down to Y1000),
    // listed in name order.
    const std::vector<std::string> kept = Children(Url("m2.xml"));
    ASSERT_EQ(kept.size(), 2000u);
    EXPECT_EQ(kept.front(), "Y1000=1");
    EXPECT_EQ(kept.back(), "Y2999=1");
    EXPECT_THAT(Node(Url("top1.xml")).children, IsEmpty());
    size_t lines = 0;
    for (const platform::LogCapture::Line& line : log.lines()) {
        lines += line.text.find("entries, the rest dropped") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1u) << "one line per refresh";
}

TEST_F(RemoteParserTest, AtMostTwoThousandPagesAreFetched)
{
    platform::LogCapture log;
    std::vector<std::pair<std::string, std::string>> menus;
    for (int i = 0; i < 10000; ++i) {
        menus.push_back({"M" + std::to_string(i), Url("m" + std::to_string(i) + ".xml")});
    }
    ASSERT_TRUE(Load(MenuPage(menus)));
    EXPECT_EQ(Node(top).children.size(), 10000u);
    EXPECT_EQ(CountInStatus(CContactRemoteModel::FILE_DOWNLOAD_NO_NEED), 8000);
    size_t lines = 0;
    for (const platform::LogCapture::Line& line : log.lines()) {
        lines += line.text.find("pages, the rest not fetched") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1u);
    ASSERT_TRUE(WaitIdle(120000));
    EXPECT_EQ(CountInStatus(CContactRemoteModel::FILE_DOWNLOAD_FAIL), 2000);
    EXPECT_THAT(PageFiles(), IsEmpty());
}

}  // namespace
}  // namespace remotetest
