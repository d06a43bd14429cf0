// The ring of an incoming call, its call-waiting tone and the auto-answer
// forms, on ring files the test writes under the root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Directory/directory_api.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "call_flow.h"
#include "qel/paths.h"
#include <cstdio>
#include <functional>

namespace {

// Paths as the phone sees them; root.write places the files under the test's root. The user folder
// is searched before the system one, and kDefault is the last resort when no other choice leads to
// an existing file.
const char kSystem[] = "/phone/resource/sysdata/sound/";
const char kDistinctive[] = "/phone/resource/sysdata/ring/";
const char kUser[] = "/data/userdata/sound/";
const char kDefault[] = "/phone/resource/sysdata/sound/Ring1.wav";

// A caller record of the known size with the fields a test sets.
std::vector<unsigned char> record(const std::string& number, const std::string& ringText = "",
                                  const std::string& callInfo = "")
{
    // Starting from no source gives a blank record of the full size, so fields not set here are
    // empty.
    CSipCallerRecordCopy copy(nullptr, 0);
    copy.SetText(SIPUA_EXT_USER_NAME, SIPUA_EXT_TEXT_WIDTH, number);
    copy.SetText(SIPUA_EXT_RING_TEXT, SIPUA_EXT_RING_TEXT_WIDTH, ringText);
    copy.SetText(SIPUA_EXT_CALL_INFO, SIPUA_EXT_TEXT_WIDTH, callInfo);
    const unsigned char* bytes = static_cast<const unsigned char*>(copy.GetData());
    // Copied into a vector because the bytes belong to the local copy object and go away with it.
    return std::vector<unsigned char>(bytes, bytes + copy.GetSize());
}

// Drives a ringing routine directly, without a session. Names are made public here because the
// table rows are lambdas that work on a RingChoiceTest reference from outside the class.
class RingChoiceTest : public callflow::CallFlowTest {
public:
    using phonetest::RootedTest::root;
    using callflow::CallFlowTest::addContact;

    void SetUp() override
    {
        callflow::CallFlowTest::SetUp();
        // Only the system and distinctive folders get files. The user folder starts without them,
        // so a row that wants a user ring writes it itself.
        for (const char* name : {"Ring1.wav", "Ring2.wav", "Ring3.wav"}) {
            root.write(std::string(kSystem) + name, "wav");
        }
        for (const char* name : {"dr1.wav", "dr2.wav", "dr3.wav"}) {
            root.write(std::string(kDistinctive) + name, "wav");
        }
        info = new CCallInfo();
        // Account 0 is also the one setLineRing() writes to, so the line ring of a row applies to
        // this call.
        info->m_pSipAccount = line(0);
        info->m_iCallID = 5;
        info->m_eCallType = CT_INCOMING;
        routine.SetCallInfo(info);
    }
    void TearDown() override
    {
        // The fixture owns the call info, while the routine is a member and outlives this method.
        // Detaching first keeps it from pointing at deleted memory.
        routine.SetCallInfo(nullptr);
        delete info;
        clearContacts();
        callflow::CallFlowTest::TearDown();
    }
    void setLineRing(const std::string& ring)
    {
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountRingFile", 0).c_str(), ring.c_str());
    }
    std::string choose(const std::string& ringText, const std::string& number = "200")
    {
        // The record must stay alive during the call below, which gets only a raw pointer. The
        // number 200 is the one the contact row stores, so by default that contact matches.
        std::vector<unsigned char> r = record(number, ringText);
        routine.GetIncomingCallRing(r.data());
        return routine.GetRingPath();
    }

