// The CSTA agent model: agent-state documents byte for byte, the request
// timer, the state asked for after login, the queue-status documents, the
// lists of the line's ini file and the INFO requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <string>

#include "CallCenter/ACDModel.h"
#include "CallCenter/CallCenterController.h"
#include "callcenter_fixture.h"
#include "platform/log_capture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using cctest::CallCenterTest;
using cctest::Note;
using cctest::Sent;
using cctest::setLine;

// The document as the server expects it, written out by hand.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
// The white space is part of the expected bytes. kInd precedes the outer elements and kExt those
// of the extensions block; a changed tab or space here fails every comparison with document().
const char kInd[] = "\r\n \t\t\t\t\t\t\t\t\t\t\t\t ";  // CR LF, 1 space, 12 tabs, 1 space
const char kExt[] = "\r\n \t\t\t\t\t\t\t\t\t\t\t\t\t   ";  // CR LF, 1 space, 13 tabs, 3 spaces

// Builds the expected SetAgentState text for a state word. An empty reason leaves out the whole
// extensions block instead of sending it with an empty value; device, agentID and password are
// present but empty in either case.
std::string document(const std::string& state, const std::string& reason)
{
    std::string t = kDeclaration;
    t += std::string(kInd) + "<SetAgentState xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed3\">";
    t += std::string(kInd) + "<device></device>";
    t += std::string(kInd) + "<requestedAgentState>" + state + "</requestedAgentState>";
    t += kInd;
    if (!reason.empty()) {
        t += "<extensions>";
        t += std::string(kExt) + "<privateData>";
        t += std::string(kExt) + "<private xmlns:pri=\"http://schema.broadsoft.com/CSTAPrivateData\">";
        t += std::string(kExt) + "<pri:AgentNotReadyReasonValue>" + reason + "</pri:AgentNotReadyReasonValue>";
        t += std::string(kExt) + "</private>";
        t += std::string(kExt) + "</privateData>";
        t += std::string(kExt) + "</extensions>\r\n";
    }
    // The indentation differs between the two forms. Without a reason these tabs directly follow
    // the kInd added above, so agentID is indented twice on one line. With a reason the extensions
    // block has ended with its own CR LF, and the tabs start a new line.
    t += "\t\t\t\t\t\t\t\t\t\t\t\t <agentID></agentID>";
    t += std::string(kInd) + "<password></password>";
    t += std::string(kInd) + "</SetAgentState>\r\n";
    return t;
}

// The expected message for a CSTA document. Its second parameter is the length in bytes without a
// terminating NUL, unlike the INFO requests further down, whose data includes one.
Sent csta(const std::string& text)
{
    return {0x4001c, 0, static_cast<long>(text.size()), text};
}

// Asks the controller on each use instead of keeping the pointer, because selecting a line can
// change the current model. The caller does not own it.
ACDModel* model()
{
    return CallCenterController::GetInstance()->GetCstaModel();
}

