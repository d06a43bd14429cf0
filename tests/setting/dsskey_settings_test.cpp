// Programming keys from the settings screens: the key file and its ini mirror
// as written, the messages that follow, and what the key logic shows once it
// has taken the posted edit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "DssKey/DssKeyManager.h"
#include "DssKey/dsskey_api.h"
#include "Setting/DssKey/DssKeyController.h"
#include "config/configParser.h"
#include "dsskey/dsskey_fixture.h"
#include "dsskey/exp_device.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"

namespace {

using NS_SETTING::CDssKeyController;
using NS_SETTING::DssKeyData;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Most tests program a key through CDssKeyController and then compare the XML key file, the ini
// mirror, the recorded 0x10007 messages and the key logic's own view. Click actions and the edit
// message count keys from 1, while XML items, shown() and the key-changed message count from 0, so
// "line_key_item_6" is item 5. startKeyLogic() comes before the save, because it loads the keys
// and registers the handlers that receive the edit. save() runs the loop, since the edit is posted
// and not applied during the call.
const char* const kLineKeys = "/config/data/linekey.xml";
const char* const kPhoneCoreIni = "/config/user/phoneCore.ini";

// One 0x10007 as the main thread received it.
struct Change {
    // The message's wParam; data below holds a copy of its extra bytes and is empty when there are
    // none.
    int group;
    long lParam;
    std::vector<unsigned char> data;
    bool operator==(const Change& o) const { return group == o.group && lParam == o.lParam && data == o.data; }
};

std::vector<Change>& changes()
{
    // The message handler is a plain function with no access to the test object, so the record is
    // static. It outlives each test, which is why SetUp clears it.
    static std::vector<Change> seen;
    return seen;
}

int RecordChange(QEL_MsgQueueHelper::msgObject& msg)
{
    const auto* bytes = static_cast<const unsigned char*>(msg.GetExtraData());
    // The bytes are copied because the message is only borrowed here. Without extra data the
    // pointer is null and the range becomes null to null, which gives an empty vector.
    changes().push_back({static_cast<int>(msg.wParam), static_cast<long>(msg.lParam),
                         std::vector<unsigned char>(bytes, bytes + (bytes != nullptr ? msg.GetExtraSize() : 0))});
    return 0;
}

std::string fixture(const std::string& name)
{
    // A name that cannot be opened gives an empty string, with no error raised here.
    std::ifstream in(phonetest::sourceDir() + "/tests/data/dsskey/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

DssKeyData record(int type, const std::string& value, const std::string& label, int line = 0)
{
    // The type is the index in the screen's list, not the number stored in the file: 2 here is
    // written as 13, and 5 as 16.
    DssKeyData data;
    data.m_iType = type;
    data.m_strValue = value;
    data.m_strLabel = label;
    data.m_iLine = line;
    return data;
}

DssKeyData keyEvent(int index, const std::string& label)
{
    // Key events share one screen type, and the index in the second list picks the function. Index
    // 15, for example, is stored as type 19.
    DssKeyData data = record(NS_SETTING::DSSKEY_UI_KEY_EVENT, "", label);
    data.m_iKeyEvent = index;
    return data;
}

DssKeyData lineKey(int line, int lockType)
{
    // The lock type travels in its own field, though the file keeps it in the "value" attribute.
    DssKeyData data = record(NS_SETTING::DSSKEY_UI_LINE, "", "", line);
    data.m_iLockType = lockType;
    return data;
}

class DssKeySettingsTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        // Drops any manager left from before, so that the keys are loaded from the files written
        // below.
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        // The file is left empty but present on purpose: when it is missing, a save mirrors every
        // key and not just the edited one.
        root.write(kPhoneCoreIni, "");
        root.write(kLineKeys, fixture("settings_linekey.xml"));
        changes().clear();
    }
    void TearDown() override
    {
        // The handlers go before the managers they work with are released, so no message can reach
        // the key logic halfway through the teardown.
        QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, dsskey_ManagerMSG);
        QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, RecordChange);
        CDssKeyController::ReleaseInstance();
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        dsskeytest::KeyTest::TearDown();
    }
    // The key logic with the key files as they stand, taking 0x10007 as at
    // start-up; the test's recorder sees the same messages after it.
    void startKeyLogic()
    {
        // The keys are loaded before the handler is registered, so the first edit meets a filled
        // key table.
        GetDsskeyManagerInstance()->InitModuleKeys();
        QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, dsskey_ManagerMSG);
        QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, RecordChange);
    }
    static CDssKeyController* keys() { return CDssKeyController::GetInstance(); }
    // Saves through the screens' entry and lets the key logic take the edit.
    void save(const DssKeyData& data, const std::string& clickAction, int expIdx = -1)
    {
        // An expIdx of -1 stands for a key that is not on an expansion module.
        keys()->SetDssKeyDataByClickAction(data, clickAction, expIdx);
        platform::runUntilIdle();
    }
    // The key as the key logic shows it after the pumped edit.
    static DssKeyLogicData shown(int key, DSSKEY_MODULE_TYPE type = DMT_LINEKEY_MODULE, int exp = -1)
    {
        DssKeyLogicData data;
        // The key counts from 0. A failed lookup is reported but does not stop the test, and the
        // caller then gets a default record.
        EXPECT_TRUE(dsskey_GetDataForUI(type, key, data, exp)) << "key " << key;
        return data;
    }
    pugi::xml_node item(pugi::xml_document& doc, int n, const char* file = kLineKeys) const
    {
        // Each call reloads the file into the caller's document, which destroys the old tree.
        // Nodes taken earlier from the same document must be fetched again.
        EXPECT_TRUE(doc.load_file(root.file(file).c_str()));
        pugi::xml_node node = doc.child("dsskey").child("item");
        // A file with too few items ends the walk with a null node, whose attributes read as
        // empty, so a missing key fails the caller's comparison without crashing.
        for (int i = 0; i < n && node; ++i) {
            node = node.next_sibling("item");
        }
        return node;
    }
    int items(const char* file = kLineKeys) const
    {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(root.file(file).c_str()));
        int n = 0;
        for (pugi::xml_node node : doc.child("dsskey").children("item")) {
            (void)node;
            ++n;
        }
        return n;
    }
    std::string ini(const std::string& section, const char* key, const char* file = kPhoneCoreIni) const
    {
        return QEL_SubClass::qelGetRegistryString(file, section.c_str(), key, "<none>");
    }
    // The payload is the key number counted from 1, followed by a zero byte. Line and memory keys
    // use group 2 with lParam 0 and 1; expansion keys use group 25 with the module index as
    // lParam.
    static Change edited(int group, long lParam, unsigned char key) { return {group, lParam, {key, 0}}; }
    // Group 10 has no payload; lParam is the key's number from 0.
    static Change keyChanged(long number) { return {10, number, {}}; }
};

