// Deflecting a ringing call (the forward entry, keys, the no-answer timer,
// the talk API), the call-center information view and BLF keys pressed while
// a call rings: what reaches the line's SIP client, the call log, the action
// URLs and the talk screens.
#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CallCenter/callcenter_api.h"
#include "CallCenter/callcenter_testing.h"
#include "CallLog/CallLogModel.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyBLFBase.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDData.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "call_flow.h"
#include "deflect_fixture.h"
#include "platform/log_capture.h"

using ::testing::HasSubstr;

namespace {

using callflow::Caller;

using DeflectTest = deflecttest::DeflectTest;

// ---------------------------------------------------------------- deflecting

TEST_F(DeflectTest, DeflectionCasesReachTheLineOrLeaveTheCallRinging)
{
    // With 1 here '#' is the send key, which the rows that press '#' depend on; 2 would make '*'
    // the send key and '#' a plain digit.
    configParser_SetConfigInt("KeyAsSendSwitch", 1);
    struct Row {
        const char* name;
        std::function<void()> run;
        std::string target;  // the one deflect request's target; "" none
    };
    const Row rows[] = {
        {"action 3 with a target: the listed characters are removed",
         [this]() {
             // Both characters of the filter, the dash and the space, are dropped wherever they
             // stand, so "30-1 2" becomes "3012" before the request is sent.
             configParser_SetConfigString("CallNumFilter", "- ");
             std::string text = "30-1 2";
             this->ui(TALK_ACTION_SEND, &text);
         },
         "3012"},
        {"action 3 without data and nothing typed",
         [this]() { this->ui(TALK_ACTION_SEND); }, ""},
        {"nothing left after the filter",
         [this]() {
             // Both dashes go, which leaves no target; the action then has to leave the call as it
             // was and not send an empty deflect.
             configParser_SetConfigString("CallNumFilter", "-");
             std::string text = "--";
             this->ui(TALK_ACTION_SEND, &text);
         },
         ""},
        {"a target the international rule refuses",
         [this]() {
             // The number begins with the configured "00" and the enable switch is 0, so the
             // target is refused. Both values must be set before restartForward(), which starts
             // the manager again from the configuration.
             configParser_SetConfigString("ForwardInternationalNumber", "00");
             configParser_SetConfigInt("ForwardInternationalEnable", 0);
             restartForward();
             std::string text = "0049301";
             this->ui(TALK_ACTION_SEND, &text);
         },
         ""},
        {"typed into the forward entry, then action 3",
         [this]() {
             // The text change stores "444" as the entry's target, and the send action that
             // follows carries no data of its own, so the stored target is what gets deflected to.
             this->ui(TALK_ACTION_FWD_TO);
             std::string text = "444";
             this->ui(TALK_ACTION_TEXT_CHANGE, &text);
             this->ui(TALK_ACTION_SEND);
         },
         "444"},
        {"send key in the entry takes the input box",
         [this]() {
             this->ui(TALK_ACTION_FWD_TO);
             // No text change is sent here, so the routine has no stored target and has to read
             // "555" from the input box when the key arrives.
             platform::ui::setTalkInputContent("555");
             // The screens hand the key over as a key-press action.
             this->action(this->sessionIdOfCall(10), TALK_ACTION_KEYPRESS, '#');
         },
         "555"},
        {"send key in the entry with an empty input box is passed on",
         [this]() {
             // The routine is called directly because its two results matter here: false says the
             // key was not used up, and passOn turned to true lets the next handler have it.
             this->ui(TALK_ACTION_FWD_TO);
             platform::ui::setTalkInputContent("");
             bool refresh = true;
             bool passOn = false;
             EXPECT_FALSE(this->ringing(10)->ProcessFuncKey('#', "", refresh, passOn));
             EXPECT_TRUE(passOn);
         },
         ""},
        {"send key with the entry closed",
         [this]() {
             // The box holds a usable number on purpose. Only the closed entry keeps the key from
             // deflecting to 556.
             platform::ui::setTalkInputContent("556");
             bool refresh = true;
             bool passOn = false;
             EXPECT_FALSE(this->ringing(10)->ProcessFuncKey('#', "", refresh, passOn));
         },
         ""},
        {"the talk API",
         [this]() {
             // Call id 99 belongs to no call, so the API reports failure; the same target with id
             // 10 goes through.
             EXPECT_FALSE(talkLogic_DeflectCall(99, "600"));
             EXPECT_TRUE(talkLogic_DeflectCall(10, "600"));
             platform::runUntilIdle();
         },
         "600"},
        {"a call already answered is not deflected",
         [this]() {
             // The deflect still returns true after the answer, so the return value proves
             // nothing; the loop's check for an empty request list does. No established step
             // follows the answer, which is why the loop can still expect the ringing routine.
             EXPECT_TRUE(talkLogic_AnswerCall(10));
             EXPECT_TRUE(talkLogic_DeflectCall(10, "600"));
         },
         ""},
        {"a number dialled while the entry is open",
         [this]() {
             EXPECT_FALSE(this->manager().DialByCurrentSession("701", "", 0));  // entry closed
             this->ui(TALK_ACTION_FWD_TO);
             // The same dial attempt that was turned down a line earlier is now taken as the
             // forward target, so 700 goes out as a deflect of call 10 and 701 leaves no trace.
             EXPECT_TRUE(this->manager().DialByCurrentSession("700", "", 0));
         },
         "700"},
        {"a call-out on the call's line while the entry is open",
         [this]() {
             this->ui(TALK_ACTION_FWD_TO);
             EXPECT_FALSE(this->manager().ProcessBeforeCallOut("801", this->line(1)));  // another line
             EXPECT_NE(nullptr, this->ringing(10));
             EXPECT_FALSE(this->manager().ProcessBeforeCallOut("800", this->line(0)));
         },
         "800"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Ends the call of the row before and empties the log, so that the checks below count only
        // what this row caused.
        ringAgain();
        row.run();
        platform::runUntilIdle();
        // An empty target stands for a case without any effect: no request, no log entry, no
        // action URL, and the call still in its ringing routine.
        if (row.target.empty()) {
            EXPECT_TRUE(deflects(0).empty());
            EXPECT_NE(nullptr, ringing(10));
            EXPECT_TRUE(callLog().empty());
            EXPECT_FALSE(actionUrl(9));
        } else {
            // Comparing the whole list also catches a second deflect of the same call, which a
            // search for the target would miss.
            EXPECT_EQ(std::vector<std::string>{row.target}, deflects(0));
            EXPECT_EQ(nullptr, sessionOfCall(10));
            // One entry: the forwarded call.
            EXPECT_EQ(std::vector<std::string>{"4 200"}, callLog());
            EXPECT_TRUE(actionUrl(9));
            // No refusal follows the deflect.
            EXPECT_EQ(0u, requests(0, 0x40008));
        }
        // Rows change these settings, so they are cleared after each one. The restart comes last
        // because the forward manager has to start from the cleared values; otherwise the refusal
        // of "00" numbers could reach into later rows.
        configParser_SetConfigString("CallNumFilter", "");
        configParser_SetConfigString("ForwardInternationalNumber", "");
        restartForward();
    }
}

// The target's name is checked in the log line, since the call log entries these tests read show
// the caller's number and not the target. The capture starts after the call rings and before the
// send action, which is the step that writes the line.
TEST_F(DeflectTest, ForwardedEntryCarriesTheTargetsContactName)
{
    addContact("Carol", "301");
    ringAgain();
    platform::LogCapture log;
    std::string text = "301";
    ui(TALK_ACTION_SEND, &text);
    EXPECT_TRUE(log.contains("forward to number(301), forward to name(Carol)")) << log.all();
}

// Walks the entry forwards and back: the first cancel only closes the entry, and the second one,
// now on the ringing screen, refuses the call. Neither may send a deflect.
TEST_F(DeflectTest, ForwardEntryOnTheScreensAndBack)
{
    ringAgain();
    ui(TALK_ACTION_FWD_TO);
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgDialingUI"));
    EXPECT_THAT(lastUpdate(), HasSubstr("dialType=2, number=, callId=10, remote=200"));
    std::string text = "12";
    ui(TALK_ACTION_TEXT_CHANGE, &text);
    // Asks for a fresh screen record, so that lastUpdate() shows the number as it stands after the
    // text change.
    manager().UpdateWnd();
    EXPECT_THAT(lastUpdate(), HasSubstr("dialType=2, number=12,"));
    EXPECT_TRUE(sessions().IsAllowCreateNewCall());
    // Back: the ringing screen, the typed target forgotten.
    ui(TALK_ACTION_CANCEL);
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgRingingUI"));
    // Both the typed "12" and the entry state must be gone; a target left behind could be
    // deflected to by a later send action.
    EXPECT_EQ("", ringing(10)->GetFWDTarget());
    EXPECT_FALSE(ringing(10)->IsInFWD());
    // A second back refuses the call as before.
    ui(TALK_ACTION_CANCEL);
    EXPECT_EQ(nullptr, ringing(10));
    EXPECT_TRUE(deflects(0).empty());
}

TEST_F(DeflectTest, NoAnswerForwardAfterRingCountTimesSixSecondsAtMost116)
{
    // The longest row lets the call ring for 116 seconds, so automatic refusal is set to 0 to keep
    // it from ending the call before the forward timer fires.
    configParser_SetConfigInt("AutoRefuseTime", 0);
    struct Row {
        int rings;
        // Rings times 6000, with at least one ring and at most 116000: 3 gives 18000, while 30
        // would give 180000 and is cut to 116000. The INT_MAX and INT_MIN rows check that the
        // limits hold even where the product would not fit an int.
        unsigned long long ms;
    } rows[] = {{3, 18000}, {30, 116000}, {0, 6000}, {-2, 6000},  // below one ring: one ring
                {INT_MAX, 116000}, {INT_MIN, 6000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rings);
        endAllCalls();
        // Releases the old manager, so the element pointer is fetched again in each pass and must
        // not be kept across this call.
        restartForward();
        fwd_SetPhoneCfg("Forward_noanswer_enable=1&Forward_noanswer_target=700");
        FWDElem* elem = fwd_GetFWDElemData(0, FWD_TYPE_NO_ANSWER);
        ASSERT_NE(nullptr, elem);
        // The count is written straight into the live element, which lets the test use values such
        // as INT_MIN without passing them through the configuration text. It has to be in place
        // before the call comes in, as the wait is measured from there.
        elem->iRingCount = row.rings;
        ASSERT_EQ(1, incomingCall(0, 10));
        clearSeen();
        // Stops one millisecond short of the limit, where nothing may have been sent yet; the
        // single millisecond added below must trigger the deflect. For 3 rings that is 17999 and
        // then 18000.
        platform::advanceClock(row.ms - 1);
        platform::runUntilIdle();
        EXPECT_TRUE(deflects(0).empty());
        ASSERT_NE(nullptr, ringing(10));
        platform::advanceClock(1);
        platform::runUntilIdle();
        EXPECT_EQ(std::vector<std::string>{"700"}, deflects(0));
        EXPECT_EQ(nullptr, sessionOfCall(10));
    }
    // Without no-answer forward the call keeps ringing.
    endAllCalls();
    fwd_SetPhoneCfg("Forward_noanswer_enable=0");
    ASSERT_EQ(1, incomingCall(0, 11));
    // A timer id of -1 means no timer was started, so there is no need to advance the clock to
    // show that the call is left alone.
    EXPECT_EQ(-1, ringing(11)->GetFWDTimer());
}

// ---------------------------------------------------------------- keys

TEST_F(DeflectTest, KeysWhileTheCallRings)
{
    // The order of the records gives the index that the rows pass to keyAt(), so a new record
    // belongs at the end.
    loadKeys(key(2, "value=\"777\"") +              // 0 forward with a target
             key(2, "") +                            // 1 forward without
             key(13, "value=\"555\" line=\"0\"") +  // 2 speed dial
             key(40, "value=\"9\"") +               // 3 prefix
             key(15, "line=\"0\"") +                 // 4 line key
             key(2, "value=\"0049301\""));          // 5 forward to an international number
    struct Row {
        const char* name;
        std::function<void()> run;
        std::string target;
        // Read only when target is empty; after a deflect there is no ringing routine left to ask.
        bool entryOpen;  // after, when the call still rings
    };
    const Row rows[] = {
        {"forward key with a target", [this]() { EXPECT_TRUE(this->keyAt(0)->OnKeyPress()); }, "777", false},
        {"forward key with a target the forward rules refuse: the entry opens with it",
         [this]() {
             configParser_SetConfigString("ForwardInternationalNumber", "00");
             configParser_SetConfigInt("ForwardInternationalEnable", 0);
             restartForward();
             bool refresh = true;
             // The refused target is not lost: the routine takes the key and opens the entry
             // filled with 0049301, so the user can change it.
             EXPECT_TRUE(this->ringing(10)->ProcessNoBindDsskey(this->keyAt(5), refresh));
             this->manager().UpdateWnd(UPDATE_DEFAULT);
             EXPECT_THAT(this->lastUpdate(), HasSubstr("dlg=CDlgDialingUI"));
             EXPECT_THAT(this->lastUpdate(), HasSubstr("dialType=2, number=0049301"));
             // Only the setting is cleared here; the restart at the end of the loop makes the
             // manager take it up.
             configParser_SetConfigString("ForwardInternationalNumber", "");
         },
         "", true},
        {"forward key without a target opens the entry",
         [this]() { EXPECT_TRUE(this->keyAt(1)->OnKeyPress()); }, "", true},
        {"forward key while forward is forbidden",
         [this]() {
             configParser_SetConfigInt("ForwardForbidden", 1);
             restartForward();
             bool refresh = true;
             EXPECT_FALSE(this->ringing(10)->ProcessNoBindDsskey(this->keyAt(1), refresh));
             // It started as true, so the routine itself must have cleared it: a forbidden forward
             // key asks for no redraw.
             EXPECT_FALSE(refresh);
         },
         "", false},
        {"speed-dial key with the entry open deflects to its number",
         [this]() {
             // With the entry open, the speed-dial key's number serves as the forward target, so
             // 555 goes out as a deflect.
             this->ui(TALK_ACTION_FWD_TO);
             EXPECT_TRUE(this->keyAt(2)->OnKeyPress());
         },
         "555", false},
        {"speed-dial key with the entry closed does not deflect",
         [this]() { this->keyAt(2)->OnKeyPress(); }, "", false},
        {"prefix key fills the open entry",
         [this]() {
             this->ui(TALK_ACTION_FWD_TO);
             bool refresh = true;
             EXPECT_TRUE(this->ringing(10)->ProcessNoBindDsskey(this->keyAt(3), refresh));
             // The prefix key only fills in the target; the request goes out with the send action
             // below.
             EXPECT_EQ("9", this->ringing(10)->GetFWDTarget());
             this->ui(TALK_ACTION_SEND);
         },
         "9", false},
        {"prefix key with the entry closed",
         [this]() {
             bool refresh = true;
             EXPECT_FALSE(this->ringing(10)->ProcessNoBindDsskey(this->keyAt(3), refresh));
         },
         "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ringAgain();
        row.run();
        platform::runUntilIdle();
        if (row.target.empty()) {
            EXPECT_TRUE(deflects(0).empty());
            // Must be an assertion that stops the test, because the next line dereferences the
            // routine.
            ASSERT_NE(nullptr, ringing(10));
            EXPECT_EQ(row.entryOpen, ringing(10)->IsInFWD());
        } else {
            EXPECT_EQ(std::vector<std::string>{row.target}, deflects(0));
            EXPECT_EQ(nullptr, sessionOfCall(10));
        }
        configParser_SetConfigInt("ForwardForbidden", 0);
        restartForward();
    }
}

// The key's extension and line decide what a press does. A key for the calling number 200 on the
// call's own line answers, and other keys deflect to their extension unless ForbidBLFFWDIncoming
// is 1 and the forward entry is closed.
TEST_F(DeflectTest, BLFKeyOnTheCallersLineAnswersOnAnotherLineDeflects)
{
    loadKeys(key(16, "value=\"200\" line=\"0\"") +                   // 0 watches the caller on its line
             key(16, "value=\"300@pbx.example.net\" line=\"1\"") +   // 1 another line
             key(16, "value=\"301\" line=\"0\" extension=\"301\""));  // 2 same line, not the caller
    ringAgain();
    CDssKeyBLFBase* own = dynamic_cast<CDssKeyBLFBase*>(keyAt(0));
    ASSERT_NE(nullptr, own);
    EXPECT_TRUE(own->OnKeyPress());
    platform::runUntilIdle();
    // The answer request goes out once, and the key is then bound to the session, so later lookups
    // by key find this call.
    EXPECT_EQ(1u, requests(0, 0x40007));
    EXPECT_EQ(sessionOfCall(10), CDsskeyBindManager::GetInstance().GetSessionByDsskey(own));
    EXPECT_TRUE(deflects(0).empty());

    // Key 1 holds a number with a host and is deflected to as a full address with "sip:" in front,
    // while key 2 holds a plain number and is sent as "301". The two rows with forbid 1 differ
    // only in the open entry, which lifts the ban.
    struct Row {
        int key;
        int forbid;
        bool entryOpen;
        std::string target;
    } rows[] = {
        {1, 0, false, "sip:300@pbx.example.net"},
        {1, 1, false, ""},
        {1, 1, true, "sip:300@pbx.example.net"},
        {2, 0, false, "301"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.key) + " forbid " + std::to_string(row.forbid));
        configParser_SetConfigInt("ForbidBLFFWDIncoming", row.forbid);
        ringAgain();
        if (row.entryOpen) {
            ui(TALK_ACTION_FWD_TO);
        }
        // The ringing routine's part of the press (a BLF key not taken places
        // its own call).
        const bool took = dynamic_cast<CDssKeyBLFBase*>(keyAt(row.key))->CDssKeyBLFBase::OnKeyPress();
        platform::runUntilIdle();
        // The base class method is called by its qualified name, so an override in the key's own
        // class does not run. Its result tells whether the ringing routine took the press, which
        // must match a deflect being expected.
        EXPECT_EQ(!row.target.empty(), took);
        EXPECT_EQ(0u, requests(0, 0x40007));
        if (row.target.empty()) {
            EXPECT_TRUE(deflects(0).empty());
            EXPECT_NE(nullptr, ringing(10));
        } else {
            EXPECT_EQ(std::vector<std::string>{row.target}, deflects(0));
        }
    }
    configParser_SetConfigInt("ForbidBLFFWDIncoming", 0);
}

// ---------------------------------------------------------------- call-center information

TEST_F(DeflectTest, CallCenterDocumentsFillTheView)
{
    // Line 0 is the agent's line and shows call information.
    const std::string callInfo = configParser_GetAccountConfigName("AccountEnableCallInfo", 0);
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnableACD", 0).c_str(), 1);
    configParser_SetConfigInt(callInfo.c_str(), 1);
    callcenter_testing::Reset();
    // Every row below depends on the view being switched on, so the test stops here if it is not.
    ASSERT_TRUE(CallCenter_IsCallInfoOn());
    // As large as the message queue carries.
    const std::string big = "<r><ccUserId>u</ccUserId><pad>" + std::string(60000, 'p') + "</pad></r>";
    struct Row {
        const char* name;
        std::string text;
        // A number field shows -1 when the document does not give it and 0 when its text is no
        // number, as with "many". Names are compared with case, so the capital in WaitTime leaves
        // waitTime at -1.
        std::string expect;  // the view's fields as the screens journal shows them
    };
    const Row rows[] = {
        {"every field",
         "<callCenterInfo><ccUserId>agent1</ccUserId><callCenterName>Sales</callCenterName>"
         "<numCallsInQueue>4</numCallsInQueue><waitTime>35</waitTime><longestWaitingTime>90</longestWaitingTime>"
         "</callCenterInfo>",
         "userId=agent1, callCenter=Sales, inQueue=4, waitTime=35, longestWait=90"},
        {"two children only", "<x><ccUserId>a2</ccUserId><waitTime>7</waitTime></x>",
         "userId=a2, callCenter=, inQueue=-1, waitTime=7, longestWait=-1"},
        {"longestWaitingTime is not waitTime", "<x><longestWaitingTime>12</longestWaitingTime></x>",
         "userId=, callCenter=, inQueue=-1, waitTime=-1, longestWait=12"},
        {"names matched as substrings, the later child wins, no number gives 0",
         "<x><cc:callCenterName>A</cc:callCenterName><my_callCenterName>B</my_callCenterName>"
         "<numCallsInQueue>many</numCallsInQueue><WaitTime>3</WaitTime></x>",
         "userId=, callCenter=B, inQueue=0, waitTime=-1, longestWait=-1"},
        {"not well-formed", "<x><ccUserId>a</x>", "userId=, callCenter=, inQueue=-1, waitTime=-1, longestWait=-1"},
        {"no root element", "just text", "userId=, callCenter=, inQueue=-1, waitTime=-1, longestWait=-1"},
        {"entities are not expanded",
         "<!DOCTYPE x [<!ENTITY e \"boom\">]><x><ccUserId>&e;&amp;</ccUserId></x>",
         "userId=&e;&, callCenter=, inQueue=-1, waitTime=-1, longestWait=-1"},
        {"60 KB", big, "userId=u, callCenter=, inQueue=-1, waitTime=-1, longestWait=-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new call for each row starts with empty fields, so a -1 in the result cannot be hidden
        // by a value from the document before.
        ringAgain();
        post(PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 2, row.text);
        EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgACDCallInfo"));
        EXPECT_THAT(lastUpdate(), HasSubstr(row.expect));
    }
    // Back to the ringing screen, which now offers the view; action 47 opens it again.
    ui(TALK_ACTION_CANCEL);
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgRingingUI"));
    EXPECT_THAT(lastUpdate(), HasSubstr("callInfo=1"));
    // Cancel in the view closes only the view; the call must not be refused as it would be by a
    // cancel on the ringing screen.
    EXPECT_NE(nullptr, ringing(10));
    ui(TALK_ACTION_CALL_INFO);
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgACDCallInfo"));
    // The forward entry opened from the view goes back to the view.
    ui(TALK_ACTION_FWD_TO);
    // The entry has to remember where it was opened from, as cancel leads back to the view here
    // and to the ringing screen elsewhere. The "u" checked below is still the user id of the
    // table's last row.
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgDialingUI"));
    ui(TALK_ACTION_CANCEL);
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgACDCallInfo"));
    EXPECT_THAT(lastUpdate(), HasSubstr("userId=u,"));

    // The routine's own parse of a 1 MB document.
    std::string huge = "<r><pad>" + std::string(1 << 20, 'p') + "</pad><waitTime>5</waitTime></r>";
    // Handed directly to the routine, since a text of this size is more than the message queue
    // carries. The waitTime element stands behind the padding, so reading 5 shows that the
    // document was parsed to its end.
    EXPECT_TRUE(ringing(10)->SetCallCenterInfo(huge));
    EXPECT_EQ(5, ringing(10)->GetCallCenterInfo().iWaitTime);

    // Information arriving while the forward entry is open waits behind it.
    ringAgain();
    // The entry is opened before the information arrives. The message must not take the screen
    // away from someone typing, but it must be stored, because the cancel below leads to the view
    // with user "w".
    ui(TALK_ACTION_FWD_TO);
    post(PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 2, std::string("<x><ccUserId>w</ccUserId></x>"));
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgDialingUI"));
    EXPECT_THAT(lastUpdate(), HasSubstr("dialType=2"));
    ui(TALK_ACTION_CANCEL);
    EXPECT_THAT(lastUpdate(), HasSubstr("dlg=CDlgACDCallInfo"));
    EXPECT_THAT(lastUpdate(), HasSubstr("userId=w,"));

    // An unterminated text is read within its block.
    ringAgain();
    const std::string open = "<x><ccUserId>z</ccUserId></x>";
    // The length passed is that of the text alone, without a terminating zero, so the receiver has
    // to go by the size of the block.
    post(PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 2, open.data(), static_cast<int>(open.size()));
    EXPECT_THAT(lastUpdate(), HasSubstr("userId=z,"));

    // Without the call-information switch nothing is shown.
    configParser_SetConfigInt(callInfo.c_str(), 0);
    // The new call starts with the switch already off. The last check goes beyond the screen: the
    // user id must not even be stored in the routine.
    ringAgain();
    post(PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 2, std::string("<x><ccUserId>q</ccUserId></x>"));
    EXPECT_FALSE(ringing(10)->IsInCallInfo());
    EXPECT_EQ("", ringing(10)->GetCallCenterInfo().strUserId);
}

}  // namespace
