// Messages of other processes: voice mail, line-state queries and file,
// server changes; hot-desking empty and automatic line 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Backlight/backlight_api.h"
#include "config/configParser.h"
#include "lines_fixture.h"
#include "platform/log_capture.h"
#include "qel/registry.h"

namespace {

using linestest::LinesTest;
using linestest::Note;

const unsigned kVoice = ACCOUNT_VOICE_MAIL_CHANGED;

// The SIP side's voice-mail record: the old (read) count at byte 4.
struct VoiceMailRecord {
    // Pushes the count to byte 4. It is filled with 0xFFFFFFFF below, so a reader starting at byte
    // 0 would give a wrong count at once.
    uint32_t reserved;
    uint32_t oldCount;
};

class LineMessagesTest : public LinesTest {
protected:
    // The line id travels in wParam and the new count in lParam; just the old count needs the
    // record.
    void voiceMail(int id, int newCount, int oldCount)
    {
        VoiceMailRecord r{0xFFFFFFFFu, static_cast<uint32_t>(oldCount)};
        post(0xa000f, static_cast<QEL_WPARAM>(id), newCount, &r, sizeof(r));
    }
    // Keeps the voice-mail notes in their order and drops the state notes, so that the tests can
    // compare whole lists.
    std::vector<Note> voiceNotes()
    {
        std::vector<Note> out;
        for (const Note& n : lineNotes()) {
            if (n.id == kVoice) {
                out.push_back(n);
            }
        }
        return out;
    }
};

// Follows the counts of two lines through a series of messages, each check starting from the
// counts the one before left.
TEST_F(LineMessagesTest, VoiceMailCounts)
{
    writeLine(0);
    writeLine(1);
    start();
    report(0, 2);
    report(1, 2);
    // Registering the lines leaves notes of its own, which would mix with those checked below.
    clearSeen();

    voiceMail(1, 3, 2);
    CAccount* line1 = mgr()->GetAccountByAccountId(1);
    EXPECT_EQ(line1->GetUnReadVoiceMailCount(), 3u);
    EXPECT_EQ(line1->GetReadedVoiceMailCount(), 2u);
    EXPECT_EQ(mgr()->GetLastVMailAccountId(), 1);
    // Voice-mail notes are laid out differently from state notes: wParam says whether unread mail
    // waits on any line, and lParam is the line the message was for.
    EXPECT_EQ(voiceNotes(), (std::vector<Note>{{kVoice, 1, 1}}));

    // "AlertVoiceMail" on: unchanged counts announce nothing.
    clearSeen();
    voiceMail(1, 3, 2);
    EXPECT_TRUE(voiceNotes().empty());
    configParser_SetConfigInt("AlertVoiceMail", 0);
    // The same counts for the third time: with the setting off they are announced although nothing
    // changed.
    voiceMail(1, 3, 2);
    EXPECT_EQ(voiceNotes().size(), 1u);

    // Line 0 has none, line 1 still has some: unread mail is waiting.
    clearSeen();
    voiceMail(0, 0, 0);
    EXPECT_EQ(voiceNotes(), (std::vector<Note>{{kVoice, 1, 0}}));

    // Without a record the old count is 0; a short record is refused.
    voiceMail(1, 0, 0);
    post(0xa000f, 1, 4);
    EXPECT_EQ(line1->GetReadedVoiceMailCount(), 0u);
    EXPECT_EQ(line1->GetUnReadVoiceMailCount(), 4u);
    platform::LogCapture log;
    const char shortRecord[3] = {1, 2, 3};
    // Three bytes are fewer than the record's 8, so the whole message is dropped: the new count of
    // 9 is not taken over either, and 4 stays.
    post(0xa000f, 1, 9, shortRecord, sizeof(shortRecord));
    EXPECT_EQ(line1->GetUnReadVoiceMailCount(), 4u);
    EXPECT_TRUE(log.contains("refused"));

    // Unknown or disabled lines: ignored.
    clearSeen();
    voiceMail(5, 1, 0);
    EXPECT_TRUE(voiceNotes().empty());
}

// The state file and the query message must tell the same story, one for all lines at once and one
// by id.
TEST_F(LineMessagesTest, LineStateFileAndQuery)
{
    writeLine(0);
    writeLine(1);
    writeLine(2);
    setLine(1, "AccountEnable", 0);
    start();
    report(0, 2);
    report(2, 3);
    EXPECT_EQ(stateFile(), "5,0,3");

    QEL_THREAD_HANDLE main = msgGetThreadByName("app_phoneCore");
    // The message is sent, not posted, because the state comes back as its return value. An id
    // without a line gives -1, which is no state.
    EXPECT_EQ(msgSendMsgToThread(main, 0x30006, 0, 0), 5);
    EXPECT_EQ(msgSendMsgToThread(main, 0x30006, 2, 0), 3);
    EXPECT_EQ(msgSendMsgToThread(main, 0x30006, 6, 0), -1);

    // Lines 0 and 2 only: id 1 has no line, line 2 lies past the count.
    mgr()->EraseAccountById(1);
    EXPECT_EQ(stateFile(), "5,");
}

// A new server from the SIP side has to reach the look-ups by server, by full name, by name and
// server, and by user info, or later calls would not find their line.
TEST_F(LineMessagesTest, ServerChangeFromTheSipSide)
{
    writeLine(0);
    start();
    const std::string host = "new.example.net";
    // The size counts the ending NUL too, hence the + 1.
    post(0xa002c, 0, 0, host.c_str(), static_cast<int>(host.size() + 1));
    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetServerName(), host);
    EXPECT_EQ(mgr()->GetAccountByServerName("new.example.net"), mgr()->GetAccountByAccountId(0));
    EXPECT_EQ(mgr()->GetAccountByFullName("100@new.example.net"), mgr()->GetAccountByAccountId(0));
    EXPECT_EQ(mgr()->GetAccountBySIPName("100", "new.example.net"), mgr()->GetAccountByAccountId(0));
    // The user name fits but the server doesn't, so a server that is given must match as well.
    EXPECT_EQ(mgr()->GetAccountBySIPName("100", "old.example.net"), nullptr);
    // An empty name matches no line, although a null server accepts any.
    EXPECT_EQ(mgr()->GetAccountBySIPName("", nullptr), nullptr);

