// The remote phonebook model against servers on 127.0.0.1: every linked page
// fetched down to level 4, cancelling, refreshing one or all phonebooks,
// the notifications to the screens, search phonebooks, FTP and TFTP pages,
// links that are not fetched, the paging loader, and a big page parsed on
// the worker while the main thread reads and refreshes.
#include <gmock/gmock.h>

#include <chrono>
#include <list>
#include <regex>

#include "platform/log_capture.h"
#include "remote_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace remotetest {
namespace {

class RemoteModelTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        TA_START_SERVER(http.Start(why_));
    }
    std::string Page(const std::string& name) const { return http.Url("/files/" + name); }
    // Paths of the requests the server got, in order.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> out;
        static const std::regex path("\"path\": \"([^\"]*)\"");
        for (const std::string& line : http.Requests()) {
            std::smatch m;
            if (std::regex_search(line, m, path)) {
                out.push_back(m[1]);
            }
        }
        return out;
    }
    int Requests(const std::string& path) const
    {
        int n = 0;
        for (const std::string& p : Paths()) {
            n += p == path ? 1 : 0;
        }
        return n;
    }
    bool WaitRequest(const std::string& path) const
    {
        return platform::pumpUntil([&] { return Requests(path) > 0; }, kWaitMs);
    }
    bool WaitLog(const std::string& text) const
    {
        return platform::pumpUntil([&] { return log.contains(text); }, kWaitMs);
    }
    void Release(const std::string& name) { http.AddFile("release-" + name, ""); }

    tatest::HttpServer http;
    platform::LogCapture log;
};

TEST_F(RemoteModelTest, LinkedPagesAreFetchedDownToLevelFour)
{
    for (int i = 1; i <= 6; ++i) {
        http.AddFile("c" + std::to_string(i) + ".xml",
                     MenuPage({{"Next", Page("c" + std::to_string(i + 1) + ".xml")}}, "Level " + std::to_string(i)));
    }
    WriteList({{"Chain", Page("c1.xml")}});
    ASSERT_EQ(Status(Page("c1.xml")), CContactRemoteModel::FILE_DOWNLOADING);
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_DOWNLOADING), ElementsAre(0));
    ASSERT_TRUE(WaitStatus(Page("c5.xml"), CContactRemoteModel::FILE_DOWNLOAD_OVER_LEVEL));
    ASSERT_TRUE(WaitIdle());
    for (int i = 1; i <= 4; ++i) {
        const NodeInfo node = Node(Page("c" + std::to_string(i) + ".xml"));
        EXPECT_EQ(node.data.m_nLevel, i);
        EXPECT_EQ(node.data.m_eStatus, CContactRemoteModel::FILE_DOWNLOADED) << i;
        EXPECT_EQ(node.data.m_strTitle, "Level " + std::to_string(i));
    }
    EXPECT_EQ(Node(Page("c5.xml")).data.m_nLevel, 5);
    EXPECT_THAT(Paths(), ElementsAre("/files/c1.xml", "/files/c2.xml", "/files/c3.xml", "/files/c4.xml"));
    EXPECT_THAT(PageFiles(), IsEmpty());
    EXPECT_EQ(Model()->GetPageStatus(), CContactRemoteModel::FILE_DOWNLOAD_READY) << "pages leave paging alone";
}

TEST_F(RemoteModelTest, APageLinkedTwiceIsFetchedOnceUnderItsFirstMenu)
{
    http.AddFile("top.xml", MenuPage({{"A", Page("x.xml")}, {"B", Page("x.xml")}}));
    http.AddFile("x.xml", DirectoryPage({{"Ann", {"100"}}}));
    WriteList({{"Top", Page("top.xml")}});
    ASSERT_TRUE(WaitStatus(Page("x.xml"), CContactRemoteModel::FILE_DOWNLOADED));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Node(Page("top.xml")).children, std::vector<std::string>{Page("x.xml")});
    EXPECT_EQ(Node(Page("x.xml")).name, "A");
    EXPECT_EQ(Requests("/files/x.xml"), 1);
    ASSERT_EQ(Node(Page("x.xml")).children.size(), 1u);
    EXPECT_EQ(Node(Node(Page("x.xml")).children[0]).numbers, std::list<std::string>{"100"});
}

