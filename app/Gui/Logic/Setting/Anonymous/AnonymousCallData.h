// The records the anonymous-call screen exchanges with its controller.
#pragma once

#include <cstring>

namespace NS_SETTING {

// An on code and an off code, each NUL-terminated, at most 99 characters.
struct CodeInfo {
    char m_szOnCode[100];
    char m_szOffCode[100];

    CodeInfo() { Reset(); }
    void Reset()
    {
        memset(m_szOnCode, 0, sizeof(m_szOnCode));
        memset(m_szOffCode, 0, sizeof(m_szOffCode));
    }
};

// One line's anonymous call and anonymous-call rejection.
struct AnonymousCallData {
    bool m_bAnonymousOn;
    bool m_bAnonymousSendCode;
    bool m_bRejectionOn;
    bool m_bRejectionSendCode;
    CodeInfo m_anonymousCode;
    CodeInfo m_rejectionCode;

    AnonymousCallData() { Reset(); }
    void Reset()
    {
        m_bAnonymousOn = false;
        m_bAnonymousSendCode = false;
        m_bRejectionOn = false;
        m_bRejectionSendCode = false;
        m_anonymousCode.Reset();
        m_rejectionCode.Reset();
    }
};

}  // namespace NS_SETTING
