// Settings core: the default-icon map only, until the settings core is built
// (see docs/placeholders.md).
#include <map>

#include "Setting/setting_api.h"
#include "platform/journal.h"

namespace {

std::map<ESettingDefaultIconType, std::string>& settingIcons()
{
    static std::map<ESettingDefaultIconType, std::string> icons;
    return icons;
}

}  // namespace

void Setting_SetDefaultIcon(ESettingDefaultIconType type, const std::string& path)
{
    platform::journal::record("Setting_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path + ")");
    settingIcons()[type] = path;
}

std::string Setting_GetDefaultIcon(ESettingDefaultIconType type)
{
    auto it = settingIcons().find(type);
    return it != settingIcons().end() ? it->second : std::string();
}
