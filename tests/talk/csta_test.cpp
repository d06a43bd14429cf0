// CSTA remote call control: requests sent synchronously as 0x10014 on real
// calls, the reply, the requests to the SIP client and the response file.
#include <gmock/gmock.h>

#include <functional>

#include "Talk/CSTA/CSTAProcesser.h"
#include "Talk/DialRule/DialRuleController.h"
#include "call_flow.h"
#include "platform/log_capture.h"
#include "qel/paths.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char kSoap[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kCsta[] = "http://www.ecma-international.org/standards/ecma-323/csta/ed4";

// Fixture shared by all the tests here. The helpers nest: el builds a leaf, op wraps leaves in an
// operation, envelope adds the SOAP layers, request sends the text and answer condenses the
// response file into one comparable string.
class CstaTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before csta_Init, and both run again for each test, because
        // googletest builds a new fixture object every time.
        CallFlowTest::SetUp();
        csta_Init();
    }

    // The operation inside the envelope the processor expects.
    static std::string envelope(const std::string& operation, const std::string& prefix = "SOAP-ENV")
    {
        // Only the SOAP prefix can be varied here. The csta prefix is declared on the envelope, so
        // op and el can use it without declaring it themselves. Nothing is escaped: the operation
        // text is pasted in as it is, which lets tests insert broken or foreign XML.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + prefix + ":Envelope xmlns:" + prefix + "=\"" + kSoap +
               "\" xmlns:csta=\"" + kCsta + "\"><" + prefix + ":Body>" + operation + "</" + prefix + ":Body></" +
               prefix + ":Envelope>";
    }
    static std::string op(const std::string& name, const std::string& children)
    {
        return "<csta:" + name + ">" + children + "</csta:" + name + ">";
    }
    // Gives the same shape as op. The separate name marks a leaf with text, yet tests also pass
    // another el as the text to get a nested element such as a callID inside callToBeHeld.
    static std::string el(const std::string& name, const std::string& text)
    {
        return "<csta:" + name + ">" + text + "</csta:" + name + ">";
    }
    // Sent as the remote-control process sends it; the reply.
    int request(const std::string& text)
    {
        // The old response goes first, so that a request which writes nothing shows up as "no
        // document" and not as the previous test step's answer. The result is ignored because the
        // file need not exist yet.
        std::remove(platform::devicePath("/tmp/CSTAResponseXml.xml").c_str());
        // The length counts the terminating NUL, so the receiver gets a complete C string.
        // BadTextIsAFaultNeverACrash calls send itself to cover lengths without it.
        return send(CSTA_MSG_REQUEST, 0, 0, text.c_str(), static_cast<int>(text.size() + 1));
    }
    std::string response()
    {
        // A missing file is not reported here: the text stays empty and answer turns that into "no
        // document".
        std::string text;
        platform::readFile("/tmp/CSTAResponseXml.xml", text);
        return text;
    }
    // The response element, or "fault: <text>".
    std::string answer()
    {
        pugi::xml_document doc;
        const std::string text = response();
        if (!doc.load_string(text.c_str())) {
            return "no document";
        }
        // The lookup uses the literal prefixes, which works because replies carry SOAP-ENV and
        // csta whatever prefixes the request used. A missing level gives a null pugixml node, on
        // which further child calls are harmless, so an unexpected layout ends as an empty string
        // and a failed comparison.
        pugi::xml_node body = doc.child("SOAP-ENV:Envelope").child("SOAP-ENV:Body");
        pugi::xml_node fault = body.child("SOAP-ENV:Fault");
        if (fault) {
            return std::string("fault: ") +
                   fault.child("SOAP-ENV:detail").child("csta:CSTAErrorCode").child("csta:operation").child_value();
        }
        return body.first_child().name();
    }
};

TEST_F(CstaTest, DocumentsCarryTheDeclarationAndBothNamespaces)
{
    // No call 12 exists, so this well-formed request gives a fault document whose exact text can
    // be checked.
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "12")))), 0);
    const std::string fault = response();
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" check: nothing may come before the declaration.
    EXPECT_EQ(fault.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_THAT(fault, HasSubstr(std::string("xmlns:SOAP-ENV=\"") + kSoap + "\""));
    EXPECT_THAT(fault, HasSubstr(std::string("<csta:CSTAErrorCode xmlns:csta=\"") + kCsta + "\">"));
    EXPECT_THAT(fault, HasSubstr("<SOAP-ENV:faultcode>Client</SOAP-ENV:faultcode>"));
    EXPECT_THAT(fault, HasSubstr("<SOAP-ENV:faultstring>CSTA Error</SOAP-ENV:faultstring>"));
    // The two tabs pin the indentation as well as the element: clients see these bytes, so a
    // change of formatting is meant to fail here.
    EXPECT_THAT(fault, HasSubstr("\t\t<SOAP-ENV:Fault>"));
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
}

