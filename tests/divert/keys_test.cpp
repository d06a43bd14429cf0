// Forward and DND keys, the multi forward and the forward decision for
// incoming calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "talk/call_flow.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/commonunits_status.h"
#include "DssKey/DssKeyManager.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "divert_fixture.h"
#include "platform/log_capture.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using divtest::DivertTest;

// Start of the journal entry for an opened menu page. The cases append the arguments, and the
// prefix alone collects every page opened since the last clear.
const std::string kPage = "CMenuController::EnterPageByType(";
// The same position as the key with target 3000 in loadLineKeys(), so lights and key messages in
// the tests refer to index 4. Converted to a number, the key also travels as a message parameter.
const DSSKEYINFO kKey(DMT_LINEKEY_MODULE, 4, -1);

// Set by a case that presses its key during a call.
bool g_callDuringPress = false;

// Adds simulated calls and line keys to the shared set-up. Calls begin only in a case that asks
// for one, and line keys exist only after loadLineKeys().
class KeysTest : public DivertTest {
protected:
    callflow::Calls calls;
    void TearDown() override
    {
        // The calls stop and the key manager goes while the forward and DND managers still exist;
        // the base class releases those afterwards. Releasing the key manager also keeps the
        // loaded keys from reaching the next test.
        calls.stop();
        g_callDuringPress = false;
        CDssKeyManager::ReleaseInstance();
        DivertTest::TearDown();
    }
    // Line keys: forward keys at 0 (no target) and 4 (target 3000), a DND key at 1.
    void loadLineKeys()
    {
        root.write("/config/data/linekey.xml",
                   "<dsskey><item type=\"2\"><itemdata value=\"\" /></item>"
                   "<item type=\"5\"><itemdata /></item><item type=\"0\"/><item type=\"0\"/>"
                   "<item type=\"2\"><itemdata value=\"3000\" /></item></dsskey>");
        // The keys are held in a cache, which is refreshed once the new file is in place. The
        // tests do this before start().
        GetDsskeyManagerInstance()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
    }
    // The local forward decision of a line and kind: the target, or "-".
    static std::string decision(int line, int type)
    {
        // A return of 0 gives "-" whatever the target holds, so a refused forward cannot be
        // mistaken for one with an empty target.
        std::string target;
        return fwd_GetCallForwardTarget(line, type, target) != 0 ? target : "-";
    }
};

// One press of a key with all it should leave behind. forwardAfter is the stored setting and
// decisions is what a call would meet; the two differ while a multi forward runs, which is why
// both are checked.
struct KeyCase {
    const char* what;
    std::function<void(const phonetest::TestRoot&)> arrange;  // configuration before start
    // The result alone does not tell whether a page was opened: 1 occurs with and without one, so
    // pages is compared separately.
    std::function<int()> press;
    int result;
    const char* forwardAfter;         // line 0
    std::vector<std::string> pages;   // menu pages opened
    std::vector<std::string> decisions;  // line 0: always, busy, no answer
    bool statusShown;
};

