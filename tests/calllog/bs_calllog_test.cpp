// The server call log against an XSI server on 127.0.0.1
// (tests/data/calllog_xsi_server.py, started and stopped by the tests): the
// configured lists and their addresses, downloads with both log-in modes,
// answers that are not call logs, refused credentials, cancelling, two lists
// at once, the 2323 notifications, and the configuration-change handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <cstring>
#include <ctime>

#include "CallLog/BSCallLogModel.h"
#include "CallLog/CallLogMessage.h"
#include "Setting/setting_api.h"
#include "calllog_fixture.h"
#include "config/configParser.h"
#include "local_servers.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "ui/framework.h"
#include "xsi_password_masking.h"

using calllogtest::CallLogTest;
using calllogtest::Status;
using NS_CALLLOG::CBSCallLogModel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

const char* const kUser = "alice@xsi.example";
// Bound for waits on the python3 server: generous, as a sanitizer build on a
// busy machine can be slow to start it and to download.
const int kServerWaitMs = 30000;

// The XSI server, serving the folder of the test's user.
class XsiServer : public tatest::XsiServer {
public:
    void Put(const std::string& name, const std::string& content) const { tatest::XsiServer::Put(kUser, name, content); }
    void Remove(const std::string& name) const { tatest::XsiServer::Remove(kUser, name); }
    std::string Requests() const { return RequestLog(); }
};