    CCallInfo* info = nullptr;
    CRingingRoutine routine;
};

// The order checked is contact ring, ring text from the SIP message, line ring, CurrentRing, then
// the default. A step that names nothing usable passes on to the next.
TEST_F(RingChoiceTest, ChainOfContactSipLineCurrentAndDefaultRings)
{
    struct Row {
        const char* name;
        std::function<void(RingChoiceTest&)> setup;
        std::string ringText;
        std::string expected;  // device path
    };
    // With AlertInfo 0, Bellcore-dr3 gives the system Ring3.wav; with 1 it gives dr3.wav from the
    // distinctive folder. ringtone-9 matches no ring, so the line's Ring3.wav is used.
    const Row rows[] = {
        {"sip ringtone-2", nullptr, "ringtone-2", std::string(kSystem) + "Ring2.wav"},
        {"sip ringtone-2 taken from the user folder first",
         [](RingChoiceTest& t) { t.root.write(std::string(kUser) + "Ring2.wav", "mine"); }, "ringtone-2",
         std::string(kUser) + "Ring2.wav"},
        {"Bellcore-dr3 with AlertInfo 0", nullptr, "Bellcore-dr3", std::string(kSystem) + "Ring3.wav"},
        {"Bellcore-dr3 with AlertInfo 1", [](RingChoiceTest&) { configParser_SetConfigInt("AlertInfo", 1); },
         "Bellcore-dr3", std::string(kDistinctive) + "dr3.wav"},
        {"ringtone-9 out of range: line ring", [](RingChoiceTest& t) { t.setLineRing("Ring3.wav"); }, "ringtone-9",
         std::string(kSystem) + "Ring3.wav"},
        {"line ring bare name in the user folder only",
         [](RingChoiceTest& t) {
             t.root.write(std::string(kUser) + "Mine.wav", "mine");
             t.setLineRing("Mine.wav");
         },
         "", std::string(kUser) + "Mine.wav"},
        {"line ring default: CurrentRing decides",
         [](RingChoiceTest& t) {
             t.setLineRing("default");
             configParser_SetConfigString("CurrentRing", "Ring2.wav");
         },
         "", std::string(kSystem) + "Ring2.wav"},
        {"CurrentRing shown path", [](RingChoiceTest&) { configParser_SetConfigString("CurrentRing", "Resource:Ring3.wav"); },
         "", std::string(kSystem) + "Ring3.wav"},
        {"nothing exists: the default ring",
         [](RingChoiceTest&) { configParser_SetConfigString("CurrentRing", "Gone.wav"); }, "", kDefault},
        {"contact ring wins",
         [](RingChoiceTest& t) {
             t.root.write("/data/userdata/sound/Friend.wav", "friend");
             t.addContact("Friend", "200", "All Contacts", "/data/userdata/sound/Friend.wav");
         },
         "ringtone-2", "/data/userdata/sound/Friend.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        configParser_SetConfigInt("AlertInfo", 0);
        // Settings outlast a row, so they are reset before its setup runs. Gone.wav does not
        // exist, so a row that does not set CurrentRing cannot pass by way of it.
        configParser_SetConfigString("CurrentRing", "Gone.wav");
        setLineRing("");
        clearContacts();
        if (row.setup) {
            row.setup(*this);
        }
        const std::string chosen = choose(row.ringText);
        // Both sides go through devicePath, so it does not matter in which form the routine gives
        // its path.
        EXPECT_EQ(platform::devicePath(row.expected), platform::devicePath(chosen));
        // Clears the user's Ring2.wav that one row creates; otherwise the later CurrentRing row
        // would find it before the system file. Writing it first means there is always a file to
        // remove.
        root.write(std::string(kUser) + "Ring2.wav", "");
        std::remove(root.file(std::string(kUser) + "Ring2.wav").c_str());
    }
}

TEST_F(RingChoiceTest, CallWaitingToneKindFollowsTheRingText)
{
    struct Row {
        std::string text;
        int alertInfo;
        TONE_TYPE tone;
    };
    // An unknown text such as ringtone-9 gets the same tone as no text. With no text, AlertInfo
    // decides between the two fallback tones.
    const Row rows[] = {
        {"", 0, TONE_XMLBROWSER_BEEP}, {"", 1, TONE_15},       {"ringtone-2", 0, TONE_PAGING_START},
        {"Bellcore-dr3", 0, TONE_6},   {"ringtone-4", 0, TONE_7}, {"ringtone-9", 0, TONE_XMLBROWSER_BEEP},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        configParser_SetConfigInt("AlertInfo", row.alertInfo);
        std::vector<unsigned char> r = record("200", row.text);
        // One routine serves all rows, so the tone has to be set anew each time: the last row
        // would fail if the ringtone-4 tone stayed in place.
        routine.GetCallWaitingToneType(r.data());
        EXPECT_EQ(row.tone, routine.GetCallWaitingTone());
    }
}

}  // namespace
