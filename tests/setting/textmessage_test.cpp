// Text messages: the store's boxes, unread counts and file, and the
// controller's receiving, sending and send results, over the real line
// accounts, status list, voice channel and SIP client queues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <pugixml.hpp>

#include <string>
#include <tuple>
#include <vector>

#include "CommonUnits/commonunits_status.h"
#include "Setting/TextMessage/TextMessageController.h"
#include "Setting/TextMessage/TextMessageModel.h"
#include "Setting/setting_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "linesettings_fixture.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "local_contacts.h"
#include "text_messages.h"
#include "voice/voice_manager_access.h"

namespace {

using linesettingtest::Change;
using NS_SETTING::CTextMessageController;
using NS_SETTING::CTextMessageModel;
using NS_SETTING::TextMsgItemDetailData;
using NS_SETTING::TextMsgSendItemData;
using NS_SETTING::TextMsgSimpListData;
using Item = CTextMessageModel::ItemData;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Path as the store knows it; tests read and write the same file through root. The store keeps a
// damaged file beside it under this name plus ".bad".
const char kFile[] = "/config/data/text_message_list.xml";
// The controller picks a box by these click-action strings, where the store takes a group number;
// text that matches no box makes the list, detail and single-remove calls return false.
const char kInbox[] = "OpenSubPage(text_message_inbox)";
const char kOutbox[] = "OpenSubPage(text_message_outbox)";
const char kSentbox[] = "OpenSubPage(text_message_sentbox)";
const char kDraftbox[] = "OpenSubPage(text_message_draftbox)";

// Builds a message for the store. Groups 1 to 4 are valid and status is 1 for unread or 2 for
// read. Both name fields and the receiver's server stay empty, which the exact saved line checked
// further down relies on.
Item item(int group, int status, int time, const std::string& text, const std::string& to = "100")
{
    Item i;
    i.m_strFromUserName = "200";
    i.m_strFromServer = "pbx.example.net";
    i.m_strToUserName = to;
    i.m_strText = text;
    i.m_tTime = time;
    i.m_iGroupType = group;
    i.m_eStatusType = status;
    return i;
}

// The store a test made itself gets its save timer as the controller would
// hand it over.
CTextMessageModel* g_timedStore = nullptr;
// Returns 1 only if the store took the message. With no store set it answers 0, so a timer message
// that arrives late never goes through a null pointer.
int forwardTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    return g_timedStore != nullptr && g_timedStore->HandleTimeoutMessage(msg) ? 1 : 0;
}

// Fixture for store and controller tests. A test that makes its own store has to call
// timed(&store) to get timer-driven saves; controller tests go through the single instance, which
// TearDown releases so that the next test starts with a new one.
class TextMessageTest : public linesettingtest::LineSettingTest {
protected:
    void SetUp() override
    {
        linesettingtest::LineSettingTest::SetUp();
        CVoiceManagerTestAccess::Renew();
    }
    void TearDown() override
    {
        // Also covers a test that a failed ASSERT ended early: its local store is already
        // destroyed, so the handler and the pointer have to go before anything else here can
        // deliver a message.
        timed(nullptr);
        CTextMessageController::ReleaseInstance();
        linesettingtest::LineSettingTest::TearDown();
    }
    // Switches timer delivery to the given store, or off with nullptr. Call it with nullptr before
    // the store goes out of scope, since g_timedStore is a plain pointer that would be left
    // dangling.
    static void timed(CTextMessageModel* store)
    {
        g_timedStore = store;
        if (store != nullptr) {
            QelMsgHandler_RegisterMsgHandle(0x8113, 0x8113, forwardTimer);
        } else {
            QelMsgHandler_UnregisterMsgHandle(0x8113, 0x8113, forwardTimer);
        }
    }
    // The texts of a group in list order.
    static std::vector<std::string> texts(const CTextMessageModel& store, int group)
    {
        // Keeps the order of GetItems, so that comparing the result with ElementsAre checks the
        // sorting as well as the content.
        std::vector<std::string> out;
        for (const Item* i : store.GetItems()) {
            if (i->m_iGroupType == group) {
                out.push_back(i->m_strText);
            }
        }
        return out;
    }
    std::string statusText(int id) const
    {
        TopPhoneStateList list;
        list.iCount = TopPhoneStateList::MAX_STATE;
        CommonUnits_GetTopStateList(&list);
        for (const PhoneStateData& s : list.arrState) {
            if (s.iStatusId == id) {
                return s.strStatusText;
            }
        }
        return "<none>";
    }
    static size_t tones()
    {
        size_t n = 0;
        // Broadcasts to the same queue are skipped, so only messages sent to vaServer itself
        // count.
        for (const platform::RecordedMessage& m : platform::remoteMessages("vaServer")) {
            n += m.broadcast ? 0 : 1;
        }
        return n;
    }
    // Lines 0 and 1 registered (user names 100 and 101).
    void startLines()
    {
        writeLine(0, "pbx.example.net");
        writeLine(1, "pbx.example.net");
        setLine(0, "AccountDisplayName", "Front desk");
        start();
        report(0, 2);
        report(1, 2);
        clearSeen();
    }
};

// ---------------------------------------------------------------- the store

