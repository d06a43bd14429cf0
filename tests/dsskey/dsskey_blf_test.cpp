// Monitored extensions: the SIP user agent's status reports reaching the keys
// (delay and longest wait on the virtual clock), the resets, the BLF, BLF-list
// and intercom keys' lamps, shown states and numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DssKey/DssKey.h"
#include "DssKey/DssKeyBLFStatus.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyBLF.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/Keys/DssKeyIntercom.h"
#include "DssKey/dsskey_api.h"
#include "config/configParser.h"
#include "dsskey_fixture.h"
#include "exp_device.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Builds one key line of a key file. The attributes are pasted in as given, without escaping, so a
// caller writes them ready for XML. In these tests type 16 makes a BLF key, 39 a BLF-list entry
// and 14 an intercom key.
std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

// The order of the items sets the key indexes: the first item becomes key 0. That index is also
// the position of a line key's byte in a status report.
std::string keyFile(const std::string& items)
{
    return "<dsskey>\n" + items + "</dsskey>\n";
}

// A status report of the SIP user agent with the given size.
QEL_MsgQueueHelper::msgObject report(std::vector<unsigned char> bytes, size_t size = 270)
{
    // Pads with zeros or cuts to the wanted size. Zero is the idle state, so report({1, 2})
    // reports key 0 as ringing, key 1 as busy and the remaining positions as idle.
    bytes.resize(size, 0);
    QEL_MsgQueueHelper::msgObject msg(DSSKEY_MSG_BLF_STATUS_UPDATE, 0, 0);
    msg.SetExtraData(bytes.data(), static_cast<int>(bytes.size()));
    return msg;
}

// Picks the lamp calls out of the journal by their 13-character common prefix, in the order they
// were made. It covers the key lamps and the page button lamps, so a test sees how the two
// interleave.
std::vector<std::string> lamps()
{
    std::vector<std::string> out;
    for (const std::string& e : platform::journal::entries()) {
        if (e.compare(0, 13, "dsskeyUI_Turn") == 0) {
            out.push_back(e);
        }
    }
    return out;
}

std::vector<std::string> refreshes()
{
    return platform::journal::entriesStartingWith("dsskeyUI_RefreshDsskey");
}

// Runs the reports through the real manager and its timers. Each test starts without a manager and
// without attached modules, so key states from an earlier test cannot make a report look
// unchanged.
class BlfStatusTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        // Stands in for the SIP server's queue, so that messages sent to it can be read back with
        // remoteMessages().
        platform::registerRemoteQueue("app_sipServer");
        // Routes timer messages to the key module. The manager acts on a report only when its
        // timers fire, so without this handler advancing the clock would refresh nothing.
        QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
    }
    // Undoes SetUp() in order: the timer handler goes first, so no timer message is handled once
    // the manager is released, and the base fixture is torn down last.
    void TearDown() override
    {
        QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        dsskeytest::KeyTest::TearDown();
    }
    CDssKeyManager* manager() { return GetDsskeyManagerInstance(); }
    // The file has to be written before InitModuleKeys() reads it. Clearing the journal afterwards
    // drops what loading drew, so a test sees only the effects of its own reports.
    void loadLineKeys(const std::string& items)
    {
        root.write("/config/data/linekey.xml", keyFile(items));
        manager()->InitModuleKeys();
        platform::journal::clear();
    }
    // Hands the message straight to the manager, without passing through a message queue; only the
    // timers need the clock.
    void send(QEL_MsgQueueHelper::msgObject msg) { manager()->ProcessRemoteStatus(msg); }
};

// Nothing happens at 299 ms and the whole refresh comes at 300 ms. Each changed lamp is first
// turned off and then lit in its new way: key 0 flashes for ringing, key 1 is steady for busy. The
// page button lights only for the ringing key.
TEST_F(BlfStatusTest, OneReportReachesTheKeysAfter300ms)
{
    loadLineKeys(item(16, "value=\"201\"") + item(16, "value=\"202\""));
    send(report({1, 2}));
    platform::advanceClock(299);
    EXPECT_THAT(lamps(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 0, 4, 0, -1)",
                                     "dsskeyUI_TurnOnPageBtnLight(0x00ffffc0, 0, 3, 2)",
                                     "dsskeyUI_TurnOffLight(1, -1)", "dsskeyUI_TurnOnLight(1, 0, 0, 0, -1)",
                                     "dsskeyUI_TurnOffPageBtnLight(0x00ffffc1)"));
    EXPECT_THAT(refreshes(), ElementsAre(HasSubstr("id=0, line=0, status=1"), HasSubstr("id=1, line=0, status=2")));
    // Both timers were killed: nothing more happens.
    platform::journal::clear();
    platform::advanceClock(2000);
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
}

