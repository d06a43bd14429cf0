// Function keys: presses with and without a call, labels, the forward and DND
// keys with their lamps, and the DTMF key on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Directory/directory_api.h"
#include "DssKey/Keys/DssKeyCustom.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "funckey_fixture.h"
#include "platform/log_capture.h"
#include "talk/call_out_log.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using fktest::FuncKeyTest;
using fktest::item;

// What a press shows outside the key library; a call-out stands as the
// exported call the key asked for (what the talk logic's road then shows is
// its own).
std::vector<std::string> outward(callflow::CallOutLog* callOuts = nullptr)
{
    // Without a log the list stays empty, and outward then reports the journal alone, with no
    // entry dropped as part of a call-out.
    const std::vector<std::string> calls = callOuts != nullptr ? callOuts->take() : std::vector<std::string>();
    // These are prefixes, not whole entries, so one name covers a whole family of calls whatever
    // their arguments. The trailing blank in "session " belongs to the prefix. A press that
    // reaches something outside this list goes unseen, so a new kind of effect needs its prefix
    // here before a case can expect it.
    static const std::vector<std::string> names = {
        "talkLogic_", "UIManager_ReturnToIdle", "CMenuController::EnterPageByType", "DM_Enter", "MessageUI_",
        "CIdleScreenController::ClearPopupFlag", "xmlbrowser_Enter", "hotDesking_Enter", "keyGuard_Lock",
        "session ", "inputHook_SendKey", "BaseUI_CreateSubPage", "talkUI_UpdateWnd", "callPark_",
        "IdleScreenUI_PopupHoteDeskBaseMessage"};
    std::vector<std::string> out;
    for (const std::string& entry : platform::journal::entries()) {
        // The filter works only when the press made a call-out. The entries left by placing that
        // call, and the return to idle that goes with it, are dropped in favour of the CallOut
        // line. Hold makes no call-out, so its "UIManager_ReturnToIdle(false)" stays in the
        // result.
        if (!calls.empty() && (callflow::isCallRoadEntry(entry) || entry == "UIManager_ReturnToIdle(false)")) {
            continue;
        }
        for (const std::string& name : names) {
            // Comparing from position 0 is also fine for an entry shorter than the name: compare
            // cuts the range at the end of the entry and finds the two unequal.
            if (entry.compare(0, name.size(), name) == 0) {
                // The talk screens' record is long: its name is enough here.
                out.push_back(name == "talkUI_UpdateWnd" ? name : entry);
                // An entry is reported once, even if two prefixes would match it.
                break;
            }
        }
    }
    // Call-outs come last whatever their real place among the other entries. A case that expects
    // both must list the CallOut line at the end, as the in-call conference does after its offer
    // and its hold.
    out.insert(out.end(), calls.begin(), calls.end());
    return out;
}

// One row of a press table: the key file text to load, the answer the press must give, and the
// exact outward list in order. An empty list asserts that nothing listed in outward happened,
// which is a separate matter from the answer: a key may take the press and still do nothing
// visible.
struct PressCase {
    const char* what;
    std::string item;
    bool result;
    std::vector<std::string> calls;
};

// The order within a round is load, before, clear, press, compare. Either load or before may build
// up or end calls, since the journal is cleared after both. An empty before is skipped, but load
// and pressKey must be callable, because an empty std::function throws when called.
void runPresses(FuncKeyTest* test, const std::vector<PressCase>& cases, const std::function<void()>& before,
                const std::function<void(const std::string&)>& load, const std::function<bool()>& pressKey)
{
    (void)test;
    for (const PressCase& c : cases) {
        // Names the row in a failure message, as all rows share the same two expectations.
        SCOPED_TRACE(c.what);
        load(c.item);
        if (before) {
            before();
        }
        platform::journal::clear();
        // Created after the set-up steps and just before the press, and new for each row, so
        // call-outs of one row cannot show up in the next.
        callflow::CallOutLog callOuts;
        EXPECT_EQ(pressKey(), c.result);
        // Vector equality checks count and order as well as content, so an extra entry fails the
        // row too.
        EXPECT_EQ(outward(&callOuts), c.calls);
        // A page the key opened is fetched (port 1: refused at once) before
        // the next press.
        platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); });
    }
}

