// The pickup menu: records of message 0xa0041 built byte by byte, replacement
// and change messages, the menu's opening, refresh and closing, its lines,
// the tone and unterminated or partial records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Directory/ContactGeneralModel.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/PickupMenu.h"
#include "DssKey/dsskey_api.h"
#include "config/configParser.h"
#include "dsskey_fixture.h"
#include "exp_device.h"
#include "../voice/voice_fixture.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "ui/framework.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

typedef std::vector<unsigned char> Bytes;

void putInt(Bytes& b, size_t at, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>((u >> (8 * i)) & 0xff);
    }
}

// One 212-byte record: key at 0, line at 4, status at 8, remote at 12, local
// at 112 (texts NUL-terminated unless they fill the field).
Bytes record(int key, int line, int status, const std::string& remote, const std::string& local)
{
    Bytes b(212, 0);
    putInt(b, 0, key);
    putInt(b, 4, line);
    putInt(b, 8, status);
    memcpy(&b[12], remote.data(), remote.size() < 100 ? remote.size() : 100);
    memcpy(&b[112], local.data(), local.size() < 100 ? local.size() : 100);
    return b;
}

Bytes block(const std::vector<Bytes>& records)
{
    Bytes out;
    for (const Bytes& r : records) {
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

std::vector<std::string> menuLines()
{
    KRList<std::string> lines;
    lines.push_back("stale");
    EXPECT_TRUE(dsskey_GetPickupMenuList(lines));
    std::vector<std::string> out;
    for (const KRList<std::string>::_inner_node* n = lines.begin(); n != lines.end(); n = n->next) {
        out.push_back(n->value);
    }
    return out;
}

std::vector<std::string> menuCalls()
{
    std::vector<std::string> out;
    for (const std::string& e : platform::journal::entriesStartingWith("talkUI_")) {
        if (e.find("PickupMenu") != std::string::npos) {
            out.push_back(e);
        }
    }
    return out;
}

class PickupMenuTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        CPickupMenu::GetInstance().Reset();
        CPickupMenu::GetInstance().Init();  // registered once per process
        platform::ui::setTopWndIdle(true);
        configParser_SetConfigInt("IndicationBLFPickup", 1);
        configParser_SetConfigInt("PickupAllowBlfRing", 1);
        CVoiceManagerTestAccess::Renew();
        platform::clearRemoteMessages("vaServer");
    }
    void TearDown() override
    {
        CVoiceManagerTestAccess::Renew();
        CPickupMenu::GetInstance().Reset();
        NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
        CDssKeyManager::ReleaseInstance();
        platform::ui::setTopWndIdle(true);
        dsskeytest::KeyTest::TearDown();
    }
    // Delivers a 0xa0041 message through the handler registry.
    void post(int lParam, const Bytes& data)
    {
        platform::journal::clear();
        msgPostMsgToThreadEx(platform::mainQueue(), PHONE_MSG_PICKUP_STATUS_UPDATE, 7, lParam,
                             static_cast<int>(data.size()), data.empty() ? nullptr : data.data());
        platform::runUntilIdle();
    }
    int tones()
    {
        int n = 0;
        for (const platform::RecordedMessage& m : platform::remoteMessages("vaServer")) {
            n += m.id == 0x70007u && static_cast<int>(static_cast<intptr_t>(m.wParam)) >= 0 ? 1 : 0;
        }
        platform::advanceClock(400);
        platform::clearRemoteMessages("vaServer");
        return n;
    }
    CPickupMenu& menu() { return CPickupMenu::GetInstance(); }
};