// A report one byte short of 270 is logged and dropped, and one without data is dropped as well.
// Neither may start a refresh, which is why the clock runs on well past both the 300 ms delay and
// the one-second longest wait.
TEST_F(BlfStatusTest, ShortLongAndEmptyReports)
{
    loadLineKeys(item(16, "value=\"201\""));
    {
        platform::LogCapture log;
        send(report({2}, 269));
        QEL_MsgQueueHelper::msgObject empty(DSSKEY_MSG_BLF_STATUS_UPDATE, 0, 0);
        send(empty);
        platform::advanceClock(1500);
        EXPECT_TRUE(log.contains("ProcessRemoteStatus: data size[269] < [270]"));
        EXPECT_FALSE(log.contains("DSSKEY: RemoteStatus:"));
        EXPECT_THAT(platform::journal::entries(), IsEmpty());
    }
    // 300 bytes: the first 270 count.
    std::vector<unsigned char> long_(300, 1);
    // Byte 0 differs from the rest, so the steady busy lamp shows that the longer report is read
    // from its start.
    long_[0] = 2;
    send(report(long_, 300));
    platform::advanceClock(300);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 0, 0, 0, -1)",
                                     "dsskeyUI_TurnOffPageBtnLight(0x00ffffc0)"));
}

// Reports come every 100 ms, so the 300 ms delay never runs out between them and the longest wait
// of 1000 ms forces a pass. Report n is sent at n * 100 ms: the pass at 1000 ms sees number 9,
// sent at 900, since number 10 goes out only after that step.
TEST_F(BlfStatusTest, BurstOfReportsRefreshesAboutOnceASecond)
{
    loadLineKeys(item(16, "value=\"201\""));
    platform::LogCapture log;
    struct Pass {
        int at;
        std::string line;
    };
    std::vector<Pass> passes;
    size_t seen = 0;
    // Recounts the matching log lines on each call; those beyond the number seen before are new
    // and are stamped with the current time. Called every 10 ms, it places a pass to within 10 ms.
    auto collect = [&](int now) {
        for (const platform::LogCapture::Line& l : log.lines()) {
            (void)l;
        }
        std::vector<platform::LogCapture::Line> lines = log.lines();
        size_t count = 0;
        for (const platform::LogCapture::Line& l : lines) {
            if (l.text.find("DSSKEY: RemoteStatus:") != std::string::npos) {
                if (++count > seen) {
                    passes.push_back({now, l.text});
                }
            }
        }
        seen = count;
    };
    int now = 0;
    // Key 0 switches between idle and busy, so each report differs from the one before. The passes
    // see odd numbers, 9, 19 and 29, hence the leading 2 in the logged bytes.
    for (int n = 0; n < 30; ++n) {
        // Byte 1 counts the reports (key 1 does not exist).
        send(report({static_cast<unsigned char>(n % 2 == 0 ? 0 : 2), static_cast<unsigned char>(n)}));
        for (int step = 0; step < 10; ++step) {
            platform::advanceClock(10);
            now += 10;
            collect(now);
        }
    }
    // Two more seconds without reports let the last one through, sent at 2900 ms and due by 3200.
    // They also give a surplus pass time to show up in the count of three.
    for (int step = 0; step < 200; ++step) {
        platform::advanceClock(10);
        now += 10;
        collect(now);
    }
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].at, 1000);
    EXPECT_THAT(passes[0].line, HasSubstr("{2,9,"));   // the newest report so far
    EXPECT_EQ(passes[1].at, 2000);
    EXPECT_THAT(passes[1].line, HasSubstr("{2,19,"));
    EXPECT_LE(passes[2].at, 2900 + 300);
    EXPECT_THAT(passes[2].line, HasSubstr("{2,29,"));  // the last report
}

