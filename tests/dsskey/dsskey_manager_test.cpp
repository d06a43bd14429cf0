// The key manager and the dsskey interface: start-up, ini mirror, message
// dispatch, queries, presses and lights.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DssKey/DssKey.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyACD.h"
#include "DssKey/PickupMenu.h"
#include "exp_device.h"
#include "DssKey/dsskey_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "dsskey_fixture.h"
#include "platform/devrequest.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"
#include "ui/framework.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Builds one key record from a type number and raw attributes, which are not escaped. The first
// item of a file becomes key 0.
std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

std::string keyFile(const std::string& items)
{
    return "<dsskey>\n" + items + "</dsskey>\n";
}

// Takes back the handlers that dsskey_Init registers. They belong to the process and not to the
// manager, so they would otherwise stay for the next test. It also runs after tests that never
// called dsskey_Init.
void unregisterKeyHandlers()
{
    QelMsgHandler_UnregisterMsgHandle(DSSKEY_MSG_SIP_FIRST, DSSKEY_MSG_SIP_LAST, dsskey_ProcessSIPMSG);
    QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
    const unsigned int single[] = {CONFIG_MSG_BCAST_CHANGED,
                                   DSSKEY_MSG_ACCOUNT_STATUS_CHANGED,
                                   DSSKEY_MSG_BLF_LIST_UPDATE,
                                   DSSKEY_MSG_NETWORK_CABLE_DISCONNECTED,
                                   DSSKEY_MSG_NETWORK_CABLE_CONNECTED,
                                   DSSKEY_MSG_SEVEN,
                                   PHONE_MSG_EXP_KEY_PRESS,
                                   DSSKEY_MSG_ENUM_EXTENSION};
    for (unsigned int id : single) {
        QelMsgHandler_UnregisterMsgHandle(id, id, dsskey_ManagerMSG);
    }
    QelMsgHandler_UnregisterMsgHandle(DSSKEY_MSG_EXP_INSERT, DSSKEY_MSG_EXP_REMOVE, dsskey_ManagerMSG);
    QelMsgHandler_UnregisterMsgHandle(0xa0026, 0xa0026, OnACDMessage);
    QelMsgHandler_UnregisterMsgHandle(2535, 2535, OnACDMessage);
    QelMsgHandler_UnregisterMsgHandle(2546, 2546, OnHotelingMessage);
}

// Builds a configuration broadcast. wParam is the group, and lParam the module type or expansion
// index, depending on the group. Each byte names a key by its index plus 1, and the + 1 in the
// size includes the closing 0. Without withData the message has no extra data at all, which is not
// the same as an empty string with its single 0 byte.
QEL_MsgQueueHelper::msgObject configChange(int group, int lParam, const std::string& bytes, bool withData = true)
{
    QEL_MsgQueueHelper::msgObject msg(CONFIG_MSG_BCAST_CHANGED, static_cast<QEL_WPARAM>(group), lParam);
    if (withData) {
        msg.SetExtraData(bytes.c_str(), static_cast<int>(bytes.size() + 1));
    }
    return msg;
}

// Gives each test a new key manager with no expansion modules attached, and a recorded queue in
// place of the SIP process. Tests either call dsskey_Init for the full start-up or InitModuleKeys
// when only the keys are needed.
class DssKeyManagerTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        // The manager, the attached modules and the pickup menu are shared by the whole process,
        // so what an earlier test left is dropped before this one begins.
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        platform::registerRemoteQueue("app_sipServer");
        CPickupMenu::GetInstance().Reset();
    }
    void TearDown() override
    {
        CPickupMenu::GetInstance().Reset();
        // Handlers go before the manager, so that no message can be dispatched to it once it is
        // released.
        unregisterKeyHandlers();
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        // Restored here and not in the tests that change them, because a failed ASSERT leaves the
        // test body early.
        platform::ui::setKeyGuardModuleEnabled(true);
        platform::setDevRequestResult(0);
        dsskeytest::KeyTest::TearDown();
    }
    CDssKeyManager* manager() { return GetDsskeyManagerInstance(); }
    // Picks the journal entries that start with one of the names, in journal order. An entry is
    // added once per matching name, so no name given should be the beginning of another.
    std::vector<std::string> journalOf(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const std::string& entry : platform::journal::entries()) {
            for (const std::string& name : names) {
                if (entry.compare(0, name.size(), name) == 0) {
                    out.push_back(entry);
                }
            }
        }
        return out;
    }
    // Reads one key's record through the manager. A key that is not there fails the test but does
    // not stop it, and the caller then goes on with whatever the record holds.
    DssKeyLogicData record(int type, int key, int exp)
    {
        DssKeyLogicData data;
        EXPECT_TRUE(manager()->GetDssKeyAttrib(type, key, data, exp));
        return data;
    }
};

