// Requests to a line's SIP client: every request id once, checked byte for
// byte as the SIP user agent receives it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/configParser.h"
#include "lines_fixture.h"

namespace {

using linestest::LinesTest;
using Bytes = std::vector<unsigned char>;

// Bytes of a text payload. The closing NUL is part of what is compared, so a request that drops it
// fails; pass false for payloads whose length travels separately, such as the CSTA document.
Bytes text(const std::string& s, bool withNul = true)
{
    Bytes b(s.begin(), s.end());
    if (withNul) {
        b.push_back(0);
    }
    return b;
}

// size zero bytes with texts placed at their offsets.
Bytes block(size_t size, const std::vector<std::pair<size_t, std::string>>& texts)
{
    // The zero fill makes the comparison cover the padding as well as the texts. Offsets are not
    // checked, so each text must end within size: "sip.example.net" at 200 ends at 215 of 301.
    Bytes b(size, 0);
    for (const auto& t : texts) {
        memcpy(b.data() + t.first, t.second.data(), t.second.size());
    }
    return b;
}

// One request and the exact message it must produce. pstn picks both the account that sends and
// the queue where the message must arrive; an empty data means the message carries no payload.
struct RequestCase {
    const char* what;
    bool pstn;
    std::function<bool(const CAccount&)> send;
    unsigned int id;
    unsigned int wParam;
    int lParam;
    Bytes data;
};

// Tests requests on two accounts loaded directly, without starting the manager: sip posts to
// app_sipClient0 and pstn to app_PSTN.
class SipRequestTest : public LinesTest {
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        // Enable and user name are set before the load, because the load takes the line's state
        // from them; a line loaded with AccountEnable 0 ends in state 0 and refuses a refresh.
        setLine(0, "AccountEnable", 1);
        setLine(0, "AccountUserName", "100");
        ASSERT_TRUE(sip.LoadAccountFromConfig("/config/user/voip/sipAccount0.cfg", -1));
        ASSERT_TRUE(pstn.LoadAccountFromPSTN());
        // Drops whatever loading the accounts sent, so that tests which count messages start from
        // zero.
        clearSeen();
    }
    CAccount sip;
    CAccount pstn;
};