// Expansion keys follow the line keys in the report. Key 5 of the first module has index 35, as
// the Numbers test shows, and the second module lies 40 further on, which gives byte 75.
TEST_F(BlfStatusTest, ExpansionKeysAndBLFListKeys)
{
    loadLineKeys(item(16, "value=\"201\"") + item(39, "value=\"301\"") + item(14, "value=\"401\""));
    std::string six;
    for (int i = 0; i < 6; ++i) {
        six += item(16, "value=\"50" + std::to_string(i) + "\"");
    }
    root.write("/config/data/expkey1.xml", keyFile(six));
    dsskeytest::attachModules(root, DMT_EXP38_MODULE, 2);
    // The modules were attached after the first load, so the keys have to be loaded again for
    // expkey1.xml to be read; the journal is then cleared once more.
    manager()->InitModuleKeys();
    platform::journal::clear();
    // Unknown (3) is the state the keys start with, so filling the report with it changes nothing.
    // Only the two bytes set below can have an effect.
    std::vector<unsigned char> bytes(270, 3);
    bytes[1] = 1;   // the BLF-list key: ignored
    bytes[75] = 2;  // key 5 of the second module
    send(report(bytes));
    platform::advanceClock(300);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(5, 1)", "dsskeyUI_TurnOnLight(5, 0, 0, 0, 1)",
                                     "dsskeyUI_TurnOffPageBtnLight(0x26000045)"));
    EXPECT_THAT(refreshes(), ElementsAre(HasSubstr("key=0x26000045, type=16, module=38")));
    EXPECT_THAT(refreshes(), ElementsAre(HasSubstr("id=5, line=0, status=2")));
}

// Losing the cable sets the monitored keys to unknown and empties the BLF-list entry, whose value
// and label "Anna" give way to the default label. Getting it back only sends one message to the
// SIP server; the keys wait for a new report.
TEST_F(BlfStatusTest, CableDownThenUp)
{
    loadLineKeys(item(16, "value=\"201\"") + item(39, "value=\"301\" label=\"Anna\""));
    // Makes key 0 ring first, so that the loss of the cable is a change and its lamp has something
    // to turn off.
    send(report({1}));
    platform::advanceClock(300);
    platform::journal::clear();
    // Drops earlier messages, so the count of one below belongs to the reconnected cable alone.
    platform::clearRemoteMessages();

    QEL_MsgQueueHelper::msgObject down(DSSKEY_MSG_NETWORK_CABLE_DISCONNECTED, 0, 0);
    EXPECT_TRUE(manager()->ProcessMessage(down));
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOffPageBtnLight(0x00ffffc0)"));
    EXPECT_THAT(refreshes(), ElementsAre(HasSubstr("id=0, line=0, status=3"),
                                         HasSubstr("id=1, line=0, status=3, lock=0, labelflag=0, label=\"BLF List\"")));
    CDssKey* entry = manager()->GetDsskeyInfoByKeyIndex(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetValue(), "");
    EXPECT_EQ(entry->GetLabel(), "BLF List");

    platform::journal::clear();
    QEL_MsgQueueHelper::msgObject up(DSSKEY_MSG_NETWORK_CABLE_CONNECTED, 0, 0);
    EXPECT_TRUE(manager()->ProcessMessage(up));
    ASSERT_EQ(platform::remoteMessages("app_sipServer").size(), 1u);
    EXPECT_EQ(platform::remoteMessages("app_sipServer")[0].id, 0x4000eu);
    EXPECT_THAT(platform::journal::entries(), IsEmpty());  // the keys stay unknown until the next report
    // The same unknown report changes nothing.
    std::vector<unsigned char> unknown(270, 3);
    send(report(unknown));
    platform::advanceClock(300);
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
}

TEST_F(BlfStatusTest, LineLossTouchesSharedLineKeysOnly)
{
    dsskeytest::startLines(root, {0, 1});
    loadLineKeys(item(16, "value=\"201\" line=\"1\"") + item(15, "line=\"1\""));
    send(report({1}));
    platform::advanceClock(300);
    platform::journal::clear();
    // Covers an id below the range, both started lines and the account count, which is one past
    // the last index if accounts are numbered from 0. Key 0 is ringing on one of the lines and
    // still must not be reset.
    for (int id : {-1, 0, 1, CAccountManager::GetInstance()->GetAccountNum(true)}) {
        manager()->ResetRemoteStatusByAccount(id);
    }
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
}