TEST_F(TextMessageTest, EachBoxIsNewestFirstAndHoldsFifty)
{
    CTextMessageModel store;
    // Times rise from 10 to 500, so each message is newer than those before it and goes to the
    // front.
    for (int t = 1; t <= 50; ++t) {
        ASSERT_GE(store.AddDetailMessage(item(1, 1, t * 10, "in" + std::to_string(t))), 0);
    }
    store.AddDetailMessage(item(2, 1, 5, "draft"));
    // 51 messages are stored but 50 are counted: the draft has status 1 too, yet only the inbox
    // adds to the unread total.
    EXPECT_EQ(store.GetTotalUnRead(), 50);
    std::vector<std::string> inbox = texts(store, 1);
    ASSERT_EQ(inbox.size(), 50u);
    EXPECT_EQ(inbox.front(), "in50");
    EXPECT_EQ(inbox.back(), "in1");

    // The 51st drops the oldest, and its unread count with it.
    store.AddDetailMessage(item(1, 1, 1000, "newest"));
    inbox = texts(store, 1);
    ASSERT_EQ(inbox.size(), 50u);
    EXPECT_EQ(inbox.front(), "newest");
    EXPECT_EQ(inbox.back(), "in2");
    // 50 + 1 for the new message - 1 for the dropped in1, which was unread.
    EXPECT_EQ(store.GetTotalUnRead(), 50);

    // Older than all fifty: kept last, the oldest kept one dropped.
    store.AddDetailMessage(item(1, 2, 1, "older than all"));
    inbox = texts(store, 1);
    ASSERT_EQ(inbox.size(), 50u);
    EXPECT_EQ(inbox.back(), "older than all");
    EXPECT_EQ(inbox[48], "in3");
    EXPECT_EQ(store.GetTotalUnRead(), 49) << "in2 was unread";
    EXPECT_THAT(texts(store, 2), ElementsAre("draft")) << "other boxes keep theirs";

    // Equal times keep the earlier one first; unknown boxes and states are refused.
    store.AddDetailMessage(item(2, 1, 5, "draft 2"));
    EXPECT_THAT(texts(store, 2), ElementsAre("draft", "draft 2"));
    // A refused message gives -1, while a stored one gives a value of 0 or more.
    EXPECT_EQ(store.AddDetailMessage(item(5, 1, 1, "x")), -1);
    EXPECT_EQ(store.AddDetailMessage(item(0, 1, 1, "x")), -1);
    EXPECT_EQ(store.AddDetailMessage(item(1, 3, 1, "x")), -1);
}

// Positions count within one box, from 0 at its newest message, so every insert, move or removal
// can shift those after it. The expected numbers below depend on the order of the calls.
TEST_F(TextMessageTest, ReadingMovingAndDeletingKeepTheCountsAndTheStatus)
{
    CTextMessageModel store;
    EXPECT_EQ(store.GetFirstUnReadInMessageIndex(), -1);
    // Times 30, 20 and 10 put these at inbox positions 0, 1 and 2; the first unread one is
    // therefore at 1.
    store.AddDetailMessage(item(1, 2, 30, "read"));
    store.AddDetailMessage(item(1, 1, 20, "unread a"));
    store.AddDetailMessage(item(1, 1, 10, "unread b", "101"));
    EXPECT_EQ(statusText(PHONE_STATUS_TEXT_MESSAGE), "2");
    EXPECT_EQ(store.GetFirstUnReadInMessageIndex(), 1);

    TextMsgItemDetailData detail;
    detail.m_strExtra = "kept";
    // Fetching the detail is what marks a message as read: the total goes from 2 to 1. Fields that
    // the store has no value for, such as m_strExtra, keep what the caller put there.
    ASSERT_TRUE(store.GetMessageDetail(&detail, 1, 1));
    EXPECT_EQ(detail.m_strText, "unread a");
    EXPECT_EQ(detail.m_strExtra, "kept");
    EXPECT_EQ(store.GetTotalUnRead(), 1);
    EXPECT_EQ(statusText(PHONE_STATUS_TEXT_MESSAGE), "1") << "each read shows the new total";
    EXPECT_EQ(store.GetFirstUnReadInMessageIndex(), 2);

    // Moving the last unread one out of the inbox clears the status.
    clearSeen();
    // The arguments are the box, the position in it and the target box. The message stays unread
    // but leaves the count, because it is no longer in the inbox.
    ASSERT_TRUE(store.UpdateMessageGType(1, 2, 2));
    EXPECT_EQ(store.GetTotalUnRead(), 0);
    EXPECT_EQ(statusText(PHONE_STATUS_TEXT_MESSAGE), "<none>");
    // The first value of the note is the new unread total.
    EXPECT_THAT(notes(2637), ElementsAre(Change{0, 0}));
    EXPECT_EQ(store.GetFirstUnReadInMessageIndex(), 1) << "no unread: the last inbox position";
    // ... and back in, it counts again.
    ASSERT_TRUE(store.UpdateMessageGType(2, 0, 1));
    EXPECT_EQ(store.GetTotalUnRead(), 1);
    // The inbox has no position 9, so nothing moves and the call returns false.
    EXPECT_FALSE(store.UpdateMessageGType(1, 9, 2));

    // Deleting by positions of the group as it was.
    store.AddDetailMessage(item(1, 1, 5, "unread c"));
    ASSERT_EQ(texts(store, 1).size(), 4u);
    // The box holds read, unread a, unread b, unread c. Positions 3 and 0 remove the last and the
    // first; were they applied one after the other to a shrinking list, other messages could go.
    // Position 7 does not exist and is skipped without failing the call.
    EXPECT_TRUE(store.RemoveMessageList(1, {3, 0, 7}));
    EXPECT_THAT(texts(store, 1), ElementsAre("unread a", "unread b"));
    // Only "unread b" still counts here: "unread a" was marked read by the detail call above,
    // whatever its text says.
    EXPECT_EQ(store.GetTotalUnRead(), 1);
    EXPECT_TRUE(store.RemoveMessage(1, 1));
    // Position 1 was the last one and has just been removed, so the same call now fails.
    EXPECT_FALSE(store.RemoveMessage(1, 1));
    EXPECT_EQ(store.GetTotalUnRead(), 0);
    EXPECT_TRUE(store.RemoveAllMessage(1));
    EXPECT_THAT(texts(store, 1), IsEmpty());
}

