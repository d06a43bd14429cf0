// Logging: levels per module, the command-line log options, masking of
// credentials.
#include <gmock/gmock.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/time.h>

#include "platform/log_capture.h"
#include "platform/run_cmd.h"
#include "qel/trace.h"
#include "test_root.h"

using testing::HasSubstr;
using testing::Not;

namespace {

class LogTest : public phonetest::RootedTest {
protected:
    void TearDown() override
    {
        platform::setLogFile("");
        platform::setLogLevel(-1, 6);
    }
};

struct ParseCase {
    std::vector<const char*> args;
    int rc;
    bool option;          // word 0
    const char* levels;   // word 2 (null: none)
    const char* logFile;  // word 1 (null: none)
};

TEST_F(LogTest, CommandLineOptions)
{
    const ParseCase cases[] = {
        {{}, 0, false, nullptr, nullptr},
        {{"-platform", "offscreen", "--other"}, 0, false, nullptr, nullptr},
        {{"--log", "ANY=7"}, 0, true, "ANY=7", nullptr},
        {{"-l", "11=7,38=6"}, 0, true, "11=7,38=6", nullptr},
        {{"--log=ANY=2 22=7"}, 0, true, "ANY=2 22=7", nullptr},
        {{"--log", "ANY =3"}, 0, true, "ANY =3", nullptr},
        {{"--log-file", "/tmp/phone.log"}, 0, false, nullptr, "/tmp/phone.log"},
        {{"--log-file=/tmp/p.log", "--log", "any=1"}, 0, true, "any=1", "/tmp/p.log"},
        // Malformed options are reported and ignored.
        {{"--log"}, -1, false, nullptr, nullptr},
        {{"--log", "loud"}, -1, false, nullptr, nullptr},
        {{"--log", "11=8"}, -1, false, nullptr, nullptr},
        {{"--log", "x=1"}, -1, false, nullptr, nullptr},
        {{"--log", "=1"}, -1, false, nullptr, nullptr},
        {{"--log", "loud", "--log", "ANY=5"}, -1, true, "ANY=5", nullptr},
    };
    for (const ParseCase& c : cases) {
        std::vector<char*> argv{const_cast<char*>("phonegui")};
        std::string shown;
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
            shown += std::string(" ") + a;
        }
        SCOPED_TRACE(shown);
        run_cmd_log_t record;
        memset(&record, 0, sizeof(record));
        EXPECT_EQ(run_cmd_parse(&record, static_cast<int>(argv.size()), argv.data(), 0), c.rc);
        EXPECT_EQ(record.word[0] != 0, c.option);
        if (c.levels == nullptr) {
            EXPECT_EQ(record.word[2], 0u);
        } else {
            EXPECT_STREQ(reinterpret_cast<const char*>(record.word[2]), c.levels);
        }
        if (c.logFile == nullptr) {
            EXPECT_EQ(record.word[1], 0u);
        } else {
            EXPECT_STREQ(reinterpret_cast<const char*>(record.word[1]), c.logFile);
        }
    }
    EXPECT_EQ(run_cmd_parse(nullptr, 0, nullptr, 0), -1);
}

