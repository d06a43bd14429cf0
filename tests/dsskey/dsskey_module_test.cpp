// Key modules: loading and repairing key files, reloading one key, records,
// pages, locks and floating keys, forward/DND lights, the long press.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "DssKey/DssKey.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "dsskey_fixture.h"
#include "test_root.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Exercises key modules by writing small XML key files under the fixture's root, loading them into
// a CDssKeyModule and checking the records, the key objects and, where a repair matters, the file
// afterwards. The builders make the XML text, and an item's position in it is the index by which
// records and keys are later asked for. Calls into the user interface and timers are observed
// through a journal, so tests clear it just before the step whose calls they count. Forward state,
// settings and the message handler live outside the module, so tests set them up before the call
// that depends on them. The last test checks the XML attribute helpers on their own, without a
// module.
const char* const kLineKeyFile = "/config/data/linekey.xml";

// The itemdata text goes in as raw attributes without escaping, so callers must pass well-formed
// name="value" pairs. An empty string still gives an itemdata element, just one with no
// attributes.
std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

// The order of the joined items decides the key indexes, the first item being key 0.
std::string keyFile(const std::string& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dsskey>\n" + items + "</dsskey>\n";
}

// Every repair case of the loader, one item each.
std::string repairCases()
{
    return item(15, "value=\"2\" line=\"1\" label=\"Locked 0\"") +    // 0: lock allowed on key 0
           item(21, "value=\"0\" line=\"2\" label=\"Shared\"") +      // 1: shared line -> line key, line + 1
           "<item type=\"16\" />\n" +                                 // 2: BLF without itemdata
           item(15, "value=\"2\" line=\"1\"") +                       // 3: lock allowed on key 3
           item(6, "value=\"x\" line=\"2\"") +                        // 4: redial -> N/A
           item(15, "value=\"2\" line=\"1\" label=\"Lock 5\"") +      // 5: lock not allowed: value 0, line kept
           item(-3, "value=\"v\" line=\"1\"") +                       // 6: below 0 -> N/A
           item(70, "value=\"v\" line=\"1\"") +                       // 7: above 66 -> N/A
           item(44, "line=\"1\"") +                                   // 8: server directory (switch)
           item(46, "xml_phonebook=\"2\" line=\"1\"") +               // 9: server-directory group (switch)
           item(48, "line=\"1\" label=\"Money\"") +                   // 10: balance (switch)
           item(0, "value=\"v\" line=\"4\" label=\"none\"") +         // 11: N/A reads no attributes
           "<key type=\"13\"><itemdata value=\"123\" line=\"0\" label=\"Boss\" /></key>\n" +  // 12: any name after the first
           item(28, "history_type=\"2\" line=\"5\"") +                // 13: history kind
           item(22, "xml_phonebook=\"3\" line=\"5\"") +               // 14: phonebook index
           item(14, "value=\"2001\" line=\"1\" pickup_value=\"*97\" extension=\"e\"");  // 15: pickup code
}