TEST_F(CallCenterTest, AgentStateDocumentsByteForByte)
{
    startCstaAgent();
    // reason is what the agent has set and value is what goes on the wire. They are separate
    // because the code is sent as a number, not as the text entered.
    struct Row {
        ACD_ACTION action;
        int reasonSwitch;
        const char* reason;
        const char* state;
        const char* value;  // the reason value sent, "" none
    };
    // A reason is attached to AA_UNAVAIL alone, and just when the switch is on and the text is a
    // decimal number that fits an int: "007" goes out as 7, while "12a" and 99999999999 are
    // dropped. An unusable reason does not stop the request, which is still sent as a plain
    // notReady.
    const Row rows[] = {
        {AA_LOGIN, 1, "12", "loggedOn", ""},
        {AA_AVAIL, 1, "12", "ready", ""},
        {AA_UNAVAIL, 1, "12", "notReady", "12"},
        {AA_UNAVAIL, 1, "007", "notReady", "7"},
        {AA_UNAVAIL, 0, "12", "notReady", ""},  // switch off
        {AA_UNAVAIL, 1, "", "notReady", ""},    // no current reason
        {AA_UNAVAIL, 1, "12a", "notReady", ""},  // not decimal
        {AA_UNAVAIL, 1, "99999999999", "notReady", ""},  // beyond an int
        {AA_LOGOUT, 1, "12", "loggedOff", ""},
        {AA_WRAPUP, 1, "12", "workingAfterCall", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.state) + " " + row.reason);
        // Switch and reason change from row to row without a restart, so they have to be read when
        // the request is built.
        setLine(0, "AccountACDUnavailReasonSwitch", row.reasonSwitch);
        ACD_SetCurReason(row.reason);
        clearSeen();
        EXPECT_TRUE(ACD_ReqChangeACDStatus(row.action));
        EXPECT_THAT(sent(0), ElementsAre(csta(document(row.state, row.value))));
        agentEvent(0, 1);  // answered: the request timer stops
    }
    // A reason code that is not decimal is logged.
    platform::LogCapture log;
    // The last row left the reason switch on, which is needed here: the text must actually be
    // examined to be logged.
    ACD_SetCurReason("x1");
    EXPECT_TRUE(ACD_ReqChangeACDStatus(AA_UNAVAIL));
    EXPECT_TRUE(log.contains("is not decimal"));
    // The journal keeps the request's own line.
    EXPECT_FALSE(platform::journal::entriesStartingWith("ACD_ReqChangeACDStatus(2)").empty());
}

