// BLF-list notifications reaching the keys: the message with its body in the
// data or in a file, the background parse, full and partial lists, version
// mode, results applied in arrival order, the pickup-menu records, the answer
// file in both forms, the query, the refresh request and network loss.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "DssKey/BLFList/BLFListProcessor.h"
#include "DssKey/BLFList/LocalFileOperation.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/dsskey_api.h"
#include "config/configParser.h"
#include "../dsskey_fixture.h"
#include "../exp_device.h"
#include "blflist_helpers.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {

using blflisttest::dialog;
using blflisttest::item;
using blflisttest::listBody;

class BLFListKeysTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        CDssKeyManager::ReleaseInstance();
        // Parses run on workers and may outlast the test that began them, so pending results are
        // dropped here and again in TearDown.
        BLFList_DropPending();
        g_listKeyStatus.clear();
        dsskeytest::detachModules();
        dsskeytest::startLines(root, {0});
        root.write("/config/data/linekey.xml",
                   "<dsskey>\n" + item(39, "line=\"0\"") + item(39, "line=\"0\"") + item(15, "line=\"0\"") +
                       item(39, "line=\"0\"") + item(39, "line=\"0\"") + item(39, "line=\"1\"") + "</dsskey>\n");
        manager()->InitModuleKeys();
        // Loading the keys may notify as well; clearing last means that records() counts only what
        // the test itself causes.
        platform::clearNotifications();
    }
    void TearDown() override
    {
        // The hook set by a test captures that test's locals by reference. Clearing it here covers
        // a test that left early through an ASSERT.
        CLocalFileOperation::SetBeforeParse(nullptr);
        BLFList_DropPending();
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        dsskeytest::KeyTest::TearDown();
    }
    CDssKeyManager* manager() { return GetDsskeyManagerInstance(); }
    // Sends 0xa0024 and waits for its parse to be applied.
    void send(int line, int lParam, const std::string& data, bool wait = true)
    {
        QEL_MsgQueueHelper::msgObject msg(DSSKEY_MSG_BLF_LIST_UPDATE, static_cast<QEL_WPARAM>(line), lParam);
        // The length includes the terminating null of the string.
        msg.SetExtraData(data.c_str(), static_cast<int>(data.size() + 1));
        // The count is taken before the message goes out; taken afterwards, a result that was
        // already applied would be missed and the wait would run to its limit.
        const int before = applied();
        manager()->OnSIPMSG(msg);
        if (wait) {
            // A timeout is not reported here; it shows in the caller's expectations, because the
            // keys have not changed.
            platform::pumpUntil([&] { return applied() > before; }, 10000);
        }
        platform::runUntilIdle();
    }
    // Notifications handled so far (applied, or dropped without a list).
    int applied()
    {
        // The count comes from the log, where each handled notification leaves one of two texts. A
        // dropped body counts too, so send() does not wait ten seconds for a body without a list.
        int n = 0;
        for (const platform::LogCapture::Line& l : logs.lines()) {
            n += l.text.find("BLFList_PostKeyStatusUpdateMsg(") != std::string::npos ||
                         l.text.find("no resource list") != std::string::npos
                     ? 1
                     : 0;
        }
        return n;
    }
    std::string value(int i)
    {
        CDssKey* k = manager()->GetDsskeyInfoByKeyIndex(i);
        // "-" stands for a missing key, to keep it apart from a key with an empty value.
        return k != nullptr ? k->GetValue() : "-";
    }
    std::string key(int i)
    {
        CDssKey* k = manager()->GetDsskeyInfoByKeyIndex(i);
        // The cast gives null for a missing key as well as for a key of another type, so both read
        // "-".
        CDssKeyBLFList* e = dynamic_cast<CDssKeyBLFList*>(k);
        if (e == nullptr) {
            return "-";
        }
        // Label, value and state in one string, such as "N202|202|2". In these tests the state is
        // 3 without a dialog, 2 for a confirmed one and 1 for an early one.
        return e->GetLabel() + "|" + e->GetValue() + "|" + std::to_string(e->GetRemoteStatusNoMode());
    }
    // Returns the records of all matching messages joined in sending order, while count receives
    // the number of messages. The lParam tells the senders apart: the tests ask for 1 after a
    // notification and for 0 after a network loss.
    std::vector<key_status> records(unsigned int lParamWanted, int& count)
    {
        std::vector<key_status> out;
        count = 0;
        for (const platform::Notification& n : platform::notifications()) {
            if (n.id != BLFLIST_MSG_KEY_STATUS || static_cast<unsigned int>(n.lParam) != lParamWanted) {
                continue;
            }
            ++count;
            // The data is a packed array of key_status; the bound leaves out an incomplete record
            // at the end.
            for (size_t at = 0; at + sizeof(key_status) <= n.data.size(); at += sizeof(key_status)) {
                key_status r;
                // Copied out because the bytes of a message need not be aligned for the struct.
                memcpy(&r, n.data.data() + at, sizeof r);
                out.push_back(r);
            }
        }
        return out;
    }
    platform::LogCapture logs;
};

