// Feature access codes: the code record, code calls placed and hung up on
// time, the start-up skip and the call-waiting code on both triggers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "talk/call_flow.h"
#include "CommonUnits/CommonUnits.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "test_root.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const char* const kServer = "sip.example.net";

// One invite or hang-up read back from a SIP client queue. Equality covers all three fields, so
// comparing whole lists also proves that a hang-up carries the call id of its invite.
struct Sent {
    unsigned int id;
    int callId;
    std::string target;  // invite target without its NUL; "" for a hang-up
    bool operator==(const Sent& o) const { return id == o.id && callId == o.callId && target == o.target; }
};
std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << "{" << std::hex << s.id << std::dec << ", " << s.callId << ", " << s.target << "}";
}

class FeatureCodeTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        root.write("/config/system/device.ini",
                   "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
        for (int id = 0; id < 3; ++id) {
            root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                       std::string("[sipserver1]\nserver = ") + kServer + std::to_string(id) + "\nport = 5060\n");
            setLine(id, "AccountEnable", 1);
            setLine(id, "AccountUserName", std::to_string(100 + id));
        }
        CAccountManager::GetInstance()->InitializeObject();
        CommonUnits_Init();
        platform::runUntilIdle();
        report(0, 2);
        report(1, 2);
        // Line 2 stays unregistered.
        clear();
    }
    void TearDown() override
    {
        CommonUnits_Final();
        // The code object is shared through GetInstance and outlives a test. Without the reset,
        // pending calls and start-up marks would carry over and upset checks such as the count of
        // exactly 2 pending calls.
        codes()->Reset();
    }

    static void setLine(int id, const char* key, const std::string& value)
    {
        configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
    }
    static void setLine(int id, const char* key, int value)
    {
        configParser_SetConfigInt(configParser_GetAccountConfigName(key, id).c_str(), value);
    }
    static void post(unsigned int msg, QEL_WPARAM w, QEL_LPARAM l)
    {
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), msg, w, l);
        platform::runUntilIdle();
    }
    static void report(int id, int state) { post(0x10006, static_cast<QEL_WPARAM>(id), state); }
    static void clear() { platform::clearRemoteMessages(); }
    static void configChange(int group) { post(CONFIG_MSG_BCAST_CHANGED, static_cast<QEL_WPARAM>(group), 0); }
    static std::string server(int id) { return kServer + std::to_string(id); }

    // Invites and hang-ups posted to a line's SIP client.
    static std::vector<Sent> sent(int line)
    {
        // Reading leaves the queue as it is: a second call returns the same entries plus newer
        // ones until clear() empties it. The timing tests rely on this when a list grows from the
        // invite alone to invite and hang-up.
        std::vector<Sent> out;
        for (const auto& m : platform::remoteMessages("app_sipClient" + std::to_string(line))) {
            if (m.broadcast || (m.id != SIP_REQ_CALL_INVITE && m.id != SIP_REQ_CALL_HANGUP)) {
                continue;
            }
            std::string target;
            if (m.id == SIP_REQ_CALL_INVITE) {
                EXPECT_FALSE(m.data.empty());
                EXPECT_EQ(m.data.back(), 0) << "target ends with its NUL";
                EXPECT_EQ(m.lParam, 0);
                target.assign(m.data.begin(), m.data.end() - (m.data.empty() ? 0 : 1));
            }
            out.push_back({m.id, static_cast<int>(m.wParam), target});
        }
        return out;
    }
    // Targets of the invites of a line.
    static std::vector<std::string> invites(int line)
    {
        std::vector<std::string> out;
        for (const Sent& s : sent(line)) {
            if (s.id == SIP_REQ_CALL_INVITE) {
                out.push_back(s.target);
            }
        }
        return out;
    }
    static CFeatureCode* codes() { return CFeatureCode::GetInstance(); }
    static std::string uri(const std::string& code, int line) { return "sip:" + code + "@" + server(line); }
};

