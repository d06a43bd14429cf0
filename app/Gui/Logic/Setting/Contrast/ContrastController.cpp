// Contrast, calibration and resources pages.
#include "Setting/Contrast/ContrastController.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

CContrastController* CContrastController::m_pController = nullptr;
CCalibrationController* CCalibrationController::m_pController = nullptr;
CResourceController* CResourceController::m_pController = nullptr;

int CContrastController::GetCurrentContrastLevel()
{
    // Asks the store on each call; no copy of the level is kept here.
    return StoredInt("ContrastLevel");
}

void CContrastController::SetCurrentContrastLevel(int level)
{
    StoreInt("ContrastLevel", level);
}

// The parameter is unnamed and never touched, so null is accepted and a list passed in keeps its
// entries; true does not mean that files were found.
bool CResourceController::GetUsbFileListData(UsbFileListData*)
{
    return true;
}

bool CResourceController::GetSdFileListData(SdFileListData*)
{
    return true;
}

}  // namespace NS_SETTING