// A lower level is the stronger state: busy 0, ringing and calling out 1, parked 2, idle 3,
// unknown 4, and codes without a rank 10. Adjust() replaces the best state only by a strictly
// stronger one, so 1 does not displace 20, 2 does, and 3 then changes nothing.
TEST(BlfStatusLevel, RanksAndAdjust)
{
    const std::vector<std::pair<int, int>> levels = {{2, 0}, {1, 1}, {20, 1}, {21, 2}, {0, 3}, {3, 4}, {19, 10}, {13, 10}};
    for (const std::pair<int, int>& l : levels) {
        EXPECT_EQ(GetStatusLevel(static_cast<char>(l.first)), l.second) << l.first;
    }
    char best = 20;
    Adjust(1, best);
    EXPECT_EQ(best, 20);  // equal level: the earlier one stays
    Adjust(2, best);
    EXPECT_EQ(best, 2);
    Adjust(3, best);
    EXPECT_EQ(best, 2);
}

// ---- the keys

class BlfKeyTest : public dsskeytest::KeyTest {
protected:
    void load(CDssKeyModule& m, const std::string& path, const std::string& items)
    {
        root.write(path, keyFile(items));
        m.LoadFromFile(path);
        platform::journal::clear();
    }
    // The modules are members and would outlive this call, so their keys are cleared here, while
    // the base fixture's setup still stands.
    void TearDown() override
    {
        module.Clear();
        exp.Clear();
        dsskeytest::KeyTest::TearDown();
    }
    // The module index -1 marks the line keys, which belong to no expansion module. It returns as
    // the last argument of the lamp calls, as in "dsskeyUI_TurnOffLight(0, -1)".
    CDssKeyModule module{DMT_LINEKEY_MODULE, -1};
    CDssKeyModule exp{DMT_EXP38_MODULE, 0};
};

// Each row brings the key to a known state, then sends one report under the row's lamp mode and
// compares the exact lamp calls and the state shown. The shown state is not the raw code: 20 is
// shown as 2, 19 as 4 and 21 as 5.
TEST_F(BlfKeyTest, LampAndShownStateByModeStateAndChange)
{
    load(module, "/config/data/linekey.xml", item(16, "value=\"201\"") + item(16, ""));
    CDssKey* key = module.GetDSSKey(0, false);
    ASSERT_NE(key, nullptr);
    const std::string off = "dsskeyUI_TurnOffLight(0, -1)";
    const std::string pageOff = "dsskeyUI_TurnOffPageBtnLight(0x00ffffc0)";
    const std::string pageRed = "dsskeyUI_TurnOnPageBtnLight(0x00ffffc0, 0, 3, 2)";
    auto on = [](int color, int flush) {
        return "dsskeyUI_TurnOnLight(0, " + std::to_string(color) + ", " + std::to_string(flush) + ", 0, -1)";
    };
    struct Row {
        int mode;
        int from;
        int to;
        std::vector<std::string> lamps;
        int shown;  // -1: no screen refresh
    };
    // The mode and flag bits lie above the state: 0x81 is ringing with the pickup flag, and 0x20
    // and 0x40 are idle with mode bits. A parked key (21) lights its lamp without touching the
    // page button.
    const Row rows[] = {
        {0, 3, 0, {off, on(1, 0), pageOff}, 0},
        {0, 3, 0x20, {off, pageOff}, 0},  // idle with mode bits stays dark
        {0, 3, 0x40, {off, pageOff}, 0},
        {1, 3, 0, {off, pageOff}, 0},
        {0, 0, 1, {off, on(0, 4), pageRed}, 1},
        {3, 0, 1, {off, on(1, 4), pageRed}, 1},
        {4, 0, 0x81, {off, on(0, 4), pageRed}, 1},  // pickup flag: still ringing
        {0, 1, 2, {off, on(0, 0), pageOff}, 2},
        {2, 0, 20, {off, on(0, 0), pageOff}, 2},
        {0, 0, 3, {off, pageOff}, 3},
        {4, 0, 3, {off, on(1, 2), pageOff}, 3},
        {4, 3, 3, {off, on(1, 2), pageOff}, 3},  // mode 4 relights the same unknown report
        {0, 3, 3, {}, -1},                       // unchanged
        {0, 2, 2, {}, -1},
        {0, 0, 19, {off, on(0, 1), pageOff}, 4},
        {3, 0, 19, {off, on(0, 0), pageOff}, 4},
        {0, 0, 21, {off, on(0, 1)}, 5},
        {0, 0, 7, {}, -1},  // a code the keys do not know
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " " + std::to_string(r.from) + "->" + std::to_string(r.to));
        configParser_SetConfigInt("BLFLedMode", 0);
        // For a row without a change, a different state goes in first. The row 3 to 3 gets 0, then
        // 3, and only then the measured 3, so the last report surely repeats the one before it.
        key->UpdateRemoteStatus(static_cast<char>(r.from == r.to ? (r.from == 0 ? 2 : 0) : 5));
        key->UpdateRemoteStatus(static_cast<char>(r.from));
        // The mode is switched only now, and the journal cleared after it, so the steps that
        // prepare the key run under mode 0 and leave no trace in the comparison.
        configParser_SetConfigInt("BLFLedMode", r.mode);
        platform::journal::clear();
        key->UpdateRemoteStatus(static_cast<char>(r.to));
        EXPECT_EQ(lamps(), r.lamps);
        if (r.shown < 0) {
            EXPECT_THAT(refreshes(), IsEmpty());
        } else {
            EXPECT_THAT(refreshes(), ElementsAre(HasSubstr("status=" + std::to_string(r.shown))));
        }
    }
    // Parked: lamp red slow also without a change (ForceUpdate without light).
    configParser_SetConfigInt("BLFLedMode", 0);
    key->UpdateRemoteStatus(21);
    platform::journal::clear();
    dynamic_cast<CDssKeyBLFBase*>(key)->ForceUpdate(0, 0);
    EXPECT_THAT(lamps(), ElementsAre(on(0, 1)));
    // A key without a value ignores every report and stays unknown.
    CDssKeyBLF* empty = dynamic_cast<CDssKeyBLF*>(module.GetDSSKey(1, false));
    ASSERT_NE(empty, nullptr);
    platform::journal::clear();
    empty->UpdateRemoteStatus(1);
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
    EXPECT_EQ(empty->GetRemoteStatus(), 3);
}

