// The URI commands of server pages: what each text does to the lamps, keys,
// calls, keypad, lists and links of the phone.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <cstring>
#include <vector>

#include "Directory/directory_api.h"
#include "XmlBrowser/Uri/URIProcesser.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "local_contacts.h"
#include "platform/log_capture.h"
#include "platform/sleep.h"
#include "talk/call_flow.h"
#include "xb_flow.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// What the commands leave in the journal: lamps, keys, the keypad, the
// remote directory, restarts.
std::vector<std::string> effects()
{
    // Matched against the start of an entry. No prefix here begins another one, so an entry is
    // taken at most once, and other journal entries are left out of the comparison.
    static const char* const kinds[] = {"ledlamp::",  "inputHook_SendKey", "keyGuard_", "DM_EnterRemoteDir",
                                        "sysreboot", "CommonAPI_ResetToFatory"};
    std::vector<std::string> out;
    for (const std::string& e : platform::journal::entries()) {
        for (const char* kind : kinds) {
            if (e.compare(0, std::strlen(kind), kind) == 0) {
                out.push_back(e);
            }
        }
    }
    return out;
}

class UriCommandTest : public xbtest::BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // Sleeps return at once while these tests run; TearDown puts the default back so later
        // tests are not affected.
        platform::setSleepHandler([](unsigned int) {});
    }
    void TearDown() override
    {
        // The calls end while the browser still exists, since the base TearDown releases it.
        calls.stop();
        platform::setSleepHandler(nullptr);
        BrowserTest::TearDown();
    }
    // The parameter is a copy, so the caller's text stays as written whatever ProcessURI does with
    // its argument.
    static bool run(std::string uri) { return GetURIProcesserInstance()->ProcessURI(uri); }
    callflow::Calls calls;
};

TEST_F(UriCommandTest, CommandsAndTheirEffects)
{
    // The effects must match completely and in order, so an empty list means the command left
    // none. The logged text need only occur somewhere in the log, and an empty one is not checked.
    struct Case {
        std::string uri;
        std::vector<std::string> effects;
        std::string logged;
    };
    // Lamp times follow the status word: fastflash gives 300, 300, slowflash 1000, 1000, on 0, 0
    // and off -1, -1. Expansion numbers count from one in the text and from zero inside: EXP-1-40
    // is logged as ExpIndex 0, KeyIndex 39, while module 7 and key 41 are refused. "Wav.Stop:" has
    // 9 characters, so 1015 more reach the accepted 1024 and 1016 go one over.
    const Case cases[] = {
        {"Led:MUTE = fastflash", {"ledlamp::ledlamp_PostCustomEvent(12, 300, 300)"}, "lightIndex[12] status[4]"},
        {"Led:HEADSET=off", {"ledlamp::ledlamp_PostCustomEvent(6, -1, -1)"}, ""},
        {"Led:POWER=on", {"ledlamp::ledlamp_PostCustomEvent(0, 0, 0)"}, ""},
        {"Led:HANDFREE=slowflash", {"ledlamp::ledlamp_PostCustomEvent(18, 1000, 1000)"}, ""},
        {"Led:MUTE=blink", {}, "can't parse light status"},
        {"Led:LINE2=on", {}, "Unknown light index."},
        {"Led:EXP-7-1-RED=on", {}, "error! invalid exp led index."},
        {"Led:EXP-1-41-RED=on", {}, "error! invalid exp led index."},
        {"Led:EXP-1-40-GREEN=on", {}, "Exp Light Ctrl ExpIndex-0, KeyIndex-39, Light-1"},
        {"Led:POWER=fastflashfastflash", {}, "Led status of 18 characters refused"},
        {"Key:PHONEBOOK", {"DM_EnterRemoteDir(0, 0, true)"}, "Enter Remote Directory!"},
        {"Key:KEY_5", {"inputHook_SendKey(0x35, true)", "inputHook_SendKey(0x35, false)"}, ""},
        {"Key:OFF_HOOK", {"inputHook_SendKey(0x2000081, true)", "inputHook_SendKey(0x2000081, false)"}, ""},
        {"Key:NOSUCHKEY", {}, ""},
        {"Command:Lock", {"keyGuard_Enable(true)", "keyGuard_Lock(true)"}, ""},
        {"Command: Unlock ", {"keyGuard_Enable(false)"}, ""},
        {"Command:Reboot", {"sysreboot(1)"}, ""},
        {"Wav.Stop", {}, "StopWav"},
        {"Wav.Stop:" + std::string(1015, 'x'), {}, "StopWav"},  // 1024 characters
        {"Wav.Stop:" + std::string(1016, 'x'), {}, "URI of 1025 characters refused"},
        {std::string(32, 'W') + ":x", {}, "URI command word of 32 characters refused"},
        {":Dial", {}, ""},
        {"Unknown:thing", {}, ""},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the length cases run to more than a thousand.
        SCOPED_TRACE(c.uri.substr(0, 40));
        // Without this, the effects of earlier rows would be counted for this one.
        platform::journal::clear();
        platform::LogCapture log;
        run(c.uri);
        EXPECT_THAT(effects(), ElementsAreArray(c.effects));
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.contains(c.logged)) << log.all();
        }
    }
}

