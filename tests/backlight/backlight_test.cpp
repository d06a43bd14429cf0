// The backlight controller: the event table, the level each event sequence
// applies (on the virtual clock), the expansion modules' backlight and
// contrast, and automatic dimming.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Backlight/BackLightEventParse.h"
#include "Backlight/BackLightManager.h"
#include "Backlight/backlight_api.h"
#include "DssKey/EXP/EXPHelper.h"
#include "config/configParser.h"
#include "exp_device.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "test_root.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// This is the path as the phone sees it. root.write and root.file both take it in this form, and
// root.file turns it into the real path that std::remove needs.
const char* const kEventFile = "/phone/resource/device-res/backLight/backLight.xml";

// The rows go in as raw text, with no escaping or checking, so a case can also pass plain spaces
// as padding to make an oversized file.
std::string eventFile(const std::string& events)
{
    return "<?xml version=\"1.0\"?>\n<backlight>\n" + events + "</backlight>\n";
}
// A smaller priority number is more important. Light is 1 for lit and 0 for dim, and time is in
// milliseconds, where 0 takes the BacklightTime setting and -1 sets no limit. So event("talk", 1,
// 0, 500) is a dim talk event that ends after half a second. Values are written unchecked, which
// lets the refusal cases send a light of -1 or a time of -2.
std::string event(const char* name, int priority, int light, int time)
{
    return std::string("<event eventname=\"") + name + "\" priority=\"" + std::to_string(priority) +
           "\" initlight=\"" + std::to_string(light) + "\" time=\"" + std::to_string(time) + "\"/>\n";
}

class BacklightTest : public phonetest::RootedTest {
protected:
    // Runs after each test, including those that never called start() or have already called
    // backlight_UnInit, so backlight_UnInit has to accept being called again. The loop is then
    // drained so that no queued work reaches the next test.
    void TearDown() override
    {
        backlight_UnInit();
        platform::runUntilIdle();
    }
    // Starts the controller on the given table and settings. An empty string still writes a file,
    // one that fails to load, so the controller then runs without a table.
    void start(const std::string& file, const std::map<std::string, int>& settings = {})
    {
        // The file and the settings must be in place before backlight_Init, which applies the
        // first level from them.
        root.write(kEventFile, file);
        for (const auto& s : settings) {
            configParser_SetConfigInt(s.first.c_str(), s.second);
        }
        // Cleared just before backlight_Init, so the level applied by the start itself is the
        // first entry of each expected list.
        platform::clearBacklightLevels();
        backlight_Init();
    }
};

// ---------------------------------------------------------------- event file