// The texts go in as they are, without XML escaping, so a name or number holding "<" or "&" would
// break the document. Country code "1" is the default that the detail checks expect.
std::string Entry(const std::string& name, const std::string& number, const std::string& time,
                  const std::string& country = "1")
{
    return "<callLogsEntry><countryCode>" + country + "</countryCode><phoneNumber>" + number +
           "</phoneNumber><name>" + name + "</name><time>" + time + "</time></callLogsEntry>";
}

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The model is a singleton that outlives each test, so SetUp and TearDown both clear its cached
// lists. Tests follow one pattern: put files on the server, call Request to start a download, pump
// the loop in WaitLoaded until the notification comes, then call Request again to read the page.
class BSCallLogTest : public CallLogTest {
protected:
    void SetUp() override
    {
        CallLogTest::SetUp();
        platform::ui::setMenuTitleManagerPresent(true);
        std::string why;
        const tatest::StartResult started = server.Start(why);
        // A server that cannot be had on this machine skips the test, while one that is there but
        // does not start fails it in the assertion below.
        if (started == tatest::kMissing) {
            GTEST_SKIP() << why;
        }
        ASSERT_EQ(started, tatest::kStarted) << why;
        // This must follow the server start, because the configured address contains the port that
        // the server reports.
        Configure(false);
        model()->MyClearMap();
        // An empty display name brings back the default title, which the message tests compare
        // literally.
        model()->SetBSCallLogDisplayName("");
        // WaitLoaded counts notifications from this point on, so leftovers of an earlier test
        // would be taken for the first answers of this one.
        platform::clearNotifications();
    }
    // The wait compares two log counts, jobs let go and downloads started, and comes before the
    // server stops so that running jobs can still be answered. With no download started both
    // counts are 0 and there is nothing to wait for. The result of the wait is not checked, so a
    // timeout here does not fail the test.
    void TearDown() override
    {
        // Downloads still running finish before the next test: every job
        // started comes back and is let go.
        platform::pumpUntil([this] { return Count("chObject, delete object") >= Count("CallLog: ExecDownload"); },
                            kServerWaitMs);
        model()->MyClearMap();
        server.Stop();
        CallLogTest::TearDown();
    }
    static CBSCallLogModel* model() { return CBSCallLogModel::GetInstance(); }
    // Log lines of this test that hold the text.
    size_t Count(const std::string& text) const
    {
        size_t n = 0;
        for (const platform::LogCapture::Line& line : testLog.lines()) {
            // A line counts once however often it holds the text, so the sums in TearDown stand
            // for log lines, not for occurrences.
            n += line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // The XSI settings of line 0 and the server lists read again.
    void Configure(bool sipAuth, const std::string& port = "")
    {
        configParser_SetConfigInt("NetworkCalllogSwitch", 1);
        configParser_SetConfigInt("BSFTActive", 1);
        configParser_SetConfigInt("AllowSipAuth", sipAuth ? 1 : 0);
        SetLine("AccountBroadsoftXSIUserID", kUser);
        SetLine("AccountUserName", "100");
        SetLine("AccountPassword", "sip-secret");
        SetLine("AccountBroadsoftXSIPassword", "xsi-secret");
        SetLine("AccountBroadsoftXSIHostAddr", "127.0.0.1");
        SetLine("AccountBroadsoftXSIPort", port.empty() ? std::to_string(server.Port()) : port);
        SetLine("AccountBroadsoftXSIServerType", "http");
        // The calls above only store settings. The model builds its lists and addresses from them
        // here, so a test that changes a setting later has to reload again.
        model()->ReloadBSCallLogConfig();
    }
    static void SetLine(const char* key, const std::string& value)
    {
        configParser_SetConfigString(configParser_GetAccountConfigName(key, 0).c_str(), value.c_str());
    }
    // List numbers in actions start at 1, while the model's configuration indexes start at 0: list
    // 1 is index 0 (all calls), 2 is placed, 3 is missed and 4 is received.
    static std::string Action(int list) { return "OpenSubPage(broadsoft_calllog_" + std::to_string(list) + ")"; }
    // The return value is the state at the time of the call. The first request for a list normally
    // gives DOWNLOADING, and a later one gives READY and fills the page. Without a page the lines
    // go into a local one and are dropped; reload asks for a new download even if the list is
    // already loaded.
    static int Request(int list, CallLogSimpleListData* page = nullptr, bool reload = false)
    {
        CallLogSimpleListData local;
        return model()->GetLogListByClickAction(page != nullptr ? page : &local, Action(list), "", reload);
    }
    // Waits for the n-th notification 2323; its result and address.
    static bool WaitLoaded(size_t n, int* result = nullptr, std::string* address = nullptr)
    {
        auto loaded = [] {
            std::vector<platform::Notification> out;
            for (const platform::Notification& note : platform::notifications()) {
                if (note.id == NS_CALLLOG::BSCALLLOG_MSG_LIST_LOADED) {
                    out.push_back(note);
                }
            }
            return out;
        };
        if (!platform::pumpUntil([&] { return loaded().size() >= n; }, kServerWaitMs)) {
            return false;
        }
        const platform::Notification note = loaded()[n - 1];
        if (result != nullptr) {
            *result = static_cast<int>(note.lParam);
        }
        // The address is copied by its stored size, so the terminating zero byte that comes with
        // it becomes part of the string.
        if (address != nullptr) {
            *address = std::string(reinterpret_cast<const char*>(note.data.data()), note.data.size());
        }
        return true;
    }
    // Each line becomes "name/type", where type 1 is placed, 2 is received and 3 is missed. A
    // received call shown as In gives "In/2".
    static std::vector<std::string> Lines(const CallLogSimpleListData& page)
    {
        std::vector<std::string> out;
        for (const CallLogSimpleData& line : page.m_listData) {
            out.push_back(line.m_strName + "/" + std::to_string(line.m_nType));
        }
        return out;
    }
    std::string Base() const
    {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/com.broadsoft.xsi-actions/v2.0/user/" +
               kUser + "/directories/CallLogs/";
    }

    // It captures from the construction of the fixture, so that the counts in TearDown cover the
    // whole test. Tests that need only the lines from a certain point on open a second capture of
    // their own.
    platform::LogCapture testLog;
    XsiServer server;
};

TEST_F(BSCallLogTest, ListsFollowTheConfiguration)
{
    ASSERT_EQ(model()->GetTotalConfigurableItemCount(), 4);
    const char* names[] = {"All Calllog", "Placed Calllog", "Missed Calllog", "Received Calllog"};
    const char* tails[] = {"", "Placed", "Missed", "Received"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model()->GetConfiguredItemName(i), names[i]);
        EXPECT_EQ(model()->GetConfigDataByIndex(i)->m_strUrl, Base() + tails[i]);
    }
    // Valid indexes are 0 to 3; one past the end and a negative one both give a null pointer.
    EXPECT_EQ(model()->GetConfigDataByIndex(4), nullptr);
    EXPECT_EQ(model()->GetConfigDataByIndex(-1), nullptr);
    EXPECT_TRUE(CallLog_IsBroadSoftCallLogConfigured());
    EXPECT_TRUE(CallLog_IsOtherLocalCallLogConfigured());

    // With an empty port the address has no ":port" part at all, rather than a colon with nothing
    // behind it.
    SetLine("AccountBroadsoftXSIPort", "");
    model()->ReloadBSCallLogConfig();
    EXPECT_EQ(model()->GetConfigDataByIndex(2)->m_strUrl,
              std::string("http://127.0.0.1/com.broadsoft.xsi-actions/v2.0/user/") + kUser +
                  "/directories/CallLogs/Missed");

    BroadSoftConfigItem renamed;
    renamed.m_strDisplayName = "Mine";
    // The whole record is replaced, not just its name. The new record has an empty address, so
    // list 2, which is index 1, can no longer be requested.
    model()->SetConfigDataByIndex(1, renamed);
    // Index 9 is outside the four lists and has to be ignored; the request for list 3 below shows
    // that its record is still usable.
    model()->SetConfigDataByIndex(9, renamed);
    EXPECT_EQ(model()->GetConfiguredItemName(1), "Mine");
    EXPECT_EQ(Request(2), NS_CALLLOG::BSCALLLOG_LIST_NOT_CONFIGURED) << "the copied record has no address";
    // Only the immediate answer matters here. The download it starts is not awaited in the test
    // but in TearDown.
    EXPECT_EQ(Request(3), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING) << "the other lists are unchanged";

    // Each case takes away one of the three conditions, the network switch, the feature flag or
    // the host, and leaves the other two in place. Any one missing is enough to leave no lists.
    struct Case {
        int networkSwitch, bsft;
        const char* host;
    } cases[] = {{0, 1, "127.0.0.1"}, {1, 0, "127.0.0.1"}, {1, 1, ""}};
    for (const Case& c : cases) {
        configParser_SetConfigInt("NetworkCalllogSwitch", c.networkSwitch);
        configParser_SetConfigInt("BSFTActive", c.bsft);
        SetLine("AccountBroadsoftXSIHostAddr", c.host);
        model()->ReloadBSCallLogConfig();
        EXPECT_EQ(model()->GetTotalConfigurableItemCount(), 0);
        EXPECT_EQ(Request(1), NS_CALLLOG::BSCALLLOG_LIST_NOT_CONFIGURED);
        EXPECT_FALSE(CallLog_IsBroadSoftCallLogConfigured());
    }
}

TEST_F(BSCallLogTest, RequestsRefusedBeforeAnyDownload)
{
    // A missing page or an empty action is refused outright. An action that is well formed but
    // names no server list, such as a local list or number 5 of four, gives NOT_CONFIGURED
    // instead.
    EXPECT_EQ(model()->GetLogListByClickAction(nullptr, Action(1), "", false), NS_CALLLOG::BSCALLLOG_LIST_REFUSED);
    CallLogSimpleListData page;
    EXPECT_EQ(model()->GetLogListByClickAction(&page, "", "", false), NS_CALLLOG::BSCALLLOG_LIST_REFUSED);
    EXPECT_EQ(model()->GetLogListByClickAction(&page, "OpenSubPage(call_log_1)", "", false),
              NS_CALLLOG::BSCALLLOG_LIST_NOT_CONFIGURED);
    EXPECT_EQ(Request(5), NS_CALLLOG::BSCALLLOG_LIST_NOT_CONFIGURED);
    // The device file now reports no network. List 3 is configured, so the request gets past the
    // earlier checks and ends at this one.
    root.write("/config/system/device.ini", "[net]\nnetwork_ready = 0\ncable = 0\n");
    EXPECT_EQ(Request(3), NS_CALLLOG::BSCALLLOG_LIST_NO_NETWORK);
    // An empty request log shows that none of these calls got as far as the server.
    EXPECT_EQ(server.Requests(), "");
    EXPECT_FALSE(model()->CancelDownload()) << "nothing cached for the list";
}

//  phone                      XSI server              screens
//  GET .../CallLogs/Missed -->
//                          <-- 200 missed list
//  ------------------------------------------------> 2323 (1, address)
//  (request again: page, local missed notices read)
TEST_F(BSCallLogTest, MissedListDownloadsThenPages)
{
    // The local call leaves one notice. It has to survive the download and go only when the loaded
    // list is read as a page, so the notices are checked at each of these stages.
    ASSERT_EQ(Add(3, 10, "555"), 0);
    ASSERT_EQ(Notices(), std::vector<Status>{Status(12, "1")});
    // The three entries cover a real name, the placeholder unAVAILABLE in mixed case and an empty
    // name; the last two are shown by their numbers. The times are deliberately not newest first:
    // sorted, 2002 would come before Bob, and the page from index 1 would start with Bob instead
    // of 2002.
    server.Put("Missed.xml", std::string(kXmlHead) + "<missed xmlns=\"http://schema.broadsoft.com/xsi\">" +
                                 Entry("Bob", "2001", "2024-05-01T10:00:00.000+02:00") +
                                 Entry("unAVAILABLE", "2002", "2024-05-02T10:00:00.000+02:00") +
                                 Entry("", "2003", "2024-04-01T09:00:00Z") + "</missed>");
    platform::LogCapture log;
    EXPECT_EQ(Request(3), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    EXPECT_EQ(Request(3), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING) << "one download at a time";
    int result = -1;
    std::string address;
    ASSERT_TRUE(WaitLoaded(1, &result, &address));
    EXPECT_EQ(result, 1);
    // The zero byte is added as a one-character string, because appending the literal "\0" would
    // add nothing.
    EXPECT_EQ(address, Base() + "Missed" + std::string(1, '\0'));
    EXPECT_TRUE(log.contains("Using number 2002 instead of unAVAILABLE"));
    EXPECT_TRUE(log.contains("CallLog: ExecDownload localPath[/tmp/BroadSoftCallLog"));
    EXPECT_TRUE(log.contains("XSI credentials go without TLS"));
    EXPECT_FALSE(log.contains("xsi-secret")) << "the password never reaches the log";
    EXPECT_EQ(Notices(), std::vector<Status>{Status(12, "1")}) << "the download alone reads nothing";

    CallLogSimpleListData page;
    // Five lines are asked for from index 1 of a list of three, so the page is cut to the two that
    // remain, while the total still counts all three.
    page.m_nIndexFrom = 1;
    page.m_nCount = 5;
    EXPECT_EQ(Request(3, &page), NS_CALLLOG::BSCALLLOG_LIST_READY);
    EXPECT_THAT(Lines(page), ElementsAre("2002/3", "2003/3")) << "a single list keeps the server's order";
    EXPECT_EQ(page.m_nTotalCount, 3);
    // The page line carries the number in its name and leaves the number field empty; the full
    // number comes from the detail record.
    EXPECT_EQ(page.m_listData.front().m_strNumber, "");
    // 1711962000 is 2024-04-01T09:00:00Z, the time of entry 2003.
    EXPECT_EQ(page.m_listData.back().m_nTime, 1711962000);
    // Shown through the settings' time texts: the date-and-time formats.
    platform::setLocalTime(1711962000 + 60);
    configParser_SetConfigInt("LocalTimeTimeFormatType", 1);
    const time_t entryTime = 1711962000;
    struct tm local;
    // The expected clock text is computed in the zone of the machine, so the test does not depend
    // on where it runs. The result stays in this local struct for the date check further down.
    ASSERT_NE(localtime_r(&entryTime, &local), nullptr);
    char clock[8];
    std::strftime(clock, sizeof(clock), "%H:%M", &local);
    EXPECT_EQ(Setting_CallLogTime2String(page.m_listData.back().m_nTime, " "), std::string("Today ") + clock);
    // Thirty days later the call is no longer from today, so the text changes from "Today" and a
    // clock time to a date.
    platform::setLocalTime(1711962000 + 30 * 86400);
    configParser_SetConfigInt("LocalTimeDateFormatType", 5);
    EXPECT_EQ(Setting_CallLogTime2String(page.m_listData.back().m_nTime, " "),
              local.tm_mday == 1 ? "01 Apr 2024" : "31 Mar 2024");
    EXPECT_THAT(Notices(), IsEmpty()) << "the missed list of the server reads the local missed calls";

    CallLogDetailData detail;
    // The detail call takes no list number and answers for the list requested last. Its index
    // counts from the start of the whole list, not of the page: 0 is Bob although the page began
    // at 1. Indexes 3 and -1 are outside the three entries and fail, as does a null record.
    ASSERT_TRUE(model()->GetLogDetailByIndex(&detail, 0));
    EXPECT_EQ(detail.m_strName, "Bob");
    EXPECT_EQ(detail.m_strNumber, "2001");
    EXPECT_EQ(detail.m_strTime, "2024-05-01T10:00:00.000+02:00");
    EXPECT_EQ(detail.m_strCountryCode, "1");
    EXPECT_EQ(detail.m_nType, 3);
    EXPECT_FALSE(model()->GetLogDetailByIndex(&detail, 3));
    EXPECT_FALSE(model()->GetLogDetailByIndex(&detail, -1));
    EXPECT_FALSE(model()->GetLogDetailByIndex(nullptr, 0));
    EXPECT_THAT(server.Requests(), HasSubstr("\"path\": \"/com.broadsoft.xsi-actions/v2.0/user/alice@xsi.example"
                                             "/directories/CallLogs/Missed\""));

    // A reload downloads again.
    EXPECT_EQ(Request(3, nullptr, true), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    // This is the second notification of the test, hence the 2; asking for the first would return
    // at once with the old result.
    ASSERT_TRUE(WaitLoaded(2, &result));
    EXPECT_EQ(result, 1);
}

TEST_F(BSCallLogTest, ReloadsLeaveNoDownloadedFileAndPrettyPrintedTextsAreTrimmed)
{
    // A pretty-printed answer: every text field between line breaks and indents.
    const std::string entry = "\n  <callLogsEntry>\n    <countryCode>\n      1\n    </countryCode>\n"
                              "    <phoneNumber> 2001 </phoneNumber>\n    <name>\n      Bob Lee\n    </name>\n"
                              "    <time>\n      2024-05-01T10:00:00.000Z\n    </time>\n  </callLogsEntry>\n";
    server.Put("All.xml", std::string(kXmlHead) + "<CallLogs xmlns=\"http://schema.broadsoft.com/xsi\">\n<placed>" +
                              entry + "</placed>\n</CallLogs>\n");
    for (const char* name : {"Placed.xml", "Missed.xml", "Received.xml"}) {
        std::string element = std::string(name).substr(0, std::string(name).find('.'));
        // The root element is the file name without its extension and with a small first letter:
        // "Placed.xml" gives "placed". The shift works on the character codes and needs a capital
        // letter from A to Z.
        element[0] = static_cast<char>(element[0] - 'A' + 'a');
        server.Put(name, std::string(kXmlHead) + "<" + element + " xmlns=\"http://schema.broadsoft.com/xsi\">" +
                             entry + "</" + element + ">\n");
    }
    auto downloads = [this] {
        std::vector<std::string> files;
        for (const auto& f : std::filesystem::directory_iterator(root.file("/tmp"))) {
            if (f.path().filename().string().compare(0, 17, "BroadSoftCallLog") == 0) {
                files.push_back(f.path().filename().string());
            }
        }
        return files;
    };
    size_t loaded = 0;
    // Every request sets reload, as otherwise rounds two to five would find the lists loaded and
    // answer READY without a download. The running count gives each of the twenty downloads its
    // own notification to wait for.
    for (int round = 0; round < 5; ++round) {
        for (int list = 1; list <= 4; ++list) {
            SCOPED_TRACE("round " + std::to_string(round) + " list " + std::to_string(list));
            ASSERT_EQ(Request(list, nullptr, true), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
            int result = -1;
            ASSERT_TRUE(WaitLoaded(++loaded, &result));
            ASSERT_EQ(result, 1);
            EXPECT_THAT(downloads(), IsEmpty()) << "the file goes once parsed";
            CallLogDetailData detail;
            ASSERT_TRUE(model()->GetLogDetailByIndex(&detail, 0));
            // Only the line breaks and blanks around a text go; the blank inside "Bob Lee" stays.
            EXPECT_EQ(detail.m_strName, "Bob Lee");
            EXPECT_EQ(detail.m_strNumber, "2001");
            EXPECT_EQ(detail.m_strTime, "2024-05-01T10:00:00.000Z");
            EXPECT_EQ(detail.m_strCountryCode, "1");
        }
    }
}

TEST_F(BSCallLogTest, AllCallsSortNewestFirstAcrossGroupsByTheInstant)
{
    // As instants the order is M1 at 11:30Z, P1 and R1 both at 10:00Z, then P2 at 08:00Z. By the
    // written clock times M1 with 06:00 would come last, so the expected order holds only if the
    // offsets are applied. P1 stands before R1 because its group comes first in the document.
    server.Put("All.xml", std::string(kXmlHead) + "<CallLogs xmlns=\"http://schema.broadsoft.com/xsi\"><placed>" +
                              Entry("P1", "1", "2024-05-01T12:00:00.000+02:00") +  // 10:00Z
                              Entry("P2", "2", "2024-05-01T08:00:00.000Z") + "</placed><missed>" +
                              Entry("M1", "3", "2024-05-01T06:00:00.000-05:30") +  // 11:30Z
                              "</missed><received>" + Entry("R1", "4", "2024-05-01T10:00:00.000Z") +
                              "</received></CallLogs>");
    ASSERT_EQ(Request(1), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    int result = -1;
    ASSERT_TRUE(WaitLoaded(1, &result));
    ASSERT_EQ(result, 1);
    CallLogSimpleListData page;
    ASSERT_EQ(Request(1, &page), NS_CALLLOG::BSCALLLOG_LIST_READY);
    EXPECT_THAT(Lines(page), ElementsAre("M1/3", "P1/1", "R1/2", "P2/1")) << "equal instants keep document order";
}

TEST_F(BSCallLogTest, EmptyLoadedListAnswersWithNoLines)
{
    // An empty element of the right name is a valid answer: result 1 and a loaded list, unlike the
    // failures tested below.
    server.Put("Received.xml", std::string(kXmlHead) + "<received/>");
    ASSERT_EQ(Request(4), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    int result = -1;
    ASSERT_TRUE(WaitLoaded(1, &result));
    EXPECT_EQ(result, 1);
    CallLogSimpleListData page;
    // The 9 is a leftover value that the request must overwrite with 0, even though there are no
    // lines to fill in.
    page.m_nTotalCount = 9;
    EXPECT_EQ(Request(4, &page), NS_CALLLOG::BSCALLLOG_LIST_READY);
    EXPECT_THAT(page.m_listData, IsEmpty());
    EXPECT_EQ(page.m_nTotalCount, 0);
}

struct AnswerCase {
    const char* name;
    const char* file;     // file of the server's folder
    const char* content;  // its content
    int result;           // of notification 2323
};

// It adds the parameter to the fixture, so each case runs with a freshly started server and a
// cleared model.
class BSAnswerTest : public BSCallLogTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(BSAnswerTest, FailedAnswersGiveStateFailedAndTheirResult)
{
    const AnswerCase& c = GetParam();
    server.Put(c.file, c.content);
    platform::LogCapture log;
    ASSERT_EQ(Request(2), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    int result = -1;
    ASSERT_TRUE(WaitLoaded(1, &result));
    EXPECT_EQ(result, c.result);
    CallLogSimpleListData page;
    // A failure is not kept as a loaded list: the same request without the reload flag starts a
    // new download instead of giving READY with nothing in it.
    EXPECT_EQ(Request(2, &page), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING) << "a failed list downloads again";
    // The second download is seen through to its notification as well; its result is not compared.
    ASSERT_TRUE(WaitLoaded(2));
}

// Refused credentials are the one case here that passes on its HTTP code, 401; a 404, a text that
// is not XML and well-formed XML without a call log all give 0. In NoList the file put on the
// server is not the one list 2 asks for. The function at the end turns the case names into test
// names, so they have to be unique and free of blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, BSAnswerTest,
    testing::Values(AnswerCase{"NotFound", "status", "404", 0}, AnswerCase{"Refused", "auth", "someone:else", 401},
                    AnswerCase{"NotXml", "Placed.xml", "this is not xml", 0},
                    AnswerCase{"ForeignXml", "Placed.xml", "<html><body>login</body></html>", 0},
                    AnswerCase{"NoList", "Other.xml", "<placed/>", 0}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(BSCallLogTest, BothLogInModesSendTheirCredentials)
{
    struct Mode {
        bool sipAuth;
        std::string credentials;
    } modes[] = {{false, std::string(kUser) + ":xsi-secret"}, {true, std::string("100:") + kUser + ":sip-secret"}};
    size_t loaded = 0;
    for (const Mode& m : modes) {
        Configure(m.sipAuth);
        // Without this the second round would find list 2 loaded by the first and send no
        // credentials at all.
        model()->MyClearMap();
        // The server accepts exactly what this file holds and answers anything else with a
        // refusal, so result 1 shows that the right credentials were sent.
        server.Put("auth", m.credentials);
        server.Put("Placed.xml", std::string("<placed>") + Entry("Zoe", "9", "2024-01-01T00:00:00Z") + "</placed>");
        ASSERT_EQ(Request(2), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
        int result = -1;
        ASSERT_TRUE(WaitLoaded(++loaded, &result));
        EXPECT_EQ(result, 1) << m.credentials;
    }
}

// The passwords the model sends are masked in the log while it holds them.
TEST_F(BSCallLogTest, OnlyThePasswordsReadNowAreMasked)
{
    // The shared check receives the reload as a callback, since that is the step in which the
    // model reads the passwords again.
    phonetest::ExpectXsiPasswordsMaskedWhileHeld([] { model()->ReloadBSCallLogConfig(); });
}

TEST_F(BSCallLogTest, CancelledDownloadEndsSilently)
{
    // The delayed answer leaves time to cancel while the download is still running.
    server.Put("slow", "1");
    server.Put("Placed.xml", "<placed/>");
    // The capture starts before the request, so the line awaited below can only come from this
    // test.
    platform::LogCapture log;
    ASSERT_EQ(Request(2), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    EXPECT_TRUE(model()->CancelDownload());
    // The answer arrives and is dropped: the finished job comes back to the
    // main thread, where the model lets it go without a word.
    ASSERT_TRUE(platform::pumpUntil([&log] { return log.contains("chObject, delete object"); }, kServerWaitMs));
    // The request did reach the server, so the missing notification comes from the cancelling and
    // not from a download that was never sent.
    EXPECT_FALSE(server.Requests().empty());
    EXPECT_EQ(platform::notificationCount(NS_CALLLOG::BSCALLLOG_MSG_LIST_LOADED), 0);

    // Asked again, the list downloads anew.
    server.Remove("slow");
    ASSERT_EQ(Request(2), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    int result = -1;
    // The number is still 1, because the cancelled download sent no notification that would count.
    ASSERT_TRUE(WaitLoaded(1, &result));
    EXPECT_EQ(result, 1);
}

TEST_F(BSCallLogTest, TwoListsBackToBackEachKeepTheirAnswer)
{
    server.Put("Placed.xml", std::string("<placed>") + Entry("Out", "1", "2024-01-01T00:00:00Z") + "</placed>");
    server.Put("Received.xml", std::string("<received>") + Entry("In", "2", "2024-01-01T00:00:00Z") + "</received>");
    ASSERT_EQ(Request(2), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    // The second request goes out without waiting for the first. The limit of one download holds
    // for a single list, not across lists.
    ASSERT_EQ(Request(4), NS_CALLLOG::BSCALLLOG_LIST_DOWNLOADING);
    // Waiting for the second notification covers both downloads in whichever order they finish.
    // The pages are read only after that.
    ASSERT_TRUE(WaitLoaded(2));
    CallLogSimpleListData placed;
    CallLogSimpleListData received;
    ASSERT_EQ(Request(2, &placed), NS_CALLLOG::BSCALLLOG_LIST_READY);
    ASSERT_EQ(Request(4, &received), NS_CALLLOG::BSCALLLOG_LIST_READY);
    EXPECT_THAT(Lines(placed), ElementsAre("Out/1"));
    EXPECT_THAT(Lines(received), ElementsAre("In/2"));
}

// The conversions read stored settings (the date format): each test starts
// from a fresh root, whatever ran before it.
class BSCallLogTimeTest : public phonetest::RootedTest {};

// An offset is subtracted to reach UTC: 10:20:30+02:00 is 08:20:30Z, 7200 seconds before the first
// case, and -05:30 is 19800 seconds after it. Without seconds the 30 is dropped, and 1714558830
// becomes 1714558800.
TEST_F(BSCallLogTimeTest, ZoneOffsetsAreApplied)
{
    struct Case {
        const char* text;
        bool seconds;
        time_t expected;
    } cases[] = {
        {"2024-05-01T10:20:30Z", true, 1714558830},
        {"2024-05-01T10:20:30.000+02:00", true, 1714551630},
        {"2024-05-01T10:20:30-05:30", true, 1714578630},
        {"2024-05-01T10:20:30Z", false, 1714558800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBSCallLogModel::TransformTime2Time_t(c.text, c.seconds), c.expected) << c.text;
    }
    struct tm local;
    std::memset(&local, 0, sizeof(local));
    local.tm_year = 124;
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = 10;
    // The value -1 lets mktime decide whether daylight saving time applies on that day.
    local.tm_isdst = -1;
    EXPECT_EQ(CBSCallLogModel::TransformTime2Time_t("2024-05-01T10:00:00", true), mktime(&local))
        << "without a zone the time is local";
    EXPECT_EQ(CBSCallLogModel::CallLogTime2DetailTime("2024-05-01T10:00:00Z", 0), "2024-05-01T10:00:00Z");
    EXPECT_EQ(CBSCallLogModel::CallLogTime2DisplayTime("2001-02-03T04:05:06", true), "2001-02-03")
        << "an old call shows its date in the factory date format";
}

// The conversion as the C library's readers do it: "%d-%d-%dT%d:%d:%d" by
// strtol, the zone offset by sscanf, the instant by timegm or mktime.
time_t LibraryInstant(const char* text, bool withSeconds)
{
    // Fields that are never reached stay 0, so a plain "2023-01-01" means midnight.
    int fields[6] = {0, 0, 0, 0, 0, 0};
    const char separators[] = "--T::";
    const char* p = text;
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        // strtol skips leading blanks, takes a sign and stops at the first character that is no
        // digit. A number too large for a long is clamped to the largest one before it is narrowed
        // to int below.
        const long value = std::strtol(p, &end, 10);
        if (end == p) {
            break;
        }
        fields[i] = static_cast<int>(value);
        p = end;
        if (i < 5) {
            // A wrong separator ends the reading but keeps the fields read so far: in "2024-05-01
            // 10:20:30Z" the blank in place of the T leaves the date with a time of 00:00:00.
            if (*p != separators[i]) {
                break;
            }
            ++p;
        }
    }
    struct tm when;
    std::memset(&when, 0, sizeof(when));
    when.tm_year = fields[0] - 1900;
    // Month 0 becomes -1, which the library normalises to December of the year before, so
    // "2024-00-10" is 10 December 2023. A negative month is treated as 0.
    when.tm_mon = std::max(fields[1], 0) - 1;
    when.tm_mday = fields[2];
    when.tm_hour = fields[3];
    when.tm_min = fields[4];
    when.tm_sec = withSeconds ? fields[5] : 0;
    when.tm_isdst = -1;
    const char* time = std::strchr(text, 'T');
    // The zone starts at the first Z, plus or minus after the T, wherever that is. In
    // "2024-05-01T10-20-30Z" it is the minus behind the hour: the time reads as 10:00 with an
    // offset of -20 hours, which is 06:00Z on 2 May. Searching from the T keeps the hyphens of the
    // date from being taken for a sign.
    const char* zone = time != nullptr ? std::strpbrk(time, "Z+-") : nullptr;
    if (zone == nullptr) {
        return mktime(&when);
    }
    long offset = 0;
    if (*zone != 'Z') {
        int hours = 0;
        int minutes = 0;
        // One number is enough, as in "+1", where the minutes stay 0. If no hours can be read, as
        // in "+" or "+:30", the text counts as having no zone and the time is local.
        if (std::sscanf(zone + 1, "%d:%d", &hours, &minutes) < 1) {
            return mktime(&when);
        }
        offset = (hours * 60L + minutes) * 60L;
        // The sign applies to hours and minutes together, after they are added. In "-00:-45" the
        // sum is -2700 seconds, and the leading minus turns it into +2700.
        if (*zone == '-') {
            offset = -offset;
        }
    }
    when.tm_isdst = 0;
    return timegm(&when) - offset;
}

// Server times of every shape: ordinary, out-of-range fields, leap
// seconds, odd zones and numbers, no zone at all.
std::vector<std::string> OddTimes()
{
    std::vector<std::string> texts = {
        "2024-05-01T10:20:30.000+02:00", "2024-05-01T10:20:30Z", "2024-05-01T10:20:30-05:30",
        "2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z", "2016-12-31T23:59:59Z", "1969-12-31T23:59:59Z",
        "1970-01-01T00:00:00Z", "1600-02-29T12:00:00Z", "0000-03-01T00:00:00Z", "2024-00-10T00:00:00Z",
        "2024-13-40T25:61:61Z", "2024-02-30T-3:-70:-5Z", "2023-1-1T1:2:3+1", "2023-01-01T01:02:03+ 1: 30",
        "2023-01-01T01:02:03+:30", "2023-01-01T01:02:03+99999999999:00", "2023-01-01T01:02:03-00:-45",
        "99999-12-31T23:59:59Z", "2023-01-01T01:02:03+0x10", "2023-01-01", "2023-01-01T10:00:00",
        " 2023-01-01T10:00:00Z", "+2023-+01-01T10:00:00Z", "2023-01-01T10:00:00+", "garbage",
        "2023-01-01T10:00:00.5-11:00", "1234567890123456789012-01-01T00:00:00Z",
        "2023-01-01T000000000000000000000000000010:00:00Z",
        // Next to the form servers send: one character more, less or other.
        "2024-05-01T10:20:301Z", "2024-05-01T10:20:3", "2024-05-01T10:20:30", "2024-05-01T10:20:30 +02:00",
        "2024-05-01T10:20:30+02:00junk", "2024-05-01T10:20:30.123456789-23:59", "2024-05-01t10:20:30Z",
        "2024-05-01T10:20:30xZ", "2024-05-01T10:2:30Z", "20240-05-01T10:20:30Z", "9999-99-99T99:99:99+99:99",
        "0000-00-00T00:00:00-00:00", "2024-05-01T10-20-30Z", "2024-05-01 10:20:30Z",
    };
    // The seed is fixed, so repeated runs of one build test the same texts and a failure can be
    // reproduced.
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        char text[96];
        const char zones[][8] = {"Z", "+02:00", "-09:30", "+14:00", "-00:00"};
        // The ranges reach just past the valid values: months 0 to 13, days 0 to 32, hours 0 to
        // 25, and minutes and seconds 0 to 61. Normalising is therefore tested along with ordinary
        // times.
        std::snprintf(text, sizeof text, "%d-%02d-%02dT%02d:%02d:%02d.000%s",
                      1900 + static_cast<int>(random() % 200), static_cast<int>(random() % 14),
                      static_cast<int>(random() % 33), static_cast<int>(random() % 26),
                      static_cast<int>(random() % 62), static_cast<int>(random() % 62), zones[random() % 5]);
        texts.push_back(text);
    }
    return texts;
}

TEST_F(BSCallLogTimeTest, ConversionReadsAsTheLibraryReadersDo)
{
    for (const std::string& text : OddTimes()) {
        for (bool seconds : {true, false}) {
            EXPECT_EQ(CBSCallLogModel::TransformTime2Time_t(text.c_str(), seconds),
                      LibraryInstant(text.c_str(), seconds))
                << text << (seconds ? "" : " without seconds");
        }
    }
}

// The list of all calls is ordered by instants counted on the plain
// calendar where the zone data counts no leap seconds; the order must be the
// one of the converted times, also in a zone that counts them.
TEST_F(CallLogTest, AllCallsAreOrderedByTheConvertedTimesInEveryZone)
{
    // This test needs no server, as the list is read straight from a file. The odd times matter
    // most here: many are out of range or equal to each other, where a sort by other values than
    // the converted times would show.
    const std::vector<std::string> times = OddTimes();
    std::string doc = std::string(kXmlHead) + "<CallLogs>";
    const char* const groups[] = {"placed", "received", "missed"};
    for (int g = 0; g < 3; ++g) {
        doc += std::string("<") + groups[g] + ">";
        // The texts are dealt out in turn, so that group 0 gets 0, 3, 6 and so on. The index is
        // stored as the phone number, which lets the loaded order be read back and compared.
        for (size_t i = static_cast<size_t>(g); i < times.size(); i += 3) {
            doc += Entry("n", std::to_string(i), times[i]);
        }
        doc += std::string("</") + groups[g] + ">";
    }
    doc += "</CallLogs>";
    root.write("/tmp/calllog_order.xml", doc);

    const char* const saved = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    // Afterwards the pointer serves only to tell whether the variable was set.
    const std::string before = saved != nullptr ? saved : "";
    // The "right/" zones count leap seconds. 2016-12-31T23:59:60Z and 2017-01-01T00:00:00Z are the
    // same instant on the plain calendar but a second apart there, so their order depends on the
    // zone.
    const char* const zones[] = {"UTC", "Europe/Berlin", "right/UTC", "right/America/New_York"};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        // A missing zone is reported as a failure, but the loop goes on, so the other zones are
        // still tested and TZ is restored at the end.
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + zone)) {
            ADD_FAILURE() << "zone data missing (package tzdata)";
            continue;
        }
        setenv("TZ", zone, 1);
        // The new TZ has to be loaded before the conversions below.
        tzset();
        // Document order of each group, then a stable sort by the converted times.
        std::vector<std::pair<time_t, std::string>> expected;
        for (int g = 0; g < 3; ++g) {
            for (size_t i = static_cast<size_t>(g); i < times.size(); i += 3) {
                expected.emplace_back(CBSCallLogModel::TransformTime2Time_t(times[i].c_str(), true),
                                      std::to_string(i));
            }
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const std::pair<time_t, std::string>& a, const std::pair<time_t, std::string>& b) {
                             // The comparison is strictly "later than", so equal instants compare
                             // as neither before nor after and the stable sort leaves them in
                             // document order.
                             return a.first > b.first;
                         });
        CBSCallLogModel::ListItemData list;
        ASSERT_TRUE(CBSCallLogModel::GetInstance()->MyLoadDataFromFile(&list, "/tmp/calllog_order.xml"));
        std::vector<std::string> order;
        for (const auto& entry : list.m_listData) {
            order.push_back(entry->m_strNumber);
        }
        std::vector<std::string> wanted;
        for (const auto& entry : expected) {
            wanted.push_back(entry.second);
        }
        EXPECT_EQ(order, wanted);
    }
    if (saved != nullptr) {
        setenv("TZ", before.c_str(), 1);
    } else {
        // An unset TZ means the system's default zone while an empty one means UTC, so the two are
        // restored differently.
        unsetenv("TZ");
    }
    tzset();
}

// Configuration changes, sent synchronously to the main queue.
class CallLogMessageTest : public BSCallLogTest {
protected:
    static int Send(int group)
    {
        // The handler has to be registered before the message goes out. The synchronous send then
        // returns its reply, which is 1 for a group it handles.
        CallLog_RegisterMessage();
        return msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), CONFIG_MSG_BCAST_CHANGED,
                                  static_cast<QEL_WPARAM>(group), 0);
    }
};

TEST_F(CallLogMessageTest, NetworkSwitchOffDropsTheLists)
{
    configParser_SetConfigInt("NetworkCalllogSwitch", 0);
    EXPECT_EQ(Send(48), 1);
    EXPECT_EQ(platform::notificationCount(NS_CALLLOG::BSCALLLOG_MSG_CONFIG_CHANGED), 1);
    EXPECT_FALSE(CallLog_IsBroadSoftCallLogConfigured());
    EXPECT_EQ(Request(1), NS_CALLLOG::BSCALLLOG_LIST_NOT_CONFIGURED);
    // The menu screens are present in this test, so the empty journal shows that the title is not
    // touched while the server lists are switched off.
    EXPECT_THAT(platform::journal::entriesStartingWith("CMenuTitleManager"), IsEmpty());
}

TEST_F(CallLogMessageTest, ServerSettingsReloadTheListsAndTheTitle)
{
    for (int group : {48, 54}) {
        // The lists are emptied first, so the count of 4 below can only come from a reload done by
        // the handler. Journal and notifications are cleared too, as each round expects exactly
        // one of each.
        model()->MyClearConfigVector();
        platform::journal::clear();
        platform::clearNotifications();
        EXPECT_EQ(Send(group), 1);
        EXPECT_EQ(model()->GetTotalConfigurableItemCount(), 4) << group;
        EXPECT_EQ(platform::notificationCount(NS_CALLLOG::BSCALLLOG_MSG_CONFIG_CHANGED), 1);
        EXPECT_THAT(platform::journal::entriesStartingWith("CMenuTitleManager"),
                    ElementsAre("CMenuTitleManager::SetTitle(\"OpenCallLogPage(broadsoft_calllog_list.xml)\", "
                                "\"Broadsoft CallLog\")"));
    }
    // A display name that is set replaces the default title from the next handled change on.
    model()->SetBSCallLogDisplayName("Server history");
    platform::journal::clear();
    EXPECT_EQ(Send(54), 1);
    EXPECT_THAT(platform::journal::entriesStartingWith("CMenuTitleManager"),
                ElementsAre(HasSubstr("\"Server history\"")));
    EXPECT_EQ(CallLog_GetBSCallLogDisplayName(), "Server history");

    platform::ui::setMenuTitleManagerPresent(false);
    platform::journal::clear();
    EXPECT_EQ(Send(54), 1) << "without the menu screens the lists still reload";
    EXPECT_THAT(platform::journal::entriesStartingWith("CMenuTitleManager"), IsEmpty());
    // The flag is global to the process, so it is put back.
    platform::ui::setMenuTitleManagerPresent(true);
}

TEST_F(CallLogMessageTest, OtherGroupsLeaveEverythingAlone)
{
    ASSERT_EQ(Add(1, 1, "555"), 0);
    platform::LogCapture log;
    // The handler is called directly with message objects of its own instead of through Send,
    // because the test has to ask each object afterwards whether it was replied to.
    QEL_MsgQueueHelper::msgObject msg(CONFIG_MSG_BCAST_CHANGED, 51, 0);
    EXPECT_EQ(NS_CALLLOG::OnCallLogMessage(msg), 0);
    EXPECT_FALSE(msg.IsReplied()) << "no reply";
    // The log writes the group in hexadecimal: 51 is 0x33.
    EXPECT_TRUE(log.contains("CCallLogController::OnMessage [BROAD_MSG_CONFIG_CHANGE] wParam[0x33]"));
    EXPECT_THAT(Numbers("OpenSubPage(call_log_1)"), ElementsAre("555")) << "the action names no local list";
    QEL_MsgQueueHelper::msgObject other(CONFIG_MSG_BCAST_CHANGED, 7, 0);
    EXPECT_EQ(NS_CALLLOG::OnCallLogMessage(other), 0);
    EXPECT_FALSE(other.IsReplied());
    EXPECT_EQ(platform::notificationCount(NS_CALLLOG::BSCALLLOG_MSG_CONFIG_CHANGED), 0);
    EXPECT_TRUE(log.contains("CallLog: Receive MSG wParam[7]"));
}

}  // namespace