TEST_F(DssKeySettingsTest, KeyBeyondTheFileAppendsEmptyItemsAndShowsAtOnce)
{
    startKeyLogic();
    DssKeyData data = record(2, "200", "Desk", 1);
    data.m_strExtension = "x1";
    save(data, "line_key_item_6");

    // The file starts with two items. Saving item 5 therefore adds items 2 to 4 as padding, then
    // the key itself, which makes six.
    ASSERT_EQ(items(), 6);
    pugi::xml_document doc;
    for (int n = 2; n < 5; ++n) {
        const pugi::xml_node empty = item(doc, n);
        // Padding items have no type attribute at all, not even 0. The key logic still shows them
        // as N/A, as item 3 confirms below.
        EXPECT_FALSE(empty.first_attribute()) << "item " << n;
        EXPECT_FALSE(empty.first_child()) << "item " << n;
    }
    const pugi::xml_node written = item(doc, 5);
    EXPECT_STREQ(written.attribute("type").value(), "13");
    const pugi::xml_node itemData = written.child("itemdata");
    EXPECT_STREQ(itemData.attribute("value").value(), "200");
    EXPECT_STREQ(itemData.attribute("extension").value(), "x1");
    // A speed dial keeps its extension under "extension"; the BLF key in the next test uses
    // "pickup_value" for the same field.
    EXPECT_FALSE(itemData.attribute("pickup_value"));
    EXPECT_STREQ(itemData.attribute("label").value(), "Desk");
    EXPECT_STREQ(itemData.attribute("line").value(), "1");
    EXPECT_FALSE(itemData.attribute("selectedindex")) << "index -1 writes none";
    EXPECT_THAT(root.read(kLineKeys), HasSubstr("\n\t<item type=\"13\">\n\t\t<itemdata ")) << "tab indent";

    EXPECT_EQ(ini("memory6", "DKtype"), "13");
    EXPECT_EQ(ini("memory6", "Value"), "200");
    EXPECT_EQ(ini("memory6", "Line"), "1");
    EXPECT_EQ(ini("memory1", "DKtype"), "<none>") << "only the edited key is mirrored";
    EXPECT_THAT(changes(), ElementsAre(edited(2, 0, 6), keyChanged(5)));

    const DssKeyLogicData key = shown(5);
    EXPECT_EQ(key.eDKType, DT_SPEEDDIAL);
    EXPECT_EQ(key.strValue, "200");
    EXPECT_EQ(key.strLabel, "Desk");
    EXPECT_EQ(key.iLineIndex, 1);
    EXPECT_EQ(shown(3).eDKType, DT_NA);

    DssKeyData back;
    // Reading maps the stored 13 back to the screen's type 2.
    ASSERT_TRUE(keys()->GetDssKeyDataByClickAction(&back, "line_key_item_6", -1));
    EXPECT_EQ(back.m_iType, 2);
    EXPECT_EQ(back.m_strValue, "200");
    EXPECT_EQ(back.m_strExtension, "x1");
    EXPECT_EQ(back.m_iLine, 1);
}

