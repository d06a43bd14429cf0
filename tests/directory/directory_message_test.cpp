// The directory's handlers of configuration changes and timer expiries,
// driven by synchronous sends to the main queue: replies, notifications,
// menu titles, the exchange requests, no network, a reload running.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include "Directory/ContactRemoteModel.h"
#include "Directory/DirectoryMessage.h"
#include "Directory/DirectoryShortcut.h"
#include "Directory/directory_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "ui/framework.h"
#include "xport_fixture.h"

using NS_DIRECTORY::CContactGeneralModel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace dirtest {
namespace {

// The start of a journal entry up to the title. The tests add the quoted title and the closing
// bracket, so a changed page name fails them as well as a changed title.
const char* const kRemoteTitle = "CMenuTitleManager::SetTitle(\"OpenDirectoryPage(remote_contact_list.xml)\", ";
const char* const kBroadSoftTitle =
    "CMenuTitleManager::SetTitle(\"OpenDirectoryPage(broadsoft_contact_list.xml)\", ";

// Registers the directory's handlers as the program does and then talks to them through the main
// queue. A test sends a change with Send() and reads the reply, the notifications and the journal,
// which are cleared at different moments: the notifications by each Send(), the journal only where
// a test does so.
class DirectoryMessageTest : public XPortTest {
protected:
    void SetUp() override
    {
        XPortTest::SetUp();
        EXPECT_EQ(Directory_RegisterMessage(), 1);
        platform::journal::clear();
    }
    void TearDown() override
    {
        // The handlers go before the base teardown releases the model, so that a message still
        // queued cannot reach them and create it again.
        QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED,
                                          &NS_DIRECTORY::OnDirectoryMessage);
        QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, &NS_DIRECTORY::OnTimerOut);
        // Put back for the tests to come, as one test runs without the menu screens.
        platform::ui::setMenuTitleManagerPresent(true);
        XPortTest::TearDown();
        // ReleaseAll() does not cover these two singletons, and the handlers may have created
        // them.
        NS_DIRECTORY::CContactRemoteModel::ReleaseInstance();
        NS_DIRECTORY::CDirectoryShortcut::ReleaseInstance();
    }
    // Sends the configuration change and gives the reply.
    static int Send(int group, long lParam = 0)
    {
        // Cleared before the send, so that Count() afterwards speaks of this one change. Two
        // counts that belong together have to be read before the next Send().
        platform::clearNotifications();
        return msgSendMsgToThread(platform::mainQueue(), CONFIG_MSG_BCAST_CHANGED, group, lParam);
    }
    void SetNetwork(bool ready) const
    {
        // The file is read anew at each question, as the helper test at the end shows, so a test
        // can switch the network between two sends.
        root.write("/config/system/device.ini", std::string("[net]\nnetwork_ready = ") + (ready ? "1" : "0") + "\n");
    }
    static std::vector<std::string> Titles() { return platform::journal::entriesStartingWith("CMenuTitleManager"); }
    static int Count(unsigned int id) { return platform::notificationCount(id); }
};

TEST_F(DirectoryMessageTest, SimpleGroups)
{
    StartWith("", "");
    const struct {
        int group;
        int reply;
        int shortcuts;  // 1721
        int contacts;   // 1720
    } cases[] = {
        {35, 0, 1, 0}, {52, 0, 1, 0}, {56, 0, 1, 0}, {50, 0, 0, 1}, {99, 0, 0, 0}, {0, 0, 0, 0},
    };
    // The reply is 0 for the known groups and for 99 and 0 alike, so the notifications are the
    // only sign that a change was handled.
    for (const auto& c : cases) {
        EXPECT_EQ(Send(c.group), c.reply) << c.group;
        EXPECT_EQ(Count(1721), c.shortcuts) << c.group;
        EXPECT_EQ(Count(1720), c.contacts) << c.group;
        EXPECT_EQ(Count(1821) + Count(1921), 0) << c.group;
    }
    EXPECT_THAT(Titles(), IsEmpty());
}