TEST_F(DssKeyManagerTest, StartUp)
{
    // The third key has neither value nor line, which shows in the mirror below as an empty Value
    // and Line = -1.
    root.write("/config/data/linekey.xml",
               keyFile(item(15, "value=\"0\" line=\"0\"") + item(13, "value=\"2001\" line=\"1\" label=\"Boss\"") +
                       item(0, "")));
    root.write("/config/data/expkey0.xml", keyFile(item(16, "value=\"3001\" line=\"0\"")));
    // One module of kind 38 on the expansion port: start-up finds it.
    dsskeytest::makeEXPDevice(root);
    platform::expdevice::setModules({0});
    configParser_SetConfigInt("EnablePageTips", 1);

    dsskey_Init();

    // Loading the keys also writes lamp entries to the journal, so only the two calls of interest
    // are compared.
    EXPECT_EQ(journalOf({"dsskeyUI_RefreshEXP", "dsskey_SwitchPageTip"}),
              (std::vector<std::string>{"dsskeyUI_RefreshEXP()", "dsskey_SwitchPageTip(1)"}));
    // The call-centre handlers are registered, each id alone.
    EXPECT_FALSE(QelMsgHandler_RegisterMsgHandle(0xa0026, 0xa0026, OnACDMessage));
    EXPECT_FALSE(QelMsgHandler_RegisterMsgHandle(2535, 2535, OnACDMessage));
    EXPECT_FALSE(QelMsgHandler_RegisterMsgHandle(2546, 2546, OnHotelingMessage));
    std::vector<platform::RecordedMessage> sent = platform::remoteMessages("app_sipServer");
    // The expansion modules' count and status come first.
    ASSERT_EQ(sent.size(), 5u);
    // The first message carries the number of modules, 1. The second carries the kind, 38, in
    // wParam.
    EXPECT_EQ(sent[0].id, 0x40015u);
    EXPECT_EQ(sent[0].wParam, 1u);
    EXPECT_EQ(sent[1].id, 0x10012u);
    EXPECT_EQ(sent[1].wParam, 38u);
    EXPECT_EQ(sent[1].lParam, 1);
    EXPECT_TRUE(sent[1].broadcast);
    // Drops the two expansion messages, so the indexes below count from the first message after
    // them.
    sent.erase(sent.begin(), sent.begin() + 2);
    EXPECT_EQ(sent[0].id, 0x4000eu);
    EXPECT_FALSE(sent[0].broadcast);
    EXPECT_EQ(sent[1].id, 0x10007u);
    EXPECT_EQ(sent[1].wParam, 2u);
    EXPECT_EQ(sent[1].lParam, 0);
    EXPECT_TRUE(sent[1].broadcast);
    EXPECT_EQ(sent[2].id, 0x10007u);
    EXPECT_EQ(sent[2].wParam, 10u);

    EXPECT_EQ(manager()->GetAllDsskeyNum(DMT_LINEKEY_MODULE, -1), 3);
    EXPECT_EQ(manager()->GetAllDsskeyNum(DMT_EXP38_MODULE, 0), 1);
    EXPECT_EQ(manager()->GetAllDsskeyNum(DMT_MEMKEY_MODULE, -1), 0);  // not loaded
    // Called without arguments, this does not count the four loaded records. 70 agrees with the
    // absolute index space for one expansion module: 30 places before the expansion keys plus 40
    // for the module.
    EXPECT_EQ(manager()->GetAllDsskeyNum(), 70);
    EXPECT_EQ(dsskey_GetPerPageCount(), 10);

    // Only the line keys are mirrored at start-up.
    EXPECT_EQ(root.read("/config/user/phoneCore.ini"),
              "[memory1]\nDKtype = 15\nValue = 0\nLine = 0\n\n"
              "[memory2]\nDKtype = 13\nValue = 2001\nLine = 1\n\n"
              "[memory3]\nDKtype = 0\nValue = \nLine = -1\n");
    EXPECT_FALSE(root.exists("/config/user/Ext91_00000000000001.cfg"));
    // The expansion mirror file comes into being with this call, after start-up left it out.
    EXPECT_TRUE(manager()->SaveConfigToINI(DMT_EXP38_MODULE, 0, 0));
    EXPECT_EQ(root.read("/config/user/Ext91_00000000000001.cfg"), "[Key0]\nDKtype = 16\nValue = 3001\nLine = 0\n");
    EXPECT_FALSE(manager()->SaveConfigToINI(DMT_EXP38_MODULE, 1, 0));   // no such record
    EXPECT_FALSE(manager()->SaveConfigToINI(DMT_EXP39_MODULE, 0, 0));   // no such module

    // The start-up broadcasts reach the key manager too: group 2 without key bytes is ignored.
    platform::LogCapture log;
    platform::runUntilIdle();
    EXPECT_TRUE(log.contains("pKeys == NULL"));
    // The BLF-list handlers are registered: a query of another process is answered.
    msgPostMsgToThread(platform::mainQueue(), 0x3001e, 3, 0);
    platform::runUntilIdle();
    // The answer is a file and not a return message. This test sets up no BLF list, and the file
    // then holds a single blank.
    EXPECT_EQ(root.read("/tmp/tmpBLFListValues"), " ");

    // The pickup menu takes the ringing calls of monitored extensions.
    key_status ringing = {};
    // The structure starts zeroed, so the fields that are not set here have a known value when its
    // bytes are posted.
    ringing.key = 1;
    ringing.status = 1;
    snprintf(ringing.remote, sizeof ringing.remote, "%s", "300");
    msgPostMsgToThreadEx(platform::mainQueue(), PHONE_MSG_PICKUP_STATUS_UPDATE, 0, 0, sizeof ringing, &ringing);
    platform::runUntilIdle();
    EXPECT_EQ(CPickupMenu::GetInstance().GetListSize(), 1);
}

