// Expansion-module support, until the driver support is built (see
// docs/placeholders.md): no device is opened and no module found; insertion,
// removal and key events do nothing.
#include "DssKey/EXP/EXPHelper.h"

DSSKEY_MODULE_TYPE CEXPHelper::m_eCurrentEXPType = DMT_NON;

struct EXPHelperAccess {
    static void set(CEXPHelper* helper, DSSKEY_MODULE_TYPE type, int count)
    {
        CEXPHelper::m_eCurrentEXPType = type;
        helper->m_iEXPModuleNum = count;
    }
};

CEXPHelper* GetEXPHelperInstance()
{
    static CEXPHelper helper;
    return &helper;
}

void CEXPHelper::InitEXP() {}

void CEXPHelper::OnExpInsert(int, DSSKEY_MODULE_TYPE) {}

void CEXPHelper::OnExpRemove(int, DSSKEY_MODULE_TYPE) {}

void CEXPHelper::On_EXPKeyPress(int) {}

bool CEXPHelper::On_EXPKeyRelease(DSSKEYINFO)
{
    return false;
}

bool CEXPHelper::OnTimer(QEL_WPARAM)
{
    return false;
}

namespace exp_placeholder {
void SetAttached(DSSKEY_MODULE_TYPE type, int count)
{
    EXPHelperAccess::set(GetEXPHelperInstance(), type, count);
}
void SetHandle(int handle)
{
    GetEXPHelperInstance()->SetEXPHandle(handle);
}
}  // namespace exp_placeholder
