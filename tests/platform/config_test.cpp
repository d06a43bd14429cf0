// The configuration store: factory defaults, stored values, per-line names,
// damaged and unreadable store files.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <set>
#include <sstream>
#include <string>

#include "config/configParser.h"
#include "platform/log_capture.h"
#include "test_root.h"

using testing::HasSubstr;

// The compiled-in factory defaults ("Key = value" lines).
extern const char* const g_configFactoryDefaults;

namespace {

// Tests set and read values through the configParser calls and look at the bytes behind them
// through root. Restart() tells what was really stored from what was only held in memory.
class ConfigTest : public phonetest::RootedTest {
protected:
    // What a restart of the phone does to the store.
    static void Restart()
    {
        // Uninit comes first so that Init has to load the store again; a value that still reads
        // back afterwards came from the file.
        configParser_Uninit();
        configParser_Init();
    }
};

TEST_F(ConfigTest, UnsetKeysReadAsTheirFactoryDefaults)
{
    EXPECT_EQ(configParser_GetConfigInt("RedirectEnable"), 0);
    EXPECT_EQ(configParser_GetConfigInt("ForbidZeroSwitch"), 1);
    EXPECT_EQ(configParser_GetConfigInt("ServerLogLevel"), 3);
    // The same default reads both as a number and as its text, so no key is tied to one of the two
    // getters.
    EXPECT_EQ(configParser_GetConfigString("ServerLogLevel"), "3");
    // A per-line default holds for every line.
    for (int line : {0, 3, 6, -2}) {
        EXPECT_EQ(configParser_GetConfigInt(configParser_GetAccountConfigName("AccountEnable", line).c_str()), 0);
    }

    // Keys without a default read as 0 / "" and are reported once.
    platform::LogCapture log;
    // The capture starts just before these two reads, so the count of one line below covers both
    // of them: the second read of the same key adds nothing. The empty-key reads come after the
    // count because they log a line of their own.
    EXPECT_EQ(configParser_GetConfigInt("NoSuchSetting"), 0);
    EXPECT_EQ(configParser_GetConfigString("NoSuchSetting"), "");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("key \"NoSuchSetting\" is unknown"));
    EXPECT_EQ(configParser_GetConfigInt(""), 0);
    EXPECT_EQ(configParser_GetConfigString(nullptr), "");
    EXPECT_TRUE(log.contains("read of an empty key"));
}

