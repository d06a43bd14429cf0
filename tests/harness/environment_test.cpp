// The test programs get every environment variable that tests/CMakeLists.txt
// sets for them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "test_root.h"

namespace {

// Adds nothing to the rooted fixture but a suite name.
class TestEnvironment : public phonetest::RootedTest {};

TEST_F(TestEnvironment, EveryVariableReachesTheTest)
{
    const char* qpa = getenv("QT_QPA_PLATFORM");
    ASSERT_NE(qpa, nullptr);
    EXPECT_STREQ(qpa, "offscreen");
    const char* source = getenv("PHONE_SOURCE_DIR");
    // Stops here because the pointer is turned into a string next, which must not be done with
    // null.
    ASSERT_NE(source, nullptr) << "PHONE_SOURCE_DIR did not reach the test";
    EXPECT_EQ(phonetest::sourceDir(), source);
    struct stat st;
    // Finding a known file shows that the variable names a real source tree.
    EXPECT_EQ(stat((phonetest::sourceDir() + "/tests/CMakeLists.txt").c_str(), &st), 0)
        << "not the source tree: " << source;
}

}  // namespace
