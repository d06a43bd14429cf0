// cfgshift end to end, one mode at a time: a small device tree, the real
// program, then the files it left and its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/pw_data.h"
#include "qel/registry.h"
#include "test_root.h"
#include "tool_runner.h"

using testing::HasSubstr;
using testing::Not;

namespace {

const char* const kUser = "/config/user/user.ini";
const char* const kFactoryUser = "/phone/factory/user/user.ini";
const char* const kSystem = "/config/system/system.ini";
const char* const kVersionInfo = "/tmp/VersionInfo.cfg";
const char* const kTable = "/phone/resource/cfgshift.xml";
const char* const kAbsent = "<absent>";

std::string Encoded(const std::string& plain)
{
    char out[PW_DATA_BUFFER_SIZE] = {0};
    EXPECT_EQ(pw_data_encrypt(plain.c_str(), out), 0);
    return out;
}

std::string Account(int n)
{
    return "/config/user/voip/sipAccount" + std::to_string(n) + ".cfg";
}

std::string Lock(int on)
{
    return "[PhoneSetting]\nEnLock = " + std::to_string(on) + "\n";
}

struct Key {
    std::string file;
    std::string section;
    std::string key;
    std::string value;  // kAbsent: the key must not exist
};

struct ModeCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::vector<std::string> args;
    int status;
    std::vector<Key> keys;
    std::vector<std::string> absent;  // files that must not exist
};

std::string Value(const Key& k)
{
    return QEL_SubClass::qelGetRegistryString(k.file.c_str(), k.section.c_str(), k.key.c_str(), kAbsent);
}

