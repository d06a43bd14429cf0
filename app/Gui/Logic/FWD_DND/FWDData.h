// Records of call forward and do-not-disturb: one forward kind (FWDElem), the
// three kinds of the phone or of one line (CFWDData), the DND state
// (CDNDData), the server-control flags of a line (FWDSyncStat), and the two
// readers of key=value texts. Main thread only.
#pragma once

#include <climits>
#include <string>

#include "CommonUnits/Keys/FeatureCode.h"

// Forward kinds, used as bits: a forward type set is the OR of the kinds on.
enum ForwardType : unsigned {
    FWD_TYPE_ALWAYS = 1,
    FWD_TYPE_BUSY = 2,
    FWD_TYPE_NO_ANSWER = 4,
};

// The phone-wide configuration keys of one forward kind.
struct FwdGlobalKeys {
    const char* pSwitch;
    const char* pTarget;
    const char* pOnCode;
    const char* pOffCode;
};
// Those of kind 1, 2 or 4; null for any other.
const FwdGlobalKeys* FwdGlobalKeysOf(int type);

// Index of a key suffix of the per-line ini sections.
enum FWD_KEY_TYPE {
    FWD_KEY_ENABLE = 0,
    FWD_KEY_TARGET = 1,
    FWD_KEY_ON_CODE = 2,
    FWD_KEY_OFF_CODE = 3,
    FWD_KEY_TIMEOUT = 4,
};

// Synchronisation kinds (bits; 255 all).
enum {
    FWD_SYNC_ACTION_URL = 1,
    FWD_SYNC_FEATURE_CODE = 2,
    FWD_SYNC_FEATURE_SYNC = 4,
    FWD_SYNC_ALL = 255,
};

// Line ids of forward and DND: 0 to 5; this id stands for all of them.
enum { FWD_ACCOUNT_NUM = 6, FWD_ALL_ACCOUNTS = 0x1111 };

// "Ring times not given" for CFWDData::SetForwardElem.
enum { FWD_RING_TIMES_NONE = INT_MIN };

// On and off code handed to SetForwardElem.
struct Code_Info_s {
    std::string strOnCode;
    std::string strOffCode;
};

// One forward kind of the phone or of one line.
struct FWDElem {
    int iOn = 0;            // non-zero: on (the stores read only 1 back as on)
    std::string strTarget;  // number or URI calls go to
    CCodeInfo objCodeInfo;  // codes sent when the kind is switched on (with the target) or off
    int iRingCount = -1;    // no-answer delay in rings of 6 s; -1 until loaded
};

// Forward data of the phone or of one line.
class CFWDData {
public:
    CFWDData() = default;
    virtual ~CFWDData() = default;

    static bool IsValidFWDType(int type) { return type == 1 || type == 2 || type == 4; }

    // 1 if always is on, + 2 if busy is on, + 4 if no answer is on.
    int GetForwardType() const;
    // The element of kind 1, 2 or 4; null (logged) for any other.
    FWDElem* GetForwardElem(int type) { return GetForwardElemW(type); }
    const FWDElem* GetForwardElem(int type) const { return const_cast<CFWDData*>(this)->GetForwardElemW(type); }
    int GetChangedType() const { return m_iChangedType; }
    int GetRemainType() const { return m_iRemainType; }
    int GetSyncSendTypes() const { return m_iSyncSendTypes; }
    // The reference point: remembers the type set, forgets what changed.
    void RemainFwdType();
    void AddSyncSendTypes(int kinds) { m_iSyncSendTypes |= kinds; }
    void RemoveSyncSendTypes(int kinds) { m_iSyncSendTypes &= ~kinds; }

    // The one way a kind changes. target null, codes null and ring times
    // FWD_RING_TIMES_NONE leave that part alone. Switching a kind on with no
    // target given or stored is refused. True when anything changed (then the
    // kind joins the changed type and every synchronisation kind is pending).
    bool SetForwardElem(int type, int on, const char* target = nullptr, const Code_Info_s* codes = nullptr,
                        int ringTimes = FWD_RING_TIMES_NONE);