// The lines have to be running here, because the own name and the default server of a recipient
// are taken from the line's account.
TEST_F(TextMessageTest, PagesNamesAndRecipients)
{
    startLines();
    // The contact matches the sender's user name of item(), so list rows show this name in place
    // of the number.
    phonetest::AddLocalContact("200", "Bob Builder");
    Setting_SetDefaultIcon(SETTING_ICON_MESSAGE_IN_UNREAD, "/icons/unread.png");
    Setting_SetDefaultIcon(SETTING_ICON_MESSAGE_OUT_DRAFT, "/icons/draft.png");
    CTextMessageModel store;
    for (int t = 1; t <= 5; ++t) {
        store.AddDetailMessage(item(1, 1, t, "in" + std::to_string(t)));
    }
    TextMsgSimpListData page;
    // The box holds times 5, 4, 3, 2, 1. Starting at position 1 and taking 2 gives times 4 and 3,
    // hence the 4 in the time check, while the total still reports all five.
    page.m_nIndexFrom = 1;
    page.m_nCountToGet = 2;
    ASSERT_TRUE(store.GetMessageList(&page, 1));
    EXPECT_EQ(page.m_nTotalCount, 5);
    ASSERT_EQ(page.m_listMessage.size(), 2u);
    EXPECT_EQ(page.m_listMessage.front().m_strName, "Bob Builder");
    EXPECT_EQ(page.m_listMessage.front().m_strIconPath, "/icons/unread.png");
    EXPECT_EQ(page.m_listMessage.front().m_iGType, 1);
    EXPECT_EQ(page.m_listMessage.front().m_strTime, Setting_CallLogTime2String(4, " "));

    TextMsgSimpListData empty;
    EXPECT_TRUE(store.GetMessageList(&empty, 4)) << "an empty box from 0 is an empty page";
    EXPECT_EQ(empty.m_nTotalCount, 0);
    empty.m_nIndexFrom = 3;
    EXPECT_FALSE(store.GetMessageList(&empty, 4));
    // Five messages have positions 0 to 4, so a start equal to the total is already out of range.
    page.m_nIndexFrom = 5;
    EXPECT_FALSE(store.GetMessageList(&page, 1)) << "beyond the box";
    EXPECT_FALSE(store.GetMessageList(&page, 0));
    EXPECT_FALSE(store.GetMessageList(nullptr, 1));

    // Recipients: without "@" the line's server; two "@" split at the first.
    TextMsgSendItemData send;
    send.m_iAccountId = 0;
    send.m_strText = "hi";
    send.m_tTime = 100;
    struct Row {
        std::string to, user, server;
    };
    // The third row shows that "sip:" is not stripped from the user part: "sip:x@y" becomes
    // "sip:x" and "y".
    for (const Row& r : {Row{"300", "300", "pbx.example.net"}, Row{"a@b@c", "a", "b@c"}, Row{"sip:x@y", "sip:x", "y"}}) {
        SCOPED_TRACE(r.to);
        send.m_strTo = r.to;
        ASSERT_GE(store.AddMessage(send, 2, 1), 0);
        const Item* added = nullptr;
        // All rows have the same time, so the message is looked up by m_strToName, which holds the
        // recipient as it was entered, and not by its position.
        for (const Item* i : store.GetItems()) {
            if (i->m_iGroupType == 2 && i->m_strToName == r.to) {
                added = i;
            }
        }
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->m_strToUserName, r.user);
        EXPECT_EQ(added->m_strToServer, r.server);
        EXPECT_EQ(added->m_strFromUserName, "100");
        EXPECT_EQ(added->m_strFromName, "Front desk");
    }
    EXPECT_EQ(store.AddMessage(send, 5, 1), -1);
    // The detail of a draft names the own line as sender.
    TextMsgItemDetailData detail;
    // Position 0 is the "300" message: equal times leave the first one added in front.
    ASSERT_TRUE(store.GetMessageDetail(&detail, 2, 0));
    EXPECT_EQ(detail.m_strFromName, "Front desk");
    EXPECT_EQ(detail.m_strIconPath, "/icons/draft.png");
    phonetest::ReleaseLocalContacts();
}

