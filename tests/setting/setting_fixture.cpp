#include "setting_fixture.h"

#include "Setting/Status/StatusController.h"
#include "ui/framework.h"

namespace settingtest {

void SettingTest::TearDown()
{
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
