// The data of one key as read from its key file and as handed to the key
// screens and to other libraries. A plain value: queries copy it out.
// Header-only: the key screens use it too.
#pragma once

#include <string>

#include "DssKey/DssKeyInfo.h"
#include "KRList.h"

// Lock kinds of a line key (the number in its item's value attribute).
enum DSSKEY_LOCK_TYPE : int {
    DSSKEY_LOCK_NORMAL = 0,  // shows on its own page
    DSSKEY_LOCK_FLOAT = 1,   // floating
    DSSKEY_LOCK_LOCKED = 2,  // stays in its slot on every page (keys 0 to 3 of the line-key module only)
};

// Whether the key at this place may be locked; a locked key anywhere else is
// set back to normal when its key file is loaded.
inline bool DssKeyLockAllowed(int moduleType, int keyIndex)
{
    return moduleType == DMT_LINEKEY_MODULE && keyIndex >= 0 && keyIndex <= 3;
}

struct DssKeyLogicData {
    int eLockType;              // DSSKEY_LOCK_TYPE of a line key, 0 for other keys
    int eDKType;                // DssKey_Type
    int iLabelFlag;             // 0: the label is the key's own; -1: a built-in default name; 7: the prefix key's
    std::string strLabel;
    std::string strValue;       // for a line key the lock kind as decimal text
    std::string strExtension;   // for BLF, intercom and meet-me keys the pickup code
    int eModuleType;            // DSSKEY_MODULE_TYPE
    int eStatus;                // shown status for the key screens
    KRList<int> listStatus;     // talk states of the calls bound to a line key (Dsskey_Status)
    int iEXPIndex;              // -1 for line and memory keys
    int iDssKeyID;              // position of the key's item in its key file
    int iLineIndex;             // line of the key (history kind, phonebook or group index for some types)
    int iSelectedIndex;         // the same attribute as read from the key file
    DSSKEYINFO keyInfo;

    DssKeyLogicData() { clear(); }
    DssKeyLogicData(const DssKeyLogicData&) = default;
    DssKeyLogicData& operator=(const DssKeyLogicData& other)
    {
        if (&other != this) {
            eLockType = other.eLockType;
            eDKType = other.eDKType;
            iLabelFlag = other.iLabelFlag;
            strLabel = other.strLabel;
            strValue = other.strValue;
            strExtension = other.strExtension;
            eModuleType = other.eModuleType;
            eStatus = other.eStatus;
            listStatus = other.listStatus;
            iEXPIndex = other.iEXPIndex;
            iDssKeyID = other.iDssKeyID;
            iLineIndex = other.iLineIndex;
            iSelectedIndex = other.iSelectedIndex;
            keyInfo = other.keyInfo;
        }
        return *this;
    }
    ~DssKeyLogicData() = default;

    void clear()
    {
        eLockType = DSSKEY_LOCK_NORMAL;
        eDKType = -1;
        iLabelFlag = -1;
        strLabel.clear();
        strValue.clear();
        strExtension.clear();
        eModuleType = DMT_NON;
        eStatus = -1;
        listStatus.clear();
        iEXPIndex = -1;
        iDssKeyID = -1;
        iLineIndex = -1;
        iSelectedIndex = -1;
        keyInfo = DSSKEYINFO();
    }
};