// Covers the programmable key and the forward key of the line keys. With nothing on, a press
// restores the last saved kinds; a kind without a target stays off and opens a page to enter one.
// With phone-wide forward on, the press switches it off.
TEST_F(KeysTest, ForwardKeyPresses)
{
    auto programmable = [] { return fwd_OnProgrammableKeyPress(); };
    const std::vector<KeyCase> cases = {
        {"last saved 6 with both targets",
         [](const phonetest::TestRoot&) {
             // 6 restores busy and no answer together, each with its own target. 0, 9 and the
             // factory value 1 restore always forward.
             configParser_SetConfigInt("ForwardTypeLastSaved", 6);
             configParser_SetConfigString("BusyForwardTarget", "2001");
             configParser_SetConfigString("NoAnswerForwardTarget", "2002");
         },
         programmable, 1, "always=0, busy=1,2001 noans=1,2002,5", {}, {"-", "2001", "2002"}, true},
        {"last saved 6 without a busy target",
         [](const phonetest::TestRoot&) {
             // The kinds are restored one by one: no answer goes on with 2002, while busy has no
             // target, stays off and opens page 108.
             configParser_SetConfigInt("ForwardTypeLastSaved", 6);
             configParser_SetConfigString("NoAnswerForwardTarget", "2002");
         },
         programmable, 1, "always=0, busy=0, noans=1,2002,5", {kPage + "108, 1, true)"}, {"-", "-", "2002"}, true},
        {"last saved 0 restores always",
         [](const phonetest::TestRoot&) {
             // Only always forward goes on. The busy target 2001 stays stored, but its switch
             // stays 0, so the busy decision is "-".
             configParser_SetConfigInt("ForwardTypeLastSaved", 0);
             configParser_SetConfigString("AlwaysForwardTarget", "2000");
             configParser_SetConfigString("BusyForwardTarget", "2001");
         },
         programmable, 1, "always=1,2000 busy=0,2001 noans=0,,5", {}, {"2000", "-", "-"}, true},
        {"last saved 9 restores always, which has no target",
         [](const phonetest::TestRoot&) { configParser_SetConfigInt("ForwardTypeLastSaved", 9); }, programmable, 1,
         "always=0, busy=0, noans=0,,5", {kPage + "108, 0, true)"}, {"-", "-", "-"}, false},
        {"on: the press switches everything off",
         [](const phonetest::TestRoot&) {
             // The press clears the switch and keeps the target, hence "always=0,2000" and not an
             // empty target.
             configParser_SetConfigInt("AlwaysForwardSwitch", 1);
             configParser_SetConfigString("AlwaysForwardTarget", "2000");
         },
         programmable, 1, "always=0,2000 busy=0, noans=0,,5", {}, {"-", "-", "-"}, false},
        {"forward key with a target starts the multi forward",
         [](const phonetest::TestRoot&) { configParser_SetConfigInt("DssKeyFWDEnable", 1); },
         [] { return fwd_OnDssKeyPress(kKey, "3000"); }, 1, "always=0, busy=0, noans=0,,5", {},
         {"3000", "-", "-"}, true},
        {"the multi forward overrides a stored busy target",
         [](const phonetest::TestRoot&) {
             configParser_SetConfigInt("DssKeyFWDEnable", 1);
             configParser_SetConfigString("BusyForwardTarget", "2001");
         },
         [] {
             fwd_OnDssKeyPress(kKey, "3000");
             return fwd_SyncForwardData(1, FWD_TYPE_BUSY, 1, "2001", 0);  // line 1: line 0 stays local
         },
         1, "always=0, busy=1,2001 noans=0,,5", {}, {"3000", "3000", "-"}, true},
        {"forward key without a target asks for one",
         [](const phonetest::TestRoot&) { configParser_SetConfigInt("DssKeyFWDEnable", 1); },
         [] { return fwd_OnDssKeyPress(kKey, ""); }, 2, "always=0, busy=0, noans=0,,5",
         {kPage + "125, " + std::to_string(static_cast<int>(kKey)) + ", true)"}, {"-", "-", "-"}, false},
        {"without multi forward the key restores as the programmable key",
         [](const phonetest::TestRoot&) { configParser_SetConfigString("AlwaysForwardTarget", "2000"); },
         [] { return fwd_OnDssKeyPress(kKey, "3000"); }, 1, "always=1,2000 busy=0, noans=0,,5", {},
         {"2000", "-", "-"}, true},
        {"per line, forward off: the page of the lines",
         [](const phonetest::TestRoot&) { configParser_SetConfigInt("ForwardMode", 1); }, programmable, 2,
         "always=0, busy=0, noans=0,,5", {kPage + "109, 0, true)"}, {"-", "-", "-"}, false},
        {"per line, forward on for the default line",
         [](const phonetest::TestRoot& r) {
             // With forward per line the settings come from user.ini, not from the phone-wide
             // keys. The press opens the page of the lines and leaves the forward on, unlike the
             // phone-wide press that switches it off.
             configParser_SetConfigInt("ForwardMode", 1);
             r.write("/config/user/user.ini", "[Account0]\nAF_Enable=1\nAF_Target=2000\n");
         },
         programmable, 1, "always=1,2000 busy=0, noans=0,,5", {kPage + "109, 0, true)"}, {"2000", "-", "-"}, true},
        {"always-set forward without a call does nothing",
         [](const phonetest::TestRoot&) {
             // The press still returns 1, but the target 2000 remains off because there is no
             // call.
             configParser_SetConfigInt("EnableAlwaysSetFWD", 1);
             configParser_SetConfigString("AlwaysForwardTarget", "2000");
         },
         programmable, 1, "always=0,2000 busy=0, noans=0,,5", {}, {"-", "-", "-"}, false},
        {"always-set forward during a call",
         [](const phonetest::TestRoot&) {
             configParser_SetConfigInt("EnableAlwaysSetFWD", 1);
             configParser_SetConfigString("AlwaysForwardTarget", "2000");
             // Only the wish for a call is noted here; the loop places it after start(), when the
             // managers are running.
             g_callDuringPress = true;
         },
         programmable, 1, "always=1,2000 busy=0, noans=0,,5", {}, {"2000", "-", "-"}, true},
        {"forbidden: nothing is loaded", [](const phonetest::TestRoot&) { configParser_SetConfigInt("ForwardForbidden", 1); },
         programmable, 0, "always=0, busy=0, noans=0,,-1", {}, {"-", "-", "-"}, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The status manager goes as well, otherwise a forward status shown by the previous case
        // would still be in the list.
        CFWDMng::ReleaseInstance();
        NS_CU::CStatusManager::ReleaseInstance();
        // The factory values of what the cases set.
        const struct {
            const char* key;
            const char* value;
        } factory[] = {{"ForwardTypeLastSaved", "1"}, {"AlwaysForwardSwitch", "0"}, {"AlwaysForwardTarget", ""},
                       {"BusyForwardSwitch", "0"},    {"BusyForwardTarget", ""},     {"NoAnswerForwardSwitch", "0"},
                       {"NoAnswerForwardTarget", ""}, {"DssKeyFWDEnable", "0"},       {"ForwardMode", "0"},
                       {"EnableAlwaysSetFWD", "0"},   {"ForwardForbidden", "0"}};
        // A press writes switches and targets back to the configuration, so the table has to name
        // every key that a case or its press can change. A new case with another key needs a line
        // there, or its value reaches the cases after it.
        for (const auto& f : factory) {
            configParser_SetConfigString(f.key, f.value);
        }
        std::remove(root.file("/config/user/user.ini").c_str());
        // Ends the call of an earlier case. With one still present, the case without a call would
        // see its forward switched on.
        calls.endAll();
        g_callDuringPress = false;
        // The settings have to be in place before start(), which loads them and then clears the
        // journal, so that only pages opened by the press are compared.
        c.arrange(root);
        start();
        if (g_callDuringPress) {
            calls.start(root);
            calls.ringing(1);
        }
        EXPECT_EQ(c.press(), c.result);
        // In the forbidden case nothing is loaded, which shows in the ring count of -1 where a
        // loaded line has 5.
        EXPECT_EQ(forward(0), c.forwardAfter);
        // Pages are compared exactly, so an additional page fails the case as a missing one does.
        EXPECT_EQ(journal(kPage), c.pages);
        EXPECT_EQ((std::vector<std::string>{decision(0, FWD_TYPE_ALWAYS), decision(0, FWD_TYPE_BUSY),
                                            decision(0, FWD_TYPE_NO_ANSWER)}),
                  c.decisions);
        // True only when forward is the sole status. A false expectation accepts any other list,
        // empty or not.
        EXPECT_EQ(statuses() == std::vector<int>{PHONE_STATUS_FORWARD}, c.statusShown);
    }
}

// Follows the multi forward from the question for a target through its start, a change of target
// and the ways it ends. It exists beside the stored settings and acts as always forward for the
// lines.
TEST_F(KeysTest, MultiForwardFromTheKeyTargetMessage)
{
    set("DssKeyFWDEnable", 1);
    loadLineKeys();
    start();
    // No target at all is treated like an empty one: the press asks for a target and nothing
    // starts yet.
    EXPECT_EQ(fwd_OnDssKeyPress(kKey, nullptr), 2);
    platform::LogCapture log;
    // The message that brings the entered target is posted here without a block; the error is
    // logged and the multi forward stays off.
    configChange(43, kKey);  // no target text
    EXPECT_TRUE(log.contains("Error! Multi FWD Target is NULL !\n"));
    EXPECT_EQ(fwd_IsMultiFWDOn(), 0);

    const char target[] = {'3', '0', '0', '0'};  // no NUL: the text ends with the block
    // The size passed is 4, exactly the digits, so a reader that looked for a NUL would run past
    // the block.
    post(0x10007, 43, kKey, target, sizeof(target));
    EXPECT_EQ(fwd_IsMultiFWDOn(), 1);
    EXPECT_THAT(journal("dsskeyUI_PopMessageBox"), ElementsAre("dsskeyUI_PopMessageBox(2, \"3000\")"));
    // The key with that target lights; the other forward key does not.
    EXPECT_THAT(journal("dsskeyUI_TurnOnLight"), ElementsAre("dsskeyUI_TurnOnLight(4, 1, 0, 0, -1)"));
    EXPECT_EQ(fwd_IsForwardOn(3, FWD_TYPE_ALWAYS), 1);
    EXPECT_EQ(decision(2, FWD_TYPE_ALWAYS), "3000");
    // Busy forward is off, and the multi forward replaces only the target of a busy forward that
    // is on.
    EXPECT_EQ(decision(2, FWD_TYPE_BUSY), "-");
    EXPECT_EQ(fwd_MultiFWDOn(kKey, "4000"), 0) << "already on";

    // A new target, of another key: logged, taken.
    platform::LogCapture update;
    // Index 7 is not the key that started the multi forward. The mismatch gives a warning only,
    // and calls now go to 4000.
    EXPECT_EQ(fwd_UpdateMultiFWD(7, "4000"), 1);
    EXPECT_TRUE(update.contains("MultiFWD: Warning! Unmatched key index !\n"));
    EXPECT_EQ(decision(2, FWD_TYPE_ALWAYS), "4000");
    // An empty target stops it.
    EXPECT_EQ(fwd_UpdateMultiFWD(kKey.GetAbsoluteIndex(), ""), 0);
    EXPECT_EQ(fwd_IsMultiFWDOn(), 0);
    EXPECT_EQ(decision(2, FWD_TYPE_ALWAYS), "-");

    // A reload of the forward settings stops it too, and relights the keys.
    EXPECT_EQ(fwd_MultiFWDOn(kKey, "3000"), 1);
    // Forgets the light switched on by the start just above, so that the lists below hold only
    // what the reload does.
    clearSeen();
    configChange(1);
    EXPECT_EQ(fwd_IsMultiFWDOn(), 0);
    EXPECT_THAT(journal("dsskeyUI_TurnOnLight"), IsEmpty());
    EXPECT_THAT(journal("dsskeyUI_TurnOffLight"), Contains("dsskeyUI_TurnOffLight(4, -1)"));
    // Pressed while on: off.
    EXPECT_EQ(fwd_MultiFWDOn(kKey, "5000"), 1);
    // The key carries a target here too, but with the multi forward running the press ends it and
    // does not start it anew.
    EXPECT_EQ(fwd_OnDssKeyPress(kKey, "5000"), 1);
    EXPECT_EQ(fwd_IsMultiFWDOn(), 0);
}

// Goes through what can stop a stored forward from being used: a barred number, a server that
// forwards itself, the forbidden setting and a disabled feature. In each of the last three, the
// stored setting comes back into use once the obstacle is gone.
TEST_F(KeysTest, ForwardDecisionRules)
{
    set("ForwardMode", 1);
    set("ForwardInternationalNumber", "00");
    set("ForwardInternationalEnable", 0);
    writeUserIni("[Account0]\nAF_Enable=1\nAF_Target=0049301234\n[Account1]\nBF_Enable=1\nBF_Target=2001\n");
    start();
    platform::LogCapture log;
    // The setting is loaded and on, but the decision refuses its number.
    EXPECT_EQ(decision(0, FWD_TYPE_ALWAYS), "-");
    EXPECT_TRUE(log.contains("no allow fwd to:0049301234\n"));
    // The prefix is compared at the start: "0049" begins with "00" and is refused, "0149" begins
    // with "01" and passes. A null number is not barred.
    EXPECT_EQ(fwd_BeAllowForwardTo("0049"), 0);
    EXPECT_EQ(fwd_BeAllowForwardTo("0149"), 1);
    EXPECT_EQ(fwd_BeAllowForwardTo(nullptr), 1);
    EXPECT_EQ(fwd_ForwardIncomingCall(1, 77, FWD_TYPE_BUSY), 1);
    EXPECT_EQ(decision(1, FWD_TYPE_BUSY), "2001");
    EXPECT_EQ(decision(1, FWD_TYPE_ALWAYS), "-");
    EXPECT_EQ(decision(1, 3), "-") << "no kind";
    EXPECT_EQ(fwd_IsForwardOn(1, 0), 1);
    EXPECT_EQ(fwd_IsForwardOn(-1, 0), 1) << "the default line 0";
    EXPECT_EQ(fwd_IsForwardOn(2, 0), 0);

    // The server owns busy forward of line 1: it forwards, the phone does not.
    EXPECT_EQ(fwd_SyncForwardData(1, FWD_TYPE_BUSY, 1, "2001", 0), 0) << "nothing changed";
    EXPECT_EQ(fwd_IsForwardSync(1, FWD_TYPE_BUSY), 1);
    EXPECT_EQ(decision(1, FWD_TYPE_BUSY), "-");
    // Gives the forward back to the phone with its stored target; nothing has to be entered again.
    fwd_ResetSyncStatus(1);
    EXPECT_EQ(decision(1, FWD_TYPE_BUSY), "2001");

    // Forbidden: nothing is on although the store says so.
    set("ForwardForbidden", 1);
    // The changed setting takes effect with this message, for the ban here and for its removal
    // below.
    configChange(28);
    for (int line = 0; line < 6; ++line) {
        EXPECT_EQ(fwd_IsForwardOn(line, 0), 0);
    }
    EXPECT_EQ(decision(1, FWD_TYPE_BUSY), "-");
    EXPECT_THAT(userIni(), testing::HasSubstr("BF_Enable=1")) << "the store is untouched";
    set("ForwardForbidden", 0);
    configChange(28);
    EXPECT_EQ(decision(1, FWD_TYPE_BUSY), "2001");
    // Disabled: off in memory only; enabled again, loaded again.
    fwd_DisabledFWD();
    EXPECT_EQ(fwd_IsForwadActive(), 0);
    EXPECT_EQ(fwd_OnProgrammableKeyPress(), 0);
    fwd_EnabledFWD();
    EXPECT_EQ(decision(1, FWD_TYPE_BUSY), "2001");
}

// With DND per line, each line has its own state, while the DND key and the idle-screen status
// follow the default line alone.
TEST_F(KeysTest, DndPerLine)
{
    set("DndMode", 1);
    loadLineKeys();
    start();
    EXPECT_EQ(dnd_IsCustomMode(), 1);
    EXPECT_EQ(dnd_On(3), 1);
    EXPECT_EQ(dnd_IsDNDOn(3), 1);
    EXPECT_EQ(dnd_IsDNDOn(2), 0);
    EXPECT_THAT(journal("dsskeyUI_TurnOnLight"), IsEmpty()) << "the DND key follows the default line 0";
    // The whole file is compared: only the section of the changed line is written, with its two
    // codes empty.
    EXPECT_EQ(userIni(), "[DNDAccount3]\nDND = 1\nDND_On_Code = \nDND_Off_Code = \n");
    EXPECT_THAT(statuses(), testing::Not(Contains(PHONE_STATUS_DND))) << "the default line 0 is off";

    clearSeen();
    EXPECT_EQ(dnd_OnAll(), 1);
    for (int line = 0; line < 6; ++line) {
        EXPECT_EQ(dnd_IsDNDOn(line), 1);
    }
    EXPECT_THAT(journal("dsskeyUI_TurnOnLight"), ElementsAre("dsskeyUI_TurnOnLight(1, 1, 0, 0, -1)"));
    EXPECT_THAT(statuses(), Contains(PHONE_STATUS_DND));

    clearSeen();
    // Per line, the key opens the page of the lines and returns 2; it does not switch DND itself.
    EXPECT_EQ(dnd_OnProgrammableKeyPress(), 2);
    EXPECT_THAT(journal(kPage), ElementsAre(kPage + "110, 0, true)"));

    // Off works while DND is disabled; on does not.
    dnd_DisabledDND();
    EXPECT_EQ(dnd_IsDNDActive(), 0);
    EXPECT_EQ(dnd_On(1), 0);
    EXPECT_EQ(dnd_IsDNDOn(0), 0);
    EXPECT_EQ(dnd_OnDssKeyPress(0), 0);
    EXPECT_EQ(dnd_OffAll(), 0) << "disabling switched everything off in memory already";
    dnd_EnabledDND();
    EXPECT_EQ(dnd_IsDNDOn(4), 1) << "loaded again from the store";
    clearSeen();
    EXPECT_EQ(dnd_Off(4), 1);
    EXPECT_EQ(dnd_IsDNDOn(4), 0);
}

// Phone-wide DND that is stored as on but forbidden, then permitted, then switched off by the key.
TEST_F(KeysTest, DndForbiddenAndPaging)
{
    set("DndStatus", 1);
    set("DndForbidden", 1);
    start();
    platform::LogCapture log;
    // The log capture began after start(), so the line expected next comes from this query and not
    // from loading.
    EXPECT_EQ(dnd_IsDNDOn(0), 0);
    EXPECT_TRUE(log.contains("DND: forbidden !\n"));
    EXPECT_EQ(dnd_OnProgrammableKeyPress(), 0);
    EXPECT_TRUE(log.contains("DND: DND is disabled !\n"));
    EXPECT_THAT(statuses(), testing::Not(Contains(PHONE_STATUS_DND)));

    set("DndForbidden", 0);
    configChange(28);
    // DND is on again without a press, because the ban never changed DndStatus.
    EXPECT_EQ(dnd_IsDNDOn(0), 1);
    EXPECT_THAT(statuses(), Contains(PHONE_STATUS_DND));
    // Paging calls are not awaited while DND is on; the restart belongs to the switching off
    // below.
    EXPECT_THAT(journal("talkLogic_RestartWaitPaging"), IsEmpty());

    // Off by the key: the status goes and paging calls are awaited again.
    EXPECT_EQ(dnd_OnProgrammableKeyPress(), 1);
    EXPECT_THAT(statuses(), testing::Not(Contains(PHONE_STATUS_DND)));
    EXPECT_THAT(journal("talkLogic_RestartWaitPaging"), ElementsAre("talkLogic_RestartWaitPaging()"));
    // The phone-wide state is written back to the configuration, so the next load finds DND off.
    EXPECT_EQ(configParser_GetConfigInt("DndStatus"), 0);
}

}  // namespace