class DssKeyModuleTest : public dsskeytest::KeyTest {
protected:
    // EXPECT rather than ASSERT is used because a fatal assertion cannot return from a function
    // with a result. When the lookup fails, the test is marked failed with the index and goes on
    // with whatever the record holds.
    DssKeyLogicData record(const CDssKeyModule& module, int index)
    {
        DssKeyLogicData data;
        EXPECT_TRUE(module.GetDssKeyAttrib(index, data)) << index;
        return data;
    }
    // Opened in binary mode so that the comparison with the saved file is byte for byte, line
    // endings included.
    static std::string expected(const std::string& name)
    {
        std::ifstream in(phonetest::sourceDir() + "/tests/data/dsskey/" + name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
};

TEST_F(DssKeyModuleTest, LoadRepairsTheFileAndSavesIt)
{
    root.write(kLineKeyFile, keyFile(repairCases()));
    // Line keys take -1 as the second argument; the expansion module tests pass an index such as
    // 0, 1 or 2 there.
    CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
    module.LoadFromFile(kLineKeyFile);
    ASSERT_EQ(module.GetAllDsskeyNum(), 16);

    // One row per loaded key. The line value is checked against both iLineIndex and
    // iSelectedIndex, which must agree after a load.
    struct Expect {
        int type;
        int line;
        int lock;
        const char* value;
        const char* label;
        const char* ext;
    };
    const Expect want[] = {
        {15, 1, 2, "2", "Locked 0", ""}, {15, 3, 0, "0", "Shared", ""}, {16, 0, 0, "", "", ""},
        {15, 1, 2, "2", "", ""},         {0, -1, 0, "", "", ""},         {15, 1, 0, "0", "Lock 5", ""},
        {0, -1, 0, "", "", ""},          {0, -1, 0, "", "", ""},         {0, -1, 0, "", "", ""},
        {0, -1, 0, "", "", ""},          {0, -1, 0, "", "", ""},         {0, -1, 0, "", "", ""},
        {13, 0, 0, "123", "Boss", ""},   {28, 2, 0, "", "", ""},         {22, 3, 0, "", "", ""},
        {14, 1, 0, "2001", "", "*97"},
    };
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const DssKeyLogicData data = record(module, i);
        EXPECT_EQ(data.eDKType, want[i].type);
        EXPECT_EQ(data.iLineIndex, want[i].line);
        EXPECT_EQ(data.iSelectedIndex, want[i].line);
        EXPECT_EQ(data.eLockType, want[i].lock);
        EXPECT_EQ(data.strValue, want[i].value);
        EXPECT_EQ(data.strLabel, want[i].label);
        EXPECT_EQ(data.strExtension, want[i].ext);
        EXPECT_EQ(data.iDssKeyID, i);
        EXPECT_EQ(data.eModuleType, DMT_LINEKEY_MODULE);
    }
    // Every record of a type with a class has its key object.
    EXPECT_NE(module.GetDSSKey(0, false), nullptr);
    EXPECT_EQ(module.GetDSSKey(0, false)->GetDsskeyType(), DT_LINE);
    // A record can exist without a key object, so callers must handle null even for an index
    // inside the range.
    EXPECT_EQ(module.GetDSSKey(13, false), nullptr);  // history kind: no class
    EXPECT_EQ(module.GetDSSKey(13, true), nullptr);
    // Counts records whose type is not 0: keys 0, 1, 2, 3, 5, 12, 13, 14 and 15 make nine. Key 13
    // counts although it has no key object.
    EXPECT_EQ(module.GetValidDssKeyNum(), 9);
    EXPECT_EQ(module.GetMaxVaildDsskeyIndex(), 15);

    EXPECT_EQ(root.read(kLineKeyFile), expected("linekey_repaired.xml"));
    // The loader keeps the type the repair left instead of reading the item
    // again: the saved document reads the same.
    pugi::xml_document saved;
    ASSERT_TRUE(DssKeyFile_Load(kLineKeyFile, saved));
    int n = 0;
    // The walk starts at the first element named item but must then pass through elements of other
    // names too, since input 12 is a key element. Stepping by the name item alone could end with
    // fewer than 16 and shift the indexes.
    for (pugi::xml_node item = saved.child("dsskey").child("item"); item; item = DssKeyFile_NextItem(item), ++n) {
        EXPECT_EQ(record(module, n).eDKType, Xml_GetIntAttr(item, "type", 0)) << n;
    }
    EXPECT_EQ(n, 16);

    // A repaired file loads again without a change.
    platform::journal::clear();
    module.LoadFromFile(kLineKeyFile);
    EXPECT_EQ(root.read(kLineKeyFile), expected("linekey_repaired.xml"));
    // Guards against repairing twice. The shared line went from 2 to 3 on the first load, and a
    // second conversion would make it 4; saving it as type 15 prevents that.
    EXPECT_EQ(record(module, 1).iLineIndex, 3);
}

TEST_F(DssKeyModuleTest, TextBetweenItemsIsNoKey)
{
    // Stray text (split by a processing instruction, merged again when the
    // repaired file is saved) neither makes keys nor moves the ones after it.
    root.write(kLineKeyFile, keyFile(item(6, "value=\"x\" line=\"2\"") + "pick<?pi x?>up" +
                                     item(13, "value=\"123\" line=\"0\" label=\"Boss\"") + "<![CDATA[x]]>" +
                                     item(13, "value=\"7\" line=\"0\"")));
    // The type 6 item is repaired in the first pass, which makes the loader save the file. The
    // second pass then reads the saved form, where the split text has been merged.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
        module.LoadFromFile(kLineKeyFile);
        ASSERT_EQ(module.GetAllDsskeyNum(), 3);
        EXPECT_EQ(record(module, 1).strLabel, "Boss");
        EXPECT_EQ(record(module, 2).strValue, "7");
        // Reloading finds the item in the file again by index, so it must skip text the same way
        // as the full load, or index 2 would point at another node.
        EXPECT_TRUE(module.ReloadDssKeyAttrib(2));
        EXPECT_EQ(record(module, 2).strValue, "7");
    }
}