TEST_F(DssKeySettingsTest, AttributesFollowTheKeyFunction)
{
    startKeyLogic();
    DssKeyData blf = record(5, "301", "Ann", 0);
    blf.m_strExtension = "*8";
    blf.m_iIndex = 3;
    save(blf, "line_key_item_2");
    pugi::xml_document doc;
    pugi::xml_node key = item(doc, 1);
    pugi::xml_node data = key.child("itemdata");
    EXPECT_STREQ(key.attribute("type").value(), "16");
    // For a BLF key the extension field goes to "pickup_value", and the key logic still reports it
    // as the extension.
    EXPECT_STREQ(data.attribute("pickup_value").value(), "*8");
    EXPECT_STREQ(data.attribute("extension").value(), "") << "the other one is left as it was";
    EXPECT_STREQ(data.attribute("selectedindex").value(), "3");
    EXPECT_EQ(shown(1).strExtension, "*8");

    // A local group key keeps its line in "xml_phonebook"; index -1 drops
    // the selected index again.
    DssKeyData group = keyEvent(22, "Team");
    group.m_iLine = 4;
    save(group, "line_key_item_2");
    // Fetched again because item() has reloaded the document.
    key = item(doc, 1);
    data = key.child("itemdata");
    EXPECT_STREQ(key.attribute("type").value(), "45");
    EXPECT_STREQ(data.attribute("xml_phonebook").value(), "4");
    // A save edits the existing itemdata and does not rebuild it, so attributes the new function
    // does not use keep the values of the earlier save.
    EXPECT_STREQ(data.attribute("line").value(), "0") << "left as it was";
    EXPECT_FALSE(data.attribute("selectedindex"));

    // A line key stores its lock type as its value.
    DssKeyData line = lineKey(2, 1);
    // This text must not reach the file: the lock type 1 takes its place.
    line.m_strValue = "ignored";
    save(line, "line_key_item_3");
    EXPECT_STREQ(item(doc, 2).child("itemdata").attribute("value").value(), "1");
    EXPECT_EQ(shown(2).eLockType, 1);
}