// Runs a table of requests and compares id, both parameters and payload of each message. Some rows
// call a method of CAccount that builds the message; others pass a ready payload to the generic
// post calls, which pins the layout of the structures and texts. For SendTextMessage the text
// comes first, then the target with its NUL: "hi" and "sip:200@h" give wParam 2 and lParam 9, the
// two lengths the receiver needs to split them.
TEST_F(SipRequestTest, EveryRequestAsPosted)
{
    // The expected bytes 5,0,0,0,6,0,0,0 are two 4-byte integers, lowest byte first, so this row
    // assumes a little-endian machine.
    SipConferenceCalls conf{5, 6};
    SipCallCompletionBlock completion;
    // The expected blocks are zero outside the texts, so the fill functions must also clear the
    // unused rest of each field.
    sipua_FillCallCompletion(completion, "Bob", "200", "sip.example.net");
    SipHotelingLogin hoteling;
    sipua_FillHotelingLogin(hoteling, "agent7", "pw7");
    unsigned char acdLogin[SIP_ACD_LOGIN_SIZE];
    for (int i = 0; i < SIP_ACD_LOGIN_SIZE; ++i) {
        // Each byte holds its own index (modulo 256), so a shifted or cut copy cannot match.
        acdLogin[i] = static_cast<unsigned char>(i);
    }
    unsigned char camera[SIP_INFO_DOOR_CAMERA_SIZE];
    memset(camera, 0xA5, sizeof(camera));
    const std::string csta = "<?xml version=\"1.0\"?><SetDoNotDisturb/>";
    const std::string appearance = sipua_AppearanceIndexText(2);
    const std::string empty;

    // How the numbers arise: invite adds type and flags, 2 + 16 = 18, and type -1 takes the line's
    // own type, here 1, so 1 + 4 = 5. Hold puts the first flag in bit 0 and the second in bit 1,
    // so false/true gives 2. SIP lines send digits as values, star as 10, hash as 11 and D as 15,
    // but a lower-case a as its character code 97; the PSTN line sends character codes throughout,
    // so '#' is 35. The I-frame request shares id 0x40005 with DTMF and is told apart by lParam
    // 20.
    const std::vector<RequestCase> cases = {
        {"refresh", false, [](const CAccount& a) { return a.RefreshAccountState(); }, 0x40002, 0, 0, {}},
        {"invite, IPv6 host bracketed", false,
         [](const CAccount& a) { return a.CallInvite(7, 2, 16, "sip:300@2001:db8::1"); }, 0x40003, 7, 18,
         text("sip:300@[2001:db8::1]")},
        {"invite, line's media type", false, [](const CAccount& a) { return a.CallInvite(7, -1, 4, "300"); }, 0x40003,
         7, 5, text("300")},
        {"hang up", false, [](const CAccount& a) { return a.CallHangUp(7); }, 0x40004, 7, 0, {}},
        {"DTMF hash, SIP", false, [](const CAccount& a) { return a.SendDTMF(7, '#'); }, 0x40005, 7, 11, {}},
        {"DTMF star, SIP", false, [](const CAccount& a) { return a.SendDTMF(7, '*'); }, 0x40005, 7, 10, {}},
        {"DTMF 9, SIP", false, [](const CAccount& a) { return a.SendDTMF(7, '9'); }, 0x40005, 7, 9, {}},
        {"DTMF D, SIP", false, [](const CAccount& a) { return a.SendDTMF(7, 'D'); }, 0x40005, 7, 15, {}},
        {"DTMF lower a, SIP", false, [](const CAccount& a) { return a.SendDTMF(7, 'a'); }, 0x40005, 7, 97, {}},
        {"DTMF hash, PSTN", true, [](const CAccount& a) { return a.SendDTMF(7, '#'); }, 0x40005, 7, 35, {}},
        {"DTMF 5, PSTN", true, [](const CAccount& a) { return a.SendDTMF(7, '5'); }, 0x40005, 7, '5', {}},
        {"I-frame without data", false, [](const CAccount& a) { return a.SendIFrameRequest(7); }, 0x40005, 7, 20, {}},
        {"hold, second flag only", false, [](const CAccount& a) { return a.SetHold(7, false, true); }, 0x40006, 7, 2,
         {}},
        {"hold, both", false, [](const CAccount& a) { return a.SetHold(7, true, true); }, 0x40006, 7, 3, {}},
        {"accept, type 0", false, [](const CAccount& a) { return a.AcceptCall(7, 0); }, 0x40007, 7, 1, {}},
        {"accept, type 3", false, [](const CAccount& a) { return a.AcceptCall(7, 3); }, 0x40007, 7, 0, {}},
        {"accept, line's type (-1 stored: 1)", false, [](const CAccount& a) { return a.AcceptCall(7, -1); }, 0x40007,
         7, 0, {}},
        {"refuse", false, [](const CAccount& a) { return a.RefuseCall(7); }, 0x40008, 7, 0, {}},
        {"forward, IPv4 host unchanged", false,
         [](const CAccount& a) { return a.RequestForward(7, "sip:200@10.0.0.1"); }, 0x40009, 7, 0,
         text("sip:200@10.0.0.1")},
        {"blind transfer, no @ unchanged", false,
         [](const CAccount& a) { return a.RequestTransfer(7, -1, "fe80::1"); }, 0x4000a, 7, -1, text("fe80::1")},
        {"attended transfer", false, [](const CAccount& a) { return a.RequestTransfer(7, 8, "400@fe80::2"); },
         0x4000a, 7, 8, text("400@[fe80::2]")},
        {"text message", false, [](const CAccount& a) { return a.SendTextMessage("sip:200@h", "hi"); }, 0x4000b, 2, 9,
         text("hisip:200@h")},
        {"text message, empty text", false, [](const CAccount& a) { return a.SendTextMessage("sip:200@h", ""); },
         0x4000b, 0, 9, text("sip:200@h")},
        {"video type", false, [](const CAccount& a) { return a.ControlVideoType(7, 3); }, 0x4000d, 7, 3, {}},
        {"network conference", false,
         [&](const CAccount& a) { return a.PostSIPClientThreadMsgEx(0x4000f, 9, 2, sizeof(conf), &conf); }, 0x4000f,
         9, 2, Bytes{5, 0, 0, 0, 6, 0, 0, 0}},
        {"add to conference", false, [](const CAccount& a) { return a.PostSIPClientThreadMsg(0x40010, 9, 5); },
         0x40010, 9, 5, {}},
        {"AD on", false, [](const CAccount& a) { return a.ControlAD(7, true); }, 0x40011, 7, 1, {}},
        {"flash", true, [](const CAccount& a) { return a.SendOEMFlash(7); }, 0x40014, 7, 0, {}},
        {"seize appearance", false,
         [&](const CAccount& a) {
             // "appearance-index=2" has 18 characters and is sent as 19 bytes with its NUL. lParam
             // is 1 to seize; the release row sends 0 under the same id.
             return a.PostSIPClientThreadMsgEx(0x40016, 7, 1, static_cast<int>(appearance.size() + 1),
                                               appearance.c_str());
         },
         0x40016, 7, 1, text("appearance-index=2")},
        {"release appearance", false,
         [&](const CAccount& a) { return a.PostSIPClientThreadMsgEx(0x40016, 7, 0, 1, empty.c_str()); }, 0x40016, 7,
         0, Bytes{0}},
        {"bridged hold, type 1", false,
         [&](const CAccount& a) {
             // Type 1 has an id of its own, 0x40017; the next row sends the same text as 0x40018
             // with lParam 0.
             return a.PostSIPClientThreadMsgEx(0x40017, 7, 1, static_cast<int>(appearance.size() + 1),
                                               appearance.c_str());
         },
         0x40017, 7, 1, text("appearance-index=2")},
        {"bridged hold, other types", false,
         [&](const CAccount& a) {
             return a.PostSIPClientThreadMsgEx(0x40018, 7, 0, static_cast<int>(appearance.size() + 1),
                                               appearance.c_str());
         },
         0x40018, 7, 0, text("appearance-index=2")},
        {"call completion", false,
         [&](const CAccount& a) {
             // The whole structure is sent as it lies in memory, so it must be exactly 301 bytes;
             // padding added by a changed member would break this row.
             return a.PostSIPClientThreadMsgEx(0x4001a, 7, 1, sizeof(completion), &completion);
         },
         0x4001a, 7, 1, block(301, {{0, "Bob"}, {100, "200"}, {200, "sip.example.net"}})},
        {"recording", false, [](const CAccount& a) { return a.PostSIPClientThreadMsg(0x4001b, 7, 1); }, 0x4001b, 7, 1,
         {}},
        {"CSTA document", false,
         [&](const CAccount& a) {
             // The length, 39 here, goes out both as lParam and as payload size, and no NUL
             // follows the document.
             return a.PostSIPClientThreadMsgEx(0x4001c, 0, static_cast<int>(csta.size()),
                                               static_cast<int>(csta.size()), csta.data());
         },
         0x4001c, 0, static_cast<int>(csta.size()), text(csta, false)},
        {"ACD login", false,
         [&](const CAccount& a) { return a.PostSIPClientThreadMsgEx(0x4001d, 0, 0, sizeof(acdLogin), acdLogin); },
         0x4001d, 0, 0, Bytes(acdLogin, acdLogin + sizeof(acdLogin))},
        {"SIP INFO, door camera", false,
         [&](const CAccount& a) { return a.SendInfoRequest(7, sizeof(camera), camera); }, 0x40021, 7, 0,
         Bytes(sizeof(camera), 0xA5)},
        {"hoteling", false,
         [&](const CAccount& a) { return a.PostSIPClientThreadMsgEx(0x40029, 1, 0, sizeof(hoteling), &hoteling); },
         0x40029, 1, 0, block(200, {{0, "agent7"}, {100, "pw7"}})},
        {"queue status", false, [](const CAccount& a) { return a.PostSIPClientThreadMsg(0x40030, 1, 0); }, 0x40030, 1,
         0, {}},
    };

    for (const RequestCase& c : cases) {
        // Names the failing row, since all rows share the checks below.
        SCOPED_TRACE(c.what);
        // Each row must see only its own message, or the count of one would fail from the second
        // row on.
        platform::clearRemoteMessages();
        const CAccount& line = c.pstn ? pstn : sip;
        EXPECT_TRUE(c.send(line));
        const std::vector<platform::RecordedMessage> sent = posted(c.pstn ? "app_PSTN" : "app_sipClient0");
        // An assertion, because the lines below index sent[0]. A failure here ends the whole test,
        // so later rows are not run.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, c.id);
        EXPECT_EQ(sent[0].wParam, static_cast<QEL_WPARAM>(c.wParam));
        EXPECT_EQ(sent[0].lParam, static_cast<QEL_LPARAM>(c.lParam));
        EXPECT_EQ(sent[0].data, c.data);
        EXPECT_FALSE(sent[0].synchronous);
        // The other account's queue must stay empty, which catches a request routed to the wrong
        // client.
        EXPECT_TRUE(posted(c.pstn ? "app_sipClient0" : "app_PSTN").empty());
    }
}

