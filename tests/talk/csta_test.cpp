// CSTA remote call control: requests sent synchronously as 0x10014 on real
// calls, the reply, the requests to the SIP client and the response file.
#include <gmock/gmock.h>

#include "Talk/CSTA/CSTAProcesser.h"
#include "Talk/DialRule/DialRuleController.h"
#include "call_flow.h"
#include "qel/paths.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char kSoap[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kCsta[] = "http://www.ecma-international.org/standards/ecma-323/csta/ed4";

class CstaTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        CallFlowTest::SetUp();
        csta_Init();
    }

    // The operation inside the envelope the processor expects.
    static std::string envelope(const std::string& operation, const std::string& prefix = "SOAP-ENV")
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + prefix + ":Envelope xmlns:" + prefix + "=\"" + kSoap +
               "\" xmlns:csta=\"" + kCsta + "\"><" + prefix + ":Body>" + operation + "</" + prefix + ":Body></" +
               prefix + ":Envelope>";
    }
    static std::string op(const std::string& name, const std::string& children)
    {
        return "<csta:" + name + ">" + children + "</csta:" + name + ">";
    }
    static std::string el(const std::string& name, const std::string& text)
    {
        return "<csta:" + name + ">" + text + "</csta:" + name + ">";
    }
    // Sent as the remote-control process sends it; the reply.
    int request(const std::string& text)
    {
        std::remove(platform::devicePath("/tmp/CSTAResponseXml.xml").c_str());
        return send(CSTA_MSG_REQUEST, 0, 0, text.c_str(), static_cast<int>(text.size() + 1));
    }
    std::string response()
    {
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
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "12")))), 0);
    const std::string fault = response();
    EXPECT_EQ(fault.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_THAT(fault, HasSubstr(std::string("xmlns:SOAP-ENV=\"") + kSoap + "\""));
    EXPECT_THAT(fault, HasSubstr(std::string("<csta:CSTAErrorCode xmlns:csta=\"") + kCsta + "\">"));
    EXPECT_THAT(fault, HasSubstr("<SOAP-ENV:faultcode>Client</SOAP-ENV:faultcode>"));
    EXPECT_THAT(fault, HasSubstr("<SOAP-ENV:faultstring>CSTA Error</SOAP-ENV:faultstring>"));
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

    const int answered = request(envelope(op("AnswerCall", el("callToBeAnswered", "41"))));
    EXPECT_EQ(answer(), answered == 1 ? "csta:AnswerCallResponse" : "fault: Invalid CallID for this command");
    if (answered == 1) {
        EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "41")))), 0);  // not ringing now
    }
    if (sessionOfCall(41) != nullptr) {
        EXPECT_EQ(request(envelope(op("ClearConnection", el("connectionToBeCleared", "41")))), 1);
        EXPECT_EQ(answer(), "csta:ClearConnectionResponse");
        EXPECT_EQ(sessionOfCall(41), nullptr);
    }
}

TEST_F(CstaTest, ClearEndsARingingCallThroughItsLine)
{
    ASSERT_EQ(incomingCall(1, 51), 1);
    clearSeen();
    EXPECT_EQ(request(envelope(op("ClearConnection", el("connectionToBeCleared", "51")))), 1);
    EXPECT_EQ(answer(), "csta:ClearConnectionResponse");
    EXPECT_EQ(sessionOfCall(51), nullptr);
    EXPECT_FALSE(sipClient(1).empty());
}

