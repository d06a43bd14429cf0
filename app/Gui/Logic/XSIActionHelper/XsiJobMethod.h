// How an XSI requester sets up a network file job for a request method
// (1 POST, 2 GET, 3 PUT, 4 DELETE), header-only for every XSI requester.
#pragma once

#include "TaskAction/NetworkFileAction.h"

// POST and PUT upload the local file, GET downloads into it, DELETE sends no
// body; any other value is taken as DELETE.
inline void SetXsiJobMethod(NS_TA::CNetworkFileAction* pAction, int nMethod)
{
    switch (nMethod) {
    case 1:
        pAction->SetDelete(false);
        pAction->SetRead(false);
        pAction->SetPut(false);
        break;
    case 2:
        pAction->SetDelete(false);
        pAction->SetRead(true);
        break;
    case 3:
        pAction->SetDelete(false);
        pAction->SetRead(false);
        pAction->SetPut(true);
        break;
    default:
        pAction->SetRead(false);
        pAction->SetDelete(true);
        break;
    }
}
