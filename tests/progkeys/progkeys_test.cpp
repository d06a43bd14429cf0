// Programmable keys: the key file into its slots, labels and actions, and
// what each key function does when pressed (read from the press journal).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/DialRoutine.h"

#include <cstdio>
#include <string>
#include <vector>

#include "talk/call_flow.h"
#include "Account/AccountManager.h"
#include "CommonUnits/Keys/ProgrammableKey.h"
#include "Directory/directory_api.h"
#include "DssKey/DssKeyManager.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "text_messages.h"
#include "Setting/setting_api.h"
#include "Talk/talk_api.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "config/configParser.h"
#include "local_contacts.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "test_root.h"
#include "ui/framework.h"

using NS_CU::CProgrammableKeyManager;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// The soft keys have consecutive codes that lead to slots 0 to 3, so kSoftKey1 + 1 is the second
// one. The up key leads to slot 4 and the transfer key to slot 13.
const int kSoftKey1 = 0x01000030;
const int kSoftKey4 = 0x01000033;
const int kUp = 0x01000013;
const int kTransfer = 0x01000037;
const char* const kKeyFile = "/config/data/programkey.xml";

// Builds one element of the key file. The second argument is raw attribute text such as line="0"
// value="12" and is not escaped. An item carries no slot number: its place in the file decides
// which key gets it.
std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + "/></item>\n";
}

// Fixture for tests that write a key file, press a key and compare what the phone did. The
// managers are single instances that outlive a test, so they are released at the end and the next
// test builds them from its own files and settings.
class ProgKeyTest : public phonetest::RootedTest {
protected:
    void TearDown() override
    {
        CProgrammableKeyManager::ReleaseInstance();
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
        CDssKeyManager::ReleaseInstance();
        phonetest::ReleaseLocalContacts();
        platform::ui::setLdapOn(false);
        phonetest::ReleaseTextMessages();
        calls.stop();
        // The user interface settings are global as well. Both go back to their usual state here:
        // menu pages open, and the key guard is neither on nor locked.
        platform::ui::setMenuPageOpens(true);
        platform::ui::setKeyGuard(false, false);
    }
    // Writes the key file and loads it as at start-up.
    void load(const std::string& items)
    {
        root.write(kKeyFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<programkey>\n" + items + "</programkey>\n");
        reload();
    }
    static void reload()
    {
        // An instance keeps what it read, so a changed file shows up only after the old instance
        // is dropped and a new one made.
        CProgrammableKeyManager::ReleaseInstance();
        CProgrammableKeyManager::GetInstance();
    }
    // The journal of one press.
    // A call the press placed stands as the call-out road's text for it
    // (callflow::placedCalls) and is ended again.
    static std::vector<std::string> press(int keyCode, bool* result = nullptr)
    {
        platform::journal::clear();
        platform::clearRemoteMessages();
        // Taken before the press, so that the sessions it adds can be told from those already
        // there.
        const std::vector<CBaseSession*> before = callflow::sessionsNow();
        const bool done = CommonUnits_OnProgramablekeyProcess(keyCode);
        if (result != nullptr) {
            *result = done;
        }
        const std::vector<std::string> calls = callflow::placedCalls();
        std::vector<std::string> seen;
        for (const std::string& e : platform::journal::entries()) {
            // When a call was placed, its journal entries give way to the single text added below.
            // Without a placed call they stay in the list, so a half-finished attempt is not
            // hidden.
            if (calls.empty() || !callflow::isCallRoadEntry(e)) {
                seen.push_back(e);
            }
        }
        // Placed calls go after the other entries, so their position says nothing about when in
        // the press they were made.
        seen.insert(seen.end(), calls.begin(), calls.end());
        // A page the key opened is fetched (port 1: refused at once) before
        // the next press.
        platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); });
        // A dialling screen the press opened stands as what it holds.
        CDialRoutine* dial = CTalklogicManager::GetInstance().GetDialRoutineFromCurrentSession();
        if (dial != nullptr) {
            const CCallInfo* info = dial->GetCallInfo();
            seen = {"dial screen(" + dial->GetDialedNumber() + ", line " +
                    std::to_string(info != nullptr ? info->GetAccountID() : -1) + ", kind " +
                    std::to_string(info != nullptr ? info->m_eCallOutType : -1) + ")"};
        }
        // Comes last because the dial routine read above belongs to the current session. Ending
        // the new sessions keeps one press from changing the next, while a call set up by the test
        // itself stays.
        callflow::endSessionsAddedSince(before);
        return seen;
    }
    // Line 0, registered, with a directed pickup code of its own.
    callflow::Calls calls;
    void startLine0()
    {
        // The file and the settings are written first, so that they are there when the accounts
        // are initialised.
        root.write("/config/user/voip/sipAccount0.cfg", "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), "100");
        // The code goes in front of a pickup key's value: *97 and 12 make the *9712 that the table
        // expects.
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountDPickupCode", 0).c_str(), "*97");
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        callflow::registerLine(0);
    }
};

