// The multi forward: a forward started from a forward key with that key's own
// target, which then overrides the stored targets. Kept in memory only.
#pragma once

#include <string>

#include "DssKey/DssKeyInfo.h"

class CMultiFWD {
public:
    CMultiFWD() = default;
    virtual ~CMultiFWD() = default;

    // "DssKeyFWDEnable" is 1.
    int IsAvailable() const;
    int IsEnabled() const { return IsAvailable() != 0 && m_iEnabled != 0 ? 1 : 0; }
    // 0 not available; 2 page 125 opened for a key without a target; 1 on.
    int On(DSSKEYINFO key, const char* target);
    void Off();
    // New target of the running multi forward; 1 when taken.
    int Update(int keyIndex, const char* target);
    const std::string& GetForwardTarget() const { return m_strTarget; }

private:
    int m_iEnabled = 0;
    std::string m_strTarget;
    DSSKEYINFO m_objKey;
};
