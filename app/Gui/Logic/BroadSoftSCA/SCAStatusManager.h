// The appearance states of one shared line: the state of every appearance,
// the appearances the shared-calls menu lists, the incoming-call records,
// and the line keys lit from the states.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "_chList.h"

class CDssKeyLine;
class CSingleSession;

// Appearance states (the key-state codes of shared-line keys).
enum SCA_STATUS {
    SCA_STATUS_IDLE = 4,
    SCA_STATUS_SEIZED = 5,
    SCA_STATUS_PROGRESSING = 6,
    SCA_STATUS_ALERTING = 7,
    SCA_STATUS_ACTIVE = 8,
    SCA_STATUS_HELD = 9,
    SCA_STATUS_HELD_PRIVATE = 10,
    SCA_STATUS_BRIDGE_ACTIVE = 11,
    SCA_STATUS_BRIDGE_HELD = 12,
    SCA_STATUS_UNKNOWN = 13,
};

struct SCA_Info {
    int iIndex = 0;
    std::string strDisplayName;
    std::string strURI;
    int eStatus = SCA_STATUS_UNKNOWN;
};

struct SCA_CallIn_Info {
    int iIndex = 0;
    std::string strDisplayName;
    std::string strURI;
};

typedef QEL_ListHelper::chObjList_dynamic<SCA_Info*, 16> ScaInfoList;
typedef QEL_ListHelper::chObjList_dynamic<SCA_CallIn_Info*, 16> ScaCallInList;

// Limits of what a status text can make: appearances above kMaxAppearances
// are skipped; names and URIs are cut to these byte counts (on a character
// boundary).
const int kScaArrayStep = 25;
const int kMaxAppearances = 250;
const size_t kMaxDisplayNameBytes = 99;
const size_t kMaxUriBytes = 199;

class CSCAStatusManager {
public:
    CSCAStatusManager();
    ~CSCAStatusManager();
    CSCAStatusManager(const CSCAStatusManager&) = delete;
    CSCAStatusManager& operator=(const CSCAStatusManager&) = delete;

    // Forgets everything: 25 unknown appearances, no list, no records.
    void InitBSSCAManager(int line);
    int GetLineId() const { return m_iLineId; }
    int GetAppearanceNum() const { return m_iAppearanceNum; }

    // State array.
    void AllocArray();
    // 25 more appearances, idle; false at the limit.
    bool ReAllocArray();
    void ClearStatusArray();
    static void SetAllSameStatus(int* array, int state, int count);
    void SetStatus2Array(int index, int state);
    int GetStatusByIndex(int index);
    void SetFreeIndex(int index);
    // The first idle appearance (growing the array when all are busy); 0
    // before the first status text, when appearance 1 is unknown, or when all
    // of the most appearances are busy.
    int GetFirstFreeIndex();

    // Status text: a whole text (the NUL-free text as received).
    void ParseSCANotify(const std::string& text);
    static void ParseOneStatus(SCA_Info& info, std::string_view entry);
    // False when the value is in none of the four forms (the outputs then
    // stay as they were).
    static bool ParseURI(const std::string& value, std::string& displayName, std::string& uri);
    static int GetStatusByName(std::string_view word);

    // States and lights.
    static int GetStatusPriority(int state);
    int GetHighSCAStatus() const;
    int GetHighSCAStatusInPhone() const;
    int GetLightTypeByStatus(bool unused, int state) const;
    void LightCtrlSCADsskey(CDssKeyLine* key, int state) const;
    void UpDateLightInfo();
    bool IsSessionExistBySCAAccount() const;
    CSingleSession* GetSessionBySCAStatus(int state) const;
    int GetCurrentSCAStatus() const { return m_eCurrentStatus; }

    // Appearance list.
    void Add2List(const SCA_Info& info);
    void ClearList();
    static bool BeAddStatus2List(int state);
    bool BeShowSharedCalls() const;
    const SCA_Info* GetFirstInfoByStatus(int state) const;
    const SCA_Info* GetScaInfoByIndex(int index) const;
    ScaInfoList* GetList() { return &m_listInfo; }
    void PrintAppearance() const;

    // Incoming-call list.
    void AddCallInInfo(int index, const std::string& displayName, const std::string& uri);
    // With take, the record leaves the list and the caller owns it.
    SCA_CallIn_Info* GetCallInInfoByIndex(int index, bool take);
    void UpDateCallInList();
    void ClearCallInList();

    void ProcessCallParkNotif(bool on);

private:
    int m_iLineId;
    int m_iAppearanceNum;
    std::vector<int> m_peAppearanceStatus;  // element i: appearance i + 1
    bool m_bHasArray;
    ScaInfoList m_listInfo;
    ScaCallInList* m_pListCallIn;
    int m_eCurrentStatus;
};