TEST_F(RemoteModelTest, ACancelledPageIsNeitherParsedNorMarkedDone)
{
    http.AddFile("top.xml", MenuPage({{"Slow", http.Url("/held/slow.xml")}}));
    http.AddFile("slow.xml", DirectoryPage({{"Ann", {"100"}}}));
    WriteList({{"Top", Page("top.xml")}});
    ASSERT_EQ(Status(Page("top.xml")), CContactRemoteModel::FILE_DOWNLOADING);
    const std::string slow = http.Url("/held/slow.xml");
    ASSERT_TRUE(WaitRequest("/held/slow.xml"));
    // The menu's links are fetched while it is parsed on the worker; its own
    // result reaches the main thread after that.
    ASSERT_TRUE(WaitStatus(Page("top.xml"), CContactRemoteModel::FILE_DOWNLOADED));
    EXPECT_FALSE(Model()->CancelDownload("http://no-such-node/"));
    EXPECT_TRUE(Model()->CancelDownload(""));
    EXPECT_EQ(Status(slow), CContactRemoteModel::FILE_DOWNLOAD_CANCELED);
    EXPECT_EQ(Status(Page("top.xml")), CContactRemoteModel::FILE_DOWNLOADED) << "only menus are cancelled";
    Release("slow.xml");
    ASSERT_TRUE(WaitLog("remote page failed (80): " + slow));
    EXPECT_EQ(Status(slow), CContactRemoteModel::FILE_DOWNLOAD_CANCELED);
    EXPECT_THAT(Node(slow).children, IsEmpty());
    // The page file goes once the worker has handed its result back, which may be just after the log line.
    EXPECT_TRUE(platform::pumpUntil([&] { return PageFiles().empty(); }, kWaitMs));
}

TEST_F(RemoteModelTest, RefreshingOnePhonebookFetchesItsFirstPageAgain)
{
    http.AddFile("staff.xml", DirectoryPage({{"Ann", {"100"}}}));
    WriteList({{"Staff", Page("staff.xml")}, {"Gone", http.Url("/status/404")}});
    ASSERT_TRUE(WaitIdle());
    const std::string gone = http.Url("/status/404");
    EXPECT_EQ(Status(gone), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
    // The download's own error is kept for the log and the completion.
    EXPECT_TRUE(log.contains("remote page failed (404): " + gone));
    std::list<std::string> failed;
    Model()->GetFailedMissonList(&failed);
    EXPECT_THAT(failed, ElementsAre(gone));

    // An entry's key refreshes the phonebook that holds it.
    const std::string entry = Node(Page("staff.xml")).children.at(0);
    platform::clearNotifications();
    EXPECT_EQ(Model()->ReDownload(entry), CContactRemoteModel::FILE_DOWNLOADING);
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_DOWNLOADING), ElementsAre(0));
    EXPECT_EQ(Status(entry), -1) << "the old entries are dropped";
    ASSERT_TRUE(WaitStatus(Page("staff.xml"), CContactRemoteModel::FILE_DOWNLOADED));
    EXPECT_EQ(Requests("/files/staff.xml"), 2);
    EXPECT_EQ(Model()->GetEntryCount(), 1);

    // A failed phonebook is tried again.
    EXPECT_EQ(Model()->ReDownload(gone), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Requests("/status/404"), 2);
    EXPECT_EQ(Status(gone), CContactRemoteModel::FILE_DOWNLOAD_FAIL);

    EXPECT_EQ(Model()->ReDownload(""), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
}

TEST_F(RemoteModelTest, APhonebookStillDownloadingIsNotFetchedTwice)
{
    http.AddFile("held.xml", DirectoryPage({{"Ann", {"100"}}}));
    const std::string held = http.Url("/held/held.xml");
    WriteList({{"Held", held}});
    ASSERT_EQ(Status(held), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitRequest("/held/held.xml"));
    platform::clearNotifications();
    EXPECT_EQ(Model()->ReDownload(held), CContactRemoteModel::FILE_DOWNLOADING);
    EXPECT_EQ(Model()->Update(true), CContactRemoteModel::FILE_DOWNLOADING);
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_DOWNLOADING), ElementsAre(0, 0));
    Release("held.xml");
    ASSERT_TRUE(WaitStatus(held, CContactRemoteModel::FILE_DOWNLOADED));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Requests("/held/held.xml"), 1);
    EXPECT_EQ(Model()->GetEntryCount(), 1);
}

