// The IP-camera page: one camera at a time, addressed by a click action
// carrying "setting_x" (camera x is the entry named "IPCamera<x>").
#pragma once

#include <string>

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Video/IPCameraModel.h"
#include "Setting/Video/VideoData.h"

namespace NS_SETTING {

class CIPCameraController {
    NS_SETTING_MODEL_CONTROLLER(CIPCameraController, CIPCameraModel, m_pIPCameraController)

    // True when copied; false for no such camera, a null record or no model.
    bool GetIPCameraDataByClickAction(IPCameraData* data, const std::string& action) const;
    // Assigns all nine fields (the id name too, which renames the entry) and
    // writes the file; nothing for no such camera.
    void SetIPCameraDataByClickAction(const IPCameraData& data, const std::string& action);
};

}  // namespace NS_SETTING
