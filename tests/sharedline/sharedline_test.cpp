// The shared line: appearance states from the server's status texts, the
// free appearance, seizing and releasing, the line-key lamps, the
// shared-calls menu, line state changes and park notifications, with the
// real lines, keys and talk logic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "Account/SipClientRequest.h"
#include "BroadSoftSCA/SCAManager.h"
#include "BroadSoftSCA/bssca_api.h"
#include "BroadSoftSCA/sca_api.h"
#include "BroadSoftSCA/sca_testing.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "platform/log_capture.h"
#include "sharedline/sca_feed.h"
#include "talk/call_flow.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using scatest::feed;
using scatest::statusText;

class SharedLineTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because everything below runs on the phone it sets up;
        // TearDown goes the other way round and drops the shared-line state before the base is
        // taken down.
        callflow::CallFlowTest::SetUp();
        setType(0, 1);
        sca_testing::Reset();
        bsSCA_Init();
        // Forgets what the set-up itself sent or drew, so that seizes(), screens() and
        // lineKeyLamp() report just what the test causes.
        clearSeen();
    }
    void TearDown() override
    {
        sca_testing::Reset();
        callflow::CallFlowTest::TearDown();
    }
    static void setType(int line, int type)
    {
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountBLAType", line).c_str(), type);
    }
    // Null for a line that has no state records, which some tests check for directly.
    static CSCAStatusManager* states(int line) { return CSCAManager::GetInstance().GetManagerByAccount(line); }
    // Appearance indexes in the order of the line's list, so ElementsAre checks the order as well.
    // The records pointer is used without a check: call this only for a line that has state
    // records.
    static std::vector<int> listed(int line)
    {
        std::vector<int> indexes;
        for (const SCA_Info* info : *states(line)->GetList()) {
            indexes.push_back(info->iIndex);
        }
        return indexes;
    }
    std::vector<std::string> seizes()
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == SIP_REQ_SCA_SEIZE) {
                std::string text(m.data.begin(), m.data.end());
                // The closing NUL belongs to the message, so it is made visible as '~' instead of
                // being dropped: "51 1 ~" is an empty text with its terminator, and a message
                // without one would compare unequal. The empty check comes first because back()
                // needs at least one character.
                if (!text.empty() && text.back() == '\0') {
                    text.back() = '~';
                }
                out.push_back(std::to_string(m.wParam) + " " + std::to_string(m.lParam) + " " + text);
            }
        }
        return out;
    }
};

TEST_F(SharedLineTest, ThreeAppearancesListFreeAndLight)
{
    callflow::LineKeys keys{root};
    keys.load("<item type=\"15\"><itemdata line=\"0\" /></item>\n");
    clearSeen();
    feed(0, statusText({{1, "active"}, {2, "idle"}, {3, "held"}}));
    // Idle appearance 2 is missing from the list but is the one offered as free.
    EXPECT_THAT(listed(0), ElementsAre(1, 3));
    EXPECT_EQ(2, bsSCA_GetFirstFreeIndex(0));
    // Held (priority 6) beats active (7): the free key shows held's code 7.
    EXPECT_EQ(9, CSCAManager::GetInstance().GetCurrentSCAStatus(0));
    EXPECT_EQ(7, states(0)->GetLightTypeByStatus(false, 9));
    EXPECT_THAT(lineKeyLamp(0), HasSubstr("dsskeyUI_TurnOnLight(0,")) << lineKeyLamp(0);
    // The next text stands alone: what it leaves out is free.
    feed(0, statusText({{2, "alerting"}}));
    EXPECT_THAT(listed(0), ElementsAre(2));
    EXPECT_EQ(1, bsSCA_GetFirstFreeIndex(0));
    // Appearance 3 was held a moment ago; being left out of the new text makes it 4 (free), not
    // 13, since the array still covers it.
    EXPECT_EQ(4, CSCAManager::GetInstance().GetStatusByIndex(3, 0));
}