// Covers two requests whose content depends on settings: the I-frame payload and the type used
// when AcceptCall gets -1.
TEST_F(SipRequestTest, IFrameDataAndLineCallMode)
{
    // The hex escape ends before I, which is no hex digit, so the value is the three bytes 1, 2
    // and 'I'.
    configParser_SetConfigString("IFrameData", "\x01\x02I");
    EXPECT_TRUE(sip.SendIFrameRequest(3));
    // Set after the line was loaded, yet the next request must follow it without a reload. With
    // mode 2 the accept carries lParam 1; with nothing stored the table above expects 0.
    setLine(0, "AccountCallMode", 2);
    EXPECT_TRUE(sip.AcceptCall(3, -1));
    // Both messages are read together, in sending order: the I-frame request first, then the
    // accept.
    const auto sent = posted("app_sipClient0");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].lParam, 20);
    EXPECT_EQ(sent[0].data, (Bytes{1, 2, 'I'}));  // the text without its NUL
    EXPECT_EQ(sent[1].lParam, 1);
}

// Each refused request must return false and also leave the queues empty, so a caller can take
// false to mean that nothing was sent.
TEST_F(SipRequestTest, RequestsThatPostNothing)
{
    EXPECT_FALSE(pstn.RefreshAccountState());  // special line
    // Must come before the load below, which is what puts this line in state 0.
    setLine(1, "AccountEnable", 0);
    CAccount off;
    ASSERT_TRUE(off.LoadAccountFromConfig("/config/user/voip/sipAccount1.cfg", -1));
    EXPECT_FALSE(off.RefreshAccountState());  // state 0
    // Null is refused, whereas an empty text is a valid message: the table above expects it to be
    // sent with wParam 0.
    EXPECT_FALSE(sip.SendTextMessage(nullptr, "hi"));
    EXPECT_FALSE(sip.SendTextMessage("sip:1@h", nullptr));
    EXPECT_FALSE(sip.CallInvite(1, 0, 0, nullptr));
    EXPECT_FALSE(sip.SendInfoRequest(1, 4, nullptr));
    // Never loaded, so it has no queue to post to.
    CAccount unbound;  // no SIP client thread
    EXPECT_FALSE(unbound.CallHangUp(1));
    EXPECT_TRUE(posted("app_sipClient0").empty());
    EXPECT_TRUE(posted("app_sipClient1").empty());
    EXPECT_TRUE(posted("app_PSTN").empty());
}