TEST_F(LogTest, LevelTextsSetTheLevelPerModule)
{
    struct Case {
        const char* text;
        int result;
        int any, m11, m22, m38;
    };
    const Case cases[] = {
        {"ANY =5", 0, 5, 5, 5, 5},
        {"ANY=3 22=7", 0, 3, 3, 7, 3},
        {"11=7,38=0", 0, 6, 7, 6, 0},
        {"bad", -1, 6, 6, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::setLogLevel(-1, 6);
        run_cmd_log_t record;
        memset(&record, 0, sizeof(record));
        record.word[2] = reinterpret_cast<uintptr_t>(c.text);
        EXPECT_EQ(run_cmd_log_apply(&record), c.result);
        EXPECT_EQ(platform::logLevel(99), c.any);
        EXPECT_EQ(platform::logLevel(11), c.m11);
        EXPECT_EQ(platform::logLevel(22), c.m22);
        EXPECT_EQ(platform::logLevel(38), c.m38);
    }
}

TEST_F(LogTest, LinesAboveTheModulesLevelAreNotWrittenAndSecretsAreMasked)
{
    const std::string path = root.file("/phone.log");
    run_cmd_log_t record;
    memset(&record, 0, sizeof(record));
    const char* levels = "ANY=4,38=7";
    record.word[1] = reinterpret_cast<uintptr_t>(path.c_str());
    record.word[2] = reinterpret_cast<uintptr_t>(levels);
    ASSERT_EQ(run_cmd_log_apply(&record), 0);

    // With no capture alive the level is checked before the line is formatted:
    // each module still writes what its own level lets through.
    app_log(38, APP_LOG_DEBUG, "early debug %d", 4);
    app_log(11, APP_LOG_INFO, "early info %d", 5);

    platform::LogCapture capture;
    app_log(11, APP_LOG_WARNING, "line warning %d", 1);
    app_log(11, APP_LOG_INFO, "line info %d", 2);
    app_log(38, APP_LOG_DEBUG, "voice debug %s", "3");
    app_log(58, APP_LOG_ERR, "fetch https://admin:s3cr3t@prov.example.com/cfg failed\n");
    qelWarningMessage(0, "AccountManager", 197, "Can't find any account file, please check it!");
    QEL_TraceHelper::qelErrorMessage(1, "ChObject", 10, "holds");
    QEL_TraceHelper::qelErrorMessage(0, "ChObject", 11, "m_nReferCount == 0");
    platform::setLogFile("");

    std::string written = root.read("/phone.log");
    EXPECT_THAT(written, HasSubstr("<11:4> line warning 1\n"));
    EXPECT_THAT(written, Not(HasSubstr("line info")));
    EXPECT_THAT(written, HasSubstr("<38:7> early debug 4\n"));
    EXPECT_THAT(written, Not(HasSubstr("early info")));
    EXPECT_THAT(written, HasSubstr("<38:7> voice debug 3\n"));
    EXPECT_THAT(written, HasSubstr("fetch https://***@prov.example.com/cfg failed\n"));
    EXPECT_THAT(written, Not(HasSubstr("s3cr3t")));
    EXPECT_THAT(written, HasSubstr("AccountManager:197: Can't find any account file, please check it!"));
    EXPECT_THAT(written, HasSubstr("ChObject:11: m_nReferCount == 0"));
    EXPECT_THAT(written, Not(HasSubstr("holds")));
    // Captured before the level filter.
    EXPECT_TRUE(capture.contains("line info 2"));
    EXPECT_FALSE(capture.contains("s3cr3t"));
}

// Each written line is "HH:MM:SS.mmm <module:level> text" in local time,
// without the text's own line breaks at its end; a time zone set while the
// phone runs is followed from the next line on.
TEST_F(LogTest, LinesCarryTheirLocalTimeAndModuleAndLevel)
{
    const std::string path = root.file("/phone.log");
    ASSERT_TRUE(platform::setLogFile(path));
    const char* const oldZone = getenv("TZ");
    const std::string kept = oldZone != nullptr ? oldZone : "";
    const std::vector<std::string> zones = {"UTC0", "XYZ-5:30", "ABC+3"};
    // The seconds of the clock the lines are stamped with: time() can lag
    // it by a tick, and would name the second before one just begun.
    auto now = [] {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        return static_cast<time_t>(tv.tv_sec);
    };
    std::vector<std::pair<time_t, time_t>> spans;
    for (const std::string& zone : zones) {
        setenv("TZ", zone.c_str(), 1);
        tzset();
        const time_t before = now();
        app_log(22, APP_LOG_WARNING, "in %s\n\r\n", zone.c_str());
        app_log(3, APP_LOG_ERR, "%s", "second line");
        spans.emplace_back(before, now());
    }
    if (oldZone != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    platform::setLogFile("");

    std::istringstream written(root.read("/phone.log"));
    std::string line;
    for (size_t i = 0; i < zones.size(); ++i) {
        setenv("TZ", zones[i].c_str(), 1);
        tzset();
        // The clock of the line, in the zone it was written in.
        auto clockOf = [](time_t t) {
            struct tm tmv;
            localtime_r(&t, &tmv);
            char text[16];
            strftime(text, sizeof(text), "%H:%M:%S", &tmv);
            return std::string(text);
        };
        const std::string first = clockOf(spans[i].first);
        const std::string last = clockOf(spans[i].second);
        for (const std::string& tail : {" <22:4> in " + zones[i], std::string(" <3:3> second line")}) {
            ASSERT_TRUE(std::getline(written, line));
            SCOPED_TRACE(line);
            ASSERT_EQ(line.size(), 12 + tail.size());
            EXPECT_TRUE(line.compare(0, 8, first) == 0 || line.compare(0, 8, last) == 0);
            EXPECT_EQ(line[8], '.');
            EXPECT_TRUE(isdigit(line[9]) && isdigit(line[10]) && isdigit(line[11]));
            EXPECT_EQ(line.substr(12), tail);
        }
    }
    EXPECT_FALSE(std::getline(written, line));
    if (oldZone != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(LogTest, ASecretHeldForAWhileIsShownAgainOnlyWhenEveryHolderLetItGo)
{
    platform::LogCapture capture;
    platform::addLogSecret("held-forever-777");
    const size_t before = platform::logSecretCount();
    {
        platform::ScopedLogSecret first;
        platform::ScopedLogSecret second;
        first.set("tmp-secret-123");
        second.set("tmp-secret-123");
        platform::ScopedLogSecret overlapping;
        overlapping.set("held-forever-777");
        overlapping.set("xy");  // too short: lets go of the old value, takes nothing
        EXPECT_EQ("", overlapping.value());
        first.reset();
        app_log(11, APP_LOG_INFO, "a tmp-secret-123 b held-forever-777");
        // A text never registered changes nothing.
        platform::removeLogSecret("never-registered");
    }
    app_log(11, APP_LOG_INFO, "c tmp-secret-123 d held-forever-777");
    EXPECT_TRUE(capture.contains("a *** b ***"));
    // The scoped one is gone; the one registered for good stays masked even
    // though a scoped holder of the same text let go of it.
    EXPECT_TRUE(capture.contains("c tmp-secret-123 d ***"));
    // The registry does not grow with every secret held for a while.
    EXPECT_EQ(before, platform::logSecretCount());
}

TEST_F(LogTest, CredentialsInsideUrlsAreMasked)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"http://user:pw@host/x", "http://***@host/x"},
        {"ftp://user@host", "ftp://***@host"},
        {"a https://u:p@h1/ and tftp://v:q@h2:69/f", "a https://***@h1/ and tftp://***@h2:69/f"},
        {"http://u:p@ss@host/", "http://***@host/"},
        {"http://host/path@not-credentials", "http://host/path@not-credentials"},
        {"mail me@example.com http://host", "mail me@example.com http://host"},
        {"no url here", "no url here"},
        {"http://", "http://"},
        {"", ""},
        // Password parameters, after "?", "&" or ";" only (any case).
        {"http://h/x?user=a&Password=s3&b=1", "http://h/x?user=a&Password=***&b=1"},
        {"GET /p;pwd=zz HTTP", "GET /p;pwd=*** HTTP"},
        {"a?passwd=", "a?passwd="},
        {"pwd=abc and mypassword=abc", "pwd=abc and mypassword=abc"},
        {"x & y; pwd=abc", "x & y; pwd=abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::maskUrlCredentials(c.in), c.out);
    }
}

}  // namespace