TEST_F(CstaTest, AnswerAndClearActOnARingingCall)
{
    ASSERT_EQ(incomingCall(0, 41), 1);
    ASSERT_NE(sessionOfCall(41), nullptr);
    // Clearing a call that is not there leaves the ringing call alone.
    EXPECT_EQ(request(envelope(op("ClearConnection", el("connectionToBeCleared", "42")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_NE(sessionOfCall(41), nullptr);

    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "41")))), 1);
    EXPECT_EQ(answer(), "csta:AnswerCallResponse");
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "41")))), 0);  // not ringing now
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    ASSERT_NE(sessionOfCall(41), nullptr);
    // The call has been answered by now, so this covers clearing after an answer.
    // ClearEndsARingingCallThroughItsLine covers clearing while it still rings.
    EXPECT_EQ(request(envelope(op("ClearConnection", el("connectionToBeCleared", "41")))), 1);
    EXPECT_EQ(answer(), "csta:ClearConnectionResponse");
    EXPECT_EQ(sessionOfCall(41), nullptr);
}

TEST_F(CstaTest, ClearEndsARingingCallThroughItsLine)
{
    ASSERT_EQ(incomingCall(1, 51), 1);
    clearSeen();
    platform::LogCapture log;
    EXPECT_EQ(request(envelope(op("ClearConnection", el("connectionToBeCleared", "51")))), 1);
    // Starts at a level no match would leave behind: if the trace line is missing, the comparison
    // with 2 fails too. The 65556 in the searched text is the message number 0x10014 in decimal
    // (65536 + 20).
    int traceLevel = -1;
    for (const platform::LogCapture::Line& line : log.lines()) {
        if (line.text.find("CCSTAProcesser::ProcessCSTA messg[65556]") != std::string::npos) {
            traceLevel = line.level;
        }
    }
    EXPECT_EQ(2, traceLevel);
    EXPECT_EQ(answer(), "csta:ClearConnectionResponse");
    EXPECT_EQ(sessionOfCall(51), nullptr);
    EXPECT_FALSE(sipClient(1).empty());
}