TEST_F(DssKeyModuleTest, ServerDirectoryAndBalanceKeysStayWhileSwitchedOn)
{
    // Each want field is the type expected after loading, with 0 for a key that was reset. The
    // saved flag tells whether the load must have changed the file.
    struct Case {
        int bsft;
        int balance;
        int want44;
        int want46;
        int want48;
        bool saved;
    };
    // With one switch on, the other group is still reset and the file is rewritten. With both on,
    // all three items stay as they are, so the file must keep its exact text.
    const Case cases[] = {{0, 0, 0, 0, 0, true}, {1, 0, 44, 46, 0, true}, {0, 1, 0, 0, 48, true}, {1, 1, 44, 46, 48, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bsft) + "/" + std::to_string(c.balance));
        // Both settings must be in place before LoadFromFile, because the decision to keep or
        // reset these keys is made during the load.
        configParser_SetConfigInt("BSFTActive", c.bsft);
        configParser_SetConfigInt("GetBalanceEnable", c.balance);
        const std::string original = keyFile(item(44, "line=\"1\"") + item(46, "xml_phonebook=\"2\" line=\"1\"") +
                                             item(48, "line=\"1\""));
        root.write(kLineKeyFile, original);
        CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
        module.LoadFromFile(kLineKeyFile);
        EXPECT_EQ(record(module, 0).eDKType, c.want44);
        EXPECT_EQ(record(module, 1).eDKType, c.want46);
        // A kept key takes its line from xml_phonebook, 2, rather than from the line attribute, 1.
        // A reset key has -1.
        EXPECT_EQ(record(module, 1).iLineIndex, c.want46 == 46 ? 2 : -1);
        EXPECT_EQ(record(module, 2).eDKType, c.want48);
        EXPECT_EQ(root.read(kLineKeyFile) != original, c.saved);
    }
}

TEST_F(DssKeyModuleTest, LockOutsideTheLineKeysIsRepairedEverywhere)
{
    // Value 2 at index 0 is accepted on the line-key module but not here, so index alone does not
    // decide whether that lock kind is allowed. Value 1 is kept.
    root.write("/config/data/expkey1.xml", keyFile(item(15, "value=\"2\" line=\"0\"") + item(15, "value=\"1\"")));
    CDssKeyModule module(DMT_EXP39_MODULE, 1);
    module.LoadFromFile("/config/data/expkey1.xml");
    EXPECT_EQ(record(module, 0).eLockType, 0);
    EXPECT_EQ(record(module, 0).iLineIndex, 0);
    EXPECT_EQ(record(module, 1).eLockType, 1);
    // The key information combines module type, key index and module index, here key 0 of
    // expansion module 1. Both sides are cast to int so that the packed values are compared.
    EXPECT_EQ(module.GetDSSKey(0, false)->GetKeyInfo(), static_cast<int>(DSSKEYINFO(DMT_EXP39_MODULE, 0, 1)));
    EXPECT_EQ(module.GetDSSKey(1, false)->GetEXPModuleIndex(), 1);
}

