// Expansion modules: start-up detection through the driver, driver events on
// the key-scan thread, insertion, refresh, removal, long and short presses of
// expansion keys, and the draw thread's requests to the driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "DssKey/DssKeyManager.h"
#include "DssKey/EXP/EXPDrawThread.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/EXP/EXPRequest.h"
#include "DssKey/dsskey_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "dsskey_fixture.h"
#include "exp_device.h"
#include "platform/devrequest.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "ui/framework.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A posted message cut down to its id and two integer parameters, so that a whole sequence can be
// compared with ElementsAre.
struct Post {
    unsigned int id;
    int wParam;
    int lParam;
    // Needed by the matchers and by EXPECT_EQ on vectors of Post; all three fields have to agree.
    bool operator==(const Post& o) const { return id == o.id && wParam == o.wParam && lParam == o.lParam; }
};
// Lets a failed comparison print readable messages instead of raw bytes. The id is shown in hex,
// and the stream is switched back to decimal at once, because the flag is sticky and would change
// the parameters and whatever is printed next.
std::ostream& operator<<(std::ostream& out, const Post& p)
{
    return out << "{0x" << std::hex << p.id << std::dec << ", " << p.wParam << ", " << p.lParam << "}";
}

// Guards g_posts. Each access takes it: the handler that appends, posts() that copies, and the
// tests that clear the list.
std::mutex g_postsMutex;
std::vector<Post> g_posts;

// What the scan thread and the helper post to "app_phoneCore".
int recordPost(QEL_MsgQueueHelper::msgObject& msg)
{
    std::lock_guard<std::mutex> lock(g_postsMutex);
    g_posts.push_back({msg.message, static_cast<int>(msg.wParam), static_cast<int>(msg.lParam)});
    return 1;
}

// Returns a copy made under the lock, so a caller can index and iterate while further messages
// arrive.
std::vector<Post> posts()
{
    std::lock_guard<std::mutex> lock(g_postsMutex);
    return g_posts;
}

// Wraps key items in the root element of a key file. The position of an item is its key index, so
// two items give keys 0 and 1.
std::string keyFile(const std::string& items)
{
    return "<dsskey>\n" + items + "</dsskey>\n";
}
std::string item(int type)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata /></item>\n";
}

// The key address as the integer that key messages carry. Mind the order: this helper takes module
// before key, while the DSSKEYINFO constructor takes key before module. Module 1, key 11 gives the
// kind in the top byte plus 1 * 64 + 11 = 75.
int address(DSSKEY_MODULE_TYPE type, int module, int key)
{
    return static_cast<int>(DSSKEYINFO(type, key, module));
}

class EXPTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        // The key manager and the expansion helper outlive a single test, so both are dropped
        // here. Each test then builds them anew from its own root and attached modules.
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        platform::registerRemoteQueue("app_sipServer");
        platform::ui::setTestRunning(false);
        platform::ui::setInIdle(true);
        platform::setDevRequestResult(0);
        {
            std::lock_guard<std::mutex> lock(g_postsMutex);
            g_posts.clear();
        }
        // The range covers insert, remove and both headset messages. Since recordPost receives
        // them, the helper does not react by itself: tests that want the reaction call
        // OnExpInsert, OnExpRemove or the voice channel directly.
        QelMsgHandler_RegisterMsgHandle(EXP_MSG_INSERT, EXP_MSG_EHS_REMOVE, recordPost);
        QelMsgHandler_RegisterMsgHandle(EXP_MSG_KEY, EXP_MSG_KEY, recordPost);
        // Timers do go to their real handler, because the delayed refresh and the long press are
        // driven by advanceClock.
        QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
    }
    void TearDown() override
    {
        // Handlers go first, then the threads are stopped, then the loop is drained. Messages
        // still queued by the threads are used up here and cannot land in the next test's list.
        QelMsgHandler_UnregisterMsgHandle(EXP_MSG_INSERT, EXP_MSG_EHS_REMOVE, recordPost);
        QelMsgHandler_UnregisterMsgHandle(EXP_MSG_KEY, EXP_MSG_KEY, recordPost);
        QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
        dsskeytest::detachModules();
        platform::runUntilIdle();
        CDssKeyManager::ReleaseInstance();
        platform::ui::setTestRunning(false);
        platform::setDevRequestResult(0);
        // The voice channel remembers which module is the headset adapter. Reporting the removal
        // of whatever index it holds resets that state, which the event test sets to 4.
        QEL_MsgQueueHelper::msgObject gone(VOICE_MSG_EHS_REMOVE, static_cast<QEL_WPARAM>(voice_GetEHSIndex()), 0);
        voice_OnEXPStatusChange(gone);
        dsskeytest::KeyTest::TearDown();
    }

    CEXPHelper* exp() { return GetEXPHelperInstance(); }

    // Driver requests since the last clear, without the handle.
    std::vector<std::string> requests()
    {
        std::vector<std::string> out;
        for (const std::string& entry : platform::journal::entriesStartingWith("devRequest(")) {
            // Cuts the handle, which differs from run to run, and the closing bracket. In
            // "devRequest(7, 46, 6)" the first comma is at 12 and the size is 20, so 5 characters
            // from position 14 remain: "46, 6".
            const size_t comma = entry.find(", ");
            out.push_back(entry.substr(comma + 2, entry.size() - comma - 3));
        }
        return out;
    }
    // Waits until the draw thread has run everything posted to it.
    void flushDraw() { msgQueryThreadIdle(msgGetThreadByName("exp_draw_thead")); }
    // Pumps the loop until at least count messages are recorded. It is a lower bound, so callers
    // compare the full list afterwards to catch extra ones.
    bool waitPosts(size_t count)
    {
        return platform::pumpUntil([count] { return posts().size() >= count; });
    }
};

