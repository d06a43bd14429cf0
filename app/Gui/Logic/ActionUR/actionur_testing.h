// Tests only: the action-URL object lives until the process ends; this ends
// it as process exit would (messages unregistered, timer killed), so that the
// next test makes a fresh one. Never called by product code.
#pragma once

#include "ActionUR/ActionUri/ActionUri.h"
#include "ActionUR/ActionUrl/ActionUrl.h"

inline void ActionUR_ResetForTesting()
{
    NS_AU::CActionUri::ReleaseInstance();
    NS_AU::CActionUrl::ReleaseInstance();
}