TEST_F(FuncKeyTest, PressesWithoutACall)
{
    configParser_SetConfigInt("GetBalanceEnable", 1);
    configParser_SetConfigInt("BSFTActive", 1);
    // The last caller, called back on no line of its own.
    configParser_SetConfigString("CallReturnNumber", "3001");
    // The number in the key item travels into the call: xml_phonebook="2" arrives as the first
    // argument of DM_EnterRemoteDir(2, 1, true), while -1 is refused with no entry at all. The
    // third argument of DM_EnterLDAPDir is true here and false for the same key in PressesInACall.
    const std::vector<PressCase> cases = {
        {"N/A", item(0, ""), true, {}},
        {"conference without a number", item(1, ""), true, {}},
        {"conference calls its number", item(1, "value=\"2001\""), true, {"talkLogic_CallOut(2001, , -1)"}},
        {"transfer", item(3, "value=\"2001\""), false, {}},
        {"hold", item(4, ""), false, {}},
        {"private hold", item(20, ""), false, {}},
        {"group listening", item(18, ""), false, {}},
        {"call return", item(7, ""), true, {"talkLogic_CallOut(3001, , -1)"}},
        {"SMS without unread messages", item(8, ""), true, {"CMenuController::EnterPageByType(111, 0, false)"}},
        {"DTMF", item(11, "value=\"123\""), false, {}},
        {"record", item(25, ""), false, {}},
        {"URL record", item(35, "value=\"http://rec\""), false, {}},
        {"XML browser without a URL", item(27, ""), false, {}},
        // The browser opens over the idle screen (port 1: nothing is fetched).
        {"XML browser", item(27, "value=\"http://127.0.0.1:1/menu.xml\""), true,
         {"xmlbrowser_Enter(http://127.0.0.1:1/menu.xml, true)", "UIManager_ReturnToIdle(false)"}},
        {"LDAP", item(38, ""), true, {"DM_EnterLDAPDir(0, 0, true)"}},
        {"XML group", item(22, "xml_phonebook=\"2\""), true, {"DM_EnterRemoteDir(2, 1, true)"}},
        {"server-directory group", item(46, "xml_phonebook=\"1\""), true, {"DM_EnterBroadSoftUI(1, 1, true)"}},
        {"local group with a bad index", item(45, "xml_phonebook=\"-1\""), false, {}},
        {"prefix without a value", item(40, ""), false, {}},
        // The dialling screen opens with the prefix typed.
        {"prefix", item(40, "value=\"0049\""), true, {"talkUI_UpdateWnd"}},
        {"key guard not enabled", item(50, ""), true, {}},
        {"directories", item(61, ""), true, {"CMenuController::EnterPageByType(121, 0, true)"}},
        {"hot desking", item(34, ""), true,
         {"hotDesking_Enter(null, -1)", "IdleScreenUI_PopupHoteDeskBaseMessage()"}},
        {"Autoboard", item(41, ""), true, {"CMenuController::EnterPageByType(115, 0, true)"}},
        {"balance", item(48, "line=\"0\""), true, {"UIManager_ReturnToIdle(false)"}},
        {"retrieve park with a number", item(56, "value=\"77\" line=\"0\""), true,
         {"callPark_RetrieveCallPark(77, 0)"}},
        // The retrieve-park dialling screen opens.
        {"retrieve park without a number", item(56, "line=\"2\""), true, {"talkUI_UpdateWnd"}},
    };
    // Each press starts without a call: a screen a press opened is closed.
    const auto noCall = [] {
        // Ending the sessions only starts the work; running until idle lets the queued remainder
        // finish before the press. What this leaves in the journal does not count, since
        // runPresses clears it afterwards.
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        platform::runUntilIdle();
    };
    // A single item is loaded per row, so the key under test is at position 0.
    runPresses(
        this, cases, noCall, [this](const std::string& items) { loadKeys(items); }, [] { return press(0); });
}