TEST_F(DssKeySettingsTest, ShareLineAndNamelessEvents)
{
    startKeyLogic();
    save(record(8, "", "Shared"), "line_key_item_2");
    pugi::xml_document doc;
    EXPECT_STREQ(item(doc, 1).attribute("type").value(), "0");
    EXPECT_FALSE(item(doc, 1).child("itemdata")) << "ShareLine stores N/A without itemdata";
    EXPECT_EQ(shown(1).eDKType, DT_NA);
    EXPECT_EQ(ini("memory2", "DKtype"), "0");
    EXPECT_EQ(ini("memory2", "Value"), "");

    // Index 28 of the key-event list has no name: the file keeps its items
    // (one appended), the mirror and both messages still go out.
    changes().clear();
    save(keyEvent(28, "None"), "line_key_item_3");
    EXPECT_EQ(items(), 3);
    EXPECT_STREQ(item(doc, 0).attribute("type").value(), "15");
    // The appended item gets no type, yet the mirror records 0 for it.
    EXPECT_FALSE(item(doc, 2).first_attribute());
    EXPECT_EQ(ini("memory3", "DKtype"), "0");
    EXPECT_THAT(changes(), ElementsAre(edited(2, 0, 3), keyChanged(2)));
}

TEST_F(DssKeySettingsTest, LockedLineKeyRepeatsOnLaterPagesAndIsCleared)
{
    startKeyLogic();
    save(lineKey(1, 2), "line_key_item_4");
    // The lock on key 3 is repeated every nine keys: 3 + 9 = 12 and 12 + 9 = 21. The next would be
    // 30, past the last line key 29. Reaching item 21 takes 22 items, so the file is padded up to
    // there.
    ASSERT_EQ(items(), 22);
    pugi::xml_document doc;
    for (int key : {3, 12, 21}) {
        SCOPED_TRACE(key);
        const pugi::xml_node node = item(doc, key);
        EXPECT_STREQ(node.attribute("type").value(), "15");
        EXPECT_STREQ(node.child("itemdata").attribute("value").value(), "2");
        EXPECT_STREQ(node.child("itemdata").attribute("line").value(), "1");
        EXPECT_EQ(shown(key).eDKType, DT_LINE);
    }
    // Each repeat carries its own key number as the selected index, not that of key 3.
    EXPECT_STREQ(item(doc, 12).child("itemdata").attribute("selectedindex").value(), "12");
    EXPECT_STREQ(item(doc, 21).child("itemdata").attribute("selectedindex").value(), "21");
    EXPECT_EQ(shown(3).eLockType, DSSKEY_LOCK_LOCKED);
    // Every key written sends its own pair of messages, in page order, so the key logic learns of
    // the repeats as separate edits.
    EXPECT_THAT(changes(), ElementsAre(edited(2, 0, 4), keyChanged(3), edited(2, 0, 13), keyChanged(12),
                                       edited(2, 0, 22), keyChanged(21)));

    // Any other lock type clears the repeats to N/A.
    changes().clear();
    save(lineKey(1, 0), "line_key_item_4");
    EXPECT_STREQ(item(doc, 3).child("itemdata").attribute("value").value(), "0");
    for (int key : {12, 21}) {
        SCOPED_TRACE(key);
        EXPECT_STREQ(item(doc, key).attribute("type").value(), "0");
        EXPECT_FALSE(item(doc, key).child("itemdata"));
        EXPECT_EQ(shown(key).eDKType, DT_NA);
    }
    // Three keys are written, the edited one and two cleared repeats, with two messages each.
    EXPECT_EQ(changes().size(), 6u);

    // The key number decides: key 9 locked repeats nowhere, whatever its
    // selected index.
    changes().clear();
    DssKeyData late = lineKey(1, 2);
    // Key 9 is the first one after a step of nine, so its selected index is set to 0 to prove that
    // the index is not taken for the key number.
    late.m_iIndex = 0;
    save(late, "line_key_item_10");
    EXPECT_EQ(items(), 22);
    EXPECT_THAT(changes(), ElementsAre(edited(2, 0, 10), keyChanged(9)));
}