TEST_F(SharedLineTest, TheArrayGrowsInStepsUpToItsLimit)
{
    std::vector<std::pair<int, std::string>> busy;
    for (int i = 1; i <= 25; ++i) {
        busy.push_back({i, "active"});
    }
    feed(0, statusText(busy));
    EXPECT_EQ(8, CSCAManager::GetInstance().GetStatusByIndex(25, 0));
    // Must be asked before the next line. With 25 appearances busy, index 26 lies outside the
    // array and reads 13; looking for a free appearance then grows the array to 50 and hands out
    // 26.
    EXPECT_EQ(13, CSCAManager::GetInstance().GetStatusByIndex(26, 0));
    EXPECT_EQ(26, bsSCA_GetFirstFreeIndex(0));
    EXPECT_EQ(50, states(0)->GetAppearanceNum());

    feed(0, statusText({{1, "idle"}, {30, "held"}}));
    // A text with fewer busy appearances does not shrink the array, and index 30 fits without
    // another step.
    EXPECT_EQ(50, states(0)->GetAppearanceNum());
    EXPECT_EQ(9, CSCAManager::GetInstance().GetStatusByIndex(30, 0));

    // Every one of the most appearances busy: none is free, and the array
    // does not grow past them.
    busy.clear();
    for (int i = 1; i <= kMaxAppearances; ++i) {
        busy.push_back({i, "active"});
    }
    feed(0, statusText(busy));
    EXPECT_EQ(kMaxAppearances, states(0)->GetAppearanceNum());
    // 0 means that no appearance is free; real indexes start at 1. The size is checked again
    // afterwards because this search is what grew the array from 25 to 50 above.
    EXPECT_EQ(0, bsSCA_GetFirstFreeIndex(0));
    EXPECT_EQ(kMaxAppearances, states(0)->GetAppearanceNum());
}