TEST_F(PickupMenuTest, ReplaceKeepsTheRingingCalls)
{
    platform::LogCapture log;
    post(0, block({record(35, 0, 1, "300", "201"), record(36, 0, 0x81, "301", "202"), record(37, 0, 0, "302", "203")}));
    EXPECT_EQ(menu().GetListSize(), 2);
    EXPECT_EQ(tones(), 1);
    EXPECT_THAT(menuCalls(), ElementsAre("talkUI_EnterPickupMenu()"));
    EXPECT_TRUE(log.contains("backlight_RegisterEvent(1, 1)"));
    EXPECT_TRUE(log.contains("KeyStatusData: [key:37; line_id:0; status:0; remote:302; localn:203]"));
    EXPECT_THAT(menuLines(), ElementsAre("201 <- 300", "202 <- 301"));
    key_status item;
    EXPECT_TRUE(dsskey_GetPickupMenuItem(item, 1));
    EXPECT_EQ(item.key, 36);
    EXPECT_EQ(item.status, 0x81);
    EXPECT_STREQ(item.remote, "301");
    EXPECT_FALSE(dsskey_GetPickupMenuItem(item, 2));
    EXPECT_FALSE(dsskey_GetPickupMenuItem(item, -1));
    EXPECT_TRUE(dsskey_BeNeedShowPickupMenu());

    // The same calls again: no new call, no tone; a replacement always counts as a change.
    post(0, block({record(36, 0, 1, "301", "202"), record(35, 0, 1, "300", "201")}));
    EXPECT_EQ(tones(), 0);
    EXPECT_THAT(menuCalls(), ElementsAre("talkUI_EnterPickupMenu()"));
    EXPECT_THAT(menuLines(), ElementsAre("202 <- 301", "201 <- 300"));

    // Not on the idle screen: the talk screens re-read the menu.
    platform::ui::setTopWndIdle(false);
    post(0, block({record(35, 0, 1, "300", "201")}));
    EXPECT_THAT(menuCalls(), ElementsAre("talkUI_UpdatePickupMenu()"));

    // No records: the list empties and the menu closes.
    post(0, Bytes());
    EXPECT_EQ(menu().GetListSize(), 0);
    EXPECT_THAT(menuCalls(), ElementsAre("talkUI_ExitPickupMenu()"));
    EXPECT_FALSE(dsskey_BeNeedShowPickupMenu());

    // The menu is switched off: the list is kept but nothing opens.
    configParser_SetConfigInt("IndicationBLFPickup", 0);
    platform::ui::setTopWndIdle(true);
    post(0, block({record(35, 0, 1, "300", "201")}));
    EXPECT_EQ(menu().GetListSize(), 1);
    EXPECT_THAT(menuCalls(), IsEmpty());
    EXPECT_TRUE(log.contains("[PickupMenu] Not need show pickup menu."));
}

TEST_F(PickupMenuTest, ChangeMessages)
{
    const Bytes a = record(5, 0, 1, "300", "");
    const Bytes b = record(5, 0, 1, "301", "");
    const Bytes c = record(6, 1, 1, "302", "");
    post(1, block({a, b}));
    EXPECT_EQ(menu().GetListSize(), 2);
    EXPECT_EQ(tones(), 1);
    {
        // The same ringing record again: kept, nothing changed, the menu as it was.
        platform::LogCapture log;
        post(1, block({a}));
        EXPECT_TRUE(log.contains("Is Exist In List ~!!"));
        EXPECT_TRUE(log.contains("Nothing changed !!"));
        EXPECT_THAT(menuCalls(), IsEmpty());
        EXPECT_EQ(tones(), 0);
    }
    {
        // Key 5 of line 0 went idle while a rings on: only b goes.
        platform::LogCapture log;
        post(1, block({record(5, 0, 0, "", ""), a}));
        EXPECT_TRUE(log.contains("Successed in removing [key-5,line-0,remote-301]"));
        EXPECT_EQ(menu().GetListSize(), 1);
        EXPECT_EQ(tones(), 0);
    }
    // An empty record ends a change message.
    post(1, block({record(0, 0, 1, "", ""), c}));
    EXPECT_EQ(menu().GetListSize(), 1);
    // A call that ends within the same message is not added.
    post(1, block({record(6, 1, 0, "302", ""), c}));
    EXPECT_EQ(menu().GetListSize(), 1);
    // In a replacement the empty record is skipped.
    post(0, block({record(0, 0, 1, "", ""), c}));
    EXPECT_EQ(menu().GetListSize(), 1);
    EXPECT_THAT(menuLines(), ElementsAre("Unknown <- 302"));
    // Everything idle: the menu closes.
    post(1, block({record(6, 1, 0, "", "")}));
    EXPECT_EQ(menu().GetListSize(), 0);
    EXPECT_THAT(menuCalls(), ElementsAre("talkUI_ExitPickupMenu()"));
}