TEST_F(BLFListKeysTest, FullListFillsTheLineKeysAndClearsTheRest)
{
    send(0, 0, listBody("true", {"201", "202", "203"}, dialog("202", "confirmed", "300")));
    EXPECT_EQ("N201|201|3", key(0));
    // The third user lands on key 3, because key 2 is a line key.
    EXPECT_EQ("N202|202|2", key(1));
    EXPECT_EQ("N203|203|3", key(3));
    // Key 4 belongs to the line but no user is left for it, so it falls back to the default label
    // with an empty value.
    EXPECT_EQ("BLF List||3", key(4));
    EXPECT_EQ("", value(5));  // another line's key is left alone
    const std::string ini = root.read("/tmp/tmpBLFListValues");
    EXPECT_NE(std::string::npos, ini.find("[BLFListValue]")) << ini;
    // Positions in the file count from one: 203 on key 3 is written as "4=203". Key 4 has no user
    // and is left out.
    EXPECT_NE(std::string::npos, ini.find("1=201$2=202$4=203$")) << ini;
    int sent = 0;
    const std::vector<key_status> r = records(1, sent);
    EXPECT_EQ(1, sent);
    ASSERT_EQ(3u, r.size());
    // The records use the key index counted from zero, unlike the file.
    EXPECT_EQ(1, r[1].key);
    EXPECT_EQ(2, r[1].status);
    EXPECT_STREQ("N202", r[1].local);
    EXPECT_STREQ("300", r[1].remote);
}

// A partial list names only what changed: 202 stays on key 1 and turns to state 1, and 201 keeps
// key 0 although the second body does not mention it.
TEST_F(BLFListKeysTest, PartialListUpdatesInPlace)
{
    send(0, 0, listBody("true", {"201", "202"}));
    send(0, 0, listBody("false", {"202"}, dialog("202", "early", "300")));
    EXPECT_EQ("N201|201|3", key(0));
    EXPECT_EQ("N202|202|1", key(1));
}

TEST_F(BLFListKeysTest, BodyWithoutResourceListChangesNoKey)
{
    send(0, 0, listBody("true", {"201"}));
    send(0, 0, "--b\nContent-Type: application/pidf+xml\n\n<presence/>\n--b--\n");
    EXPECT_EQ("N201|201|3", key(0));
    // A list part that holds no list is no list either.
    send(0, 0, "--b\nContent-Type: application/rlmi+xml\n\n\x01\x02 not xml\n--b--\n");
    EXPECT_EQ("N201|201|3", key(0));
    EXPECT_TRUE(logs.contains("no resource list"));
}

TEST_F(BLFListKeysTest, ListThatDoesNotLoadWholeChangesNoKey)
{
    send(0, 0, listBody("true", {"201", "202"}));
    for (const auto& damaged : blflisttest::damagedLists()) {
        SCOPED_TRACE(damaged.first);
        // Only lines logged from here on count, since the previous round has already logged the
        // same text.
        const size_t before = logs.lines().size();
        send(0, 0, damaged.second);
        EXPECT_EQ("N201|201|3", key(0));
        EXPECT_EQ("N202|202|3", key(1));
        bool dropped = false;
        for (size_t i = before; i < logs.lines().size(); ++i) {
            dropped = dropped || logs.lines()[i].text.find("no resource list") != std::string::npos;
        }
        EXPECT_TRUE(dropped);
    }
}