std::vector<ModeCase> Cases()
{
    const std::string longValue(160, 'p');
    const std::string table =
        "<table>"
        "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/new.ini\" dstSec=\"B\" "
        "dstKey=\"k1\"/>"
        "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k2\" dstFile=\"/config/new.ini\" dstSec=\"B\"/>"
        "<r srcFile=\"/config/old.ini\" srcSec=\"A\" dstFile=\"/config/new.ini\" dstSec=\"B\" dstKey=\"empty\"/>"
        "<r srcFile=\"/config/new.ini\" srcSec=\"B\" srcKey=\"k1\" dstFile=\"/config/new.ini\" dstSec=\"C\" "
        "dstKey=\"chained\"/>"
        "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/../etc/x.ini\" dstSec=\"B\" "
        "dstKey=\"k\"/>"
        "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/tmp/x.ini\" dstSec=\"B\" dstKey=\"k\"/>"
        "</table>";
    const std::map<std::string, std::string> saved = {
        {kVersionInfo,
         "[Features]\nBLFLedOffIdle = 1\nBLfNotifyType = 0\nClosePowerLight = 0\nPowerLedIdle&Talk = 0\n"
         "PowerLedMail = 1\n[Syslog]\neLogType = 3\nstrServerName = 10.0.0.9\n"},
        {kUser, "[Backlight]\nnBacklightTime = 1\n"},
    };
    return {
        {"TableRecordsRunInOrder",
         {{kTable, table}, {"/config/old.ini", "[A]\nk1 = one\nk2 = two\n"}},
         {"dev"},
         0,
         {{"/config/new.ini", "B", "k1", "one"},
          {"/config/new.ini", "B", "k2", kAbsent},
          {"/config/new.ini", "B", "empty", ""},
          {"/config/new.ini", "C", "chained", "one"}},
         {"/etc/x.ini", "/tmp/x.ini"}},
        {"OverlongPathsAndNamesAreRefused",
         {{kTable,
           "<t>"
           "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/" + std::string(250, 'd') +
               ".ini\" dstSec=\"B\" dstKey=\"k\"/>"
               "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/new.ini\" dstSec=\"" +
               std::string(600, 's') +
               "\" dstKey=\"k\"/>"
               "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/new.ini\" dstSec=\"B\" "
               "dstKey=\"after\"/>"
               "</t>"},
          {"/config/old.ini", "[A]\nk1 = one\n"}},
         {"dev"},
         0,
         {{"/config/new.ini", "B", "after", "one"}},
         {}},
        {"UnreadableTableSourceWritesNothing",
         {{kTable,
           "<t>"
           "<r srcFile=\"/config/folder.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/new.ini\" dstSec=\"B\" "
           "dstKey=\"k1\"/>"
           "<r srcFile=\"/config/none.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/new.ini\" dstSec=\"B\" "
           "dstKey=\"k2\"/>"
           "</t>"},
          {"/config/folder.ini/inside", ""},
          {"/config/new.ini", "[B]\nk1 = good\nk2 = old\n"}},
         {"dev"},
         2,
         {{"/config/new.ini", "B", "k1", "good"}, {"/config/new.ini", "B", "k2", ""}},
         {}},
        {"SyncFromOldOffSkipsTableAndDataButNotCertsOrPasswords",
         {{"/config/version.ini", "[SyncConfig]\nbEnableFromOld = 0\n"},
          {kTable, table},
          {"/config/old.ini", "[A]\nk1 = one\n"},
          {"/config/data/dialplan.xml", "<DialRule><Data Prefix=\"1\" Replace=\"2\"/></DialRule>"},
          {"/phone/factory/certs/phoneca/a.crt", "A"},
          {kUser, Lock(0)},
          {kFactoryUser, Lock(1)},
          {kSystem, "[AutoProvision]\nstrPassword = pw\n"}},
         {"all"},
         0,
         {{"/config/new.ini", "B", "k1", kAbsent}, {kSystem, "AutoProvision", "strPassword", Encoded("pw")}},
         {"/config/data/DialPlan.xml"}},
        {"EqualLocksConvertNothing",
         {{kUser, Lock(1)}, {kFactoryUser, Lock(1)}, {kSystem, "[AutoProvision]\nstrPassword = pw\n"}},
         {"pwd"},
         0,
         {{kSystem, "AutoProvision", "strPassword", "pw"}},
         {}},
        {"FactoryLockOnEncryptsEveryPasswordOfEveryLine",
         {{kUser, Lock(0)},
          {kFactoryUser, Lock(1)},
          {kSystem, "[AutoProvision]\nstrPassword = pw\nstrUser = admin\n[PPPoE]\nstrPPPoEPin = " + longValue + "\n"},
          {Account(0), "[account]\npassword = line1\nUserName = u1\n"},
          {Account(4), "[account]\npassword = line5\n"},
          {Account(15), "[account]\npassword = \n"}},
         {"pwd"},
         0,
         {{kSystem, "AutoProvision", "strPassword", Encoded("pw")},
          {kSystem, "AutoProvision", "strUser", "admin"},
          {kSystem, "PPPoE", "strPPPoEPin", longValue},
          {Account(0), "account", "password", Encoded("line1")},
          {Account(0), "account", "UserName", "u1"},
          {Account(4), "account", "password", Encoded("line5")},
          {Account(15), "account", "password", ""}},
         {Account(1), Account(3)}},
        {"FactoryLockOffDecryptsAndLeavesPlainValues",
         {{kUser, Lock(1)},
          {kFactoryUser, Lock(0)},
          {kSystem, "[AutoProvision]\nstrPassword = " + Encoded("pw") + "\n[PPPoE]\nstrPPPoEPin = plain\n"}},
         {"pwd"},
         0,
         {{kSystem, "AutoProvision", "strPassword", "pw"}, {kSystem, "PPPoE", "strPPPoEPin", "plain"}},
         {}},
        {"PasswordStepWithoutTheUserFileIsAMissingInput",
         {{kFactoryUser, Lock(1)}},
         {"pwd"},
         2,
         {},
         {kUser}},
        {"SaveForUpgradeCopiesTheSevenKeys",
         {{kFactoryUser, "[Sync]\nSyncCfgByVersion = 1\n"},
          {kUser, "[Features]\nBLFLedOffIdle = 1\nBLfNotifyType = 0\nPowerLedMail = \n"},
          {kSystem, "[Syslog]\neLogType = 3\nstrServerName = 10.0.0.9\n"}},
         {"1"},
         0,
         {{kVersionInfo, "Features", "BLFLedOffIdle", "1"},
          {kVersionInfo, "Features", "ClosePowerLight", ""},
          {kVersionInfo, "Features", "PowerLedMail", ""},
          {kVersionInfo, "Syslog", "eLogType", "3"},
          {kVersionInfo, "Syslog", "strServerName", "10.0.0.9"}},
         {}},
        {"SaveForUpgradeNeedsTheFactoryToAsk",
         {{kFactoryUser, "[Sync]\nSyncCfgByVersion = 0\n"}, {kUser, "[Features]\nBLFLedOffIdle = 1\n"}},
         {"1"},
         0,
         {},
         {kVersionInfo}},
        {"SaveForUpgradeDoneOnceByTheUser",
         {{kFactoryUser, "[Sync]\nSyncCfgByVersion = 1\n"}, {kUser, "[Sync]\nSyncCfgByVersion = 1\n"}},
         {"1"},
         0,
         {},
         {kVersionInfo}},
        {"ApplyWithoutSavedSettingsChangesNothing",
         {{kUser, "[Backlight]\nnBacklightTime = 1\n"}},
         {"2"},
         0,
         {{kUser, "Backlight", "nBacklightTime", "1"}},
         {}},
        {"ApplySavedSettings",
         saved,
         {"2"},
         0,
         {{kUser, "BLFLed", "BLFLedMode", "2"},
          {kUser, "PowerLed", "PowerLed_Mail", "1"},
          {kUser, "PowerLed", "PowerLed_Common", "1"},
          {kUser, "PowerLed", "PowerLed_TalkDial", "1"},
          {kUser, "PowerLed", "PowerLed_Ring", kAbsent},
          {kUser, "Backlight", "nBacklightTime", "60"},
          {kSystem, "Syslog", "LogType", "2"},
          {kSystem, "Syslog", "SyslogServer", "10.0.0.9"}},
         {kVersionInfo}},
        {"ApplySavedPowerLightOff",
         {{kVersionInfo,
           "[Features]\nBLFLedOffIdle = 0\nBLfNotifyType = 1\nClosePowerLight = 1\nPowerLedIdle&Talk = 0\n"
           "PowerLedMail = 1\n"},
          {Account(2), "[CallCenter]\nbEnableQueueStatusLight = 1\n"},
          {Account(15), "[CallCenter]\nbEnableQueueStatusLight = 1\n"}},
         {"2"},
         0,
         {{kUser, "BLFLed", "BLFLedMode", "1"},
          {kUser, "PowerLed", "PowerLed_Common", "0"},
          {kUser, "PowerLed", "PowerLed_Ring", "1"},
          {kUser, "PowerLed", "PowerLed_Mail", "0"},
          {kUser, "PowerLed", "PowerLed_Mute", "0"},
          {kUser, "PowerLed", "PowerLed_HoldHeld", "0"},
          {kUser, "PowerLed", "PowerLed_TalkDial", "0"},
          {kUser, "Backlight", "nBacklightTime", "60"},
          {kSystem, "Syslog", "LogType", kAbsent},
          {Account(2), "CallCenter", "bEnableQueueStatusLight", "0"},
          {Account(15), "CallCenter", "bEnableQueueStatusLight", "0"}},
         {Account(0)}},
        {"ApplySavedIdleLightWithoutClosePowerLight",
         {{kVersionInfo, "[Features]\nPowerLedIdle&Talk = 0\n"}},
         {"2"},
         0,
         {{kUser, "PowerLed", "PowerLed_Common", "0"}, {kUser, "BLFLed", "BLFLedMode", kAbsent}},
         {}},
        {"UnwritableTargetFails",
         {{kFactoryUser, "[Sync]\nSyncCfgByVersion = 1\n"}, {kUser, "[Features]\nBLFLedOffIdle = 1\n"}, {"/tmp", "a file"}},
         {"1"},
         3,
         {},
         {}},
        {"DamagedTableIsAMissingInput",
         {{kTable, std::string("\x89PNG\r\n\x1a\n\x00\x01", 10)}},
         {"dev"},
         2,
         {},
         {"/config/new.ini"}},
        {"UnknownModeDoesNothing",
         {{kTable, table}, {"/config/old.ini", "[A]\nk1 = one\n"}},
         {"ALL"},
         1,
         {},
         {"/config/new.ini"}},
        {"NoModeDoesNothing", {{kTable, table}, {"/config/old.ini", "[A]\nk1 = one\n"}}, {}, 1, {}, {"/config/new.ini"}},
    };
}