struct KeyCase {
    int type;
    const char* itemdata;
    const char* action;  // "" when the function has none
    const char* label;   // default label; null: none
    // The answer of the key function. True does not mean that something happened: a speed dial
    // without a number answers true and leaves the journal empty.
    bool pressed;
    // The complete list in order, since the comparison also fails on entries that are not named
    // here.
    std::vector<std::string> journal;
};

// The rows add the arguments and the closing bracket, as in kPage + "106, 2, true)".
const std::string kPage = "CMenuController::EnterPageByType(";

TEST_F(ProgKeyTest, EveryKeyFunctionOnASoftKey)
{
    startLine0();
    // Used by a group pickup key without a value of its own. The two rows of type 23 show both
    // cases: *98 from here and *88 from the key.
    configParser_SetConfigString("GPickupCode", "*98");
    ASSERT_TRUE(phonetest::AddLocalContact("2001", "Alice"));
    // A forward line key: the forward key's press relights it (forward is off).
    root.write("/config/data/linekey.xml", "<dsskey><item type=\"2\"><itemdata value=\"\" /></item></dsskey>");
    // The line keys are cached, so the file just written has to be read again. Its forward key is
    // what produces the light entry in the row of type 2.
    GetDsskeyManagerInstance()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
    const std::vector<KeyCase> cases = {
        {0, "label=\"Mine\"", "", "", false, {}},
        // Forward off and no target stored: the page that asks for one.
        {2, "", "FWD", "FWD", true, {kPage + "108, 0, true)", "dsskeyUI_TurnOffLight(0, -1)"}},
        // DND switched on: its action URL (no DND key to light).
        {5, "", "DND", "DND", true, {"ActionUR_SendUrlAndData(18, sip:100@sip.example.net, 100, sip.example.net)"}},
        {6, "", "Redial", "Redial", true, {kPage + "106, 2, true)"}},
        {7, "", "CallReturn_Idle", "CallReturn_Idle", true, {"call(0, sip:3001@sip.example.net, flags=0x0, type=0, dtmf=)"}},
        {8, "", "SMS", "SMS", true, {kPage + "111, 0, false)"}},
        {9, "line=\"0\" value=\"12\"", "Pickup_Idle", "Pickup_Idle", true,
         {"call(0, sip:*9712@sip.example.net, flags=0x0, type=1, dtmf=)"}},
        {9, "line=\"0\"", "Pickup_Idle", "Pickup_Idle", true, {"dial screen(, line 0, kind 1)"}},
        {13, "line=\"0\" value=\" 2001 \"", "SpeedDial_Idle", "SpeedDial_Idle", true,
         {"call(0, sip:2001@sip.example.net, flags=0x0, type=0, dtmf=)"}},
        {13, "line=\"0\"", "SpeedDial_Idle", "SpeedDial_Idle", true, {}},
        {14, "line=\"1\" value=\"2002\" pickup_value=\"x\"", "", nullptr, true,
         {"call(0, sip:2002@sip.example.net, flags=0x4, type=0, dtmf=)"}},
        {22, "line=\"5\" xml_phonebook=\"3\"", "XML_Idle", "XML_Idle", true, {kPage + "101, 3, true)"}},
        {23, "line=\"0\"", "GPickup", "GPickup", true, {"call(0, sip:*98@sip.example.net, flags=0x0, type=1, dtmf=)"}},
        {23, "line=\"0\" value=\"*88\"", "GPickup", "GPickup", true,
         {"call(0, sip:*88@sip.example.net, flags=0x0, type=1, dtmf=)"}},
        {27, "value=\"http://127.0.0.1:1/menu.xml\"", "Xml Browser", "Xml Browser", true,
         {"xmlbrowser_Enter(http://127.0.0.1:1/menu.xml, true)", "UIManager_ReturnToIdle(false)",
          "XmlBrowserUI_ShowMessage(1, 0)"}},
        {28, "line=\"1\" history_type=\"0\"", "History", "History_Idle", true,
         {"CMenuController::GetIndexByPageEnum(116)", kPage + "106, 0, true)"}},
        {29, "", "Directory", "Directory_Idle", true, {kPage + "100, 0, true)"}},
        {30, "", "Menu", "Menu", true,
         {"CIdleScreenController::EnterMainMenu()", "CMenuController::DoAction(\"OpenMenu(menu_list.xml)\")"}},
        {31, "", "SwitchAccount_Idle", "SwitchAccount_Idle", true,
         {"CIdleScreenController::SwitchDefaultAccount(true)"}},
        {32, "", "NewSMS_Idle", "NewSMS_Idle", true, {kPage + "113, 0, true)"}},
        {33, "", "Status", "Status", true, {"SettingUI_OpenStatus()"}},
        {34, "", "Hot Desking", "Hot Desking", true,
         {"hotDesking_Enter(null, -1)", "IdleScreenUI_PopupHoteDeskBaseMessage()"}},
        {38, "", "LDAP", "LDAP", false, {}},
        {40, "value=\"9\"", "Prefix_Idle", "Prefix_Idle", true, {"dial screen(9, line 0, kind 0)"}},
        {40, "", "Prefix_Idle", "Prefix_Idle", true, {}},
        {43, "", "LocalMenu_Idle", "LocalMenu_Idle", true, {kPage + "100, 0, true)"}},
        {44, "line=\"2\"", "BroadsoftMenu_Idle", "BroadsoftMenu_Idle", true, {kPage + "102, 2, true)"}},
        {45, "line=\"4\" xml_phonebook=\"1\"", "Local_Idle", "Local_Idle", true, {kPage + "100, 1, true)"}},
        {46, "xml_phonebook=\"2\"", "Broadsoft_Idle", "Broadsoft_Idle", true, {kPage + "102, 2, true)"}},
        {47, "xml_phonebook=\"6\"", "XMLMenu_Idle", "XMLMenu_Idle", true, {kPage + "101, 0, true)"}},
        {50, "", "KeypadLock_Idle", "KeypadLock_Idle", true, {}},
        {51, "", "SwitchAccountUp_Idle", "SwitchAccountUp_Idle", true,
         {"CIdleScreenController::SwitchDefaultAccount(false)"}},
        {52, "", "SwitchAccountDown_Idle", "SwitchAccountDown_Idle", true,
         {"CIdleScreenController::SwitchDefaultAccount(true)"}},
        {53, "", "NetworkCallLog_Idle", "NetworkCallLog_Idle", true, {kPage + "107, 0, true)"}},
        {54, "xml_phonebook=\"4\" line=\"1\"", "NetworkCalllogGroup_Idle", "NetworkCalllogGroup_Idle", true,
         {kPage + "107, 4, true)"}},
        {55, "line=\"0\" value=\"3000\" pickup_value=\"55#\"", "Meet-me", "Meet-me", true, {}},
        {56, "value=\"*99\"", "RetrievePark", "RetrievePark", false, {}},
        {61, "", "Favorite", "Directories", true, {kPage + "121, 0, true)"}},
        {99, "", "", nullptr, false, {}},
    };
    // The last caller, called back on no line of its own.
    configParser_SetConfigString("CallReturnNumber", "3001");
    for (const KeyCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.itemdata);
        load(item(c.type, c.itemdata));
        // A marker that no function uses as its label. It must survive the call when the function
        // has none, as with types 14 and 99.
        std::string label = "<untouched>";
        std::string action;
        // Starts as false, so the true expected below must have been written by the call. That
        // holds for rows without a label too, and for type 0, whose "Mine" is ignored.
        bool isDefault = false;
        const bool hasLabel = CommonUnits_GetProgramablekeyInfo(kSoftKey1, label, action, isDefault);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(hasLabel, c.label != nullptr);
        EXPECT_EQ(label, c.label != nullptr ? c.label : "<untouched>");
        EXPECT_TRUE(isDefault);
        bool done = false;
        // One press gives both results: the journal as the return value and the key's answer
        // through the pointer.
        EXPECT_THAT(press(kSoftKey1, &done), ElementsAreArray(c.journal));
        EXPECT_EQ(done, c.pressed);
    }
}