TEST(CodeInfoTest, CodesBecomeDueAndCycle)
{
    CCodeInfo info;
    EXPECT_FALSE(info.NeedSendOn());
    EXPECT_FALSE(info.NeedSendOff());
    EXPECT_FALSE(info.SetOnCode(nullptr));
    EXPECT_FALSE(info.SetOnCode(""));  // equal to the empty stored code
    // The setters answer whether the text changed, and a changed on code becomes due. Setting
    // "*71" a second time therefore returns false but leaves the code due.
    EXPECT_TRUE(info.SetOnCode("*71"));
    EXPECT_FALSE(info.SetOnCode("*71"));
    EXPECT_TRUE(info.NeedSendOn());
    EXPECT_FALSE(info.NeedSendOff()) << "nothing to send off yet";

    info.OnSendOnCode();
    EXPECT_FALSE(info.NeedSendOn());
    EXPECT_TRUE(info.NeedSendOff());
    EXPECT_STREQ(info.GetSendOffCode(), "*71") << "the last on code stands in for the missing off code";
    info.OnSendOffCode();
    EXPECT_FALSE(info.NeedSendOff());
    EXPECT_STREQ(info.GetSendOffCode(), "");

    // SetSendFlag picks the direction that is due: 0 for off, 1 for on. With 0 the off side also
    // needs a code, and supplying "*72" is enough to make NeedSendOff true.
    info.SetSendFlag(0);
    EXPECT_FALSE(info.NeedSendOn());
    EXPECT_FALSE(info.NeedSendOff()) << "due, but there is no code to send";
    EXPECT_TRUE(info.SetOffCode("*72"));
    EXPECT_TRUE(info.NeedSendOff());
    EXPECT_STREQ(info.GetSendOffCode(), "*72");
    info.SetSendFlag(1);
    EXPECT_TRUE(info.NeedSendOn());
    info.CleanSendFlag();
    EXPECT_FALSE(info.NeedSendOn());
    EXPECT_FALSE(info.NeedSendOff());
}

TEST_F(FeatureCodeTest, CodeCallGoesToTheLinesServer)
{
    EXPECT_TRUE(codes()->SendCodeToServer(1, "*78"));
    const std::vector<Sent> one = sent(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].target, uri("*78", 1));
    EXPECT_GE(one[0].callId, 0);

    // -1 is the default line (line 0 became default at its registration).
    EXPECT_TRUE(codes()->SendCodeToServer(-1, "*79"));
    EXPECT_THAT(invites(0), ElementsAre(uri("*79", 0)));

    clear();
    EXPECT_FALSE(codes()->SendCodeToServer(0, ""));
    EXPECT_FALSE(codes()->SendCodeToServer(6, "*78"));
    EXPECT_FALSE(codes()->SendCodeToServer(-2, "*78"));
    EXPECT_FALSE(codes()->SendCodeToServer(2, "*78")) << "line 2 is not registered";
    EXPECT_FALSE(codes()->SendCodeToServer(4, "*78")) << "no line 4";
    for (int line = 0; line < 7; ++line) {
        EXPECT_THAT(sent(line), IsEmpty()) << line;
    }
    // clear() empties just the captured messages. The calls for "*78" and "*79" still wait for
    // their hang-up, as the clock has not moved, and the refused requests added no record.
    EXPECT_EQ(codes()->GetPendingCallCount(), 2);
}

TEST_F(FeatureCodeTest, CodeCallIsHungUpOnTime)
{
    // Without any word from the SIP side: hung up after 10 s.
    ASSERT_TRUE(codes()->SendCodeToServer(0, "*70"));
    const int quiet = sent(0)[0].callId;
    platform::advanceClock(9999);
    EXPECT_EQ(sent(0).size(), 1u);
    platform::advanceClock(1);
    EXPECT_THAT(sent(0), ElementsAre(Sent{SIP_REQ_CALL_INVITE, quiet, uri("*70", 0)},
                                     Sent{SIP_REQ_CALL_HANGUP, quiet, ""}));
    EXPECT_EQ(codes()->GetPendingCallCount(), 0);
    EXPECT_FALSE(codes()->IsCodeCallId(quiet));
    platform::advanceClock(30000);
    EXPECT_EQ(sent(0).size(), 2u) << "hung up once, the timer is gone";

    // Ringback: 1.5 s after it.
    clear();
    ASSERT_TRUE(codes()->SendCodeToServer(0, "*71"));
    const int ringing = sent(0)[0].callId;
    // The ringback replaces the running deadline: it comes at 4000 ms, so the hang-up is due at
    // 5500 ms instead of 10000.
    platform::advanceClock(4000);
    post(0xa0005, static_cast<QEL_WPARAM>(ringing), 0);
    platform::advanceClock(1499);
    EXPECT_EQ(sent(0).size(), 1u);
    platform::advanceClock(1);
    EXPECT_EQ(sent(0).back(), (Sent{SIP_REQ_CALL_HANGUP, ringing, ""}));

    // Any other message about the call: 10 s from then on.
    clear();
    ASSERT_TRUE(codes()->SendCodeToServer(0, "*72"));
    const int other = sent(0)[0].callId;
    // The message at 8000 ms moves the deadline from 10000 to 18000 ms. The ringback after it
    // names the next call id; were it matched to this call, the hang-up would come after 1.5 s and
    // the size check at 9999 ms would fail.
    platform::advanceClock(8000);
    post(0xa0006, static_cast<QEL_WPARAM>(other), 0);
    post(0xa0005, static_cast<QEL_WPARAM>(other + 1), 0);  // not ours
    platform::advanceClock(9999);
    EXPECT_EQ(sent(0).size(), 1u);
    platform::advanceClock(1);
    EXPECT_EQ(sent(0).back(), (Sent{SIP_REQ_CALL_HANGUP, other, ""}));
    EXPECT_EQ(codes()->GetPendingCallCount(), 0);
}