class CfgshiftModeTest : public testing::TestWithParam<ModeCase> {
protected:
    phonetest::TestRoot root;
};

TEST_P(CfgshiftModeTest, FilesAndExitStatus)
{
    const ModeCase& c = GetParam();
    for (const auto& file : c.files) {
        root.write(file.first, file.second);
    }
    const phonetest::ToolRun run =
        phonetest::RunTool(phonetest::builtProgram("CFGSHIFT", "cfgshift"), c.args, root.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const Key& k : c.keys) {
        EXPECT_EQ(Value(k), k.value) << k.file << " [" << k.section << "] " << k.key;
    }
    for (const std::string& file : c.absent) {
        EXPECT_FALSE(root.exists(file)) << file;
    }
    // No stored password ever reaches the log.
    for (const char* secret : {"line1", "line5", "secret"}) {
        EXPECT_THAT(run.err, testing::Not(HasSubstr(secret)));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CfgshiftModeTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

using CfgshiftTest = phonetest::RootedTest;

std::string Cfgshift()
{
    return phonetest::builtProgram("CFGSHIFT", "cfgshift");
}

TEST_F(CfgshiftTest, HelpAndUsage)
{
    const phonetest::ToolRun help = phonetest::RunTool(Cfgshift(), {"--help"}, root.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: cfgshift all|dev|pwd|1|2"));
    EXPECT_THAT(help.out, HasSubstr("Exit status"));
    EXPECT_THAT(help.out, HasSubstr("under PHONE_ROOT when\nit is set, under / otherwise"));
    const phonetest::ToolRun none = phonetest::RunTool(Cfgshift(), {}, root.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.err, HasSubstr("Usage: \n#cfgshift [all|dev|pwd]"));
    EXPECT_TRUE(none.out.empty());
}

TEST_F(CfgshiftTest, ApplyingTwiceChangesNothingMore)
{
    root.write(kVersionInfo, "[Features]\nBLFLedOffIdle = 1\nBLfNotifyType = 0\n");
    root.write(kUser, "[Backlight]\nnBacklightTime = 2\n");
    EXPECT_EQ(phonetest::RunTool(Cfgshift(), {"2"}, root.path()).status, 0);
    EXPECT_EQ(phonetest::RunTool(Cfgshift(), {"2"}, root.path()).status, 0);
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kUser, "Backlight", "nBacklightTime", ""), "120");
}

// A run of "2" stopped after the backlight time was claimed, or one whose
// write failed, leaves the saved values; the next run applies them again
// and gives the time claimed the first time, never multiplied twice.
TEST_F(CfgshiftTest, AnApplyThatDidNotFinishIsRedoneWithoutMultiplyingAgain)
{
    const std::string saved = "[Features]\nClosePowerLight = 1\n[Syslog]\neLogType = 3\nstrServerName = 10.0.0.9\n";
    const std::string minutes = "[Backlight]\nnBacklightTime = 2\n";
    root.write(kVersionInfo, saved);
    root.write(kUser, minutes);
    // A line file that cannot be written.
    std::filesystem::create_directories(root.file(Account(1)));
    phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"2"}, root.path());
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_THAT(run.err, HasSubstr("/tmp/VersionInfo.cfg kept"));
    ASSERT_TRUE(root.exists(kVersionInfo));
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kUser, "Backlight", "nBacklightTime", ""), "120");
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kSystem, "Syslog", "LogType", ""), "2");
    // The saved values as the run left them, with its claim of the time.
    const std::string claimed = root.read(kVersionInfo);
    const std::string seconds = root.read(kUser);
    ASSERT_NE(claimed, saved);
    std::filesystem::remove(root.file(Account(1)));

    // The files as a run killed at each point leaves them.
    struct KillPoint {
        const char* name;
        const std::string& versionInfo;
        const std::string& user;
    };
    const KillPoint points[] = {
        {"before the claim", saved, minutes},
        {"after the claim, before user.ini", claimed, minutes},
        {"after user.ini, before the delete", claimed, seconds},
    };
    for (const KillPoint& p : points) {
        SCOPED_TRACE(p.name);
        root.write(kVersionInfo, p.versionInfo);
        root.write(kUser, p.user);
        run = phonetest::RunTool(Cfgshift(), {"2"}, root.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kUser, "Backlight", "nBacklightTime", ""), "120");
        EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kUser, "PowerLed", "PowerLed_Ring", ""), "1");
        EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kSystem, "Syslog", "LogType", ""), "2");
        EXPECT_FALSE(root.exists(kVersionInfo));
    }
}