TEST_F(FuncKeyTest, PressesInACall)
{
    configParser_SetConfigInt("GetBalanceEnable", 1);
    // A key with a number is first offered to the call, shown as "session offered key 0". When the
    // call does not take it, the keys part ways: conference holds the session and dials the
    // number, transfer falls back to action 16, and prefix gives up and answers false.
    const std::vector<PressCase> cases = {
        {"N/A", item(0, ""), false, {}},
        {"hold", item(4, ""), true, {"session action 33", "UIManager_ReturnToIdle(false)"}},
        {"private hold", item(20, ""), true, {"session action 32", "UIManager_ReturnToIdle(false)"}},
        {"group listening", item(18, ""), true, {"session action 30", "UIManager_ReturnToIdle(false)"}},
        {"conference without a number", item(1, ""), true, {"session action 17", "UIManager_ReturnToIdle(false)"}},
        {"conference with a number the call does not take", item(1, "value=\"2001\""), true,
         {"session offered key 0", "session HoldSession(1, 0)", "talkLogic_CallOut(2001, , -1)"}},
        {"transfer without a number", item(3, ""), true, {"session action 16", "UIManager_ReturnToIdle(false)"}},
        {"transfer with a number the call does not take", item(3, "value=\"2001\""), true,
         {"session offered key 0", "session action 16", "UIManager_ReturnToIdle(false)"}},
        {"SMS", item(8, ""), false, {}},
        {"record", item(25, ""), true, {"session SetRecord(0, 25)"}},
        {"URL record", item(35, "value=\"http://rec\""), true, {"session SetRecord(0, 35)"}},
        {"URL record without a value", item(35, ""), false, {}},
        {"LDAP", item(38, ""), true, {"DM_EnterLDAPDir(0, 0, false)"}},
        {"prefix the call does not take", item(40, "value=\"0049\""), false, {"session offered key 0"}},
        {"hot desking", item(34, ""), true, {}},
        {"Autoboard", item(41, ""), false, {}},
        {"balance", item(48, "line=\"0\""), false, {}},
        {"DTMF", item(11, "value=\"1\""), true, {}},
    };
    // There is no before step, as the load step must itself wrap the reload between two calls.
    runPresses(
        this, cases, nullptr,
        [this](const std::string& items) {
            // The old call ends before the keys are replaced and a new one starts after, so a row
            // that held or recorded its call leaves nothing of that state to the next row.
            endCall();
            loadKeys(items);
            startCall();
        },
        [] { return press(0); });
}

TEST_F(FuncKeyTest, KeysTheCallTakes)
{
    // Turns round the answer PressesInACall builds on: there the offer is refused and the keys
    // fall back to their own action, here the call accepts it.
    fktest::answers().offerHandled = true;
    // All four rows expect the same list, because once the call has taken the key its own kind no
    // longer matters: the screens return to idle and the talk window is updated. No session action
    // and no call-out follows.
    const std::vector<PressCase> cases = {
        {"conference", item(1, "value=\"2001\""), true,
         {"session offered key 0", "UIManager_ReturnToIdle(false)", "talkUI_UpdateWnd"}},
        {"transfer", item(3, "value=\"2001\""), true,
         {"session offered key 0", "UIManager_ReturnToIdle(false)", "talkUI_UpdateWnd"}},
        {"prefix", item(40, "value=\"0049\""), true,
         {"session offered key 0", "UIManager_ReturnToIdle(false)", "talkUI_UpdateWnd"}},
        {"forward", item(2, "value=\"3000\""), true,
         {"session offered key 0", "UIManager_ReturnToIdle(false)", "talkUI_UpdateWnd"}},
    };
    runPresses(
        this, cases, nullptr,
        [this](const std::string& items) {
            endCall();
            loadKeys(items);
            startCall();
        },
        [] { return press(0); });

    // A call that takes the key but wants no refresh: the screens stay.
    fktest::answers().offerRefresh = false;
    // The forward key of the last row and its call are still in place, so this press needs no
    // reload.
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    EXPECT_THAT(outward(), ElementsAre("session offered key 0"));
    // A transfer the call takes without refresh goes on as a transfer action.
    endCall();
    // The list expected below holds only the entries of the next press, though the journal is not
    // cleared here: the test counts on loadKeys to do that.
    loadKeys(item(3, "value=\"2001\""));
    startCall();
    EXPECT_TRUE(press(0));
    EXPECT_THAT(outward(),
                ElementsAre("session offered key 0", "session action 16", "UIManager_ReturnToIdle(false)"));
    // An action the call refuses: no return to idle, the press is not taken.
    fktest::answers().actionHandled = false;
    // The key is swapped while the call goes on. The refused action is still recorded, so the
    // journal shows that the request was made, and only the missing return to idle and the false
    // answer show the refusal.
    loadKeys(item(4, ""));
    EXPECT_FALSE(press(0));
    EXPECT_THAT(outward(), ElementsAre("session action 33"));
}

