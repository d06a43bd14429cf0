// Small model-less pages: the contrast level (passed on to the expansion
// modules by the backlight when group 85 changes), calibration, and the
// resources page's USB and SD-card lists.
#pragma once

#include <list>
#include <string>

#include "Setting/Framework/SettingFramework.h"

// File lists of the resources page (the phone offers no USB or SD files).
struct UsbFileListData {
    std::list<std::string> m_listFile;
};
struct SdFileListData {
    std::list<std::string> m_listFile;
};

namespace NS_SETTING {

class CContrastController {
    NS_SETTING_PLAIN_CONTROLLER(CContrastController, m_pController)

    // "ContrastLevel" as stored; written unchecked, without notification.
    int GetCurrentContrastLevel();
    void SetCurrentContrastLevel(int level);
};

class CCalibrationController {
    NS_SETTING_PLAIN_CONTROLLER(CCalibrationController, m_pController)
};

class CResourceController {
    NS_SETTING_PLAIN_CONTROLLER(CResourceController, m_pController)

    // True; the record is left as it is.
    bool GetUsbFileListData(UsbFileListData* data);
    bool GetSdFileListData(SdFileListData* data);
};

}  // namespace NS_SETTING
