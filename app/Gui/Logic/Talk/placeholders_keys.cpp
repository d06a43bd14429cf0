// Talk logic: the key-binding manager as the key modules ask it, until the
// binding manager is built (see docs/placeholders.md). No session exists, so
// no key is bound.
#include "Talk/Manager/DsskeyBindManager.h"

CDsskeyBindManager::CDsskeyBindManager() = default;

CDsskeyBindManager& CDsskeyBindManager::GetInstance()
{
    static CDsskeyBindManager manager;
    return manager;
}

CBaseSession* CDsskeyBindManager::GetSessionByDsskey(CDssKeyBindSession*) const
{
    return nullptr;
}

bool CDsskeyBindManager::DeleteBindByDsskey(CDssKeyBindSession*)
{
    return false;
}
