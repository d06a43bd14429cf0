// The voice-quality report options of rtp.xml: sorted by priority (equal
// priorities in file order), read again on a configuration change of group
// 98, and empty for a file that is missing or not an option list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "Setting/VoiceQuality/RTPConfigManager.h"
#include "Setting/setting_testing.h"
#include "platform/log_capture.h"
#include "qel/msgqueue.h"
#include "setting_fixture.h"

namespace {

using ::testing::ElementsAre;

const char kFile[] = "/config/data/rtp.xml";
// Searched for in the captured log as it stands, so the spelling and the line break have to match
// the logged text exactly.
const char kReloadLog[] = "*********RTPConfigManager recieve message ST_VQ_REPORT_OPTION*********\n";

class VoiceQualityTest : public settingtest::SettingTest {
protected:
    // The manager keeps its list between calls, so it is reset here or the next test would begin
    // with the options of this one.
    void TearDown() override
    {
        setting_testing::ResetVoiceQuality();
        settingtest::SettingTest::TearDown();
    }
    static RTPConfigManager* manager() { return RTPConfigManager::GetInstance(); }
    // "<id>:<priority>:<enabled>" of each option, in list order; empty when
    // the manager has none.
    static std::vector<std::string> options()
    {
        // The manager hands out a pointer to its own list, so nothing is copied or freed here.
        std::list<RTPConfigureItem>* list = nullptr;
        std::vector<std::string> out;
        if (manager()->GetRTPOptionList(&list)) {
            for (const RTPConfigureItem& item : *list) {
                out.push_back(item.m_strIdName + ":" + std::to_string(item.m_iPriority) + ":" +
                              (item.m_bEnable ? "on" : "off"));
            }
        }
        return out;
    }
    // Sends rather than posts, so the handler has run and its answer is known on return; 1 means
    // the change was taken.
    static int configChanged(unsigned int group)
    {
        return msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), CONFIG_MSG_BCAST_CHANGED, group, 0);
    }
};

TEST_F(VoiceQualityTest, OptionsSortByPriorityKeepingFileOrder)
{
    // The two options of priority 1 are there for the order among equals. A flag counts as on for
    // any non-zero number, here 5 and -1, unlike the camera flags, where only 1 does. A missing
    // flag or the text "x" is off.
    root.write(kFile,
               "<root_rtp>"
               "<item id_name=\"c\" display_name=\"Codec\" enable=\"1\" priority=\"3\"/>"
               "<item id_name=\"a1\" enable=\"0\" priority=\"1\"/>"
               "<item id_name=\"b\" enable=\"5\" priority=\"2\"/>"
               "<other id_name=\"a2\" enable=\"-1\" priority=\"1\"/>"
               "<item id_name=\"none\" display_name=\" Mean  opinion \"/>"
               "<item id_name=\"neg\" enable=\"x\" priority=\"-4\"/>"
               "</root_rtp>");
    EXPECT_THAT(options(), ElementsAre("neg:-4:off", "none:0:off", "a1:1:off", "a2:1:on", "b:2:on", "c:3:on"));
    std::list<RTPConfigureItem>* list = nullptr;
    ASSERT_TRUE(manager()->GetRTPOptionList(&list));
    EXPECT_EQ(list->back().m_strDisplayName, "Codec");
    EXPECT_EQ((++list->begin())->m_strDisplayName, "Mean opinion");

    // A new record has priority 255, but an option without the attribute reads 0. That is why
    // "none" stands near the front of the sorted list and not at its end.
    RTPConfigureItem fresh;
    EXPECT_EQ(fresh.m_iPriority, 255);
    EXPECT_FALSE(fresh.m_bEnable);
    RTPConfigureItem low;
    low.m_iPriority = -1;
    EXPECT_TRUE(RTPConfigureItem::Compare(low, fresh));
    EXPECT_FALSE(RTPConfigureItem::Compare(fresh, low));
    // The comparison has to be strict: answering true for equal items would break the rules of
    // sorting.
    EXPECT_FALSE(RTPConfigureItem::Compare(fresh, fresh));
}