TEST_F(CallCenterTest, UnansweredRequestRaises2540After3000Ms)
{
    startCstaAgent();
    platform::LogCapture log;
    EXPECT_TRUE(ACD_ReqLogin());
    EXPECT_THAT(sent(0), ElementsAre(csta(document("loggedOn", ""))));
    platform::advanceClock(2999);
    EXPECT_THAT(notes(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(notes(), ElementsAre(Note{2540, 0, 0, ""}));
    EXPECT_TRUE(log.contains("ACD Login TimeOut!"));
    // Once only.
    clearSeen();
    platform::advanceClock(10000);
    EXPECT_THAT(notes(), IsEmpty());
    // A state reported in time stops it.
    EXPECT_TRUE(ACD_ReqChangeACDStatus(AA_AVAIL));
    platform::advanceClock(2000);
    agentEvent(0, 1);
    // Discards what the state report itself produced. A timer still running would fire 1000 ms
    // into the next 5000 ms, as 2000 of its 3000 ms are already gone.
    clearSeen();
    platform::advanceClock(5000);
    EXPECT_THAT(notes(), IsEmpty());
    // Without a line nothing is sent and nothing armed.
    CallCenterController::GetInstance()->SetACDModelByAccID(5);
    EXPECT_EQ(AT_NONE, Get_ACDType());
    EXPECT_FALSE(ACD_ReqChangeACDStatus(AA_AVAIL));
    // A model used directly, past the controller: it has to refuse a line it cannot serve by
    // itself and not rely on the controller's check.
    ACDModel orphan;
    orphan.SetAccountId(5);
    EXPECT_FALSE(orphan.ReqChangeACDStatus(AA_AVAIL));
    // 5000 ms is longer than the 3000 ms limit, so a timer armed by either refused request would
    // show up.
    platform::advanceClock(5000);
    EXPECT_THAT(sent(0), IsEmpty());
    EXPECT_THAT(notes(), IsEmpty());
}

// A request the SIP client does not take is a failure, and no time-out
// follows it.
TEST_F(CallCenterTest, RequestNotTakenArmsNoTimer)
{
    startCstaAgent();
    // With the client marked as not running, the message cannot be delivered, and the requests
    // must pass that failure on to their callers.
    platform::setRemoteRunning("app_sipClient0", false);
    EXPECT_FALSE(ACD_ReqChangeACDStatus(AA_AVAIL));
    EXPECT_FALSE(ACD_ReqLogin());
    EXPECT_FALSE(CallCenter_Logout());  // nothing could be logged out
    platform::advanceClock(10000);
    EXPECT_THAT(notes(), IsEmpty());
    // The plain variant's login: no 5000 ms time-out either.
    setLine(0, "AccountSIPServerType", 0);
    // The line is selected again after the server type has changed, so that the controller works
    // with the variant that belongs to the new type.
    CallCenterController::GetInstance()->SetACDModelByAccID(0);
    ACDLogin login;
    login.strUser = "agent";
    login.bACDOnly = true;
    EXPECT_FALSE(CallCenter_Login(login));
    platform::advanceClock(10000);
    EXPECT_THAT(notes(), IsEmpty());
    platform::setRemoteRunning("app_sipClient0", true);
    // The same login is now accepted and its time-out does come after 5000 ms. This shows that the
    // silence above is due to the refusal and not to a variant without a timer.
    EXPECT_TRUE(CallCenter_Login(login));
    platform::advanceClock(5000);
    EXPECT_THAT(notes(), ElementsAre(Note{2540, 0, 0, ""}));
}

TEST_F(CallCenterTest, StateAskedForAfterLogin)
{
    startCstaAgent();
    // initial is the number stored in the line's settings, state the word sent to the server, and
    // reported what ACD_GetInitStatus makes of the same number.
    struct Row {
        int initial;
        const char* state;
        ACD_STATUS reported;
    };
    // 2 and 3 have meanings of their own; 0 and the unknown 7 fall back to available, just like 1.
    const Row rows[] = {
        {0, "ready", AS_AVAILABLE},       {1, "ready", AS_AVAILABLE},     {7, "ready", AS_AVAILABLE},
        {2, "notReady", AS_UNAVAILABLE}, {3, "workingAfterCall", AS_WRAPUP},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.initial);
        setLine(0, "AccountACDInitialState", row.initial);
        clearSeen();
        EXPECT_TRUE(ACD_ProcessAfterLogin());
        EXPECT_THAT(sent(0), ElementsAre(csta(document(row.state, ""))));
        EXPECT_EQ(row.reported, ACD_GetInitStatus());
        agentEvent(0, 1);
    }
    EXPECT_TRUE(ACD_SetInitStatus(AS_UNAVAILABLE));
    // The status is stored as the number that the table above reads back as AS_UNAVAILABLE, so
    // setter and getter agree.
    EXPECT_EQ("2", cctest::lineString(0, "AccountACDInitialState"));
    // With queue status on, the state reported after login subscribes to it.
    setLine(0, "AccountEnableQueueStatus", 1);
    CallCenterController::GetInstance()->SetACDModelByAccID(0);
    EXPECT_TRUE(ACD_ProcessAfterLogin());
    // Removes the state request just sent, so that the subscription is the one message left to
    // compare.
    clearSeen();
    agentEvent(0, 3);
    // The first parameter 0 starts the subscription; the test of the agent's log-off shows 1 for
    // ending it.
    EXPECT_THAT(sent(0), ElementsAre(Sent{0x40030, 0, 0, ""}));
}

TEST_F(CallCenterTest, QueueStatusDocuments)
{
    startCstaAgent();
    // The expected queue, user and status are the complete record after one document. An empty
    // string or -1 means that the document supplied no usable value for that field.
    struct Row {
        const char* name;
        std::string text;
        bool result;
        const char* queue;
        const char* user;
        int status;
    };
    const std::string list = "<list><resource><name>Sales</name></resource></list>";
    // Makes a status fragment for agent7 with the given status word, so that rows using it differ
    // in that word alone.
    const auto status = [](const char* word) {
        return std::string("<CallCenterStatus><ccUserId>agent7</ccUserId><status>") + word +
               "</status></CallCenterStatus>";
    };
    // The two fragments are found and parsed independently: a broken list leaves the status usable
    // and the other way round. Normal gives 1, Empty 0, Threshold Exceeded 2, and another word -1.
    // The result is true even for text that is not XML. The row "empty" comes after one that set
    // Sales and expects no queue name, so each document starts from a reset record. Tags with a
    // namespace prefix do not count as the fragment.
    const Row rows[] = {
        {"neither fragment", "<x>nothing</x>", true, "", "", -1},
        {"list only", "<r>" + list + "</r>", true, "Sales", "", -1},
        {"both", "<r>" + list + status("Normal") + "</r>", true, "Sales", "agent7", 1},
        {"empty", status("Empty"), true, "", "agent7", 0},
        {"threshold", status("Threshold Exceeded"), true, "", "agent7", 2},
        {"unknown status", status("Busy"), true, "", "agent7", -1},
        {"list broken", "<list><resource><name>S</resource></list>" + status("Normal"), true, "", "agent7", 1},
        {"status broken", list + "<CallCenterStatus><status>Normal</CallCenterStatus>", true, "Sales", "", -1},
        {"wrong order", "</list><list>" + std::string("</CallCenterStatus><CallCenterStatus>"), true, "", "", -1},
        {"not XML", std::string("\x01\xff<<<", 5), true, "", "", -1},
        {"namespaced names", "<cc:CallCenterStatus><cc:status>Normal</cc:status></cc:CallCenterStatus>", true, "",
         "", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows are const; the call gets a copy of its own that it may modify.
        std::string text = row.text;
        EXPECT_EQ(row.result, model()->ProcessQueueStatusXml(text));
        EXPECT_EQ(row.queue, model()->GetQueueStatus().strQueueName);
        EXPECT_EQ(row.user, model()->GetQueueStatus().strUserId);
        EXPECT_EQ(row.status, model()->GetQueueStatus().iStatus);
    }

    // Through the controller: only while the agent is logged on.
    const std::string doc = list + status("Threshold Exceeded");
    // The agent has not logged on yet, so the document raises no note. The same document is posted
    // again after the state report and is then accepted.
    post(0xa0048, 9, 0, doc);
    EXPECT_THAT(notes(), IsEmpty());
    agentEvent(0, 1);
    clearSeen();
    post(0xa0048, 9, 0, doc);
    // The 9 is handed through from the posted message, and the 2 is the status read from the
    // document.
    EXPECT_THAT(notes(), ElementsAre(Note{2537, 9, 2, ""}));
    EXPECT_EQ("Sales", ACD_GetQueueStatus().strQueueName);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("powerled_FlushPowerLed()").size());
    // A document filling the message limit, without its NUL.
    std::string big = status("Normal") + std::string(kMaxExtraDataSize - 200, ' ');
    // The fragment has 87 characters, so together with the spaces the text is 113 short of the
    // limit, and x fills that rest. With no NUL inside the message, the reader has to go by its
    // length.
    big.resize(kMaxExtraDataSize, 'x');
    clearSeen();
    post(0xa0048, 1, 0, big);
    EXPECT_THAT(notes(), ElementsAre(Note{2537, 1, 1, ""}));
}

TEST_F(CallCenterTest, QueueStatusFollowsTheAgent)
{
    // Set before the agent is started, so the line needs no second selection for the setting to
    // count.
    setLine(0, "AccountEnableQueueStatus", 1);
    startCstaAgent();
    agentEvent(0, 1);
    EXPECT_THAT(sent(0), ElementsAre(Sent{0x40030, 0, 0, ""}));
    std::string doc = "<CallCenterStatus><status>Normal</status></CallCenterStatus>";
    post(0xa0048, 0, 0, doc);
    // Without a real status here, the -1 expected after the log-off would prove nothing, as it is
    // also the value of a fresh record.
    ASSERT_EQ(1, ACD_GetQueueStatus().iStatus);
    // Logged off: the subscription ends, the record is reset, the LED refreshed.
    clearSeen();
    agentEvent(0, 0);
    EXPECT_THAT(sent(0), ElementsAre(Sent{0x40030, 1, 0, ""}));
    EXPECT_EQ(-1, ACD_GetQueueStatus().iStatus);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("powerled_FlushPowerLed()").size());
}

