// The first line report after start-up sends no codes; the ones after it do.
// In a process of its own: the skip is asked once per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "divert_fixture.h"
#include "platform/log_capture.h"

namespace {

using divtest::DivertTest;

class StartupSkipTest : public DivertTest {
protected:
    bool UsesUpStartUpSkip() const override { return false; }
};

TEST_F(StartupSkipTest, FirstReportOfALineIsSkipped)
{
    static bool first = true;  // repeated runs share the process's skip marks
    set("ForwardMode", 1);
    set("DndMode", 1);
    writeUserIni("[Account3]\nAF_Enable=1\nAF_Target=2000\nAF_On_Code=*72\n[DNDAccount3]\nDND=1\nDND_On_Code=*78\n");
    start();
    platform::LogCapture log;
    report(3, 3);  // line 3 leaves the registered state
    report(3, 2);  // and comes back
    if (first) {
        EXPECT_TRUE(log.contains("Skip FWD code sending on init. LineId[3]\n"));
        EXPECT_TRUE(log.contains("Skip DND code sending on init. LineId[3]\n"));
    }
    EXPECT_THAT(invites(3), testing::ElementsAre("sip:*722000@sip.example.net", "sip:*78@sip.example.net"));
    first = false;
}

}  // namespace