TEST_F(ProgKeyTest, SlotsLabelsAndKeyCodes)
{
    // The first five items fill the soft keys and the up key. Between them they cover a label from
    // the file, an empty one, one on a key without function, a function that has no label, and one
    // on a hard key.
    std::string items = item(2, "label=\"Divert\"") + item(2, "label=\"\"") + item(0, "label=\"Mine\"") +
                        item(14, "") + item(2, "label=\"Up label\"");
    // Brings the file to 16 items, one more than there are slots. The item at index 13 gets a type
    // of its own, so that the transfer key cannot pass by reading a neighbour.
    for (int i = 5; i < 16; ++i) {
        items += item(i == 13 ? 5 : 30, "");
    }
    load(items);
    std::string label;
    std::string action;
    bool isDefault = true;
    EXPECT_TRUE(CommonUnits_GetProgramablekeyInfo(kSoftKey1, label, action, isDefault));
    EXPECT_EQ(label, "Divert");
    EXPECT_FALSE(isDefault);
    EXPECT_TRUE(CommonUnits_GetProgramablekeyInfo(kSoftKey1 + 1, label, action, isDefault));
    // An empty label in the file counts as none, so the function's own is used and the flag says
    // so.
    EXPECT_EQ(label, "FWD");
    EXPECT_TRUE(isDefault);
    EXPECT_TRUE(CommonUnits_GetProgramablekeyInfo(kSoftKey1 + 2, label, action, isDefault));
    // Type 0 has a label, but an empty one: the call answers true and "Mine" is not used.
    EXPECT_EQ(label, "");
    EXPECT_TRUE(isDefault);
    // Gives the next call something to leave alone: without a label it answers false and does not
    // write to the string.
    label = "kept";
    EXPECT_FALSE(CommonUnits_GetProgramablekeyInfo(kSoftKey4, label, action, isDefault)) << "intercom";
    EXPECT_EQ(label, "kept");
    // A hard key never takes its label from the file.
    EXPECT_TRUE(CommonUnits_GetProgramablekeyInfo(kUp, label, action, isDefault));
    EXPECT_EQ(label, "FWD");
    EXPECT_EQ(action, "FWD");
    // For a hard key the flag is false even though the label is the function's own, so the flag
    // alone does not prove that a label came from the file.
    EXPECT_FALSE(isDefault);
    // The file's label is not even stored for this key, so "Up label" cannot turn up by another
    // way.
    EXPECT_TRUE(CProgrammableKeyManager::GetProgramableKeyInfo(kUp)->m_strLabel.empty());

    // Slot 13 (transfer) is the 14th item; slot 14 is loaded but no key
    // reaches it; the 16th item is ignored.
    EXPECT_EQ(CProgrammableKeyManager::GetProgramableKeyInfo(kTransfer)->m_nDssKeyType, 5);
    // GetSlot goes by index, not by key code. Index 14 is the last slot, and 15 gives null rather
    // than the surplus item.
    EXPECT_EQ(CProgrammableKeyManager::GetInstance()->GetSlot(14)->m_nDssKeyType, 30);
    EXPECT_EQ(CProgrammableKeyManager::GetInstance()->GetSlot(15), nullptr);
    // A code that belongs to no key gives null here, false from the label function and an empty
    // journal from a press.
    EXPECT_EQ(CProgrammableKeyManager::GetProgramableKeyInfo(0x01000099), nullptr);
    EXPECT_FALSE(CommonUnits_GetProgramablekeyInfo(0x01000099, label, action, isDefault));
    EXPECT_THAT(press(0x01000099), IsEmpty());
    // DND toggled on and saved.
    EXPECT_THAT(press(kTransfer), testing::Contains(testing::StartsWith("ActionUR_SendUrlAndData(18, ")));
    // The journal shows only the action URL, so the stored setting is checked as well.
    EXPECT_EQ(configParser_GetConfigInt("DndStatus"), 1);
}