TEST_F(DssKeySettingsTest, LockOnKeysBeyondTheFourthLeavesTheLaterPagesAlone)
{
    startKeyLogic();
    // Keys 14 and 23 are where repeats of key 5 would land, 5 + 9 and 14 + 9. Programming them
    // first makes an unwanted repeat or clearing visible.
    save(record(2, "1414", "Desk 14"), "line_key_item_15");
    save(record(2, "2323", "Desk 23"), "line_key_item_24");
    // Checks both the file and the key logic, since either one could be overwritten without the
    // other.
    const auto untouched = [&]() {
        pugi::xml_document doc;
        EXPECT_STREQ(item(doc, 14).child("itemdata").attribute("label").value(), "Desk 14");
        EXPECT_STREQ(item(doc, 23).child("itemdata").attribute("label").value(), "Desk 23");
        EXPECT_EQ(shown(14).eDKType, DT_SPEEDDIAL);
        EXPECT_EQ(shown(23).eDKType, DT_SPEEDDIAL);
    };

    // Key 5 cannot keep the lock: only key 5 is written, and the key logic
    // shows it as a normal line key.
    changes().clear();
    save(lineKey(1, 2), "line_key_item_6");
    EXPECT_THAT(changes(), ElementsAre(edited(2, 0, 6), keyChanged(5)));
    EXPECT_EQ(shown(5).eDKType, DT_LINE);
    EXPECT_EQ(shown(5).eLockType, DSSKEY_LOCK_NORMAL);
    untouched();

    // Nor does a later change of key 5 clear anything.
    changes().clear();
    // The same step from lock type 2 to 0 cleared the later pages for key 3. Here it must write
    // key 5 alone, or the speed dials would be lost.
    save(lineKey(2, 0), "line_key_item_6");
    EXPECT_THAT(changes(), ElementsAre(edited(2, 0, 6), keyChanged(5)));
    untouched();
}

TEST_F(DssKeySettingsTest, OnlyARealChangeIsSaved)
{
    startKeyLogic();
    DssKeyData stored;
    // The record is read back and not built by hand, so that it matches the stored key in every
    // field.
    ASSERT_TRUE(keys()->GetDssKeyDataByClickAction(&stored, "line_key_item_1", -1));
    EXPECT_EQ(stored.m_iType, NS_SETTING::DSSKEY_UI_LINE);

    // The same record: nothing written, nothing sent.
    platform::LogCapture log;
    // Comparing the whole text would also catch a rewrite that changed nothing but the layout.
    const std::string before = root.read(kLineKeys);
    save(stored, "line_key_item_1");
    EXPECT_EQ(root.read(kLineKeys), before);
    EXPECT_THAT(changes(), IsEmpty());
    EXPECT_TRUE(log.contains("BeSameDsskeyData!!!"));

    // Only the lock type differs: saved.
    DssKeyData locked = stored;
    // The lock type has to take part in the comparison on its own, because it differs here while
    // the record's value field stays the same.
    locked.m_iLockType = 1;
    save(locked, "line_key_item_1");
    pugi::xml_document doc;
    EXPECT_STREQ(item(doc, 0).child("itemdata").attribute("value").value(), "1");
    EXPECT_EQ(shown(0).eLockType, 1);
    EXPECT_THAT(changes(), ElementsAre(edited(2, 0, 1), keyChanged(0)));
}