// ---------------------------------------------------------------- tables

TEST(EXPTables, KeyCodesKindsAndModes)
{
    struct Code {
        DSSKEY_MODULE_TYPE type;
        int module;
        int code;
        int key;  // -1: no key
    };
    // A code is row * 256 + column, and the key is row * 2 + column: 1281 is row 5, column 1, key
    // 11, and 2561 is row 10, column 1, key 21. Row 11 (2816) and column 2 (258) have no key. In
    // row 0 the columns 48, 49 and 63 stand for keys of the same number, while 50 is refused.
    // Kinds that are not key modules give no key for any code listed.
    const Code codes[] = {
        {DMT_EXP38_MODULE, 1, 5 * 256 + 1, 11}, {DMT_EXP38_MODULE, 0, 0, 0},   {DMT_EXP38_MODULE, 0, 1, 1},
        {DMT_EXP39_MODULE, 2, 256, 2},          {DMT_EXP40_MODULE, 5, 2561, 21}, {DMT_EXP38_MODULE, 0, 48, 48},
        {DMT_EXP38_MODULE, 0, 49, 49},          {DMT_EXP38_MODULE, 0, 63, 63}, {DMT_EXP38_MODULE, 1, 2816, -1},
        {DMT_EXP38_MODULE, 0, 258, -1},         {DMT_EXP38_MODULE, 0, 2, -1},  {DMT_EXP38_MODULE, 0, 50, -1},
        {DMT_EHS_MODULE, 0, 1, -1},             {DMT_NON, 0, 1, -1},           {DMT_LINEKEY_MODULE, 0, 1, -1},
    };
    for (const Code& c : codes) {
        SCOPED_TRACE(c.code);
        // The kind sits above bit 24 and every module takes 64 addresses, which leaves room for
        // key 63. No key is a plain -1, without kind or module.
        EXPECT_EQ(CEXPHelper::MapEXPKeyCode(c.type, c.module, c.code),
                  c.key < 0 ? -1 : (static_cast<int>(c.type) << 24) + c.module * 64 + c.key);
    }
    EXPECT_EQ(CEXPHelper::MapEXPKeyCode(DMT_EXP38_MODULE, 1, 1281), address(DMT_EXP38_MODULE, 1, 11));

    // The driver numbers its types differently from DSSKEY_MODULE_TYPE, so they must pass through
    // Translate. Unknown and negative numbers become DMT_NON.
    const std::pair<int, DSSKEY_MODULE_TYPE> kinds[] = {{0, DMT_EXP38_MODULE}, {1, DMT_EXP39_MODULE},
                                                        {5, DMT_EXP40_MODULE}, {2, DMT_EHS_MODULE},
                                                        {3, DMT_NON},          {-1, DMT_NON}};
    for (const auto& k : kinds) {
        EXPECT_EQ(CEXPHelper::Translate(k.first), k.second) << k.first;
    }
    // Modes 1 to 3 map to one bit each and positions to 0x1000 or nothing, so the two can be
    // combined in one request: position 1 with mode 2 makes 0x1200. An unknown mode adds no bit,
    // but an unknown position is reported as -1.
    EXPECT_EQ(CEXPDrawThread::MapGradMode(1), 0x100);
    EXPECT_EQ(CEXPDrawThread::MapGradMode(2), 0x200);
    EXPECT_EQ(CEXPDrawThread::MapGradMode(3), 0x400);
    EXPECT_EQ(CEXPDrawThread::MapGradMode(0), 0);
    EXPECT_EQ(CEXPDrawThread::MapDisplayPosition(0), 0);
    EXPECT_EQ(CEXPDrawThread::MapDisplayPosition(1), 0x1000);
    EXPECT_EQ(CEXPDrawThread::MapDisplayPosition(2), -1);
    // Reads that keep failing: 100 ms, doubling, at most 1 s apart.
    int delay = 0;
    // Each delay is fed back as the input of the next call, starting from 0. After 800 the
    // doubling would give 1600, which the limit turns into 1000.
    std::vector<int> delays;
    for (int i = 0; i < 6; ++i) {
        delay = CEXPHelper::NextReadRetryDelay(delay);
        delays.push_back(delay);
    }
    EXPECT_THAT(delays, ElementsAre(100, 200, 400, 800, 1000, 1000));
}

