// The file /config/data/call_data.xml: its exact layout, loading of good,
// odd and damaged files, and a failed write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "calllog_fixture.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

using calllogtest::CallLogTest;
using calllogtest::kFile;
using testing::ElementsAre;
using testing::IsEmpty;

using namespace calllogtest::lists;

namespace {

class CallLogFileTest : public CallLogTest {};

// Both calls are added oldest first, so the layout also shows the sorting: the forwarded call is
// 100 seconds newer and comes first. The display name carries an ampersand and quotes to show that
// attribute text is XML-escaped.
TEST_F(CallLogFileTest, SavedFileHasTheExactLayoutNewestFirst)
{
    CallLogAddItemData placed = Call(1, 1700000000, "555", "Alice & \"Bob\"");
    placed.m_nDuration = 61;
    CallLogAddItemData forwarded = Call(4, 1700000100, "666", "");
    // The forward target 777 appears nowhere in the expected file, because that field is not
    // saved. The duration of -1, by contrast, is written as it stands.
    forwarded.m_strForwardSipName = "777";
    forwarded.m_nDuration = -1;
    forwarded.m_strLocalSipName = "200";
    forwarded.m_strLocalSipServer = "sip2.example.net";
    ASSERT_EQ(CallLog_AddLog(placed), 0);
    ASSERT_EQ(CallLog_AddLog(forwarded), 0);
    // Adding only marks the log changed and starts the save timer. Without these 5000 ms there
    // would be no file to read.
    platform::advanceClock(5000);

    EXPECT_EQ(root.read(kFile),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<root_call_log>\n"
              "\t<item type=\"4\" born_tick=\"1700000100\" local_sip_name=\"200\" local_sip_server=\"sip2.example.net\" "
              "remote_display_name=\"\" remote_sip_name=\"666\" remote_sip_server=\"pbx.example.org\" duration=\"-1\" />\n"
              "\t<item type=\"1\" born_tick=\"1700000000\" local_sip_name=\"100\" local_sip_server=\"sip.example.net\" "
              "remote_display_name=\"Alice &amp; &quot;Bob&quot;\" remote_sip_name=\"555\" "
              "remote_sip_server=\"pbx.example.org\" duration=\"61\" />\n"
              "</root_call_log>\n");
}

TEST_F(CallLogFileTest, RestartKeepsEntriesButNotForwardTargetsOrNotices)
{
    CallLogAddItemData forwarded = Call(4, 20, "666", "Bob");
    forwarded.m_strForwardSipName = "777";
    ASSERT_EQ(CallLog_AddLog(forwarded), 0);
    ASSERT_EQ(Add(3, 10, "555", "Alice"), 0);
    platform::advanceClock(5000);

    // Dropping the model stands for a restart: the next call of model() builds a new one, which
    // can know only what the file holds.
    NS_CALLLOG::CCallLogModel::ReleaseInstance();
    EXPECT_THAT(Numbers(kAll), ElementsAre("666", "555"));
    EXPECT_FALSE(model()->MyGetDirty()) << "loading does not mark the log changed";
    EXPECT_EQ(model()->MyGetMissedCount(), 0);
    EXPECT_EQ(model()->MyGetForwardCount(), 0);
    CallLogDetailData detail;
    ASSERT_TRUE(model()->GetLogDetailByClickAction(&detail, kAll, 0));
    EXPECT_EQ(detail.m_strName, "Bob");
    EXPECT_EQ(detail.m_strLocalUser, "100");
    EXPECT_EQ(detail.m_strDuration, "00:00:10");
    // The keypad digits of the name are rebuilt on load.
    CallLogSearchListData hits;
    // On a phone keypad B is 2, O is 6 and B is 2, so "262" finds Bob. The digits are not among
    // the saved attributes, so a hit proves that loading derives them from the name.
    EXPECT_TRUE(model()->Search(&hits, "262"));
}

TEST_F(CallLogFileTest, OddItemsLoadWithoutError)
{
    WriteLogFile(Item(9, 50, "nine") + Item(0, 40, "zero") +
                 "\t<item type=\"1\" local_sip_name=\"100\" remote_sip_name=\"noTick\" extra=\"x\" />\n" +
                 "\t<other type=\"1\" born_tick=\"60\" remote_sip_name=\"other\" />\n" +
                 "\t<item type=\" 1 \" born_tick=\"99999999999999\" remote_sip_name=\"  huge  tick \" duration=\"-7\" />\n" +
                 Item(1, 30, "placed"));
    // The order follows the ticks: the oversized one, then 50, 40 and 30, with the item lacking a
    // tick last. The "other" element is skipped although its tick of 60 would have put it second.
    // Runs of blanks inside the number shrink to one and the outer ones go.
    EXPECT_THAT(Numbers(kAll), ElementsAre("huge tick", "nine", "zero", "placed", "noTick"));
    // The type written as " 1 " with blanks around it still counts as a placed call.
    EXPECT_THAT(Numbers(kPlaced), ElementsAre("huge tick", "placed", "noTick"));
    CallLogDetailData detail;
    ASSERT_TRUE(model()->GetLogDetailByClickAction(&detail, kAll, 0));
    // The tick of 99999999999999 does not fit an int and ends at the largest one instead of
    // wrapping round to a negative time, which would have sorted it last.
    EXPECT_EQ(detail.m_nTime, 2147483647);
    // A negative duration is shown as empty text, not as a time with a minus sign.
    EXPECT_EQ(detail.m_strDuration, "");
    EXPECT_EQ(model()->GetLogCountByClickAction("OpenSubPage(call_log_10)"), 1) << "type 9 is kept as it is";
}

TEST_F(CallLogFileTest, NumbersAreWrittenAsPrintfDecimals)
{
    // INT_MIN has no positive counterpart in an int, so code that negates a number before writing
    // its digits would overflow on it. INT_MIN + 1 is the lowest value that can be negated.
    const int values[] = {0, 7, -7, 1000000, INT_MAX, INT_MIN, INT_MIN + 1};
    for (int value : values) {
        NS_CALLLOG::CCallLogModel::ItemData item;
        item.m_nType = value;
        // The values go straight into the model, because CallLog_AddLog refuses a type such as 0.
        // As each value is also its item's type, each type holds one entry and the limit per type
        // removes none.
        item.m_nBornTick = value;
        item.m_nDuration = value;
        item.m_strRemoteSipName = "n";
        model()->MyInsertLog(item, true);
    }
    ASSERT_EQ(model()->SaveToFile(), 1);
    const std::string file = root.read(kFile);
    for (int value : values) {
        char text[32];
        snprintf(text, sizeof text, "%d", value);
        // The quotes are part of the searched text, so 7 cannot be found inside -7. Looking for
        // type and tick as neighbours ties both to the same item.
        const std::string attributes = std::string("type=\"") + text + "\" born_tick=\"" + text + "\"";
        EXPECT_NE(file.find(attributes), std::string::npos) << text;
        EXPECT_NE(file.find(std::string("duration=\"") + text + "\""), std::string::npos) << text;
    }
}

TEST_F(CallLogFileTest, LoadingKeepsTheHundredNewestOfEachType)
{
    std::string newestFirst;
    // The ticks run from 1149 down to 1000, so the first hundred items fill the type and the
    // later, older ones must not displace them. What stays is 1149 to 1050, which is n149 to n50.
    for (int i = 149; i >= 0; --i) {
        newestFirst += Item(1, 1000 + i, "n" + std::to_string(i));
    }
    newestFirst += Item(2, 1, "received");
    WriteLogFile(newestFirst);
    std::vector<std::string> placed = Numbers(kPlaced);
    ASSERT_EQ(placed.size(), 100u);
    EXPECT_EQ(placed.front(), "n149");
    EXPECT_EQ(placed.back(), "n50");
    EXPECT_THAT(Numbers("OpenSubPage(call_log_4)"), ElementsAre("received"));

    // The same calls in the opposite order make the load replace entries it has already taken:
    // o100 pushes out o0, and so on until o149 pushes out o49. The result must not depend on the
    // order in the file.
    std::string oldestFirst;
    for (int i = 0; i < 150; ++i) {
        oldestFirst += Item(1, 1000 + i, "o" + std::to_string(i));
    }
    WriteLogFile(oldestFirst);
    placed = Numbers(kPlaced);
    ASSERT_EQ(placed.size(), 100u);
    EXPECT_EQ(placed.front(), "o149");
    EXPECT_EQ(placed.back(), "o50");
}

TEST_F(CallLogFileTest, DamagedOrForeignFilesGiveAnEmptyLog)
{
    // The four texts are an empty file, text without markup, XML cut off inside a tag, and
    // well-formed XML with a different root element.
    for (const char* text : {"", "not xml at all", "<root_call_log><item type=\"1\"", "<other><item type=\"1\"/></other>"}) {
        // Each text needs a new model, or entries and state from the previous round would decide
        // the result.
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        root.write(kFile, text);
        EXPECT_FALSE(model()->MyLoadDataFromFile()) << text;
        EXPECT_THAT(Numbers(kAll), IsEmpty()) << text;
        EXPECT_EQ(root.read(kFile), text) << "the file is left as it was until the next change";
    }
    ASSERT_EQ(Add(1, 1, "a"), 0);
    platform::advanceClock(5000);
    // A file that could not be loaded does not block saving: the first change replaces it with a
    // proper log.
    EXPECT_NE(root.read(kFile).find("<root_call_log>"), std::string::npos);
}

// While the process may open no more files, the save cannot make its
// temporary file.
class NoNewFiles {
public:
    NoNewFiles()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        // dup returns the lowest free descriptor, so all lower numbers are in use. If 0 to 6 are
        // open, it returns 7, and a limit of 7 allows just 0 to 6. Descriptor 0 must be open for
        // this to work.
        const int next = dup(0);
        close(next);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights, and files already open remain usable.
        limit.rlim_cur = static_cast<rlim_t>(next);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // The limit applies to the whole process, so it must be lifted before the test reads the file
    // again.
    ~NoNewFiles() { setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved;
};

TEST_F(CallLogFileTest, FailedWriteKeepsTheOldFileAndTriesAgain)
{
    ASSERT_EQ(Add(1, 1, "first"), 0);
    platform::advanceClock(5000);
    const std::string old = root.read(kFile);
    ASSERT_NE(old.find("first"), std::string::npos);

    ASSERT_EQ(Add(1, 2, "second"), 0);
    platform::LogCapture log;
    {
        // The block keeps the limit in force just while the save timer fires. The reads after it
        // need a free descriptor themselves.
        NoNewFiles limit;
        platform::advanceClock(5000);
    }
    EXPECT_EQ(root.read(kFile), old);
    // The log stays marked as changed after the failure, which is what makes a later save write
    // the second call.
    EXPECT_TRUE(model()->MyGetDirty());
    EXPECT_TRUE(log.contains("Call log: save call log file failed"));

    // The next attempt comes a full 5000 ms after the failed one: at 4999 ms the old content is
    // still there, and one more millisecond brings the new one.
    platform::advanceClock(4999);
    EXPECT_EQ(root.read(kFile), old);
    platform::advanceClock(1);
    EXPECT_NE(root.read(kFile).find("second"), std::string::npos);
    EXPECT_FALSE(model()->MyGetDirty());
}

}  // namespace