// Checks the number a key would dial, with the call type and the BLF index that go with it. Dialog
// pickup needs both the flag 0x80 and the line's setting: then the plain value 201 is dialled with
// index 35. If either is missing, the pickup code goes in front, giving "*97201".
TEST_F(BlfKeyTest, Numbers)
{
    dsskeytest::startLines(root, {0});
    std::string items;
    // Five items of type 0 fill positions 0 to 4, so the first BLF key is key 5 of the module and
    // its position in the module differs from its absolute index.
    for (int i = 0; i < 5; ++i) {
        items += item(0, "");
    }
    items += item(16, "value=\"201\"");                        // 5: absolute index 35
    items += item(16, "value=\"202\" pickup_value=\"*88\"");   // 6
    items += item(39, "value=\"301\"");                        // 7
    items += item(39, "value=\"302\" extension=\"3020\"");     // 8
    items += item(14, "value=\"401\" pickup_value=\"*5\"");    // 9
    load(exp, "/config/data/expkey0.xml", items);
    dsskeytest::setLine(0, "AccountDPickupCode", "*97");
    struct Row {
        int key;
        int status;
        std::vector<std::pair<std::string, int>> config;
        std::vector<std::pair<std::string, std::string>> lineConfig;
        std::string number;
        int blfIndex;
        int type;
    };
    // The config entries hold for one row only. A key's own pickup code goes before the line's,
    // hence "*88202". An entry's extension replaces its value, hence "*973020". In these rows a
    // BLF index other than -1 appears only with dialog pickup.
    const Row rows[] = {
        {5, 0x81, {}, {{"AccountDialogPickup", "1"}}, "201", 35, 0},  // dialog pickup
        {5, 0x81, {}, {}, "*97201", -1, 1},                            // no dialog pickup: directed
        {5, 1, {}, {{"AccountDialogPickup", "1"}}, "*97201", -1, 1},   // no pickup flag
        {5, 1, {{"IsBLFPickupOnlySendCode", 1}}, {}, "*97", -1, 1},
        {6, 1, {}, {}, "*88202", -1, 1},  // the key's own pickup code
        {5, 21, {}, {}, "*86201", -1, 0},  // parked
        {5, 2, {}, {}, "201", -1, 0},
        {5, 0x21, {}, {}, "201", -1, 0},   // ringing with mode bits
        {5, 3, {}, {}, "201", -1, 0},
        {7, 2, {}, {{"AccountBLFListBargeInCode", "*33"}}, "*33301", -1, 0},  // barge-in
        {7, 2, {}, {}, "301", -1, 0},
        {7, 1, {}, {{"AccountBLFListCode", "*44"}}, "*44301", -1, 1},
        {7, 1, {}, {}, "*97301", -1, 1},
        {8, 1, {}, {}, "*973020", -1, 1},  // the extension before the value
        {8, 0, {}, {}, "3020", -1, 0},
        {9, 0, {{"IntercomLedEnable", 1}}, {}, "*5401", -1, -1},
        {9, 0, {{"IntercomLedEnable", 0}}, {}, "401", -1, -1},
    };
    // Stays set for all rows, yet only the parked state uses it: "*86" and the value 201 make
    // "*86201".
    configParser_SetConfigString("RetriveParkCode", "*86");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.key) + "/" + std::to_string(r.status) + " " + r.number);
        for (const std::pair<std::string, int>& c : r.config) {
            configParser_SetConfigInt(c.first.c_str(), c.second);
        }
        for (const std::pair<std::string, std::string>& c : r.lineConfig) {
            dsskeytest::setLine(0, c.first.c_str(), c.second);
        }
        CDssKeyBLFBase* key = dynamic_cast<CDssKeyBLFBase*>(exp.GetDSSKey(r.key, false));
        ASSERT_NE(key, nullptr);
        // Sends a different state first, unknown before idle and idle before the others, so that
        // the row's own state arrives as a change.
        key->UpdateRemoteStatus(static_cast<char>(r.status == 0 ? 3 : 0));
        key->UpdateRemoteStatus(static_cast<char>(r.status));
        EXPECT_EQ(key->GetCallOutNumber(), r.number);
        EXPECT_EQ(key->GetCallOutParam().m_iBLFIndex, r.blfIndex);
        EXPECT_EQ(key->GetCallOutParam().m_eCallOutType, r.type);
        for (const std::pair<std::string, int>& c : r.config) {
            configParser_SetConfigInt(c.first.c_str(), 0);
        }
        for (const std::pair<std::string, std::string>& c : r.lineConfig) {
            // Puts the line settings back, as a code left from one row would change the numbers of
            // the next: a remaining barge-in code would turn the 301 expected in the following row
            // into "*33301".
            dsskeytest::setLine(0, c.first.c_str(), c.first == "AccountDialogPickup" ? "0" : "");
        }
    }
}