TEST_F(DssKeyModuleTest, BadFilesLeaveTheModuleEmpty)
{
    CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
    // Set before the loads so that each failed load can be shown to leave the page size at 10.
    module.SetPerPageCount(10);
    // A null text means that nothing is written, so the missing case has to come first, before
    // another row creates the file. The last row has a valid root but no element named item, which
    // counts as no keys, although the repair cases accept a key element after a first item.
    const std::pair<const char*, const char*> files[] = {
        {"missing", nullptr},
        {"damaged", "<dsskey><item type=\"15\">"},
        {"no root", "<keys><item type=\"15\"/></keys>"},
        {"no items", "<dsskey><key type=\"15\"/></dsskey>"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.first);
        if (f.second != nullptr) {
            root.write(kLineKeyFile, f.second);
        }
        module.LoadFromFile(kLineKeyFile);
        EXPECT_EQ(module.GetAllDsskeyNum(), 0);
        EXPECT_EQ(module.GetDSSKey(0, true), nullptr);
        EXPECT_EQ(module.OnKeyPress(0), 0);
        // An empty module also answers 0, so this result alone does not prove that key 0 exists.
        EXPECT_EQ(module.GetMaxVaildDsskeyIndex(), 0);
        EXPECT_EQ(module.GetPerPageCount(), 10);
        DssKeyLogicData data;
        EXPECT_FALSE(module.GetDssKeyAttrib(0, data));
        EXPECT_FALSE(module.ReloadDssKeyAttrib(0));
        if (f.second != nullptr) {
            EXPECT_EQ(root.read(kLineKeyFile), f.second);  // never rewritten
        }
    }
    // A path that cannot be read as a file.
    std::filesystem::remove(root.file(kLineKeyFile));
    // The file left by the last row is removed first so that a directory can take its path. This
    // covers a path that exists but cannot be loaded.
    std::filesystem::create_directories(root.file(kLineKeyFile));
    module.LoadFromFile(kLineKeyFile);
    EXPECT_EQ(module.GetAllDsskeyNum(), 0);
    EXPECT_FALSE(module.ReloadDssKeyAttrib(0));
}

TEST_F(DssKeyModuleTest, ReloadOneKeyRepairsInMemoryOnly)
{
    root.write(kLineKeyFile, keyFile(item(13, "value=\"100\" line=\"0\"") + item(13, "value=\"101\" line=\"0\"")));
    CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
    module.LoadFromFile(kLineKeyFile);
    ASSERT_EQ(module.GetAllDsskeyNum(), 2);

    // The settings editor changes key 1 to a shared line and adds a third item.
    const std::string edited = keyFile(item(13, "value=\"100\" line=\"0\"") +
                                       item(21, "value=\"0\" line=\"1\" label=\"Desk\"") + item(1, "label=\"c\""));
    // The module still holds the records of the first load; changing the file has no effect on it
    // until a key is reloaded.
    root.write(kLineKeyFile, edited);
    platform::journal::clear();
    EXPECT_TRUE(module.ReloadDssKeyAttrib(1));
    const DssKeyLogicData data = record(module, 1);
    EXPECT_EQ(data.eDKType, DT_LINE);
    EXPECT_EQ(data.iLineIndex, 2);
    EXPECT_EQ(static_cast<int>(data.keyInfo), static_cast<int>(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1)));
    EXPECT_EQ(module.GetDSSKey(1, false)->GetDsskeyType(), DT_LINE);
    EXPECT_EQ(root.read(kLineKeyFile), edited);  // not saved
    // One reload asks for one redraw, counted from the journal cleared just before it.
    EXPECT_EQ(platform::journal::entriesStartingWith("dsskeyUI_RefreshDsskey").size(), 1u);

    // The item the editor appended becomes a record and a key at once; past
    // the end of the file, negative: false.
    EXPECT_TRUE(module.ReloadDssKeyAttrib(2));
    EXPECT_EQ(module.GetAllDsskeyNum(), 3);
    EXPECT_EQ(record(module, 2).eDKType, DT_CONF);
    EXPECT_EQ(record(module, 2).strLabel, "c");
    ASSERT_NE(module.GetDSSKey(2, false), nullptr);
    EXPECT_EQ(module.GetDSSKey(2, false)->GetDsskeyType(), DT_CONF);
    // The file has three items, so index 7 has nothing to read. The module must not grow to reach
    // it and stays at three records.
    EXPECT_FALSE(module.ReloadDssKeyAttrib(7));
    EXPECT_EQ(module.GetAllDsskeyNum(), 3);
    EXPECT_FALSE(module.ReloadDssKeyAttrib(-1));
}