TEST_F(SharedLineTest, EntriesThatDoNotCount)
{
    struct Case {
        const char* what;
        std::string text;
        int freeIndex;          // bsSCA_GetFirstFreeIndex after the text
        std::vector<int> list;  // listed appearances
    };
    const std::string a = "sip:100@pbx.example.net";
    // The expected free index tells the cases apart. An unusable index costs just its own entry,
    // so idle appearance 1 is still offered (1). An unknown state word on appearance 1 leaves
    // nothing to offer (0), although appearance 2 is given as idle. The last row has the same
    // shape with a known word and gives 2, which shows that the word made the difference.
    const Case cases[] = {
        {"state word in another case", statusText({{1, "Active"}, {2, "idle"}}), 0, {}},
        {"state word with a comma", statusText({{1, "active,"}, {2, "idle"}}), 0, {}},
        {"index far too big", statusText({{1, "idle"}, {2000000000, "held"}}), 1, {}},
        {"index above the limit", statusText({{1, "idle"}, {251, "held"}}), 1, {}},
        {"negative index", statusText({{1, "idle"}}) + a + ";appearance-index=-3;appearance-state=held", 1, {}},
        {"index without digits", statusText({{1, "idle"}}) + a + ";appearance-index=;appearance-state=held", 1, {}},
        {"no separator", "appearance-index=1", 0, {}},
        {"leading separator", ";appearance-index=1;appearance-state=held", 2, {1}},
        {"known again", statusText({{1, "held"}, {2, "idle"}}), 2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh records; otherwise a free index or a listed appearance could
        // be left over from the text before.
        sca_testing::Reset();
        bsSCA_Init();
        feed(0, c.text);
        EXPECT_EQ(c.freeIndex, bsSCA_GetFirstFreeIndex(0));
        EXPECT_EQ(c.list, listed(0));
        EXPECT_LE(states(0)->GetAppearanceNum(), kMaxAppearances);
    }
}

// One entry read piece by piece as the text describes it: each piece is
// searched for the address, then the index, then the state parameter.
SCA_Info ReadEntryByPieces(const std::string& entry)
{
    SCA_Info info;
    // The names an entry keeps when it carries no readable address. They have to match what
    // ParseOneStatus leaves, because the test compares both fields even for entries without an
    // address.
    info.strDisplayName = "Unknown";
    info.strURI = "Unknown";
    // The bound is <= so that an empty entry, or the empty piece after a trailing ';', still gets
    // its turn. The last piece ends at size(), which sets start to size() + 1 and stops the loop.
    for (size_t start = 0; start <= entry.size();) {
        size_t end = entry.find(';', start);
        end = end == std::string::npos ? entry.size() : end;
        const std::string piece = entry.substr(start, end - start);
        size_t at;
        // One piece yields one value, and the order of the searches decides which.
        // "appearance-index=4appearance-state=active" gives index 4 and its state is ignored,
        // while "appearance-index=appearance-uri=..." counts as an address and leaves the index
        // alone. The offsets 15 and 17 are the lengths of the searched words.
        if ((at = piece.find("appearance-uri=")) != std::string::npos) {
            CSCAStatusManager::ParseURI(piece.substr(at + 15), info.strDisplayName, info.strURI);
        } else if ((at = piece.find("appearance-index=")) != std::string::npos) {
            // atoll stops at the first character that is not a digit, so
            // "4appearance-state=active" reads as 4, and a value without digits reads as 0. The
            // limit is tested on the wide value before it is narrowed to int; 300 becomes 0.
            const long long index = std::atoll(piece.c_str() + at + 17);
            info.iIndex = index > kMaxAppearances ? 0 : static_cast<int>(index);
        } else if ((at = piece.find("appearance-state=")) != std::string::npos) {
            info.eStatus = CSCAStatusManager::GetStatusByName(piece.substr(at + 17));
        }
        // Steps over the ';'. A later piece of the same kind overwrites an earlier one: index 7
        // followed by index 8 leaves 8.
        start = end + 1;
    }
    return info;
}

TEST_F(SharedLineTest, AnEntryReadsLikeItsPiecesSearchedOneByOne)
{
    const char* const entries[] = {
        "ip:100@pbx;appearance-index=3;appearance-state=held",
        "appearance-index=4appearance-state=active;appearance-state=idle",
        "xappearance-index=5;appearance-appearance-state=alerting",
        "appearance-state=held;appearance-index=7;appearance-index=8;",
        "appearance-appearance-index=9",
        "appearance-index=appearance-uri=\"<sip:1@x>\";appearance-index=2",
        "appearance-uri=\"\"Ann\"<sip:2@x>\"appearance-index=6;appearance-state=active appearance-index=1",
        "appearance-;appearance-inde=1;appearance-index=300;appearance-state=",
        "",
        ";;",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        SCA_Info got;
        CSCAStatusManager::ParseOneStatus(got, entry);
        // ReadEntryByPieces is the plain reference reading. The entries are chosen to upset a
        // faster scan: a missing first letter, a parameter name begun twice, a name cut short, two
        // parameters in one piece, and nothing but separators.
        const SCA_Info want = ReadEntryByPieces(entry);
        EXPECT_EQ(want.iIndex, got.iIndex);
        EXPECT_EQ(want.eStatus, got.eStatus);
        EXPECT_EQ(want.strDisplayName, got.strDisplayName);
        EXPECT_EQ(want.strURI, got.strURI);
    }
}

TEST_F(SharedLineTest, AppearanceUriForms)
{
    struct Case {
        const char* value;
        bool read;
        const char* name;
        const char* uri;
    };
    const Case cases[] = {
        {"\"\"\"<sip:200@pbx>\"", true, "", "sip:200@pbx"},
        {"\"\"Bob\"<sip:201@pbx>\"", true, "Bob", "sip:201@pbx"},
        {"\"\\\"Bob\\\"<sip:202@pbx>\"", true, "Bob", "sip:202@pbx"},
        {"\"<sip:203@pbx>\"", true, "", "sip:203@pbx"},
        {"sip:204@pbx", false, "Unknown", "Unknown"},
        {"\"\"Bob", false, "Unknown", "Unknown"},
        {"\"<", false, "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Both outputs are filled beforehand, so that the refused forms can show them still
        // reading "Unknown" after the call.
        std::string name = "Unknown";
        std::string uri = "Unknown";
        EXPECT_EQ(c.read, CSCAStatusManager::ParseURI(c.value, name, uri));
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.uri, uri);
    }
    // Through a whole text: the party of a listed appearance.
    feed(0, "sip:100@pbx;appearance-index=2;appearance-state=active;appearance-uri=\"\"Bob\"<sip:201@pbx>\"");
    std::string name;
    std::string uri;
    ASSERT_TRUE(bsSCA_GetLineIndexCallInfo(0, 2, name, uri));
    EXPECT_EQ("Bob", name);
    EXPECT_EQ("sip:201@pbx", uri);
    // Refused for an appearance the text did not mention, and on the next line for a line that was
    // given no text.
    EXPECT_FALSE(bsSCA_GetLineIndexCallInfo(0, 1, name, uri));
    EXPECT_FALSE(bsSCA_GetLineIndexCallInfo(7, 2, name, uri));
}

TEST_F(SharedLineTest, LongNamesAndUrisAreCutOnACharacterBoundary)
{
    std::string longName;
    for (int i = 0; i < 75; ++i) {
        longName += "\xc3\xa9";  // two bytes each: 150 bytes
    }
    const std::string longUri = "sip:" + std::string(296, 'u');
    std::string name;
    std::string uri;
    ASSERT_TRUE(CSCAStatusManager::ParseURI("\"\"" + longName + "\"<" + longUri + ">", name, uri));
    // 49 characters of two bytes each make 98. The address is plain ASCII, 300 bytes long, so it
    // is cut at exactly kMaxUriBytes.
    EXPECT_EQ(98u, name.size());  // 99 would split a character
    EXPECT_EQ(longName.substr(0, 98), name);
    EXPECT_EQ(longUri.substr(0, kMaxUriBytes), uri);
}

TEST_F(SharedLineTest, HostileBlocksStayWithinTheirSize)
{
    // No NUL inside the size: read up to the size.
    feed(0, statusText({{1, "idle"}, {2, "held"}}), false);
    EXPECT_THAT(listed(0), ElementsAre(2));
    // 64 KiB of thousands of entries: bounded records.
    std::string big;
    // The indexes run from 0 to 399 and round again, so the text holds usable ones as well as ones
    // above 250, which cause the log line checked below.
    for (int i = 1; big.size() < 65000; ++i) {
        big += "s;appearance-index=" + std::to_string(i % 400) + ";appearance-state=held";
        // Now and then an entry also carries a name of 120 bytes, more than is kept, and an
        // address that has no closing '>'.
        if (i % 50 == 0) {
            big += ";appearance-uri=\"\"" + std::string(120, 'n') + "\"<" + std::string(250, 'x');
        }
    }
    // The loop stops at 65433 bytes at most, so this pads the text with NUL bytes up to the size
    // and does not cut an entry.
    big.resize(65535);
    // Has to exist before the text is fed, or the message about skipped indexes would go
    // unrecorded.
    platform::LogCapture log;
    feed(0, big);
    EXPECT_EQ(kMaxAppearances, states(0)->GetAppearanceNum());
    EXPECT_TRUE(log.contains("above 250 skipped"));
    for (const SCA_Info* info : *states(0)->GetList()) {
        ASSERT_LE(info->strDisplayName.size(), kMaxDisplayNameBytes);
        ASSERT_LE(info->strURI.size(), kMaxUriBytes);
    }
    // Empty and missing texts change nothing.
    const int free = bsSCA_GetFirstFreeIndex(0);
    feed(0, "");
    post(0xa0034, 0, 0);
    EXPECT_EQ(free, bsSCA_GetFirstFreeIndex(0));
}

TEST_F(SharedLineTest, LinesWithoutStateRecordsGiveNeutralAnswers)
{
    for (int line : {6, 9, -1}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(0, bsSCA_GetFirstFreeIndex(line));
        // The one answer here that is not "nothing": without a known state, the line counts as
        // needing a seize.
        EXPECT_TRUE(bsSCA_BeNeedToSeizeLine(line, 1));
        EXPECT_FALSE(bsSCA_ShowSCAStatus(line));
        EXPECT_EQ(0, bsSCA_GetFirstIndexByStatus(8, line));
        EXPECT_EQ(nullptr, bsSCA_GetCallInData(line, 1));
        EXPECT_EQ(13, CSCAManager::GetInstance().GetCurrentSCAStatus(line));
        bsSCA_UpdateLightInfo(line);
    }
}

TEST_F(SharedLineTest, SeizeAndRelease)
{
    CAccount* line0 = CAccountManager::GetInstance()->GetAccountByAccountId(0);
    feed(0, statusText({{1, "active"}, {2, "active"}, {3, "idle"}}));
    struct Case {
        const char* what;
        int type;
        const char* blaNumber;
        bool needSeize;
        int index;
        std::vector<std::string> sent;  // seize then release
    };
    const Case cases[] = {
        {"appearance line", 1, "", true, 3, {"51 1 appearance-index=3~", "51 0 appearance-index=3~"}},
        {"appearance line without an index", 1, "", true, 0, {}},
        {"bridged line with its number", 2, "3000", true, 0, {"51 1 ~", "51 0 ~"}},
        {"bridged line without a number", 2, "", true, 0, {}},
        {"not a shared-line call", 1, "", false, 3, {}},
        {"another type", 3, "3000", true, 3, {}},
    };
    // A seize goes out when the call wants one and its line can name what to seize: type 1 needs
    // an index and sends it, type 2 needs the configured number and sends an empty text. In the
    // other rows neither the seize nor the release sends anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setType(0, c.type);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountBLANumber", 0).c_str(), c.blaNumber);
        CCallInfo call;
        call.m_iCallID = 51;
        call.m_pSipAccount = line0;
        call.m_bNeedSeize = c.needSeize;
        call.m_iBLAIndex = c.index;
        clearSeen();
        bsSCA_SeizeLine(&call, true);
        bsSCA_SeizeLine(&call, true);  // already seized: nothing more
        // The call is marked as seized just when a request went out; the release below clears the
        // mark again.
        EXPECT_EQ(!c.sent.empty(), call.m_bSeized);
        bsSCA_SeizeLine(&call, false);
        EXPECT_EQ(c.sent, seizes());
        EXPECT_FALSE(call.m_bSeized);
    }
    // The type-1 release freed appearance 3's state, the others stay.
    setType(0, 1);
    feed(0, statusText({{1, "active"}, {2, "active"}, {3, "seized"}}));
    CCallInfo call;
    call.m_iCallID = 52;
    call.m_pSipAccount = line0;
    call.m_bNeedSeize = true;
    // Set by hand, so that the release is tested without a seize before it. The text gave
    // appearance 3 as seized (5); the release alone turns it to 4, before any new text arrives.
    call.m_bSeized = true;
    call.m_iBLAIndex = 3;
    bsSCA_SeizeLine(&call, false);
    EXPECT_EQ(4, CSCAManager::GetInstance().GetStatusByIndex(3, 0));
    EXPECT_EQ(3, bsSCA_GetFirstFreeIndex(0));
    bsSCA_SeizeLine(nullptr, true);
}