    sipua_user_info_t who;
    sipua_FillUserInfo(who, "Alice", "100", "new.example.net");
    EXPECT_EQ(mgr()->GetAccountByUserInfo(&who), mgr()->GetAccountByAccountId(0));

    post(0xa002c, 0, 0);  // no host: ignored
    post(0xa002c, 3, 0, host.c_str(), static_cast<int>(host.size() + 1));
    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetServerName(), host);
}

TEST_F(LineMessagesTest, BacklightFollowsTheUsableLines)
{
    // Set up before start(), as the event is already expected to be active right after loading.
    backlight_Init();
    writeLine(0);
    start();
    EXPECT_TRUE(backlight_IsEventActive(BACK_LIGHT_ACCOUNT));
    report(0, 2);
    EXPECT_FALSE(backlight_IsEventActive(BACK_LIGHT_ACCOUNT));
    report(0, 3);
    EXPECT_TRUE(backlight_IsEventActive(BACK_LIGHT_ACCOUNT));
    backlight_UnInit();
}

TEST_F(LineMessagesTest, EmptyForHotDeskingReloadsOnce)
{
    for (int id = 0; id < 7; ++id) {
        writeLine(id, "sip.example.net", "backup.example.net");
        setLine(id, "AccountPassword", "pw");
    }
    configParser_SetConfigInt("HotDeskingSipServer", 1);
    configParser_SetConfigInt("HotDeskingOutbound", 1);
    setLine(0, "AccountIsHotDeskAccount", 1);
    start();
    // Opened after start(), so the loads made there don't count as reloads.
    platform::LogCapture log;
    mgr()->EmptyAllAccount();
    // The reloads come from messages that EmptyAllAccount leaves in the queue; without running
    // them the lines would still show their old state.
    platform::runUntilIdle();

    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(id);
        auto key = [id](const char* k) { return configParser_GetAccountConfigName(k, id); };
        EXPECT_EQ(configParser_GetConfigInt(key("AccountEnable").c_str()), 0);
        EXPECT_EQ(configParser_GetConfigString(key("AccountUserName").c_str()), "");
        EXPECT_EQ(configParser_GetConfigString(key("AccountPassword").c_str()), "");
        const std::string file = "/config/user/voip/sipAccount" + std::to_string(id) + ".cfg";
        // The default "?" separates two cases: an empty result means that the entry is there and
        // blank, a missing one would give "?".
        EXPECT_EQ(QEL_SubClass::qelGetRegistryString(file.c_str(), "sipserver1", "server", "?"), "");
        EXPECT_EQ(QEL_SubClass::qelGetRegistryString(file.c_str(), "sipserver2", "server", "?"), "");
        EXPECT_EQ(QEL_SubClass::qelGetRegistryString(file.c_str(), "outboundProxy1", "server", "?"), "");
        EXPECT_EQ(state(id), LS_DISABLE);
    }
    EXPECT_EQ(configParser_GetConfigInt(configParser_GetAccountConfigName("AccountIsHotDeskAccount", 0).c_str()), 0);
    // Line 6 is not part of the hot-desking set.
    EXPECT_EQ(configParser_GetConfigString(configParser_GetAccountConfigName("AccountUserName", 6).c_str()), "106");
    EXPECT_EQ(state(6), LS_REGISTERING);

    // One change message per line, reaching the peers and this process once.
    const auto toPeer = platform::remoteMessages("app_sipClient3");
    int changes = 0;
    for (const auto& m : toPeer) {
        // Counts just the change messages for lines, as the peer may be sent others too. Six are
        // expected at this one peer, one for each emptied line.
        changes += m.id == 0x10007u && m.wParam == 3u ? 1 : 0;
    }
    EXPECT_EQ(changes, 6);
    const std::string all = log.all();
    for (int id = 0; id < 6; ++id) {
        const std::string reload = "LoadLineAccountById(" + std::to_string(id) + ")";
        size_t first = all.find(reload);
        ASSERT_NE(first, std::string::npos) << id;
        // Searches on from just behind the first match, so any further hit is a second load. The
        // closing bracket in the text keeps one id from matching the start of a longer one.
        EXPECT_EQ(all.find(reload, first + 1), std::string::npos) << "line " << id << " reloaded twice";
    }
}

// The prefix from the settings is put in front of an identifier, replacing the "100" that
// writeLine(0) stored. The result also goes to the store as the register name, and the switch
// turns itself off, so the next start keeps the name instead of making it again.
TEST_F(LineMessagesTest, AutomaticLineZero)
{
    writeLine(0);
    configParser_SetConfigInt("EnableAutoSetAccount", 1);
    configParser_SetConfigString("AutoConfigAccountPrefix", "auto");
    start();
    EXPECT_EQ(mgr()->GetAccountByAccountId(0)->GetUserName(), "auto001565A1B2C3");
    EXPECT_EQ(configParser_GetConfigString(configParser_GetAccountConfigName("AccountRegisterName", 0).c_str()),
              "auto001565A1B2C3");
    EXPECT_EQ(configParser_GetConfigInt("EnableAutoSetAccount"), 0);
}

TEST_F(LineMessagesTest, OtherConfigurationGroupsAreNotOurs)
{
    writeLine(0);
    start();
    platform::LogCapture log;
    post(0x10007, 11, 0);
    EXPECT_FALSE(log.contains("LoadLineAccountById"));
}

}  // namespace