// A module's mirror is written in one replacement of its file: the file ends
// as the mirror written key by key (open the section, set "DKtype", "Value"
// and "Line", flush) leaves it, from the same start.
TEST_F(DssKeyManagerTest, TheMirrorOfAModuleEndsAsWrittenKeyByKey)
{
    // The values include one with blanks around it, an empty one and one with punctuation, where
    // two ways of writing the file could easily differ.
    root.write("/config/data/linekey.xml",
               keyFile(item(15, "value=\"0\" line=\"0\"") + item(13, "value=\" 2001 \" line=\"1\"") +
                       item(0, "value=\"\"") + item(16, "value=\"sip:a@b\" line=\"2\"") +
                       item(13, "value=\"3003\" line=\"0\"")));
    root.write("/config/data/expkey0.xml", keyFile(item(16, "value=\"3001\" line=\"0\"") + item(13, "value=\"e2\"")));
    // The module must be attached before InitModuleKeys, which loads the key files of the modules
    // present.
    dsskeytest::attachModules(root, DMT_EXP38_MODULE, 1);
    manager()->InitModuleKeys();
    ASSERT_EQ(manager()->GetAllDsskeyNum(DMT_LINEKEY_MODULE, -1), 5);
    ASSERT_EQ(manager()->GetAllDsskeyNum(DMT_EXP38_MODULE, 0), 2);

    // Each case is one module and the state of its mirror file before writing. The keys stay
    // loaded from case to case; only the file is put back.
    struct Case {
        int type;
        int exp;
        const char* start;  // of the mirror file; nullptr: none
    };
    // The start files have sections out of order, settings in another order, missing settings, a
    // comment line and sections that belong to no loaded key. A rewrite that merely printed the
    // keys afresh would lose these.
    const Case cases[] = {
        {DMT_LINEKEY_MODULE, -1, nullptr},
        {DMT_LINEKEY_MODULE, -1,
         "; line keys\n[general]\nname = desk\n[memory2]\nLine = 1\nDKtype = 9\n\n[memory1]\nDKtype = 15\n"
         "Value = 0\nLine = 0\n[memory9]\nValue = kept"},
        {DMT_EXP38_MODULE, 0, nullptr},
        {DMT_EXP38_MODULE, 0, "[Key1]\nValue = e2\n[Key0]\nDKtype = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.start != nullptr ? " over a file" : " new file"));
        std::string file;
        std::string section;
        // Called for key 0 to learn the file name, which the start lambda needs before the first
        // write. Later calls change the section for each key, while the file is the same for the
        // whole module.
        CDssKeyManager::GetIniMirror(c.type, 0, c.exp, file, section);
        auto start = [&] {
            // The file is removed first, so a case without a start text really begins with no file
            // and not with the result of the previous round.
            unlink(root.file(file).c_str());
            if (c.start != nullptr) {
                root.write(file, c.start);
            }
        };
        start();
        for (int i = 0; i < manager()->GetAllDsskeyNum(c.type, c.exp); ++i) {
            const DssKeyLogicData data = record(c.type, i, c.exp);
            CDssKeyManager::GetIniMirror(c.type, i, c.exp, file, section);
            // This loop is the reference. Each key opens its own section, sets the three settings
            // in this order and flushes, so every key sees what the one before it wrote.
            QEL_REGISTRY handle = registryOpen(file.c_str(), section.c_str());
            ASSERT_NE(handle, nullptr);
            registrySetInt(handle, "DKtype", data.eDKType);
            registrySetString(handle, "Value", data.strValue.c_str());
            // Line is written as text, so an unset line becomes "-1".
            registrySetString(handle, "Line", std::to_string(data.iLineIndex).c_str());
            registryFlush(handle);
            registryClose(handle);
        }
        const std::string keyByKey = root.read(file);
        // The file goes back to its start before each of the other two ways; otherwise they would
        // only rewrite the finished reference and match it without proof.
        start();
        manager()->CopyXMLConfigToINI(c.type, c.exp);
        EXPECT_EQ(root.read(file), keyByKey);
        start();
        // The third way saves the keys singly through the manager and must also end in the same
        // bytes.
        for (int i = 0; i < manager()->GetAllDsskeyNum(c.type, c.exp); ++i) {
            EXPECT_TRUE(manager()->SaveConfigToINI(c.type, i, c.exp));
        }
        EXPECT_EQ(root.read(file), keyByKey);
    }
    // The last two cases write the expansion mirror, so this file still holds the second case.
    // [memory2] stays ahead of [memory1] and Line ahead of DKtype, as in the start text; the
    // missing Value is added at the end, without the blanks around 2001.
    EXPECT_THAT(root.read("/config/user/phoneCore.ini"),
                HasSubstr("[memory2]\nLine = 1\nDKtype = 13\nValue = 2001\n\n[memory1]"));
}

TEST_F(DssKeyManagerTest, ModuleKeysAndFiles)
{
    EXPECT_EQ(CDssKeyManager::GetPrimaryKey(0, -1), 0);
    // The key is the module type shifted left by 16 plus the expansion index. For line and memory
    // keys, which have no expansion index, nothing is added: type 1 gives 0x10000.
    EXPECT_EQ(CDssKeyManager::GetPrimaryKey(1, -1), 0x10000);
    EXPECT_EQ(CDssKeyManager::GetPrimaryKey(38, 2), (38 << 16) + 2);
    // For an expansion type the index is required, and -1 gives -1 instead of a key that would run
    // into the type below it.
    EXPECT_EQ(CDssKeyManager::GetPrimaryKey(39, -1), -1);
    EXPECT_EQ(CDssKeyManager::GetTypeByPrimaryKey((40 << 16) + 5), 40);
    EXPECT_EQ(CDssKeyManager::GetConfigFilePath(0, -1), "/config/data/linekey.xml");
    // The expansion index has no effect on the memory-key file. An expansion type without an
    // index, and a type outside 38 to 40, give an empty path.
    EXPECT_EQ(CDssKeyManager::GetConfigFilePath(1, 3), "/config/data/memkey.xml");
    EXPECT_EQ(CDssKeyManager::GetConfigFilePath(40, 5), "/config/data/expkey5.xml");
    EXPECT_EQ(CDssKeyManager::GetConfigFilePath(40, -1), "");
    EXPECT_EQ(CDssKeyManager::GetConfigFilePath(41, 0), "");
    EXPECT_EQ(CDssKeyManager::GetDssKeyType("Meet-me"), 55);
    EXPECT_EQ(CDssKeyManager::GetDssKeyType("meet-me"), 0);
}

TEST_F(DssKeyManagerTest, ConfigurationChanges)
{
    root.write("/config/data/linekey.xml",
               keyFile(item(13, "value=\"1\"") + item(13, "value=\"2\"") + item(13, "value=\"3\"")));
    root.write("/config/data/expkey1.xml", keyFile(item(13, "value=\"e1\"") + item(13, "value=\"e2\"")));
    dsskeytest::attachModules(root, DMT_EXP39_MODULE, 2);
    manager()->InitModuleKeys();
    // The settings editor changes every key; each change below reloads only what it names.
    root.write("/config/data/linekey.xml",
               keyFile(item(13, "value=\"1b\"") + item(13, "value=\"2b\"") + item(13, "value=\"3b\"")));
    root.write("/config/data/expkey1.xml", keyFile(item(13, "value=\"e1b\"") + item(13, "value=\"e2b\"")));

    // Byte 3 means key index 2. lParam 0 is the module type of the line keys.
    QEL_MsgQueueHelper::msgObject key2 = configChange(2, 0, "\x03");
    EXPECT_TRUE(manager()->OnConfigChange(key2));
    // Key 0 keeps its old value although the file already says "1b", so only the named key was
    // taken from the file.
    EXPECT_EQ(record(0, 0, -1).strValue, "1");
    EXPECT_EQ(record(0, 2, -1).strValue, "3b");

    // In group 25 lParam is the expansion module's index, not a type, and byte 2 names its key 1.
    QEL_MsgQueueHelper::msgObject expKey = configChange(25, 1, "\x02");
    EXPECT_TRUE(manager()->OnConfigChange(expKey));
    EXPECT_EQ(record(39, 0, 1).strValue, "e1");
    EXPECT_EQ(record(39, 1, 1).strValue, "e2b");

    {
        platform::LogCapture log;
        // Without key bytes the manager cannot tell what to reload. It logs this and refuses the
        // message, for line keys and expansion keys alike.
        QEL_MsgQueueHelper::msgObject noBytes = configChange(2, 0, "", false);
        EXPECT_FALSE(manager()->OnConfigChange(noBytes));
        QEL_MsgQueueHelper::msgObject noExpBytes = configChange(25, 0, "", false);
        EXPECT_FALSE(manager()->OnConfigChange(noExpBytes));
        EXPECT_TRUE(log.contains("pKeys == NULL"));
    }
    // Group 2 does not take an expansion type. The message is refused even though it has a key
    // byte, and line key 0 stays as it was.
    QEL_MsgQueueHelper::msgObject otherType = configChange(2, 38, "\x01");
    EXPECT_FALSE(manager()->OnConfigChange(otherType));
    EXPECT_EQ(record(0, 0, -1).strValue, "1");
    // Key bytes past the file, and a module that does not exist: nothing reloaded.
    QEL_MsgQueueHelper::msgObject pastEnd = configChange(2, 0, "\x09");
    // Byte 9 means key index 8, past the three records. The message still counts as handled, so
    // true does not mean that a key was reloaded.
    EXPECT_TRUE(manager()->OnConfigChange(pastEnd));
    QEL_MsgQueueHelper::msgObject memKeys = configChange(2, 1, "\x01");
    EXPECT_TRUE(manager()->OnConfigChange(memKeys));
    EXPECT_EQ(manager()->GetAllDsskeyNum(0, -1), 3);

    // lParam -1 asks for every module, and here the missing key bytes are no error. Both the line
    // keys and the expansion keys now show the edited files.
    QEL_MsgQueueHelper::msgObject all = configChange(2, -1, "", false);
    EXPECT_TRUE(manager()->OnConfigChange(all));
    EXPECT_EQ(record(0, 0, -1).strValue, "1b");
    EXPECT_EQ(record(39, 0, 1).strValue, "e1b");

    // Cleared so that the comparisons below see only what the five groups cause.
    platform::journal::clear();
    platform::clearRemoteMessages();
    configParser_SetConfigInt("AutoBlfListEnable", 1);
    struct Group {
        int group;
        bool result;
    };
    // 77 stands for a group the manager does not handle, which it reports with false.
    for (const Group& g : {Group{39, true}, Group{50, true}, Group{91, true}, Group{92, true}, Group{77, false}}) {
        QEL_MsgQueueHelper::msgObject msg = configChange(g.group, 0, "", false);
        EXPECT_EQ(manager()->OnConfigChange(msg), g.result) << g.group;
    }
    // Group 92's turning back and filling of BLF-list keys: tests/dsskey/blflist.
    EXPECT_THAT(platform::journal::entries(), ElementsAre("dsskey_SwitchPageTip(0)"));
    // The five groups together send one message to the SIP side.
    ASSERT_EQ(platform::remoteMessages("app_sipServer").size(), 1u);
    EXPECT_EQ(platform::remoteMessages("app_sipServer")[0].id, 0x4000eu);
}

// What a handler registered after the key library sees of a key change.
std::vector<unsigned char> g_seenBytes;
// Copies the bytes, because the test looks at them after the loop has finished with the message.
int seeKeyBytes(QEL_MsgQueueHelper::msgObject& msg)
{
    const unsigned char* data = static_cast<const unsigned char*>(msg.GetExtraData());
    g_seenBytes.assign(data, data + msg.GetExtraSize());
    return 0;
}

TEST_F(DssKeyManagerTest, KeyBytesStayAsTheyCameForOtherHandlers)
{
    root.write("/config/data/linekey.xml", keyFile(item(13, "value=\"1\"") + item(13, "value=\"2\"")));
    dsskey_Init();
    // Delivers the start-up broadcasts first; the watching handler is registered later and so sees
    // just the change posted below.
    platform::runUntilIdle();
    root.write("/config/data/linekey.xml", keyFile(item(13, "value=\"1\"") + item(13, "value=\"2b\"")));
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, seeKeyBytes);
    // Byte 2 names key index 1, and the 0 closes the list.
    const unsigned char bytes[] = {2, 0};
    msgPostMsgToThreadEx(platform::mainQueue(), CONFIG_MSG_BCAST_CHANGED, 2, 0, sizeof bytes, bytes);
    platform::runUntilIdle();
    // The general clean-up does not know this handler, so it is taken back here, before any check.
    QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, seeKeyBytes);
    // The library reloaded key 1, yet the next handler still gets 2. Turning the bytes into
    // indexes must therefore not be done inside the message itself.
    EXPECT_EQ(record(0, 1, -1).strValue, "2b");
    EXPECT_THAT(g_seenBytes, ElementsAre(2, 0));
}