// Keys 0 and 3 have a number, keys 1, 2 and 4 have none. Without a number a BLF key still takes
// the press, while the BLF-list entry and the intercom key refuse it.
TEST_F(BlfKeyTest, PressesPlaceCallsThroughTheCallLogic)
{
    load(module, "/config/data/linekey.xml",
         item(16, "value=\"201\"") + item(16, "") + item(39, "") + item(14, "value=\"401\"") + item(14, ""));
    platform::LogCapture log;
    // No call: the key asks the call logic for a call with its number.
    EXPECT_TRUE(module.GetDSSKey(0, false)->OnKeyPress());
    // The call logic's key call-out takes it: this fixture has no line, so
    // the call ends on the finished screen with the reason.
    CSingleSession* call = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetFocusedSession());
    ASSERT_NE(nullptr, call);
    CFinishedRoutine* finished = dynamic_cast<CFinishedRoutine*>(call->GetRoutine());
    ASSERT_NE(nullptr, finished);
    EXPECT_EQ("Invalid account", static_cast<DataCallFinished*>(finished->GetDataToUI())->strText);
    // Ends the failed call and lets the loop finish its work, so that the following presses again
    // start without a call.
    CSessionManager::GetInstance().ExitAllSession(nullptr);
    platform::runUntilIdle();
    EXPECT_TRUE(module.GetDSSKey(1, false)->OnKeyPress());   // BLF keys always take the press
    EXPECT_FALSE(module.GetDSSKey(2, false)->OnKeyPress());  // an empty BLF-list entry does not
    CDssKeyIntercom* intercom = dynamic_cast<CDssKeyIntercom*>(module.GetDSSKey(3, false));
    ASSERT_NE(intercom, nullptr);
    intercom->OnKeyPress();
    // The press marks the call as an intercom call in the parameters that go with the number.
    EXPECT_EQ(intercom->GetCallOutParam().m_bIntercom, true);
    EXPECT_FALSE(module.GetDSSKey(4, false)->OnKeyPress());
}