TEST_F(BLFListKeysTest, LampsOfTheStatesANotificationGives)
{
    platform::journal::clear();
    send(0, 0, listBody("true", {"201", "202", "203"},
                        dialog("201", "confirmed", "300") + dialog("202", "early", "301") +
                            dialog("203", "terminated", "302")));
    std::vector<std::string> lamps;
    for (const std::string& e : platform::journal::entries()) {
        // 21 is the length of "dsskeyUI_TurnOnLight(", so only calls of that function match.
        if (e.compare(0, 21, "dsskeyUI_TurnOnLight(") == 0) {
            lamps.push_back(e);
        }
    }
    // Talking: red; ringing: red, fast flash; idle: green.
    EXPECT_THAT(lamps, testing::UnorderedElementsAre("dsskeyUI_TurnOnLight(0, 0, 0, 0, -1)",
                                                     "dsskeyUI_TurnOnLight(1, 0, 4, 0, -1)",
                                                     "dsskeyUI_TurnOnLight(3, 1, 0, 0, -1)"));
}

// In list order 202 would also land on key 1, so the empty key 0 is what tells version mode from
// the normal placing.
TEST_F(BLFListKeysTest, VersionModePlacesByVersion)
{
    configParser_SetConfigInt("BLFListVersionActive", 1);
    send(0, 0, listBody("true", {"201", "202", "203"}, dialog("202", "confirmed", "300", "1") +
                                                           dialog("203", "confirmed", "301", "9")));
    EXPECT_EQ("N202|202|2", key(1));
    EXPECT_EQ("", value(0));  // 201 had no document
}

TEST_F(BLFListKeysTest, ResultsOfALineApplyInArrivalOrder)
{
    // The first parse is held on its worker until the second has finished.
    const std::string slow = listBody("true", {"201", "202"});
    const std::string fast = listBody("true", {"301"});
    std::promise<void> slowEntered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Only the slow body is held, so the other parse can overtake it. The promise can be set just
    // once, which holds because the slow body is sent once.
    CLocalFileOperation::SetBeforeParse([&](const std::string& body) {
        if (body == slow) {
            slowEntered.set_value();
            released.wait();
        }
    });
    const int before = applied();
    // Sent without waiting, since no result can arrive before the release below.
    send(0, 0, slow, false);
    // Makes sure the first parse is already held on its worker before the second notification goes
    // out.
    ASSERT_EQ(std::future_status::ready, slowEntered.get_future().wait_for(std::chrono::seconds(10)));
    send(0, 0, fast, false);
    const bool fastWaited =
        platform::pumpUntil([&] { return logs.contains("result of line 0 waits for the earlier ones"); }, 10000);
    // The second parse is finished, yet nothing may be applied while the earlier one is missing.
    EXPECT_EQ(before, applied());
    release.set_value();
    const bool bothApplied = platform::pumpUntil([&] { return applied() >= before + 2; }, 10000);
    platform::runUntilIdle();
    // The outcomes of both pumps are kept and asserted only after the release and after the hook
    // is gone, so that a failure there leaves neither a held worker nor a hook with dead
    // references.
    CLocalFileOperation::SetBeforeParse(nullptr);
    ASSERT_TRUE(fastWaited);
    ASSERT_TRUE(bothApplied);
    // The later notification's list stands.
    EXPECT_EQ("N301|301|3", key(0));
    // Key 1 held 202 from the first list; the later full list of one user clears it. In the
    // reverse order keys 0 and 1 would show 201 and 202.
    EXPECT_EQ("BLF List||3", key(1));
    // Line ids come from the message: lines whose results are all applied
    // keep nothing behind.
    for (int line = 100; line < 140; ++line) {
        send(line, 0, fast);
    }
    EXPECT_EQ(0u, BLFList_PendingLines());
}

