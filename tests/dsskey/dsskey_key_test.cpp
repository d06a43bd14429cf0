// Key objects: the lamp codes, the screen refresh, which lamps follow a remote
// state, the N/A key, the talk-status band, and the line-key passes of a module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DssKey/DssKey.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "config/configParser.h"
#include "dsskey_fixture.h"
#include "platform/journal.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const char* const kLineKeyFile = "/config/data/linekey.xml";

// Builds one key record. The attributes go in as written, without escaping, and the place of the
// item in the file decides the index of the key.
std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

// Works on a module of its own instead of the one in the key manager. What the keys draw is read
// from the platform journal, which records the dsskeyUI calls in order.
class DssKeyTest : public dsskeytest::KeyTest {
protected:
    // Loads a line-key module with the items.
    void load(const std::string& items)
    {
        root.write(kLineKeyFile, "<dsskey>" + items + "</dsskey>");
        module.LoadFromFile(kLineKeyFile);
    }
    void TearDown() override
    {
        // Deleting a key puts out its lamp, so the keys go while the fixture's environment still
        // stands; the module member itself is destroyed only after TearDown.
        module.Clear();
        dsskeytest::KeyTest::TearDown();
    }
    CDssKeyModule module{DMT_LINEKEY_MODULE, -1};
};

TEST_F(DssKeyTest, LightCodes)
{
    // The second key of expansion module 3 is used so that the key index 1 and the module index 3
    // can be told apart in the journal.
    root.write("/config/data/expkey3.xml", "<dsskey>" + item(1, "") + item(1, "") + "</dsskey>");
    CDssKeyModule exp(DMT_EXP38_MODULE, 3);
    exp.LoadFromFile("/config/data/expkey3.xml");
    CDssKey* key = exp.GetDSSKey(1, false);
    ASSERT_NE(key, nullptr);
    // Indexed by lamp code. Codes 1 to 3 have 0 as their second number; from 4 on the first number
    // is (code - 4) / 4 and the second is 4 - code % 4, so code 9 gives "1, 3".
    const char* const lit[] = {
        nullptr, "1, 0", "0, 0", "2, 0", "0, 4", "0, 3", "0, 2", "0, 1",
        "1, 4",  "1, 3", "1, 2", "1, 1", "2, 4", "2, 3", "2, 2", "2, 1",
    };
    // Includes -1, 0 and 16, which lie outside the lit codes and must leave the lamp dark.
    for (int code = -1; code <= 16; ++code) {
        SCOPED_TRACE(code);
        platform::journal::clear();
        key->LightCtrl(code, true);
        // The lamp is put out before any new state is set, so even a lit code produces two calls.
        std::vector<std::string> want = {"dsskeyUI_TurnOffLight(1, 3)"};
        if (code >= 1 && code <= 15) {
            want.push_back(std::string("dsskeyUI_TurnOnLight(1, ") + lit[code] + ", 0, 3)");
        }
        EXPECT_EQ(platform::journal::entries(), want);
    }
    // Deleting a key puts its lamp out.
    platform::journal::clear();
    exp.DestoryDSSKey(1);
    EXPECT_THAT(platform::journal::entries(), ElementsAre("dsskeyUI_TurnOffLight(1, 3)"));
    EXPECT_EQ(exp.GetDSSKey(1, false), nullptr);
}

TEST_F(DssKeyTest, NewKeysStartDark)
{
    load(item(15, "value=\"0\" line=\"0\"") + item(16, "value=\"2001\" line=\"0\"") + item(0, ""));
    // The page button light is touched for the type 15 key alone. Its argument is the packed
    // address of line key 0: type 0, all expansion bits set for index -1, key index 0.
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOffPageBtnLight(0x00ffffc0)",
                            "dsskeyUI_TurnOffLight(1, -1)", "dsskeyUI_TurnOffLight(2, -1)"));
}