TEST_F(FeatureCodeTest, RecordGoesEvenWhenTheLineIsGone)
{
    ASSERT_TRUE(codes()->SendCodeToServer(1, "*70"));
    // The line disappears while its code call is still pending. At the deadline there is no line
    // left to hang up on, but the record has to go all the same, or the pending count would stay
    // at 1.
    CAccountManager::GetInstance()->EraseAccountById(1);
    platform::runUntilIdle();
    clear();
    platform::advanceClock(10000);
    EXPECT_THAT(sent(1), IsEmpty());
    EXPECT_EQ(codes()->GetPendingCallCount(), 0);
    EXPECT_FALSE(codes()->OnTimer(12345)) << "a timer of no code call";
}

TEST_F(FeatureCodeTest, CallIdsStayApartFromLiveAndPendingCalls)
{
    // A burst of codes: every pending code call has its own id.
    std::set<int> ids;
    // The clock is not advanced during the burst, so all 40 calls are pending together, and a set
    // of 40 ids means that no id was given twice.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(codes()->SendCodeToServer(0, "*7" + std::to_string(i)));
    }
    for (const Sent& s : sent(0)) {
        ids.insert(s.callId);
    }
    EXPECT_EQ(ids.size(), 40u);
    for (int id : ids) {
        EXPECT_TRUE(codes()->IsCodeCallId(id));
    }

    // Ids the talk logic uses are never taken: five calls ring on line 0.
    callflow::Calls calls;
    calls.start(root);
    std::set<int> live;
    for (int id : {4101, 4102, 4103, 4104, 4105}) {
        ASSERT_EQ(calls.incomingCall(0, id), 1);
        live.insert(id);
        EXPECT_TRUE(talkLogic_IsCallIdInUse(id));
    }
    clear();
    ASSERT_TRUE(codes()->SendCodeToServer(0, "*99"));
    ASSERT_EQ(sent(0).size(), 1u);
    EXPECT_EQ(live.size(), 5u);
    EXPECT_EQ(live.count(sent(0)[0].callId), 0u);
    EXPECT_EQ(ids.count(sent(0)[0].callId), 0u);
}

TEST_F(FeatureCodeTest, OnOffAndForwardCodes)
{
    CCodeInfo dnd;
    dnd.SetOnCode("*78");
    dnd.SetOffCode("*79");
    // A sent on code makes the off code due, and a sent off code leaves no off code due, so the
    // second SendOffCode returns false and adds no invite.
    EXPECT_TRUE(codes()->SendOnCode(0, dnd));
    EXPECT_TRUE(codes()->SendOffCode(0, dnd));
    EXPECT_FALSE(codes()->SendOffCode(0, dnd));
    EXPECT_THAT(invites(0), ElementsAre(uri("*78", 0), uri("*79", 0)));

    // A failed send leaves the code due for the next trigger.
    clear();
    dnd.SetSendFlag(1);
    EXPECT_FALSE(codes()->SendOnCode(2, dnd));
    EXPECT_TRUE(dnd.NeedSendOn());
    EXPECT_TRUE(codes()->SendOnCode(1, dnd));
    EXPECT_THAT(invites(1), ElementsAre(uri("*78", 1)));

    // Forward: the target follows the code; the bare code is remembered.
    clear();
    CCodeInfo forward;
    forward.SetOnCode("*72");
    // Code and target are dialled as one string: "*72" and "2001" give "*722001". Had the full
    // string been remembered, the off code would dial the target again.
    EXPECT_TRUE(codes()->SendForwardOnCode(0, forward, "2001"));
    EXPECT_FALSE(codes()->SendForwardOnCode(0, forward, "2001"));
    EXPECT_STREQ(forward.GetSendOffCode(), "*72");
    EXPECT_TRUE(codes()->SendOffCode(0, forward));
    EXPECT_THAT(invites(0), ElementsAre(uri("*722001", 0), uri("*72", 0)));
}