TEST_F(SharedLineTest, NeedToSeizeByState)
{
    feed(0, statusText({{1, "idle"}, {2, "seized"}, {3, "progressing"}, {4, "alerting"}, {5, "active"},
                        {6, "held"}, {7, "held-private"}, {8, "bridge-active"}, {9, "bridge-held"}, {10, "x"}}));
    const bool need[] = {true, true, true, true, false, false, false, false, false, true};
    // Appearances count from 1 and the table from 0. States up to alerting, and the unknown word
    // "x", still need a seize; from active on, the appearance already carries a call.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(need[i - 1], bsSCA_BeNeedToSeizeLine(0, i)) << i;
    }
    EXPECT_EQ(5, bsSCA_GetFirstIndexByStatus(8, 0));
    EXPECT_EQ(0, bsSCA_GetFirstIndexByStatus(5, 0));  // seized is not listed
}

TEST_F(SharedLineTest, TheMenuFollowsItsLine)
{
    setType(1, 1);
    EXPECT_FALSE(bsSCA_ShowSCAStatus(1));  // nothing listed yet
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountSCAShowTime", 1).c_str(), 7);
    feed(1, statusText({{1, "active"}, {2, "held-private"}}));
    clearSeen();
    ASSERT_TRUE(bsSCA_ShowSCAStatus(1));
    // Each menu entry is index, state, name, address; the texts carry no address, hence "Unknown"
    // twice.
    EXPECT_THAT(screens(), ElementsAre("talkUI_EnterSCAMenu(1 8 Unknown Unknown, 2 10 Unknown Unknown)"));
    EXPECT_EQ(7000, CSCAManager::GetInstance().GetMenuData().iShowTime);
    // The seconds scaled in 64 bits and clamped: huge ones wait INT_MAX ms.
    const std::pair<int, int> showTimes[] = {{2147484, INT_MAX}, {INT_MAX, INT_MAX}, {-5, 0}, {0, 0}};
    // 2147484 seconds is the smallest value whose milliseconds, 2147484000, exceed INT_MAX
    // (2147483647). Negative times become 0.
    for (const auto& row : showTimes) {
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountSCAShowTime", 1).c_str(), row.first);
        ASSERT_TRUE(bsSCA_ShowSCAStatus(1));
        EXPECT_EQ(row.second, CSCAManager::GetInstance().GetMenuData().iShowTime) << row.first;
    }
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountSCAShowTime", 1).c_str(), 7);
    // A text of the line refreshes it, read through the list.
    clearSeen();
    feed(1, statusText({{3, "alerting"}}));
    EXPECT_THAT(screens(), ElementsAre("talkUI_EnterSCAMenu(3 7 Unknown Unknown)"));
    // Another line's text leaves it alone.
    clearSeen();
    feed(0, statusText({{1, "active"}}));
    EXPECT_THAT(screens(), IsEmpty());
    EXPECT_TRUE(talkUI_IsExistSCAMenu());
    // Only held-private left: it closes.
    feed(1, statusText({{2, "held-private"}}));
    // Held-private was shown beside an active appearance earlier, but alone it does not keep the
    // menu open.
    EXPECT_THAT(screens(), ElementsAre("talkUI_ExitSCAMenu()"));
    EXPECT_FALSE(talkUI_IsExistSCAMenu());
    // Not an appearance line: no menu.
    setType(1, 2);
    feed(1, statusText({{1, "active"}}));
    EXPECT_FALSE(bsSCA_ShowSCAStatus(1));
}