TEST_F(DssKeyTest, UpdateStatusShowsTheGivenStatus)
{
    load(item(15, "value=\"1\" line=\"0\" label=\"Office\"") + item(1, "label=\"\" value=\"x\""));
    CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(module.GetDSSKey(0, false));
    ASSERT_NE(line, nullptr);
    // Gives the key a talk status and a line status that differ from the 1 passed below, so the
    // refresh shows which value it takes.
    line->SetTalkStatus(DS_SESSION_TALK);
    line->UpdateLineStatus(LS_REGISTERED);  // the key's own status is 2
    // (A line key's label is its line's: without lines "Line 1".)
    platform::journal::clear();
    line->UpdateStatus(1);
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("dsskeyUI_RefreshDsskey(key=0x00ffffc0, type=15, module=0, exp=-1, id=0, line=0, "
                            "status=1, lock=1, labelflag=0, label=\"Line 1\", value=\"1\", ext=\"\", talk=[45])"));
    platform::journal::clear();
    // With an empty label the refresh shows "Conference" and label flag -1. The address ends in c1
    // because the key index is now 1.
    module.GetDSSKey(1, false)->UpdateStatus(0);
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("dsskeyUI_RefreshDsskey(key=0x00ffffc1, type=1, module=0, exp=-1, id=1, line=0, "
                            "status=0, lock=0, labelflag=-1, label=\"Conference\", value=\"x\", ext=\"\", talk=[])"));
}

TEST_F(DssKeyTest, LampsThatFollowARemoteState)
{
    dsskeytest::startLines(root, {0, 1});
    dsskeytest::setLine(1, "AccountBLAType", "1");
    CAccountManager::GetInstance()->LoadLineAccountById(1);
    load(item(15, "line=\"0\"") + item(15, "line=\"1\"") + item(15, "line=\"5\"") + item(16, "") + item(39, "") +
         item(10, "") + item(14, "") + item(13, ""));
    struct Case {
        int key;
        int intercomLed;
        bool remote;
    };
    // Key 0 is on a plain line, key 1 on the line with the BLA type and key 2 on a line that does
    // not exist. Key 6 is asked twice and gives a different answer for each value of
    // IntercomLedEnable.
    const Case cases[] = {{0, 1, false}, {1, 1, true}, {2, 1, false}, {3, 0, true}, {4, 0, true},
                          {5, 0, true},  {6, 0, false}, {6, 1, true}, {7, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.intercomLed));
        // The keys are not loaded again between the cases, so the setting has to be read at the
        // time of the question.
        configParser_SetConfigInt("IntercomLedEnable", c.intercomLed);
        EXPECT_EQ(module.GetDSSKey(c.key, false)->IsStatusCtrlByRemote(), c.remote);
    }
    // Unbinding puts out only the lamps that follow the calls.
    platform::journal::clear();
    // Key 7 does not follow a remote state and key 3 does, so the same call on both leaves one
    // lamp entry.
    dynamic_cast<CDssKeyBindSession*>(module.GetDSSKey(7, false))->ProcessUnbindDsskey();
    dynamic_cast<CDssKeyBindSession*>(module.GetDSSKey(3, false))->ProcessUnbindDsskey();
    EXPECT_THAT(platform::journal::entries(), ElementsAre("dsskeyUI_TurnOffLight(7, -1)"));
}

TEST_F(DssKeyTest, NAKeyTakesThePressOnlyInIdle)
{
    // The second record has type 19, yet its key object reports DT_NA; the label it carries still
    // shows as label flag 0 below.
    load(item(0, "") + item(19, "label=\"Public\""));
    EXPECT_EQ(module.OnKeyPress(0), 1);
    EXPECT_EQ(module.GetDSSKey(1, false)->GetDsskeyType(), DT_NA);
    dsskeytest::calls().start(root);
    // One ringing call is enough to end idle, and the same press that returned 1 now returns 0.
    dsskeytest::calls().ringing(1);
    EXPECT_EQ(module.OnKeyPress(0), 0);
    EXPECT_EQ(module.OnKeyPress(5), 0);  // no record
    DssKeyLogicData data;
    module.GetDSSKey(1, false)->GetDataForUI(&data);
    EXPECT_EQ(data.iLabelFlag, 0);
    EXPECT_EQ(data.eDKType, DT_NA);
    // A null record must be accepted without a crash.
    module.GetDSSKey(1, false)->GetDataForUI(nullptr);
}