TEST_F(DssKeyManagerTest, EnumExtensionReplies)
{
    dsskey_Init();
    // ehsPort is the port of a wireless headset to insert, or -1 for none. reply is the number the
    // query must return for that combination.
    struct Case {
        DSSKEY_MODULE_TYPE kind;
        int count;
        int ehsPort;
        int reply;
    };
    const Case cases[] = {{DMT_EXP39_MODULE, 1, 2, 1649}, {DMT_NON, 0, -1, 4080}, {DMT_EXP38_MODULE, 3, -1, 611}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        dsskeytest::attachModules(root, c.kind, c.count);
        if (c.ehsPort >= 0) {
            QEL_MsgQueueHelper::msgObject insert(VOICE_MSG_EHS_INSERT, static_cast<QEL_WPARAM>(c.ehsPort), 0);
            voice_OnEXPStatusChange(insert);
        }
        // This call waits for the handler and returns its result, so the loop need not run in
        // between.
        EXPECT_EQ(msgSendMsgToThread(platform::mainQueue(), DSSKEY_MSG_ENUM_EXTENSION, 0, 0), c.reply);
        // Runs in every round, so the headset of the first case does not influence the replies
        // expected for the later ones.
        QEL_MsgQueueHelper::msgObject remove(VOICE_MSG_EHS_REMOVE, static_cast<QEL_WPARAM>(c.ehsPort), 0);
        voice_OnEXPStatusChange(remove);
    }
}

