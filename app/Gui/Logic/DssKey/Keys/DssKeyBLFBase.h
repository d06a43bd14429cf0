// The common base of the keys that watch another extension (BLF, BLF-list and
// intercom keys). Virtual slot 13 follows CDssKeyBindSession's.
#pragma once

#include "DssKey/Keys/DssKeyBindSession.h"

class CDssKeyBLFBase : public CDssKeyBindSession {
public:
    CDssKeyBLFBase();
    // 13: re-applies the remote state (lamp flag, screen-update flag).
    virtual void ForceUpdate(int lightFlag, int updateScreen);
};