TEST_F(DssKeyModuleTest, ModifyReplacesARecordInRange)
{
    root.write(kLineKeyFile, keyFile(item(13, "value=\"100\" line=\"0\"")));
    CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
    module.LoadFromFile(kLineKeyFile);
    DssKeyLogicData data;
    data.eDKType = DT_BLFLIST;
    data.iLineIndex = 1;
    // The address picks the record, here key 0. The caller does not fill in iDssKeyID or
    // eModuleType, yet the stored record must carry the right ones.
    CDssKey* key = module.ModifyDsskey(DSSKEYINFO(DMT_LINEKEY_MODULE, 0, -1), data);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetDsskeyType(), DT_BLFLIST);
    EXPECT_EQ(record(module, 0).iDssKeyID, 0);
    EXPECT_EQ(record(module, 0).eModuleType, DMT_LINEKEY_MODULE);
    // Index 1 is one past the single record. Modifying does not append, unlike a reload that finds
    // a further item in the file.
    EXPECT_EQ(module.ModifyDsskey(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1), data), nullptr);
    EXPECT_EQ(module.GetAllDsskeyNum(), 1);
}

TEST_F(DssKeyModuleTest, RecordRanges)
{
    root.write(kLineKeyFile, keyFile(item(13, "value=\"1\"") + item(0, "") + item(13, "value=\"3\"")));
    CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
    module.LoadFromFile(kLineKeyFile);
    std::list<DssKeyLogicData> list;
    // A placeholder entry that shows whether a call touches the list.
    list.push_back(DssKeyLogicData());
    EXPECT_FALSE(module.GetDssKeyAttrib(3, 2, list));
    EXPECT_EQ(list.size(), 1u);  // untouched
    // The 5 lies beyond the three records and is tolerated: the call succeeds and the last entry
    // is record 2, with value "3".
    EXPECT_TRUE(module.GetDssKeyAttrib(1, 5, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back().strValue, "3");
    // Here false comes with an emptied list, whereas the refused call above left the list as it
    // was. Callers cannot rely on the old contents after a false result.
    EXPECT_FALSE(module.GetDssKeyAttrib(0, 0, list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(module.GetDSSKey(64, true), nullptr);  // beyond the records, even where the address wraps
    EXPECT_EQ(module.GetDSSKey(-1, true), nullptr);
}

// Paging, locked slots and floating keys of the line-key panel.
TEST_F(DssKeyModuleTest, PagesLocksAndFloatingKeys)
{
    // Expected pages count from 1, while key indexes count from 0. In the lock fields, -1 as an
    // answer means that no locked key applies.
    struct Case {
        const char* name;
        int configuredAt;  // a speed-dial key here (-1 none)
        int lockedAt;      // lock kind 2 here (-1 none)
        int floatAt;
        int perPage;
        int pageOfKey9;
        int lockQueryKey;
        int lockAnswer;
        int floatPage;
    };
    // The panel is asked for 10 keys per page, but a configured key at index 10 or above lowers
    // this to 9. Pages are then index / perPage + 1: key 9 is on page 1 with 10 keys (9 / 10 = 0)
    // and on page 2 with 9, and key 25 is on page 3 (25 / 9 = 2). A lock is sought by stepping
    // back whole pages: 11 - 9 = 2 finds locked key 2, and 20 goes through 11 to 2.
    const Case cases[] = {
        {"first page only", 5, -1, 7, 10, 1, 11, -1, 1},
        {"key beyond the first page", 10, -1, 12, 9, 2, 11, -1, 2},
        {"locked key answers for its column", 10, 2, 12, 9, 2, 11, 2, 2},
        {"locked key found upwards", 10, 2, 25, 9, 2, 20, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string items;
        // Thirty items give valid indexes 0 to 29, which is why 30 is used below as the first
        // index out of range. The special positions in a row must differ, because the first
        // matching branch wins.
        for (int i = 0; i < 30; ++i) {
            if (i == c.configuredAt) {
                items += item(13, "value=\"1\"");
            } else if (i == c.lockedAt) {
                items += item(15, "value=\"2\" line=\"0\"");
            } else if (i == c.floatAt) {
                items += item(15, "value=\"1\" line=\"0\"");
            } else {
                items += item(0, "");
            }
        }
        root.write(kLineKeyFile, keyFile(items));
        CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
        module.LoadFromFile(kLineKeyFile);
        module.SetPerPageCount(10);
        EXPECT_EQ(module.GetPerPageCount(), c.perPage);
        EXPECT_EQ(module.QueryDsskeyLocalPage(9, nullptr), c.pageOfKey9);
        // Starts at -1 so that the check shows the call really wrote it.
        int lock = -1;
        EXPECT_EQ(module.QueryLockDssKey(c.lockQueryKey, &lock), c.lockAnswer);
        // The output is 0 even when the answer is key 2, whose lock kind is 2. It matches the
        // queried key, which is N/A, and not the locked key that was found.
        EXPECT_EQ(lock, 0);
        lock = -1;
        EXPECT_EQ(module.QueryIsFloatDssKey(c.floatAt, &lock), c.floatPage);
        // Value "1" on a line key makes it floating, and that kind is reported here along with the
        // page.
        EXPECT_EQ(lock, 1);
        // Key 0 is N/A in every case, so it has no floating page. The lock pointer may be null
        // when the caller does not need the kind.
        EXPECT_EQ(module.QueryIsFloatDssKey(0, nullptr), -1);
        EXPECT_EQ(module.QueryDsskeyLocalPage(-1, nullptr), -1);
        EXPECT_EQ(module.QueryDsskeyLocalPage(30, nullptr), -1);
        EXPECT_EQ(module.QueryLockDssKey(30, nullptr), -1);
        EXPECT_EQ(module.QueryIsFloatDssKey(30, nullptr), -1);
    }
}

TEST_F(DssKeyModuleTest, PerPageCountOfOtherModulesIsAsSet)
{
    root.write("/config/data/expkey0.xml", keyFile(item(0, "") + item(13, "value=\"1\"")));
    CDssKeyModule module(DMT_EXP38_MODULE, 0);
    module.LoadFromFile("/config/data/expkey0.xml");
    // The configured key at index 1 lies beyond a page of one key, yet the count stays 1; the
    // reduction by one seen on the line-key panel does not apply here.
    module.SetPerPageCount(1);
    EXPECT_EQ(module.GetPerPageCount(), 1);
    module.SetPerPageCount(-1);
    // A count of -1 gives 2, matching the two loaded records and not the single configured key.
    EXPECT_EQ(module.GetPerPageCount(), 2);
}

TEST_F(DssKeyModuleTest, ForwardAndDndKeysLight)
{
    dsskeytest::startLines(root, {0});
    // Keys 0 and 1 are forward keys with different targets, and key 2 is the DND key, so the first
    // number in a journal entry tells which key was switched.
    root.write(kLineKeyFile, keyFile(item(2, "value=\"8001\"") + item(2, "value=\"8002\"") + item(5, "")));
    CDssKeyModule module(DMT_LINEKEY_MODULE, -1);
    module.LoadFromFile(kLineKeyFile);

    // The lights field lists the exact turn-on calls in order; an empty list means that no forward
    // key may light.
    struct Case {
        const char* name;
        bool multi;
        int fwdKeyEnable;
        bool alwaysOn;
        const char* target;
        std::vector<std::string> lights;
    };
    // With the keys' own switch off, plain forwarding lights both keys, even key 0, whose value
    // 8001 differs from the target 8002. With it on, plain forwarding lights neither, and a
    // multiple forward lights just key 1, whose value equals the target.
    const Case cases[] = {
        {"forward off", false, 0, false, "8002", {}},
        {"forward on", false, 0, true, "8002", {"dsskeyUI_TurnOnLight(0, 1, 0, 0, -1)", "dsskeyUI_TurnOnLight(1, 1, 0, 0, -1)"}},
        {"keys with their own switch", false, 1, true, "8002", {}},
        {"multiple forward to the key's target", true, 1, true, "8002", {"dsskeyUI_TurnOnLight(1, 1, 0, 0, -1)"}},
        {"multiple forward asked without the keys' switch stays off", true, 0, false, "8002", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forward state is held in a shared instance and would carry over from one row to the
        // next, so it is dropped before the row's settings are applied.
        CFWDMng::ReleaseInstance();
        configParser_SetConfigInt("DssKeyFWDEnable", c.fwdKeyEnable);
        fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, c.alwaysOn ? 1 : 0, c.target, -1);
        fwd_ResetSyncStatus(0);  // the phone, not the server, forwards
        if (c.multi) {
            fwd_MultiFWDOn(DSSKEYINFO(DMT_LINEKEY_MODULE, 1, -1), c.target);
        }
        // Cleared after the forward setup so that light calls made by the setup itself are not
        // counted.
        platform::journal::clear();
        module.UpdateFWDLight();
        EXPECT_EQ(platform::journal::entriesStartingWith("dsskeyUI_TurnOnLight"), c.lights);
        // Both forward keys are switched off in every row, including those that light again. This
        // is how a key whose forward has ended loses its light.
        EXPECT_EQ(platform::journal::entriesStartingWith("dsskeyUI_TurnOffLight").size(), 2u);
    }

    dnd_SyncDNDData(0, 1);
    platform::journal::clear();
    // The journal is compared as a whole here, which also fixes the order: off first, then on. The
    // reverse would leave the light dark.
    module.UpdateDNDLight();
    EXPECT_THAT(platform::journal::entries(),
                ElementsAre("dsskeyUI_TurnOffLight(2, -1)", "dsskeyUI_TurnOnLight(2, 1, 0, 0, -1)"));
    platform::journal::clear();
    module.TurnLightOff(DT_DND);
    EXPECT_THAT(platform::journal::entries(), ElementsAre("dsskeyUI_TurnOffLight(2, -1)"));
    platform::journal::clear();
    // A type limits the call to keys of that type, as with DT_DND above; -1 reaches all three
    // keys.
    module.TurnLightOff(-1);
    EXPECT_EQ(platform::journal::entriesStartingWith("dsskeyUI_TurnOffLight").size(), 3u);
}

// The handler is a plain function and cannot capture the test's local module, so the module is
// reached through this pointer. It does not own the module and must be reset before the module is
// destroyed.
CDssKeyModule* g_timerModule = nullptr;

// Returns 1 when the module recognises the timer and 0 otherwise, including when no module is set.
int timerHandler(QEL_MsgQueueHelper::msgObject& msg)
{
    return g_timerModule != nullptr && g_timerModule->OnTimer(msg.wParam) ? 1 : 0;
}

TEST_F(DssKeyModuleTest, LongPressOpensTheConfigurationPageOnlyWithoutACall)
{
    root.write("/config/data/expkey2.xml", keyFile(item(13, "value=\"1\"") + item(13, "value=\"2\"")));
    CDssKeyModule module(DMT_EXP38_MODULE, 2);
    module.LoadFromFile("/config/data/expkey2.xml");
    g_timerModule = &module;
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, timerHandler);

    for (int sessions : {0, 1}) {
        SCOPED_TRACE(sessions);
        dsskeytest::calls().start(root);
        dsskeytest::calls().ringing(sessions);
        // GetLPKeyInfo gives access to the module's own stored key, so this assignment sets the
        // pressed key: key 1 of expansion module 2. It is repeated in each round because the
        // timer's firing makes it invalid.
        module.GetLPKeyInfo() = DSSKEYINFO(DMT_EXP38_MODULE, 1, 2);
        module.SetEXPLPTimerStatus(true);
        // The address of the stored key information serves as the timer id. OnTimer can then tell
        // its own timer from others, and the id remains usable only while the module exists.
        timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&module.GetLPKeyInfo()), 3000);
        platform::journal::clear();
        // One millisecond short of the 3000 set above, so the press must still be pending; the
        // next step reaches the limit exactly.
        platform::advanceClock(2999);
        EXPECT_TRUE(module.GetEXPLPTimerStatus());
        platform::advanceClock(1);
        EXPECT_FALSE(module.GetEXPLPTimerStatus());
        EXPECT_FALSE(module.GetLPKeyInfo().valid());
        // The timer status and the stored key are cleared in both rounds, but the page opens only
        // when there is no session. The numbers in the entry are the module type, the key index
        // and the module index.
        if (sessions == 0) {
            EXPECT_THAT(platform::journal::entries(), ElementsAre("dsskeyUI_EnterDssKeyConfigPage(38, 1, 2)"));
        } else {
            EXPECT_THAT(platform::journal::entries(), IsEmpty());
        }
        platform::advanceClock(6000);  // killed: fires once
        EXPECT_THAT(platform::journal::entriesStartingWith("dsskeyUI_EnterDssKeyConfigPage"),
                    testing::SizeIs(sessions == 0 ? 1 : 0));
    }
    // An id that is not the module's own is left unhandled, so the handler returns 0 for it.
    EXPECT_FALSE(module.OnTimer(12345));
    // Unregistered with the same three arguments before the pointer is reset and the local module
    // goes out of scope, so no later timer message reaches a destroyed module.
    QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, timerHandler);
    g_timerModule = nullptr;
}

}  // namespace