// The delay runs from the first unsaved change and later changes do not extend it. With changes at
// 0 and 3000 ms, nothing is on disk at 4999 ms and all three messages are there at 5000 ms.
TEST_F(TextMessageTest, ChangesAreSavedOnceFiveSecondsAfterTheFirstAndSurviveARestart)
{
    std::vector<std::string> saved;
    {
        CTextMessageModel store;
        timed(&store);
        platform::LogCapture log;
        store.AddDetailMessage(item(1, 1, 10, "a & <b>"));
        platform::advanceClock(3000);
        store.AddDetailMessage(item(4, 1, 20, "sent"));
        store.AddDetailMessage(item(2, 1, 30, "draft"));
        platform::advanceClock(1999);
        EXPECT_FALSE(root.exists(kFile));
        platform::advanceClock(1);
        ASSERT_TRUE(root.exists(kFile));
        EXPECT_FALSE(store.IsDirty());
        // With nothing changed since the save, no further one follows. find and rfind agree when
        // the text occurs once.
        platform::advanceClock(20000);
        EXPECT_EQ(log.all().find("save xml begin"), log.all().rfind("save xml begin")) << "one save";
        for (const Item* i : store.GetItems()) {
            saved.push_back(i->m_strText + "/" + std::to_string(i->m_iGroupType) + "/" +
                            std::to_string(i->m_eStatusType) + "/" + std::to_string(i->m_tTime));
        }
        // The store ends with this block, so delivery has to be switched off first.
        timed(nullptr);
    }
    const std::string file = root.read(kFile);
    EXPECT_EQ(file.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_message>\n\t<item "), 0u);
    EXPECT_THAT(file, HasSubstr("text=\"a &amp; &lt;b>\""));
    // Pins the whole line: the order of the attributes, and that empty ones are written too and
    // not left out.
    EXPECT_THAT(file, HasSubstr("\t<item from_name=\"\" "
                                "from_user_name=\"200\" from_server=\"pbx.example.net\" to_name=\"\" "
                                "to_user_name=\"100\" to_server=\"\" text=\"draft\" time=\"30\" group_type=\"2\" "
                                "status_type=\"1\" />"));
    // The constructor loads the file, so the new store can be compared straight away.
    CTextMessageModel again;
    std::vector<std::string> loaded;
    for (const Item* i : again.GetItems()) {
        loaded.push_back(i->m_strText + "/" + std::to_string(i->m_iGroupType) + "/" +
                         std::to_string(i->m_eStatusType) + "/" + std::to_string(i->m_tTime));
    }
    EXPECT_EQ(loaded, saved);
    // Only the inbox message counts; the sent one and the draft also have status 1.
    EXPECT_EQ(again.GetTotalUnRead(), 1);
    EXPECT_EQ(statusText(PHONE_STATUS_TEXT_MESSAGE), "1") << "the status reflects the file at start";
    EXPECT_FALSE(again.IsDirty());
}

TEST_F(TextMessageTest, DamagedFilesKeepWhatIsReadable)
{
    // Three of the six elements are kept. Box 7 and status 3 are out of range, and the one without
    // numbers reads as box 0, which is refused. The element's name is not looked at, so <other>
    // counts, and time="x" reads as 0.
    root.write(kFile,
               "<?xml version=\"1.0\"?><root_message>"
               "<item text=\"ok\" time=\"5\" group_type=\"1\" status_type=\"2\"/>"
               "<item text=\"box 7\" time=\"6\" group_type=\"7\" status_type=\"1\"/>"
               "<item text=\"status 3\" time=\"6\" group_type=\"1\" status_type=\"3\"/>"
               "<item text=\"no numbers\"/>"
               "<other text=\"another element\" group_type=\"2\" status_type=\"1\"/>"
               "<item group_type=\"4\" status_type=\"1\" time=\"x\"/>"
               "</root_message>");
    platform::LogCapture log;
    CTextMessageModel store;
    EXPECT_THAT(texts(store, 1), ElementsAre("ok"));
    EXPECT_THAT(texts(store, 2), ElementsAre("another element"));
    EXPECT_EQ(texts(store, 4).size(), 1u) << "missing attributes read empty or 0";
    EXPECT_TRUE(log.contains("3 message(s)"));

    // The last case holds a message that would be valid, but under another root element: that name
    // matters even though the children's names do not.
    for (const char* text : {"", "not xml", "<root_message/>", "<other><item group_type=\"1\" status_type=\"1\"/></other>"}) {
        SCOPED_TRACE(text);
        root.write(kFile, text);
        CTextMessageModel broken;
        EXPECT_THAT(broken.GetItems(), IsEmpty());
        // Finding nothing usable does not count as a change, so a bad file is not overwritten just
        // because it was read.
        EXPECT_FALSE(broken.IsDirty());
    }
}

// The loader normalises blanks in attributes; the store saves the blanks
// that normalisation would change as references, so every text comes back
// as it was and the second save writes the same file.
TEST_F(TextMessageTest, BlanksSurviveSaveAndReload)
{
    // Covers blanks at both ends, runs of them, tabs, line breaks, only blanks and an empty text.
    // "x &#32; y;" is text that looks like a reference: its "&" has to be escaped, or it would
    // come back as a blank.
    const std::vector<std::string> stored = {
        "  a  b ",       "\tTab\tin the middle", "line one\nline two\r\n", "Grüße  aus   Zürich ", " ",
        "ends in a tab\t", "  \n  ",              "x &#32; y;",             "a & b \"quoted\" <c>", "",
    };
    std::string first;
    {
        CTextMessageModel store;
        int time = 100;
        for (const std::string& text : stored) {
            // Each time is one lower than the last, so the newest-first order of the box equals
            // the order of this list and the two can be compared directly.
            Item i = item(2, 1, time--, text);
            // A name with the same kinds of blanks shows that the other attributes are treated as
            // the text is.
            i.m_strFromName = " Front  desk ";
            store.AddDetailMessage(i);
        }
        // Saves directly, without the timer, so this test needs no timed().
        ASSERT_TRUE(store.SaveConfigFile());
        first = root.read(kFile);
    }
    // Blanks at the ends and in runs become references. A single blank between words stays as it
    // is, as "line one" in the next check shows.
    EXPECT_THAT(first, HasSubstr("text=\"&#32;&#32;a&#32;&#32;b&#32;\""));
    EXPECT_THAT(first, HasSubstr("text=\"line one&#10;line two&#13;&#10;\""));
    CTextMessageModel again;
    EXPECT_EQ(texts(again, 2), stored);
    for (const Item* i : again.GetItems()) {
        EXPECT_EQ(i->m_strFromName, " Front  desk ");
    }
    ASSERT_TRUE(again.SaveConfigFile());
    EXPECT_EQ(root.read(kFile), first);
}

// Files written before keep reading as they did: raw blanks are normalised.
TEST_F(TextMessageTest, OlderFilesReadAsBefore)
{
    // Raw blanks at the ends go and runs shrink to one, so "  a  b " reads as "a b". A raw tab
    // turns into a blank, but one written as &#09; stays a tab.
    root.write(kFile, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_message>\n"
                      "\t<item text=\"  a  b \" time=\"2\" group_type=\"2\" status_type=\"1\" />\n"
                      "\t<item text=\"tab\there&#09;kept\" time=\"1\" group_type=\"2\" status_type=\"1\" />\n"
                      "</root_message>\n");
    CTextMessageModel store;
    EXPECT_THAT(texts(store, 2), ElementsAre("a b", "tab here\tkept"));
}

// The loader reads a message's attributes in one pass and its numbers on its
// own: what it takes in is what looking each attribute up by name (each
// look-up starting where the one before ended) and pugixml's as_int give,
// inserted one by one, also for repeated, missing, reordered and unknown
// attributes and numbers in every form.
TEST_F(TextMessageTest, ALoadedFileGivesWhatLookupsByNameGive)
{
    // Forms on which two number readers could differ: signs, leading zeros, blanks, hex, trailing
    // letters, nothing at all, and values beyond both ends of a 32-bit int.
    const std::vector<std::string> numbers = {
        "5",          "007",        "+5",         " 7",         "-3",          "0x10",        "",
        "12abc",      "1e3",        "2147483647", "2147483648", "9999999999",  "4294967297",  "00000000001",
        "1700000000", "-2147483649", "1 ",        "\t4",        "0",           "12345678901", "0X1f",
    };
    // Different spellings of boxes 1 to 4, so the messages that test the time are stored and not
    // refused for their box.
    const std::vector<std::string> boxes = {"1", "01", " 2", "+3", "0x4", "4 ", "2", "1", "3"};
    std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_message>\n";
    const auto add = [&file](const std::string& attributes) { file += "\t<item " + attributes + " />\n"; };
    const std::string names = "from_name=\"Bob\" from_user_name=\"2001\" from_server=\"pbx.example.net\" "
                              "to_name=\"Desk\" to_user_name=\"100\" to_server=\"pbx.example.net\" ";
    // Each number is tried in three places: as the time, as the box and as the status. The index
    // in the text tells which case differs if the comparison fails.
    for (size_t i = 0; i < numbers.size(); ++i) {
        add(names + "text=\"time " + std::to_string(i) + "\" time=\"" + numbers[i] + "\" group_type=\"" +
            boxes[i % boxes.size()] + "\" status_type=\"" + (i % 2 != 0 ? "1" : "2") + "\"");
        add(names + "text=\"group " + std::to_string(i) + "\" time=\"" + std::to_string(900 - i) +
            "\" group_type=\"" + numbers[i] + "\" status_type=\"1\"");
        add(names + "text=\"status " + std::to_string(i) + "\" time=\"" + std::to_string(800 - i) +
            "\" group_type=\"1\" status_type=\"" + numbers[i] + "\"");
    }
    add("status_type=\"1\" group_type=\"2\" time=\"70\" text=\"reordered\" to_user_name=\"101\" from_name=\"Al\"");
    add("text=\"first\" time=\"60\" group_type=\"2\" status_type=\"1\" text=\"second\"");
    // The look-up of text finds "one" and moves the hint behind it, so group_type and status_type
    // are found further on, while time is found by starting again at the front.
    add("time=\"50\" text=\"one\" group_type=\"2\" text=\"two\" status_type=\"1\" text=\"three\"");
    add("from_name=\"x\" time=\"40\" from_name=\"y\" group_type=\"3\" time=\"41\" status_type=\"2\" text=\"times\"");
    add("group_type=\"2\" status_type=\"1\" group_type=\"9\" time=\"30\" text=\"boxes\"");
    // Names have to match exactly: "Time" is not "time", so the time is 20 and not 5.
    add("extra=\"1\" text=\"unknown ones\" Time=\"5\" time=\"20\" group_type=\"2\" status_type=\"2\" to=\"x\"");
    add("text=\"no numbers\"");
    add("time=\"10\" group_type=\"4\" status_type=\"1\"");
    // 52 messages for a box of 50, with times falling from 600 to 549, so the last ones meet a
    // full box in which they are older than all the rest.
    for (int i = 0; i < 52; ++i) {
        add("text=\"full " + std::to_string(i) + "\" time=\"" + std::to_string(600 - i) +
            "\" group_type=\"3\" status_type=\"2\"");
    }
    file += "\t<other text=\"another element\" group_type=\"4\" status_type=\"2\" time=\"1\" />\n</root_message>\n";
    ASSERT_EQ(file.find("&#"), std::string::npos);

    // The plain way, into a store that starts empty.
    CTextMessageModel plain;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(file.data(), file.size(), pugi::parse_default | pugi::parse_wnorm_attribute));
    for (pugi::xml_node node : doc.child("root_message").children()) {
        // Each successful look-up moves this hint forward, so the order of the calls below decides
        // which one of several equal names is taken.
        pugi::xml_attribute hint = node.first_attribute();
        Item i;
        i.m_strFromName = node.attribute("from_name", hint).as_string();
        i.m_strFromUserName = node.attribute("from_user_name", hint).as_string();
        i.m_strFromServer = node.attribute("from_server", hint).as_string();
        i.m_strToName = node.attribute("to_name", hint).as_string();
        i.m_strToUserName = node.attribute("to_user_name", hint).as_string();
        i.m_strToServer = node.attribute("to_server", hint).as_string();
        i.m_strText = node.attribute("text", hint).as_string();
        i.m_tTime = node.attribute("time", hint).as_int(0);
        i.m_iGroupType = node.attribute("group_type", hint).as_int(0);
        i.m_eStatusType = node.attribute("status_type", hint).as_int(0);
        // The result is ignored on purpose: boxes and states that the store refuses drop out here
        // just as they have to in the loader.
        plain.AddDetailMessage(i);
    }

    root.write(kFile, file);
    CTextMessageModel store;
    // Puts all ten fields in a tuple so that one comparison covers them. The calls with nullptr
    // below stand inside decltype and are never run.
    const auto fields = [](const Item* i) {
        return std::make_tuple(i->m_strFromName, i->m_strFromUserName, i->m_strFromServer, i->m_strToName,
                               i->m_strToUserName, i->m_strToServer, i->m_strText, i->m_tTime, i->m_iGroupType,
                               i->m_eStatusType);
    };
    std::vector<decltype(fields(nullptr))> loaded;
    std::vector<decltype(fields(nullptr))> expected;
    for (const Item* i : store.GetItems()) {
        loaded.push_back(fields(i));
    }
    for (const Item* i : plain.GetItems()) {
        expected.push_back(fields(i));
    }
    EXPECT_EQ(loaded, expected);
    // Keeps the comparison from passing with two nearly empty stores.
    EXPECT_GT(loaded.size(), 60u);
    EXPECT_EQ(store.GetTotalUnRead(), plain.GetTotalUnRead());

    // Spot checks that the cases are the ones meant: of a repeated name the
    // look-ups take the first after the one found before it, and a message
    // older than all of a full box replaces its oldest one.
    EXPECT_THAT(texts(store, 2), testing::IsSupersetOf({"first", "one", "reordered", "unknown ones"}));
    EXPECT_THAT(texts(store, 2), testing::Not(testing::Contains("second")));
    const std::vector<std::string> full = texts(store, 3);
    ASSERT_EQ(full.size(), 50u);
    // Position 0 is the "+3" message with time "4294967297". "full 45" to "full 48" push out the
    // four older messages in the box; "full 49", "full 50" and "full 51" then replace the last one
    // in turn, which leaves "full 47" before "full 51".
    EXPECT_EQ(full[1], "full 0");
    EXPECT_EQ(full[48], "full 47");
    EXPECT_EQ(full[49], "full 51");
}