TEST_F(DssKeyTest, TalkStatusBand)
{
    load(item(13, "value=\"100\""));
    CDssKeyBindSession* key = dynamic_cast<CDssKeyBindSession*>(module.GetDSSKey(0, false));
    ASSERT_NE(key, nullptr);
    // Copies the node list into a vector for the matchers. It holds the key pointer and not a
    // snapshot, so each call shows the list as it is then.
    auto list = [key]() {
        std::vector<int> v;
        const KRList<int>& l = key->GetLineStatusList();
        for (const KRList<int>::_inner_node* n = l.begin(); n != l.end(); n = n->next) {
            v.push_back(n->value);
        }
        return v;
    };
    key->SetTalkStatus(DS_SESSION_TALK);
    EXPECT_THAT(list(), ElementsAre(45));
    // A new talk status replaces the one before it: 45 goes when 42 comes.
    key->SetTalkStatus(DS_SESSION_HOLD);
    EXPECT_THAT(list(), ElementsAre(42));
    key->RemoveLineStatus(DS_SESSION_FIRST, DS_SESSION_END);
    EXPECT_TRUE(list().empty());
    // The arguments are the new status and the low and high bound of the statuses it replaces. 7
    // lies outside the talk band, so the next talk status is added beside it.
    key->SetLineStatus(static_cast<Dsskey_Status>(7), static_cast<Dsskey_Status>(0), static_cast<Dsskey_Status>(10));
    key->SetTalkStatus(DS_SESSION_HOLD);
    EXPECT_THAT(list(), ElementsAre(7, 42));
    // The band to replace starts at 40 here, so 42 is removed and DS_SESSION_FIRST itself, 39,
    // gets into the list.
    key->SetLineStatus(DS_SESSION_FIRST, static_cast<Dsskey_Status>(40), DS_SESSION_END);  // 42 -> 39
    EXPECT_THAT(list(), ElementsAre(7, 39));
    key->SetTalkStatus(DS_SESSION_TALK);  // the low bound is removed, the new status not stored
    EXPECT_THAT(list(), ElementsAre(7));
}

TEST_F(DssKeyTest, LineKeyPassesAndTheFreeLineKey)
{
    dsskeytest::startLines(root, {0, 1});
    load(item(15, "line=\"1\"") + item(15, "line=\"0\"") + item(15, "line=\"1\"") + item(13, "line=\"1\""));
    EXPECT_EQ(module.GetUnboundLineDsskey(nullptr), nullptr);
    EXPECT_EQ(module.GetUnboundLineDsskey(CAccountManager::GetInstance()->GetAccountByAccountId(1)),
              module.GetDSSKey(0, false));
    EXPECT_EQ(module.GetUnboundLineDsskey(CAccountManager::GetInstance()->GetAccountByAccountId(0)),
              module.GetDSSKey(1, false));

    platform::journal::clear();
    // Refreshes keys 0 and 2. Key 3 is on the same line but has type 13, so it is passed over.
    module.UpdateLinekeyLable(1);
    const std::vector<std::string> shown = platform::journal::entriesStartingWith("dsskeyUI_RefreshDsskey");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_THAT(shown[0], HasSubstr("id=0, line=1, status=2"));
    EXPECT_THAT(shown[1], HasSubstr("id=2, line=1, status=2"));
    platform::journal::clear();
    // -1 stands for every line, which gives the three line keys and still not key 3.
    module.UpdateLinekeyLable(-1);
    EXPECT_EQ(platform::journal::entriesStartingWith("dsskeyUI_RefreshDsskey").size(), 3u);

    QEL_MsgQueueHelper::msgObject msg(2121, 0, 2);
    platform::journal::clear();
    EXPECT_TRUE(module.OnLineStateChange(msg));
    EXPECT_THAT(platform::journal::entriesStartingWith("dsskeyUI_RefreshDsskey"),
                ElementsAre(HasSubstr("id=1, line=0, status=2")));
}

}  // namespace
