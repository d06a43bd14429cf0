// Store of default icon paths, filled by phonegui's start-up.
#include <map>

#include "CommonUnits/commonunits_media.h"

namespace {

// Holds one path per icon type in a map built on first use; setting a type again replaces its
// path, and a type never set reads as an empty string.
std::map<ECommonUnitsDefaultIconType, std::string>& iconStore()
{
    static std::map<ECommonUnitsDefaultIconType, std::string> store;
    return store;
}

}  // namespace

void CommonUnits_SetDefaultIcon(ECommonUnitsDefaultIconType type, const std::string& path)
{
    iconStore()[type] = path;
}

std::string CommonUnits_GetDefaultIcon(ECommonUnitsDefaultIconType type)
{
    const auto& store = iconStore();
    auto it = store.find(type);
    return it != store.end() ? it->second : std::string();
}
