// The mode and owner of files the phone and its tools write: a replaced file
// keeps them, a new file that holds secrets is readable by its owner alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "CommonUnits/Access/FilePassword.h"
#include "Setting/Video/IPCameraModel.h"
#include "config/configMapper.h"
#include "config/configParser.h"
#include "qel/inifile.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "test_root.h"

namespace {

// Runs the code that saves configuration, password, camera, ini, binary and copied files inside a
// test root and checks the permission bits and owner left on disk. A table pairs each file with
// starting content and a write action, and two tests walk that table: one with the file present
// under several modes, one with it absent. Two more tests take a single file each, for the owner
// and for a symbolic link. Writers get device paths such as /config/data/htpasswd, while chmod,
// stat and remove need the path that root.file() maps them to.
const char kCameraFile[] = "/config/data/ipcameradata.xml";

struct Writer {
    const char* name;
    const char* file;
    // Must differ from what the write leaves, since the replace test compares the two to see that
    // a write took place.
    const char* content;  // the file before the write
    std::function<bool()> write;
    // Looked at only when the file is new: true expects 0600, false 0644.
    bool secret;  // a new file is made 0600
};

std::vector<Writer> writers()
{
    return {
        {"configuration store", "/config/system/config_store.cfg", "# store\n",
         [] { return configParser_SetConfigString("AutoProvisionPassword", "pin-1234"); }, true},
        {"password file", "/config/data/htpasswd", "admin:$6$abcdefgh$\n",
         [] {
             filePassword file("/config/data/htpasswd");
             return file.SetUserPassword("admin", "new-pw") && file.SaveToFile("/config/data/htpasswd");
         },
         true},
        {"camera file", kCameraFile, "<IPCamera><item id_name=\"IPCamera0\" access_pin=\"1\"/></IPCamera>\n",
         [] {
             NS_SETTING::CIPCameraModel model;
             NS_SETTING::IPCameraData data;
             data.m_strIdName = "IPCamera0";
             data.m_strAccessPin = "2580";
             // The explicit save runs only when the click action returns false, so either one
             // succeeding counts as a write.
             return model.SetDataByClickAction(data, 0) || model.MySaveXmlFile();
         },
         true},
        {"registry, system.ini", "/config/system/system.ini", "[AutoProvision]\nstrUser = a\n",
         [] { return qelSetRegistryString("/config/system/system.ini", "AutoProvision", "strPassword", "pw"); }, true},
        {"registry, user.ini", "/config/user/user.ini", "[XSI]\n",
         [] { return qelSetRegistryString("/config/user/user.ini", "XSI", "strPassword", "pw"); }, true},
        {"ini document, line file", "/config/user/voip/sipAccount3.cfg", "[account]\npassword = a\n",
         [] {
             QEL_FileHelper::iniDocument doc;
             // The result of Load is not looked at; in the new-file test this runs with no file in
             // place.
             doc.Load("/config/user/voip/sipAccount3.cfg");
             return doc.SetTextValue("account", "password", "b") && doc.Save("/config/user/voip/sipAccount3.cfg");
         },
         true},
        {"registry, other ini file", "/config/user/other.ini", "[a]\n",
         [] { return qelSetRegistryString("/config/user/other.ini", "a", "k", "v"); }, false},
        {"binary file", "/config/data/blob.bin", "x", [] { return QEL_FileHelper::qelWriteBinFile("/config/data/blob.bin", "y", 1); },
         false},
        {"file copy", "/config/data/copy.png", "old",
         [] { return QEL_SubClass::qelCopyFile("/config/data/copy.png", "/config/data/source.png"); }, false},
    };
}

unsigned int modeOf(const std::string& path)
{
    struct stat st;
    // The mask drops the file type, so a regular file's 0100600 becomes 0600. A failed stat gives
    // 0, which matches no mode the tests expect. stat follows links.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

class FileModeTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        root.write("/config/data/source.png", "image");
        // chmod is not filtered by the umask, so the copy's source is exactly 0644, a mode the
        // replace test never sets on the target.
        chmod(root.file("/config/data/source.png").c_str(), 0644);
    }
};