TEST_F(DssKeySettingsTest, PublicHoldReadsBackAndSavesAgain)
{
    startKeyLogic();
    save(keyEvent(15, "Hold all"), "line_key_item_2");
    pugi::xml_document doc;
    EXPECT_STREQ(item(doc, 1).attribute("type").value(), "19");
    EXPECT_EQ(shown(1).eDKType, DT_NA) << "the key logic runs a public hold key as an N/A key";
    DssKeyLogicData programmed;
    // shown() gives the type the key runs as, while this call gives the type it was programmed
    // with. The settings page has to read the programmed one, or opening and saving the key would
    // turn it into N/A.
    ASSERT_TRUE(dsskey_GetDssKeyAttrib(DMT_LINEKEY_MODULE, 1, programmed, -1));
    EXPECT_EQ(programmed.eDKType, DT_PUBLICHOLD);

    DssKeyData back;
    ASSERT_TRUE(keys()->GetDssKeyDataByClickAction(&back, "line_key_item_2", -1));
    EXPECT_EQ(back.m_iType, NS_SETTING::DSSKEY_UI_KEY_EVENT);
    EXPECT_EQ(back.m_iKeyEvent, 15);
    // The label is changed because an identical record would be skipped as unchanged.
    back.m_strLabel = "Park all";
    save(back, "line_key_item_2");
    EXPECT_STREQ(item(doc, 1).attribute("type").value(), "19");
    EXPECT_STREQ(item(doc, 1).child("itemdata").attribute("label").value(), "Park all");
}

TEST_F(DssKeySettingsTest, ExpansionModuleKey)
{
    // Two modules with identical files, so that an edit landing in the wrong one shows up. They
    // are attached before the key logic starts and loads their keys.
    dsskeytest::attachModules(root, DMT_EXP39_MODULE, 2);
    root.write("/config/data/expkey0.xml", fixture("settings_expkey.xml"));
    root.write("/config/data/expkey1.xml", fixture("settings_expkey.xml"));
    startKeyLogic();
    save(record(2, "555", "Lab"), "expand_key_item_3", 1);

    pugi::xml_document doc;
    EXPECT_STREQ(item(doc, 2, "/config/data/expkey1.xml").attribute("type").value(), "13");
    EXPECT_EQ(root.read("/config/data/expkey0.xml"), fixture("settings_expkey.xml"));
    // An expansion module is mirrored to a file of its own, with sections counted from 0: the
    // third key is "Key2" here, while the third line key would be "memory3".
    const char* mirror = "/config/user/Ext91_00000000000002.cfg";
    EXPECT_EQ(ini("Key2", "DKtype", mirror), "13");
    EXPECT_EQ(ini("Key2", "Value", mirror), "555");
    EXPECT_EQ(ini("memory3", "DKtype"), "<none>");
    // The key-changed number runs on through the modules: 30 line keys, 40 keys of module 0, then
    // key 2 of module 1 gives 30 + 40 + 2 = 72.
    EXPECT_THAT(changes(), ElementsAre(edited(25, 1, 3), keyChanged(72)));
    const DssKeyLogicData key = shown(2, DMT_EXP39_MODULE, 1);
    EXPECT_EQ(key.eDKType, DT_SPEEDDIAL);
    EXPECT_EQ(key.strLabel, "Lab");
    EXPECT_EQ(shown(2, DMT_EXP39_MODULE, 0).eDKType, DT_NA);
}

TEST_F(DssKeySettingsTest, WithoutPhoneCoreIniEveryKeyIsMirrored)
{
    // Removes the empty file that SetUp wrote; its absence is what triggers the full mirror.
    std::remove(root.file(kPhoneCoreIni).c_str());
    startKeyLogic();
    save(record(2, "700", "Seven"), "line_key_item_4");
    // Keys 1 and 2 come from the key file without being edited. Key 3 is the padding item added to
    // reach key 4, and is mirrored as type 0 with an empty value.
    EXPECT_EQ(ini("memory1", "DKtype"), "15");
    EXPECT_EQ(ini("memory1", "Value"), "0");
    EXPECT_EQ(ini("memory2", "DKtype"), "13");
    EXPECT_EQ(ini("memory2", "Value"), "300");
    EXPECT_EQ(ini("memory3", "DKtype"), "0");
    EXPECT_EQ(ini("memory3", "Value"), "");
    EXPECT_EQ(ini("memory4", "DKtype"), "13");
    EXPECT_EQ(ini("memory4", "Value"), "700");
}