TEST_F(DssKeyManagerTest, LineStateChanges)
{
    // The lines are started before dsskey_Init, so the two line keys find their accounts when they
    // are loaded.
    dsskeytest::startLines(root, {0, 1});
    root.write("/config/data/linekey.xml", keyFile(item(15, "line=\"0\"") + item(15, "line=\"1\"")));
    dsskey_Init();
    platform::runUntilIdle();
    platform::journal::clear();
    platform::clearRemoteMessages();

    // Line 0 became the default line: only the mark changed.
    ASSERT_EQ(CAccountManager::GetInstance()->GetAccountByAccountId(0)->GetAccountState(), LS_DEFAULT);
    QEL_MsgQueueHelper::msgObject marked(2121, 0, LS_REGISTERED);
    EXPECT_FALSE(manager()->OnLineStateChange(marked));
    QEL_MsgQueueHelper::msgObject missing(2121, 5, LS_REGISTERED);
    EXPECT_FALSE(manager()->OnLineStateChange(missing));
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
    EXPECT_THAT(platform::remoteMessages("app_sipServer"), IsEmpty());

    // Line 1 fails to register: its BLF states are reset, the states asked again, its line key shows it.
    platform::LogCapture resetLog;
    // Goes through the message loop rather than straight to the manager, with the line in wParam
    // and the new state in lParam.
    msgPostMsgToThread(platform::mainQueue(), 0x10006, 1, LS_REGISTER_FAILED);
    platform::runUntilIdle();
    EXPECT_TRUE(resetLog.contains("CDssKeyManager::ResetBlfListByLineId(1)"));
    EXPECT_THAT(journalOf({"dsskeyUI_RefreshDsskey"}), ElementsAre(HasSubstr("id=1, line=1, status=0")));
    ASSERT_FALSE(platform::remoteMessages("app_sipServer").empty());
    // The same id as the request sent at start-up, so the states are asked for again in the same
    // way.
    EXPECT_EQ(platform::remoteMessages("app_sipServer")[0].id, 0x4000eu);

    // Without the network cable the states are not asked for.
    msgPostMsgToThread(platform::mainQueue(), DSSKEY_MSG_NETWORK_CABLE_DISCONNECTED, 0, 0);
    platform::runUntilIdle();
    EXPECT_FALSE(manager()->IsNetworkAvailable());
    platform::clearRemoteMessages();
    QEL_MsgQueueHelper::msgObject again(2121, 1, LS_REGISTERED);
    // The line change itself is still handled without a network and gives true; only the request
    // to the SIP side is held back.
    EXPECT_TRUE(manager()->OnLineStateChange(again));
    EXPECT_THAT(platform::remoteMessages("app_sipServer"), IsEmpty());
    msgPostMsgToThread(platform::mainQueue(), DSSKEY_MSG_NETWORK_CABLE_CONNECTED, 0, 0);
    platform::runUntilIdle();
    EXPECT_TRUE(manager()->IsNetworkAvailable());
    // The record was emptied before the cable came back, so this one message is the request made
    // on reconnection.
    EXPECT_EQ(platform::remoteMessages("app_sipServer").size(), 1u);
}