TEST_F(FileModeTest, AReplacedFileKeepsItsMode)
{
    for (const Writer& w : writers()) {
        // With three modes a writer that applies a fixed one cannot pass: always making 0600 would
        // fail at 0640 and 0604.
        for (unsigned int mode : {0600u, 0640u, 0604u}) {
            SCOPED_TRACE(std::string(w.name) + " over mode " + std::to_string(mode));
            // Clears the value so that the store's write is a change on every pass. It comes
            // before root.write, so the row's content and mode are what the tested write finds.
            configParser_SetConfigString("AutoProvisionPassword", "");
            root.write(w.file, w.content);
            ASSERT_EQ(chmod(root.file(w.file).c_str(), mode), 0);
            const std::string before = root.read(w.file);
            ASSERT_TRUE(w.write());
            // Without this check, a write that returned true but did nothing would pass the mode
            // check.
            EXPECT_NE(root.read(w.file), before) << "the file was written";
            EXPECT_EQ(modeOf(root.file(w.file)), mode);
        }
    }
}

TEST_F(FileModeTest, ANewFileIsPrivateWhenItHoldsSecrets)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        if (std::string(w.file) == "/config/data/htpasswd") {
            // Only a file read can be saved back; a new one is made by a save
            // to another name.
            root.write(w.file, w.content);
            filePassword file(w.file);
            ASSERT_TRUE(file.SaveToFile("/config/data/htpasswd.new"));
            EXPECT_EQ(modeOf(root.file("/config/data/htpasswd.new")), 0600u);
            continue;
        }
        if (std::string(w.file) == kCameraFile) {
            root.write(w.file, w.content);
            NS_SETTING::CIPCameraModel model;
            // Removed only after the model is built, so the save has to create the file.
            std::remove(root.file(w.file).c_str());
            ASSERT_TRUE(model.MySaveXmlFile());
        } else {
            std::remove(root.file(w.file).c_str());
            ASSERT_TRUE(w.write());
        }
        ASSERT_TRUE(root.exists(w.file));
        EXPECT_EQ(modeOf(root.file(w.file)), w.secret ? 0600u : 0644u);
    }
    // A line file is recognised by its name alone, under the root or not.
    EXPECT_TRUE(platform::iniFileHoldsSecrets("/config/user/voip/sipAccount15.cfg"));
    EXPECT_TRUE(platform::iniFileHoldsSecrets(root.file("/config/user/voip/sipAccount0.cfg")));
    // The account number must be digits standing directly between "sipAccount" and ".cfg": none, a
    // trailing letter or a further suffix is refused.
    EXPECT_FALSE(platform::iniFileHoldsSecrets("/config/user/voip/sipAccount.cfg"));
    EXPECT_FALSE(platform::iniFileHoldsSecrets("/config/user/voip/sipAccount1x.cfg"));
    EXPECT_FALSE(platform::iniFileHoldsSecrets("/config/user/voip/sipAccount1.cfg.bak"));
}

TEST_F(FileModeTest, AReplacedFileKeepsItsOwner)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only a privileged process may give a file to another owner";
    }
    const char* file = "/config/system/config_store.cfg";
    root.write(file, "# store\n");
    // The two ids differ from each other and from root's 0, so a swapped or lost owner shows up.
    ASSERT_EQ(chown(root.file(file).c_str(), 4321, 4322), 0);
    ASSERT_TRUE(configParser_SetConfigString("AutoProvisionPassword", "pin-5678"));
    struct stat st;
    ASSERT_EQ(stat(root.file(file).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

TEST_F(FileModeTest, ALinkIsReplacedAsANewFile)
{
    // The mode of whatever a planted link points at is not taken over.
    root.write("/config/data/public.txt", "public");
    chmod(root.file("/config/data/public.txt").c_str(), 0666);
    // The link holds the mapped path, so it resolves inside the test root and not to the machine's
    // own /config.
    ASSERT_EQ(symlink(root.file("/config/data/public.txt").c_str(), root.file("/config/data/htpasswd.new").c_str()), 0);
    root.write("/config/data/htpasswd", "admin:$6$abcdefgh$\n");
    filePassword file("/config/data/htpasswd");
    ASSERT_TRUE(file.SaveToFile("/config/data/htpasswd.new"));
    // Had the link survived, stat would follow it and report the mode of public.txt, set to 0666
    // above.
    EXPECT_EQ(modeOf(root.file("/config/data/htpasswd.new")), 0600u);
    EXPECT_EQ(root.read("/config/data/public.txt"), "public");
}

}  // namespace