TEST_F(UriCommandTest, DuringACallRebootAndResetOnlyLog)
{
    calls.start(root);
    calls.ended(1);
    // Drops what setting up the call journaled, so the empty list below speaks for the two
    // commands alone.
    platform::journal::clear();
    platform::LogCapture log;
    EXPECT_FALSE(run("Command:Reboot"));
    EXPECT_FALSE(run("Command:Reset"));
    EXPECT_THAT(effects(), IsEmpty());
    EXPECT_TRUE(log.contains("Ignore reboot request on talking !"));
    EXPECT_TRUE(log.contains("Ignore reset request on talking !"));
}

TEST_F(UriCommandTest, DialCallsOutOnTheDefaultLine)
{
    calls.start(root);
    platform::LogCapture log;
    run("Dial:123");
    EXPECT_TRUE(log.contains("talk_CallOut [123][][-1]")) << "the number, no name, the default line";
}

TEST_F(UriCommandTest, LightCodesAndTheEncodingOfLinks)
{
    struct Light {
        LIGHT_COLOR color;
        LEDSTATUS_TYPE status;
        int code;
    };
    // Colour and status decide the code together: an unknown colour still gives 0 when the lamp is
    // off but 255 when it is on, and an unknown status gives 255 even with a known colour.
    const Light lights[] = {
        {LIGHT_COLOR_RED, LEDSTATUS_ON, 2},          {LIGHT_COLOR_GREEN, LEDSTATUS_ON, 1},
        {LIGHT_COLOR_ORANGE, LEDSTATUS_ON, 3},       {LIGHT_COLOR_RED, LEDSTATUS_SLOWFLASH, 7},
        {LIGHT_COLOR_GREEN, LEDSTATUS_SLOWFLASH, 11}, {LIGHT_COLOR_ORANGE, LEDSTATUS_FASTFLASH, 13},
        {LIGHT_COLOR_UNKNOWN, LEDSTATUS_OFF, 0},     {LIGHT_COLOR_UNKNOWN, LEDSTATUS_ON, 255},
        {LIGHT_COLOR_RED, LEDSTATUS_UNKNOWN, 255},
    };
    for (const Light& l : lights) {
        EXPECT_EQ(CURIProcesser::GetLightType(l.color, l.status), l.code) << l.color << " " << l.status;
    }
    int index = -1;
    LIGHT_COLOR color = LIGHT_COLOR_UNKNOWN;
    // LINE2 counts from one in the name and yields index 1, counted from zero. The name must also
    // carry a colour suffix, as the refusal of plain LINE2 shows.
    EXPECT_TRUE(CURIProcesser::GetDsskeyLightInfo("LINE2_RED", index, color));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(color, LIGHT_COLOR_RED);
    EXPECT_FALSE(CURIProcesser::GetDsskeyLightInfo("LINE2", index, color));

    // A percent sign stays only before two hex digits: %20 is kept, %zz becomes %25zz, and the
    // final %2 has one digit and becomes %252. Bytes outside ASCII are encoded one at a time, so
    // the two bytes of one letter give %C3%A9.
    const std::pair<const char*, const char*> links[] = {
        {"http://h/a b+c", "http://h/a%20b%2Bc"},
        {"http://h/x?a=%20&b=%zz%2", "http://h/x?a=%20&b=%25zz%252"},  // kept only when already encoded
        {"https://h/~!*()'@#$&=:/,;?-_.", "https://h/~!*()'@#$&=:/,;?-_."},
        {"http://h/\xC3\xA9<>", "http://h/%C3%A9%3C%3E"},
    };
    for (const auto& link : links) {
        QEL_StringHelper::chReferenceStringT<char> url(link.first);
        // Encodes in place, so each link is first copied into a string of its own.
        encodeURI(url);
        EXPECT_STREQ(static_cast<const char*>(url), link.second);
    }
    // A value below 16 keeps its leading zero, so the result has two digits.
    EXPECT_EQ(char2hex('\x0a'), "0A");
    char text[] = " a b  c ";
    // Blanks between the letters go too, not only those at the ends. The text is a local array
    // because a string literal must not be written to.
    EXPECT_STREQ(CommonAPI_TrimWhitespace(text), "abc");
    EXPECT_EQ(CommonAPI_TrimWhitespace(nullptr), nullptr);
}

}  // namespace

namespace {

// At namespace scope because the handler is a plain function and has no object to count in.
int g_contactsChanged = 0;
int OnContactsChanged(QEL_MsgQueueHelper::msgObject&)
{
    ++g_contactsChanged;
    return 1;
}

TEST_F(UriCommandTest, ClearDirectoryDeletesEveryContactAndSaysSo)
{
    ASSERT_TRUE(phonetest::AddLocalContact("2001", "Ann"));
    ASSERT_TRUE(phonetest::AddLocalContact("2002", "Ben"));
    g_contactsChanged = 0;
    // Registered only after both contacts are in, so notices from adding them cannot reach the
    // counter.
    QelMsgHandler_RegisterMsgHandle(1720, 1720, OnContactsChanged);
    EXPECT_TRUE(run("Command:ClearDirectory"));
    // Removed before the checks, so the handler does not stay registered for later tests.
    QelMsgHandler_UnregisterMsgHandle(1720, 1720, OnContactsChanged);
    // The directory's own notice of the deletion, then the browser's send
    // to the main thread (handled at once, no deadlock).
    EXPECT_EQ(g_contactsChanged, 2);
    EXPECT_EQ(Directory_GetContactNameByNumber("2001"), "");
    EXPECT_EQ(Directory_GetContactNameByNumber("2002"), "");
    phonetest::ReleaseLocalContacts();
}

}  // namespace