TEST_F(DssKeyManagerTest, SipSideMessages)
{
    dsskey_Init();
    platform::runUntilIdle();
    platform::journal::clear();
    platform::clearRemoteMessages();
    msgPostMsgToThread(platform::mainQueue(), DSSKEY_MSG_GET_XM91SN, 0, 0);
    // The BLF-list release reaches both handlers; only the SIP-side one acts.
    platform::LogCapture resetLog;
    msgPostMsgToThread(platform::mainQueue(), DSSKEY_MSG_BLF_LIST_UPDATE, 3, 2);
    // An all-zero state block is passed through as well. It adds no message of its own, since the
    // single one counted below answers the first post.
    const unsigned char states[270] = {};
    msgPostMsgToThreadEx(platform::mainQueue(), DSSKEY_MSG_BLF_STATUS_UPDATE, 0, 0, sizeof states, states);
    platform::runUntilIdle();
    const std::vector<platform::RecordedMessage> sent = platform::remoteMessages("app_sipServer");
    ASSERT_EQ(sent.size(), 1u);
    // The id is the one that carries the number of expansion modules at start-up; with none
    // attached the count is 0.
    EXPECT_EQ(sent[0].id, 0x40015u);
    EXPECT_EQ(sent[0].wParam, 0u);
    EXPECT_EQ(sent[0].lParam, 0);
    EXPECT_TRUE(resetLog.contains("CDssKeyManager::ResetBlfListByLineId(3)"));
}

TEST_F(DssKeyManagerTest, TimersAndExpansionKeyPresses)
{
    QEL_MsgQueueHelper::msgObject none(TM_TIMER, 12345, 0);
    EXPECT_EQ(dsskey_ProcessTimer(none), 0);  // no module yet
    dsskey_Init();
    platform::runUntilIdle();
    // The very message that gave 0 before start-up now gives 1, so the result depends on the
    // existence of modules and not on the timer id.
    EXPECT_EQ(dsskey_ProcessTimer(none), 1);  // any id while a module exists
    platform::journal::clear();
    // wParam is the key code, and lParam is 0 for a press and 1 for a release, so the flag handed
    // on is the reverse of lParam.
    msgPostMsgToThread(platform::mainQueue(), PHONE_MSG_EXP_KEY_PRESS, 0x31, 0);
    msgPostMsgToThread(platform::mainQueue(), PHONE_MSG_EXP_KEY_PRESS, 0x31, 1);
    platform::runUntilIdle();
    EXPECT_THAT(journalOf({"inputHook_SendKey"}),
                ElementsAre("inputHook_SendKey(0x31, true)", "inputHook_SendKey(0x31, false)"));
}

TEST_F(DssKeyManagerTest, KeysByAbsoluteIndex)
{
    root.write("/config/data/linekey.xml", keyFile(item(13, "value=\"l0\"") + item(13, "value=\"l1\"")));
    std::string six;
    for (int i = 0; i < 6; ++i) {
        six += item(13, "value=\"m1k" + std::to_string(i) + "\"");
    }
    root.write("/config/data/expkey1.xml", keyFile(six));
    // Two modules are attached but only module 1 has a key file, so the indexes of module 0 are in
    // range and still lead to no key.
    dsskeytest::attachModules(root, DMT_EXP38_MODULE, 2);
    manager()->InitModuleKeys();
    ASSERT_NE(manager()->GetDsskeyInfoByKeyIndex(75), nullptr);
    // Index 75 is 30 + 40 * 1 + 5, which is key 5 of expansion module 1.
    EXPECT_EQ(manager()->GetDsskeyInfoByKeyIndex(75)->GetValue(), "m1k5");
    EXPECT_EQ(manager()->GetDsskeyInfoByKeyIndex(1)->GetValue(), "l1");
    EXPECT_EQ(manager()->GetDsskeyInfoByKeyIndex(30), nullptr);  // module 0 has no file
    EXPECT_EQ(manager()->GetDsskeyInfoByKeyIndex(2), nullptr);
    EXPECT_EQ(manager()->GetDsskeyInfoByKeyIndex(-1), nullptr);
    EXPECT_EQ(manager()->GetDsskeyInfoByKeyIndex(270), nullptr);
    // Looking up by packed address and by absolute index must reach the same key object, not an
    // equal copy.
    EXPECT_EQ(dsskey_GetDsskeyAction(DSSKEYINFO(DMT_EXP38_MODULE, 5, 1)), manager()->GetDsskeyInfoByKeyIndex(75));
    EXPECT_TRUE(dsskey_IsEXPKey(DSSKEYINFO(DMT_EXP38_MODULE, 5, 1)));
    EXPECT_FALSE(dsskey_IsEXPKey(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1)));

    DssKeyLogicData data;
    EXPECT_TRUE(dsskey_GetDataForUI(DMT_EXP38_MODULE, 5, data, 1));
    // The record names its own address, so a caller can go back from the record to the key.
    EXPECT_EQ(static_cast<int>(data.keyInfo), static_cast<int>(DSSKEYINFO(DMT_EXP38_MODULE, 5, 1)));
    EXPECT_FALSE(dsskey_GetDataForUI(DMT_EXP38_MODULE, 6, data, 1));
    std::list<DssKeyLogicData> list;
    // Both ends of the range are included: keys 4 and 5 give two records.
    EXPECT_TRUE(dsskey_GetDataForUI(DMT_EXP38_MODULE, 4, 5, list, 1));
    EXPECT_EQ(list.size(), 2u);
    // Module index 1 exists, but with kind 38. The kind has to match too.
    EXPECT_FALSE(dsskey_GetDataForUI(DMT_EXP40_MODULE, 0, 5, list, 1));
}