TEST_F(RemoteModelTest, AReloadDropsTheAnswersOfEarlierDownloads)
{
    http.AddFile("held.xml", DirectoryPage({{"Ann", {"100"}}}));
    const std::string held = http.Url("/held/held.xml");
    WriteList({{"Held", held}});
    ASSERT_EQ(Status(held), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitRequest("/held/held.xml"));
    ASSERT_TRUE(Model()->ReloadConfigure());
    ASSERT_TRUE(platform::pumpUntil([&] { return Requests("/held/held.xml") == 2; }, kWaitMs));
    Release("held.xml");
    ASSERT_TRUE(WaitLog("old page not parsed"));
    ASSERT_TRUE(WaitStatus(held, CContactRemoteModel::FILE_DOWNLOADED));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Model()->GetEntryCount(), 1) << "the entries of one answer only";
    EXPECT_EQ(Node(held).children.size(), 1u);
    // The dropped download's file goes when its result comes back, which can be after the model is idle.
    EXPECT_TRUE(platform::pumpUntil([&] { return PageFiles().empty(); }, kWaitMs));
}

// A refresh while a linked page downloads: the refresh drops the page's node,
// the phonebook's new answer adds it again and downloads it anew; the old
// answer is dropped, so the page lists its entries once.
TEST_F(RemoteModelTest, ARefreshWhileALinkedPageDownloadsListsItsEntriesOnce)
{
    http.AddFile("top.xml", MenuPage({{"Slow", http.Url("/held/slow.xml")}}));
    http.AddFile("slow.xml", DirectoryPage({{"Ann", {"100"}}, {"Bob", {"200"}}}));
    const std::string slow = http.Url("/held/slow.xml");
    WriteList({{"Top", Page("top.xml")}});
    ASSERT_EQ(Status(Page("top.xml")), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitRequest("/held/slow.xml"));
    ASSERT_TRUE(WaitStatus(Page("top.xml"), CContactRemoteModel::FILE_DOWNLOADED));
    EXPECT_EQ(Model()->Update(true), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(platform::pumpUntil([&] { return Requests("/held/slow.xml") == 2; }, kWaitMs));
    Release("slow.xml");
    // The old job's answer is dropped unparsed; the new one is the page.
    ASSERT_TRUE(WaitLog("remote page overtaken, answer dropped: " + slow));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(log.contains("remote page overtaken, not parsed: " + slow));
    EXPECT_EQ(Status(slow), CContactRemoteModel::FILE_DOWNLOADED);
    EXPECT_EQ(Node(slow).children.size(), 2u);
    EXPECT_EQ(Model()->GetEntryCount(), 2);
    EXPECT_TRUE(platform::pumpUntil([&] { return PageFiles().empty(); }, kWaitMs));
}

// The model goes (as at exit) while a page is still downloading: the page is
// not parsed, and the job, with its page file, is freed once its worker is
// done with it.
TEST_F(RemoteModelTest, APageStillDownloadingWhenTheModelGoesIsFreed)
{
    http.AddFile("held.xml", DirectoryPage({{"Ann", {"100"}}}));
    const std::string held = http.Url("/held/held.xml");
    WriteList({{"Held", held}});
    ASSERT_EQ(Status(held), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitRequest("/held/held.xml"));
    CContactRemoteModel::ReleaseInstance();
    WriteList({});  // the tear-down's model fetches nothing
    Release("held.xml");
    ASSERT_TRUE(WaitLog("remote phonebook gone, page not parsed"));
    EXPECT_TRUE(platform::pumpUntil([&] { return PageFiles().empty(); }, kWaitMs)) << "the job was never freed";
}

TEST_F(RemoteModelTest, WithoutNetworkNothingChanges)
{
    http.AddFile("staff.xml", DirectoryPage({{"Ann", {"100"}}}));
    WriteList({{"Staff", Page("staff.xml")}});
    ASSERT_TRUE(WaitIdle());
    SetNetwork(false);
    platform::clearNotifications();
    EXPECT_EQ(Model()->ReDownload(kRoot), NS_DIRECTORY::DIR_REMOTE_NO_NETWORK);
    EXPECT_EQ(Model()->Update(true), NS_DIRECTORY::DIR_REMOTE_NO_NETWORK);
    EXPECT_THAT(platform::notifications(), IsEmpty());
    EXPECT_EQ(Status(Page("staff.xml")), CContactRemoteModel::FILE_DOWNLOADED);
    EXPECT_EQ(Model()->GetEntryCount(), 1);
    EXPECT_EQ(Requests("/files/staff.xml"), 1);
}

TEST_F(RemoteModelTest, OnlyTheCurrentPageIsAnnounced)
{
    http.AddFile("a.xml", DirectoryPage({{"Ann", {"100"}}}));
    WriteList({{"A", Page("a.xml")}, {"B", http.Url("/status/404")}});
    SetNetwork(false);
    Model()->SetCurrentUrl(http.Url("/status/404"));
    SetNetwork(true);
    platform::clearNotifications();
    EXPECT_EQ(Model()->Update(true), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGE_LOADED), ElementsAre(1)) << "B failed, A is not shown";

    Model()->SetCurrentUrl(Page("a.xml"));
    platform::clearNotifications();
    EXPECT_EQ(Model()->Update(false), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGE_LOADED), ElementsAre(0));
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_DOWNLOADING), ElementsAre(0));

    // Nothing configured: a refresh of all starts nothing.
    WriteList({});
    ASSERT_TRUE(Model()->ReloadConfigure());
    platform::clearNotifications();
    EXPECT_EQ(Model()->Update(true), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGE_LOADED), ElementsAre(0));
}

