// The automatic BLF list on fixture key files: free keys filled in order
// over the modules, a second run unchanged, turning keys back, the feature
// switched off, line resets, the wait for the end of the last call, start and
// restart, and the key files rewritten in one step under "DsskeyFile".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "DssKey/BLF/AutoBLFList.h"
#include "DssKey/BLF/blf_api.h"
#include "DssKey/BLFList/BLFListParse.h"
#include "DssKey/BLFList/BLFListProcessor.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/dsskey_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "../dsskey_fixture.h"
#include "../exp_device.h"
#include "blflist_helpers.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"

using blflisttest::dialog;
using blflisttest::item;
using blflisttest::keyFile;
using blflisttest::listBody;

namespace {

const char* const kLineKeys = "/config/data/linekey.xml";
const char* const kMemKeys = "/config/data/memkey.xml";
const char* const kExpKeys = "/config/data/expkey0.xml";

std::string naKeys(int count)
{
    std::string items;
    for (int i = 0; i < count; ++i) {
        items += item(0, "");
    }
    return items;
}

class AutoBLFListTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        CDssKeyManager::ReleaseInstance();
        CAutoBLFList::ReleaseInstance();
        BLFList_DropPending();
        dsskeytest::detachModules();
        dsskeytest::startLines(root, {0, 1});
        configParser_SetConfigInt("AutoBlfListEnable", 1);
    }
    void TearDown() override
    {
        BLFList_DropPending();
        CAutoBLFList::ReleaseInstance();
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        dsskeytest::KeyTest::TearDown();
    }
    CDssKeyManager* manager() { return GetDsskeyManagerInstance(); }
    // The line keys of the example: keys 0 to 3 line keys of the two
    // registered lines, lineNA more N/A keys.
    void lineKeys(int lineNA)
    {
        root.write(kLineKeys, keyFile(item(15, "value=\"0\" line=\"0\"") + item(15, "value=\"0\" line=\"1\"") +
                                      item(15, "value=\"0\" line=\"0\"") + item(15, "value=\"0\" line=\"1\"") +
                                      naKeys(lineNA)));
    }
    // Loads the key files written: line keys, the memory keys when there is
    // a file, one expansion module when there is a file.
    void load()
    {
        if (root.exists(kExpKeys)) {
            dsskeytest::attachModules(root, DMT_EXP38_MODULE, 1);
        }
        manager()->InitModuleKeys();
        if (root.exists(kMemKeys)) {
            manager()->RefeshDssKeyCache(DMT_MEMKEY_MODULE, -1);
        }
    }
    // Sends 0xa0024 with the body and waits for it to be applied (or, for a
    // body without a list, dropped).
    void send(int line, const std::string& body, const char* handled = "BLFList_PostKeyStatusUpdateMsg(")
    {
        QEL_MsgQueueHelper::msgObject msg(DSSKEY_MSG_BLF_LIST_UPDATE, static_cast<QEL_WPARAM>(line), 0);
        msg.SetExtraData(body.c_str(), static_cast<int>(body.size() + 1));
        const size_t before = count(handled);
        manager()->OnSIPMSG(msg);
        platform::pumpUntil([&] { return count(handled) > before; }, 10000);
        platform::runUntilIdle();
    }
    size_t count(const std::string& text)
    {
        size_t n = 0;
        for (const platform::LogCapture::Line& l : logs.lines()) {
            n += l.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // "type:line:label:value:state" of a key; the state only for BLF-list keys.
    std::string key(int moduleType, int index, int exp = -1)
    {
        CDssKeyModule* module = manager()->GetDssKeyModule(moduleType, exp);
        CDssKey* k = module != nullptr ? module->GetDSSKey(index, false) : nullptr;
        if (k == nullptr) {
            return "none";
        }
        DssKeyLogicData data;
        module->GetDssKeyAttrib(index, data);
        std::string text = std::to_string(k->GetDsskeyType()) + ":" + std::to_string(data.iLineIndex);
        CDssKeyBLFList* entry = dynamic_cast<CDssKeyBLFList*>(k);
        if (entry != nullptr) {
            text += ":" + entry->GetLabel() + ":" + entry->GetValue() + ":" + std::to_string(entry->GetRemoteStatus());
        }
        return text;
    }
    // "type line value label" of an item of a key file ("-" for a missing attribute).
    std::string fileItem(const std::string& file, int index)
    {
        pugi::xml_document doc;
        if (!DssKeyFile_Load(file, doc)) {
            return "unreadable";
        }
        pugi::xml_node it = doc.document_element().child("item");
        for (int i = 0; it && i < index; ++i) {
            it = DssKeyFile_NextItem(it);
        }
        if (!it) {
            return "missing";
        }
        pugi::xml_node data = it.child("itemdata");
        auto attr = [](pugi::xml_node n, const char* name) {
            return n.attribute(name) ? std::string(n.attribute(name).value()) : std::string("-");
        };
        return attr(it, "type") + " " + attr(data, "line") + " " + attr(data, "value") + " " + attr(data, "label");
    }
    ino_t inode(const std::string& file)
    {
        struct stat st;
        return stat(root.file(file).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    int storedCount()
    {
        int n = 0;
        int line = -1;
        while (CAutoBLFList::GetInstance()->GetBlfListInfo(n, line) != nullptr) {
            ++n;
        }
        return n;
    }
    platform::LogCapture logs;
};

TEST_F(AutoBLFListTest, FillsFreeKeysInLineOrderAndASecondRunChangesNothing)
{
    lineKeys(6);
    load();
    send(0, listBody("true", {"201", "202", "203"}, dialog("202", "confirmed", "900")));
    send(1, listBody("true", {"301", "302"}));
    // Keys 0 to 3 serve registered lines; the five entries land on keys 4 to 8.
    EXPECT_EQ("15:1", key(0, 3));
    EXPECT_EQ("39:0:N201:201:3", key(0, 4));
    EXPECT_EQ("39:0:N202:202:2", key(0, 5));
    EXPECT_EQ("39:0:N203:203:3", key(0, 6));
    EXPECT_EQ("39:1:N301:301:3", key(0, 7));
    EXPECT_EQ("39:1:N302:302:3", key(0, 8));
    EXPECT_EQ("0:-1", key(0, 9));
    // The file records type and line only; the ini mirror follows it.
    // (Key 4 was a line key in between: turned back with value and label emptied.)
    EXPECT_EQ("39 0  ", fileItem(kLineKeys, 4));
    EXPECT_EQ("39 1 - -", fileItem(kLineKeys, 8));
    EXPECT_EQ("0 - - -", fileItem(kLineKeys, 9));
    QEL_REGISTRY ini = registryOpen("/config/user/phoneCore.ini", "memory9");
    ASSERT_NE(nullptr, ini);
    EXPECT_EQ(39, registryGetInt(ini, "DKtype", -1));
    registryClose(ini);
    // The answer file shows the filled keys.
    EXPECT_NE(std::string::npos, root.read("/tmp/tmpBLFListValues").find("5=201$6=202$7=203$8=301$9=302$"));

    const std::string before = root.read(kLineKeys);
    const ino_t file = inode(kLineKeys);
    const size_t quiet = count("nochange");
    AutoBLFList_UpdateBlfListDsskey(0);
    EXPECT_EQ(quiet + 5, count("nochange"));
    EXPECT_TRUE(logs.contains("BlfList:[302] nochange"));
    EXPECT_EQ(before, root.read(kLineKeys));
    EXPECT_EQ(file, inode(kLineKeys));  // not even rewritten
}

TEST_F(AutoBLFListTest, ListThatDoesNotLoadWholeRewritesNothing)
{
    lineKeys(4);
    load();
    send(0, listBody("true", {"201", "202"}));
    ASSERT_EQ("39:0:N202:202:3", key(0, 5));
    const std::string before = root.read(kLineKeys);
    const ino_t file = inode(kLineKeys);
    for (const auto& damaged : blflisttest::damagedLists()) {
        SCOPED_TRACE(damaged.first);
        send(0, damaged.second, "no resource list");
        EXPECT_EQ("39:0:N201:201:3", key(0, 4));
        EXPECT_EQ("39:0:N202:202:3", key(0, 5));
        EXPECT_EQ(before, root.read(kLineKeys));
        EXPECT_EQ(file, inode(kLineKeys));
    }
}

TEST_F(AutoBLFListTest, SequenceTypeOrdersTheModules)
{
    struct Case {
        int sequence;
        const char* line4;
        const char* mem0;
        const char* exp0;
    };
    for (const Case& c : {Case{0, "39:0:N201:201:3", "39:0:N203:203:3", "39:0:N205:205:3"},
                          Case{1, "39:0:N205:205:3", "39:0:N203:203:3", "39:0:N201:201:3"}}) {
        SCOPED_TRACE(c.sequence);
        CAutoBLFList::ReleaseInstance();
        CDssKeyManager::ReleaseInstance();
        configParser_SetConfigInt("AutoBlfListSequenceType", c.sequence);
        lineKeys(2);
        root.write(kMemKeys, keyFile(naKeys(2)));
        root.write(kExpKeys, keyFile(naKeys(2)));
        load();
        // Seven entries, six free keys: the last is not shown.
        send(0, listBody("true", {"201", "202", "203", "204", "205", "206", "207"}));
        EXPECT_EQ(c.line4, key(0, 4));
        EXPECT_EQ(c.mem0, key(1, 0));
        EXPECT_EQ(c.exp0, key(DMT_EXP38_MODULE, 0, 0));
        EXPECT_EQ("39 0 - -", fileItem(kMemKeys, 0));
        EXPECT_EQ("39 0 - -", fileItem(kExpKeys, 1));
        EXPECT_EQ(std::string::npos, root.read("/tmp/tmpBLFListValues").find("207"));
    }
}

TEST_F(AutoBLFListTest, UnregisteredLineKeysAreFreeAndComeBackWhenUnbound)
{
    // Line 5 is not registered: its key takes an entry.
    root.write(kLineKeys, keyFile(item(15, "value=\"0\" line=\"0\"") + item(15, "value=\"0\" line=\"5\"")));
    load();
    send(0, listBody("true", {"201"}));
    EXPECT_EQ("39:0:N201:201:3", key(0, 1));
    AutoBLFList_UnboundBLFlist(0);
    // Back as the line key of its index.
    EXPECT_EQ("15:1", key(0, 1));
    EXPECT_EQ("15 1  ", fileItem(kLineKeys, 1));
}

TEST_F(AutoBLFListTest, UnbindingTurnsEveryBLFListKeyBack)
{
    std::string line;
    for (int i = 0; i < 8; ++i) {
        line += item(39, "line=\"1\" value=\"40" + std::to_string(i) + "\" label=\"L\" extension=\"5\"");
    }
    root.write(kLineKeys, keyFile(line + item(16, "line=\"0\" value=\"7000\"")));
    root.write(kMemKeys, keyFile(item(13, "value=\"1\"") + item(39, "line=\"0\" value=\"500\"")));
    root.write(kExpKeys, keyFile(item(39, "line=\"0\" value=\"600\"")));
    load();
    const std::string lineFile = root.read(kLineKeys);

    // Switched off, nothing moves unless forced.
    configParser_SetConfigInt("AutoBlfListEnable", 0);
    CBLFListParse parse;
    ASSERT_EQ(1, parse.Parse(listBody("true", {"201"}).c_str()));
    AutoBLFList_AutoSetBLFList(0, &parse);
    AutoBLFList_UnboundBLFlist(0);
    AutoBLFList_UpdateBlfListDsskey(0);
    EXPECT_EQ(lineFile, root.read(kLineKeys));
    EXPECT_EQ("39:1:L:400:3", key(0, 0));
    configParser_SetConfigInt("AutoBlfListEnable", 1);
    EXPECT_EQ(0, storedCount());
    configParser_SetConfigInt("AutoBlfListEnable", 0);

    AutoBLFList_UnboundBLFlist(1);
    // Line keys below the six lines become line keys of their index, the others N/A.
    EXPECT_EQ("15:0", key(0, 0));
    EXPECT_EQ("15:5", key(0, 5));
    EXPECT_EQ("0:-1", key(0, 6));
    EXPECT_EQ("15 0  ", fileItem(kLineKeys, 0));
    EXPECT_EQ("15 5  ", fileItem(kLineKeys, 5));
    EXPECT_EQ("0 -1  ", fileItem(kLineKeys, 7));
    EXPECT_EQ("16 0 7000 -", fileItem(kLineKeys, 8));  // other keys untouched
    // Memory and expansion keys become N/A keys with line = index + 1.
    EXPECT_EQ("13 - 1 -", fileItem(kMemKeys, 0));
    EXPECT_EQ("0 2  ", fileItem(kMemKeys, 1));
    EXPECT_EQ("0:-1", key(1, 1));
    EXPECT_EQ("0 1  ", fileItem(kExpKeys, 0));
    EXPECT_EQ("0:-1", key(DMT_EXP38_MODULE, 0, 0));
    QEL_REGISTRY ini = registryOpen("/config/user/phoneCore.ini", "memory7");
    ASSERT_NE(nullptr, ini);
    EXPECT_EQ(0, registryGetInt(ini, "DKtype", -1));
    registryClose(ini);

    // Switching the feature on (group 92) turns back, forced, and fills.
    configParser_SetConfigInt("AutoBlfListEnable", 1);
    AutoBLFList_AutoSetBLFList(0, &parse);
    QEL_MsgQueueHelper::msgObject on(CONFIG_MSG_BCAST_CHANGED, DSSKEY_CFG_AUTO_BLFLIST, 0);
    EXPECT_TRUE(manager()->OnConfigChange(on));
    // Key 2 serves line 2, which is not registered: the first free key.
    EXPECT_EQ("15:1", key(0, 1));
    EXPECT_EQ("39:0:N201:201:3", key(0, 2));
}

TEST_F(AutoBLFListTest, StoredLists)
{
    CBLFListParse full;
    // 201 twice (two parties): only its first entry is kept.
    ASSERT_EQ(1, full.Parse(listBody("true", {"201", "202"}, dialog("201", "confirmed", "Ann") +
                                                                  dialog("201", "early", "Bob"))
                                .c_str()));
    ASSERT_EQ(3, full.GetListSize());
    CAutoBLFList* list = CAutoBLFList::GetInstance();
    list->AutoSetBLFList(0, &full);
    list->AutoSetBLFList(17, &full);
    list->AutoSetBLFList(18, &full);
    list->AutoSetBLFList(-1, &full);
    EXPECT_EQ(4, storedCount());
    int line = -1;
    ASSERT_NE(nullptr, list->GetBlfListInfo(2, line));
    EXPECT_EQ(17, line);
    std::string user = "201";
    EXPECT_TRUE(list->IsNumberExist(user, 0));

    // A partial list updates stored users with their strongest state and
    // adds none.
    CBLFListParse partial;
    ASSERT_EQ(1, partial.Parse(listBody("false", {"202", "999"}, dialog("202", "early", "Cy") +
                                                                      dialog("999", "confirmed", "Di"))
                                   .c_str()));
    list->AutoSetBLFList(0, &partial);
    EXPECT_EQ(4, storedCount());
    BLF_DATE* entry = list->GetBlfListInfo(1, line);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("202", entry->strUser);
    EXPECT_EQ(1, entry->cStatus);
    EXPECT_EQ("Cy", entry->strRemoteName);

    list->Clear(18);
    EXPECT_EQ(4, storedCount());
    list->Clear(17);
    EXPECT_EQ(2, storedCount());
    configParser_SetConfigInt("AutoBlfListEnable", 0);
    EXPECT_EQ(nullptr, list->GetBlfListInfo(0, line));
}

TEST_F(AutoBLFListTest, LineResetMovesTheOtherLinesUp)
{
    lineKeys(4);
    load();
    send(0, listBody("true", {"201", "202"}));
    send(1, listBody("true", {"301"}));
    EXPECT_EQ("39:1:N301:301:3", key(0, 6));
    QEL_MsgQueueHelper::msgObject reset(DSSKEY_MSG_BLF_LIST_UPDATE, 0, 2);
    manager()->OnSIPMSG(reset);
    EXPECT_EQ("39:1:N301:301:3", key(0, 4));
    EXPECT_EQ("15:5", key(0, 5));
    EXPECT_EQ("0:-1", key(0, 6));
    EXPECT_EQ("0 -1  ", fileItem(kLineKeys, 6));
}

TEST_F(AutoBLFListTest, DuringACallTheLayoutWaitsForTheLastCallToEnd)
{
    lineKeys(4);
    load();
    dsskeytest::calls().start(root);
    dsskeytest::calls().incomingCall(0, 901);
    ASSERT_TRUE(talkLogic_SessionExist(false));
    const std::string before = root.read(kLineKeys);
    send(0, listBody("true", {"201", "202"}));
    EXPECT_EQ(before, root.read(kLineKeys));
    EXPECT_EQ("0:-1", key(0, 4));
    EXPECT_TRUE(dsskey_IsNeedUpdateBlfList());
    EXPECT_EQ(1, CAutoBLFList::GetInstance()->IsNeedUnbound());

    dsskeytest::calls().endAll();
    ASSERT_FALSE(talkLogic_SessionExist(false));
    EXPECT_EQ("39:0:N201:201:3", key(0, 4));
    EXPECT_EQ("39:0:N202:202:3", key(0, 5));
    EXPECT_EQ("39 0 - -", fileItem(kLineKeys, 5));
    EXPECT_EQ(0, CAutoBLFList::GetInstance()->IsNeedUnbound());
}

TEST_F(AutoBLFListTest, StartTurnsKeysBackAndARestartLoadsWhatWasWritten)
{
    lineKeys(4);
    load();
    send(0, listBody("true", {"201", "202"}));
    // Restart: the key file keeps the BLF-list keys with their lines; their
    // entries come with the next notification.
    CDssKeyManager::ReleaseInstance();
    CAutoBLFList::ReleaseInstance();
    load();
    EXPECT_EQ("39:0:::3", key(0, 4));
    EXPECT_EQ("39:0:::3", key(0, 5));
    AutoBLFList_Init();
    EXPECT_EQ("15:4", key(0, 4));
    EXPECT_EQ("15:5", key(0, 5));
    send(0, listBody("true", {"201", "202"}));
    EXPECT_EQ("39:0:N201:201:3", key(0, 4));
    EXPECT_EQ("39:0:N202:202:3", key(0, 5));
}

TEST_F(AutoBLFListTest, KeyFilesAreReplacedInOneStepAndBadFilesLeftAlone)
{
    lineKeys(2);
    root.write(kMemKeys, "<dsskey><item type=\"0\">");  // does not parse
    root.write(kExpKeys, "");
    load();
    const ino_t before = inode(kLineKeys);
    send(0, listBody("true", {"201", "202", "203", "204"}));
    EXPECT_NE(before, inode(kLineKeys));
    EXPECT_EQ("39 0 - -", fileItem(kLineKeys, 5));
    EXPECT_EQ("<dsskey><item type=\"0\">", root.read(kMemKeys));
    EXPECT_EQ("", root.read(kExpKeys));
    // No temporary file is left beside the key files.
    for (const auto& f : std::filesystem::directory_iterator(root.file("/config/data"))) {
        EXPECT_EQ(std::string::npos, f.path().filename().string().find(".tmp")) << f.path();
    }
}

TEST_F(AutoBLFListTest, AnotherProcessHoldingTheLockDelaysTheRewrite)
{
    lineKeys(2);
    load();
    CBLFListParse parse;
    ASSERT_EQ(1, parse.Parse(listBody("true", {"201"}).c_str()));
    AutoBLFList_AutoSetBLFList(0, &parse);
    const std::string original = root.read(kLineKeys);
    // What the key file holds while the rewrite waits: still the original.
    const pid_t child = blflisttest::holdLockInChild(root.file("/tmp/DsskeyFile.lock"), root.file(kLineKeys),
                                                     root.file("/tmp/seen_by_child"));
    ASSERT_GT(child, 0);
    AutoBLFList_UpdateBlfListDsskey(0);
    EXPECT_TRUE(blflisttest::awaitChild(child)) << "the rewrite did not wait for the lock";
    ASSERT_TRUE(root.exists("/tmp/seen_by_child"));
    EXPECT_EQ(original, root.read("/tmp/seen_by_child"));
    EXPECT_NE(original, root.read(kLineKeys));
    EXPECT_EQ("39 0 - -", fileItem(kLineKeys, 4));
}

}  // namespace