// Checks the field helpers and the bracket rule on their own; they need no account, so the test
// has no fixture.
TEST(SipLayouts, FillsAreBoundedAndPadded)
{
    sipua_user_info_t info;
    // A non-zero fill exposes bytes the function leaves untouched; on zeroed memory missing
    // padding would go unnoticed.
    memset(&info, 0x55, sizeof(info));
    // Longer than the 100-byte field: 99 characters are kept and index 99 holds the NUL.
    const std::string longName(150, 'n');
    sipua_FillUserInfo(info, longName.c_str(), "200", nullptr);
    EXPECT_EQ(sipua_FieldText(info.display_name, sizeof(info.display_name)), std::string(99, 'n'));
    EXPECT_EQ(info.display_name[99], '\0');
    EXPECT_EQ(sipua_FieldText(info.user_name, sizeof(info.user_name)), "200");
    EXPECT_EQ(info.user_name[99], '\0');  // NUL-padded to the end
    EXPECT_EQ(sipua_FieldText(info.server, sizeof(info.server)), "");

    // A full field has no NUL, so reading must stop at the given size.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(sipua_FieldText(unterminated, sizeof(unterminated)), "abcd");
    // Brackets are added only when a single @ is followed by a bare IPv6 address. A bracketed
    // host, a host with parameters after it and a text with two @ signs all come back unchanged.
    EXPECT_EQ(CAccount::WrapIPv6HostInBrackets("100@::1"), "100@[::1]");
    EXPECT_EQ(CAccount::WrapIPv6HostInBrackets("100@[::1]"), "100@[::1]");
    EXPECT_EQ(CAccount::WrapIPv6HostInBrackets("100@::1;transport=tcp"), "100@::1;transport=tcp");
    EXPECT_EQ(CAccount::WrapIPv6HostInBrackets("a@b@::1"), "a@b@::1");
}

}  // namespace
