// Default icons and style images that phonegui hands to each library and to
// the image cache at start-up. Each function passes constant pairs of index
// and path, one call per pair; calling one again changes nothing.
#pragma once

void RegisterStyleImages();
void RegisterCommonUnitsDefaultIcons();
void RegisterSettingDefaultIcons();
void RegisterCallLogDefaultIcons();
void RegisterDirectoryDefaultIcons();
void RegisterXmlBrowserDefaultIcons();
void RegisterMenuDefaultIcons();
// No library takes application icons yet; start-up does not call it.
void RegisterApplicationDefaultIcons();