TEST_F(CstaTest, HoldAndRetrieveOfARingingCallAreFaults)
{
    // A ringing call is not in talk: it is neither held nor retrieved.
    ASSERT_EQ(incomingCall(0, 61), 1);
    EXPECT_EQ(request(envelope(op("HoldCall", el("callToBeHeld", "61")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    ASSERT_NE(sessionOfCall(61), nullptr);
    EXPECT_FALSE(sessionOfCall(61)->IsInHold());
    EXPECT_EQ(request(envelope(op("RetrieveCall", el("callToBeRetrieved", "61")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_FALSE(sessionOfCall(61)->IsInHold());
    // Neither refused request may have touched the ringing, so the ring tone must still be playing
    // after both.
    EXPECT_TRUE(voice_IsPlayingRing());
    EXPECT_EQ(request(envelope(op("RetrieveCall", el("callToBeRetrieved", "99")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    // With no callToBeHeld element at all the document is still valid XML and a known operation,
    // so the fault is the one for the call id and not the one for the content.
    EXPECT_EQ(request(envelope(op("HoldCall", ""))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
}

TEST_F(CstaTest, TalkingCallsAreAnsweredHeldRetrievedAlternatedAndReconnected)
{
    ASSERT_EQ(incomingCall(0, 91), 1);
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "91")))), 1);
    EXPECT_EQ(answer(), "csta:AnswerCallResponse");
    EXPECT_GE(sipClient(0).size(), 1u);
    // The argument order is the reverse of incomingCall: here the call id comes first and the line
    // second. The call counts as talking only once this has run, and hold needs a talking call.
    established(91, 0);
    ASSERT_NE(sessionOfCall(91), nullptr);
    ASSERT_TRUE(sessionOfCall(91)->IsInTalking()) << "the answered call talks";
    // Answering it again is no effect.
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "91")))), 0);

    // The recorded messages are not cleared in this test, so each step remembers the count and
    // looks for growth. The same variable is reset before the retrieve.
    size_t sent = sipClient(0).size();
    EXPECT_EQ(request(envelope(op("HoldCall", el("callToBeHeld", "91")))), 1);
    EXPECT_EQ(answer(), "csta:HoldCallResponse");
    EXPECT_GT(sipClient(0).size(), sent);
    EXPECT_TRUE(sessionOfCall(91)->IsInHold());
    // A held call is not held again (it only starts the resume guard).
    EXPECT_EQ(request(envelope(op("HoldCall", el("callToBeHeld", "91")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    // Moves past the resume guard that the refused second hold has just started. Without this step
    // the retrieve below would come too early.
    platform::advanceClock(300);
    sent = sipClient(0).size();
    EXPECT_EQ(request(envelope(op("RetrieveCall", el("callToBeRetrieved", "91")))), 1);
    EXPECT_EQ(answer(), "csta:RetrieveCallResponse");
    EXPECT_GT(sipClient(0).size(), sent);
    EXPECT_FALSE(sessionOfCall(91)->IsInHold());

    // A second call on line 1 answered: the first is held.
    ASSERT_EQ(incomingCall(1, 92), 1);
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "92")))), 1);
    established(92, 1);
    ASSERT_TRUE(sessionOfCall(92)->IsInTalking());
    ASSERT_TRUE(sessionOfCall(91)->IsInHold());
    // Describes the state before the swap: 91 is held and 92 is active. An alternate with these
    // roles must end with 91 talking and 92 held.
    const std::string both = el("heldCall", el("callID", "91")) + el("activeCall", el("callID", "92"));
    // Right after its retrieve the first call refuses to be resumed again (the
    // hold delay): the request did nothing, so it is a fault.
    EXPECT_EQ(request(envelope(op("AlternateCall", both))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    // Waits well past the hold delay and lets due work run. The assertion after it makes sure that
    // the waiting alone did not resume 91, so the later change of state comes from the request.
    platform::advanceClock(5000);
    platform::runUntilIdle();
    ASSERT_TRUE(sessionOfCall(91)->IsInHold());
    EXPECT_EQ(request(envelope(op("AlternateCall", both))), 1);
    EXPECT_EQ(answer(), "csta:AlternateCallResponse");
    EXPECT_FALSE(sessionOfCall(91)->IsInHold());
    EXPECT_TRUE(sessionOfCall(92)->IsInHold());
    // Reconnect ends the active call (now 91) and resumes the held one (92).
    const std::string swapped = el("heldCall", el("callID", "92")) + el("activeCall", el("callID", "91"));
    EXPECT_EQ(request(envelope(op("ReconnectCall", swapped))), 1);
    EXPECT_EQ(answer(), "csta:ReconnectCallResponse");
    EXPECT_EQ(sessionOfCall(91), nullptr);
    ASSERT_NE(sessionOfCall(92), nullptr);
    EXPECT_FALSE(sessionOfCall(92)->IsInHold());
}

TEST_F(CstaTest, SingleStepTransferHandsATalkingCallToTheTargetThroughItsLine)
{
    ASSERT_EQ(incomingCall(1, 93), 1);
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "93")))), 1);
    established(93, 1);
    ASSERT_NE(sessionOfCall(93), nullptr);
    ASSERT_TRUE(sessionOfCall(93)->IsInTalking());
    // An empty target and an unknown call send nothing.
    clearSeen();
    // The two refusals fail for different reasons: 93 is a good call with an empty target, while
    // 94 is an unknown call with a good target. Neither may reach the SIP client or hide the
    // session.
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", "93") + el("transferredTo", "")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", "94") + el("transferredTo", "300")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_EQ(requests(1, 0x4000a), 0u);
    EXPECT_FALSE(sessionOfCall(93)->IsHide());

    // Cleared again so that the exact counts below belong to this one request.
    clearSeen();
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", "93") + el("transferredTo", "300")))), 1);
    EXPECT_EQ(answer(), "csta:SingleStepTransferCallResponse");
    EXPECT_EQ(response().find("Fault"), std::string::npos);
    EXPECT_EQ(requests(0, 0x4000a), 0u) << "only the call's own line";
    // Exactly one message is required before the loop, which also guarantees that the checks
    // inside the loop run. With none recorded, the loop would pass without checking anything.
    ASSERT_EQ(requests(1, 0x4000a), 1u);
    for (const platform::RecordedMessage& m : sipClient(1)) {
        if (m.id == 0x4000a) {
            EXPECT_EQ(static_cast<int>(m.wParam), 93);
            EXPECT_EQ(static_cast<int>(m.lParam), -1);
            // The short number 300 is completed to a full URI with the host of the line. The
            // vector takes size() + 1 bytes, so the message must also carry the terminating NUL.
            const std::string target = "sip:300@pbx.example.net";
            EXPECT_EQ(m.data, std::vector<unsigned char>(target.c_str(), target.c_str() + target.size() + 1));
        }
    }
    ASSERT_NE(sessionOfCall(93), nullptr);
    // The session still exists after the transfer request but is hidden, and the next request
    // shows that a transfer in this state is refused.
    EXPECT_TRUE(sessionOfCall(93)->IsHide());
    // A call being transferred is not transferred again.
    clearSeen();
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", "93") + el("transferredTo", "301")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_EQ(requests(1, 0x4000a), 0u);
}