// An ini input over 16 MiB is not read: the step that needs it does nothing,
// the run exits with 2, and the file stays as it is.
TEST_F(CfgshiftTest, IniInputsOverTheSizeBoundAreRefused)
{
    const std::string head = "[PhoneSetting]\nEnLock = 0\n[Sync]\nSyncCfgByVersion = 0\n[Backlight]\nnBacklightTime = 2\n";
    const std::string huge = head + std::string(16 * 1024 * 1024, '#');
    struct Case {
        const char* mode;
        std::vector<std::pair<std::string, std::string>> files;
        const char* untouched;  // a file the run must not write
    };
    const std::string table = "<t><r srcFile=\"/config/user/user.ini\" srcSec=\"Backlight\" srcKey=\"nBacklightTime\" "
                              "dstFile=\"/config/new.ini\" dstSec=\"B\" dstKey=\"k\"/></t>";
    const Case cases[] = {
        {"pwd", {{kFactoryUser, Lock(1)}, {kSystem, "[AutoProvision]\nstrPassword = pw\n"}}, kSystem},
        {"1", {{kFactoryUser, "[Sync]\nSyncCfgByVersion = 1\n"}}, kVersionInfo},
        {"2", {{kVersionInfo, "[Features]\nBLFLedOffIdle = 1\nBLfNotifyType = 0\n"}}, kVersionInfo},
        {"dev", {{kTable, table}, {"/config/new.ini", "[B]\nk = good\n"}}, "/config/new.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        phonetest::TestRoot fresh;
        fresh.write(kUser, huge);
        for (const auto& file : c.files) {
            fresh.write(file.first, file.second);
        }
        const bool existed = fresh.exists(c.untouched);
        const std::string before = existed ? fresh.read(c.untouched) : "";
        const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {c.mode}, fresh.path());
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_THAT(run.err, HasSubstr("/config/user/user.ini"));
        EXPECT_EQ(fresh.read(kUser), huge);
        EXPECT_EQ(fresh.exists(c.untouched), existed);
        if (existed) {
            EXPECT_EQ(fresh.read(c.untouched), before);
        }
    }
}