TEST_F(PickupMenuTest, PartialAndUnterminatedRecords)
{
    // 2 records and 100 bytes more: the remainder is ignored.
    Bytes data = block({record(5, 0, 1, std::string(100, 'A'), "201"), record(6, 0, 1, std::string(98, 'B') + "\xc3\xa9", "")});
    data.insert(data.end(), 100, 0x31);
    post(0, data);
    ASSERT_EQ(menu().GetListSize(), 2);
    key_status item;
    ASSERT_TRUE(dsskey_GetPickupMenuItem(item, 0));
    EXPECT_EQ(std::string(item.remote), std::string(99, 'A'));  // cut inside its field
    EXPECT_STREQ(item.local, "201");
    ASSERT_TRUE(dsskey_GetPickupMenuItem(item, 1));
    EXPECT_EQ(std::string(item.remote), std::string(98, 'B'));  // not inside a character
    EXPECT_THAT(menuLines(), ElementsAre("201 <- " + std::string(99, 'A'), "Unknown <- " + std::string(98, 'B')));
    // The same unterminated record again is the same call.
    post(1, block({record(5, 0, 1, std::string(100, 'A'), "201")}));
    EXPECT_EQ(menu().GetListSize(), 2);

    // Less than one record: a change reports nothing, a replacement empties.
    post(1, Bytes(211, 1));
    EXPECT_EQ(menu().GetListSize(), 2);
    post(0, Bytes(100, 1));
    EXPECT_EQ(menu().GetListSize(), 0);
}

TEST_F(PickupMenuTest, ToneOnlyWithoutACall)
{
    dsskeytest::calls().start(root);
    dsskeytest::calls().ended(1);
    post(1, block({record(5, 0, 1, "300", "201")}));
    EXPECT_EQ(tones(), 0);
    EXPECT_EQ(menu().GetListSize(), 1);
    EXPECT_THAT(menuCalls(), ElementsAre("talkUI_EnterPickupMenu()"));
    dsskeytest::calls().endAll();
    post(1, block({record(5, 0, 1, "301", "201")}));
    EXPECT_EQ(tones(), 1);
    configParser_SetConfigInt("PickupAllowBlfRing", 0);
    post(1, block({record(5, 0, 1, "302", "201")}));
    EXPECT_EQ(tones(), 0);
}

TEST_F(PickupMenuTest, CancelThenChange)
{
    post(1, block({record(5, 0, 1, "300", "201")}));
    EXPECT_TRUE(dsskey_BeNeedShowPickupMenu());
    EXPECT_TRUE(dsskey_CancelPickupMenuShow(0));
    EXPECT_FALSE(dsskey_BeNeedShowPickupMenu());
    EXPECT_THAT(menuLines(), IsEmpty());
    EXPECT_FALSE(menu().PopupPickupMenu());
    post(1, block({record(5, 0, 1, "300", "201")}));
    EXPECT_TRUE(dsskey_BeNeedShowPickupMenu());
    EXPECT_THAT(menuCalls(), ElementsAre("talkUI_EnterPickupMenu()"));
}

TEST_F(PickupMenuTest, NamesOfTheMenuLines)
{
    root.write("/config/data/linekey.xml",
               "<dsskey><item type=\"16\"><itemdata value=\"201\" /></item>"
               "<item type=\"13\"><itemdata value=\"202\" /></item></dsskey>");
    GetDsskeyManagerInstance()->InitModuleKeys();
    post(0, block({record(0, 1, 1, "300", ""), record(1, 1, 1, "300", ""), record(9, 1, 1, "", "")}));
    EXPECT_THAT(menuLines(), ElementsAre("201 <- 300", "Unknown <- 300", "Unknown <- Unknown"));
    ContactGeneralItemData contact;
    contact.m_strDisplayName = "Anna";
    contact.m_strGroupName = "All Contacts";
    contact.m_strOfficeNumber = "201";
    NS_DIRECTORY::CContactGeneralModel::GetInstance()->AddContact(contact);
    EXPECT_THAT(menuLines(), ElementsAre("Anna <- 300", "Unknown <- 300", "Unknown <- Unknown"));
}

}  // namespace
