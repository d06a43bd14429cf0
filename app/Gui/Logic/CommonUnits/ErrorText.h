// The last-error slot of the directories and the text of each error id
// (exported through CommonUnits/commonunits_api.h).
#pragma once

#include <map>
#include <string>

namespace NS_CU {

// Process-wide singleton, used on the main thread.
class CRError {
public:
    static CRError* GetInstance();
    static void ReleaseInstance();

    // Stores the id; returns the id stored before.
    int SetErrorId(int id);
    // Text of the last error id; "" when it has none.
    std::string RGetErrorInfo() const;
    // Text of any id; "Undefined Error!" when it has none.
    std::string RGetStringByErrorId(int id) const;

private:
    CRError();
    int MyInit();

    static CRError* s_pInstance;

    std::map<int, std::string> m_mapText;
    int m_iLastError;
};

}  // namespace NS_CU
