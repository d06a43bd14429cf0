// The key settings screens' view of the programmable keys: a line key, a
// memory key or a key of an expansion module is read through the key logic
// and shown as a DssKeyData record whose type is an index into the screens'
// lists; a changed key is written into its key file and the file's ini
// mirror, and the key logic and the rest of the phone are told. No model.
#pragma once

#include <string>

#include "DssKey/DssKeyInfo.h"
#include "Setting/DssKey/DssKeyData.h"
#include "Setting/Framework/SettingFramework.h"

namespace pugi {
class xml_node;
}

namespace NS_SETTING {

// Indexes of the key-type list that the rules below name.
enum {
    DSSKEY_UI_NA = 0,
    DSSKEY_UI_KEY_EVENT = 1,
    DSSKEY_UI_LINE = 4,
};

class CDssKeyController {
    NS_SETTING_PLAIN_CONTROLLER(CDssKeyController, m_pController)

    // The key a click action names ("memory_key_item_x", "line_key_item_x",
    // "expand_key_item_x" for the attached expansion kind); false when the
    // action names no key.
    bool GetDssKeyDataByClickAction(DssKeyData* data, const std::string& clickAction, int iExpIdx) const;
    // Saves the record to the named key when it differs from the stored key;
    // a Line key locked on every page (lock type 2) on line keys 0 to 8 is
    // repeated on the keys 9 and 18 later, and those repeats are cleared
    // when the key stops being one.
    void SetDssKeyDataByClickAction(const DssKeyData& data, const std::string& clickAction, int iExpIdx);
    // Fills the record from the key logic (an unknown key reads as a key
    // event without name); false only for a null record.
    bool GetDssKeyDataById(DssKeyData* data, int nId, DSSKEY_MODULE_TYPE eType, int iExpIdx) const;
    // Writes the key into its key file (under the "DsskeyFile" lock,
    // atomically) and the ini mirror, then posts the edit to the key logic
    // and broadcasts the key number. A key outside its module, a file that
    // does not load or cannot be saved: nothing changes, nothing is sent.
    void SetDssKeyDataById(const DssKeyData& data, int nId, DSSKEY_MODULE_TYPE eType, int iExpIdx);

    // Key-function number to list index; true when the index is one of the
    // key-event list (-1 for a number of neither list).
    bool MapDssKeyTypeToUI(int number, int& index) const;
    // List index to name; "" for an index without one.
    std::string GetDssKeyNameByType(int index, bool bKeyEvent) const;
    // Name to key-function number; 0 for a name not in the table.
    int GetDssKeyType(const std::string& name) const;
    // True when the two records are the same key (every field compared).
    bool BeSameDsskeyData(const DssKeyData& a, const DssKeyData& b) const;

    // Mirrors one item of a key file into the key's ini section; false for a
    // null item, a section that does not open or a type of 67 or more.
    bool SaveConfigToINI(int nId, pugi::xml_node item, DSSKEY_MODULE_TYPE eType, int iExpIdx);
    // Mirrors every item of a key file.
    void CopyXMLConfigToINI(pugi::xml_node dsskey, DSSKEY_MODULE_TYPE eType, int iExpIdx);

    bool IsAutoBlfListEnable() const;
    // The id of the usable line (the default line first), -1 without one.
    int GetUsableAccountId() const;
    // The number of lines that are not special.
    int GetAccountNum() const;

    // The number of keys a module has (0 for a module type without keys).
    static int GetModuleKeyCount(DSSKEY_MODULE_TYPE eType);
    // The key file of a module ("" for none: an expansion kind needs an
    // index from 0 to 5).
    static std::string GetKeyFilePath(DSSKEY_MODULE_TYPE eType, int iExpIdx);

private:
    bool ResolveClickAction(const std::string& clickAction, int& nId, DSSKEY_MODULE_TYPE& eType) const;
};

}  // namespace NS_SETTING
