// cfgverify end to end on the fixture tree tests/data/tools/verify: the
// settings changed from the factory values, under their item names, in the
// two output files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cfgverify.h"
#include "test_root.h"
#include "tool_runner.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// An empty setting is exported as %NULL%, while the print flag shows the same network.domain with
// nothing after the equals sign.
const char* const kExpectedExport =
    "#!version:1.0.0.1\n"
    "network.mtu=1400\n"
    "network.domain=%NULL%\n"
    "features.ring_type=Ring3.wav\n"
    "account.2.busy_fwd.target2=2002\n";

class CfgverifyTest : public phonetest::RootedTest {
protected:
    // Each test gets its own copy of the tree, so it may overwrite or delete files without
    // touching the fixture or another test.
    void SetUp() override { phonetest::CopyFixtureTree("verify", root.path()); }
    phonetest::ToolRun Run(const std::vector<std::string>& args = {})
    {
        // Starts the built program as a process of its own, with the test's root in place of /, so
        // exit status and both output streams are checked as a caller sees them.
        return phonetest::RunTool(phonetest::builtProgram("CFGVERIFY", "cfgverify"), args, root.path());
    }
};

TEST_F(CfgverifyTest, ExportsTheChangedNamedSettingsToBothFiles)
{
    const phonetest::ToolRun run = Run();
    ASSERT_EQ(run.status, 0) << run.err;
    // Left out: unchanged keys, keys on one side only, factory values "?",
    // kinds 1 and 2, excluded names, keys without a name, .xml files.
    EXPECT_EQ(root.read("/config/ForceSync.cfg"), kExpectedExport);
    EXPECT_EQ(root.read("/tmp/ForceSync.cfg"), kExpectedExport);
    struct stat st;
    ASSERT_EQ(stat(root.file("/tmp/ForceSync.cfg").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. What remains must be read and
    // write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // An entry found only in the factory tree is reported, factory path first, and passed over;
    // the status above is still 0.
    EXPECT_THAT(run.out, HasSubstr("pathFile not Exist skip:/phone/factory/onlyfactory " +
                                   std::string("/config/onlyfactory\n")));
    EXPECT_THAT(run.out, HasSubstr("ExportConfig:/config/ForceSync.cfg\n"));
    // Printed settings have spaces around the equals sign and exported ones do not, so this shows
    // that no setting was printed without the flag.
    EXPECT_THAT(run.out, Not(HasSubstr(" = ")));
    EXPECT_THAT(run.out, Not(HasSubstr("#!version")));
}

TEST_F(CfgverifyTest, ThePrintFlagPrintsEveryNamedSettingButNeverASecret)
{
    struct Flag {
        std::vector<std::string> args;
        bool prints;
    };
    // "12" prints like "1", while "abc" counts as "0" or no argument at all. The runs share one
    // root, and the export must come out the same each time, whatever the flag.
    for (const Flag& flag : {Flag{{"1"}, true}, Flag{{"12"}, true}, Flag{{"0"}, false}, Flag{{"abc"}, false},
                             Flag{{}, false}}) {
        const phonetest::ToolRun run = Run(flag.args);
        const std::string name = flag.args.empty() ? "none" : flag.args[0];
        ASSERT_EQ(run.status, 0) << name << run.err;
        EXPECT_EQ(root.read("/config/ForceSync.cfg"), kExpectedExport) << name;
        if (!flag.prints) {
            EXPECT_THAT(run.out, Not(HasSubstr(" = "))) << name;
            continue;
        }
        EXPECT_THAT(run.out, HasSubstr("#!version:1.0.0.1\n")) << name;
        // The printed list is wider than the export: forward.always.enable and
        // auto_provision.server.url appear here although their names are excluded from the export.
        for (const char* line :
             {"auto_provision.server.url = http://mine/\n", "network.mtu = 1400\n", "network.host_name = phone\n",
              "network.domain = \n", "features.ring_type = Ring3.wav\n", "features.volume = 5\n",
              "forward.always.enable = 1\n", "account.2.busy_fwd.target = 2001\n"}) {
            EXPECT_THAT(run.out, HasSubstr(line)) << name;
        }
        // The names network.serial and auto_provision.token may not appear either: the whole line
        // is held back, not just its value.
        for (const char* hidden : {"hunter2", "s3cret", "network.serial", "auto_provision.token", "only_config"}) {
            EXPECT_THAT(run.out, Not(HasSubstr(hidden))) << name;
        }
    }
}

TEST_F(CfgverifyTest, PathsOverTheLimitAreSkippedWithALine)
{
    // The name has 244 characters. With /phone/factory/user/ the path has 264, with /config/user/
    // 257, so both pass 255 even without the test's root in front. The two files differ in
    // strRing, so a comparison of them would change the export.
    const std::string name = std::string(240, 'n') + ".ini";
    root.write("/phone/factory/user/" + name, "[Features]\nstrRing = a\n");
    root.write("/config/user/" + name, "[Features]\nstrRing = b\n");
    const phonetest::ToolRun run = Run();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("path over 255 characters skipped: /phone/factory/user/nnn"));
    EXPECT_EQ(root.read("/config/ForceSync.cfg"), kExpectedExport);
}

TEST_F(CfgverifyTest, WithoutDifferencesOnlyTheVersionLineIsWritten)
{
    // These files replace the fixture's whole content. The keys they keep have their factory
    // values, and the keys they drop are then on the factory side only, which leaves them out of
    // the export too.
    root.write("/config/system/system.ini", "[Network]\nnMtu = 1500\n");
    root.write("/config/user/user.ini", "[Features]\nstrRing = Ring1.wav\n");
    root.write("/config/user/voip/sipAccount1.cfg", "");
    const phonetest::ToolRun run = Run();
    ASSERT_EQ(run.status, 0) << run.err;
    // The files are still written when nothing differs, so a reader finds an empty list instead of
    // an older one.
    EXPECT_EQ(root.read("/config/ForceSync.cfg"), "#!version:1.0.0.1\n");
    EXPECT_EQ(root.read("/tmp/ForceSync.cfg"), "#!version:1.0.0.1\n");
}

TEST_F(CfgverifyTest, OnlyAPerMacLocalFileEndsTheRun)
{
    struct Name {
        const char* file;
        bool ends;
    };
    // The name must be twelve hexadecimal digits of either case followed by exactly "-local.cfg".
    // The four that do not end the run have a capital L, a thirteenth digit, an underscore among
    // the twelve, and another extension.
    for (const Name& n : {Name{"a1b2c3d4e5f6-local.cfg", true}, Name{"A1B2C3D4E5F6-local.cfg", true},
                          Name{"a1b2c3d4e5f6-Local.cfg", false}, Name{"a1b2c3d4e5f6a-local.cfg", false},
                          Name{"a1b2c3d4e5_6-local.cfg", false}, Name{"a1b2c3d4e5f6-local.ini", false}}) {
        phonetest::TestRoot fresh;
        phonetest::CopyFixtureTree("verify", fresh.path());
        // The file is empty: its name alone decides. A new root per name keeps a file of an
        // earlier round from ending a later run.
        fresh.write(std::string("/config/") + n.file, "");
        const phonetest::ToolRun run =
            phonetest::RunTool(phonetest::builtProgram("CFGVERIFY", "cfgverify"), {}, fresh.path());
        EXPECT_EQ(run.status, 0) << n.file;
        if (n.ends) {
            // The output is compared whole and letter for letter, so any further line from a run
            // that should have ended fails here. Ending this way is no error: the status stays 0.
            EXPECT_EQ(run.out, "find local mac cfg\nfound mac-lcoal.cfg\n") << n.file;
            EXPECT_FALSE(fresh.exists("/config/ForceSync.cfg")) << n.file;
        } else {
            EXPECT_EQ(fresh.read("/config/ForceSync.cfg"), kExpectedExport) << n.file;
        }
    }
}

// A walk that could not read all it met exports nothing: a shorter list
// would read as settings set back to their factory values.
TEST_F(CfgverifyTest, MissingInputsAndFailedWrites)
{
    // What is put at the path once it has been removed: nothing, a folder, a file over the size
    // limit, or a plain file where a folder belongs.
    enum Change { kRemove, kFolder, kHuge, kBlock };
    struct Fault {
        const char* name;
        Change change;
        const char* path;
        int status;
        const char* err;
    };
    // Differs from the expected export, so the checks at the end can tell an untouched file from a
    // rewritten one.
    const std::string previous = "#!version:1.0.0.1\nfeatures.ring_type=Ring2.wav\n";
    for (const Fault& f :
         {Fault{"no system.ini", kRemove, "/config/system/system.ini", 2, "/config/system/system.ini: missing"},
          Fault{"no user.ini", kRemove, "/config/user/user.ini", 2, "/config/user/user.ini: missing"},
          Fault{"no name table", kRemove, "/boot/bin/nameBridge.xml", 2, "/boot/bin/nameBridge.xml: cannot be loaded"},
          Fault{"no factory tree", kRemove, "/phone/factory", 2, "/phone/factory/: cannot be opened"},
          Fault{"user.ini unreadable", kFolder, "/config/user/user.ini", 2, "/config/user/user.ini: cannot be read"},
          Fault{"line file over 16 MiB", kHuge, "/config/user/voip/sipAccount1.cfg", 2,
                "/config/user/voip/sipAccount1.cfg: cannot be read"},
          Fault{"/tmp unwritable", kBlock, "/tmp", 3, "/tmp/ForceSync.cfg: cannot be written"}}) {
        SCOPED_TRACE(f.name);
        phonetest::TestRoot fresh;
        phonetest::CopyFixtureTree("verify", fresh.path());
        fresh.write("/config/ForceSync.cfg", previous);
        // Done for each fault, since a folder cannot be created where a file stands, nor a file
        // written where the folder /tmp stands.
        std::filesystem::remove_all(fresh.file(f.path));
        if (f.change == kFolder) {
            // A folder at this path exists but cannot be read as a file, not even by root, so the
            // fault is "cannot be read" and not "missing".
            std::filesystem::create_directories(fresh.file(f.path));
        } else if (f.change == kHuge) {
            // The two lines before the filler have 23 bytes, which puts the file just that much
            // over 16 MiB.
            fresh.write(f.path, "[account]\nUserName = x\n" + std::string(16 * 1024 * 1024, '#'));
        } else if (f.change == kBlock) {
            fresh.write(f.path, "a file");
        }
        // With a plain file at /tmp no file can be placed under it, so the earlier export is put
        // there only for the other faults.
        if (f.change != kBlock) {
            fresh.write("/tmp/ForceSync.cfg", previous);
        }
        const phonetest::ToolRun run =
            phonetest::RunTool(phonetest::builtProgram("CFGVERIFY", "cfgverify"), {}, fresh.path());
        EXPECT_EQ(run.status, f.status);
        EXPECT_THAT(run.err, HasSubstr(f.err));
        // Status 2 means that an input failed and nothing was exported, 3 that an output could not
        // be written. A failure under /tmp does not take back the file in /config.
        if (f.status == 3) {
            // The file of /config is written whenever the walk was whole.
            EXPECT_EQ(fresh.read("/config/ForceSync.cfg"), kExpectedExport);
            continue;
        }
        // Both earlier exports must survive a failed walk, not just the one in /config.
        EXPECT_EQ(fresh.read("/config/ForceSync.cfg"), previous);
        EXPECT_EQ(fresh.read("/tmp/ForceSync.cfg"), previous);
    }
}

TEST_F(CfgverifyTest, Help)
{
    const phonetest::ToolRun run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("Usage: cfgverify [PRINTFLAG]"));
    EXPECT_THAT(run.out, HasSubstr("are taken under\nPHONE_ROOT when it is set, under / otherwise"));
    // Help ends the program before any export, although the fixture tree is in place for a full
    // run.
    EXPECT_FALSE(root.exists("/config/ForceSync.cfg"));
}