// A file that does not parse whole: the messages before the damage are taken
// in, and the file is kept beside the new one when the store first saves.
TEST_F(TextMessageTest, ACutFileIsKeptAsideAtTheFirstSave)
{
    std::string whole;
    {
        CTextMessageModel store;
        for (int n = 1; n <= 3; ++n) {
            // Times 9, 8 and 7 put the messages in the file in the order 1, 2, 3, which the
            // searches for the cut positions need.
            store.AddDetailMessage(item(1, 2, 10 - n, "message " + std::to_string(n)));
        }
        ASSERT_TRUE(store.SaveConfigFile());
        whole = root.read(kFile);
    }
    // The first "<item" after the text of message 2 is the start of message 3.
    const size_t third = whole.find("<item", whole.find("message 2"));
    // at is the number of bytes that stay in the file, kept the number of messages that have to
    // load from them.
    struct Cut {
        const char* where;
        size_t at;
        size_t kept;
    };
    // A message counts only once its element is closed: in the second case all its attributes are
    // complete and it is still left out. A cut in the root's closing tag costs no message.
    const Cut cuts[] = {
        {"in the third message's text", whole.find("message 3") + 5, 2},
        {"after the third message's last attribute", whole.find(" />", third), 2},
        {"before the third message", third, 2},
        {"in the closing tag", whole.find("</root_message>") + 6, 3},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.where);
        const std::string damaged = whole.substr(0, cut.at);
        root.write(kFile, damaged);
        // Removes the copy from the round before, so the check below cannot pass on an old one.
        unlink(root.file(kFile + std::string(".bad")).c_str());
        // Starts before the store is made, because the load in the constructor already logs.
        platform::LogCapture log;
        {
            CTextMessageModel store;
            timed(&store);
            EXPECT_EQ(store.GetItems().size(), cut.kept);
            EXPECT_TRUE(log.contains("does not load whole"));
            EXPECT_FALSE(store.IsDirty()) << "loading changes nothing";
            EXPECT_EQ(root.read(kFile), damaged);

            // The first change since loading starts the five seconds; the save that follows sets
            // the damaged file aside and writes the new one.
            store.AddDetailMessage(item(1, 1, 20, "received"));
            platform::advanceClock(5000);
            EXPECT_FALSE(store.IsDirty());
            timed(nullptr);
        }
        EXPECT_EQ(root.read(kFile + std::string(".bad")), damaged);
        EXPECT_TRUE(log.contains("kept as /config/data/text_message_list.xml.bad"));
        CTextMessageModel after;
        // The messages that could be read and the received one are all in the new file.
        EXPECT_EQ(after.GetItems().size(), cut.kept + 1);
    }
}