TEST_F(CallCenterTest, ListsOfTheLineFile)
{
    // Entries are numbered from 1 and consist of a Code and a CodeName. Reading stops at the first
    // number that lacks either half, so Never and Bob, which stand behind a gap, must not appear.
    // The disposition code 42 is there twice on purpose.
    addSection(0,
                                       "[ReasonCode]\nCode.1 = 11\nCodeName.1 = Lunch\nCode.2 = 12\nCodeName.2 = "
                                       "Meeting\nCode.4 = 14\nCodeName.4 = Never\n"
                                       "[SupervisorInfo]\nCode.1 = 2001\nCodeName.1 = Ann\nCode.2 = 2002\n"
                                       "Code.3 = 2003\nCodeName.3 = Bob\n"
                                       "[BWDispCode]\nCode.1 = 42\nCodeName.1 = Sale\nCode.2 = 42\nCodeName.2 = "
                                       "Again\n");
    startCstaAgent();
    // Code.1, Code.2 and Code.4: the gap ends the list.
    EXPECT_EQ((std::map<std::string, std::string>{{"11", "Lunch"}, {"12", "Meeting"}}), ACD_GetReasonMap());
    // Code.2 without CodeName.2 ends it at one; twice into one list: twice.
    std::list<Supervisor> supervisors;
    ACD_GetSupervisorList(supervisors);
    ACD_GetSupervisorList(supervisors);
    ASSERT_EQ(2u, supervisors.size());
    EXPECT_EQ("Ann", supervisors.front().strName);
    // The last element is the second copy of Ann from the repeated call. The getter appends to the
    // caller's list and does not clear it first.
    EXPECT_EQ("2001", supervisors.back().strNumber);
    std::list<DispCode> codes;
    ACD_GetDispCodeList(codes);
    // Both entries with code 42 survive because this is a list and not a map keyed by the code.
    ASSERT_EQ(2u, codes.size());
    EXPECT_EQ("Sale", codes.front().strName);
    EXPECT_EQ("Again", codes.back().strName);
    // A repeated code keeps the last name in the reason map.
    std::string names;
    ACD_SetCurReason("12");
    ACD_GetUnavailCode(names);
    EXPECT_EQ("Meeting", names);
    ACD_SetCurReason("13");
    // The string still holds Meeting from the call before. For an unknown code it has to be
    // emptied, or the caller would show the name of another reason.
    ACD_GetUnavailCode(names);
    EXPECT_EQ("", names);

    // A list of 1000 entries is read only so far, with a log line.
    std::string many = "[BWDispCode]\n";
    for (int i = 1; i <= 1000; ++i) {
        many += "Code." + std::to_string(i) + " = " + std::to_string(i) + "\nCodeName." + std::to_string(i) + " = n\n";
    }
    root.write("/config/user/voip/sipAccount1.cfg", "[sipserver1]\nserver = acd.example.com\n" + many);
    setLine(1, "AccountEnableACD", 1);
    setLine(1, "AccountSIPServerType", 2);
    CallCenterController::GetInstance()->SetACDModelByAccID(1);
    platform::LogCapture log;
    // Needed because the getter appends: the two entries from above would otherwise make the count
    // 202.
    codes.clear();
    ACD_GetDispCodeList(codes);
    EXPECT_EQ(200u, codes.size());
    EXPECT_TRUE(log.contains("only the first 200 entries"));

    // No file or section: empty; other variants: nothing at all.
    CallCenterController::GetInstance()->SetACDModelByAccID(0);
    // The file is replaced after the line has been selected, and the reason map is empty all the
    // same. The sections are therefore read at the time of the call and not kept from the
    // selection.
    root.write("/config/user/voip/sipAccount0.cfg", "[sipserver1]\nserver = sip.example.net\n");
    EXPECT_TRUE(ACD_GetReasonMap().empty());
    setLine(0, "AccountSIPServerType", 0);
    CallCenterController::GetInstance()->SetACDModelByAccID(0);
    supervisors.clear();
    ACD_GetSupervisorList(supervisors);
    EXPECT_TRUE(supervisors.empty());
    EXPECT_TRUE(ACD_GetReasonMap().empty());
    // The plain variant has no initial state to offer and answers AS_IDLE, whatever number the
    // line's settings hold.
    EXPECT_EQ(AS_IDLE, ACD_GetInitStatus());
}