TEST_F(SharedLineTest, ALineThatLosesItsRegistrationForgetsItsAppearances)
{
    feed(0, statusText({{1, "active"}}));
    ASSERT_EQ(2, bsSCA_GetFirstFreeIndex(0));
    // Registered again: nothing changes.
    post(0x10006, 0, LS_REGISTERED);
    EXPECT_EQ(2, bsSCA_GetFirstFreeIndex(0));
    post(0x10006, 0, LS_REGISTER_FAILED);
    EXPECT_EQ(0, bsSCA_GetFirstFreeIndex(0));
    // 13 and not 4: the appearance is unknown, not free, so no call can be given it.
    EXPECT_EQ(13, CSCAManager::GetInstance().GetStatusByIndex(1, 0));
    // Lines out of range are refused.
    QEL_MsgQueueHelper::msgObject bad(2121, static_cast<QEL_WPARAM>(-1), 0);
    // The handler is called directly here because a posted message would not give back its result.
    EXPECT_EQ(-1, CSCAManager::OnAccountChange(bad));
    QEL_MsgQueueHelper::msgObject far(2121, 40, 0);
    EXPECT_EQ(-1, CSCAManager::OnAccountChange(far));
}

TEST_F(SharedLineTest, ALineThatAppearsAfterStartUpGetsAppearanceStates)
{
    struct Case {
        const char* what;
        int line;
        bool lineEventSeen;  // else its first status text makes the states
    };
    const Case cases[] = {
        {"on its line event", 2, true},
        {"on its first status text", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(nullptr, CAccountManager::GetInstance()->GetAccountByAccountId(c.line));
        writeLine(c.line);
        setType(c.line, 1);
        // With the handler away, the line's events pass unnoticed, so the states can come only
        // from the first status text. The handler is put back before the checks, since the next
        // lines and later tests rely on it.
        if (!c.lineEventSeen) {
            QelMsgHandler_UnregisterMsgHandle(2121, 2121, CSCAManager::OnAccountChange);
        }
        CAccountManager::GetInstance()->LoadLineAccountById(c.line);
        platform::runUntilIdle();
        callflow::registerLine(c.line);
        if (!c.lineEventSeen) {
            QelMsgHandler_RegisterMsgHandle(2121, 2121, CSCAManager::OnAccountChange);
        }
        EXPECT_EQ(c.lineEventSeen, states(c.line) != nullptr);
        feed(c.line, statusText({{1, "active"}}));
        ASSERT_NE(nullptr, states(c.line));
        EXPECT_THAT(listed(c.line), ElementsAre(1));
        EXPECT_EQ(2, bsSCA_GetFirstFreeIndex(c.line));

        // Its outgoing calls seize a free appearance.
        clearSeen();
        ASSERT_TRUE(talkLogic_CallOut("2002", "", c.line, nullptr));
        std::vector<std::string> sent;
        for (const platform::RecordedMessage& m : sipClient(c.line)) {
            if (m.id == SIP_REQ_SCA_SEIZE) {
                sent.push_back(std::to_string(m.lParam) + " " + std::string(m.data.begin(), m.data.end()));
            }
        }
        // The '\0' is added separately because a string built from a literal ends before its
        // terminator, while the message data includes it.
        EXPECT_THAT(sent, ElementsAre(std::string("1 appearance-index=2") + '\0'));
        // Ends the call and lets the pending work run out, so that the next case starts without a
        // session.
        sessions().ExitAllSession(nullptr);
        platform::advanceClock(2);
        platform::runUntilIdle();
    }
    // A line of start-up keeps its states through an event of its usable line.
    feed(0, statusText({{1, "active"}, {2, "held"}}));
    QEL_MsgQueueHelper::msgObject change(2121, 0, LS_REGISTERED);
    EXPECT_EQ(0, CSCAManager::OnAccountChange(change));
    EXPECT_EQ(3, bsSCA_GetFirstFreeIndex(0));
}

TEST_F(SharedLineTest, ParkNotificationsLightTheLineKeys)
{
    callflow::LineKeys keys{root};
    keys.load("<item type=\"15\"><itemdata line=\"0\" /></item>\n");
    clearSeen();
    post(2557, 0, 1);
    const std::string parked = lineKeyLamp(0);
    EXPECT_THAT(parked, HasSubstr("dsskeyUI_TurnOnLight(0,"));
    clearSeen();
    post(2557, 0, 0);
    // Just a difference is required: the lamp's state after the park ends depends on the line, not
    // on the notification alone.
    EXPECT_NE(parked, lineKeyLamp(0));
    QEL_MsgQueueHelper::msgObject none(2557, 9, 1);
    EXPECT_EQ(-1, CSCAManager::OnStatusInfo(none));
}

}  // namespace