TEST_F(FeatureCodeTest, StartUpSkipOncePerTypeAndLine)
{
    // Lines 0 and 1 registered in the set-up: forward and DND asked for them
    // then. Line 2 never registered.
    EXPECT_FALSE(codes()->IsSkipCodeSend(CODE_SEND_DND, 0));
    EXPECT_TRUE(codes()->IsSkipCodeSend(CODE_SEND_DND, 2));
    EXPECT_FALSE(codes()->IsSkipCodeSend(CODE_SEND_DND, 2));
    EXPECT_TRUE(codes()->IsSkipCodeSend(CODE_SEND_DND, -1)) << "lines 3 to 5 were unmarked";
    EXPECT_FALSE(codes()->IsSkipCodeSend(CODE_SEND_DND, -1));
    EXPECT_FALSE(codes()->IsSkipCodeSend(CODE_SEND_DND, 3));
    EXPECT_TRUE(codes()->IsSkipCodeSend(CODE_SEND_FORWARD, 5)) << "each type has its own marks";
    EXPECT_TRUE(codes()->IsSkipCodeSend(CODE_SEND_ANONYMOUS, 0));
    EXPECT_FALSE(codes()->IsSkipCodeSend(CODE_SEND_FORWARD, 6));
    EXPECT_FALSE(codes()->IsSkipCodeSend(CODE_SEND_FORWARD, -2));
    // Asking about an unknown type does not make it known, hence the same answer twice. After
    // AddInitSendType(9) the first question is true, while type 0 stays false even after being
    // added.
    EXPECT_FALSE(codes()->IsSkipCodeSend(9, 0));
    EXPECT_FALSE(codes()->IsSkipCodeSend(9, 0));
    codes()->AddInitSendType(0);
    EXPECT_FALSE(codes()->IsSkipCodeSend(0, 0));
    codes()->AddInitSendType(9);
    EXPECT_TRUE(codes()->IsSkipCodeSend(9, 0));
}

TEST_F(FeatureCodeTest, CallWaitingCodeOnConfigurationChange)
{
    configParser_SetConfigString("CallWaitingOnCode", "*56");
    configChange(11);  // switch on (factory), on code new: the on code goes out
    EXPECT_THAT(invites(0), ElementsAre(uri("*56", 0)));

    clear();
    configChange(11);  // nothing changed
    EXPECT_THAT(invites(0), IsEmpty());

    configParser_SetConfigInt("CallWaitingSwitch", 0);
    configChange(11);  // no off code: the last on code again
    configChange(11);
    EXPECT_THAT(invites(0), ElementsAre(uri("*56", 0)));

    clear();
    configParser_SetConfigInt("CallWaitingSwitch", 1);
    configChange(11);
    EXPECT_THAT(invites(0), ElementsAre(uri("*56", 0)));

    QEL_MsgQueueHelper::msgObject other(CONFIG_MSG_BCAST_CHANGED, 12, 0);
    EXPECT_EQ(OnCallWaitingConfigChange(other), -1);
    QEL_MsgQueueHelper::msgObject group(CONFIG_MSG_BCAST_CHANGED, 11, 0);
    EXPECT_EQ(ProcessConfigChangeMSG(group), 1);
}

TEST_F(FeatureCodeTest, FirstChangeWithCallWaitingOffSendsTheOffCode)
{
    configParser_SetConfigInt("CallWaitingSwitch", 0);
    configParser_SetConfigString("CallWaitingOnCode", "*56");
    configParser_SetConfigString("CallWaitingOffCode", "*57");
    configChange(11);
    EXPECT_THAT(invites(0), ElementsAre(uri("*57", 0)));
}

TEST_F(FeatureCodeTest, CallWaitingCodeOnLineStateChange)
{
    // Codes unknown until a group-11 change: a registration sends nothing.
    report(2, 2);
    EXPECT_THAT(invites(2), IsEmpty());

    configParser_SetConfigString("CallWaitingOnCode", "*56");
    configParser_SetConfigString("CallWaitingOffCode", "*57");
    configChange(11);
    clear();

    // Every change that leaves a line usable sends its code again.
    report(1, 3);
    EXPECT_THAT(invites(1), IsEmpty()) << "failed registration";
    report(1, 2);
    report(2, 3);
    report(2, 2);
    EXPECT_THAT(invites(1), ElementsAre(uri("*56", 1)));
    EXPECT_THAT(invites(2), ElementsAre(uri("*56", 2)));

    clear();
    // No group-11 change follows the new switch value. The off code is still chosen, so the switch
    // is read when the line state arrives and not taken from the last configuration change.
    configParser_SetConfigInt("CallWaitingSwitch", 0);
    report(1, 3);
    report(1, 2);
    EXPECT_THAT(invites(1), ElementsAre(uri("*57", 1)));

    // The handler's answers.
    QEL_MsgQueueHelper::msgObject notLine(2120, 1, 0);
    EXPECT_EQ(ProcessAccountMSG(notLine), 0);
    QEL_MsgQueueHelper::msgObject missing(2121, 5, 0);
    EXPECT_EQ(ProcessAccountMSG(missing), 1);
}

}  // namespace