// ---------------------------------------------------------------- start-up

TEST_F(EXPTest, StartUpCountsTheChainUpToTheFirstModuleOfAnotherKind)
{
    struct Case {
        std::vector<int> types;
        int count;
        DSSKEY_MODULE_TYPE kind;
        std::vector<Post> posted;
    };
    // With {0, 0, 1} the third module differs from the first, so the count falls from 3 to 2. The
    // headset adapter is announced with its place in the chain: 0 in {2, 0} and 1 in {1, 2, 1}. In
    // the first of these no key module came before it, so the kind stays DMT_NON.
    const Case cases[] = {
        {{0, 0, 1}, 2, DMT_EXP38_MODULE, {}},
        {{5, 5, 5}, 3, DMT_EXP40_MODULE, {}},
        // A headset adapter ends the loop; the count stays as the driver said.
        {{2, 0}, 2, DMT_NON, {{EXP_MSG_EHS_INSERT, 0, 0}}},
        {{1, 2, 1}, 3, DMT_EXP39_MODULE, {{EXP_MSG_EHS_INSERT, 1, 0}}},
        {{}, 0, DMT_NON, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        {
            std::lock_guard<std::mutex> lock(g_postsMutex);
            g_posts.clear();
        }
        platform::clearRemoteMessages();
        dsskeytest::attachDriverTypes(root, c.types);
        // Detection posts the headset message instead of handling it inline; the loop has to run
        // before posts() can show it.
        platform::runUntilIdle();
        EXPECT_EQ(exp()->GetEXPModuleNum(), c.count);
        EXPECT_EQ(CEXPHelper::GetCurrentEXPType(), c.kind);
        // The device is open even when the chain is empty, so a handle does not mean that modules
        // exist.
        EXPECT_GT(exp()->GetEXPHandle(), 0);
        EXPECT_EQ(posts(), c.posted);
        const std::vector<platform::RecordedMessage> sent = platform::remoteMessages("app_sipServer");
        // The count report is sent even for zero modules, but the status broadcast follows only if
        // there is at least one. The size is asserted first because the next lines index the
        // vector.
        ASSERT_EQ(sent.size(), c.count > 0 ? 2u : 1u);
        EXPECT_EQ(sent[0].id, static_cast<unsigned int>(EXP_MSG_REPORT_NUM));
        EXPECT_EQ(sent[0].wParam, static_cast<QEL_WPARAM>(c.count));
        if (c.count > 0) {
            EXPECT_EQ(sent[1].id, static_cast<unsigned int>(EXP_MSG_STATUS_CHANGED));
            EXPECT_TRUE(sent[1].broadcast);
            EXPECT_EQ(sent[1].wParam, static_cast<QEL_WPARAM>(c.kind));
            EXPECT_EQ(sent[1].lParam, c.count);
        }
    }
}

TEST_F(EXPTest, StartUpAsksTheDriverModuleByModule)
{
    // The steps of attachDriverTypes are done by hand so that the journal can be cleared right
    // before InitEXP and holds nothing but its requests.
    dsskeytest::makeEXPDevice(root);
    platform::expdevice::setModules({0, 1});
    platform::journal::clear();
    exp()->InitEXP();
    // One request comes first for the whole chain, then three for each module. Module 1 gets all
    // three before its different type ends the loop, which is why the count is 1 although both
    // modules were asked.
    EXPECT_THAT(requests(),
                ElementsAre("0x40045a31, module 0, mode 0x0, page 0, row 0, column 0, length 0, value 0",
                            "0x40045a12, module 0, mode 0x0, page 0, row 0, column 0, length 0, value 0",
                            "0x40045a26, module 0, mode 0x0, page 0, row 0, column 0, length 0, value 0",
                            "0x40045a32, module 0, mode 0x0, page 0, row 0, column 0, length 0, value 0",
                            "0x40045a12, module 1, mode 0x0, page 0, row 0, column 0, length 0, value 0",
                            "0x40045a26, module 1, mode 0x0, page 0, row 0, column 0, length 0, value 0",
                            "0x40045a32, module 1, mode 0x0, page 0, row 0, column 0, length 0, value 0"));
    EXPECT_EQ(exp()->GetEXPModuleNum(), 1);
    // A driver that refuses the count: nothing is counted.
    dsskeytest::detachModules();
    platform::expdevice::setModules({0, 0});
    // The device still opens here; it is the requests that fail. The test covers a refusing
    // driver, apart from the missing device of the next test.
    platform::setDevRequestResult(-1);
    exp()->InitEXP();
    EXPECT_EQ(exp()->GetEXPModuleNum(), 0);
    // Starts at a value that is not zero, to show that a failed request overwrites the output with
    // 0 instead of leaving it alone.
    int count = 7;
    EXPECT_EQ(exp_get_module_num_helper(exp()->GetEXPHandle(), count), -14);
    EXPECT_EQ(count, 0);
}

TEST_F(EXPTest, WithoutTheDeviceNothingIsCountedAndRequestsFail)
{
    platform::LogCapture log;
    platform::expdevice::setModules({0, 0});
    platform::journal::clear();
    exp()->InitEXP();
    platform::runUntilIdle();
    EXPECT_TRUE(log.contains("[DSSKEY] open /dev/exp0 err"));
    EXPECT_FALSE(log.contains("[DSSKEY][InitEXP]"));
    EXPECT_EQ(exp()->GetEXPModuleNum(), 0);
    EXPECT_EQ(exp()->GetEXPHandle(), -1);
    EXPECT_EQ(CEXPHelper::GetCurrentEXPType(), DMT_NON);
    // With the handle at -1 the wrappers return -14 without calling the driver, as the empty
    // request list below confirms.
    int value = 3;
    EXPECT_EQ(exp_get_module_num_helper(exp()->GetEXPHandle(), value), -14);
    EXPECT_EQ(exp_get_type_helper(exp()->GetEXPHandle(), 0, value), -14);
    EXPECT_EQ(exp_init_helper(exp()->GetEXPHandle(), 0), -14);
    EXPECT_EQ(exp_set_page_helper(0, 0, 0), -14);
    EXPECT_EQ(dsskey_EHSCtrl(1, 1), -14);
    EXPECT_THAT(requests(), IsEmpty());
    EXPECT_THAT(platform::remoteMessages("app_sipServer"), IsEmpty());
    // The draw thread runs all the same and reports no module.
    EXPECT_EQ(msgQueryThreadIdle(msgGetThreadByName("exp_draw_thead")), 1000);
}

TEST_F(EXPTest, HeadsetControlReachesTheOpenDevice)
{
    dsskeytest::attachModules(root, DMT_EXP38_MODULE, 1);
    platform::journal::clear();
    EXPECT_EQ(dsskey_EHSCtrl(2, 1), 0);
    // The first argument becomes the module and the second the value. Module 2 is passed on
    // although one module is attached, so this call is not limited by the count.
    EXPECT_THAT(requests(), ElementsAre("0x40045a33, module 2, mode 0x0, page 0, row 0, column 0, length 0, value 1"));
}

// ---------------------------------------------------------------- events

TEST_F(EXPTest, DriverEventsBecomeMessagesInOrder)
{
    platform::LogCapture log;
    dsskeytest::attachDriverTypes(root, {0, 0});
    platform::runUntilIdle();
    ASSERT_EQ(exp()->GetEXPModuleNum(), 2);
    // Module 2 will report another kind, module 4 is the headset adapter.
    platform::expdevice::setModules({0, 0, 1, 255, 2});
    // Writes to the same FIFO that the scan thread reads. The attached types were changed after
    // detection, so the count stays 2 while later type queries see the new list.
    dsskeytest::EXPEvents device(root);
    const int key11 = address(DMT_EXP38_MODULE, 1, 11);

    // The arguments are module, event kind, row and column. Row 5, column 1 is 5 * 2 + 1 = key 11;
    // the message carries 0 for down and 1 for up.
    ASSERT_TRUE(device.send(1, 2, 5, 1));   // down
    ASSERT_TRUE(device.send(1, 3, 5, 1));   // up
    // Row 11 has no key, yet the event is still posted, with address -1. The event from module 3,
    // in contrast, is dropped before any message is made.
    ASSERT_TRUE(device.send(1, 2, 11, 0));  // a code without a key
    ASSERT_TRUE(device.send(3, 2, 1, 0));   // a module beyond the count
    ASSERT_TRUE(device.send(0, 9));         // unknown event
    ASSERT_TRUE(device.send(2, 1));         // plugged in: only logged
    ASSERT_TRUE(device.send(2, 4));         // ready, of another kind: ignored
    ASSERT_TRUE(device.send(4, 4));         // ready: the headset adapter
    // Eight events give four messages. The last event written is one that posts, and the FIFO
    // keeps the order, so once its message is here the ignored ones have been handled too.
    ASSERT_TRUE(waitPosts(4));
    EXPECT_THAT(posts(), ElementsAre(Post{EXP_MSG_KEY, key11, 0}, Post{EXP_MSG_KEY, key11, 1},
                                     Post{EXP_MSG_KEY, -1, 0}, Post{EXP_MSG_EHS_INSERT, 4, 0}));
    EXPECT_TRUE(log.contains("[EXPHelper]exp 2 plug in..."));
    EXPECT_TRUE(log.contains("Current EXPType:38, New EXPType:39"));
    EXPECT_TRUE(log.contains("[DSSKEY] [eType:38][hop:1][row:5][col:1][index:1281] [UP]"));

    // The headset key reaches the voice channel on the main thread.
    QEL_MsgQueueHelper::msgObject ehs(VOICE_MSG_EHS_INSERT, 4, 0);
    // The insert message went to recordPost, so the voice channel is told by hand that module 4 is
    // the adapter before its key event is sent.
    voice_OnEXPStatusChange(ehs);
    ASSERT_TRUE(device.send(4, 5));
    ASSERT_TRUE(waitPosts(5));
    EXPECT_EQ(posts().back().id, static_cast<unsigned int>(EXP_MSG_KEY));
    EXPECT_TRUE(log.contains("[voice_EHSOnKeyPressed]"));

    ASSERT_TRUE(device.send(4, 0));  // the headset adapter leaves
    ASSERT_TRUE(device.send(1, 0));
    // The removal message still carries the kind the chain had, although the current kind is then
    // cleared.
    ASSERT_TRUE(device.send(0, 0));  // module 0 leaves: no kind until the next ready module
    ASSERT_TRUE(waitPosts(8));
    EXPECT_EQ(CEXPHelper::GetCurrentEXPType(), DMT_NON);
    // With no current kind, the next ready module sets it. Earlier, module 2 was ignored because
    // 38 was current and it reported 39.
    ASSERT_TRUE(device.send(0, 4));
    ASSERT_TRUE(waitPosts(9));
    const std::vector<Post> all = posts();
    // Skips the four messages of the first batch and the headset key.
    EXPECT_THAT(std::vector<Post>(all.begin() + 5, all.end()),
                ElementsAre(Post{EXP_MSG_EHS_REMOVE, 4, 0}, Post{EXP_MSG_REMOVE, 1, DMT_EXP38_MODULE},
                            Post{EXP_MSG_REMOVE, 0, DMT_EXP38_MODULE}, Post{EXP_MSG_INSERT, 0, DMT_EXP38_MODULE}));
    EXPECT_EQ(CEXPHelper::GetCurrentEXPType(), DMT_EXP38_MODULE);
}

TEST_F(EXPTest, ShortAndFailedReadsGiveNoEventAndArePaced)
{
    platform::LogCapture log;
    dsskeytest::attachDriverTypes(root, {0});
    dsskeytest::EXPEvents device(root);
    const char half[10] = {};
    ASSERT_TRUE(device.sendBytes(half, sizeof half));
    // The test must see the short read before it writes again. Otherwise the FIFO could join these
    // 10 bytes with the first half of the next record into one full but misaligned event.
    ASSERT_TRUE(platform::pumpUntil([&log] { return log.contains("short read of /dev/exp0: 10 of 20 bytes"); }));
    ASSERT_TRUE(device.send(0, 2, 0, 1));
    ASSERT_TRUE(waitPosts(1));
    EXPECT_THAT(posts(), ElementsAre(Post{EXP_MSG_KEY, address(DMT_EXP38_MODULE, 0, 1), 0}));

    // A device that reads nothing at all: the reads are retried, but not spun.
    dsskeytest::detachModules();
    root.write("/dev/exp0.file", "");
    // Puts an empty regular file in place of the FIFO. Reading it returns 0 bytes at once instead
    // of waiting for a writer, so an unpaced loop would spin. The helper was released before, so
    // InitEXP opens the new file.
    ASSERT_EQ(rename(root.file("/dev/exp0.file").c_str(), root.file("/dev/exp0").c_str()), 0);
    platform::LogCapture failures;
    const auto begin = std::chrono::steady_clock::now();
    exp()->InitEXP();
    auto shortReads = [&failures] {
        int n = 0;
        for (const platform::LogCapture::Line& line : failures.lines()) {
            n += line.text.find("short read of /dev/exp0: 0 of 20") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(platform::pumpUntil([&] { return shortReads() >= 3; }));
    // The third short read comes after waits of 100 and 200 ms, so 300 ms have passed at least;
    // 250 leaves some margin. The real clock is used because the scan thread waits in real time.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(250));
}

// ---------------------------------------------------------------- insertion, refresh, removal

TEST_F(EXPTest, InsertionsRefreshOnceAfterTheLastAndRemovalRecounts)
{
    // Two keys for module 2, which is not attached yet. They can be counted later only if the
    // refresh has loaded this file.
    root.write("/config/data/expkey2.xml", keyFile(item(0) + item(0)));
    dsskeytest::attachDriverTypes(root, {0});
    platform::runUntilIdle();
    // Set before the insertions, since a new module is given the configured levels: here contrast
    // level 4 is sent as 40 and active level 7 as 60.
    configParser_SetConfigInt("ContrastLevel", 4);
    configParser_SetConfigInt("ActiveLevel", 7);
    platform::LogCapture log;
    platform::journal::clear();
    platform::clearRemoteMessages();

    exp()->OnExpInsert(0, DMT_EXP38_MODULE);  // already counted: only logged
    EXPECT_TRUE(log.contains("TalkLogic: XM91[0] is inserted!"));
    exp()->OnExpInsert(1, DMT_EHS_MODULE);    // not a key module
    exp()->OnExpInsert(9, DMT_EXP38_MODULE);  // beyond the chain
    EXPECT_EQ(exp()->GetEXPModuleNum(), 1);
    exp()->OnExpInsert(1, DMT_EXP38_MODULE);
    // The second insertion falls inside the 1500 ms wait of the first and must start it again. If
    // it did not, the refresh would run 500 ms later, within the 1499 ms step that expects an
    // empty journal.
    platform::advanceClock(1000);
    exp()->OnExpInsert(2, DMT_EXP38_MODULE);
    EXPECT_EQ(exp()->GetEXPModuleNum(), 3);
    // Contrast and backlight are sent by the draw thread, so it has to finish before the journal
    // is read. Each new module gets its own pair; module 0 gets none.
    flushDraw();
    EXPECT_THAT(requests(),
                ElementsAre("0x40045a24, module 1, mode 0x0, page 0, row 0, column 0, length 0, value 40",
                            "0x40045a22, module 1, mode 0x0, page 0, row 0, column 0, length 0, value 60",
                            "0x40045a24, module 2, mode 0x0, page 0, row 0, column 0, length 0, value 40",
                            "0x40045a22, module 2, mode 0x0, page 0, row 0, column 0, length 0, value 60"));
    platform::journal::clear();
    platform::advanceClock(1499);
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
    platform::advanceClock(1);
    std::vector<std::string> expected;
    // The refresh covers the whole chain, including module 0, which was there before.
    for (int i = 0; i < 3; ++i) {
        const std::string m = std::to_string(i);
        expected.push_back("0x40045a12, module " + m + ", mode 0x0, page 0, row 0, column 0, length 0, value 0");
        expected.push_back("0x40045a26, module " + m + ", mode 0x0, page 0, row 0, column 0, length 0, value 0");
    }
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(platform::journal::entriesStartingWith("dsskeyUI_RefreshEXP").size(), 1u);
    EXPECT_EQ(GetDsskeyManagerInstance()->GetAllDsskeyNum(DMT_EXP38_MODULE, 2), 2);
    std::vector<platform::RecordedMessage> sent = platform::remoteMessages("app_sipServer");
    // Two insertions lead to a single report with the final count 3; nothing was sent for the
    // intermediate count of 2.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, static_cast<unsigned int>(EXP_MSG_REPORT_NUM));
    EXPECT_EQ(sent[0].wParam, 3u);
    EXPECT_EQ(sent[1].id, static_cast<unsigned int>(EXP_MSG_STATUS_CHANGED));
    EXPECT_EQ(sent[1].wParam, static_cast<QEL_WPARAM>(DMT_EXP38_MODULE));
    EXPECT_EQ(sent[1].lParam, 3);
    platform::advanceClock(5000);  // the refresh ran once
    EXPECT_EQ(platform::journal::entriesStartingWith("dsskeyUI_RefreshEXP").size(), 1u);

    // Removal: the driver's count, reported by broadcast only.
    platform::clearRemoteMessages();
    platform::expdevice::setModules({0});
    exp()->OnExpRemove(2, DMT_NON);  // not a key module: ignored
    EXPECT_EQ(exp()->GetEXPModuleNum(), 3);
    exp()->OnExpRemove(2, DMT_EXP38_MODULE);
    // The count is asked from the driver and not reduced by one: 3 becomes 1, because the driver
    // now lists a single module.
    EXPECT_EQ(exp()->GetEXPModuleNum(), 1);
    EXPECT_TRUE(log.contains("[DSSKEY]: XM91[1] has been pulled out!"));
    sent = platform::remoteMessages("app_sipServer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, static_cast<unsigned int>(EXP_MSG_STATUS_CHANGED));
    EXPECT_EQ(sent[0].lParam, 1);
}

TEST_F(EXPTest, RefreshInTestModeLeavesPagesAndScreens)
{
    dsskeytest::attachDriverTypes(root, {5});
    platform::runUntilIdle();
    platform::ui::setTestRunning(true);
    platform::LogCapture log;
    exp()->OnExpInsert(1, DMT_EXP40_MODULE);
    // Lets the insertion's own draw requests finish and clears them, so that what follows comes
    // from the delayed refresh alone.
    flushDraw();
    platform::journal::clear();
    platform::advanceClock(1500);
    // Compared with a normal refresh, the second request for each module, the one that carries the
    // page, is absent.
    EXPECT_THAT(requests(), ElementsAre("0x40045a12, module 0, mode 0x0, page 0, row 0, column 0, length 0, value 0",
                                        "0x40045a12, module 1, mode 0x0, page 0, row 0, column 0, length 0, value 0"));
    EXPECT_THAT(platform::journal::entriesStartingWith("dsskeyUI_RefreshEXP"), IsEmpty());
    EXPECT_TRUE(log.contains("In TestMode skip"));
    EXPECT_TRUE(log.contains("In TestMode skip dsskeyUI_RefreshEXP"));
}

// ---------------------------------------------------------------- presses

TEST_F(EXPTest, ShortPressRunsTheKeyOnReleaseLongPressOpensItsPage)
{
    root.write("/config/data/expkey0.xml", keyFile(item(0) + item(0)));
    dsskeytest::attachDriverTypes(root, {0});
    // Loads the keys from the file, so that the pressed address belongs to a configured key.
    GetDsskeyManagerInstance()->InitModuleKeys();
    const int key1 = address(DMT_EXP38_MODULE, 0, 1);

    platform::journal::clear();
    exp()->On_EXPKeyPress(key1);
    // One millisecond short of the 3000 ms long press, so the release still counts as short and
    // returns true. The 5000 ms afterwards show that the release also stopped the timer.
    platform::advanceClock(2999);
    EXPECT_TRUE(exp()->On_EXPKeyRelease(DSSKEYINFO(key1)));
    platform::advanceClock(5000);
    EXPECT_THAT(platform::journal::entriesStartingWith("dsskeyUI_EnterDssKeyConfigPage"), IsEmpty());

    exp()->On_EXPKeyPress(key1);
    platform::advanceClock(3000);
    EXPECT_THAT(platform::journal::entriesStartingWith("dsskeyUI_EnterDssKeyConfigPage"),
                ElementsAre("dsskeyUI_EnterDssKeyConfigPage(38, 1, 0)"));
    EXPECT_FALSE(exp()->On_EXPKeyRelease(DSSKEYINFO(key1)));  // the long press has fired

    // A release without a press, and keys of modules beyond the count, do nothing.
    EXPECT_FALSE(exp()->On_EXPKeyRelease(DSSKEYINFO(key1)));
    // Here the constructor order applies: key 0 of module 1, which is beyond the single attached
    // module. The press below names key 0 of module 3 through address(), where the module comes
    // first.
    EXPECT_FALSE(exp()->On_EXPKeyRelease(DSSKEYINFO(DMT_EXP38_MODULE, 0, 1)));
    exp()->On_EXPKeyPress(address(DMT_EXP38_MODULE, 3, 0));
    EXPECT_FALSE(exp()->On_EXPKeyRelease(DSSKEYINFO(DMT_EXP38_MODULE, 0, 3)));
}

// ---------------------------------------------------------------- draw thread

struct DrawCase {
    const char* name;
    // Sent as wParam and selects the request.
    int kind;
    // For a label, the length of the 4-byte head plus the text; for a lamp, the value passed to
    // the driver. The other requests leave it at 0.
    int lParam;
    std::vector<unsigned char> block;
    bool testMode;
    // What the draw thread returns: 0 for an unknown request or a missing or short block, 1
    // otherwise. Requests dropped because of the count or test mode also give 1.
    int result;
    std::vector<std::string> sent;
};

// Packs integers as raw bytes in host order, the layout in which the draw thread reads its
// parameter blocks.
std::vector<unsigned char> ints(std::initializer_list<int> values)
{
    std::vector<unsigned char> out;
    for (int v : values) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), p, p + sizeof v);
    }
    return out;
}

// A 4-byte head of module, zero, placement and style, then the text without a terminator. The
// receiver has to take the text length from lParam and the block size.
std::vector<unsigned char> label(int module, unsigned char placement, unsigned char style, const std::string& text)
{
    std::vector<unsigned char> out = {static_cast<unsigned char>(module), 0, placement, style};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Builds a request in the form that requests() returns. The text part is added only for a label.
std::string rec(const std::string& code, int module, const std::string& mode, int page, int row, int column,
                int length, int value, const char* text = nullptr)
{
    std::string out = code + ", module " + std::to_string(module) + ", mode " + mode + ", page " +
                      std::to_string(page) + ", row " + std::to_string(row) + ", column " + std::to_string(column) +
                      ", length " + std::to_string(length) + ", value " + std::to_string(value);
    if (text != nullptr) {
        out += ", text \"" + std::string(text) + "\"";
    }
    return out;
}

TEST_F(EXPTest, DrawRequestsReachTheDriverFromTheDrawThread)
{
    // Page 1, row 3, column 1, display position 1; grad mode 2, attributes 5.
    const unsigned char placement = (1 << 6) | (3 << 2) | (1 << 1) | 1;
    // Grad mode 2 is 0x200 and display position 1 is 0x1000, so the expected mode is 0x1200; the
    // low bits arrive as value 5.
    const unsigned char style = (2 << 6) | 5;
    // With lParam 64 the text would be 64 - 4 = 60 characters, of which 46 are sent. In the
    // opposite case lParam claims 26, but the block holds 4 and only those go out.
    const std::string longText(60, 'x');
    // Lamp and icon blocks pack a position as row * 256 + column: (2 << 8) | 1 is row 2, column 1.
    // A label for an attached module is followed by a request for row 9, column 1 with value 15
    // plus the page, even when the text is empty. Lamps, labels and pages are checked against the
    // count of 2, but contrast is not: module 5 still gets its request.
    const DrawCase cases[] = {
        {"lamp", EXT_LED_CTRL, 3, ints({1, (2 << 8) | 1}), false, 1,
         {rec("0x40045a16", 1, "0x0", 0, 2, 1, 0, 3)}},
        {"lamp beyond the count", EXT_LED_CTRL, 3, ints({2, 0}), false, 1, {}},
        {"lamp with a short block", EXT_LED_CTRL, 3, ints({1}), false, 0, {}},
        {"lamp without a block", EXT_LED_CTRL, 3, {}, false, 0, {}},
        {"label", EXT_LCD_DISPLAY, 8, label(1, placement, style, "Boss"), false, 1,
         {rec("0x40045a18", 1, "0x1200", 1, 3, 1, 4, 5, "Boss"), rec("0x40045a20", 1, "0x0", 1, 9, 1, 0, 16)}},
        {"label without text", EXT_LCD_DISPLAY, 3, label(0, 0, 0, ""), false, 1,
         {rec("0x40045a20", 0, "0x0", 0, 9, 1, 0, 15)}},
        {"label cut at 46", EXT_LCD_DISPLAY, 64, label(0, 0, 0, longText), false, 1,
         {rec("0x40045a18", 0, "0x0", 0, 0, 0, 46, 0, std::string(46, 'x').c_str()),
          rec("0x40045a20", 0, "0x0", 0, 9, 1, 0, 15)}},
        {"label longer than its block", EXT_LCD_DISPLAY, 30, label(0, 0, 0, "Boss"), false, 1,
         {rec("0x40045a18", 0, "0x0", 0, 0, 0, 4, 0, "Boss"), rec("0x40045a20", 0, "0x0", 0, 9, 1, 0, 15)}},
        {"label beyond the count", EXT_LCD_DISPLAY, 8, label(2, 0, 0, "Boss"), false, 1, {}},
        {"label in test mode", EXT_LCD_DISPLAY, 8, label(0, 0, 0, "Boss"), true, 1, {}},
        {"label with a short block", EXT_LCD_DISPLAY, 8, {0, 0, 0}, false, 0, {}},
        {"contrast", EXT_CONTRAST, 0, ints({5, 60}), false, 1, {rec("0x40045a24", 5, "0x0", 0, 0, 0, 0, 60)}},
        {"backlight", EXT_BACKLIGHT, 0, ints({1, 80}), false, 1, {rec("0x40045a22", 1, "0x0", 0, 0, 0, 0, 80)}},
        {"backlight without a block", EXT_BACKLIGHT, 0, {}, false, 0, {}},
        {"page of kind 40", EXT_SCREEN_SWITCH, 0, ints({1, 2, 4, 7}), false, 1,
         {rec("0x40045a26", 1, "0x0", 2, 0, 0, 0, 0), rec("0x40045a20", 1, "0x0", 2, 4, 1, 0, 7)}},
        {"page beyond the count", EXT_SCREEN_SWITCH, 0, ints({2, 2, 4, 7}), false, 1, {}},
        {"state icon", EXT_STATE_ICON, 0, ints({1, 1, (3 << 8) | 1, 9}), false, 1,
         {rec("0x40045a20", 1, "0x0", 1, 3, 1, 0, 9)}},
        {"state icon in test mode", EXT_STATE_ICON, 0, ints({1, 1, 0, 9}), true, 1, {}},
        {"unknown request", 99, 0, ints({0, 0}), false, 0, {}},
    };
    dsskeytest::attachDriverTypes(root, {5, 5});
    QEL_THREAD_HANDLE draw = msgGetThreadByName("exp_draw_thead");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(msgQueryThreadIdle(draw), 100);
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::setTestRunning(c.testMode);
        platform::journal::clear();
        // Sending waits for the draw thread's answer, so the journal can be read right away. The
        // posts further down return at once and need flushDraw first.
        EXPECT_EQ(msgSendMsgToThreadEx(draw, EXP_MSG_DRAW, static_cast<QEL_WPARAM>(c.kind), c.lParam,
                                       static_cast<int>(c.block.size()), c.block.empty() ? nullptr : c.block.data()),
                  c.result);
        EXPECT_EQ(requests(), c.sent);
    }
    platform::ui::setTestRunning(false);

    // Pages of kind 39 take the plain request; kind 38 has none.
    dsskeytest::attachDriverTypes(root, {1, 1});
    // Attaching again has replaced the draw thread, so the earlier handle must not be used any
    // more.
    draw = msgGetThreadByName("exp_draw_thead");
    platform::journal::clear();
    const std::vector<unsigned char> page = ints({1, 2, 0, 0});
    msgPostMsgToThreadEx(draw, EXP_MSG_DRAW, EXT_SCREEN_SWITCH, 0, static_cast<int>(page.size()), page.data());
    flushDraw();
    // This request is journaled with two bare numbers after the handle, not with the field list
    // that kind 40 produces.
    EXPECT_THAT(requests(), ElementsAre("46, 6"));
    dsskeytest::attachDriverTypes(root, {0, 0});
    draw = msgGetThreadByName("exp_draw_thead");
    platform::journal::clear();
    msgPostMsgToThreadEx(draw, EXP_MSG_DRAW, EXT_SCREEN_SWITCH, 0, static_cast<int>(page.size()), page.data());
    flushDraw();
    EXPECT_THAT(requests(), IsEmpty());
}

}  // namespace