TEST_F(CfgshiftTest, ARerunLeavesConvertedPasswordsAsTheyAreWithoutComplaint)
{
    root.write(kUser, Lock(0));
    root.write(kFactoryUser, Lock(1));
    root.write(kSystem, "[AutoProvision]\nstrPassword = pw\n");
    root.write(Account(0), "[account]\npassword = line1\n");
    ASSERT_EQ(phonetest::RunTool(Cfgshift(), {"pwd"}, root.path()).status, 0);
    const phonetest::ToolRun rerun = phonetest::RunTool(Cfgshift(), {"pwd"}, root.path());
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_THAT(rerun.err, Not(HasSubstr("failed")));
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kSystem, "AutoProvision", "strPassword", ""), Encoded("pw"));
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(Account(0).c_str(), "account", "password", ""), Encoded("line1"));
}

TEST_F(CfgshiftTest, MissingCertificatesAreCopiedAndNothingIsReplaced)
{
    const std::string mozilla = "/usr/share/ca-certificates/mozilla";
    PHONE_REQUIRE_PROGRAM(std::filesystem::is_directory(mozilla), "Debian's CA certificates (ca-certificates)");
    const std::string factory = root.file("/phone/factory/certs/phoneca");
    std::filesystem::create_directories(factory);
    std::filesystem::copy(mozilla, factory);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(factory)) {
        names.push_back(e.path().filename().string());
    }
    ASSERT_GE(names.size(), 3u);
    std::sort(names.begin(), names.end());
    // One certificate is in the store already with other content; a link and
    // a folder stand among the factory files.
    root.write("/config/certs/phoneca/" + names[0], "the user's own");
    std::filesystem::create_symlink(factory + "/" + names[1], factory + "/link.crt");
    std::filesystem::create_directories(factory + "/folder.crt");

    root.write(kTable, "<cfgshift/>");
    const phonetest::ToolRun run = phonetest::RunTool(Cfgshift(), {"dev"}, root.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(root.read("/config/certs/phoneca/" + names[0]), "the user's own");
    for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_EQ(root.read("/config/certs/phoneca/" + names[i]), root.read("/phone/factory/certs/phoneca/" + names[i]))
            << names[i];
    }
    EXPECT_FALSE(root.exists("/config/certs/phoneca/link.crt"));
    EXPECT_FALSE(root.exists("/config/certs/phoneca/folder.crt"));
    EXPECT_THAT(run.err, HasSubstr("link.crt: not a regular file"));
}