// The store stays dirty after a failed write and tries again five seconds later without a new
// change, so a passing fault loses no message.
TEST_F(TextMessageTest, AFailedSaveStaysPendingAndIsTriedAgain)
{
    CTextMessageModel store;
    timed(&store);
    makeUnreadable(kFile);  // a folder where the file goes: the rename fails
    platform::LogCapture log;
    store.AddDetailMessage(item(2, 1, 1, "draft"));
    platform::advanceClock(5000);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(log.contains("could not be written"));
    // rmdir only removes an empty folder, so the placeholder in it has to go first; after that the
    // path is free for the file.
    unlink(root.file(kFile + std::string("/placeholder")).c_str());
    rmdir(root.file(kFile).c_str());
    platform::advanceClock(5000);
    EXPECT_FALSE(store.IsDirty());
    EXPECT_THAT(root.read(kFile), HasSubstr("text=\"draft\""));
    timed(nullptr);
}

// ---------------------------------------------------------------- the controller

TEST_F(TextMessageTest, AReceivedMessageEndToEnd)
{
    startLines();
    voice_Init();
    platform::runUntilIdle();
    // The instance is made before the message comes in, so that it is there to take it.
    CTextMessageController* messages = CTextMessageController::GetInstance();
    // A fixed clock makes the stored receiving time exact, for the shown text as well as for the
    // file.
    platform::setLocalTime(1700000000);
    clearSeen();
    phonetest::ReceiveTextMessage(1, "Hello there");

    EXPECT_EQ(messages->GetTotalUnRead(), 1);
    EXPECT_EQ(messages->GetAccountUnRead(1), 1);
    EXPECT_EQ(messages->GetAccountUnRead(0), 0);
    EXPECT_EQ(statusText(PHONE_STATUS_TEXT_MESSAGE), "1");
    EXPECT_THAT(notes(2637), ElementsAre(Change{1, 0}));
    EXPECT_GE(tones(), 1u);
    EXPECT_THAT(platform::journal::entriesStartingWith("MessageUI_ReceivedNewMessage"),
                ElementsAre("MessageUI_ReceivedNewMessage()"));
    TextMsgItemDetailData detail;
    // This call also marks the message as read, so the total below is 0 and the file gets status
    // 2.
    ASSERT_TRUE(messages->GetMessageDetail(&detail, kInbox, 0));
    EXPECT_EQ(detail.m_strText, "Hello there");
    EXPECT_EQ(detail.m_strFromUserName, "200");
    EXPECT_EQ(detail.m_strFromServer, "pbx.example.net");
    EXPECT_EQ(detail.m_strToUserName, "101");
    EXPECT_EQ(detail.m_strToServer, "pbx.example.net");
    EXPECT_EQ(detail.m_strTime, Setting_CallLogTime2String(1700000000, " "));
    EXPECT_EQ(messages->GetTotalUnRead(), 0);
    platform::advanceClock(5000);
    EXPECT_THAT(root.read(kFile), HasSubstr("text=\"Hello there\" time=\"1700000000\" group_type=\"1\" status_type=\"2\""));
    platform::setLocalTime(0);
}