// The reset arrives right behind a notification whose parse may still be running. Were it carried
// out at once, the late result would fill key 0 again with 201.
TEST_F(BLFListKeysTest, ResetWaitsForTheParsesOfItsLine)
{
    send(0, 0, listBody("true", {"201"}), false);
    QEL_MsgQueueHelper::msgObject reset(DSSKEY_MSG_BLF_LIST_UPDATE, 0, 2);
    EXPECT_FALSE(manager()->OnSIPMSG(reset));
    // Waits for the result of the parse; the idle run after it lets the postponed reset take
    // effect.
    platform::pumpUntil([&] { return logs.contains("BLFList_PostKeyStatusUpdateMsg"); }, 10000);
    platform::runUntilIdle();
    EXPECT_EQ("BLF List||3", key(0));
}

TEST_F(BLFListKeysTest, BodyFiles)
{
    const std::string body = listBody("true", {"201"});
    root.write("/tmp/blf1.xml", body);
    // With lParam 1 the data is a path, and the file is removed once it is read.
    send(0, 1, "/tmp/blf1.xml");
    EXPECT_EQ("N201|201|3", key(0));
    EXPECT_FALSE(root.exists("/tmp/blf1.xml"));

    root.write("/tmp/blf3.xml", listBody("true", {"301"}));
    // With lParam 3 the file is read in the same way but left in place.
    send(0, 3, "/tmp/blf3.xml");
    EXPECT_EQ("N301|301|3", key(0));
    EXPECT_TRUE(root.exists("/tmp/blf3.xml"));

    // Refused: outside /tmp, a link, "..", a folder; an empty file gives no parse.
    root.write("/config/blf.xml", listBody("true", {"401"}));
    ASSERT_EQ(0, symlink(root.file("/config/blf.xml").c_str(), root.file("/tmp/link.xml").c_str()));
    mkdir(root.file("/tmp/dir").c_str(), 0700);
    root.write("/tmp/empty.xml", "");
    for (const char* path : {"/config/blf.xml", "/tmp/link.xml", "/tmp/../config/blf.xml", "/tmp/dir", "/tmp/empty.xml"}) {
        SCOPED_TRACE(path);
        // No result comes from these paths, so waiting would cost the full ten seconds for each.
        send(0, 1, path, false);
        EXPECT_EQ("N301|301|3", key(0));
    }
    // lParam 1 normally removes the file, so the checks here also prove that a refused or empty
    // one is left in place.
    EXPECT_TRUE(root.exists("/config/blf.xml"));
    EXPECT_TRUE(root.exists("/tmp/link.xml"));
    EXPECT_TRUE(root.exists("/tmp/empty.xml"));
    EXPECT_TRUE(logs.contains("refused"));

    // A body file over 4 MiB is not read (with lParam 1 it still goes): only
    // the small body after the two is applied.
    const std::string big = listBody("true", {"501"}) + std::string(4 * 1024 * 1024, ' ');
    root.write("/tmp/big3.xml", big);
    root.write("/tmp/big1.xml", big);
    const int before = applied();
    send(0, 3, "/tmp/big3.xml", false);
    send(0, 1, "/tmp/big1.xml", false);
    send(0, 0, listBody("true", {"601"}));
    // Results of a line apply in arrival order, so once the small body is applied, a result of the
    // two big ones would have been counted before it.
    EXPECT_EQ(before + 1, applied());
    EXPECT_EQ("N601|601|3", key(0));
    EXPECT_TRUE(root.exists("/tmp/big3.xml"));
    EXPECT_FALSE(root.exists("/tmp/big1.xml"));
    EXPECT_TRUE(logs.contains("larger than"));
}