TEST_F(CfgshiftTest, KeyFilesGetTheAttributesOfTheNewKeyLogic)
{
    root.write(kVersionInfo, "[Features]\n");
    root.write("/config/data/linekey.xml",
               "<dsskey>"
               "<item type=\"16\"><itemdata line=\"0\" extension=\"*97\" pickup_value=\"old\"/></item>"
               "<item type=\"15\"><itemdata line=\"2\" extension=\"x\"/></item>"
               "<item type=\"14\"/>"
               "<item type=\"28\"><itemdata line=\"3\"/></item>"
               "<item type=\"45\"><itemdata line=\"4\" xml_phonebook=\"9\"/></item>"
               "<item type=\"55\"><itemdata/></item>"
               "</dsskey>");
    root.write("/config/data/programkey.xml", "<programkey><item type=\"22\"><itemdata/></item></programkey>");
    root.write("/config/data/expkey1.xml", "<programkey><item type=\"16\"><itemdata extension=\"1\"/></item></programkey>");
    const std::string wrongRoot = root.read("/config/data/expkey1.xml");
    EXPECT_EQ(phonetest::RunTool(Cfgshift(), {"2"}, root.path()).status, 0);
    EXPECT_EQ(root.read("/config/data/linekey.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<dsskey>\n"
              "\t<item type=\"16\">\n\t\t<itemdata line=\"0\" extension=\"*97\" pickup_value=\"*97\" />\n\t</item>\n"
              "\t<item type=\"15\">\n\t\t<itemdata line=\"2\" extension=\"x\" />\n\t</item>\n"
              "\t<item type=\"14\" />\n"
              "\t<item type=\"28\">\n\t\t<itemdata line=\"3\" history_type=\"3\" />\n\t</item>\n"
              "\t<item type=\"45\">\n\t\t<itemdata line=\"4\" xml_phonebook=\"4\" />\n\t</item>\n"
              "\t<item type=\"55\">\n\t\t<itemdata pickup_value=\"\" />\n\t</item>\n"
              "</dsskey>\n");
    EXPECT_THAT(root.read("/config/data/programkey.xml"), HasSubstr("<itemdata xml_phonebook=\"0\" />"));
    EXPECT_EQ(root.read("/config/data/expkey1.xml"), wrongRoot);
}

}  // namespace