TEST_F(RemoteModelTest, ASearchPhonebookIsFetchedOnlyWithItsKey)
{
    const std::string cut = http.Url("/echo/search.php");
    WriteList({{"Find", cut + "?key=#SEARCH&mac=#MAC&ip=#IP&again=#IP"}});
    EXPECT_EQ(Status(cut), CContactRemoteModel::FILE_DOWNLOADED) << "not fetched at start";
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Paths(), IsEmpty());

    // The key cannot add parameters: it is percent-encoded.
    Model()->SetSearchKey("a b&c+d");
    EXPECT_EQ(Model()->ReDownload(cut), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitStatus(cut, CContactRemoteModel::FILE_DOWNLOADED));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Node(cut).children.size(), 1u);
    EXPECT_EQ(Node(Node(cut).children[0]).name, "key=a%20b%26c+d&mac=00-15-65-A1-B2-C3&ip=10.0.0.7&again=10.0.0.7");

    // A refresh of all leaves it unfetched again, without its old answer.
    EXPECT_EQ(Model()->Update(true), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
    EXPECT_EQ(Status(cut), CContactRemoteModel::FILE_DOWNLOADED);
    EXPECT_THAT(Node(cut).children, IsEmpty());
    EXPECT_EQ(Requests("/echo/search.php?key=a%20b%26c+d&mac=00-15-65-A1-B2-C3&ip=10.0.0.7&again=10.0.0.7"), 1);
}

TEST_F(RemoteModelTest, FtpAndTftpPagesAreFetchedOtherLinksAreNot)
{
    tatest::FtpServer ftp;
    TA_START_SERVER(ftp.Start("alice", "secret-pw", why_));
    tatest::TftpServer tftp;
    TA_START_SERVER(tftp.Start(why_));
    const std::string tftpPage = "tftp://127.0.0.1:" + std::to_string(tftp.Port()) + "/" + tftp.UrlPath("dir.xml");
    tftp.AddFile("dir.xml", DirectoryPage({{"Tom", {"300"}}}));
    ftp.AddFile("menu.xml", MenuPage({{"Local", "file:///etc/passwd"}, {"Tftp", tftpPage}, {"Dict", "dict://127.0.0.1/"}}));
    const std::string ftpPage = "ftp://alice:secret-pw@127.0.0.1:" + std::to_string(ftp.Port()) + "/menu.xml";
    WriteList({{"Ftp", ftpPage}});
    ASSERT_TRUE(WaitStatus(tftpPage, CContactRemoteModel::FILE_DOWNLOADED));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(ftpPage), CContactRemoteModel::FILE_DOWNLOADED);
    EXPECT_EQ(Status("file:///etc/passwd"), CContactRemoteModel::FILE_DOWNLOAD_NO_NEED);
    EXPECT_EQ(Status("dict://127.0.0.1/"), CContactRemoteModel::FILE_DOWNLOAD_NO_NEED);
    EXPECT_EQ(Model()->GetEntryCount(), 1);
    EXPECT_TRUE(log.contains("link not fetched: file:///etc/passwd"));
    EXPECT_FALSE(log.contains("secret-pw")) << "credentials in a URL are never logged";
}

