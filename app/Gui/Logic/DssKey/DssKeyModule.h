// One set of keys loaded from one key file: the line keys of the phone, the
// memory keys or the keys of one expansion module. Owns the records of its
// keys in file order and one key object per key, made by the factory from the
// key's type. Main thread only.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/DssKeyLogicData.h"
#include "qel/msgqueue.h"

namespace pugi {
class xml_document;
class xml_node;
}

class CDssKey;
class CDssKeyLine;
class CAccount;

class CDssKeyModule {
public:
    CDssKeyModule(DSSKEY_MODULE_TYPE type, int expIndex);
    virtual ~CDssKeyModule();
    virtual DSSKEY_MODULE_TYPE GetModuleType() const { return m_eModuleType; }
    // A press of key keyIndex (the key object is made when missing); 0 without
    // a key object, else the key's own answer.
    virtual int OnKeyPress(int keyIndex);

    // ---- key file
    // Clears the module and loads the file (an empty path only recomputes the
    // page count). Repairs of bad types are saved at once.
    void LoadFromFile(const std::string& path);
    // Reloads one item from the file and refreshes its key on the screen;
    // never saves. A key beyond the records that the file now holds (the key
    // editor appended items) takes in the records of the items up to it.
    bool ReloadDssKeyAttrib(int keyIndex);
    // Replaces the record at the address's key index and recreates its key.
    CDssKey* ModifyDsskey(const DSSKEYINFO& key, const DssKeyLogicData& data);

    // ---- key objects
    CDssKey* createDsskey(const DSSKEYINFO& key);
    CDssKey* GetDSSKey(int keyIndex, bool create);
    void DestoryDSSKey(int keyIndex);
    void DestoryDSSKey(CDssKey* key);
    void Clear();

    // ---- records
    bool GetDssKeyAttrib(int keyIndex, DssKeyLogicData& data) const;
    // The stored record of a key index, or null outside the records; valid
    // until the records change.
    const DssKeyLogicData* GetDssKeyRecord(int keyIndex) const
    {
        return keyIndex >= 0 && keyIndex < GetAllDsskeyNum() ? &m_vecKeyData[static_cast<size_t>(keyIndex)] : nullptr;
    }
    bool GetDssKeyAttrib(int first, int count, std::list<DssKeyLogicData>& list) const;
    int GetAllDsskeyNum() const { return static_cast<int>(m_vecKeyData.size()); }
    int GetValidDssKeyNum() const;
    int GetMaxVaildDsskeyIndex() const;

    // ---- pages of the line-key module
    int GetPerPageCount() const { return m_iPerPageCount; }
    void SetPerPageCount(int count);
    void CorrectActualPagePageCount();
    int QueryDsskeyLocalPage(int keyId, int* lockType) const;
    int QueryLockDssKey(int keyId, int* lockType) const;
    int QueryIsFloatDssKey(int keyIndex, int* lockType) const;
    bool IsBlackListShow(int) const { return false; }

    // ---- lights and line keys
    CDssKeyLine* GetUnboundLineDsskey(CAccount* account);
    void UpdateFWDLight();
    void UpdateDNDLight();
    void UpdateLinekeyLable(int accountId);
    void UpdateLinekey(int accountId);
    bool OnLineStateChange(QEL_MsgQueueHelper::msgObject& msg);
    void ResetBLFListDsskeyByLineId(int accountId);
    void TurnLightOff(int type);

    // ---- timers and screens
    bool OnTimer(QEL_WPARAM timerId);
    void ShowDsskey(DssKeyLogicData& data);

    int GetEXPModuleIndex() const { return m_iEXPIndex; }
    std::string GetFullPath() const { return m_strConfigFile; }
    void SetEXPLPTimerStatus(bool on) { m_bEXPLPTimer = on; }
    bool GetEXPLPTimerStatus() const { return m_bEXPLPTimer; }
    // The expansion key held down (its address is the long-press timer's id).
    DSSKEYINFO& GetLPKeyInfo() { return m_LPKeyInfo; }

    static bool IsValidDsskeyType(int type);

    // Type repair of one item (the six rules, in order); true when the item
    // changed. Works on the loaded document only.
    static bool CorrectDsskeyType(const DSSKEYINFO& key, pugi::xml_node item);

private:
    // CorrectDsskeyType, also giving the item's type and its "itemdata"
    // element as they read after the repair.
    static bool RepairItem(const DSSKEYINFO& key, pugi::xml_node item, int& type, pugi::xml_node& itemData);
    bool parseItemData(DssKeyLogicData& data, pugi::xml_node itemData);
    int queryDssKeyLockTypeByIndex(int lockType, int index) const;
    int FindRecordById(int keyId) const;
    // Appends the records of the file's items from the first without a
    // record up to keyIndex (key objects for all but the last).
    void AppendRecordsUpTo(pugi::xml_node root, int keyIndex);

    DSSKEY_MODULE_TYPE m_eModuleType;
    std::string m_strConfigFile;
    std::vector<DssKeyLogicData> m_vecKeyData;
    std::map<int, CDssKey*> m_mapDssKey;
    int m_iPerPageCount;
    int m_iPageKeyNum;
    int m_iEXPIndex;
    bool m_bEXPLPTimer;
    DSSKEYINFO m_LPKeyInfo;
};

// Key files: loaded with the key files' parse options (false when the file
// cannot be read or does not parse); saved indented with tabs, atomically
// (false when the write failed: the old file stays); the key element after
// an item.
bool DssKeyFile_Load(const std::string& path, pugi::xml_document& doc);
bool DssKeyFile_Save(const std::string& path, const pugi::xml_document& doc);
pugi::xml_node DssKeyFile_NextItem(const pugi::xml_node& node);

// Attribute helpers of the key files.
std::string Xml_GetStringAttr(const pugi::xml_node& node, const char* name, const std::string& defaultText);
int Xml_GetIntAttr(const pugi::xml_node& node, const char* name, int defaultValue);
bool SetAttribute(pugi::xml_node node, const char* name, int value);
