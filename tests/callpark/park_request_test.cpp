// Park, group park and retrieve: by feature codes through the talk logic
// ("CallParkMode" 1) and over XSI against the test's server (any other
// mode): the lookup of the server's call id, the park requests, their
// failures as the talk logic sees them, and the helpers' ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CallPark/GetCallIDHelper.h"
#include "CallPark/callpark_api.h"
#include "CallPark/callpark_testing.h"
#include "park_fixture.h"

namespace {

using parktest::ParkTest;

// Adds two checks that these tests repeat after a request: the failure flag in the talk screen's
// data, and whether the helpers have ended.
class ParkRequestTest : public ParkTest {
protected:
    // Gives -1 when no talk routine holds the call, so a comparison with 0 or 1 fails cleanly
    // instead of reading through a null pointer.
    int parkFailedShown(int callId)
    {
        CTalkRoutine* talk = RoutineCast<CTalkRoutine>(sessions().FindRoutineByCallID(callId));
        return talk != nullptr ? static_cast<DataTalking2UI*>(talk->GetDataToUI())->nParkFailed : -1;
    }
    // Pumps until no helper is pending. That alone does not mean the traffic is over: a retrieve's
    // helper ends before its answer comes, so the tests also call WaitIdle before they read
    // requests or notes.
    bool finished() { return PumpUntil([] { return callpark_testing::PendingHelpers() == 0; }); }
};

// ---------------------------------------------------------------- feature codes

TEST_F(ParkRequestTest, FeatureCodesAreDialledThroughTheTalkLogic)
{
    // Mode 1 selects dialling. The three codes differ, so the dialled number alone shows which one
    // a request picked.
    configParser_SetConfigInt("CallParkMode", 1);
    configParser_SetConfigString("CallParkCode", "*68");
    configParser_SetConfigString("GroupCallParkCode", "*58");
    configParser_SetConfigString("RetriveParkCode", "*88");
    struct Row {
        const char* what;
        std::function<bool()> request;
        std::string dialled;
        int cause;  // of the new call
    };
    // The dialled number is the code with the extension joined on directly: "*68" and "77" give
    // "*6877". The "200" passed to both kinds of park is the remote party's number and is not
    // dialled, so the group park is the bare "*58".
    const Row rows[] = {
        {"park at 77", [] { return callPark_CallPark(10, "77", "200", 0); }, "*6877", 1},
        {"park, no extension", [] { return callPark_CallPark(10, "", "", 0); }, "*68", 1},
        {"group park", [] { return callPark_GroupCallPark(10, "200", 0); }, "*58", 0},
        {"retrieve 5001", [] { return callPark_RetrieveCallPark("5001", 0); }, "*885001", 0},
        {"retrieve, no extension", [] { return callPark_RetrieveCallPark("", 0); }, "*88", 0},
    };
    for (const Row& row : rows) {
        ASSERT_NE(nullptr, talkingCall(10)) << row.what;
        // Read before the request, so that the comparison further down shows the parked call's
        // cause was left as it was, whatever its value.
        const int talkCause = talkLogic_GetSessionCauseType(sessionIdOfCall(10));
        EXPECT_TRUE(row.request()) << row.what;
        platform::runUntilIdle();
        // The new call is found by its full number, so a wrong code or a missing extension shows
        // up here as a null session.
        CSingleSession* dialled = sessionWithNumber(row.dialled);
        ASSERT_NE(nullptr, dialled) << row.what;
        EXPECT_EQ(dialled->GetSessionID(), talkLogic_GetFocusSessionID()) << row.what;
        EXPECT_EQ(row.cause, talkLogic_GetSessionCauseType(dialled->GetSessionID())) << row.what;
        // The call being parked is left to the server.
        EXPECT_EQ(talkCause, talkLogic_GetSessionCauseType(sessionIdOfCall(10))) << row.what;
        // Helpers belong to the XSI way only; dialling a code must not leave one pending.
        EXPECT_EQ(0, callpark_testing::PendingHelpers()) << row.what;
        // Each row needs its own call 10, and a dialled call left over would hold the focus or be
        // found in place of the next one.
        endAllCalls();
    }
    EXPECT_TRUE(Requests().empty());

    // A code that cannot be dialled starts nothing and marks no call.
    configParser_SetConfigString("CallParkCode", "");
    // With neither a code nor an extension the number would be empty. The call's cause must still
    // be 0 afterwards, not the 1 that a dialled park gives its new call.
    ASSERT_NE(nullptr, talkingCall(10));
    EXPECT_FALSE(callPark_CallPark(10, "", "", 0));
    EXPECT_EQ(0, talkLogic_GetSessionCauseType(sessionIdOfCall(10)));
}

// ---------------------------------------------------------------- XSI

TEST_F(ParkRequestTest, OneServerCallIsParkedWithoutDetails)
{
    // With a single call on the server there is nothing to choose between, so its id is used
    // without asking for details. The colon in the id is there to show the encoding in the path.
    ServeCalls({"callhalf-7:0"});
    struct Row {
        int mode;
        const char* extension;
        std::string park;
    };
    // Ids and extensions are percent-encoded; digits and "+" go as they are.
    const Row rows[] = {
        {0, "77", "PUT calls/callhalf-7%3A0/Park?address=77"},
        {7, "", "PUT calls/callhalf-7%3A0/Park"},
        {0, "+4930 1&x=y", "PUT calls/callhalf-7%3A0/Park?address=+4930%201%26x%3Dy"},
    };
    // Modes 0 and 7 both take the XSI way. In the third row the space becomes %20, "&" becomes %26
    // and "=" becomes %3D, so the extension cannot add a parameter of its own to the query.
    for (const Row& row : rows) {
        configParser_SetConfigInt("CallParkMode", row.mode);
        ASSERT_NE(nullptr, talkingCall(10));
        // The request list grows over the rows; this mark lets the row compare only what it sent
        // itself.
        const size_t before = Requests().size();
        EXPECT_TRUE(callPark_CallPark(10, row.extension, "200", 0));
        // The answer to the lookup is handled only while pumping, so the helper must still be
        // there straight after the call returns.
        EXPECT_EQ(1, callpark_testing::PendingHelpers());
        EXPECT_TRUE(finished());
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(std::vector<std::string>({"GET calls", row.park}), Requests(before)) << row.mode;
        // The extension travels in the query alone; the PUT carries no body.
        EXPECT_EQ("", BodyOf(row.park));
        EXPECT_TRUE(Notes(2560).empty());
        EXPECT_EQ(0, parkFailedShown(10));
        endAllCalls();
        clearSeen();
    }
}

// The lookup walks the list in order and stops at the first match. For "200", c1 names 300 and is
// passed over, c2's "tel:+200;ext=1" reduces to 200 and is parked, and c3 is never asked although
// it would match too.
TEST_F(ParkRequestTest, ThreeServerCallsAreAskedOneAtATimeUntilOneIsThePhonesCall)
{
    ServeCalls({"c1", "c2", "c3"});
    ServeDetail("c1", "sip:300@pbx.example.net");
    ServeDetail("c2", "tel:+200;ext=1");
    ServeDetail("c3", "200");
    ASSERT_NE(nullptr, talkingCall(10));
    EXPECT_TRUE(callPark_CallPark(10, "77", "200", 0));
    EXPECT_TRUE(finished());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(std::vector<std::string>({"GET calls", "GET calls/c1", "GET calls/c2", "PUT calls/c2/Park?address=77"}),
              Requests());
    EXPECT_TRUE(Notes(2560).empty());
}

// A lookup that ends without a match must send no PUT, report the failure exactly once and set the
// flag on the call's screen data.
TEST_F(ParkRequestTest, NoCallOrNoMatchingCallFailsTheParkAndTheCallResumes)
{
    struct Row {
        const char* what;
        std::vector<std::string> calls;
        std::vector<std::string> asked;
    };
    const Row rows[] = {
        {"no call", {}, {"GET calls"}},
        {"no match", {"c1", "c2"}, {"GET calls", "GET calls/c1", "GET calls/c2"}},
        // c2 has no details at all (404), c1 names no remote party.
        {"no details", {"c1", "c2"}, {"GET calls", "GET calls/c1", "GET calls/c2"}},
    };
    for (const Row& row : rows) {
        ServeCalls(row.calls);
        if (std::string(row.what) == "no match") {
            ServeDetail("c1", "sip:300@pbx.example.net");
            // 2001 begins with 200 but is another number: the match is on the whole number, not on
            // a prefix.
            ServeDetail("c2", "+2001");
        } else {
            // Written directly, because this answer is well formed but lacks the remote party.
            server.Put(Uid(), "calls/c1.xml", "<Calls><callId>c1</callId></Calls>");
            // Takes away the details that the "no match" row stored for c2, so that asking for
            // them gives the 404.
            server.Remove(Uid(), "calls/c2.xml");
        }
        ASSERT_NE(nullptr, talkingCall(10)) << row.what;
        const size_t before = Requests().size();
        clearSeen();
        // True only says that the lookup was started; the failure arrives later as a note.
        EXPECT_TRUE(callPark_CallPark(10, "77", "200", 0)) << row.what;
        EXPECT_TRUE(finished()) << row.what;
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(row.asked, Requests(before)) << row.what;
        // Once: for no details it is the 404 of c2.
        EXPECT_EQ(std::vector<std::string>({"10 Park Failed:Unknown\\0"}), Notes(2560)) << row.what;
        EXPECT_EQ(1, parkFailedShown(10)) << row.what;
        EXPECT_TRUE(callInfoOf(10)->m_bHold) << row.what;
        endAllCalls();
    }
}

// Covers bodies that hold no usable list, a list with unusable entries, and a very long one. A
// body that is refused counts as a failed park, with one note and no further request.
TEST_F(ParkRequestTest, AnswersThatAreNotCallListsEndTheLookup)
{
    // Lists c0 to c9999. Only c0 is given details, so a lookup that did not stop at its first
    // match would show up as extra requests.
    std::string many = "<Calls>";
    for (int i = 0; i < 10000; ++i) {
        many += "<call><callId>c" + std::to_string(i) + "</callId></call>";
    }
    many += "</Calls>";
    struct Row {
        const char* what;
        std::string calls;
        std::vector<std::string> asked;
        bool parked;
    };
    // A root named Call is refused even though a call id lies inside it. In "empty ids" one entry
    // has an empty id and one has none, which leaves c1 alone; it then counts as the only call and
    // is parked without a request for details.
    const Row rows[] = {
        {"not XML", "<Calls><call>", {"GET calls"}, false},
        {"no Calls", "<Call><call><callId>c1</callId></call></Call>", {"GET calls"}, false},
        {"empty ids", "<Calls><call><callId/></call><call><callId>c1</callId></call><call/></Calls>",
         {"GET calls", "PUT calls/c1/Park"}, true},
        {"10 000 calls, the first is ours", many, {"GET calls", "GET calls/c0", "PUT calls/c0/Park"}, true},
    };
    ServeDetail("c0", "sip:200@pbx.example.net");
    ASSERT_NE(nullptr, talkingCall(10));
    for (const Row& row : rows) {
        // The body is stored as it stands, since these texts must reach the parser unchanged.
        server.Put(Uid(), "calls.xml", row.calls);
        const size_t before = Requests().size();
        clearSeen();
        EXPECT_TRUE(callPark_CallPark(10, "", "200", 0)) << row.what;
        EXPECT_TRUE(finished()) << row.what;
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(row.asked, Requests(before)) << row.what;
        EXPECT_EQ(row.parked ? 0u : 1u, Notes(2560).size()) << row.what;
        // One talking call serves all the rows, so the alert of a failed park has to be left
        // before the next request.
        action(sessionIdOfCall(10), TALK_ACTION_EXIT_ALERT);
    }
}

// The rows break the sequence at different steps: at the lookup, at the park and at the group
// park. Each must give its own failure text and leave no helper pending.
TEST_F(ParkRequestTest, FailedRequestsAreShownOnTheCallAndEndTheHelper)
{
    ServeCalls({"c1"});
    ASSERT_NE(nullptr, talkingCall(10));
    struct Row {
        const char* what;
        std::function<void()> setUp;
        std::function<bool()> request;
        std::string sentLast;
        std::string failure;
    };
    // A "status" entry makes the server answer that path with the given code. The entries stay in
    // place from row to row, which does no harm because each row's last request goes to a
    // different path.
    const Row rows[] = {
        {"summary 401", [this] { server.Put(Uid(), "auth", Uid() + ":other"); },
         [] { return callPark_CallPark(10, "77", "200", 0); }, "GET calls", "10 Park Failed:auth error\\0"},
        {"park 500", [this] { server.Put(Uid(), "calls/c1/Park.status", "500"); },
         [] { return callPark_CallPark(10, "", "200", 0); }, "PUT calls/c1/Park", "10 Park Failed:server error\\0"},
        // A failed group park is reported too, so the call resumes.
        {"group park 403", [this] { server.Put(Uid(), "calls/c1/GroupCallPark.status", "403"); },
         [] { return callPark_GroupCallPark(10, "200", 0); }, "PUT calls/c1/GroupCallPark",
         "10 Park Failed:Forbidden\\0"},
    };
    for (const Row& row : rows) {
        // Restores the login that the first row changes. It has to come before setUp, or it would
        // undo that row's wrong login.
        server.Put(Uid(), "auth", Uid() + ":xsi-secret");
        row.setUp();
        const size_t before = Requests().size();
        clearSeen();
        EXPECT_TRUE(row.request()) << row.what;
        EXPECT_TRUE(finished()) << row.what;
        ASSERT_TRUE(WaitIdle());
        ASSERT_FALSE(Requests(before).empty()) << row.what;
        // Only the last request is compared: it shows the step at which the sequence stopped.
        EXPECT_EQ(row.sentLast, Requests(before).back()) << row.what;
        EXPECT_EQ(std::vector<std::string>({row.failure}), Notes(2560)) << row.what;
        EXPECT_EQ(1, parkFailedShown(10)) << row.what;
        action(sessionIdOfCall(10), TALK_ACTION_EXIT_ALERT);
    }

    // Without the network, or on a line without an XSI server, the request
    // fails at once.
    const size_t before = Requests().size();
    // Here the request itself returns false, and the note is already there before anything is
    // pumped. No answer is needed to know of the failure.
    setNetwork(false, true);
    clearSeen();
    EXPECT_FALSE(callPark_CallPark(10, "77", "200", 0));
    EXPECT_EQ(std::vector<std::string>({"10 Park Failed:Unknown\\0"}), Notes(2560));
    EXPECT_TRUE(finished());
    setNetwork(true, true);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountBroadsoftXSIHostAddr", 0).c_str(), "");
    clearSeen();
    EXPECT_FALSE(callPark_GroupCallPark(10, "200", 0));
    EXPECT_FALSE(callPark_RetrieveCallPark("5001", 0));
    EXPECT_EQ(std::vector<std::string>({"10 Park Failed:Unknown\\0"}), Notes(2560));
    EXPECT_EQ(std::vector<std::string>({"0 Retrieve Failed.\\0"}), Notes(2561));
    EXPECT_EQ(0, callpark_testing::PendingHelpers());
    // Neither the missing network nor the missing host may let a request through to the server.
    EXPECT_EQ(before, Requests().size());
}

TEST_F(ParkRequestTest, RetrievePostsTheExtensionAndFinishesAtOnce)
{
    // While held, the server takes requests but does not answer. A helper count of 0 during that
    // time proves that the retrieve does not wait for its answer.
    server.Hold(Uid());
    EXPECT_TRUE(callPark_RetrieveCallPark("5001", 0));
    // Finished before the server has answered.
    platform::runUntilIdle();
    EXPECT_EQ(0, callpark_testing::PendingHelpers());
    // Released only once the request has arrived, so the check above cannot pass merely because
    // nothing had been sent.
    ASSERT_TRUE(PumpUntil([this] { return server.Requests().size() == 1; }));
    server.Release(Uid());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(std::vector<std::string>({"POST calls/parkretrieve?address=5001"}), Requests());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CallStartInfo xmlns=\"http://schema.broadsoft.com/xsi\">\n"
              "\t<callid>5001</callid>\n"
              "\t<externalTrackingId />\n"
              "</CallStartInfo>\n",
              BodyOf("POST calls/parkretrieve?address=5001"));
    EXPECT_TRUE(testLog.contains("CRetrieveParkActionCmd::GetURISuffix(calls/parkretrieve?address=5001)"));