TEST_F(FuncKeyTest, TextMessagesKeyOpensTheInbox)
{
    loadKeys(item(8, ""));
    // One and three stand for the two forms of the call: its argument is true for exactly one
    // unread message and false for several. The press answers false in both cases although the
    // inbox is opened.
    for (int unread : {1, 3}) {
        SCOPED_TRACE(unread);
        phonetest::SetUnreadTextMessages(0, unread);
        platform::journal::clear();
        EXPECT_FALSE(press(0));
        EXPECT_THAT(outward(), ElementsAre("CIdleScreenController::ClearPopupFlag(14)",
                                           std::string("MessageUI_GotoInboxMessageDlg(") +
                                               (unread == 1 ? "true" : "false") + ")"));
    }
    // With no unread message the menu page's answer is the press's.
    phonetest::SetUnreadTextMessages(0, 0);
    // With no unread message the key goes to the menu page, as in PressesWithoutACall, where the
    // page opens and the answer is true. Here the page refuses to open, and that alone turns the
    // answer to false.
    platform::ui::setMenuPageOpens(false);
    EXPECT_FALSE(press(0));
}

TEST_F(FuncKeyTest, KeyGuardAndScreensAnswers)
{
    // Three keys in one file: the key guard is at position 0, LDAP at 1 and directories at 2.
    loadKeys(item(50, "") + item(38, "") + item(61, ""));
    platform::ui::setKeyGuard(true, false);
    // Away from the idle screen the key takes the press but does not lock. The answer is true both
    // here and in idle, so only the journal tells the two apart.
    platform::ui::setInIdle(false);
    EXPECT_TRUE(press(0));
    EXPECT_THAT(outward(), IsEmpty());
    platform::ui::setInIdle(true);
    EXPECT_TRUE(press(0));
    EXPECT_THAT(outward(), ElementsAre("keyGuard_Lock(true)"));
    // Both keys pass on the answer of the screen they open: with the screens refusing, the same
    // presses that return true in PressesWithoutACall return false.
    platform::ui::setDirectoryOpens(false);
    platform::ui::setMenuPageOpens(false);
    EXPECT_FALSE(press(1));
    EXPECT_FALSE(press(2));
}

TEST_F(FuncKeyTest, BalanceKeyRefusedWhileAQueryRunsOrInACall)
{
    configParser_SetConfigInt("GetBalanceEnable", 1);
    loadKeys(item(48, "line=\"0\""));
    EXPECT_EQ(shown(0).iLineIndex, 0);
    startCall();
    // The capture has to exist before the press, or the logged line would be missed.
    platform::LogCapture log;
    EXPECT_FALSE(press(0));
    // The logged 0 says that no query was running, so the refusal comes from the call.
    EXPECT_TRUE(log.contains("bIsLoadingBalance:0"));
    EXPECT_THAT(outward(), IsEmpty());
}

