// Auto-redial manager, until the auto-redial routine is built (see
// docs/placeholders.md): auto-redial is never offered, so a failed call goes
// to the finished screen or ends.
#include "Talk/Routine/AutoRedialRoutine.h"

CAutoRedialManager* GetAutoRedialManagerInstance()
{
    static CAutoRedialManager manager;
    return &manager;
}

bool CAutoRedialManager::BeAllowAutoRedial() const
{
    return false;
}

bool CAutoRedialManager::BeCountDownFinished()
{
    return false;
}