TEST_F(BacklightTest, EventFileRowsRefusalsAndDamagedFiles)
{
    // The type column holds the numeric value of the event type: reset is 1, talk 3, lighten 5 and
    // misscall 6.
    struct Case {
        const char* name;
        std::string file;  // "" with missing: no file at all
        bool missing;
        std::vector<std::vector<int>> rows;  // type, priority, light, time
        std::vector<std::string> warnings;
    };
    const std::string refusal = "BackLightEventParse::LoadEventData file data error";
    const std::string loadError = "BackLightEventParse::LoadEventData load file error!";
    // In the refusal case a time of -2, a light of -1 and a priority of -1 each cost one row and
    // one warning, while the lighten row with a time of -3 is kept. Names match by exact case, so
    // "Reset" is unknown, and an unknown name logs two warnings, one from the name lookup and one
    // from the refused row. The oversized file has kMaxFileBytes of padding alone, so it is over
    // the limit whatever the size of the row.
    const Case cases[] = {
        {"rows in file order, the following siblings of the first event, missing attributes 0",
         "<backlight><note/><event eventname=\"talk\" priority=\"2\" initlight=\"1\" time=\"-1\"/>"
         "<item eventname=\"misscall\" priority=\"4\" initlight=\"0\" time=\"3000\"/>"
         "<event eventname=\"reset\" priority=\"9\"/></backlight>",
         false,
         {{3, 2, 1, -1}, {6, 4, 0, 3000}, {1, 9, 0, 0}},
         {}},
        {"each refusal",
         eventFile(event("account", 1, 1, -2) + event("talk", 1, -1, 0) + event("network", -1, 1, 0) +
                   event("lighten", 0, 0, -3)),
         false,
         {{5, 0, 0, -3}},
         {refusal, refusal, refusal}},
        {"unknown name", eventFile(event("Reset", 1, 1, 0) + event("", 1, 1, 0)), false, {},
         {"BackLightEventParse::StringToType string error!", refusal,
          "BackLightEventParse::StringToType string error!", refusal}},
        {"empty file", "", false, {}, {loadError}},
        {"not XML", "<backlight><event", false, {}, {loadError}},
        {"no root", "<lights>" + event("talk", 1, 1, 0) + "</lights>", false, {},
         {"BackLightEventParse::LoadEventData find root node error!"}},
        {"no event", "<backlight/>", false, {}, {}},
        {"missing file", "", true, {}, {loadError}},
        {"oversized file", eventFile(std::string(BackLightEventParse::kMaxFileBytes, ' ') + event("talk", 1, 1, 0)),
         false, {}, {loadError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.missing) {
            root.write(kEventFile, c.file);
        } else {
            // The cases share one root, so the file of the case before is still there and has to
            // be deleted.
            std::remove(root.file(kEventFile).c_str());
        }
        // The capture must exist before the table, because the table's constructor loads the file
        // and logs the warnings.
        platform::LogCapture log;
        const BackLightEventParse table;
        std::vector<std::vector<int>> rows;
        for (const BackLightEvent& e : table.Events()) {
            rows.push_back({static_cast<int>(e.eType), e.nPriority, e.nInitLight, e.nTime});
        }
        EXPECT_EQ(rows, c.rows);
        std::vector<std::string> warnings;
        for (const auto& line : log.lines()) {
            // Keeps the message after the log prefix. The search for a colon followed by a space
            // begins at "BackLight:", so the double colons in names such as
            // BackLightEventParse::LoadEventData do not match, and adding 2 steps over the colon
            // and the space.
            if (line.text.find("WARNING(0) BackLight:") != std::string::npos) {
                warnings.push_back(line.text.substr(line.text.find(": ", line.text.find("BackLight:")) + 2));
            }
        }
        for (std::string& w : warnings) {
            // The expected texts carry no line end, so trailing newlines are removed before the
            // comparison.
            while (!w.empty() && (w.back() == '\n')) {
                w.pop_back();
            }
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST_F(BacklightTest, ExpansionLightValueOfALevel)
{
    // Each pair is a level and the value a module gets for it. The pairs sit at the ends of the
    // bands: 0 gives 0, 1 and 2 give 20, 3 to 5 give 40, 6 to 8 give 60, and 9 and 10 give 80.
    const std::pair<int, int> values[] = {{0, 0}, {1, 20}, {2, 20}, {3, 40}, {5, 40}, {6, 60}, {8, 60}, {9, 80}, {10, 80}};
    int value = -7;
    for (const auto& v : values) {
        EXPECT_TRUE(BackLightManager::GetInstance()->GetExpLightValueByLevel(value, v.first));
        EXPECT_EQ(value, v.second) << v.first;
    }
    // No level gives -7, so finding it again after the two refused levels proves that a failed
    // call leaves the caller's value alone.
    value = -7;
    EXPECT_FALSE(BackLightManager::GetInstance()->GetExpLightValueByLevel(value, 11));
    EXPECT_FALSE(BackLightManager::GetInstance()->GetExpLightValueByLevel(value, -1));
    EXPECT_EQ(value, -7);
    // GetInstance made this object without backlight_Init, so the test releases it itself and the
    // next test does not start with it.
    BackLightManager::ReleaseInstance();
}

// ---------------------------------------------------------------- levels

// One step of a sequence: register (+type), remove (-type), let time pass,
// or a call of the flat interface.
struct Step {
    // The kind decides which of the two fields below counts.
    enum Kind { kAdd, kRemove, kWait, kCall } kind;
    // An event type for kAdd and kRemove, milliseconds for kWait, and unused for kCall.
    int value;
    // Set for kCall alone; the other kinds leave it empty, and calling an empty std::function
    // throws.
    std::function<void()> call;
};
Step add(int type)
{
    return {Step::kAdd, type, nullptr};
}
Step removeEvent(int type)
{
    return {Step::kRemove, type, nullptr};
}
Step wait(int ms)
{
    return {Step::kWait, ms, nullptr};
}
Step call(std::function<void()> fn)
{
    return {Step::kCall, 0, std::move(fn)};
}

// Runs each case through the flat interface from a fresh start and compares the whole list of
// applied levels, so a level that is set once too often fails as well as a missing one.
TEST_F(BacklightTest, LevelsAppliedByEventSequences)
{
    struct Case {
        const char* name;
        std::string file;
        std::map<std::string, int> settings;
        std::vector<Step> steps;
        std::vector<int> levels;  // percentages set, in order, from backlight_Init on
    };
    // The usual bottom event: lit, without a time limit, at priority 5. It gives the first 80 in
    // many of the lists, and talk at priority 1 goes above it while talk at 7 stays below.
    const std::string litReset = event("reset", 5, 1, -1);
    // A percentage is ten times the level, so lit level 8 is 80 and dim level 3 is 30. In the
    // expiry case BacklightTime is 10 seconds: the start sets 80, the wait of 9999 plus 1 ms sets
    // 30, and the next minute sets nothing. Talk then applies its own dim 30, and its expiry after
    // 500 ms lights the screen to 80. In the restart case the second talk event comes at 1500 ms
    // and counts its 2000 ms anew, so the 80 comes at 3500 ms.
    const Case cases[] = {
        {"active level 12 is level 8", eventFile(litReset), {{"ActiveLevel", 12}}, {}, {80}},
        {"inactive 1 is level 3", eventFile(event("reset", 5, 0, -1)), {{"InactiveLevel", 1}}, {}, {30}},
        {"inactive 0 is dark", eventFile(event("reset", 5, 0, -1)), {{"InactiveLevel", 0}}, {}, {0}},
        {"inactive 5 is level 3", eventFile(event("reset", 5, 0, -1)), {{"InactiveLevel", 5}}, {}, {30}},
        {"backlight time 0: an event of time 0 holds", eventFile(event("reset", 5, 1, 0)), {{"BacklightTime", 0}},
         {wait(3600 * 1000)}, {80}},
        {"expiry dims a lit screen once, and lights a dim one",
         eventFile(event("reset", 5, 1, 0) + event("talk", 1, 0, 500)),
         {{"BacklightTime", 10}, {"ActiveLevel", 11}},
         {wait(9999), wait(1), wait(60000), add(3), wait(500), wait(5000)},
         {80, 30, 30, 80}},
        {"a more important event is applied and its removal re-applies the one below",
         eventFile(litReset + event("talk", 1, 0, -1)), {}, {add(3), removeEvent(3)}, {80, 30, 80}},
        {"removing an event that is not on top changes nothing",
         eventFile(litReset + event("talk", 1, 0, -1) + event("lighten", 3, 1, -1)), {},
         {add(3), add(5), removeEvent(5), removeEvent(6)}, {80, 30}},
        {"an equal priority is applied, is on top and its removal re-applies the one below",
         eventFile(litReset + event("talk", 5, 0, -1)), {}, {add(3), removeEvent(3)}, {80, 30, 80}},
        {"a less important event is recorded, not applied", eventFile(litReset + event("talk", 7, 0, -1)), {},
         {add(3), removeEvent(3)}, {80}},
        {"raising an event again compares priorities: a lower one restarts nothing",
         eventFile(event("reset", 1, 1, -1) + event("talk", 5, 0, -1)), {}, {add(3), add(3)}, {80}},
        {"raising the top event again restarts it", eventFile(litReset + event("talk", 1, 0, 2000)), {},
         {add(3), wait(1500), add(3), wait(1500), wait(500)}, {80, 30, 30, 80}},
        {"reset re-applies only while it is on top", eventFile(litReset + event("talk", 1, 0, -1)), {},
         {call(backlight_Reset), add(3), call(backlight_Reset)}, {80, 80, 30}},
        {"a direct level only while events are closed",
         eventFile(litReset), {},
         {call([] { backlight_SetBacklightLevel(5); }), call([] { backlight_OpenBacklightEvent(false); }),
          call([] { backlight_SetBacklightLevel(5); }), call([] { backlight_SetBacklightLevel(11); }),
          call([] { backlight_SetBacklightLevel(-1); }), add(3), call(backlight_RefreshEvent),
          call([] { backlight_OpenBacklightEvent(true); })},
         {80, 50, 80}},
        {"events closed: timers run, nothing is applied",
         eventFile(event("reset", 5, 1, 0)), {{"BacklightTime", 1}},
         {call([] { backlight_OpenBacklightEvent(false); }), wait(1000),
          call([] { backlight_OpenBacklightEvent(true); })},
         {80, 80}},
        {"unknown types, type 1 and inactive events change nothing", eventFile(litReset), {},
         {add(0), add(8), removeEvent(1), removeEvent(0), removeEvent(9), removeEvent(4)}, {80}},
        {"without a table every event is lit, priority 0, no time limit", "", {{"BacklightTime", 1}},
         {add(3), wait(5000), removeEvent(3)}, {80, 80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings made by the case before would otherwise still hold, since start() writes just
        // the ones a case names.
        platform::configResetToFactory();
        start(c.file, c.settings);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::kAdd:
                backlight_RegisterEvent(static_cast<BACK_LIGHT_TYPE>(s.value), true);
                break;
            case Step::kRemove:
                backlight_RegisterEvent(static_cast<BACK_LIGHT_TYPE>(s.value), false);
                break;
            case Step::kWait:
                // The clock is virtual, so timers that fall due are run here and the case of one
                // hour costs no real waiting.
                platform::advanceClock(static_cast<unsigned long long>(s.value));
                break;
            case Step::kCall:
                s.call();
                break;
            }
        }
        // Read before backlight_UnInit, so the list covers the start and the steps and nothing
        // from the shutdown.
        EXPECT_THAT(platform::backlightLevels(), ElementsAreArray(c.levels));
        // Each case needs its own controller: the next backlight_Init has to load another table
        // and begin with no events left over.
        backlight_UnInit();
    }
}

TEST_F(BacklightTest, ActiveEventsOneOfEachTypeAndTheResetEventStays)
{
    start(eventFile(event("reset", 5, 1, -1) + event("talk", 1, 1, -1)));
    // The capture begins after the start, so the log lines checked below come from the calls of
    // this test.
    platform::LogCapture log;
    backlight_RegisterEvent(BACK_LIGHT_TALK, true);
    // A second registration of a type that is already active must not add a second entry, or the
    // single removal below would leave talk active.
    backlight_RegisterEvent(BACK_LIGHT_TALK, true);
    EXPECT_TRUE(backlight_IsEventActive(BACK_LIGHT_TALK));
    backlight_RegisterEvent(BACK_LIGHT_TALK, false);
    // One removal takes the one event of the type.
    EXPECT_FALSE(backlight_IsEventActive(BACK_LIGHT_TALK));
    // The reset event is the bottom of the active events. Its removal is refused with a log line,
    // so there is still a top event to apply.
    backlight_RegisterEvent(BACK_LIGHT_RESET, false);
    EXPECT_TRUE(backlight_IsEventActive(BACK_LIGHT_RESET));
    EXPECT_EQ(BackLightManager::GetInstance()->GetTopEvent().eType, BACK_LIGHT_RESET);
    // 8 lies outside the known types; adding and removing it must each log a type error.
    backlight_RegisterEvent(static_cast<BACK_LIGHT_TYPE>(8), true);
    backlight_RegisterEvent(static_cast<BACK_LIGHT_TYPE>(8), false);
    EXPECT_TRUE(log.contains("backlight_RegisterEvent(3, 1)"));
    EXPECT_TRUE(log.contains("BackLight Earse Event(3)"));
    EXPECT_TRUE(log.contains("BackLight:"));
    EXPECT_TRUE(log.contains("BackLightManager::EarseEvent can not earse default type!"));
    EXPECT_TRUE(log.contains("BackLightManager::AddEvent type error!"));
    EXPECT_TRUE(log.contains("BackLightManager::EarseEvent type error!"));

    // Outside backlight_Init .. backlight_UnInit the flat functions do nothing.
    backlight_UnInit();
    platform::clearBacklightLevels();
    backlight_RegisterEvent(BACK_LIGHT_TALK, true);
    backlight_RefreshEvent();
    EXPECT_FALSE(backlight_IsEventActive(BACK_LIGHT_TALK));
    EXPECT_THAT(platform::backlightLevels(), IsEmpty());
    // The call in TearDown comes after this check, so just the one above is counted.
    EXPECT_EQ(platform::journal::entriesStartingWith("backlight_UnInit()").size(), 1u);
}

// ---------------------------------------------------------------- expansion modules

class BacklightEXPTest : public BacklightTest {
protected:
    // The controller goes first, while its modules are still attached; the loop is then drained
    // once more for whatever the detaching has queued.
    void TearDown() override
    {
        BacklightTest::TearDown();
        dsskeytest::detachModules();
        platform::runUntilIdle();
    }
    // Attaching modules causes driver requests of its own. Both the main loop and the draw thread
    // are drained before the journal is cleared, so requests() later sees just what the test
    // caused.
    void attach(DSSKEY_MODULE_TYPE kind, int count)
    {
        dsskeytest::attachModules(root, kind, count);
        platform::runUntilIdle();
        flushDraw();
        platform::journal::clear();
    }
    // Lets the draw thread work off its queue. The thread is looked up by this text, so the
    // spelling has to stay as it is.
    void flushDraw() { msgQueryThreadIdle(msgGetThreadByName("exp_draw_thead")); }
    // Backlight (0x40045a22) and contrast (0x40045a24) requests to the driver:
    // "kind module value".
    std::vector<std::string> requests()
    {
        // The order matters: the main loop may hand work to the draw thread, so it has to be idle
        // before that thread is drained.
        platform::runUntilIdle();
        flushDraw();
        std::vector<std::string> out;
        for (const std::string& entry : platform::journal::entriesStartingWith("devRequest(")) {
            const bool light = entry.find("0x40045a22") != std::string::npos;
            const bool contrast = entry.find("0x40045a24") != std::string::npos;
            if (!light && !contrast) {
                continue;
            }
            // The offsets 7 and 6 are the lengths of "module " and "value ". An entry with request
            // 0x40045a22, "module 0," and a last "value 60)" becomes "light 0 60".
            const size_t module = entry.find("module ") + 7;
            const size_t value = entry.rfind("value ") + 6;
            out.push_back(std::string(light ? "light " : "contrast ") +
                          entry.substr(module, entry.find(',', module) - module) + " " +
                          entry.substr(value, entry.find_first_of(",)", value) - value));
        }
        // Each call empties the journal, so the next one returns just the requests made since.
        platform::journal::clear();
        return out;
    }
};

TEST_F(BacklightEXPTest, ModulesFollowTheLevelAndTheContrast)
{
    // The modules are attached before the start so that they receive the first level too: lit
    // level 8 is 60 for a module, and dim level 3 is 40.
    attach(DMT_EXP40_MODULE, 2);
    // Changing the setting sends nothing by itself; the contrast goes out when the configuration
    // message below arrives.
    configParser_SetConfigInt("ContrastLevel", 7);
    start(eventFile(event("reset", 5, 1, -1) + event("talk", 1, 0, -1)));
    EXPECT_THAT(requests(), ElementsAre("light 0 60", "light 1 60"));
    backlight_RegisterEvent(BACK_LIGHT_TALK, true);
    EXPECT_THAT(requests(), ElementsAre("light 0 40", "light 1 40"));

    // The contrast setting changed: every module's contrast, then the top event.
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10007, 0x55, 0);
    // ContrastLevel 7 is sent as 70. Talk is still the top event, so its dim 40 follows again.
    EXPECT_THAT(requests(), ElementsAre("contrast 0 70", "contrast 1 70", "light 0 40", "light 1 40"));
    // Other groups of the configuration message are not the backlight's.
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10007, 0x54, 0);
    EXPECT_THAT(requests(), IsEmpty());
    // Group 0x55 is right here but the message id is not, so the handler must return 0 and send
    // nothing.
    QEL_MsgQueueHelper::msgObject other(0x10008, 0x55, 0);
    EXPECT_EQ(OnBacklightMessage(other), 0);
    EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(BacklightEXPTest, ModulesOfKind38KeepTheirLightButTakeTheContrast)
{
    attach(DMT_EXP38_MODULE, 2);
    start(eventFile(event("reset", 5, 1, -1)));
    EXPECT_THAT(requests(), IsEmpty());
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10007, 0x55, 0);
    // The contrast is 60 because this test leaves ContrastLevel at its factory value. No light
    // request follows, unlike with the other kinds of module.
    EXPECT_THAT(requests(), ElementsAre("contrast 0 60", "contrast 1 60"));
}

TEST_F(BacklightEXPTest, DimmingModeDimsAfterTheBacklightTimeEvenWithEventsClosed)
{
    attach(DMT_EXP39_MODULE, 1);
    // The reset event has no time limit, so the dimming seen below can come from the dimming mode
    // alone, after the 10 seconds of BacklightTime.
    start(eventFile(event("reset", 5, 1, -1)), {{"BacklightTime", 10}});
    backlight_ShowBacklightUI(true);
    // Applies the level once with dimming on, which starts the dimming timer. It has to come
    // before events are closed, because a refresh applies nothing after that.
    backlight_RefreshEvent();
    backlight_OpenBacklightEvent(false);
    platform::clearBacklightLevels();
    // Called for its side effect: it drains the queues and drops the requests made so far.
    requests();
    platform::advanceClock(9999);
    EXPECT_THAT(platform::backlightLevels(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(platform::backlightLevels(), ElementsAre(30));
    EXPECT_THAT(requests(), ElementsAre("light 0 40"));
    // The dimming timer starts over with each level set.
    platform::advanceClock(10000);
    // The dimming itself set a level and so restarted the timer, which is why 30 is set a second
    // time after another 10 seconds.
    EXPECT_THAT(platform::backlightLevels(), ElementsAre(30, 30));
    // Dimming off: the next expiry ends the timer.
    backlight_ShowBacklightUI(false);
    // Three full periods pass, so a timer that was still restarting itself would show up as
    // further entries.
    platform::advanceClock(30000);
    EXPECT_THAT(platform::backlightLevels(), ElementsAre(30, 30));
}

}  // namespace
