// Programmable keys of the idle screen: the four soft keys and ten hard keys
// each carry a key function read from /config/data/programkey.xml at
// start-up. The idle screen asks for a key's label and action name and
// reports its presses here. Main thread only.
#pragma once

#include <string>

#include "DssKey/dsskey_api.h"

// Label and action of the key (by key code). False for a key without a slot
// or a function without a label; the outputs are then left alone (apart from
// action and isDefaultLabel once a slot was found).
bool CommonUnits_GetProgramablekeyInfo(int keyCode, std::string& label, std::string& action, bool& isDefaultLabel);
// Performs the key's function; true when it was performed.
bool CommonUnits_OnProgramablekeyProcess(int keyCode);

namespace NS_CU {

struct ProgrammableKey {
    ProgrammableKey() { Reset(); }
    void Reset();

    int m_nDssKeyType;     // DssKey_Type, -1 unset
    int m_nLineId;         // line; history kind or list index for some functions
    std::string m_strLabel;  // soft keys only
    std::string m_strValue;
    std::string m_strAction;
    std::string m_strExtension;
};

class CProgrammableKeyManager {
public:
    enum { KEY_COUNT = 15, SOFTKEY_COUNT = 4 };

    // Created (and the file loaded) on first use.
    static CProgrammableKeyManager* GetInstance();
    static void ReleaseInstance();

    // The slot's record for a key code; null without a slot or a manager.
    static ProgrammableKey* GetProgramableKeyInfo(int keyCode);
    // Slot of a key code, -1 when it has none.
    static int GetSlotByKeyCode(int keyCode);
    static bool GetTypeAction(DssKey_Type type, std::string& action);

    bool LoadProgramablekeysInfo();
    bool GetSoftkeyInfo(int keyCode, std::string& label, std::string& action, bool& isDefaultLabel);
    bool ProcessProgramableKey(int keyCode);
    // The record of a slot 0 to 14 (null otherwise).
    ProgrammableKey* GetSlot(int slot);

private:
    CProgrammableKeyManager();
    ~CProgrammableKeyManager();
    CProgrammableKeyManager(const CProgrammableKeyManager&) = delete;
    CProgrammableKeyManager& operator=(const CProgrammableKeyManager&) = delete;
    void MyInit();
    void MyFinal() {}

    bool PerformKey(const ProgrammableKey& key);

    ProgrammableKey* m_pKeys[KEY_COUNT];
    bool m_bLoaded = false;
};

}  // namespace NS_CU
