// The named mutex "DsskeyFile" the automatic BLF list holds across its key
// file rewrites: a lock between processes, re-entrant within one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "blflist_helpers.h"
#include "qel/thread.h"
#include "test_root.h"

namespace {

class DsskeyFileMutexTest : public phonetest::RootedTest {};

TEST_F(DsskeyFileMutexTest, AChildHoldingItDelaysTheParent)
{
    const std::string marker = root.file("/tmp/child_done");
    // The child holds the lock file of the name in another process until
    // this one waits for it, and leaves the marker before it lets go.
    const pid_t child = blflisttest::holdLockInChild(root.file("/tmp/DsskeyFile.lock"), "", marker);
    ASSERT_GT(child, 0);
    QEL_BaseHelper::chMutex m;
    m.OpenMutex("DsskeyFile");
    m.Lock();
    // The lock was had only after the child let go.
    EXPECT_EQ(0, access(marker.c_str(), F_OK));
    m.Lock();  // re-entrant
    m.Unlock();
    m.Unlock();
    // The lock is the plain file under the root's /tmp: the child saw this
    // process wait for that very file.
    EXPECT_TRUE(blflisttest::awaitChild(child));
}

TEST_F(DsskeyFileMutexTest, ALinkInPlaceOfTheLockFileIsNotFollowed)
{
    root.write("/config/target", "keep");
    root.write("/tmp/placeholder", "");
    ASSERT_EQ(0, symlink(root.file("/config/target").c_str(), root.file("/tmp/DsskeyFile.lock").c_str()));
    QEL_BaseHelper::chMutex m("DsskeyFile");
    m.Lock();  // still locks within the process
    m.Unlock();
    EXPECT_EQ("keep", root.read("/config/target"));
}

}  // namespace