TEST_F(DirectoryMessageTest, ReloadOfTheContactFiles)
{
    WriteGroups(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist"));
    WriteContacts(ContactXml("Ann", 0));
    EXPECT_EQ(Send(8), 1) << "the model is made when missing";
    CContactGeneralModel* model = CContactGeneralModel::PeekInstance();
    ASSERT_NE(model, nullptr);
    // Still set, because the end of the reload is taken in on the main queue, which has not been
    // run since. The refusal below depends on this.
    EXPECT_TRUE(model->IsReloadGroupAndItemByHttp());
    EXPECT_THAT(root.read("/tmp/contact_update_mark.ini"), HasSubstr("3"));

    // An exchange request waits for the reload: nothing happens, the file stays.
    WriteExchange(Xml("<root_contact><contact display_name=\"Zed\"/></root_contact>"));
    platform::LogCapture log;
    EXPECT_EQ(Send(46, 0), 12);
    // Group 46 is 0x2e in the log.
    EXPECT_TRUE(log.contains("message(0x10007), wparam(0x2e), lparam(0x0)\n"));
    EXPECT_TRUE(log.contains("Directory:refObj.lResult: 12\n"));
    // The check comes before the second send on purpose: the same capture goes on, and there the
    // line has to appear.
    EXPECT_FALSE(log.contains("begin to xport"));
    EXPECT_EQ(Count(1720), 0);
    EXPECT_TRUE(ExchangeExists());
    ASSERT_TRUE(platform::pumpUntil([model] { return !model->IsReloadGroupAndItemByHttp(); }, 20000));
    EXPECT_THAT(Contacts(), ElementsAre("Ann:0"));

    // The same request as before, now with the reload over. Zed has no group in the exchange file
    // and lands in group 0, and Ann goes because request 0 replaces the contacts.
    EXPECT_EQ(Send(46, 0), 0);
    EXPECT_TRUE(log.contains("Local contact: begin to xport contact. (0)\n"));
    EXPECT_TRUE(log.contains("Local contact: imported result (0)\n"));
    EXPECT_GE(Count(1720), 1);
    EXPECT_THAT(Contacts(), ElementsAre("Zed:0"));
    EXPECT_FALSE(ExchangeExists());
}

TEST_F(DirectoryMessageTest, ExchangeRequests)
{
    std::string many;
    // One more than the blacklist takes: 30 fill it, as the browsing test of the full blacklist
    // shows.
    for (int i = 0; i < 31; ++i) {
        many += "<contact group_id_name=\"Blacklist\" display_name=\"B" + std::to_string(i) + "\"/>";
    }
    StartWith(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist") + GroupXml(2, "Family"),
              ContactXml("Ann", 2));
    const std::string file = Xml("<root_contact><contact display_name=\"Zed\" group_id_name=\"Family\"/>"
                                 "<contact display_name=\"Ann\"/></root_contact>");
    // The order matters, as each case starts from the contacts the one before it left. Append
    // finds Ann in group 2 and keeps her there, though the file names no group for her. Import
    // drops the old contacts first, so the same file puts Ann into group 0. The refused import
    // leaves Kim from the insert in place, and the last four cases keep Ann and Zed because they
    // change nothing.
    const struct {
        const char* what;
        long lParam;
        std::string content;  // empty: no file
        int reply;
        std::vector<std::string> contacts;
    } cases[] = {
        {"append keeps", 2, file, 0, {"Ann:2", "Zed:2"}},
        {"import replaces", 0, file, 0, {"Ann:0", "Zed:2"}},  // Family made again by Zed,
        {"insert replaces", 3, Xml("<root_contact><contact display_name=\"Kim\"/></root_contact>"), 0, {"Kim:0"}},
        {"checked import refuses", 4, Xml("<root_contact>" + many + "</root_contact>"), 4, {"Kim:0"}},
        {"checked import", 4, file, 0, {"Ann:0", "Zed:2"}},
        {"no file", 0, "", 1, {"Ann:0", "Zed:2"}},
        {"not a contact file", 2, "<a/>", 1, {"Ann:0", "Zed:2"}},
        {"unknown request", 7, file, 1, {"Ann:0", "Zed:2"}},
        {"negative request", -1, file, 1, {"Ann:0", "Zed:2"}},
    };
    for (const auto& c : cases) {
        if (!c.content.empty()) {
            WriteExchange(c.content);
        }
        EXPECT_EQ(Send(46, c.lParam), c.reply) << c.what;
        // The contacts come back ordered by name: the file has Zed before Ann.
        EXPECT_EQ(Contacts(), c.contacts) << c.what;
        if (c.reply == 0) {
            EXPECT_GE(Count(1720), 1) << c.what;
        } else {
            EXPECT_EQ(Count(1720), 0) << c.what;
        }
        // Requests 0 to 4 use up the file even when they fail, so a bad file is not taken again.
        // For the unknown requests nothing is demanded here.
        if (c.lParam >= 0 && c.lParam <= 4) {
            EXPECT_FALSE(ExchangeExists()) << c.what;
        }
        root.write(kExchange, "");
        // The next case must start without an exchange file, above all the one that tests its
        // absence.
        unlink(root.file(kExchange).c_str());
    }

    // Export writes the file, the export result goes back.
    EXPECT_EQ(Send(46, 1), 0);
    EXPECT_EQ(Count(1720), 1);
    EXPECT_THAT(root.read(kExchange), HasSubstr("<contact display_name=\"Zed\""));
    unlink(root.file(kExchange).c_str());
    // A directory in the place of the file makes the write fail whatever rights the test runs
    // with.
    ASSERT_EQ(mkdir(root.file(kExchange).c_str(), 0755), 0);
    EXPECT_EQ(Send(46, 1), 1) << "a file that cannot be written";
    EXPECT_EQ(Count(1720), 0);
}

TEST_F(DirectoryMessageTest, RemotePhonebook)
{
    EXPECT_EQ(Send(47, 0), 1);
    EXPECT_THAT(Titles(), ElementsAre(std::string(kRemoteTitle) + "\"Remote DIR\")"));
    // Request 0 reads the phonebook settings anew, so the screens and the shortcuts both have to
    // hear of it.
    EXPECT_EQ(Count(1821), 1);
    EXPECT_EQ(Count(1721), 1);
    EXPECT_THAT(platform::journal::entries(), testing::Contains("CContactRemoteModel::ReloadConfigure()"));

    platform::journal::clear();
    EXPECT_EQ(Send(47, 1), 0);
    EXPECT_THAT(platform::journal::entries(), ElementsAre("CContactRemoteModel::ProcessAutoUpdate()"));
    EXPECT_EQ(Count(1821) + Count(1721), 0);
    // The journal is not cleared in between: the single entry is still that of request 1, which
    // shows that request 2 added none.
    EXPECT_EQ(Send(47, 2), 0);
    EXPECT_THAT(platform::journal::entries(), ElementsAre("CContactRemoteModel::ProcessAutoUpdate()"));

    // Without the menu screens no title is set; the rest stays.
    platform::ui::setMenuTitleManagerPresent(false);
    platform::journal::clear();
    EXPECT_EQ(Send(47, 0), 1);
    EXPECT_THAT(Titles(), IsEmpty());
    EXPECT_EQ(Count(1821), 1);
}

TEST_F(DirectoryMessageTest, ServerDirectory)
{
    for (int group : {49, 55}) {
        SetNetwork(false);
        platform::journal::clear();
        // Without a network the reload is refused with -14. The screens are told at once through
        // 1921, since no later answer will do it; the title is set all the same.
        EXPECT_EQ(Send(group), -14) << group;
        EXPECT_EQ(Count(1921), 1) << group;
        EXPECT_THAT(Titles(), ElementsAre(std::string(kBroadSoftTitle) + "\"BroadSoft PhoneBook\")"));
        SetNetwork(true);
        EXPECT_EQ(Send(group), 0) << group;
        // With a network nothing has been announced when the send returns.
        EXPECT_EQ(Count(1921), 0) << group;
    }

    // 54 clears the custom list first, also when the reload is refused.
    configParser_SetConfigString("BsftCustomListUse", "1,2");
    SetNetwork(false);
    EXPECT_EQ(Send(54), -14);
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListUse"), "");
    EXPECT_EQ(Count(1921), 1);
    // Filled again with another value, because the first send has emptied it; otherwise the second
    // check would pass without the handler doing anything.
    configParser_SetConfigString("BsftCustomListUse", "3");
    SetNetwork(true);
    EXPECT_EQ(Send(54), 0);
    EXPECT_EQ(configParser_GetConfigString("BsftCustomListUse"), "");
    EXPECT_EQ(Count(1921), 0);
}

TEST_F(DirectoryMessageTest, SaveTimer)
{
    QEL_MsgQueueHelper::msgObject other(CONFIG_MSG_BCAST_CHANGED, 83179, 0);
    // The id in wParam is that of the save timer, so the refusal comes from the message number
    // alone.
    EXPECT_EQ(NS_DIRECTORY::OnTimerOut(other), -1);
    QEL_MsgQueueHelper::msgObject timer(TM_TIMER, 83179, 0);
    EXPECT_EQ(NS_DIRECTORY::OnTimerOut(timer), -1) << "no model";
    // An expiry without a model must not create one, unlike the reload by change 8: there would be
    // nothing to save.
    EXPECT_EQ(CContactGeneralModel::PeekInstance(), nullptr);

    StartWith(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist"), ContactXml("Ann", 0));
    EXPECT_EQ(NS_DIRECTORY::OnTimerOut(timer), 0);
    QEL_MsgQueueHelper::msgObject foreign(TM_TIMER, 4711, 0);
    EXPECT_EQ(NS_DIRECTORY::OnTimerOut(foreign), -1);

    // The contacts cannot be written: only the group save claims the expiry.
    unlink(root.file("/config/data/contact_list.xml").c_str());
    // A directory in the file's place makes the save fail again and again until it is removed.
    ASSERT_EQ(mkdir(root.file("/config/data/contact_list.xml").c_str(), 0755), 0);
    EXPECT_GE(Model()->AddContact(Contact("Bob")), 0) << "added, the save failed";
    // The mark is what carries the unsaved contact over to the retry. AddContact reports success
    // for the model alone, so its result says nothing about the file.
    EXPECT_TRUE(Model()->MyGetContactDirty());
    EXPECT_EQ(NS_DIRECTORY::OnTimerOut(timer), -1);

    // Once the file can be written the registered handler saves at the retry.
    rmdir(root.file("/config/data/contact_list.xml").c_str());
    // Moves the clock far enough for the pending timer to expire. This time the handler is reached
    // through its registration and not by a direct call.
    platform::advanceClock(5000);
    EXPECT_FALSE(Model()->MyGetContactDirty());
    EXPECT_THAT(ContactFile(), HasSubstr("Bob"));
}

TEST_F(DirectoryMessageTest, ReloadOfTheConfigurationFiles)
{
    StartWith(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist"), ContactXml("Ann", 0));
    WriteGroups(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist") + GroupXml(2, "Team"));
    WriteContacts(ContactXml("Bob", 2));
    EXPECT_EQ(Directory_ReloadConfigureFile(), 1);
    // This reload is done when the call returns, so the new contacts can be read without running
    // the queue.
    EXPECT_THAT(Contacts(), ElementsAre("Bob:2"));
    // Well-formed XML, but with a root element that is not the one of a contact list.
    root.write("/config/data/contact_list.xml", "<other/>");
    EXPECT_EQ(Directory_ReloadConfigureFile(), 0) << "the contact file cannot be read";
}

TEST(DirectoryHelpers, IntToStringAndNetwork)
{
    EXPECT_EQ(NS_DIRECTORY::IntToString(0), "0");
    EXPECT_EQ(NS_DIRECTORY::IntToString(-14), "-14");
    EXPECT_EQ(NS_DIRECTORY::IntToString(2147483647), "2147483647");
    // Written as a difference because 2147483648 does not fit an int. The lowest value has no
    // positive counterpart, so a conversion that only turns the sign round would overflow.
    EXPECT_EQ(NS_DIRECTORY::IntToString(-2147483647 - 1), "-2147483648");
    // A plain TEST has no fixture, so it brings its own root for the settings file.
    phonetest::TestRoot root;
    root.write("/config/system/device.ini", "[net]\nnetwork_ready = 0\n");
    EXPECT_FALSE(NS_DIRECTORY::IsNetworkConnected());
    root.write("/config/system/device.ini", "[net]\nnetwork_ready = 1\n");
    EXPECT_TRUE(NS_DIRECTORY::IsNetworkConnected());
}

}  // namespace
}  // namespace dirtest