    // Sends the asked kinds that are pending (or all asked when forced) for the
    // line; remove clears the sent kinds from the pending ones. 0 for no kinds.
    int SendSyncStatus(int kinds, int account, int force, int remove);
    // Server feature synchronisation of the kinds changed since the reference point.
    void SendFeatureSync(int account);
    // The due on or off code of each kind.
    void SendFeatureCode(int account);
    // The action-URL event of each kind whose state differs from the state
    // last reported by action URL.
    void SendActionURL(int account);
    // The state just reported by action URL becomes the one to compare with.
    void MarkActionURLReported() { m_iReportedType = GetForwardType(); }

private:
    FWDElem* GetForwardElemW(int type);

    int m_iChangedType = 0;
    int m_iRemainType = 0;
    int m_iSyncSendTypes = 0;
    FWDElem m_elemAlways;
    FWDElem m_elemBusy;
    FWDElem m_elemNoAnswer;
    int m_iReportedType = 0;  // type set last reported by action URL
};

// DND data of the phone or of one line.
class CDNDData {
public:
    CDNDData() = default;
    virtual ~CDNDData() = default;

    // Null codes leave them alone. Returns (and keeps) whether anything changed.
    int SetDNDData(int on, const char* onCode = nullptr, const char* offCode = nullptr);
    int IsOn() const { return m_iOn; }
    int GetChanged() const { return m_iChanged; }
    CCodeInfo& GetCodeInfo() { return m_objCodeInfo; }
    const CCodeInfo& GetCodeInfo() const { return m_objCodeInfo; }
    int GetSyncSendTypes() const { return m_iSyncSendTypes; }
    void AddSyncSendTypes(int kinds) { m_iSyncSendTypes |= kinds; }
    void RemoveSyncSendTypes(int kinds) { m_iSyncSendTypes &= ~kinds; }

    int SendSyncStatus(int kinds, int account, int force, int remove);
    void SendFeatureSync(int account);
    void SendFeatureCode(int account);
    void SendActionURL(int account);

private:
    int m_iOn = 0;
    int m_iChanged = 0;
    CCodeInfo m_objCodeInfo;
    int m_iSyncSendTypes = 0;
};

// Which forward kinds of a line the server controls.
struct FWDSyncStat {
    int iCFA = 0;   // always
    int iCFB = 0;   // busy
    int iCFNA = 0;  // no answer
};

// Reads "key=value" out of a text of pairs joined by '&'. A key counts only
// as a whole pair name: at the start of the text or after '&', and followed
// by '=', '&' or the end. out (128 bytes) gets the value up to the next '&',
// cut to 127 characters; it is emptied first and stays empty when no '='
// follows the key. False (out untouched) for null or empty arguments or when
// the key does not occur.
bool GetStringValue(const char* text, const char* key, char* out);
// True only when the key is followed by '=' and a decimal integer (out then
// holds it); otherwise out is untouched.
bool GetIntValue(const char* text, const char* key, int& out);

// Logs "Invalid LineId" for an id outside 0..5 (0x1111 accepted when all is
// allowed); true when valid.
bool FwdCheckAccount(int account, bool allowAll, const char* file, int line);
#define FWD_CHECK_ACCOUNT(account, allowAll) FwdCheckAccount((account), (allowAll), __FILE__, __LINE__)
// The lines an id stands for: first..last = 0..count-1 for 0x1111, else the
// line itself. False (logged as above) for an id outside 0..5 and not 0x1111.
bool FwdAccountRange(int account, int count, int& first, int& last, const char* file, int line);
#define FWD_ACCOUNT_RANGE(account, count, first, last) \
    FwdAccountRange((account), (count), (first), (last), __FILE__, __LINE__)

// Calls visit(line, record) for the record(line) of each line first..last;
// 0 when a line has no record (the others are still visited), else 1.
template <typename GetRecord, typename Visit>
int FwdForEachRecord(int first, int last, GetRecord record, Visit visit)
{
    int result = 1;
    for (int a = first; a <= last; ++a) {
        auto* data = record(a);
        if (data == nullptr) {
            result = 0;
            continue;
        }
        visit(a, *data);
    }
    return result;
}
// Logs "Unexpected NULL pointer".
void FwdLogNullPointer(const char* file, int line);
#define FWD_LOG_NULL() FwdLogNullPointer(__FILE__, __LINE__)

// Log module of forward and DND.
enum { FWD_LOG_MODULE = 29 };
