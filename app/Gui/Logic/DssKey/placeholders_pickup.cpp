// Pickup menu, until it is built (see docs/placeholders.md): no ringing call
// is ever listed, so the menu never shows.
#include "DssKey/PickupMenu.h"
#include "platform/journal.h"

CPickupMenu& CPickupMenu::GetInstance()
{
    static CPickupMenu menu;
    return menu;
}

void CPickupMenu::Init()
{
    platform::journal::record("CPickupMenu::Init()");
}

int CPickupMenu::GetKeyStatusByIndex(key_status&, int)
{
    return 0;
}

int CPickupMenu::CancelPickupMenuShow()
{
    return 0;
}

int CPickupMenu::BeNeedShowPickupMenu()
{
    return 0;
}

int CPickupMenu::GetMenuList(KRList<std::string>&)
{
    return 0;
}