TEST_F(CstaTest, HoldAndRetrieveAnswerOnlyWhatTookEffect)
{
    ASSERT_EQ(incomingCall(0, 61), 1);
    const int held = request(envelope(op("HoldCall", el("callToBeHeld", "61"))));
    ASSERT_NE(sessionOfCall(61), nullptr);
    EXPECT_EQ(held == 1, sessionOfCall(61)->IsInHold());
    EXPECT_EQ(answer(), held == 1 ? "csta:HoldCallResponse" : "fault: Invalid CallID for this command");
    // Holding a held call again is no effect; retrieving brings it back.
    EXPECT_EQ(request(envelope(op("HoldCall", el("callToBeHeld", "61")))), 0);
    const int retrieved = request(envelope(op("RetrieveCall", el("callToBeRetrieved", "61"))));
    EXPECT_EQ(retrieved, held);
    EXPECT_FALSE(sessionOfCall(61)->IsInHold());
    EXPECT_EQ(request(envelope(op("RetrieveCall", el("callToBeRetrieved", "99")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_EQ(request(envelope(op("HoldCall", ""))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
}

TEST_F(CstaTest, TalkingCallsAreAnsweredHeldRetrievedAlternatedAndReconnected)
{
    ASSERT_EQ(incomingCall(0, 91), 1);
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "91")))), 1);
    EXPECT_EQ(answer(), "csta:AnswerCallResponse");
    EXPECT_GE(sipClient(0).size(), 1u);
    established(91, 0);
    ASSERT_NE(sessionOfCall(91), nullptr);
    ASSERT_TRUE(sessionOfCall(91)->IsInTalking()) << "the answered call talks";
    // Answering it again is no effect.
    EXPECT_EQ(request(envelope(op("AnswerCall", el("callToBeAnswered", "91")))), 0);

    size_t sent = sipClient(0).size();
    EXPECT_EQ(request(envelope(op("HoldCall", el("callToBeHeld", "91")))), 1);
    EXPECT_EQ(answer(), "csta:HoldCallResponse");
    EXPECT_GT(sipClient(0).size(), sent);
    EXPECT_TRUE(sessionOfCall(91)->IsInHold());
    // A held call is not held again.
    EXPECT_EQ(request(envelope(op("HoldCall", el("callToBeHeld", "91")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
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
    const std::string both = el("heldCall", el("callID", "91")) + el("activeCall", el("callID", "92"));
    // Right after its retrieve the first call refuses to be resumed again (the
    // hold delay): the request did nothing, so it is a fault.
    EXPECT_EQ(request(envelope(op("AlternateCall", both))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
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
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", "93") + el("transferredTo", "")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", "94") + el("transferredTo", "300")))), 0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_EQ(requests(1, 0x4000a), 0u);
    EXPECT_FALSE(sessionOfCall(93)->IsHide());

    clearSeen();
    EXPECT_EQ(request(envelope(op("SingleStepTransferCall", el("activeCall", "93") + el("transferredTo", "300")))), 1);
    EXPECT_EQ(answer(), "csta:SingleStepTransferCallResponse");
    EXPECT_EQ(response().find("Fault"), std::string::npos);
    EXPECT_EQ(requests(0, 0x4000a), 0u) << "only the call's own line";
    ASSERT_EQ(requests(1, 0x4000a), 1u);
    for (const platform::RecordedMessage& m : sipClient(1)) {
        if (m.id == 0x4000a) {
            EXPECT_EQ(static_cast<int>(m.wParam), 93);
            EXPECT_EQ(static_cast<int>(m.lParam), -1);
            const std::string target = "sip:300@pbx.example.net";
            EXPECT_EQ(m.data, std::vector<unsigned char>(target.c_str(), target.c_str() + target.size() + 1));
        }
    }
    ASSERT_NE(sessionOfCall(93), nullptr);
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
    EXPECT_EQ(sessionOfCall(95), nullptr);
    ASSERT_EQ(requests(0, 0x40009), 1u);
    for (const platform::RecordedMessage& m : sipClient(0)) {
        if (m.id == 0x40009) {
            EXPECT_EQ(static_cast<int>(m.wParam), 95);
            EXPECT_EQ(std::string(m.data.begin(), m.data.end()).substr(0, 3), "300");
        }
    }
    // A call that does not ring, and a target the forward rules refuse: the
    // fault, and the call rings on.
    EXPECT_EQ(request(envelope(op("DeflectCall", el("callToBeDiverted", el("callID", "95")) +
                                                     el("newDestination", el("device", "300"))))),
              0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    configParser_SetConfigString("CallNumFilter", "x");
    ASSERT_EQ(incomingCall(0, 96), 1);
    clearSeen();
    EXPECT_EQ(request(envelope(op("DeflectCall", el("callToBeDiverted", el("callID", "96")) +
                                                     el("newDestination", el("device", "xx"))))),
              0);
    EXPECT_EQ(answer(), "fault: Invalid CallID for this command");
    EXPECT_NE(sessionOfCall(96), nullptr);
    EXPECT_EQ(requests(0, 0x40009), 0u);
    configParser_SetConfigString("CallNumFilter", "");
}

TEST_F(CstaTest, TransferDeflectAlternateAndReconnectOfCallsThatCannotBeMovedAreFaults)
{
    ASSERT_EQ(incomingCall(0, 71), 1);
    ASSERT_EQ(incomingCall(1, 72), 1);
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
    CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_BLOCK_OUT);
    EXPECT_EQ(request(makeCall), 0);
    EXPECT_EQ(answer(), "fault: Make Call Fail");
    EXPECT_EQ(requests(1, 0x40003), 0u);
    CDialRuleController::GetControllerInstance()->UnLoadDialRule(DIAL_RULE_ALL);
}

TEST_F(CstaTest, TheLineOfASipUri)
{
    std::string uri = "sip:100@pbx.example.net";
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

TEST_F(CstaTest, NamesAreMatchedLiterallyAndOnlyTheFirstOperationRuns)
{
    ASSERT_EQ(incomingCall(0, 81), 1);
    const std::string clear = op("ClearConnection", el("connectionToBeCleared", "81"));
    const std::string defaultNs = std::string("<ClearConnection xmlns=\"") + kCsta +
                                  "\"><connectionToBeCleared>81</connectionToBeCleared></ClearConnection>";
    const std::string otherPrefix = std::string("<x:ClearConnection xmlns:x=\"") + kCsta +
                                    "\"><x:connectionToBeCleared>81</x:connectionToBeCleared></x:ClearConnection>";
    const std::string structured =
        "<csta:ClearConnection><csta:connectionToBeCleared><csta:callID>81</csta:callID><csta:deviceID>100"
        "</csta:deviceID></csta:connectionToBeCleared></csta:ClearConnection>";
    const std::string structuredAnswer =
        "<csta:AnswerCall><csta:callToBeAnswered><csta:callID>81</csta:callID><csta:deviceID>100</csta:deviceID>"
        "</csta:callToBeAnswered></csta:AnswerCall>";
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {defaultNs, "fault: XML Content error"},                        // a bare request, default namespace
        {envelope(defaultNs), "fault: XML Content error"},              // operation in the default namespace
        {envelope(otherPrefix), "fault: XML Content error"},            // another prefix for the operation
        {envelope(clear, "soapenv"), "fault: XML Content error"},       // another envelope prefix
        {envelope(clear, "S"), "fault: XML Content error"},
        {envelope(op("MonitorStart", "")), "fault: XML Content error"}, // not one of ours
        {envelope(""), "fault: XML Content error"},                     // empty body
        {envelope(structured), "fault: Invalid CallID for this command"},       // atoi of the text: call 0
        {envelope(structuredAnswer), "fault: Invalid CallID for this command"},
        {"not xml at all", "fault: XML Content error"},
        {envelope(clear).substr(0, 120), "fault: XML Content error"},  // truncated
    };
    for (const Case& c : cases) {
        EXPECT_EQ(request(c.text), 0) << c.text;
        EXPECT_EQ(answer(), c.expected) << c.text;
    }
    EXPECT_NE(sessionOfCall(81), nullptr);
    // Two operations: only the first runs.
    ASSERT_EQ(incomingCall(1, 82), 1);
    EXPECT_EQ(request(envelope(clear + op("ClearConnection", el("connectionToBeCleared", "82")))), 1);
    EXPECT_EQ(sessionOfCall(81), nullptr);
    EXPECT_NE(sessionOfCall(82), nullptr);
}

TEST_F(CstaTest, BadTextIsAFaultNeverACrash)
{
    const std::string clear = op("ClearConnection", el("connectionToBeCleared", "1"));
    std::string nested;
    for (int i = 0; i < 20000; ++i) {
        nested += "<a>";
    }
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
        EXPECT_EQ(send(CSTA_MSG_REQUEST, 0, 0, c.data(), static_cast<int>(c.size())), 0);
        EXPECT_THAT(answer(), HasSubstr("fault: ")) << c.substr(0, 60);
    }
    // Text without its terminator is read only up to the block's size.
    const std::string unterminated = envelope(clear);
    EXPECT_EQ(send(CSTA_MSG_REQUEST, 0, 0, unterminated.data(), static_cast<int>(unterminated.size())), 0);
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