namespace {

TEST(DssKeyXmlTest, AttributeHelpers)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<item type=\"12abc\" a=\"abc\" e=\"\" big=\"99999999999\" neg=\"-4\" />"));
    pugi::xml_node node = doc.child("item");
    // The default 7 is for an absent attribute. One that is present but holds no number, "abc" or
    // empty, gives 0. Leading digits are used, so "12abc" reads as 12, and 99999999999 is held at
    // the largest int, 2147483647.
    const std::pair<const char*, int> ints[] = {{"type", 12}, {"a", 0}, {"e", 0}, {"big", 2147483647}, {"neg", -4},
                                               {"missing", 7}};
    for (const auto& c : ints) {
        EXPECT_EQ(Xml_GetIntAttr(node, c.first, 7), c.second) << c.first;
    }
    // A null node or a null name gives the default too, so callers may pass the result of a failed
    // child lookup straight in.
    EXPECT_EQ(Xml_GetIntAttr(pugi::xml_node(), "type", 7), 7);
    EXPECT_EQ(Xml_GetIntAttr(node, nullptr, 7), 7);
    EXPECT_EQ(Xml_GetStringAttr(node, "a", "d"), "abc");
    EXPECT_EQ(Xml_GetStringAttr(node, "missing", "d"), "d");
    EXPECT_EQ(Xml_GetStringAttr(pugi::xml_node(), "a", "d"), "d");
    // An existing attribute is overwritten and a missing one is created; both count as success.
    EXPECT_TRUE(SetAttribute(node, "neg", 5));
    EXPECT_TRUE(SetAttribute(node, "added", -1));
    EXPECT_EQ(std::string(node.attribute("neg").value()), "5");
    EXPECT_EQ(std::string(node.attribute("added").value()), "-1");
    // There is nothing to write to without a node or a name, so the result is false.
    EXPECT_FALSE(SetAttribute(pugi::xml_node(), "x", 1));
    EXPECT_FALSE(SetAttribute(node, nullptr, 1));
}

}  // namespace