TEST(CfgverifyExclusionTest, ForwardingDndAndProvisioningAddressesAreNeverForcedBack)
{
    struct Name {
        const char* name;
        bool excluded;
    };
    // The pairs show where a match ends. features.dndx is excluded, so that rule goes by the start
    // of the name; firmware.url.x is not, so firmware.url must match whole. Account names need a
    // number, of one digit or more, and an exact ending, which is why busy_fwd.target2 stays in
    // the expected export. forward.international.enable shows that "forward." alone is not enough.
    for (const Name& n : {Name{"forward.always.enable", true}, Name{"forward.busy.target", true},
                          Name{"forward.no_answer.timeout", true}, Name{"features.dnd.enable", true},
                          Name{"features.dndx", true}, Name{"auto_provision.custom.sync", true},
                          Name{"auto_provision.custom.protect", true}, Name{"auto_provision.server.url", true},
                          Name{"firmware.url", true}, Name{"firmware.url.x", false},
                          Name{"account.2.busy_fwd.target", true}, Name{"account.2.busy_fwd.target2", false},
                          Name{"account.1.dnd.enable", true}, Name{"account.1.dnd.enable.x", false},
                          Name{"account.dnd.enable", false}, Name{"account.12.timeout_fwd.timeout", true},
                          Name{"features.ring_type", false}, Name{"forward.international.enable", false}}) {
        EXPECT_EQ(cfgverify::IsExcludedConfigName(n.name), n.excluded) << n.name;
    }
}

}  // namespace