TEST_F(CallCenterTest, InfoRequestsOfACall)
{
    startCstaAgent();
    // Adding the character '\0' appends one real NUL byte, which is part of the expected data; a
    // "\0" literal would append nothing.
    const auto info = [](long call, const std::string& uri) { return Sent{0x40021, call, 6, uri + '\0'}; };
    struct Row {
        const char* name;
        // Held as a function so that the request runs inside the loop, after clearSeen, and not
        // while the table is being built.
        std::function<bool()> request;
        std::vector<Sent> expected;
    };
    // The host is that of the line's server. An empty supervisor or code drops the parameter
    // together with its name, so no URI ends in an empty "supervisor=" or "code=".
    const Row rows[] = {
        {"escalation", [] { return CallCenter_EmergencyEscalation("", 5); },
         {info(5, "sip:emergency-escalation@sip.example.net")}},
        {"escalation to a supervisor", [] { return CallCenter_EmergencyEscalation("2001", 5); },
         {info(5, "sip:emergency-escalation@sip.example.net;supervisor=2001")}},
        {"trace", [] { return CallCenter_OriginatedTrace(6); },
         {info(6, "sip:customer-originated-trace@sip.example.net")}},
        {"code", [] { return CallCenter_SendDispCode("42", 7); },
         {info(7, "sip:cc-disposition-code@sip.example.net;code=42")}},
        {"empty code", [] { return CallCenter_SendDispCode("", 7); },
         {info(7, "sip:cc-disposition-code@sip.example.net")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearSeen();
        EXPECT_TRUE(row.request());
        EXPECT_EQ(row.expected, sent(0));
    }
    // Values that would end or change the URI are refused.
    platform::LogCapture log;
    clearSeen();
    // The samples cover separators, angle brackets, quotes, spaces, line breaks and a tab. The tab
    // stands alone to show that a single such character is enough for a refusal.
    for (const char* bad : {"1;maddr=evil", "1?x=y", "<sip:x>", "a b", "\"q\"", "it's", "1\r\nVia: x", "\t"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CallCenter_SendDispCode(bad, 7));
        EXPECT_FALSE(CallCenter_EmergencyEscalation(bad, 7));
        // Without a call the code would go into a dialled address instead of an INFO request, so
        // that path has to refuse the same values.
        EXPECT_FALSE(CallCenter_SendDispCode(bad, -1));
    }
    EXPECT_THAT(sent(0), IsEmpty());
    EXPECT_TRUE(log.contains("disposition code refused"));
    EXPECT_TRUE(log.contains("escalation refused"));
    // The plain variant sends none of them.
    setLine(0, "AccountSIPServerType", 0);
    CallCenterController::GetInstance()->SetACDModelByAccID(0);
    EXPECT_FALSE(CallCenter_OriginatedTrace(6));
    EXPECT_FALSE(CallCenter_SendDispCode("42", 7));
    EXPECT_FALSE(CallCenter_EmergencyEscalation("", 5));
    EXPECT_THAT(sent(0), IsEmpty());
}

TEST_F(CallCenterTest, WithoutACallTheServiceIsDialled)
{
    startCstaAgent();
    // The call number -1 stands for no call. There is no dialogue to carry an INFO request then,
    // so the service is called instead, which shows as message 0x40003 in place of 0x40021.
    EXPECT_TRUE(CallCenter_OriginatedTrace(-1));
    std::vector<Sent> requests = sent(0);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(0x40003u, requests[0].id);
    // The search looks for the address anywhere in the data, so the rest of the dial message does
    // not matter here.
    EXPECT_NE(std::string::npos, requests[0].data.find("customer-originated-trace@sip.example.net"));
    EXPECT_EQ(std::string::npos, requests[0].data.find(";code="));
    // The request above has placed a call. It is ended and the record cleared so that the next
    // step again starts without a call and finds exactly one message.
    endCalls();
    clearSeen();
    EXPECT_TRUE(CallCenter_SendDispCode("42", -1));
    requests = sent(0);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(0x40003u, requests[0].id);
    EXPECT_NE(std::string::npos, requests[0].data.find("cc-disposition-code@sip.example.net;code=42"));
    endCalls();
    clearSeen();
    // An empty code places the call without one.
    EXPECT_TRUE(CallCenter_SendDispCode("", -1));
    requests = sent(0);
    ASSERT_EQ(1u, requests.size());
    EXPECT_NE(std::string::npos, requests[0].data.find("cc-disposition-code@sip.example.net"));
    // As with the INFO requests, the parameter is left out completely and not sent with an empty
    // value.
    EXPECT_EQ(std::string::npos, requests[0].data.find(";code="));
}

}  // namespace
