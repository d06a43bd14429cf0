// Expansion-module support: the driver device, the attached modules and their
// kind, insertion and removal, and the long press of an expansion key.
// Process-wide singleton, main thread.
#pragma once

#include "DssKey/DssKeyInfo.h"
#include "qel/types.h"

class CEXPHelper {
public:
    // Opens the driver and finds the attached modules.
    void InitEXP();
    int GetEXPModuleNum() const { return m_iEXPModuleNum; }
    static DSSKEY_MODULE_TYPE GetCurrentEXPType() { return m_eCurrentEXPType; }
    int GetEXPHandle() const { return m_iEXPHandle; }
    void SetEXPHandle(int handle) { m_iEXPHandle = handle; }
    bool IsXM91OnLine(int moduleIndex) const
    {
        return moduleIndex >= 0 && moduleIndex < DSSKEY_EXP_MODULE_MAX && moduleIndex < m_iEXPModuleNum;
    }
    void OnExpInsert(int moduleIndex, DSSKEY_MODULE_TYPE type);
    void OnExpRemove(int moduleIndex, DSSKEY_MODULE_TYPE type);
    void On_EXPKeyPress(int key);
    bool On_EXPKeyRelease(DSSKEYINFO key);
    bool OnTimer(QEL_WPARAM timerId);

private:
    friend CEXPHelper* GetEXPHelperInstance();
    friend struct EXPHelperAccess;
    CEXPHelper() = default;

    int m_iEXPModuleNum = 0;
    int m_iEXPHandle = -1;
    int m_iRefreshTimer = 1500;
    static DSSKEY_MODULE_TYPE m_eCurrentEXPType;
};

CEXPHelper* GetEXPHelperInstance();

namespace exp_placeholder {
// Until the driver support is built no device is found; tests set what is
// attached (kind, count) and the device handle here.
void SetAttached(DSSKEY_MODULE_TYPE type, int count);
void SetHandle(int handle);
}  // namespace exp_placeholder