// A block is the text followed by 1200 bytes of fixed fields. The text length comes separately and
// has to agree with the size of the block.
TEST_F(TextMessageTest, ShortOrEmptyBlocksAreRefused)
{
    startLines();
    CTextMessageController::GetInstance();
    platform::LogCapture log;
    std::vector<unsigned char> block = phonetest::TextMessageBlock("0123456789");
    struct Row {
        long length;
        size_t size;
    };
    // In order: one byte short of 10 + 1200, more text claimed than the block holds, no text, a
    // negative length, and no data at all.
    for (const Row& r : {Row{10, 1209}, Row{20, block.size()}, Row{0, block.size()}, Row{-3, block.size()}, Row{10, 0}}) {
        SCOPED_TRACE(std::to_string(r.length) + "/" + std::to_string(r.size));
        msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), 0xa0010, 1, r.length, static_cast<int>(r.size),
                             r.size > 0 ? block.data() : nullptr);
        platform::runUntilIdle();
    }
    EXPECT_EQ(CTextMessageController::GetInstance()->GetTotalUnRead(), 0);
    EXPECT_TRUE(log.contains("Text message refused"));

    // Sender fields without their NUL stay inside their 100 bytes; a NUL
    // inside the text ends it.
    std::vector<unsigned char> full(10 + 1200, 'x');
    // The ten bytes are "abc", a NUL and six more letters; the text stops at the NUL although the
    // length says 10.
    memcpy(full.data(), "abc\0defghi", 10);
    msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), 0xa0010, 7, 10, static_cast<int>(full.size()),
                         full.data());
    platform::runUntilIdle();
    TextMsgItemDetailData detail;
    ASSERT_TRUE(CTextMessageController::GetInstance()->GetMessageDetail(&detail, kInbox, 0));
    EXPECT_EQ(detail.m_strText, "abc");
    EXPECT_EQ(detail.m_strFromUserName, std::string(100, 'x'));
    EXPECT_EQ(detail.m_strToUserName, "") << "no line 7: stored with empty receiver fields";
}

