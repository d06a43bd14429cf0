// Fixture of the phone-services tests: a fresh root, and every service of the
// library stopped again after the test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "test_root.h"

namespace phoneutiltest {

// One active status as the idle screen sees it.
struct Entry {
    int id;
    std::string text;
    int popup;
    bool operator==(const Entry& o) const { return id == o.id && text == o.text && popup == o.popup; }
};
std::ostream& operator<<(std::ostream& os, const Entry& e);

// The whole status list, newest first.
std::vector<Entry> StatusList();

class PhoneUtilTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Network state of the device stand-in.
    void SetNetwork(bool ready, bool cable, bool conflict);
};

}  // namespace phoneutiltest