TEST_F(CstaTest, DeflectSendsARingingCallOnOrAnswersTheFault)
{
    ASSERT_EQ(incomingCall(0, 95), 1);
    clearSeen();
    EXPECT_EQ(request(envelope(op("DeflectCall", el("callToBeDiverted", el("callID", "95")) +
                                                     el("newDestination", el("device", "300"))))),
              1);
    EXPECT_EQ(answer(), "csta:DeflectCallResponse");
    // Unlike a transfer, a deflect removes the session at once. That is why sending the same
    // deflect again just below gives a fault: call 95 is gone.
    EXPECT_EQ(sessionOfCall(95), nullptr);
    ASSERT_EQ(requests(0, 0x40009), 1u);
    for (const platform::RecordedMessage& m : sipClient(0)) {
        if (m.id == 0x40009) {
            EXPECT_EQ(static_cast<int>(m.wParam), 95);
            // Only the first three characters are compared, so the test leaves open what follows
            // the number in the message.
            EXPECT_EQ(std::string(m.data.begin(), m.data.end()).substr(0, 3), "300");
        }
    }
    // A call that does not ring, and a target the forward rules refuse: the
    // fault, and the call rings on.
    EXPECT_EQ(request(envelope(op("DeflectCall", el("callToBeDiverted", el("callID", "95")) +
                                                     el("newDestination", el("device", "300"))))),
              0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    // The filter holds x and the target tried below is "xx", which consists of nothing else. Call
    // 96 itself is fine, so the fault can only come from the target.
    configParser_SetConfigString("CallNumFilter", "x");
    ASSERT_EQ(incomingCall(0, 96), 1);
    clearSeen();
    EXPECT_EQ(request(envelope(op("DeflectCall", el("callToBeDiverted", el("callID", "96")) +
                                                     el("newDestination", el("device", "xx"))))),
              0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_NE(sessionOfCall(96), nullptr);
    EXPECT_EQ(requests(0, 0x40009), 0u);
    // The setting is put back to empty so that the filter stays limited to this part of the test.
    configParser_SetConfigString("CallNumFilter", "");
}

TEST_F(CstaTest, TransferDeflectAlternateAndReconnectOfCallsThatCannotBeMovedAreFaults)
{
    ASSERT_EQ(incomingCall(0, 71), 1);
    ASSERT_EQ(incomingCall(1, 72), 1);
    // Each entry is valid XML with one thing wrong: a call in the wrong state, an empty target, an
    // empty call id, the same call in both roles, a missing active call, or an unknown held call.
    // All must give the same fault text.
    const std::string cases[] = {
        // A ringing call is transferred: it is not talking.
        op("SingleStepTransferCall", el("activeCall", "71") + el("transferredTo", "300")),
        op("DeflectCall", el("callToBeDiverted", el("callID", "71")) + el("newDestination", el("device", ""))),
        op("DeflectCall", el("callToBeDiverted", el("callID", "")) + el("newDestination", el("device", "300"))),
        op("AlternateCall", el("heldCall", el("callID", "71")) + el("activeCall", el("callID", "71"))),
        op("AlternateCall", el("heldCall", el("callID", "71"))),
        op("ReconnectCall", el("heldCall", el("callID", "99")) + el("activeCall", el("callID", "72"))),
    };
    for (const std::string& c : cases) {
        EXPECT_EQ(request(envelope(c)), 0) << c;
        EXPECT_EQ(answer(), "fault: Invalid CallID for this command") << c;
    }
    // The reconnect with a missing held call ended nothing.
    EXPECT_NE(sessionOfCall(72), nullptr);
    EXPECT_NE(sessionOfCall(71), nullptr);
}

TEST_F(CstaTest, MakeCallNeedsAKnownLineAndAlwaysLeavesAFreshDocument)
{
    // All of these parse as a MakeCall, so they reach the placing step and get its own fault text,
    // "Make Call Fail", and not the one for a bad call id or bad content.
    struct Case {
        std::string children;
    } faults[] = {
        {el("callingDevice", "sip:555@pbx.example.net") + el("calledDirectoryNumber", "200")},  // no such line
        {el("calledDirectoryNumber", "200")},                                                   // no device
        {el("callingDevice", "sip:100@pbx.example.net")},                                        // no number
        {el("callingDevice", "sip:100@pbx.example.net") + el("calledDirectoryNumber", "")},
    };
    for (const Case& c : faults) {
        EXPECT_EQ(request(envelope(op("MakeCall", c.children))), 0) << c.children;
        EXPECT_EQ(answer(), "fault: Make Call Fail") << c.children;
    }
    // A known line: the call goes out on it.
    const std::string makeCall = envelope(op("MakeCall", el("callingDevice", "sip:101@pbx.example.net") +
                                                             el("calledDirectoryNumber", "200")));
    EXPECT_EQ(request(makeCall), 1);
    EXPECT_EQ(answer(), "csta:MakeCallResponse");
    // Collecting the URIs and comparing the whole list checks two things at once: that exactly one
    // call request went out and that it has the right target.
    std::vector<std::string> uris;
    for (const platform::RecordedMessage& m : sipClient(1)) {
        if (m.id == 0x40003) {
            uris.push_back(callflow::requestUri(m));
        }
    }
    EXPECT_EQ(uris, std::vector<std::string>{"sip:200@pbx.example.net"});
    EXPECT_TRUE(requests(0, 0x40003) == 0);
    // A call the line refuses (a block-out rule): the fault, nothing sent.
    endAllCalls();
    root.write("/config/data/DialBlock.xml", "<dialblock><data rule=\"200\"/></dialblock>");
    // The rule file must be written before this load, since the controller takes its rules from
    // there. The same makeCall text that worked above is then refused, so the rule is the only
    // difference.
    CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_BLOCK_OUT);
    EXPECT_EQ(request(makeCall), 0);
    EXPECT_EQ(answer(), "fault: Make Call Fail");
    EXPECT_EQ(requests(1, 0x40003), 0u);
    // The controller is a shared instance, so the loaded rule is dropped here. Otherwise number
    // 200 could stay blocked for whatever uses it next.
    CDialRuleController::GetControllerInstance()->UnLoadDialRule(DIAL_RULE_ALL);
}

TEST_F(CstaTest, TheLineOfASipUri)
{
    std::string uri = "sip:100@pbx.example.net";
    // The argument is taken by reference and changed: the caller's string loses its "sip:" as a
    // side effect, which the next check relies on.
    EXPECT_EQ(CCSTAProcesser::GetInstace().GetAcountIdBySipURI(uri), 0);
    EXPECT_EQ(uri, "100@pbx.example.net");
    // Only a leading "sip:" goes, as a whole.
    uri = "ips:101@pbx.example.net";
    EXPECT_EQ(CCSTAProcesser::GetInstace().GetAcountIdBySipURI(uri), -1);
    uri = "101@pbx.example.net";
    EXPECT_EQ(CCSTAProcesser::GetInstace().GetAcountIdBySipURI(uri), 1);
    uri = "101";
    EXPECT_EQ(CCSTAProcesser::GetInstace().GetAcountIdBySipURI(uri), -1);
}

// Clients name the elements with prefixes of their own, as default namespace
// (CSTA edition 3 or 4) or without an envelope, and send call ids as
// connections (a callID child): all read as the documents written with
// "SOAP-ENV" and "csta", and answered with the same bytes.
TEST_F(CstaTest, ElementsAreMatchedByNamespaceWhateverThePrefix)
{
    const std::string ed3 = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";
    const std::string soapOpen = std::string("<soapenv:Envelope xmlns:soapenv=\"") + kSoap + "\"><soapenv:Body>";
    const std::string soapClose = "</soapenv:Body></soapenv:Envelope>";
    // Builds the operation with no prefix at all: the default namespace on the outer element
    // covers its child as well. The namespace is a parameter so that editions 3 and 4 share the
    // text.
    const auto bare = [](const std::string& ns, const std::string& id) {
        return "<ClearConnection xmlns=\"" + ns + "\"><connectionToBeCleared>" + id +
               "</connectionToBeCleared></ClearConnection>";
    };
    ASSERT_EQ(incomingCall(0, 80), 1);
    ASSERT_EQ(request(envelope(op("ClearConnection", el("connectionToBeCleared", "80")))), 1);
    // The reply to the usual spelling serves as the yardstick. It can be compared with replies for
    // other call ids because it does not contain the id.
    const std::string reference = response();
    ASSERT_EQ(answer(), "csta:ClearConnectionResponse");

    struct Case {
        const char* name;
        std::function<std::string(const std::string& id)> text;
    };
    // The functions capture the local strings by reference and are called in the loop below, while
    // those still exist. The last two cases put callID before and after deviceID, so the id must
    // be found by name and not by position.
    const Case cases[] = {
        {"no envelope, default namespace", [&](const std::string& id) { return bare(kCsta, id); }},
        {"edition 3", [&](const std::string& id) { return soapOpen + bare(ed3, id) + soapClose; }},
        {"other prefixes",
         [&](const std::string& id) {
             return soapOpen + "<x:ClearConnection xmlns:x=\"" + kCsta + "\"><x:connectionToBeCleared>" + id +
                    "</x:connectionToBeCleared></x:ClearConnection>" + soapClose;
         }},
        {"the envelope declared on the root only",
         [&](const std::string& id) {
             return "<S:Envelope xmlns:S=\"" + std::string(kSoap) + "\" xmlns:c=\"" + kCsta +
                    "\">\n  <S:Body>\n    <c:ClearConnection>\n      <c:connectionToBeCleared>" + id +
                    "</c:connectionToBeCleared>\n    </c:ClearConnection>\n  </S:Body>\n</S:Envelope>\n";
         }},
        {"a connection",
         [&](const std::string& id) {
             return envelope(op("ClearConnection", el("connectionToBeCleared", el("callID", id) +
                                                                                  el("deviceID", "100"))));
         }},
        {"a connection, default namespace",
         [&](const std::string& id) {
             return "<ClearConnection xmlns=\"" + std::string(kCsta) + "\"><connectionToBeCleared><deviceID>100" +
                    "</deviceID><callID>" + id + "</callID></connectionToBeCleared></ClearConnection>";
         }},
    };
    // Every case gets a call of its own, because a successful clear removes it. The six cases use
    // 81 to 86, which leaves 90 free for the part after the loop.
    int callId = 81;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(incomingCall(0, callId), 1);
        EXPECT_EQ(request(c.text(std::to_string(callId))), 1);
        // Compares the whole document and not just its first element: the client's own prefixes
        // must not leak into the reply.
        EXPECT_EQ(response(), reference);
        EXPECT_EQ(sessionOfCall(callId), nullptr);
        ++callId;
    }

    // The other one-call operations read a connection the same way.
    ASSERT_EQ(incomingCall(0, 90), 1);
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", el("callID", "90") + el("deviceID", "100"))))),
              1);
    EXPECT_EQ(answer(), "csta:AnswerCallResponse");
    established(90, 0);
    EXPECT_EQ(request(std::string("<HoldCall xmlns=\"") + kCsta + "\"><callToBeHeld><callID>90</callID>" +
                      "</callToBeHeld></HoldCall>"),
              1);
    EXPECT_EQ(answer(), "csta:HoldCallResponse");
    platform::advanceClock(300);
    EXPECT_EQ(request(envelope(op("RetrieveCall", el("callToBeRetrieved", el("callID", "90"))))), 1);
    EXPECT_EQ(answer(), "csta:RetrieveCallResponse");
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", el("callID", "90")) +
                                                                 el("transferredTo", "300")))),
              1);
    EXPECT_EQ(answer(), "csta:SingleStepTransferCallResponse");
}

