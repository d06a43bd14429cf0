// Emergency numbers: the numbers that bypass call restrictions when dialled,
// and the callers that ring through do-not-disturb. Both lists follow the
// configuration lazily: each query re-parses a list whose text changed.
// Main thread only.
#pragma once

#include <list>
#include <string>

namespace NS_CU {

class CEmergencyManager {
public:
    // Created on first use; loads both lists.
    static CEmergencyManager* GetInstance();
    static void ReleaseInstance();

    // Whether a dialled number is an emergency number: equal to a listed
    // number, or (prefix true) beginning with one. An empty number is none.
    bool IsEmergencyNumber(const std::string& number, bool prefix);
    // Whether an incoming caller may ring through do-not-disturb: the DND
    // emergency list is switched on and holds the number exactly.
    bool IsEmergencyImcomingCall(const std::string& number);

    // Reload one list when its configured text changed.
    void MyLoadEmergency();
    void LoadDNDEmergency();

    CEmergencyManager(const CEmergencyManager&) = delete;
    CEmergencyManager& operator=(const CEmergencyManager&) = delete;

private:
    CEmergencyManager() = default;
    ~CEmergencyManager() = default;
    void MyInit();
    void MyFinal() {}

    static CEmergencyManager* s_pInstance;

    std::list<std::string> m_listEmergency;
    std::list<std::string> m_listDNDEmergency;
    std::string m_strLastEmergency;
    std::string m_strLastDNDEmergency;
};

}  // namespace NS_CU

// Exported form of IsEmergencyImcomingCall (the call logic's DND check).
bool CommonUnits_IsIncomingEmergency(const std::string& number);