    // No extension: no query, an empty callid; a failure says so.
    server.Put(Uid(), "calls/parkretrieve.status", "500");
    clearSeen();
    // The answer still has an effect after the helper has gone: the 500 must turn into the note
    // 2561, and not into a park failure on 2560.
    EXPECT_TRUE(callPark_RetrieveCallPark("", 0));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ("POST calls/parkretrieve", Requests().back());
    EXPECT_NE(std::string::npos, BodyOf("POST calls/parkretrieve").find("\t<callid />\n"));
    EXPECT_EQ(std::vector<std::string>({"0 Retrieve Failed.\\0"}), Notes(2561));
    EXPECT_TRUE(Notes(2560).empty());
}

// Two parks of the same call run side by side, and each must end with its own kind of request. The
// second half covers an answer that arrives after its helper was dropped.
TEST_F(ParkRequestTest, ParksStartedTogetherKeepTheirOwnHelpers)
{
    ServeCalls({"c1"});
    ASSERT_NE(nullptr, talkingCall(10));
    // Holding the answers keeps both lookups open, so both helpers exist at once; if they shared
    // an id, the count of 2 would not be reached.
    server.Hold(Uid());
    // Within one second: the ids still differ.
    EXPECT_TRUE(callPark_CallPark(10, "77", "200", 0));
    EXPECT_TRUE(callPark_GroupCallPark(10, "200", 0));
    EXPECT_EQ(2, callpark_testing::PendingHelpers());
    ASSERT_TRUE(PumpUntil([this] { return server.Requests().size() == 2; }));
    server.Release(Uid());
    EXPECT_TRUE(finished());
    ASSERT_TRUE(WaitIdle());
    std::vector<std::string> sent = Requests();
    // The two sequences may interleave in either order, so the requests are compared sorted. The
    // two "GET calls" show that each helper does its own lookup.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(std::vector<std::string>({"GET calls", "GET calls", "PUT calls/c1/GroupCallPark", "PUT calls/c1/Park?address=77"}),
              sent);

    // The manager's end drops a helper whose lookup is still waiting: its
    // late answer reaches nobody.
    server.Hold(Uid());
    const size_t before = server.Requests().size();
    EXPECT_TRUE(callPark_CallPark(10, "77", "200", 0));
    // Waits until the lookup is really under way; a reset before the request had left would not
    // test the late answer.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == before + 1; }));
    callpark_testing::Reset();
    server.Release(Uid());
    ASSERT_TRUE(WaitIdle());
    // Four requests from the first half plus this one lookup. A sixth would be a PUT sent on
    // behalf of the dropped helper.
    EXPECT_EQ(5u, Requests().size());
    EXPECT_TRUE(Notes(2560).empty());
}