TEST_F(ProgKeyTest, ItemWithoutItemdataSetsOnlyTheType)
{
    // The first item has a type but no itemdata, the second has itemdata but no type.
    load("<item type=\"45\"/>\n<item><itemdata value=\"1\"/></item>\n");
    const NS_CU::ProgrammableKey* key = CProgrammableKeyManager::GetProgramableKeyInfo(kSoftKey1);
    EXPECT_EQ(key->m_nDssKeyType, 45);
    EXPECT_EQ(key->m_nLineId, -1);
    EXPECT_EQ(key->m_strAction, "");
    // The -1 is the phone book group that nothing has set. In the table the same type takes this
    // argument from xml_phonebook and not from line.
    EXPECT_THAT(press(kSoftKey1), ElementsAre(kPage + "100, -1, true)"));
    // An item without a type keeps -1 and does nothing.
    EXPECT_EQ(CProgrammableKeyManager::GetProgramableKeyInfo(kSoftKey1 + 1)->m_nDssKeyType, -1);
    EXPECT_THAT(press(kSoftKey1 + 1), IsEmpty());
}

TEST_F(ProgKeyTest, DamagedOrMissingFileLeavesEverySlotUnset)
{
    const std::vector<std::string> files = {
        "<programkey><item type=\"2\"><itemdata label=\"x\"/></item>",  // cut short
        "<keys><item type=\"2\"/></keys>",                                // no programkey element
        "",                                                               // empty
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        root.write(kKeyFile, text);
        reload();
        // Reading the same file again by hand gives the result of the load, which reload() does
        // not return.
        EXPECT_FALSE(CProgrammableKeyManager::GetInstance()->LoadProgramablekeysInfo());
        std::string label;
        std::string action;
        bool isDefault = false;
        EXPECT_FALSE(CommonUnits_GetProgramablekeyInfo(kSoftKey1, label, action, isDefault));
        EXPECT_THAT(press(kSoftKey1), IsEmpty());
        // The first text has a readable item of type 2 before it breaks off, yet the slot stays at
        // -1: a damaged file is refused as a whole, not taken up to the break.
        EXPECT_EQ(CProgrammableKeyManager::GetProgramableKeyInfo(kSoftKey1)->m_nDssKeyType, -1);
    }
    // So far the file existed, if only empty. Now it is missing altogether, and a press still has
    // to do nothing.
    std::remove(root.file(kKeyFile).c_str());
    reload();
    EXPECT_THAT(press(kSoftKey1), IsEmpty());
}

