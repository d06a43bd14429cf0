// Documents the server pushes: each event with the state it leaves, agent
// events, and documents that must change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallCenter/callcenter_api.h"
#include "CommonUnits/FeatureSync/FeatureSyncManager.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "featuresync_fixture.h"
#include "platform/journal.h"
#include "config/configParser.h"
#include "platform/log_capture.h"

namespace {

using fstest::FeatureSyncTest;

// The leading space lets the text follow an element name directly. Agent and DND documents further
// down also come without it, so the tests cover events both with and without the namespace.
const std::string kNsAttr = " xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed3\"";

// The value goes in unescaped and unchecked, so a test can send "TRUE" or "yes" as easily as a
// proper value.
std::string DndEvent(const std::string& on)
{
    // The closing tag </DoNotDisturbEvent> is 20 characters long. The "cut before its end tag"
    // case relies on that when it drops the last 20 characters, so a change to the tail here must
    // be matched there.
    return "<DoNotDisturbEvent" + kNsAttr + "><device>100</device><doNotDisturbOn>" + on +
           "</doNotDisturbOn></DoNotDisturbEvent>";
}

// A ForwardingEvent with the children given as XML text.
std::string FwdEvent(const std::string& children)
{
    // Nothing is added for a child that is left out, so a missing <ringCount> and an empty one
    // stay two different inputs.
    return "<ForwardingEvent" + kNsAttr + "><device>100</device>" + children + "</ForwardingEvent>";
}

// State text of a line before any push: the DND flag, then on,target,ring times for each forward
// kind. Always and busy stay at -1 because a ring count is not stored for them, while no-answer
// starts at 5.
const char kOff[] = "dnd=0 always=0,,-1 busy=0,,-1 noans=0,,5";

// A step that must log nothing of its own: the library's lines other than
// the one every document gets.
const char kSilent[] = "(nothing)";
// Joins the matching lines without a separator, which is enough because callers compare the result
// with the empty string. Whatever is left over shows up in the failure message.
std::string OwnLines(const platform::LogCapture& log)
{
    std::string out;
    for (const auto& line : log.lines()) {
        // Lines of other modules are not counted, so unrelated logging cannot fail a silent step.
        // The "Parse Sync XML Data" line is dropped because it comes with every document, even one
        // that has no effect.
        if (line.module == 22 && line.text.find("Parse Sync XML Data") == std::string::npos) {
            out += line.text;
        }
    }
    return out;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own. Pushing documents
// and reading back a line's state are both inherited.
class PushedTest : public FeatureSyncTest {};

TEST_F(PushedTest, EventsAndTheStateAfterEach)
{
    // Ring counts 3, 7 and 20 are stored, while a missing, empty, 0, -4 or 21 count leaves the
    // earlier 7 but still applies the new target 2003. Turning a forward off stores the target
    // that comes with it: always off without one ends as "0,,-1", no-answer off with 2003 ends as
    // "0,2003,20". The Latin-1 byte eb is expected back as the two UTF-8 bytes c3 ab.
    const struct {
        const char* what;
        std::string doc;
        const char* state;  // line 0 after the step
        // A third value is kSilent, which asks for the opposite check: the library must have
        // logged nothing of its own.
        const char* log;    // expected log text, "" for none checked
    } steps[] = {
        {"dnd on in capitals", DndEvent("TRUE"), "dnd=1 always=0,,-1 busy=0,,-1 noans=0,,5", ""},
        {"dnd yes is no value", DndEvent("yes"), "dnd=1 always=0,,-1 busy=0,,-1 noans=0,,5", kSilent},
        {"dnd without its value", "<DoNotDisturbEvent/>", "dnd=1 always=0,,-1 busy=0,,-1 noans=0,,5", kSilent},
        {"dnd off", DndEvent("false"), kOff, ""},
        {"always on, ring count ignored",
         FwdEvent("<forwardingType>forwardImmediate</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2000</forwardTo><ringCount>9</ringCount>"),
         "dnd=0 always=1,2000,-1 busy=0,,-1 noans=0,,5", ""},
        {"busy on",
         FwdEvent("<forwardingType>forwardBusy</forwardingType><forwardStatus>True</forwardStatus>"
                  "<forwardTo>sip:2001@example.net</forwardTo>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=0,,5", ""},
        {"no answer with ring count",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2002</forwardTo><ringCount>3</ringCount>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2002,3", ""},
        {"no answer ring count digit then letters",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2002</forwardTo><ringCount> 7rings</ringCount>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2002,7", ""},
        {"no answer without ring count keeps the ring times",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2003</forwardTo>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,7", "ring times 7 kept"},
        {"no answer with an empty ring count",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2003</forwardTo><ringCount></ringCount>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,7", ""},
        {"no answer with ring count 0",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2003</forwardTo><ringCount>0</ringCount>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,7", ""},
        {"no answer with a negative ring count",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2003</forwardTo><ringCount>-4</ringCount>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,7", ""},
        {"no answer with a ring count past 20",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2003</forwardTo><ringCount>21</ringCount>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,7", ""},
        {"no answer with 20 rings",
         FwdEvent("<forwardingType>forwardNoAns</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo>2003</forwardTo><ringCount>20</ringCount>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,20", ""},
        {"capital F is no kind",
         FwdEvent("<forwardingType>ForwardImmediate</forwardingType><forwardStatus>false</forwardStatus>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,20",
         "[ForwardSync] Failed to get forward type.\n"},
        {"status neither true nor false",
         FwdEvent("<forwardingType>forwardBusy</forwardingType><forwardStatus>on</forwardStatus>"
                  "<forwardTo>9</forwardTo>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,20",
         "[ForwardSync] Failed to get forward status.\n"},
        {"on without a target",
         FwdEvent("<forwardingType>forwardBusy</forwardingType><forwardStatus>true</forwardStatus>"
                  "<forwardTo></forwardTo>"),
         "dnd=0 always=1,2000,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,20",
         "[ForwardSync] Unexpected empty number.\n"},
        {"always off without a target",
         FwdEvent("<forwardingType>forwardImmediate</forwardingType><forwardStatus>FALSE</forwardStatus>"),
         "dnd=0 always=0,,-1 busy=1,sip:2001@example.net,-1 noans=1,2003,20", ""},
        {"non-ASCII target in a Latin-1 document",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
             FwdEvent("<forwardingType>forwardBusy</forwardingType><forwardStatus>true</forwardStatus>"
                      "<forwardTo>Zo\xeb</forwardTo>"),
         "dnd=0 always=0,,-1 busy=1,Zo\xc3\xab,-1 noans=1,2003,20", ""},
        {"dnd then forward in one document",
         DndEvent("true") + FwdEvent("<forwardingType>forwardNoAns</forwardingType>"
                                     "<forwardStatus>false</forwardStatus><forwardTo>2003</forwardTo>"),
         "dnd=1 always=0,,-1 busy=1,Zo\xc3\xab,-1 noans=0,2003,20", ""},
        {"prefixed element is another element", "<csta:DoNotDisturbEvent><doNotDisturbOn>false</doNotDisturbOn>"
                                                "</csta:DoNotDisturbEvent>",
         "dnd=1 always=0,,-1 busy=1,Zo\xc3\xab,-1 noans=0,2003,20",
         kSilent},
    };
    // The state is compared after every step, including those that should be ignored, so a
    // rejected document that still changed something fails at its own step and not at a later one.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Created inside the loop and before the push, so text logged by an earlier step cannot
        // satisfy this step's check.
        platform::LogCapture log;
        push(0, s.doc);
        EXPECT_EQ(stateOf(0), s.state);
        // This compares addresses, not text. It works because the table entries point at the
        // kSilent array itself; a literal with the same wording would be searched for in the log
        // instead.
        if (s.log == kSilent) {
            EXPECT_EQ(OwnLines(log), "");
        } else if (*s.log != '\0') {
            // Looks for the text anywhere in the captured log, so other lines may surround it. The
            // whole log is printed on failure.
            EXPECT_TRUE(log.contains(s.log)) << log.all();
        }
    }
    // Another line keeps its own state; nothing went back to the server.
    EXPECT_EQ(stateOf(3), kOff);
    EXPECT_TRUE(sent(0).empty());
}

// A document may hold several top-level elements, which a strict XML document may not. The comment
// and the unknown element in the middle must not stop the DND event behind them. Forward comes
// before DND here, the reverse of the combined step in the table above, so the order of calls has
// to come from the document and not from a fixed order of features.
TEST_F(PushedTest, SeveralEventsApplyInDocumentOrder)
{
    push(0, FwdEvent("<forwardingType>forwardBusy</forwardingType><forwardStatus>true</forwardStatus>"
                     "<forwardTo>7</forwardTo>") +
                "<!-- note --><UnknownEvent/>" + DndEvent("true"));
    // Busy forward on (event 22), then DND on (event 18).
    EXPECT_EQ(appliedCalls(),
              (std::vector<std::string>{"22 sip:100@sip.example.net", "18 sip:100@sip.example.net"}));
    // Both results must be present at the end: applying the second event may not undo the first.
    EXPECT_EQ(stateOf(0), "dnd=1 always=0,,-1 busy=1,7,-1 noans=0,,5");
}

TEST_F(PushedTest, AppliedWithoutAnAcceptedSubscription)
{
    // Line 1's subscription was refused: it sends nothing but takes pushed state.
    push(1, DndEvent("true"));
    // The full state text is compared, so the forwards are also shown to be untouched by a DND
    // event.
    EXPECT_EQ(stateOf(1), "dnd=1 always=0,,-1 busy=0,,-1 noans=0,,5");
}

// Both features are forbidden and one document carries an event for each. Two separate log lines
// are expected, so refusing the first event must not end the handling of the document.
TEST_F(PushedTest, FeatureNotActiveOnThePhone)
{
    configParser_SetConfigInt("DndForbidden", 1);
    configParser_SetConfigInt("ForwardForbidden", 1);
    // Sent after both values are set, so the receivers find the two permissions already changed
    // when they react.
    post(CONFIG_MSG_BCAST_CHANGED, 28, 0);  // permissions changed
    // Drops whatever the permission change itself recorded, so the journal starts empty for the
    // push.
    platform::journal::clear();
    platform::LogCapture log;
    push(0, DndEvent("true") + FwdEvent("<forwardingType>forwardBusy</forwardingType>"
                                        "<forwardStatus>true</forwardStatus><forwardTo>7</forwardTo>"));
    EXPECT_TRUE(log.contains("[DNDSync] Ignore dnd sync when forbidden!\n"));
    EXPECT_TRUE(log.contains("[ForwardSync] Ignore forward sync when forbidden!\n"));
    EXPECT_TRUE(appliedCalls().empty());
    // The permissions are given back before the state is read. The state must still be kOff, which
    // shows that the ignored events were not kept and applied once the features became available
    // again.
    configParser_SetConfigInt("DndForbidden", 0);
    configParser_SetConfigInt("ForwardForbidden", 0);
    post(CONFIG_MSG_BCAST_CHANGED, 28, 0);
    EXPECT_EQ(stateOf(0), kOff);
}

// Agent events end in a notification carrying the line, a state number and a reason text. The
// numbers expected are 0 for logged off, 1 for ready, 2 for not ready and 3 for wrap up.
TEST_F(PushedTest, AgentEvents)
{
    // The reason is found only along the full path extensions, privateData, private,
    // pri:AgentNotReadyReasonValue. With privateData left out, the not-ready state is still
    // reported but the reason is empty. An unhandled agent event gives no notification, so its
    // state and reason columns are unused.
    const struct {
        const char* what;
        std::string doc;
        bool notified;
        long state;
        // The explicit lengths are needed because a string built from a plain literal stops at the
        // first NUL. "Wrap Up" is 7 letters plus the NUL, so 8; "Lunch" gives 6; an empty reason
        // is still 1 byte.
        std::string reason;  // the bytes sent, NUL included
    } cases[] = {
        {"ready", "<AgentReadyEvent" + kNsAttr + "><agentDevice>100</agentDevice></AgentReadyEvent>", true, 1,
         std::string("\0", 1)},
        {"logged off", "<AgentLoggedOffEvent/>", true, 0, std::string("\0", 1)},
        {"wrap up", "<AgentWorkingAfterCallEvent/>", true, 3, std::string("Wrap Up\0", 8)},
        {"not ready with reason",
         "<AgentNotReadyEvent><extensions><privateData><private><pri:AgentNotReadyReasonValue>Lunch"
         "</pri:AgentNotReadyReasonValue></private></privateData></extensions></AgentNotReadyEvent>",
         true, 2, std::string("Lunch\0", 6)},
        {"not ready without extensions", "<AgentNotReadyEvent/>", true, 2, std::string("\0", 1)},
        {"not ready with a step missing",
         "<AgentNotReadyEvent><extensions><private><pri:AgentNotReadyReasonValue>Lunch"
         "</pri:AgentNotReadyReasonValue></private></extensions></AgentNotReadyEvent>",
         true, 2, std::string("\0", 1)},
        {"other agent event", "<AgentBusyEvent/>", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the previous case, so that the count of exactly one notification below belongs
        // to this push.
        clearSeen();
        push(3, c.doc);
        const auto notes = platform::notifications();
        if (!c.notified) {
            EXPECT_EQ(platform::notificationCount(CALLCENTER_MSG_AGENT_STATE), 0);
            continue;
        }
        // Has to be an ASSERT: notes[0] is read next and would be out of range if no notification
        // had arrived. A failure here ends the whole test, not just this case.
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].id, 2536u);
        EXPECT_FALSE(notes[0].flag);
        EXPECT_EQ(static_cast<long>(notes[0].wParam), 3);
        EXPECT_EQ(static_cast<long>(notes[0].lParam), c.state);
        // Built from the iterators so that the closing NUL takes part in the comparison; a missing
        // or doubled terminator fails the test.
        EXPECT_EQ(std::string(notes[0].data.begin(), notes[0].data.end()), c.reason);
    }
    // Logged on: the call center's after-login step, no notification.
    clearSeen();
    push(3, "<AgentLoggedOnEvent/>");
    EXPECT_EQ(platform::journal::entriesStartingWith("ACD_ProcessAfterLogin()").size(), 1u);
    EXPECT_EQ(platform::notificationCount(CALLCENTER_MSG_AGENT_STATE), 0);
}

// Every document is either dropped or has no effect. A document is taken as a whole or not at all:
// in "good event then a cut one" the complete DND event at the front must not be applied either.
TEST_F(PushedTest, DocumentsThatChangeNothing)
{
    // A complete and valid event, so a case that wrongly lets it through turns DND on and shows up
    // in the state.
    const std::string dndOn = DndEvent("true");
    const struct {
        const char* what;
        int line;
        // The closing NUL is added as a character, since one written at the end of a literal would
        // be lost. "Block without its NUL" leaves it off on purpose. The oversized case is well
        // formed, and its 16384 spaces plus the tags put it past the limit, so size is the sole
        // reason to refuse it.
        std::string bytes;  // the extra data exactly
        const char* log;
    } cases[] = {
        {"cut before its end tag", 0, dndOn.substr(0, dndOn.size() - 20) + '\0', "Malformed sync data"},
        {"cut inside a tag", 0, std::string("<DoNotDisturbEvent><doNotDis") + '\0', "Malformed sync data"},
        {"good event then a cut one", 0,
         dndOn + "<ForwardingEvent><forwardingType>forwardBusy</forwardingType><forwardStatus>true" + '\0',
         "Malformed sync data"},
        {"mismatched tags", 0, std::string("<DoNotDisturbEvent><doNotDisturbOn>true</x></DoNotDisturbEvent>") + '\0',
         "Malformed sync data"},
        {"not XML", 0, std::string("doNotDisturbOn=true") + '\0', "Malformed sync data"},
        {"declaration only", 0, std::string("<?xml version=\"1.0\"?>") + '\0', "Malformed sync data"},
        {"empty text", 0, std::string(1, '\0'), "[ForwardSync] Ignore empty sync data.\n"},
        {"no extra data", 0, "", "[ForwardSync] Ignore empty sync data.\n"},
        {"block without its NUL", 0, dndOn, "without its end"},
        {"oversized", 0,
         "<DoNotDisturbEvent><doNotDisturbOn>true</doNotDisturbOn>" + std::string(16384, ' ') +
             "</DoNotDisturbEvent>" + '\0',
         "is over 16384"},
        {"unknown event", 0, std::string("<CallForwardedEvent><forwardTo>1</forwardTo></CallForwardedEvent>") + '\0',
         kSilent},
        {"unknown line", 5, dndOn + '\0', "Sync data for unknown line 5 dropped"},
        {"line id out of range", -7, dndOn + '\0', "Sync data for unknown line -7 dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearSeen();
        platform::LogCapture log;
        // Posted directly, so the block has exactly the bytes and the length given in the table.
        // An empty entry becomes a null pointer with length 0, which stands for a message without
        // extra data.
        post(NS_CU::PHONE_MSG_FEATURE_KEY_STATUS_UPDATE, c.line, 0, c.bytes.empty() ? nullptr : c.bytes.data(),
             static_cast<int>(c.bytes.size()));
        EXPECT_TRUE(appliedCalls().empty());
        EXPECT_EQ(stateOf(0), kOff);
        if (c.log == kSilent) {
            EXPECT_EQ(OwnLines(log), "");
        } else {
            EXPECT_TRUE(log.contains(c.log)) << log.all();
        }
    }
}

TEST_F(PushedTest, LineThatIsNotRegisteredOrEnabled)
{
    post(0x10006, 3, LS_REGISTER_FAILED);
    platform::LogCapture log;
    push(3, DndEvent("true"));
    EXPECT_TRUE(log.contains("Sync data for line 3 dropped, line not enabled and registered"));
    EXPECT_TRUE(appliedCalls().empty());
}

}  // namespace