TEST_F(FuncKeyTest, Labels)
{
    // Written before the keys are loaded, so the group names are there when the local group keys
    // ask for them.
    root.write("/config/data/contact_group_list.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_group>\n<group display_name=\"Friends\" />\n"
               "<group display_name=\"Work\" />\n</root_group>\n");
    // The position in this string is the key number in the table below: 0 is the first prefix key
    // and 10 the emergency key.
    loadKeys(item(40, "value=\"0049\"") + item(40, "value=\"0049\" label=\"Out\"") + item(0, "") +
             item(22, "xml_phonebook=\"2\"") + item(45, "xml_phonebook=\"0\"") + item(45, "xml_phonebook=\"-1\"") +
             item(1, "value=\"2001\"") + item(5, "value=\"x\"") + item(56, "value=\"77\"") + item(57, "") +
             item(60, "value=\"555\""));
    struct Label {
        int key;
        std::string label;
        int flag;
        std::string value;
    };
    // The flag tells where the label came from: 7 for the built one ("Prefix:" plus the value
    // 0049), 0 for a label of the key's own or an empty key, -1 for a fixed name. Key 4 is absent
    // because its label is a group name; key 5, with index -1, falls back to "Local Group".
    const Label labels[] = {
        {0, "Prefix:0049", 7, "0049"},  {1, "Out", 0, "0049"},       {2, "", 0, ""},
        {3, "XML Group", -1, ""},       {5, "Local Group", -1, ""},  {6, "Conference", -1, "2001"},
        {7, "DND", -1, "x"},             {8, "RetrievePark", -1, "77"}, {9, "Hoteling", -1, ""},
        {10, "Emergency", -1, "555"},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.key);
        const DssKeyLogicData data = shown(l.key);
        EXPECT_EQ(data.strLabel, l.label);
        EXPECT_EQ(data.iLabelFlag, l.flag);
        EXPECT_EQ(data.strValue, l.value);
    }
    EXPECT_EQ(shown(3).iSelectedIndex, 2);
    // The local groups are the two of the file, "All Contacts" and the
    // blacklist; the key names the group at its position but never opens the
    // last one.
    const int count = Directory_GetLocalGroupCount();
    // Position count - 2 must not be negative, hence the hard stop. With the four groups named
    // above, the two keys point at positions 3 and 2.
    ASSERT_GT(count, 1);
    loadKeys(item(45, "xml_phonebook=\"" + std::to_string(count - 1) + "\"") +
             item(45, "xml_phonebook=\"" + std::to_string(count - 2) + "\""));
    // The last position is treated like a bad index: it gets the fallback label here and a refused
    // press below.
    EXPECT_EQ(shown(0).strLabel, "Local Group");
    EXPECT_EQ(shown(1).strLabel, Directory_GetGroupNameByIndex(count - 2));
    // Keeps the comparison above from passing on two empty strings.
    EXPECT_FALSE(shown(1).strLabel.empty());
    platform::journal::clear();
    EXPECT_FALSE(press(0));
    EXPECT_TRUE(press(1));
    EXPECT_THAT(outward(), ElementsAre("DM_EnterLocalDir(" + std::to_string(count - 2) + ", 1, true)"));
    // A null record is ignored by every key.
    loadKeys(item(1, "") + item(2, "") + item(11, "") + item(17, "") + item(42, "") + item(48, ""));
    // There is nothing to compare: the loop passes if none of the six keys touches the null
    // record.
    for (int i = 0; i < 6; ++i) {
        key(i)->GetDataForUI(nullptr);
    }
}

TEST_F(FuncKeyTest, ForwardKeyPressAndLamp)
{
    configParser_SetConfigString("AlwaysForwardTarget", "3000");
    fwd_dnd_Init();
    // The two keys differ only in their number. As long as DssKeyFWDEnable is 0 that plays no part
    // in the lamps: both light up although the target is 3000.
    loadKeys(item(2, "value=\"3000\"") + item(2, "value=\"4000\""));
    // Off, then on: this key is remembered and the forward keys relit.
    EXPECT_TRUE(press(0));
    EXPECT_NE(fwd_IsForwardOn(-1, 0), 0);
    // MemoryLightFWD holds the position of the pressed key. Since 0 is a valid position, "none" is
    // stored as -1.
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightFWD"), 0);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 0, 0, -1)",
                                     "dsskeyUI_TurnOffLight(1, -1)", "dsskeyUI_TurnOnLight(1, 1, 0, 0, -1)"));
    // The key's own screen data lights it with the fourth argument 2.
    platform::journal::clear();
    // Called for its side effect: asking a key for its screen data also sets its lamp.
    shown(1);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOnLight(1, 1, 0, 2, -1)"));
    // The forward itself is still on. With this setting the lamp depends on the key, and key 1
    // with its 4000 goes dark.
    configParser_SetConfigInt("DssKeyFWDEnable", 1);
    platform::journal::clear();
    shown(1);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(1, -1)"));
    configParser_SetConfigInt("DssKeyFWDEnable", 0);
    // On again: switched off, the remembered key cleared, the keys relit.
    platform::journal::clear();
    // The other key switches the forward off: the state is shared by the keys, not kept by the one
    // that turned it on.
    EXPECT_TRUE(press(1));
    EXPECT_EQ(fwd_IsForwardOn(-1, 0), 0);
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightFWD"), -1);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOffLight(1, -1)"));
    // Per-line forward while off: the page opens, the key is remembered, no relight.
    configParser_SetConfigInt("ForwardMode", 1);
    // Releases the forward and DND managers, so that the following Init starts them anew under the
    // changed mode.
    dsskeytest::resetNeighbours();
    fwd_dnd_Init();
    platform::journal::clear();
    EXPECT_TRUE(press(1));
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightFWD"), 1);
    EXPECT_THAT(lamps(), IsEmpty());
    EXPECT_THAT(outward(), ElementsAre("CMenuController::EnterPageByType(109, 0, true)"));
}