TEST_F(DssKeySettingsTest, MemoryKeys)
{
    // The root element is needed even without items, since a document with no "dsskey" root is
    // refused.
    root.write("/config/data/memkey.xml", "<dsskey/>");
    startKeyLogic();
    save(record(7, "http://10.0.0.9/x", "Web"), "memory_key_item_1");
    pugi::xml_document doc;
    EXPECT_STREQ(item(doc, 0, "/config/data/memkey.xml").attribute("type").value(), "17");
    EXPECT_EQ(ini("memory1", "DKtype"), "17") << "memory keys share the line keys' sections";
    // The lParam of 1 is what tells this edit from one to the first line key, as the group and key
    // number are the same.
    EXPECT_THAT(changes(), ElementsAre(edited(2, 1, 1), keyChanged(0)));
    EXPECT_EQ(root.read(kLineKeys), fixture("settings_linekey.xml"));
}

TEST_F(DssKeySettingsTest, BadInputChangesNothing)
{
    // With a module attached, the row for its key 41 fails on the key number and not because the
    // module is absent.
    dsskeytest::attachModules(root, DMT_EXP39_MODULE, 1);
    root.write("/config/data/expkey0.xml", fixture("settings_expkey.xml"));
    startKeyLogic();
    const std::string good = fixture("settings_linekey.xml");
    const struct {
        const char* name;
        std::string file;         // the line-key file before the save
        const char* clickAction;
        int expIdx;
        bool namesKey;            // the click action names a key
        const char* log;          // expected log text (null: none asked)
    } cases[] = {
        {"damaged file", fixture("settings_damaged.xml"), "line_key_item_1", -1, true, "load dsskey file fail!"},
        {"empty file", "", "line_key_item_1", -1, true, "load dsskey file fail!"},
        {"another document", "<keys><item type=\"13\"/></keys>", "line_key_item_1", -1, true,
         "load dsskey file fail!"},
        {"no id", good, "line_key_item_0", -1, false, nullptr},
        {"no pattern", good, "account_1", -1, false, nullptr},
        {"empty action", good, "", -1, false, nullptr},
        {"key beyond the line keys", good, "line_key_item_31", -1, true, "beyond"},
        {"key beyond an expansion module", good, "expand_key_item_41", 0, true, "beyond"},
        {"expansion index above 5", good, "expand_key_item_1", 6, true, "load dsskey file fail!"},
        {"no expansion index", good, "expand_key_item_1", -1, true, "load dsskey file fail!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from its own files and an empty record, so a row cannot pass or fail
        // because of an earlier one.
        root.write(kLineKeys, c.file);
        root.write(kPhoneCoreIni, "");
        changes().clear();
        // A new capture for each row, so that log text from an earlier row cannot satisfy this
        // one.
        platform::LogCapture log;
        save(record(2, "1", "x"), c.clickAction, c.expIdx);
        // A file that cannot be loaded is left byte for byte as it was, not replaced by a new
        // document.
        EXPECT_EQ(root.read(kLineKeys), c.file);
        EXPECT_EQ(root.read("/config/data/expkey0.xml"), fixture("settings_expkey.xml"));
        EXPECT_EQ(root.read(kPhoneCoreIni), "");
        EXPECT_THAT(changes(), IsEmpty());
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log));
        }
        DssKeyData data;
        // Reading reports whether the action names a key, not whether the key could be loaded. A
        // damaged file or line key 31 still gives true; "line_key_item_0" gives false.
        EXPECT_EQ(keys()->GetDssKeyDataByClickAction(&data, c.clickAction, c.expIdx), c.namesKey);
    }
    EXPECT_FALSE(keys()->GetDssKeyDataById(nullptr, 0, DMT_LINEKEY_MODULE, -1));
}