// Each element's prefix is resolved from the element itself up: what one
// branch declares does not reach its sibling, and a declaration below
// binds its prefix again.
TEST_F(CstaTest, EveryElementTakesTheNearestDeclarationOfItsPrefix)
{
    // Rebinds the same prefix to a foreign namespace. Put into a start tag, it applies to that
    // element and everything below it until another declaration takes over.
    const std::string other = " xmlns:csta=\"urn:other\"";
    const std::string back = std::string(" xmlns:csta=\"") + kCsta + "\"";
    // Each argument is pasted into one start tag: the diverted call, its callID and the
    // destination. An empty string adds no declaration, so the element inherits the one on the
    // envelope.
    const auto deflect = [](const std::string& diverted, const std::string& id, const std::string& destination) {
        return envelope("<csta:DeflectCall><csta:callToBeDiverted" + diverted + "><csta:callID" + id +
                        ">12</csta:callID></csta:callToBeDiverted><csta:newDestination" + destination +
                        "><csta:device>sip:300@pbx</csta:device></csta:newDestination></csta:DeflectCall>");
    };
    struct Case {
        const char* name;
        std::string text;
        const char* callId;
        const char* device;
    };
    // The last two columns are what the parser should extract. In "bound elsewhere, then back
    // below" the callID is a proper csta element again, but its parent is not, so the id stays
    // empty. For a foreign destination the device inside inherits the foreign binding and is lost
    // as well.
    const Case cases[] = {
        {"one declaration on the envelope", deflect("", "", ""), "12", "sip:300@pbx"},
        {"the call bound elsewhere", deflect(other, "", ""), "", "sip:300@pbx"},
        {"only its id bound elsewhere", deflect("", other, ""), "", "sip:300@pbx"},
        {"the destination bound elsewhere", deflect("", "", other), "12", ""},
        {"bound elsewhere, then back below", deflect(other, back, ""), "", "sip:300@pbx"},
        {"the id bound again to the same", deflect("", back, other), "12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parses without sending, so no call is needed and the extracted fields can be read
        // directly. The size includes the terminating NUL, as in request.
        const CSTARequest r = CCSTAProcesser::ParseRequest(c.text.c_str(), c.text.size() + 1);
        EXPECT_EQ(r.eOperation, CSTA_OP_DEFLECT);
        EXPECT_EQ(r.strFirst, c.callId);
        EXPECT_EQ(r.strSecond, c.device);
        // Complete means that both the call and the target were found. Only the first case has
        // both, yet the operation is recognised in all of them.
        EXPECT_EQ(r.bComplete, *c.callId != '\0' && *c.device != '\0');
    }
}

TEST_F(CstaTest, ForeignNamesBrokenDocumentsAndOnlyTheFirstOperation)
{
    ASSERT_EQ(incomingCall(0, 81), 1);
    const std::string clear = op("ClearConnection", el("connectionToBeCleared", "81"));
    const std::string makeCall = envelope(op("MakeCall", el("callingDevice", "sip:100@pbx.example.net") +
                                                             el("calledDirectoryNumber", "2002")));
    // Ends the document after "20" of 2002. A parser that kept the part it had read could dial 20,
    // which is why the loop below also checks that no call request went out.
    const std::string cutInNumber = makeCall.substr(0, makeCall.find("2002") + 2);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"operation without a namespace", envelope("<ClearConnection><connectionToBeCleared>81"
                                                   "</connectionToBeCleared></ClearConnection>")},
        {"operation of another namespace",
         envelope("<o:ClearConnection xmlns:o=\"urn:other\"><o:connectionToBeCleared>81</o:connectionToBeCleared>"
                  "</o:ClearConnection>")},
        {"prefix csta bound elsewhere",
         envelope("<csta:ClearConnection xmlns:csta=\"urn:other\"><csta:connectionToBeCleared>81"
                  "</csta:connectionToBeCleared></csta:ClearConnection>")},
        {"envelope of another namespace",
         "<e:Envelope xmlns:e=\"urn:other\" xmlns:csta=\"" + std::string(kCsta) + "\"><e:Body>" + clear +
             "</e:Body></e:Envelope>"},
        {"not one of ours", envelope(op("MonitorStart", ""))},
        {"empty body", envelope("")},
        {"not xml at all", "not xml at all"},
        {"cut short", envelope(clear).substr(0, envelope(clear).size() - 10)},
        {"junk after the root", envelope(clear) + "<more/>"},
        {"make call cut inside the number", cutInNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSeen();
        EXPECT_EQ(request(c.text), 0);
        EXPECT_EQ(answer(), "fault: XML Content error");
        EXPECT_EQ(requests(0, 0x40003), 0u);
    }
    // Most of the cases name call 81, so its survival shows that none of them was carried out by
    // mistake.
    EXPECT_NE(sessionOfCall(81), nullptr);
    // Two operations: only the first runs.
    ASSERT_EQ(incomingCall(1, 82), 1);
    EXPECT_EQ(request(envelope(clear + op("ClearConnection", el("connectionToBeCleared", "82")))), 1);
    EXPECT_EQ(sessionOfCall(81), nullptr);
    EXPECT_NE(sessionOfCall(82), nullptr);
}