namespace {

TEST_F(SharedLineTest, AnOutgoingCallSeizesAndLightsItsKey)
{
    // Two keys on the same line: the call binds one, and the other stays as the free key, so both
    // lamps can be followed.
    callflow::LineKeys keys{root};
    keys.load("<item type=\"15\"><itemdata line=\"0\" /></item>\n"
              "<item type=\"15\"><itemdata line=\"0\" /></item>\n");
    feed(0, statusText({{1, "active"}}));
    clearSeen();
    ASSERT_TRUE(talkLogic_CallOut("2002", "", 0, nullptr));
    // One entry exactly: the free appearance is looked up a single time for the call.
    EXPECT_THAT(platform::journal::entriesStartingWith("bsSCA_GetFirstFreeIndex"),
                ElementsAre("bsSCA_GetFirstFreeIndex(0)"));
    CSingleSession* call = CSessionManager::GetInstance().GetSessionByBLAIndex(0, 2);
    ASSERT_NE(nullptr, call);
    const std::vector<std::string> sent = seizes();
    ASSERT_EQ(1u, sent.size());
    // Compared by its end, because the call id in front is whatever the new call was given.
    EXPECT_THAT(sent[0], testing::EndsWith(" 1 appearance-index=2~"));
    // The server reports the seize: the call's key shows appearance 2's
    // state, the free key goes dark.
    CDssKeyLine* bound = dynamic_cast<CDssKeyLine*>(CDsskeyBindManager::GetInstance().GetDsskeyBySession(call, true));
    ASSERT_NE(nullptr, bound);
    CDssKeyLine* free = GetDsskeyManagerInstance()->GetUnboundLineDsskey(
        CAccountManager::GetInstance()->GetAccountByAccountId(0));
    ASSERT_NE(nullptr, free);
    ASSERT_NE(bound, free);
    clearSeen();
    feed(0, statusText({{1, "active"}, {2, "seized"}}));
    EXPECT_EQ(2, states(0)->GetLightTypeByStatus(false, 5));
    EXPECT_EQ("dsskeyUI_TurnOffLight(" + std::to_string(free->GetDsskeyID()) + ", -1)",
              lineKeyLamp(free->GetDsskeyID()));
    EXPECT_EQ("dsskeyUI_TurnOnLight(" + std::to_string(bound->GetDsskeyID()) + ", 0, 0, 0, -1)",
              lineKeyLamp(bound->GetDsskeyID()));
    // Held privately: light 7 only while one of the phone's calls is on a
    // held-private appearance; with no call it is the best own state's light.
    feed(0, statusText({{1, "held-private"}, {2, "held-private"}}));
    // The call made above sits on appearance 2, which is now held-private; once it has ended, the
    // same question gives 0.
    EXPECT_EQ(7, states(0)->GetLightTypeByStatus(false, 10));
    sessions().ExitAllSession(nullptr);
    platform::advanceClock(2);
    platform::runUntilIdle();
    feed(0, statusText({{1, "held-private"}}));
    EXPECT_EQ(0, states(0)->GetLightTypeByStatus(false, 10));
    EXPECT_EQ(10, CSCAManager::GetInstance().GetCurrentSCAStatus(0));
}

}  // namespace