TEST_F(VoiceQualityTest, FilesThatAreNoOptionListGiveNone)
{
    for (const char* text : {"", "not xml <<", "<root_rtp/>", "<root_rtp><option id_name=\"a\"/></root_rtp>",
                             "<rtp><item id_name=\"a\"/></rtp>", "<root_rtp><item id_name=\"a\""}) {
        SCOPED_TRACE(text);
        root.write(kFile, text);
        platform::LogCapture log;
        // The manager lives on through all passes, so each text is loaded explicitly instead of
        // relying on a first use to read it.
        EXPECT_FALSE(manager()->LoadRTPConfig());
        std::list<RTPConfigureItem>* list = nullptr;
        EXPECT_FALSE(manager()->GetRTPOptionList(&list));
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(log.lines().size(), 0u) << log.all();
    }
}

TEST_F(VoiceQualityTest, Group98ReloadsTheList)
{
    root.write(kFile, "<root_rtp><item id_name=\"a\" enable=\"1\" priority=\"1\"/></root_rtp>");
    EXPECT_THAT(options(), ElementsAre("a:1:on"));
    root.write(kFile, "<root_rtp><item id_name=\"b\" priority=\"2\"/><item id_name=\"a\"/></root_rtp>");

    // Right message with the wrong group, then right group with the wrong message: both have to
    // fit before the file is read again.
    QEL_MsgQueueHelper::msgObject other(CONFIG_MSG_BCAST_CHANGED, 97, 0);
    EXPECT_EQ(RTPConfigManager::OnMessage(other), 0);
    QEL_MsgQueueHelper::msgObject state(0x10006, 98, 0);
    EXPECT_EQ(RTPConfigManager::OnMessage(state), 0);
    // The file has already been replaced, so the old entry shows that options are served from
    // memory until a change is reported.
    EXPECT_THAT(options(), ElementsAre("a:1:on"));

    platform::LogCapture log;
    EXPECT_EQ(configChanged(98), 1);
    EXPECT_TRUE(log.contains(kReloadLog));
    // "a" comes second in the file but has no priority, so it reads 0 and goes ahead of "b" with
    // 2.
    EXPECT_THAT(options(), ElementsAre("a:0:off", "b:2:off"));

    std::remove(root.file(kFile).c_str());
    QEL_MsgQueueHelper::msgObject change(CONFIG_MSG_BCAST_CHANGED, 98, 0);
    // The message still counts as handled although the file is gone. The old options are dropped,
    // not kept.
    EXPECT_EQ(RTPConfigManager::OnMessage(change), 1);
    std::list<RTPConfigureItem>* list = nullptr;
    EXPECT_FALSE(manager()->GetRTPOptionList(&list));
}

TEST_F(VoiceQualityTest, LargeFilesLoadWhole)
{
    std::string many = "<root_rtp>";
    for (int i = 0; i < 100000; ++i) {
        // Priorities fall from 100000 to 1 while the ids rise, so sorting has to turn the whole
        // list round and i0 ends up last. The long item added afterwards has priority 0 and moves
        // from the end to the front.
        many += "<item id_name=\"i" + std::to_string(i) + "\" priority=\"" + std::to_string(100000 - i) + "\"/>";
    }
    many += "<item display_name=\"" + std::string(1 << 20, 'x') + "\" priority=\"0\"/></root_rtp>";
    root.write(kFile, many);
    std::list<RTPConfigureItem>* list = nullptr;
    ASSERT_TRUE(manager()->GetRTPOptionList(&list));
    ASSERT_EQ(list->size(), 100001u);
    EXPECT_EQ(list->front().m_strDisplayName.size(), 1u << 20);
    EXPECT_EQ(list->back().m_strIdName, "i0");
}

}  // namespace