TEST_F(DssKeyManagerTest, ForwardAndDndLightKeysAreRememberedOnChange)
{
    root.write("/config/data/linekey.xml", keyFile(item(2, "value=\"8001\"") + item(5, "") + item(13, "")));
    manager()->InitModuleKeys();
    manager()->SetCurrentFWDKeyIndex(DSSKEYINFO(DMT_LINEKEY_MODULE, 0, -1));
    // The remembered key is stored as its absolute index, which is 0 for the first line key.
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightFWD"), 0);
    configParser_SetConfigInt("MemoryLightFWD", 99);  // behind the manager's back
    manager()->SetCurrentFWDKeyIndex(DSSKEYINFO(DMT_LINEKEY_MODULE, 0, -1));
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightFWD"), 99);  // same key: not written again
    // An empty address is stored as -1. Its absolute index reads 0, the same as line key 0, so the
    // validity has to be looked at before the index.
    manager()->SetCurrentFWDKeyIndex(DSSKEYINFO());
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightFWD"), -1);
    EXPECT_EQ(manager()->GetCurrentFWDKeyIndex(), -1);

    manager()->SetCurrentDNDKeyIndex(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1));
    // The DND key has a setting of its own and does not disturb the forward key.
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightDND"), 1);
    EXPECT_EQ(manager()->GetCurrentDNDKey(), manager()->GetDsskeyInfoByKeyIndex(1));

    // A remembered forward key gives the multiple forward its target.
    dsskeytest::startLines(root, {0});
    configParser_SetConfigInt("DssKeyFWDEnable", 1);
    ASSERT_EQ(fwd_MultiFWDOn(DSSKEYINFO(DMT_LINEKEY_MODULE, 0, -1), "9000"), 1);  // remembers key 0
    // Refreshing the lights takes the target from the remembered key: its value "8001" replaces
    // the "9000" given when forward was switched on.
    dsskey_UpdateFWDLight();
    std::string target;
    EXPECT_TRUE(fwd_GetCallForwardTarget(0, FWD_TYPE_ALWAYS, target));
    EXPECT_EQ(target, "8001");
    EXPECT_EQ(manager()->GetCurrentFWDKeyIndex(), 0);  // forward is on: kept
    // Forward off: the remembered key is cleared when the lights are refreshed.
    fwd_MultiFWDOff();
    EXPECT_EQ(manager()->GetCurrentFWDKeyIndex(), -1);
    // A remembered key that is no forward key switches multiple forward off.
    ASSERT_EQ(fwd_MultiFWDOn(DSSKEYINFO(DMT_LINEKEY_MODULE, 2, -1), "9000"), 1);
    // Key 2 has type 13 and is remembered all the same; the check of its type comes with the light
    // refresh below.
    EXPECT_EQ(manager()->GetCurrentFWDKeyIndex(), 2);
    dsskey_UpdateFWDLight();
    EXPECT_FALSE(fwd_IsMultiFWDOn());
    EXPECT_EQ(configParser_GetConfigInt("MemoryLightFWD"), -1);
}

TEST_F(DssKeyManagerTest, PressesAndTheKeyGuard)
{
    dsskeytest::startLines(root, {0});
    root.write("/config/data/linekey.xml", keyFile(item(0, "") + item(15, "line=\"0\"")));
    root.write("/config/data/expkey0.xml", keyFile(item(0, "")));
    dsskeytest::attachModules(root, DMT_EXP38_MODULE, 1);
    manager()->InitModuleKeys();
    EXPECT_TRUE(dsskey_OnDssKeyClick(DSSKEYINFO(DMT_LINEKEY_MODULE, 0, -1)));
    EXPECT_FALSE(dsskey_OnDssKeyClick(DSSKEYINFO(DMT_EXP38_MODULE, 0, 0)));  // expansion keys: not this way
    // No memory-key module exists here, so there is nothing to press.
    EXPECT_FALSE(dsskey_OnDssKeyClick(DSSKEYINFO(DMT_MEMKEY_MODULE, 0, -1)));
    // With the key guard module off, the press on line key 0 that was taken above is refused, and
    // expansion keys are refused for press and release.
    platform::ui::setKeyGuardModuleEnabled(false);
    EXPECT_FALSE(dsskey_OnDssKeyClick(DSSKEYINFO(DMT_LINEKEY_MODULE, 0, -1)));
    EXPECT_FALSE(dsskey_OnEXPKeyRelease(DSSKEYINFO(DMT_EXP38_MODULE, 0, 0)));
    EXPECT_FALSE(dsskey_OnEXPKeyPress(DSSKEYINFO(DMT_EXP38_MODULE, 0, 0)));
    platform::ui::setKeyGuardModuleEnabled(true);

    // Long press: the configuration page, only without a call.
    platform::journal::clear();
    EXPECT_TRUE(dsskey_OnDssKeyLongClick(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1)));
    // The arguments are the module type, the key index and the expansion index, taken from the
    // address.
    EXPECT_THAT(platform::journal::entries(), ElementsAre("dsskeyUI_EnterDssKeyConfigPage(0, 1, -1)"));
    dsskeytest::calls().start(root);
    dsskeytest::calls().ringing(1);
    // Cleared after the call has begun, so that whatever the ringing itself wrote is not mistaken
    // for a result of the long press.
    platform::journal::clear();
    EXPECT_FALSE(dsskey_OnDssKeyLongClick(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1)));
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
}

