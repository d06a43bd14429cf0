// A fresh root for the settings controllers, with the menu controller's
// pages and the controllers as a fresh process has them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop.h"
#include "test_root.h"

namespace settingtest {

class SettingTest : public phonetest::RootedTest {
protected:
    void TearDown() override;
    // Writes the device file with these [net] lines after the MAC address.
    void setDevice(const std::string& netLines, const std::string& hwLines = "[hw]\nversion = 2.1.0.0\ntype = DP46\n");
    // The notifications with that id, in order.
    std::vector<platform::Notification> notes(unsigned int id) const;
    // Records every configuration write from now on as "key=value".
    void recordWrites();
    std::vector<std::string> writes;
};

}  // namespace settingtest