// A call the focused screen places in its own session (a number being typed
// for a call, a transfer or a park retrieval) went out: the response, one
// request, so a retry places no second call.
TEST_F(CstaTest, MakeCallPlacedByTheFocusedScreenIsAnsweredAsPlaced)
{
    const std::string makeCall = envelope(op("MakeCall", el("callingDevice", "sip:100@pbx.example.net") +
                                                             el("calledDirectoryNumber", "2002")));
    // Each case pairs the steps that bring a screen into focus with the routine state they must
    // lead to.
    struct Case {
        const char* name;
        std::function<void()> screen;
        ROUTINE_STATE state;
    };
    const Case cases[] = {
        {"dialling", [this] { offHook(); }, ROUTINE_DIALING},
        {"pre-transfer",
         [this] {
             ASSERT_NE(nullptr, answeredCall(0, 10));
             action(sessionIdOfCall(10), TALK_ACTION_TRAN);
         },
         ROUTINE_PRETRAN},
        // The park retrieval dials the retrieve code with the slot.
        {"pre-retrieve-park",
         [] {
             configParser_SetConfigInt("CallParkMode", 1);
             configParser_SetConfigString("RetriveParkCode", "*88");
             talkLogic_EnterRetrieveParkUI("", 0);
         },
         ROUTINE_RETRIEVE_PARK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the calls of the previous case, so that the screen focused below belongs to this
        // case.
        endAllCalls();
        c.screen();
        // The cast gives null if the focused session is of another kind, and the assertion right
        // after it catches that before the pointer is used.
        CSingleSession* focused = dynamic_cast<CSingleSession*>(sessions().GetFocusedSession());
        ASSERT_NE(nullptr, focused);
        ASSERT_NE(nullptr, focused->GetRoutine());
        // Confirms the starting point. If the screen were in another state, the request could
        // still succeed by the ordinary path and the case would prove nothing.
        ASSERT_EQ(c.state, focused->GetRoutine()->GetRoutineState());
        clearSeen();
        EXPECT_EQ(request(makeCall), 1);
        EXPECT_EQ(answer(), "csta:MakeCallResponse");
        EXPECT_EQ(requests(0, 0x40003), 1u);
    }
    // Both park settings were changed inside the last case and are set back here.
    configParser_SetConfigInt("CallParkMode", 0);
    configParser_SetConfigString("RetriveParkCode", "");
}

TEST_F(CstaTest, BadTextIsAFaultNeverACrash)
{
    const std::string clear = op("ClearConnection", el("connectionToBeCleared", "1"));
    std::string nested;
    // Opens 20000 elements and closes none, which makes 60000 bytes. That is deep enough to strain
    // a recursive parser and still fits the 64 KB queue, even with the envelope around it.
    for (int i = 0; i < 20000; ++i) {
        nested += "<a>";
    }
    // This one is well-formed, but its call id has 60000 digits and fits no integer type. It has
    // to end as a fault and not as some call number left over from an overflow.
    std::string big = envelope(op("HoldCall", el("callToBeHeld", std::string(60000, '9'))));
    const std::string cases[] = {
        "",
        "<SOAP-ENV:Envelope><SOAP-ENV:Body><csta:ClearConnection>",  // unterminated
        nested,
        envelope(nested),
        "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + envelope(op("MakeCall", "&e;")),
        std::string("\xff\xfe<\0S\0", 6),  // UTF-16 with a BOM: the text ends at its first NUL
        big,
    };
    for (const std::string& c : cases) {
        // Uses size() without adding one, so these blocks arrive without a terminator, and the
        // first one is empty. The check accepts any fault text, since the cases fail at different
        // stages.
        EXPECT_EQ(send(CSTA_MSG_REQUEST, 0, 0, c.data(), static_cast<int>(c.size())), 0);
        EXPECT_THAT(answer(), HasSubstr("fault: ")) << c.substr(0, 60);
    }
    // Text without its terminator is read only up to the block's size.
    const std::string unterminated = envelope(clear);
    EXPECT_EQ(send(CSTA_MSG_REQUEST, 0, 0, unterminated.data(), static_cast<int>(unterminated.size())), 0);
    // The fault text tells how far the request got. A complaint about the call id, here for the
    // absent call 1, means that the XML was read in full; unreadable text gives "XML Content
    // error".
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    // No text at all.
    EXPECT_EQ(send(CSTA_MSG_REQUEST, 0, 0), 0);
    EXPECT_EQ(answer(), "fault: XML Content error");
    // A UTF-8 BOM before a good document is read as the document.
    EXPECT_EQ(request("\xef\xbb\xbf" + envelope(clear)), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    // A 1 MB document parses without the queue (which carries at most 64 KB).
    std::string huge = envelope(op("AnswerCall", el("callToBeAnswered", std::string(1 << 20, '7'))));
    EXPECT_EQ(CCSTAProcesser::ParseRequest(huge.c_str(), huge.size()).eOperation, CSTA_OP_ANSWER);
}

}  // namespace