TEST_F(DssKeyManagerTest, KeyNumbersLightsAndStatus)
{
    root.write("/config/data/linekey.xml",
               keyFile(item(16, "value=\"2001\"") + item(3, "value=\"2002\"") + item(13, "value=\"2003\"") +
                       item(5, "value=\"x\"") + item(55, "value=\"*88\"")));
    root.write("/config/data/expkey2.xml", keyFile(item(13, "value=\"1\"")));
    dsskeytest::attachModules(root, DMT_EXP40_MODULE, 3);
    manager()->InitModuleKeys();
    // "kept" marks a key that has no number to give: key 3 has the value "x", but its type 5 is
    // not one that dials. The call must then return false and leave the caller's string alone.
    const std::pair<int, const char*> numbers[] = {{0, "2001"}, {1, "2002"}, {2, "2003"}, {3, "kept"}, {4, "*88"}};
    for (const auto& n : numbers) {
        std::string number = "kept";
        const bool known = std::string(n.second) != "kept";
        EXPECT_EQ(dsskey_GetDsskeyValue(manager()->GetDsskeyInfoByKeyIndex(n.first), number), known) << n.first;
        EXPECT_EQ(number, n.second);
    }
    std::string untouched = "kept";
    EXPECT_FALSE(dsskey_GetDsskeyValue(nullptr, untouched));

    platform::LogCapture log;
    platform::journal::clear();
    // Mixes keys that exist with missing keys and indexes out of range. Only line key 3 and key 0
    // of expansion module 2 reach the UI, each with the lamp put out first; the checks on the log
    // cover the rest.
    dsskey_LightCtrl(3, DSSKEY_LIGHT_RED_FAST, true);
    dsskey_LightCtrl(9, DSSKEY_LIGHT_RED, false);
    dsskey_EXPLightCtrl(2, 0, DSSKEY_LIGHT_ORANGE);
    dsskey_EXPLightCtrl(2, 40, DSSKEY_LIGHT_ORANGE);
    dsskey_EXPLightCtrl(6, 0, DSSKEY_LIGHT_ORANGE);
    dsskey_EXPLightCtrl(2, 41, DSSKEY_LIGHT_ORANGE);
    dsskey_UpdateStatus(DSSKEYINFO(DMT_LINEKEY_MODULE, 8, -1), 1);
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("dsskeyUI_TurnOffLight(3, -1)", "dsskeyUI_TurnOnLight(3, 0, 3, 0, -1)",
                            "dsskeyUI_TurnOffLight(0, 2)", "dsskeyUI_TurnOnLight(0, 2, 0, 0, 2)"));
    EXPECT_TRUE(log.contains("[Dsskey] Null dsskey pointer."));
    EXPECT_TRUE(log.contains("[Dsskey] Invalid exp index[6] or key index[0]"));
    EXPECT_TRUE(log.contains("[Dsskey] Invalid exp index[2] or key index[41]"));
    EXPECT_TRUE(log.contains("Update exp [-1] key [8] failed"));
    // These are fixed numbers and not counts of loaded records: the file has five line keys, and
    // no memory keys are loaded at all.
    EXPECT_EQ(GetLineKeyNum(), 4);
    EXPECT_EQ(GetMemKeyNum(), 18);
    // Kind and number come from the attached modules. All three count, although just one of them
    // has a key file.
    EXPECT_EQ(dsskey_GetEXPType(), DMT_EXP40_MODULE);
    EXPECT_EQ(dsskey_GetEXPNum(), 3);
}

TEST_F(DssKeyManagerTest, WirelessHeadsetRequest)
{
    platform::journal::clear();
    // Handles -1 and 0 both mean that no device is open. The helper returns -14 and makes no
    // request, as the empty journal confirms.
    EXPECT_EQ(dsskey_ehs_ctrl_helper(-1, 2, 1), -14);
    EXPECT_EQ(dsskey_ehs_ctrl_helper(0, 2, 1), -14);
    EXPECT_EQ(dsskey_EHSCtrl(2, 1), -14);  // the device is not open
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
    // From here on the device counts as open, so the request goes out on handle 9.
    GetEXPHelperInstance()->SetEXPHandle(9);
    platform::setDevRequestResult(3);
    // Both arguments are wider than a byte to show that neither is cut: 0x0102 arrives as module
    // 258 and 0x0a0b0c0d as value 168496141. The device's result 3 is handed back unchanged.
    EXPECT_EQ(dsskey_EHSCtrl(0x0102, 0x0a0b0c0d), 3);
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("devRequest(9, 0x40045a33, module 258, mode 0x0, page 0, row 0, column 0, length 0, "
                            "value 168496141)"));
}

}  // namespace
