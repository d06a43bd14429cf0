// XSI availability per line and the one-shot notification.
#include <gtest/gtest.h>

#include "TaskAction/BaseHelper.h"
#include "platform/loop.h"
#include "ta_test_util.h"

using namespace NS_TA;
using tatest::ProbeJob;

namespace {

// Finish plays the end of a request through CBaseHelper::ProcessCallback, the tests read the
// line's state back, and XsiNotifications picks the matching entries out of the platform's record.
// The CBaseHelper calls are static, so SetUp disarms the notification before each test, and the
// two tests use separate line numbers.
class XsiHelperTest : public tatest::TaskActionTest {
protected:
    void SetUp() override
    {
        TaskActionTest::SetUp();
        CBaseHelper::SetXSINotif(false);
    }
    // A finished job with that outcome.
    void Finish(int error, int account, int flag = 0)
    {
        // The job lives on this stack frame, so the pointer given to ProcessCallback is good only
        // until Finish returns.
        ProbeJob job(TA_REQUEST_NETWORK_FILE);
        job.SetTaskActionErrorType(error);
        CBaseHelper::ProcessCallback(&job, account, flag);
    }
    std::vector<platform::Notification> XsiNotifications()
    {
        std::vector<platform::Notification> out;
        for (const platform::Notification& n : platform::notifications()) {
            if (n.id == 0x10007 && n.wParam == 54) {
                out.push_back(n);
            }
        }
        return out;
    }
};

TEST_F(XsiHelperTest, AvailabilityFollowsTheOutcomeOfEachJob)
{
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(11));
    // No entry yet: nothing is stored.
    EXPECT_FALSE(CBaseHelper::SetXsiAvailable(false, 13));
    // A line without an entry reads as available, so the refused store of false leaves no trace.
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(13));

    // Not every error counts against a line: 404 leaves it available, 401 takes it away, and 0
    // brings it back.
    Finish(404, 11);
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(11));
    Finish(401, 11);
    EXPECT_FALSE(CBaseHelper::IsXsiAvailable(11));
    Finish(0, 11);
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(11));
    Finish(401, 12);
    EXPECT_FALSE(CBaseHelper::IsXsiAvailable(12));
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(11));
    EXPECT_TRUE(CBaseHelper::SetXsiAvailable(true, 12));
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(12));
    CBaseHelper::ProcessCallback(nullptr, 14, 0);
    EXPECT_FALSE(CBaseHelper::SetXsiAvailable(true, 14));
}

TEST_F(XsiHelperTest, OneNotificationAfterTheFirstSuccess)
{
    // Armed: a failure sends nothing and disarms it.
    CBaseHelper::SetXSINotif(true);
    Finish(500, 21);
    Finish(0, 21);
    // Notifications are looked up only after the loop has run, so one that was merely queued would
    // be counted too.
    platform::runUntilIdle();
    EXPECT_TRUE(XsiNotifications().empty());

    // Armed: the first success sends one, a second success none.
    CBaseHelper::SetXSINotif(true);
    Finish(0, 22, 1);
    Finish(0, 22, 1);
    platform::runUntilIdle();
    std::vector<platform::Notification> sent = XsiNotifications();
    ASSERT_EQ(sent.size(), 1u);
    // The value matches the flag handed to Finish, not the line number 22.
    EXPECT_EQ(sent[0].lParam, 1);
    EXPECT_FALSE(sent[0].flag);

    // Arming marks line 0 available when it has an entry.
    Finish(401, 0);
    EXPECT_FALSE(CBaseHelper::IsXsiAvailable(0));
    CBaseHelper::SetXSINotif(true);
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(0));
    CBaseHelper::SetXSINotif(false);
    Finish(0, 0);
    EXPECT_EQ(XsiNotifications().size(), 1u);
}

}  // namespace