// A send result does not say which message it is for. The controller matches results to sends by
// order, so each result has to use up exactly one waiting send, whether it succeeded or failed.
TEST_F(TextMessageTest, SendResultsMoveTheMessagesInSendOrder)
{
    startLines();
    CTextMessageController* messages = CTextMessageController::GetInstance();
    TextMsgSendItemData first;
    first.m_iAccountId = 0;
    first.m_strTo = "300";
    first.m_strText = "first";
    first.m_tTime = 100;
    TextMsgSendItemData second = first;
    second.m_strTo = "sip:400@other.example.net";
    second.m_strText = "second";
    second.m_tTime = 200;
    ASSERT_TRUE(messages->SendTheMessage(first));
    ASSERT_TRUE(messages->SendTheMessage(second));
    std::vector<std::string> sent;
    // The send request goes to the line's own client queue. Its data is searched as raw bytes,
    // since only the address and the text matter here.
    for (const platform::RecordedMessage& m : posted("app_sipClient0")) {
        if (m.id == 0x4000b) {
            sent.push_back(std::string(m.data.begin(), m.data.end()));
        }
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_THAT(sent[0], HasSubstr("sip:300@pbx.example.net"));
    EXPECT_THAT(sent[0], HasSubstr("first"));
    EXPECT_THAT(sent[1], HasSubstr("sip:400@other.example.net"));

    // Returns the names shown in a box, in list order. A refused action and an empty box both give
    // an empty list.
    auto box = [messages](const char* action) {
        TextMsgSimpListData page;
        std::vector<std::string> names;
        if (messages->GetMessageList(&page, action)) {
            for (const auto& row : page.m_listMessage) {
                names.push_back(row.m_strName);
            }
        }
        return names;
    };
    // The later message comes first, and names show the recipient only up to the "@".
    EXPECT_THAT(box(kOutbox), ElementsAre("sip:400", "300"));
    // The last value is the result: 0 means sent and anything else used here a failure.
    post(0xa0013, 0, 0);
    EXPECT_THAT(box(kOutbox), ElementsAre("sip:400")) << "the first one sent moves";
    EXPECT_THAT(box(kSentbox), ElementsAre("300"));
    post(0xa0013, 0, 1);
    EXPECT_THAT(box(kOutbox), ElementsAre("sip:400")) << "a failure leaves it in the outbox";
    // The failure before has used up the second send, so this success finds none waiting and
    // "sip:400" stays where it is.
    post(0xa0013, 0, 0);
    EXPECT_THAT(box(kSentbox), ElementsAre("300")) << "no send waits";

    // A recipient with "@" but no "sip:" only gains the "sip:".
    platform::clearRemoteMessages();
    second.m_strTo = "500@third.example.net";
    ASSERT_TRUE(messages->SendTheMessage(second));
    const std::vector<platform::RecordedMessage> third = posted("app_sipClient0");
    ASSERT_FALSE(third.empty());
    EXPECT_THAT(std::string(third.back().data.begin(), third.back().data.end()), HasSubstr("sip:500@third.example.net"));
    // Without the line: filed, not sent.
    second.m_iAccountId = 5;
    EXPECT_FALSE(messages->SendTheMessage(second));
    EXPECT_EQ(box(kOutbox).size(), 3u) << testing::PrintToString(box(kOutbox));
    EXPECT_GE(messages->AddDraftMessage(first), 0);
    EXPECT_THAT(box(kDraftbox), ElementsAre("300"));
}

// Removing all messages with an unknown action returns true although nothing is deleted, unlike
// the other calls; the note with the unchanged total still goes out.
TEST_F(TextMessageTest, ClickActionsConfigurationChangesAndNoStore)
{
    startLines();
    CTextMessageController* messages = CTextMessageController::GetInstance();
    phonetest::ReceiveTextMessage(0, "one");
    TextMsgSimpListData page;
    TextMsgItemDetailData detail;
    EXPECT_FALSE(messages->GetMessageList(&page, "OpenSubPage(text_message_trash)"));
    EXPECT_FALSE(messages->GetMessageDetail(&detail, "", 0));
    EXPECT_FALSE(messages->RemoveMessage("x", 0));
    clearSeen();
    EXPECT_TRUE(messages->RemoveAllMessage("x"));
    EXPECT_THAT(notes(2637), ElementsAre(Change{1, 0})) << "the status is refreshed";
    EXPECT_EQ(messages->GetTotalUnRead(), 1);

    // Group 24: lParam 0 saves at once, 1 drops memory and reads the file.
    post(0x10007, 24, 0);
    // No clock was moved, so the file comes from the configuration message and not from the
    // five-second timer.
    EXPECT_THAT(root.read(kFile), HasSubstr("text=\"one\""));
    phonetest::ReceiveTextMessage(0, "two");
    EXPECT_EQ(messages->GetTotalUnRead(), 2);
    // "two" came in after the save and is only in memory, so reading the file again drops it.
    post(0x10007, 24, 1);
    EXPECT_EQ(messages->GetTotalUnRead(), 1) << "the file's messages only";

    NS_SETTING::AccountTextMsgListData summary;
    ASSERT_TRUE(messages->GetAccountMsgList(&summary));
    ASSERT_EQ(summary.m_listData.size(), 2u) << "lines 0 and 1 only";
    EXPECT_EQ(summary.m_listData.front().m_strName, "Front desk");
    EXPECT_EQ(summary.m_listData.front().m_nUnReadCount, 1);
    std::list<CAccount> lines;
    ASSERT_TRUE(messages->GetAccountList(&lines));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(messages->GetAccountList(nullptr));

    CTextMessageController::ReleaseInstance();
    EXPECT_EQ(Setting_GetTotalUnReadMessage(), 1) << "made again from the file";
    messages = CTextMessageController::GetInstance();
    // After this the controller has no store, and the calls below answer without one: 0 unread,
    // position -1 and a failed send. AddDraftMessage gives 0 here, so that value alone does not
    // prove that a draft was filed.
    messages->MyFinal();
    EXPECT_EQ(messages->GetTotalUnRead(), 0);
    EXPECT_EQ(messages->GetFirstUnReadInMessageIndex(), -1);
    EXPECT_FALSE(messages->SendTheMessage(TextMsgSendItemData()));
    EXPECT_EQ(messages->AddDraftMessage(TextMsgSendItemData()), 0);
}

}  // namespace