// Enters through the call's own actions instead of the API. The journal shows what the talk logic
// passes on: the typed 4711 as the extension, and 200, the call's remote party, for the lookup.
TEST_F(ParkRequestTest, TheParkKeyOfATalkingCallParksAtTheTypedNumber)
{
    ServeCalls({"c1"});
    ASSERT_NE(nullptr, talkingCall(10));
    ASSERT_TRUE(sessionAction(10, TALK_ACTION_PARK));
    std::string typed = "4711";
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_TEXT_CHANGE, 0, 0, &typed));
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_SEND));
    EXPECT_EQ(std::vector<std::string>({"callPark_CallPark(10, 4711, 200, 0)"}),
              platform::journal::entriesStartingWith("callPark_"));
    EXPECT_TRUE(finished());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(std::vector<std::string>({"GET calls", "PUT calls/c1/Park?address=4711"}), Requests());
}

// An extension counts as a password dial when it is the prefix "*99" followed by 4 digits, as in
// "*991234". The server and the SIP side must get the real digits, while log lines show "***" in
// their place.
TEST_F(ParkRequestTest, PasswordDialExtensionsReachTheServerButNoLogLine)
{
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "*99");
    configParser_SetConfigInt("PSWDialLength", 4);
    configParser_SetConfigString("CallParkCode", "*68");
    configParser_SetConfigString("GroupCallParkCode", "*58");
    configParser_SetConfigString("RetriveParkCode", "*88");
    ServeCalls({"c1"});
    struct Row {
        const char* what;
        int mode;
        std::function<bool()> request;
        // Over XSI: the request sent; by feature code: the number dialled.
        std::string sent;
    };
    // The group park over XSI sends no number at all, but is still given the secret as the remote
    // party, so its log lines are checked too. The "group park by code" row has no secret and
    // shows the plain code.
    const Row rows[] = {
        {"park", 0, [] { return callPark_CallPark(10, "*991234", "200", 0); }, "PUT calls/c1/Park?address=%2A991234"},
        {"group park", 0, [] { return callPark_GroupCallPark(10, "*991234", 0); }, "PUT calls/c1/GroupCallPark"},
        {"retrieve", 0, [] { return callPark_RetrieveCallPark("*991234", 0); },
         "POST calls/parkretrieve?address=%2A991234"},
        {"park by code", 1, [] { return callPark_CallPark(10, "*991234", "200", 0); }, "*68*991234"},
        {"group park by code", 1, [] { return callPark_GroupCallPark(10, "200", 0); }, "*58"},
        {"retrieve by code", 1, [] { return callPark_RetrieveCallPark("*991234", 0); }, "*88*991234"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        configParser_SetConfigInt("CallParkMode", row.mode);
        ASSERT_NE(nullptr, talkingCall(10));
        const size_t before = Requests().size();
        // Only the lines written from here on belong to this row.
        const size_t linesBefore = testLog.lines().size();
        EXPECT_TRUE(row.request());
        if (row.mode == 1) {
            platform::runUntilIdle();
            // The call dials the real digits; its lines mask them while it
            // lives, also as it ends, and the call log keeps the number.
            clearCallLog();
            CSingleSession* dialled = sessionWithNumber(row.sent);
            ASSERT_NE(nullptr, dialled);
            std::string dialledUri;
            for (const platform::RecordedMessage& m : sipClient(0)) {
                // 0x40003 is the invite to the line's SIP client; its wParam is the call id, which
                // picks out the dialled call's own invite.
                if (m.id == 0x40003 && static_cast<int>(m.wParam) == dialled->GetCallInfo()->m_iCallID) {
                    dialledUri = callflow::requestUri(m);
                }
            }
            EXPECT_EQ("sip:" + row.sent + "@pbx.example.net", dialledUri);
            // Logs the number the way unrelated code might. The mask has to come from the log
            // itself while the call lives, and must leave the feature code readable: "[*68***]".
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "probe during [%s]\n", row.sent.c_str());
            endAllCalls();
            EXPECT_EQ(row.sent, lastPlacedCall());
            EXPECT_TRUE(Requests(before).empty());
        } else {
            EXPECT_TRUE(finished());
            ASSERT_TRUE(WaitIdle());
            ASSERT_FALSE(Requests(before).empty());
            EXPECT_EQ(row.sent, Requests(before).back());
        }
        const std::vector<platform::LogCapture::Line> lines = testLog.lines();
        for (size_t i = linesBefore; i < lines.size(); ++i) {
            // Searched without the star, so that the percent-encoded form "%2A991234" in a logged
            // address is caught as well.
            EXPECT_EQ(std::string::npos, lines[i].text.find("991234")) << lines[i].text;
        }
        endAllCalls();
    }
    EXPECT_TRUE(testLog.contains("CRetrieveParkCmdHelper Do Retrieve Park Extension=***, AccountID=0"));
    EXPECT_TRUE(testLog.contains("probe during [*68***]"));
    // In the body the extension stands as typed; only the query encodes its star.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CallStartInfo xmlns=\"http://schema.broadsoft.com/xsi\">\n"
              "\t<callid>*991234</callid>\n"
              "\t<externalTrackingId />\n"
              "</CallStartInfo>\n",
              BodyOf("POST calls/parkretrieve?address=%2A991234"));
    // The secrets went with the requests and calls that held them.
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "probe after [*991234]\n");
    EXPECT_TRUE(testLog.contains("probe after [*991234]"));

    // Password dial off: an extension is an ordinary number.
    configParser_SetConfigInt("CallParkMode", 0);
    configParser_SetConfigInt("EnablePSWDial", 0);
    EXPECT_TRUE(callPark_RetrieveCallPark("*991234", 0));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(testLog.contains("CRetrieveParkCmdHelper Do Retrieve Park Extension=*991234, AccountID=0"));
    configParser_SetConfigString("PSWDialPrefix", "");
    configParser_SetConfigInt("PSWDialLength", 0);
}

