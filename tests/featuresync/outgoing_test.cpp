// Documents the phone sends: byte for byte as the SIP client receives them,
// and the requests that send nothing.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>

#include "CommonUnits/FeatureSync/FeatureSyncManager.h"
#include "CommonUnits/commonunits_featuresync.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "featuresync_fixture.h"
#include "platform/log_capture.h"

namespace {

using fstest::FeatureSyncTest;

// No line break follows the declaration, and the documents are compared as bytes, so any added
// whitespace fails a test. The encoding named here decides how characters beyond ASCII have to be
// written.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
const std::string kNs = "xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed3\"";

std::string Dnd(const char* on)
{
    return kDecl + "<SetDoNotDisturb " + kNs + "><doNotDisturbOn>" + on + "</doNotDisturbOn></SetDoNotDisturb>";
}

std::string Fwd(const std::string& children)
{
    return kDecl + "<SetForwarding " + kNs + ">" + children + "</SetForwarding>";
}

struct OutgoingCase {
    const char* what;
    std::function<void()> arrange;  // the phone's own state before the request
    int type;
    int line;                       // -1: the default line (0)
    int kind;                       // forward kind the data points to; 0: no data
    std::string expected;
};

class OutgoingTest : public FeatureSyncTest {};

TEST_F(OutgoingTest, DocumentsByteForByte)
{
    // The kinds are 1 for always, 2 for busy and 4 for no answer. fwd_SyncForwardData gets a ring
    // count in every case that calls it, but just the no-answer documents have a ringCount
    // element.
    const OutgoingCase cases[] = {
        {"dnd on", [] { dnd_SyncDNDData(0, 1); }, FEATURE_SYNC_DND, 0, 0, Dnd("true")},
        {"dnd off", [] {}, FEATURE_SYNC_DND, 0, 0, Dnd("false")},
        {"dnd of the default line", [] { dnd_SyncDNDData(0, 1); }, FEATURE_SYNC_DND, -1, 0, Dnd("true")},
        {"dnd of line 3 is its own", [] { dnd_SyncDNDData(0, 1); }, FEATURE_SYNC_DND, 3, 0, Dnd("false")},
        {"always on", [] { fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, 1, "2000", 5); }, FEATURE_SYNC_FORWARD, 0, 1,
         Fwd("<forwardingType>forwardImmediate</forwardingType><activateForward>true</activateForward>"
             "<forwardDN>2000</forwardDN>")},
        {"busy off, empty target", [] {}, FEATURE_SYNC_FORWARD, 0, 2,
         Fwd("<forwardingType>forwardBusy</forwardingType><activateForward>false</activateForward>"
             "<forwardDN />")},
        {"no answer with ring count", [] { fwd_SyncForwardData(0, FWD_TYPE_NO_ANSWER, 1, "sip:3000@example.net", 3); },
         FEATURE_SYNC_FORWARD, 0, 4,
         Fwd("<forwardingType>forwardNoAns</forwardingType><activateForward>true</activateForward>"
             "<forwardDN>sip:3000@example.net</forwardDN><ringCount>3</ringCount>")},
        {"no answer never set: the factory delay", [] {}, FEATURE_SYNC_FORWARD, 0, 4,
         Fwd("<forwardingType>forwardNoAns</forwardingType><activateForward>false</activateForward>"
             "<forwardDN /><ringCount>5</ringCount>")},
        {"no data is always, default line", [] { fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, 0, "2000", 5); },
         FEATURE_SYNC_FORWARD, -1, 0,
         Fwd("<forwardingType>forwardImmediate</forwardingType><activateForward>false</activateForward>"
             "<forwardDN>2000</forwardDN>")},
        {"markup in the target is escaped", [] { fwd_SyncForwardData(0, FWD_TYPE_BUSY, 1, "a&b<c>\"d'", 5); },
         FEATURE_SYNC_FORWARD, 0, 2,
         Fwd("<forwardingType>forwardBusy</forwardingType><activateForward>true</activateForward>"
             "<forwardDN>a&amp;b&lt;c&gt;\"d'</forwardDN>")},
        // Latin-1 as declared: "ë" is one byte, characters beyond it references.
        {"non-ASCII target", [] { fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, 1, "Zo\xc3\xab \xe5\x88\x86", 5); },
         FEATURE_SYNC_FORWARD, 0, 1,
         Fwd("<forwardingType>forwardImmediate</forwardingType><activateForward>true</activateForward>"
             "<forwardDN>Zo\xeb &#x5206;</forwardDN>")},
    };
    for (const OutgoingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the reset undoes the previous case, so that "dnd off" can arrange
        // nothing right after "dnd on", and the clear drops whatever arranging recorded, leaving
        // the one request under test.
        resetDivert();
        c.arrange();
        clearSeen();
        unsigned kind = static_cast<unsigned>(c.kind);
        ASSERT_TRUE(CommonUnits_SyncToServer(c.type, c.line, c.kind != 0 ? &kind : nullptr));
        const int target = c.line == -1 ? 0 : c.line;
        const auto got = sent(target);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].id, 0x4001cu);
        // The SIP client gets the resolved line, so -1 arrives as 0, and lParam is the length in
        // bytes. Unlike a pushed document, the text has no closing NUL; the comparison below would
        // show it as an extra byte.
        EXPECT_EQ(got[0].wParam, target);
        EXPECT_EQ(got[0].lParam, static_cast<long>(c.expected.size()));
        EXPECT_EQ(got[0].text, c.expected);
    }
}

