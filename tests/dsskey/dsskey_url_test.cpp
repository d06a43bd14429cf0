// The URL key against a real HTTP server on 127.0.0.1: the answers, the five
// seconds a result is shown, the flashing lamp, and keys destroyed while a
// check or the timers run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "funckey_fixture.h"
#include "local_servers.h"
#include "platform/log_capture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using fktest::FuncKeyTest;
using fktest::item;

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The labels the key screen was given, in order.
std::vector<std::string> labels()
{
    std::vector<std::string> out;
    for (const std::string& entry : platform::journal::entries()) {
        if (entry.compare(0, 22, "dsskeyUI_RefreshDsskey") != 0) {
            continue;
        }
        const size_t at = entry.find("label=\"");
        const size_t end = at == std::string::npos ? at : entry.find('"', at + 7);
        if (end != std::string::npos) {
            out.push_back(entry.substr(at + 7, end - at - 7));
        }
    }
    return out;
}

class URLKeyTest : public FuncKeyTest {
protected:
    void SetUp() override
    {
        FuncKeyTest::SetUp();
        tatest::initDownloadLib();
        std::string why;
        const tatest::StartResult started = http.Start(why);
        PHONE_REQUIRE_PROGRAM(started != tatest::kMissing, why);
        ASSERT_EQ(started, tatest::kStarted) << why;
    }
    void TearDown() override
    {
        // A check still on its way is waited for (and dropped if its key went).
        platform::pumpUntil([] { return false; }, 50);
        http.Stop();
        FuncKeyTest::TearDown();
    }
    // The server's address without a scheme, and a path.
    std::string value(const std::string& path) const { return "127.0.0.1:" + std::to_string(http.Port()) + path; }
    // Presses the key and waits for its result on the main thread.
    bool checkShown(int index)
    {
        platform::journal::clear();
        if (!press(index)) {
            return false;
        }
        return platform::pumpUntil([] { return !labels().empty(); }, 20000);
    }
    tatest::HttpServer http;
};

TEST_F(URLKeyTest, AnswersOfTheServer)
{
    struct Case {
        std::string path;
        std::string label;
        int color;
    };
    const Case cases[] = {
        {"/body/" + hex("OK"), "Net available", 1},
        {"/body/" + hex("NOK"), "Net unavailable", 0},
        {"/body/" + hex("maybe"), "Net unknow", 0},
        {"/status/404", "Net unknow", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        loadKeys(item(17, "value=\"" + value(c.path) + "\" label=\"Web\""));
        EXPECT_EQ(shown(0).strLabel, "Web");
        ASSERT_TRUE(checkShown(0));
        EXPECT_THAT(labels(), ElementsAre(c.label));
        EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)",
                                         "dsskeyUI_TurnOnLight(0, " + std::to_string(c.color) + ", 2, 2, -1)"));
        // Shown for 5 s: presses are refused meanwhile.
        platform::journal::clear();
        platform::advanceClock(4999);
        EXPECT_FALSE(press(0));
        EXPECT_THAT(labels(), IsEmpty());
        platform::advanceClock(1);
        EXPECT_THAT(labels(), ElementsAre("Web"));
        EXPECT_EQ(lamps().back(), "dsskeyUI_TurnOffLight(0, -1)");
        // Idle again.
        platform::journal::clear();
        platform::advanceClock(10000);
        EXPECT_THAT(lamps(), IsEmpty());
    }
    // The value had no scheme: "http://" was put in front and the server was asked.
    const std::vector<std::string> requests = http.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[0].find("\"path\": \"/body/4f4b\""), std::string::npos);
}

TEST_F(URLKeyTest, UnknownAnswerFlashesUntilTheStateEnds)
{
    const tatest::ClosedPort closed;
    loadKeys(item(17, "value=\"http://127.0.0.1:" + std::to_string(closed.Port()) + "/x\""));
    ASSERT_TRUE(checkShown(0));
    EXPECT_THAT(labels(), ElementsAre("Net unknow"));
    // Red every other 300 ms tick, green in between.
    for (int tick = 1; tick <= 16; ++tick) {
        SCOPED_TRACE(tick);
        platform::journal::clear();
        platform::advanceClock(300);
        const std::string color = tick % 2 == 1 ? "1" : "0";
        EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, " + color + ", 2, 2, -1)"));
    }
    // At 5 s the state ends: normal label ("URL"), lamp out, no more ticks.
    platform::journal::clear();
    platform::advanceClock(5000 - 16 * 300);
    EXPECT_THAT(labels(), ElementsAre("URL"));
    platform::journal::clear();
    platform::advanceClock(3000);
    EXPECT_THAT(lamps(), IsEmpty());
    // An empty value is refused.
    loadKeys(item(17, ""));
    EXPECT_FALSE(press(0));
    EXPECT_THAT(labels(), IsEmpty());
}

TEST_F(URLKeyTest, KeyFileReloadedWhileACheckOrTheTimersRun)
{
    // During the check: the result goes nowhere (dropped by the worker or on
    // the main thread, whichever had it when the key went).
    loadKeys(item(17, "value=\"" + value("/body/" + hex("OK")) + "\""));
    platform::journal::clear();
    platform::LogCapture log;
    EXPECT_TRUE(press(0));
    loadKeys(item(17, "value=\"" + value("/body/" + hex("OK")) + "\""));
    ASSERT_TRUE(platform::pumpUntil(
        [&log] { return log.contains(" is gone, nothing delivered") || log.contains("receiver gone, result of"); },
        20000));
    platform::runUntilIdle();
    EXPECT_EQ(http.Requests().size(), 1u);
    EXPECT_THAT(labels(), IsEmpty());
    EXPECT_THAT(lamps(), IsEmpty());
    // During the state and flash timers: nothing fires after the key went.
    const tatest::ClosedPort closed;
    loadKeys(item(17, "value=\"127.0.0.1:" + std::to_string(closed.Port()) + "\""));
    ASSERT_TRUE(checkShown(0));
    platform::advanceClock(300);
    loadKeys(item(0, ""));
    platform::advanceClock(10000);
    EXPECT_THAT(labels(), IsEmpty());
    EXPECT_THAT(lamps(), IsEmpty());
}

TEST_F(URLKeyTest, OddAndLongValues)
{
    // Longer than the check takes: refused by the check, shown as unknown.
    loadKeys(item(17, "value=\"" + value("/" + std::string(400, 'a')) + "\""));
    ASSERT_TRUE(checkShown(0));
    EXPECT_THAT(labels(), ElementsAre("Net unknow"));
    platform::advanceClock(5000);
    // Another scheme is refused by the check as well.
    loadKeys(item(17, "value=\"ftp://127.0.0.1/x\""));
    ASSERT_TRUE(checkShown(0));
    EXPECT_THAT(labels(), ElementsAre("Net unknow"));
}

}  // namespace