TEST_F(BLFListKeysTest, BodyFileIsReadAndRemovedAsTheFileThatWasChecked)
{
    // "/tmp/sub" is swapped again and again between a folder and a link to a
    // folder outside /tmp: the file outside is never read nor removed.
    const std::string inside = listBody("true", {"201"});
    const std::string outside = listBody("true", {"999"});
    root.write("/config/out/blf.xml", outside);
    root.write("/tmp/sub/first.xml", inside);
    ASSERT_EQ(0, symlink(root.file("/config/out").c_str(), root.file("/tmp/sub_swap").c_str()));
    const int tmp = open(root.file("/tmp").c_str(), O_RDONLY | O_DIRECTORY);
    // This descriptor stays on the real folder whatever its current name, so the writes below land
    // inside even while "sub" is the link.
    const int folder = open(root.file("/tmp/sub").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(tmp, 0);
    ASSERT_GE(folder, 0);
    std::atomic<bool> stop(false);
    std::thread swapper([&] {
        while (!stop.load()) {
            // One round exchanges the two names: the folder goes to "sub_old", the link becomes
            // "sub", and the folder ends as "sub_swap". The next round reverses this. In between,
            // "sub" is missing for a moment.
            renameat(tmp, "sub", tmp, "sub_old");
            renameat(tmp, "sub_swap", tmp, "sub");
            renameat(tmp, "sub_old", tmp, "sub_swap");
        }
    });
    int readInside = 0;
    bool leaked = false;
    for (int i = 0; i < 4000 && !leaked; ++i) {
        // Created anew in each round, because a successful read with lParam 1 removes the file.
        const int fd = openat(folder, "blf.xml", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(static_cast<ssize_t>(inside.size()), write(fd, inside.data(), inside.size()));
        close(fd);
        QEL_MsgQueueHelper::msgObject msg(DSSKEY_MSG_BLF_LIST_UPDATE, 0, 1);
        msg.SetExtraData("/tmp/sub/blf.xml", static_cast<int>(sizeof("/tmp/sub/blf.xml")));
        // The reader is called directly, without a parse, so the returned text can be compared
        // with both bodies.
        const std::string body = manager()->GetBLFListDataInExtra(msg);
        readInside += body == inside ? 1 : 0;
        leaked = body == outside || !root.exists("/config/out/blf.xml");
    }
    stop = true;
    // Joined before the descriptors are closed, as the thread renames through tmp.
    swapper.join();
    close(folder);
    close(tmp);
    EXPECT_FALSE(leaked) << "the file outside /tmp was read or removed";
    EXPECT_EQ(outside, root.read("/config/out/blf.xml"));
    // Without at least one good read the loop would prove nothing, since a reader that refused
    // every path would pass as well.
    EXPECT_GT(readInside, 0);
}

TEST_F(BLFListKeysTest, QueryAnswerAndIniAfterIt)
{
    send(0, 0, listBody("true", {"201", "202"}));
    QEL_MsgQueueHelper::msgObject query(BLFLIST_MSG_QUERY, 0, 0);
    EXPECT_EQ(1, OnQueryBlflist(query));
    // The query form of the answer file: position counted from one, value, label and a last field
    // that is empty here, separated by "?=" and each key closed by "$". Keys without a user are
    // left out.
    EXPECT_EQ("1?=201?=N201?=$2?=202?=N202?=$", root.read("/tmp/tmpBLFListValues"));
    QEL_MsgQueueHelper::msgObject bad(BLFLIST_MSG_QUERY, 3, 0);
    OnQueryBlflist(bad);
    // A query that finds no keys overwrites the earlier answer with a single blank, so no stale
    // list stays behind.
    EXPECT_EQ(" ", root.read("/tmp/tmpBLFListValues"));
    QEL_MsgQueueHelper::msgObject exp(BLFLIST_MSG_QUERY, 2, 1);
    OnQueryBlflist(exp);
    EXPECT_EQ(" ", root.read("/tmp/tmpBLFListValues"));  // no expansion module
    // The next notification starts a fresh ini file.
    send(0, 0, listBody("true", {"203"}));
    const std::string ini = root.read("/tmp/tmpBLFListValues");
    EXPECT_NE(std::string::npos, ini.find("[BLFListValue]")) << ini;
    EXPECT_NE(std::string::npos, ini.find("1=203$")) << ini;
    // "?=" occurs only in the query form, so its absence shows that the old answer was replaced
    // and not appended to.
    EXPECT_EQ(std::string::npos, ini.find("?=")) << ini;
}

TEST_F(BLFListKeysTest, RecordsBeyondOneMessageGoInSeveralOfWholeKeys)
{
    // 400 parties of 201: keys 0, 3 and 4 show 201 and match 400 entries
    // each, key 1 shows 202; one message holds 309 records.
    std::string parties = "--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info entity=\"sip:201@pbx\">";
    for (int i = 0; i < 400; ++i) {
        parties += "<dialog><state>early</state><remote><identity display=\"P" + std::to_string(i) + "\">sip:" +
                   std::to_string(5000 + i) + "@pbx</identity></remote></dialog>";
    }
    send(0, 0, listBody("true", {"201", "202"}, parties + "</dialog-info>\n"));
    std::vector<std::vector<int>> keysPerMessage;
    for (const platform::Notification& n : platform::notifications()) {
        if (n.id != BLFLIST_MSG_KEY_STATUS) {
            continue;
        }
        // One inner vector for each message, to show where the records were split.
        keysPerMessage.emplace_back();
        for (size_t at = 0; at + sizeof(key_status) <= n.data.size(); at += sizeof(key_status)) {
            key_status r;
            memcpy(&r, n.data.data() + at, sizeof r);
            keysPerMessage.back().push_back(r.key);
        }
    }
    ASSERT_EQ(4u, keysPerMessage.size());
    EXPECT_EQ(std::vector<int>(309, 0), keysPerMessage[0]);
    // The single record of key 1 travels alone: the message before it is full with 309, and joined
    // with the 309 of key 3 it would make 310.
    EXPECT_EQ(std::vector<int>{1}, keysPerMessage[1]);
    EXPECT_EQ(std::vector<int>(309, 3), keysPerMessage[2]);
    EXPECT_EQ(std::vector<int>(309, 4), keysPerMessage[3]);
    // The remaining 91 records of the key are not sent in a further message.
    EXPECT_TRUE(logs.contains("key 0 has 400 records, the first 309 sent"));
}

TEST_F(BLFListKeysTest, NetworkLossSendsIdleRecordsOnce)
{
    send(0, 0, listBody("true", {"201", "202"}, dialog("201", "early", "300")));
    platform::clearNotifications();
    // The network state is written first, so that it already reads as down when the message is
    // handled.
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 0\ncable = 1\n");
    QEL_MsgQueueHelper::msgObject loss(BLFLIST_MSG_NETWORK_CHANGE, 0, 0);
    EXPECT_EQ(1, BLFList_OnNetworkException(loss));
    int sent = 0;
    std::vector<key_status> r = records(0, sent);
    EXPECT_EQ(1, sent);
    // Only keys 0 and 1 show users; the empty keys 3 and 4 get no record. Both states are 0,
    // although 201 was ringing.
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ(0, r[0].status);
    EXPECT_EQ(0, r[1].status);
    platform::clearNotifications();
    // The same loss reported again finds nothing left to announce.
    BLFList_OnNetworkException(loss);
    records(0, sent);
    EXPECT_EQ(0, sent);
}

TEST_F(BLFListKeysTest, RefreshRequestRelightsMonitoringAndCallParkKeys)
{
    root.write("/config/data/linekey.xml", "<dsskey>\n" + item(10, "line=\"0\" value=\"6001\"") +
                                               item(16, "line=\"0\" value=\"7001\"") + item(13, "value=\"1\"") +
                                               "</dsskey>\n");
    // Replaces the keys loaded by the fixture with the three written above.
    manager()->InitModuleKeys();
    manager()->GetDsskeyInfoByKeyIndex(0)->UpdateRemoteStatus(2);
    manager()->GetDsskeyInfoByKeyIndex(1)->UpdateRemoteStatus(2);
    // Setting the states may light lamps itself, so the journal is emptied after it and before the
    // request.
    platform::journal::clear();
    QEL_MsgQueueHelper::msgObject refresh(PHONE_MSG_WEB_BLFLISTCONFIG_CHANGE, 0, 0);
    EXPECT_EQ(1, OnBlfConfigChange(refresh));
    std::vector<std::string> lit;
    for (const std::string& e : platform::journal::entries()) {
        if (e.compare(0, 21, "dsskeyUI_TurnOnLight(") == 0) {
            // Keeps only the key index, the text between the bracket and the first comma:
            // "dsskeyUI_TurnOnLight(1, 0" gives "1".
            lit.push_back(e.substr(21, e.find(',') - 21));
        }
    }
    // The park slot and the BLF key are lit again from their states; the
    // speed-dial key is not touched.
    EXPECT_EQ((std::vector<std::string>{"0", "1"}), lit);
}

}  // namespace