TEST_F(ProgKeyTest, PressesThatDependOnThePhoneState)
{
    startLine0();
    // Eight items for slots 0 to 7. The file is loaded once; from here on the phone's state
    // changes and the keys do not.
    load(item(8, "") + item(28, "history_type=\"1\"") + item(50, "") + item(55, "line=\"0\" value=\"3000\" pickup_value=\"55#\"") +
         item(34, "") + item(38, "") + item(29, "") + item(45, "xml_phonebook=\"2\""));
    const int sms = kSoftKey1, history = kSoftKey1 + 1, lock = kSoftKey1 + 2, meet = kSoftKey4;
    // These hard keys follow the order of the items: hot desking is in slot 4, LDAP in 5, the
    // directory in 6 and the group with phone book 2 in 7.
    const int hotDesk = kUp, ldap = 0x01000015, directory = 0x01000012, localGroup = 0x01000014;

    phonetest::SetUnreadTextMessages(0, 2);
    // With unread messages the key opens page 114; without them, as in the table, it opens 111.
    EXPECT_THAT(press(sms), ElementsAre(kPage + "114, 0, true)"));

    // The network call log needs one of two configurations.
    struct HistoryCase {
        int bwCallLogAndDir, bsftActive, networkCallLog;
        bool network;
    };
    // The network log opens when BWCallLogandDir is on, or when BSFTActive and
    // NetworkCalllogSwitch are on together. Either of the last two alone leads to the phone's own
    // history.
    for (const HistoryCase& c : {HistoryCase{0, 0, 0, false}, HistoryCase{1, 0, 0, true},
                                 HistoryCase{0, 1, 0, false}, HistoryCase{0, 1, 1, true},
                                 HistoryCase{0, 0, 1, false}}) {
        // Each case writes the three settings, so none is left over from the case before.
        configParser_SetConfigInt("BWCallLogandDir", c.bwCallLogAndDir);
        configParser_SetConfigInt("BSFTActive", c.bsftActive);
        configParser_SetConfigInt("NetworkCalllogSwitch", c.networkCallLog);
        if (c.network) {
            EXPECT_THAT(press(history), ElementsAre(kPage + "107, 0, true)"));
        } else {
            EXPECT_THAT(press(history),
                        ElementsAre("CMenuController::GetIndexByPageEnum(116)", kPage + "106, 0, true)"));
        }
    }

    // In the table, which does not turn the key guard on, the same key answers true and journals
    // nothing.
    platform::ui::setKeyGuard(true, false);
    EXPECT_THAT(press(lock), ElementsAre("keyGuard_Lock(true)"));
    // The press before left the guard locked, and a second one does not lock it again.
    EXPECT_THAT(press(lock), IsEmpty()) << "already locked";

    bool done = false;
    // Without this setting the meet-me key answers true but places no call, as its row in the
    // table shows. With it, 3000 is called and 55# goes along as tones.
    configParser_SetConfigInt("BSFTActive", 1);
    EXPECT_THAT(press(meet, &done), ElementsAre("call(0, sip:3000@sip.example.net, flags=0x0, type=0, dtmf=55#)"));
    EXPECT_TRUE(done);

    calls.start(root);
    // The call rings before the next press, so press() counts it among the earlier sessions and
    // does not end it.
    calls.ringing(1);
    platform::journal::clear();
    EXPECT_THAT(press(hotDesk, &done), IsEmpty()) << "not during a call";
    // The key counts as handled although nothing was opened.
    EXPECT_TRUE(done);

    // While LDAP is off the same key answers false and opens nothing, as its row in the table
    // shows.
    platform::ui::setLdapOn(true);
    EXPECT_THAT(press(ldap, &done), ElementsAre(kPage + "103, 0, true)"));
    EXPECT_TRUE(done);

    // A directory page that does not open falls back to the dynamic directory.
    platform::ui::setMenuPageOpens(false);
    EXPECT_THAT(press(directory, &done),
                ElementsAre(kPage + "100, 0, true)", "CMenuController::DoAction(\"OpenDynamic(directory)\")"));
    // The fallback was tried, but the key still answers false. The local group key below behaves
    // alike and differs just in the page argument, 2, which is its phone book.
    EXPECT_FALSE(done);
    EXPECT_THAT(press(localGroup, &done),
                ElementsAre(kPage + "100, 2, true)", "CMenuController::DoAction(\"OpenDynamic(directory)\")"));
    EXPECT_FALSE(done);
    // Back to the case without unread messages, while menu pages still refuse to open. What the
    // press journals is not compared here, just its answer.
    phonetest::SetUnreadTextMessages(0, 0);
    press(sms, &done);
    EXPECT_FALSE(done) << "the menu controller's answer";
}

}  // namespace
