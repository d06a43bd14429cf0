// A fresh device root for one test: PHONE_ROOT points at a new temporary
// folder, the configuration store starts from the factory defaults, the
// journals are empty and the virtual clock is on.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace phonetest {

class TestRoot {
public:
    TestRoot();
    ~TestRoot();
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    const std::string& path() const { return m_path; }
    // Mapped path of a device path under this root.
    std::string file(const std::string& devicePath) const;
    // Writes a file under the root (folders created).
    void write(const std::string& devicePath, const std::string& content) const;
    std::string read(const std::string& devicePath) const;
    bool exists(const std::string& devicePath) const;

private:
    std::string m_path;
};

// Fixture base: one fresh root per test.
class RootedTest : public ::testing::Test {
protected:
    TestRoot root;
};

// The source tree (for fixtures in tests/data).
std::string sourceDir();

// A program of the build: the one the environment variable names (CTest sets
// it), else the one built beside the running test program; "" when there is
// none.
std::string builtProgram(const char* variable, const char* name);

// Whether the tests run under CI (the variable CI set, and not "0" or "false").
bool underCI();

}  // namespace phonetest

// A test that needs an outside program (a server, a tool) that is missing:
// under CI a failure, elsewhere a skip that says what to install. "what"
// streams into the message.
#define PHONE_REQUIRE_PROGRAM(present, what)                                                        \
    do {                                                                                            \
        if (!(present)) {                                                                           \
            if (phonetest::underCI()) {                                                             \
                FAIL() << "missing under CI: " << what << " (bash scripts/install-deps.sh --test)"; \
            }                                                                                       \
            GTEST_SKIP() << "missing: " << what << "; install the test programs with "              \
                         << "bash scripts/install-deps.sh --test";                                  \
        }                                                                                           \
    } while (0)

namespace phonetest {

}  // namespace phonetest