TEST_F(DssKeySettingsTest, TypeTablesRoundTrip)
{
    CDssKeyController* c = keys();
    // Every named entry of both lists maps to a number that reads back as
    // the same entry; ShareLine has no number of its own.
    for (bool keyEvents : {false, true}) {
        // Indexes 0 to 32 cover both lists, as 32 is the highest index expected below. Gaps and
        // indexes past the end of a list have an empty name and are skipped.
        for (int index = 0; index < 33; ++index) {
            const std::string name = c->GetDssKeyNameByType(index, keyEvents);
            // N/A and ShareLine are left out because 0 is also the answer for an unknown name, so
            // it cannot lead back to one entry.
            if (name.empty() || name == "N/A" || name == "ShareLine") {
                continue;
            }
            SCOPED_TRACE(name);
            const int number = c->GetDssKeyType(name);
            EXPECT_GT(number, 0);
            // Starts at -2 because -1 is a real answer, so an index that was never set is noticed.
            int back = -2;
            EXPECT_EQ(c->MapDssKeyTypeToUI(number, back), keyEvents);
            EXPECT_EQ(back, index);
        }
    }
    // Numbers without an entry, such as 21 and 67, come back as key events with index -1 and not
    // as N/A. Only 0 reads as N/A.
    const struct {
        int number;
        int index;
        bool keyEvent;
    } numbers[] = {{0, 0, false}, {15, 4, false}, {19, 15, true}, {21, -1, true}, {-1, -1, true}, {67, -1, true},
                   {48, 32, true}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.number);
        int index = -2;
        EXPECT_EQ(c->MapDssKeyTypeToUI(n.number, index), n.keyEvent);
        EXPECT_EQ(index, n.index);
    }
    EXPECT_EQ(c->GetDssKeyType("ShareLine"), 0);
    EXPECT_EQ(c->GetDssKeyType("line"), 0) << "exact names";
    EXPECT_EQ(c->GetDssKeyType(""), 0);
    EXPECT_EQ(c->GetDssKeyNameByType(1, false), "");
    EXPECT_EQ(c->GetDssKeyNameByType(17, false), "");
    EXPECT_EQ(c->GetDssKeyNameByType(30, true), "");
    EXPECT_EQ(c->GetDssKeyNameByType(-1, true), "");
}

TEST_F(DssKeySettingsTest, MirrorOfOneItem)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<dsskey><item type=\"67\"><itemdata value=\"1\"/></item><item type=\"12\"/></dsskey>"));
    const pugi::xml_node first = doc.child("dsskey").child("item");
    // A null node is refused before anything is written.
    EXPECT_FALSE(keys()->SaveConfigToINI(0, pugi::xml_node(), DMT_LINEKEY_MODULE, -1));
    EXPECT_FALSE(keys()->SaveConfigToINI(0, first, DMT_LINEKEY_MODULE, -1)) << "67 and above are not mirrored";
    EXPECT_EQ(ini("memory1", "DKtype"), "<none>");
    // Type 12 has no itemdata, yet the item is mirrored, with its type and an empty line.
    EXPECT_TRUE(keys()->SaveConfigToINI(1, first.next_sibling(), DMT_LINEKEY_MODULE, -1));
    EXPECT_EQ(ini("memory2", "DKtype"), "12");
    EXPECT_EQ(ini("memory2", "Line"), "");
    platform::LogCapture log;
    // Module index -1 names no expansion module, so no section can be formed and the call fails
    // with a log entry.
    EXPECT_FALSE(keys()->SaveConfigToINI(1, first.next_sibling(), DMT_EXP38_MODULE, -1));
    EXPECT_TRUE(log.contains("create section failed"));
}

TEST_F(DssKeySettingsTest, LinesAndAutomaticBlfList)
{
    EXPECT_EQ(keys()->GetUsableAccountId(), -1);
    dsskeytest::startLines(root, {1, 2});
    EXPECT_EQ(keys()->GetUsableAccountId(), 1);
    EXPECT_GE(keys()->GetAccountNum(), 2);
    EXPECT_FALSE(keys()->IsAutoBlfListEnable());
    configParser_SetConfigInt("AutoBlfListEnable", 2);
    EXPECT_FALSE(keys()->IsAutoBlfListEnable()) << "only 1";
    configParser_SetConfigInt("AutoBlfListEnable", 1);
    EXPECT_TRUE(keys()->IsAutoBlfListEnable());
}

}  // namespace