// Checks what a key hands to the screen. A label flag of -1 goes with the default label of an
// entry or intercom key that has none of its own. A BLF key without a label shows its value and
// has flag 0.
TEST_F(BlfKeyTest, ScreenData)
{
    load(module, "/config/data/linekey.xml",
         item(16, "value=\"201\" pickup_value=\"*8\" line=\"2\"") + item(16, "value=\"202\" label=\"Bob\"") +
             item(39, "") + item(14, "value=\"401\"") + item(14, "value=\"402\" label=\"Door\""));
    struct Row {
        int key;
        int status;
        int subscribe;
        std::string label;
        int labelFlag;
        int shown;
    };
    const Row rows[] = {
        {0, 0x41, 0, "201", 0, 1},      // BLF: state without mode; empty label shows the value
        {1, 21, 0, "Bob", 0, 5},
        {2, 2, 0, "BLF List", -1, 2},   // no label in the key file
        {3, 2, 1, "Intercom", -1, 2},
        {3, 2, 0, "Intercom", -1, 0},   // not subscribed: shown idle, state reset
        {4, 19, 1, "Door", 0, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        configParser_SetConfigInt("SubscribeIntercom", r.subscribe);
        CDssKeyBLFBase* key = dynamic_cast<CDssKeyBLFBase*>(module.GetDSSKey(r.key, false));
        ASSERT_NE(key, nullptr);
        if (r.key == 2) {
            // The entry comes from the key file without a value, so it gets one before the report,
            // as it would when the list fills it.
            dynamic_cast<CDssKeyBLFList*>(key)->SetValue("301");
        }
        key->UpdateRemoteStatus(static_cast<char>(r.status));
        DssKeyLogicData data;
        key->GetDataForUI(&data);
        // A null pointer has to be accepted. The call comes before the checks, so it must not
        // disturb the data already filled in either.
        key->GetDataForUI(nullptr);
        EXPECT_EQ(data.strLabel, r.label);
        EXPECT_EQ(data.iLabelFlag, r.labelFlag);
        EXPECT_EQ(data.eStatus, r.shown);
        if (r.key == 3 && r.subscribe == 0) {
            // Fetching the screen data is not a pure read: for an intercom key that is not
            // subscribed it also sets the stored state to idle, so the 2 just reported is gone.
            EXPECT_EQ(key->GetRemoteStatus(), 0);
        }
    }
    DssKeyLogicData blf;
    module.GetDSSKey(0, false)->GetDataForUI(&blf);
    // For a BLF key the extension field carries the pickup code from the key file, here "*8".
    EXPECT_EQ(blf.strExtension, "*8");
    EXPECT_EQ(blf.iLineIndex, 2);

    // A BLF-list entry filled by the list, then emptied.
    CDssKeyBLFList* entry = dynamic_cast<CDssKeyBLFList*>(module.GetDSSKey(2, false));
    // With an empty label the entry shows the default one; the remote name Anna is kept but does
    // not take its place.
    entry->SetLabel("");
    entry->SetRemoteName("Anna");
    entry->SetExt("3010");
    DssKeyLogicData data;
    entry->GetDataForUI(&data);
    EXPECT_EQ(data.strLabel, "BLF List");
    EXPECT_EQ(data.iLabelFlag, -1);
    EXPECT_EQ(entry->GetRemoteName(), "Anna");
    EXPECT_EQ(entry->GetExtension(), "3010");
    // Clears the value and extension, and puts back the default label and the unknown state 3, so
    // nothing of the former list entry is left to dial or show.
    entry->ResetDsskeyInfo();
    EXPECT_EQ(entry->GetValue(), "");
    EXPECT_EQ(entry->GetExtension(), "");
    EXPECT_EQ(entry->GetLabel(), "BLF List");
    EXPECT_EQ(entry->GetRemoteStatus(), 3);
}

}  // namespace
