// Per-line availability of the server's XSI interface, and the one-shot
// notification after the first successful XSI job that follows a change of
// the XSI settings. All state is static; it is used from the receivers'
// thread (the main thread) only.
#pragma once

#include <map>

namespace NS_TA {
class CTaskAction;
}

class CBaseHelper {
public:
    CBaseHelper() = default;
    virtual ~CBaseHelper() = default;

    // The stored value; true for an account that has no entry.
    static bool IsXsiAvailable(int accountId);
    // Stores the value for an account that has an entry (true); false, and no
    // entry made, otherwise.
    static bool SetXsiAvailable(bool available, int accountId);
    // Arms (true) or disarms the notification; arming also marks account 0
    // available.
    static void SetXSINotif(bool on);
    // Records the outcome of a finished XSI job of an account: 401 makes the
    // account unavailable, any other outcome available. With the
    // notification armed, a successful job sends 0x10007 (wParam 54, lParam
    // flag); the next finished job disarms it either way.
    static void ProcessCallback(NS_TA::CTaskAction* pTaskAction, int accountId, int flag);

protected:
    static std::map<int, bool> m_map;
    static bool m_bNotifXSIChange;
};
