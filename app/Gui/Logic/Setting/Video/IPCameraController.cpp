// The IP-camera page.
#include "Setting/Video/IPCameraController.h"

#include "common/commonapi.h"

namespace NS_SETTING {

CIPCameraController* CIPCameraController::m_pIPCameraController = nullptr;

// An action whose parsed number is below zero is turned away by the model, as is a null record, so
// the model pointer is the one thing tested here.
bool CIPCameraController::GetIPCameraDataByClickAction(IPCameraData* data, const std::string& action) const
{
    return m_pModel != nullptr &&
           m_pModel->GetDataByClickAction(data, CommonAPI_ParseIdByClickAction(action, "setting_x"));
}

void CIPCameraController::SetIPCameraDataByClickAction(const IPCameraData& data, const std::string& action)
{
    // The model's bool result is dropped.
    if (m_pModel != nullptr) {
        m_pModel->SetDataByClickAction(data, CommonAPI_ParseIdByClickAction(action, "setting_x"));
    }
}

}  // namespace NS_SETTING