TEST_F(FuncKeyTest, MultipleForwardLightsOnlyTheKeyOfTheTarget)
{
    configParser_SetConfigString("AlwaysForwardTarget", "3000");
    fwd_dnd_Init();
    loadKeys(item(2, "value=\"3000\"") + item(2, "value=\"4000\""));
    // A hard stop, as the lamps below mean nothing unless a forward is on.
    ASSERT_TRUE(press(0));
    configParser_SetConfigInt("DssKeyFWDEnable", 1);
    // Turns on a second forward on behalf of key 1, with the number that key carries. Key 0 then
    // goes dark and key 1 is lit, although key 0 was the one pressed.
    ASSERT_NE(fwd_MultiFWDOn(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1), "4000"), 0);
    ASSERT_NE(fwd_IsMultiFWDOn(), 0);
    platform::journal::clear();
    shown(0);
    shown(1);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(1, 1, 0, 2, -1)"));
}

TEST_F(FuncKeyTest, ForwardKeyInACallChecksTheTarget)
{
    // The rule looks at the start of the number: 0049123 begins with 00 and is refused while
    // international forwarding is off, whereas 3000 has its zeros at the end and passes.
    configParser_SetConfigString("ForwardInternationalNumber", "00");
    configParser_SetConfigInt("ForwardInternationalEnable", 0);
    fwd_dnd_Init();
    loadKeys(item(2, "value=\"0049123\"") + item(2, "value=\"3000\""));
    startCall();
    platform::LogCapture log;
    // Refused by the international rule: only logged, the press is taken.
    EXPECT_TRUE(press(0));
    EXPECT_TRUE(log.contains("Account:0 No allow FWD to 0049123"));
    EXPECT_THAT(outward(), IsEmpty());
    // Allowed: offered to the call; refused by it, the press is still taken.
    EXPECT_TRUE(press(1));
    EXPECT_THAT(outward(), ElementsAre("session offered key 1"));
}

TEST_F(FuncKeyTest, DNDKeyPressAndLamp)
{
    fwd_dnd_Init();
    // Two equal keys show that the DND state is shared: key 1 switches it on, yet key 0 lights too
    // and can switch it off.
    loadKeys(item(5, "") + item(5, ""));
    EXPECT_TRUE(press(1));
    EXPECT_NE(dnd_IsDNDOn(-1), 0);
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightDND"), 1);
    platform::journal::clear();
    shown(0);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOnLight(0, 1, 0, 0, -1)"));
    EXPECT_TRUE(press(0));
    EXPECT_EQ(dnd_IsDNDOn(-1), 0);
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightDND"), -1);
    // Drops the lamp calls of the press, so that only those of the screen data request are
    // compared.
    platform::journal::clear();
    shown(0);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)"));
    // DND not allowed: the press is refused.
    configParser_SetConfigInt("DndForbidden", 1);
    // As with the forward mode, the managers are released so that the new setting meets freshly
    // started ones.
    dsskeytest::resetNeighbours();
    fwd_dnd_Init();
    EXPECT_FALSE(press(0));
}