TEST_F(ConfigTest, SettersReportWhetherTheStoredValueChanged)
{
    // An unset key is compared with its default, so writing the default value changes nothing and
    // does not even create the store file.
    EXPECT_FALSE(configParser_SetConfigInt("ForbidZeroSwitch", 1));  // equal to the default
    EXPECT_FALSE(root.exists(platform::configStorePath()));
    EXPECT_TRUE(configParser_SetConfigInt("ForbidZeroSwitch", 0));
    EXPECT_FALSE(configParser_SetConfigInt("ForbidZeroSwitch", 0));
    EXPECT_EQ(configParser_GetConfigInt("ForbidZeroSwitch"), 0);
    EXPECT_THAT(root.read(platform::configStorePath()), HasSubstr("ForbidZeroSwitch=0\n"));
    // A value equal to the default is dropped from the file instead of being written as
    // "ForbidZeroSwitch=1". The text "1" also counts as the default of a key that was last set as
    // an integer.
    EXPECT_TRUE(configParser_SetConfigString("ForbidZeroSwitch", "1"));  // back to the default
    EXPECT_THAT(root.read(platform::configStorePath()), testing::Not(HasSubstr("ForbidZeroSwitch")));

    EXPECT_TRUE(configParser_SetConfigString("NewSetting", ""));  // no default: "" is a new value
    // A null value counts as "", which is already stored by the line above, so nothing changes.
    EXPECT_FALSE(configParser_SetConfigString("NewSetting", nullptr));

    platform::LogCapture log;
    // Each entry line of the store is "Key=value", so a key with '=' would be split in the wrong
    // place when read again, and one with a line break would become two lines. Such keys are
    // refused before anything is stored.
    for (const char* bad : {"", "A=B", "Line\nBreak", "#Comment", " Padded", "Tab\tKey"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(configParser_SetConfigInt(bad, 1));
    }
    EXPECT_FALSE(configParser_SetConfigInt(nullptr, 1));
    EXPECT_TRUE(log.contains("malformed key"));
}

TEST_F(ConfigTest, ValuesSurviveARestartOfTheStore)
{
    // The value holds a backslash followed by the letter n and, right after it, a real line feed.
    // Both must come back as they were, so the backslash itself has to be escaped in the file, not
    // only the control characters.
    const std::string awkward = "a=b # not a comment\\n\nsecond line\r\twith tab, \"quotes\" and \xc3\xa9";
    ASSERT_TRUE(configParser_SetConfigString("AccountLabel.2", awkward.c_str()));
    ASSERT_TRUE(configParser_SetConfigInt("RedirectEnable", 1));
    ASSERT_TRUE(configParser_SetConfigInt("ServerLogLevel", -7));
    // Two blanks and nothing else: a loader that trims values would give back "".
    ASSERT_TRUE(configParser_SetConfigString("Blank", "  "));
    Restart();
    EXPECT_EQ(configParser_GetConfigString("AccountLabel.2"), awkward);
    EXPECT_EQ(configParser_GetConfigInt("RedirectEnable"), 1);
    EXPECT_EQ(configParser_GetConfigInt("ServerLogLevel"), -7);
    EXPECT_EQ(configParser_GetConfigString("Blank"), "  ");
    // This key was never set, so it must still come from the defaults after the reload.
    EXPECT_EQ(configParser_GetConfigInt("ForbidZeroSwitch"), 1);
}

TEST_F(ConfigTest, PerLineNamesAreDistinctPerLine)
{
    // Two lines sharing one name would collapse to one entry in the set, and the size would fall
    // below the eight lines asked for.
    std::set<std::string> names;
    for (int line : {0, 1, 2, 3, 4, 5, 6, -2}) {
        const std::string name = configParser_GetAccountConfigName("AccountUserName", line);
        EXPECT_EQ(name, configParser_GetAccountConfigName("AccountUserName", line));
        EXPECT_THAT(name, HasSubstr("AccountUserName"));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 8u);
    EXPECT_NE(configParser_GetAccountConfigName("AccountUserName", 1),
              configParser_GetAccountConfigName("AccountPassword", 1));

    const std::string line3 = configParser_GetAccountConfigName("AccountEnable", 3);
    ASSERT_TRUE(configParser_SetConfigInt(line3.c_str(), 1));
    EXPECT_EQ(configParser_GetConfigInt(line3.c_str()), 1);
    EXPECT_EQ(configParser_GetConfigInt(configParser_GetAccountConfigName("AccountEnable", 4).c_str()), 0);
    EXPECT_EQ(configParser_GetConfigInt(configParser_GetAccountConfigName("AccountEnable", -2).c_str()), 0);
    // An empty base name stays empty; no line suffix is added, so the result is refused as a key
    // by the setters.
    EXPECT_EQ(configParser_GetAccountConfigName("", 1), "");
}

TEST_F(ConfigTest, DamagedStoreFileKeepsEveryReadableValue)
{
    ASSERT_TRUE(configParser_SetConfigInt("RedirectEnable", 1));
    ASSERT_TRUE(configParser_SetConfigString("AccountLabel.0", "Front desk"));
    ASSERT_TRUE(configParser_SetConfigInt("ServerLogLevel", 6));
    // Half a line lost in a crash of another writer, a bad escape, a NUL byte,
    // line endings of another system.
    std::string text = root.read(platform::configStorePath());
    // Three of the added lines count as damaged: the key without '=', the unknown escape \q and
    // the line with the NUL. "CrLf=yes" with its CR and the empty last line do not. The NUL is
    // added as a single char because a literal passed as a C string would end there.
    text += std::string("ForbidZeroSwitch\nBadEscape=ab\\q\nWith") + '\0' + "Nul=1\r\nCrLf=yes\r\n\n";
    root.write(platform::configStorePath(), text);

    platform::LogCapture log;
    // The log capture has to exist before the restart, since the damage is reported while the file
    // is loaded.
    Restart();
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_TRUE(log.contains("3 damaged line(s)"));
    EXPECT_EQ(configParser_GetConfigInt("RedirectEnable"), 1);
    EXPECT_EQ(configParser_GetConfigString("AccountLabel.0"), "Front desk");
    EXPECT_EQ(configParser_GetConfigInt("ServerLogLevel"), 6);
    EXPECT_EQ(configParser_GetConfigString("CrLf"), "yes");
    EXPECT_EQ(configParser_GetConfigInt("ForbidZeroSwitch"), 1);  // unreadable: the default
    // The file as it was found, damaged lines included, is kept byte for byte beside the store, so
    // a later write of the store loses nothing.
    EXPECT_EQ(root.read(std::string(platform::configStorePath()) + ".damaged"), text);

    // The next write keeps what was readable.
    ASSERT_TRUE(configParser_SetConfigInt("ForbidZeroSwitch", 0));
    Restart();
    EXPECT_EQ(configParser_GetConfigInt("RedirectEnable"), 1);
    EXPECT_EQ(configParser_GetConfigString("AccountLabel.0"), "Front desk");
    EXPECT_EQ(configParser_GetConfigInt("ForbidZeroSwitch"), 0);
}

TEST_F(ConfigTest, UnreadableStoreFileIsNeverOverwritten)
{
    // A folder where the store file should be cannot be read (even by root).
    ASSERT_EQ(mkdir(root.file("/config").c_str(), 0755), 0);
    // mkdir makes one level at a time, so the parent folders have to come before the folder at the
    // store path.
    ASSERT_EQ(mkdir(root.file("/config/system").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(root.file(platform::configStorePath()).c_str(), 0755), 0);
    platform::LogCapture log;
    Restart();
    EXPECT_TRUE(log.contains("cannot be read"));
    EXPECT_EQ(configParser_GetConfigInt("ForbidZeroSwitch"), 1);
    // The refused write returns false and also leaves the value in memory alone, so the running
    // store never gets ahead of the file.
    EXPECT_FALSE(configParser_SetConfigInt("ForbidZeroSwitch", 0));
    EXPECT_EQ(configParser_GetConfigInt("ForbidZeroSwitch"), 1);
}

TEST_F(ConfigTest, IntegersAreDecimalOrHex)
{
    struct Case {
        const char* text;
        int value;
    };
    // A leading zero does not mean octal: "010" is 10, not 8. Reading stops at the first character
    // that is no digit, so "12abc" gives 12 and "abc" gives 0. "99999999999" does not fit a 32-bit
    // int and reads as 0 rather than as the nearest limit.
    const Case cases[] = {{"010", 10}, {"0x1F", 31}, {"-12", -12}, {" 7 ", 7},       {"12abc", 12},
                          {"abc", 0},  {"", 0},      {"99999999999", 0}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        configParser_SetConfigString("Number", c.text);
        EXPECT_EQ(configParser_GetConfigInt("Number"), c.value);
    }
}

TEST_F(ConfigTest, EveryFactoryDefaultIsGivenOnce)
{
    // A key given twice reads as whichever line the loader keeps last: the
    // data file names each key once, in the section of the library that owns it.
    std::istringstream text(g_configFactoryDefaults);
    std::set<std::string> seen;
    std::string line;
    while (std::getline(text, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const size_t eq = line.find('=');
        ASSERT_NE(std::string::npos, eq) << line;
        // The name runs from the first non-blank to the '=' and then loses its trailing blanks:
        // for "  Key = v", start is 2 and eq is 6, which gives "Key " and then "Key".
        std::string key = line.substr(start, eq - start);
        key.erase(key.find_last_not_of(" \t") + 1);
        EXPECT_TRUE(seen.insert(key).second) << "given twice: " << key;
    }
    // Guards against an empty or cut-off table, which would pass the loop above without a single
    // check.
    EXPECT_GT(seen.size(), 100u);
}

}  // namespace
