/*
 * Surrounds each settings test: it writes the device file the controllers read, collects what they
 * send out as notifications and configuration writes, and at the end clears the shared platform
 * state and releases the status controller so the next test starts fresh.
 */
#include "setting_fixture.h"

#include "Setting/Status/StatusController.h"
#include "config/configParser.h"
#include "ui/framework.h"

namespace settingtest {

void SettingTest::TearDown()
{
    // The observer captures this fixture, so it must go before the object does.
    platform::setConfigWriteObserver(nullptr);
    NS_SETTING::CStatusController::ReleaseInstance();
    platform::ui::clearMenuPages();
    platform::ui::setMenuControllerPresent(true);
}

void SettingTest::setDevice(const std::string& netLines, const std::string& hwLines)
{
    root.write("/config/system/device.ini", "[net]\nmac = 001565A1B2C3\n" + netLines + "\n" + hwLines);
}

std::vector<platform::Notification> SettingTest::notes(unsigned int id) const
{
    std::vector<platform::Notification> out;
    for (const auto& n : platform::notifications()) {
        if (n.id == id) {
            out.push_back(n);
        }
    }
    return out;
}

}  // namespace settingtest

namespace settingtest {

void SettingTest::recordWrites()
{
    writes.clear();
    platform::setConfigWriteObserver([this](const std::string& key, const std::string& value, bool) {
        writes.push_back(key + "=" + value);
    });
}

}  // namespace settingtest