TEST_F(FuncKeyTest, DTMFKeySendsItsValueIntoTheTalkingCall)
{
    // Six characters, of which four are sent: 1, 2, * and # go out as 0x31, 0x32, 0x2a and 0x23,
    // while the comma and the letter produce no key.
    loadKeys(item(11, "value=\"12,*#a\""));
    CCallInfo* info = startCall();
    info->m_iTalkState = 0;
    EXPECT_TRUE(press(0));
    std::vector<std::string> sent;
    // Six rounds of 180 ms give one for each character of the value. Splitting a round into 179 ms
    // and 1 ms proves that nothing is sent early.
    for (int tick = 0; tick < 6; ++tick) {
        platform::advanceClock(179);
        EXPECT_THAT(seen({"inputHook_SendKey"}), IsEmpty());
        platform::advanceClock(1);
        for (const std::string& s : seen({"inputHook_SendKey"})) {
            sent.push_back(s);
        }
        // Without this the check at 179 ms in the next round would find the key just collected.
        platform::journal::clear();
    }
    EXPECT_THAT(sent, ElementsAre("inputHook_SendKey(0x31, true)", "inputHook_SendKey(0x32, true)",
                                  "inputHook_SendKey(0x2a, true)", "inputHook_SendKey(0x23, true)"));

    // Hold after the first character stops the sending (status 2 becomes 7).
    EXPECT_TRUE(press(0));
    platform::advanceClock(180);
    EXPECT_THAT(seen({"inputHook_SendKey"}), ElementsAre("inputHook_SendKey(0x31, true)"));
    info->m_iTalkState = 1;
    // Far longer than the five remaining characters need at 180 ms each, so a timer still running
    // would show.
    platform::advanceClock(2000);
    EXPECT_THAT(seen({"inputHook_SendKey"}), ElementsAre("inputHook_SendKey(0x31, true)"));
    // Held here, the key sends again from the start while the call stays held.
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    // What stops the sending is a change of status, not being held as such: this press begins at 7
    // and the status stays 7, so the first character goes out.
    EXPECT_EQ(static_cast<CDssKeyCustom*>(key(0))->GetCustomStatus(), 7);
    platform::advanceClock(180);
    EXPECT_THAT(seen({"inputHook_SendKey"}), ElementsAre("inputHook_SendKey(0x31, true)"));
    // The key file reloaded while sending: the old key's timer is gone.
    loadKeys(item(11, "value=\"9\""));
    // The new key was never pressed, so any key sent now could only come from the old one.
    platform::advanceClock(2000);
    EXPECT_THAT(seen({"inputHook_SendKey"}), IsEmpty());
}

TEST_F(FuncKeyTest, DTMFKeyStatusCodes)
{
    loadKeys(item(11, "value=\"1\""));
    // The cast is unchecked and holds because item 11 builds a CDssKeyCustom. The pointer belongs
    // to the loaded keys: the loop below may use it because it replaces only the call, and it is
    // not used after the next loadKeys.
    CDssKeyCustom* dtmf = static_cast<CDssKeyCustom*>(key(0));
    EXPECT_EQ(dtmf->GetCustomStatus(), 0);
    struct Status {
        ROUTINE_STATE state;
        int forcedState;  // written over the routine's (states without a routine class here)
        int talk;
        bool colorRingback;
        int code;
    };
    // In a talking call the talk states 0, 1 and 2 give 2, 7 and 8. The forced routine states 9
    // and 11 give 5 and 6 although the talk state is 0. The ringback flag gives 1 during ringback
    // and also with talk state 5; without the flag, ringback gives 0.
    const Status table[] = {
        {ROUTINE_TALKING, -1, 0, false, 2}, {ROUTINE_TALKING, -1, 1, false, 7}, {ROUTINE_TALKING, -1, 2, false, 8},
        {ROUTINE_TALKING, 9, 0, false, 5},  {ROUTINE_TALKING, 11, 0, false, 6}, {ROUTINE_RINGBACK, -1, 0, true, 1},
        {ROUTINE_RINGBACK, -1, 0, false, 0}, {ROUTINE_TALKING, -1, 5, true, 1},
    };
    for (const Status& s : table) {
        SCOPED_TRACE(s.code);
        // A new call per row keeps the fields written below from leaking into the next one.
        endCall();
        CCallInfo* info = startCall(s.state);
        if (s.forcedState >= 0) {
            info->m_eRoutineState = s.forcedState;
        }
        info->m_iTalkState = s.talk;
        info->m_bColorRingback = s.colorRingback;
        EXPECT_EQ(dtmf->GetCustomStatus(), s.code);
        // Status 0 is the one code that refuses the press; with any other code in the table the
        // single character is sent after one period of 180 ms.
        EXPECT_EQ(press(0), s.code != 0);
        platform::advanceClock(180);
        EXPECT_EQ(seen({"inputHook_SendKey"}).size(), s.code != 0 ? 1u : 0u);
        // Leaves time for the timer to run out before the next row ends the call.
        platform::advanceClock(500);
    }
    // An empty value sends nothing.
    loadKeys(item(11, ""));
    // The call of the last row is still up with status 1, so it is the empty value that refuses
    // the press.
    EXPECT_FALSE(press(0));
}

}  // namespace