// Both sides are reduced to a bare number before they are compared: the scheme in either case, one
// leading "+", and everything from "@" or ";" on are dropped. "SIPS:+200@h;user=phone" and
// "sip:200@other" both become 200, whereas "++200" loses only one plus and stays different.
TEST(ParkLookup, TheServersPartyIsThePhonesCallWhateverItsForm)
{
    struct Row {
        const char* userDN;
        const char* remote;
        bool same;
    };
    const Row rows[] = {
        {"200", "200", true},
        {"sip:200@pbx.example.net", "200", true},
        {"tel:+200;ext=1", "200", true},
        {"SIPS:+200@h;user=phone", "sip:200@other", true},
        {"+200", "+200", true},
        {"sip:2000@h", "200", false},
        {"", "", false},
        {"sip:@h", "tel:;x", false},
        {"300", "200", false},
        {"++200", "200", false},
    };
    for (const Row& row : rows) {
        const std::string server = GetCallIDHelper::ComparableNumber(row.userDN);
        // Two parties without a number would compare equal, so the check for an empty text is what
        // keeps them from counting as the same call.
        EXPECT_EQ(row.same, !server.empty() && server == GetCallIDHelper::ComparableNumber(row.remote))
            << row.userDN << " / " << row.remote;
    }
    // A lookup without a helper to tell warns and sends nothing.
    GetCallIDHelper lookup;
    platform::LogCapture log;
    EXPECT_FALSE(lookup.GetCallID(nullptr, "200", 0));
    EXPECT_TRUE(log.contains("GetCallIDHelper::GetCallID pCallBackObj is Null"));
}

}  // namespace