TEST_F(OutgoingTest, SentTextReadsBackAsTheStoredTarget)
{
    // Mixes characters of two, three and four UTF-8 bytes with markup, so the Latin-1 byte, the
    // numeric references and the escapes all have to survive the round trip.
    const std::string target = "Zo\xc3\xab \xe5\x88\x86\xe6\x9c\xba \xf0\x9f\x98\x80 &<";
    fwd_SyncForwardData(0, FWD_TYPE_ALWAYS, 1, target, 5);
    ASSERT_TRUE(CommonUnits_SyncToServer(FEATURE_SYNC_FORWARD, 0, nullptr));
    const auto got = sent(0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text.find('\n'), std::string::npos);
    pugi::xml_document doc;
    // pugixml picks Latin-1 from the declaration and hands out its strings in UTF-8, so the result
    // can be compared directly with the stored target.
    ASSERT_TRUE(doc.load_buffer(got[0].text.data(), got[0].text.size(), pugi::parse_default | pugi::parse_declaration,
                                pugi::encoding_auto));
    EXPECT_STREQ(doc.child("SetForwarding").child_value("forwardDN"), target.c_str());
}

TEST_F(OutgoingTest, BrokenUtf8BecomesReplacementCharacters)
{
    // The limit lies at U+00FF: "\xc3\xbf" becomes the single byte 0xff, while "\xc4\x80", U+0100,
    // becomes a reference. In these cases each byte of a bad sequence gives its own replacement,
    // so three surrogate bytes give three, and decoding goes on at the next byte, which keeps the
    // "t".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9", "\xe9"},
        {"\xc3\xbf\xc4\x80", "\xff&#x100;"},
        {"\xf0\x9f\x98\x80", "&#x1F600;"},
        {"a\xc3", "a&#xFFFD;"},                    // cut sequence
        {"\xc0\xaf", "&#xFFFD;&#xFFFD;"},          // overlong
        {"\xed\xa0\x80", "&#xFFFD;&#xFFFD;&#xFFFD;"},  // surrogate
        {"\xe9t\xe9", "&#xFFFD;t&#xFFFD;"},        // Latin-1 bytes are not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NS_CU::Utf8ToLatin1Xml(c.in), c.out) << c.in;
    }
}

TEST_F(OutgoingTest, RequestsThatSendNothing)
{
    // Each cause is paired with the log text it should leave. The return value is false in all
    // cases, so the text is what proves that a request stopped at the expected check.
    const struct {
        const char* what;
        int switchValue;
        int type;
        int line;
        const char* log;
    } cases[] = {
        {"switch off", 0, FEATURE_SYNC_DND, 0, "Not allow to feature sync.\n"},
        {"switch 2 is not on", 2, FEATURE_SYNC_DND, 0, "Not allow to feature sync.\n"},
        {"subscription refused", 1, FEATURE_SYNC_DND, 1, "Account not exist or not receive subscribe result.\n"},
        {"no such line", 1, FEATURE_SYNC_DND, 5, "Account not exist or not receive subscribe result.\n"},
        {"unknown type", 1, 3, 0, "Construct process object failed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew in each case, so the 0 and 2 of the first two do not stop the later ones before
        // they reach their own check.
        setSwitch(c.switchValue);
        clearSeen();
        platform::LogCapture log;
        EXPECT_FALSE(CommonUnits_SyncToServer(c.type, c.line, nullptr));
        EXPECT_TRUE(log.contains(c.log)) << log.all();
        // Looks at the raw queue and not at sent(), so a broadcast would count as well.
        EXPECT_TRUE(platform::remoteMessages("app_sipClient" + std::to_string(c.line)).empty());
    }
}

TEST_F(OutgoingTest, SubscriptionFollowsTheLatestResult)
{
    subscribed(0, 0);
    EXPECT_FALSE(CommonUnits_SyncToServer(FEATURE_SYNC_DND));
    subscribed(0, 2);  // only 1 means accepted
    EXPECT_FALSE(CommonUnits_SyncToServer(FEATURE_SYNC_DND));
    subscribed(0, 1);
    EXPECT_TRUE(CommonUnits_SyncToServer(FEATURE_SYNC_DND));
    // A new line-state report asks for a new subscription.
    post(0x10006, 0, LS_REGISTERED);
    EXPECT_FALSE(line(0)->GetSyncSubscribeResult());
    EXPECT_EQ(sent(0).size(), 1u);
}

TEST_F(OutgoingTest, ForwardWithoutDataOfTheLineBuildsNothing)
{
    platform::LogCapture log;
    NS_CU::CSyncForwardProcess process(FWD_TYPE_BUSY);
    EXPECT_EQ(process.GetXmlSyncData(9), "");
    EXPECT_TRUE(log.contains("FeatureSync: Error! Can't get FWD Data !\n"));
    // An agent process has nothing to send, so no document either.
    NS_CU::CSyncAcdProcess agent;
    EXPECT_EQ(agent.GetXmlSyncData(0), "");
}

}  // namespace