TEST_F(RemoteModelTest, PagingPagesFillThePagingList)
{
    WriteList({});
    http.AddFile("page2.xml", DirectoryPage({{"Ann", {"100"}}, {"", {"1"}}},
                                            "<MenuItem><Item>previous-page</Item><URL>p1</URL></MenuItem>"
                                            "<MenuItem><Item>next-page</Item><URL>p3</URL></MenuItem>"
                                            "<MenuItem><Item>next-page</Item></MenuItem>"));
    http.AddFile("broken.xml", "<IPPhoneMenu/>");
    EXPECT_FALSE(Model()->ReqPagingList(true));
    EXPECT_EQ(Model()->MyExecLoadPaging("", false), CContactRemoteModel::FILE_DOWNLOAD_FAIL);

    EXPECT_EQ(Model()->MyExecLoadPaging(Page("page2.xml"), false), CContactRemoteModel::FILE_DOWNLOADING);
    EXPECT_EQ(Model()->GetPageStatus(), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(platform::pumpUntil([] { return !Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGING_LOADED).empty(); }));
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGING_LOADED), ElementsAre(0));
    EXPECT_EQ(Model()->GetPageStatus(), CContactRemoteModel::FILE_DOWNLOADED);
    EXPECT_EQ(Model()->GetPagingListSize(), 3u) << "Ann and the two paging keys with URLs";
    EXPECT_EQ(Model()->GetPreviousPageUrl(), "p1");
    EXPECT_EQ(Model()->GetNextPageUrl(), "p3");
    EXPECT_EQ(Model()->GetCurrentUrl(), Page("page2.xml"));

    // A page without a directory root fails, and the list starts empty.
    platform::clearNotifications();
    EXPECT_EQ(Model()->MyExecLoadPaging(Page("broken.xml"), false), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(platform::pumpUntil([] { return !Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGING_LOADED).empty(); }));
    EXPECT_THAT(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_PAGING_LOADED), ElementsAre(1));
    EXPECT_EQ(Model()->GetPageStatus(), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
    EXPECT_EQ(Model()->GetPagingListSize(), 0u);
    EXPECT_EQ(Model()->GetNextPageUrl(), "");
}

// The main thread lists and refreshes while a big page is parsed on the
// worker: every read sees a consistent tree.
TEST_F(RemoteModelTest, ConcurrentReadsWhileABigPageIsParsed)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    for (int i = 0; i < 4990; ++i) {
        entries.push_back({"N" + std::to_string(i), {std::to_string(1000 + i)}});
    }
    http.AddFile("big.xml", DirectoryPage(entries));
    http.AddFile("small.xml", DirectoryPage({{"Sam", {"1"}}}));
    WriteList({{"Big", Page("big.xml")}, {"Small", Page("small.xml")}});
    size_t seen = 0;
    int refreshes = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (Status(Page("big.xml")) != CContactRemoteModel::FILE_DOWNLOADED) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the big page never came";
        const NodeInfo big = Node(Page("big.xml"));
        ASSERT_GE(big.children.size(), seen) << "entries only come";
        seen = big.children.size();
        if (!big.children.empty()) {
            EXPECT_EQ(Node(big.children.back()).parent, Page("big.xml"));
        }
        std::list<std::string> failed;
        Model()->GetFailedMissonList(&failed);
        EXPECT_THAT(failed, IsEmpty());
        EXPECT_LE(Model()->GetEntryCount(), 4991);
        if (Model()->ReDownload(Page("small.xml")) == CContactRemoteModel::FILE_DOWNLOADING) {
            ++refreshes;
        }
        platform::pumpMainQueue();
        ASSERT_NE(Status(Page("big.xml")), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
    }
    ASSERT_TRUE(WaitIdle());
    EXPECT_GT(refreshes, 0);
    EXPECT_EQ(Node(Page("big.xml")).children.size(), 4990u);
    EXPECT_EQ(Node(Page("small.xml")).children.size(), 1u);
    EXPECT_EQ(Model()->GetEntryCount(), 4991);
}

}  // namespace
}  // namespace remotetest
