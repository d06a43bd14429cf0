// Forward and DND records, and the key=value readers.
#include "FWD_DND/FWDData.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "qel/trace.h"

namespace {

// Holds the forward and DND records and the helpers that the forward and DND code share: line
// checks, null logging, readers for key=value text and the table of configuration names. The
// setters compare new values with the stored ones and note what changed and which sync kinds are
// now pending; saving and sending rely on those notes. The readers work on pairs joined by '&' and
// copy the text as it stands, without decoding.
const char* BaseName(const char* file)
{
    const char* slash = file != nullptr ? strrchr(file, '/') : nullptr;
    return slash != nullptr ? slash + 1 : (file != nullptr ? file : "");
}

// First place where key stands as a whole pair name; null when none.
const char* FindKey(const char* text, const char* key)
{
    const size_t length = strlen(key);
    // In "icon=1&on=0" the key "on" is first found inside "icon" and passed over, as no '&' stands
    // before it; the second hit counts. The key must not be empty, or the search could step past
    // the end of the text; both readers check that first.
    for (const char* p = strstr(text, key); p != nullptr; p = strstr(p + 1, key)) {
        const bool starts = p == text || p[-1] == '&';
        const char next = p[length];
        if (starts && (next == '=' || next == '&' || next == '\0')) {
            return p;
        }
    }
    return nullptr;
}

}  // namespace

bool FwdCheckAccount(int account, bool allowAll, const char* file, int line)
{
    // With allowAll the value 0x1111 passes although it is no index, so a caller that allows it
    // must not use the number to reach into an array.
    if ((account >= 0 && account < FWD_ACCOUNT_NUM) || (allowAll && account == FWD_ALL_ACCOUNTS)) {
        return true;
    }
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Invalid LineId [%d], NUM[%d]! File:[%s] Line:[%d]\n", account,
            FWD_ACCOUNT_NUM, BaseName(file), line);
    return false;
}

bool FwdAccountRange(int account, int count, int& first, int& last, const char* file, int line)
{
    if (!FwdCheckAccount(account, true, file, line)) {
        return false;
    }
    first = account == FWD_ALL_ACCOUNTS ? 0 : account;
    last = account == FWD_ALL_ACCOUNTS ? count - 1 : account;
    return true;
}

void FwdLogNullPointer(const char* file, int line)
{
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Unexpected NULL pointer ! File:[%s] Line:[%d]\n", BaseName(file), line);
}

// ---------------------------------------------------------------- CFWDData

int CFWDData::GetForwardType() const
{
    int set = 0;
    if (m_elemAlways.iOn != 0) {
        set |= FWD_TYPE_ALWAYS;
    }
    if (m_elemBusy.iOn != 0) {
        set |= FWD_TYPE_BUSY;
    }
    if (m_elemNoAnswer.iOn != 0) {
        set |= FWD_TYPE_NO_ANSWER;
    }
    return set;
}

FWDElem* CFWDData::GetForwardElemW(int type)
{
    // Takes one kind, not a set: busy and no answer combined match no case and give null. The
    // pointer leads into this record and lives as long as it does.
    switch (type) {
    case FWD_TYPE_ALWAYS:
        return &m_elemAlways;
    case FWD_TYPE_BUSY:
        return &m_elemBusy;
    case FWD_TYPE_NO_ANSWER:
        return &m_elemNoAnswer;
    default:
        app_log(FWD_LOG_MODULE, APP_LOG_WARNING, "Error!! Invalid Forward Type [%d] !\n", type);
        return nullptr;
    }
}

void CFWDData::RemainFwdType()
{
    // Call this before a batch of changes: it keeps the set that is on now and starts an empty
    // changed set. Pending sync kinds are not touched.
    m_iRemainType = GetForwardType();
    m_iChangedType = 0;
}

bool CFWDData::SetForwardElem(int type, int on, const char* target, const Code_Info_s* codes, int ringTimes)
{
    if (!IsValidFWDType(type)) {
        return false;
    }
    FWDElem* elem = GetForwardElemW(type);
    bool changed = false;
    if (on != elem->iOn) {
        // A kind can't come on without a target, given or stored. The return comes before the
        // first assignment, so a refused call leaves target, codes and ring count alone too.
        if (on == 1 && (target == nullptr || *target == '\0') && elem->strTarget.empty()) {
            app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Warning! Try to enable no target forward !\n");
            return false;
        }
        elem->iOn = on;
        elem->objCodeInfo.SetSendFlag(on);
        changed = true;
    }
    // A null target keeps the stored one, while an empty string replaces it.
    if (target != nullptr && elem->strTarget != target) {
        elem->strTarget = target;
        elem->objCodeInfo.SetSendFlag(1);
        changed = true;
    }
    if (codes != nullptr) {
        // Both setters run into their own variables; joined directly by ||, a changed on code
        // would keep the off code from being stored.
        const bool onChanged = elem->objCodeInfo.SetOnCode(codes->strOnCode.c_str());
        const bool offChanged = elem->objCodeInfo.SetOffCode(codes->strOffCode.c_str());
        changed = changed || onChanged || offChanged;
    }
    // A ring count passed for always or busy is ignored and does not count as a change.
    if (type == FWD_TYPE_NO_ANSWER && ringTimes != FWD_RING_TIMES_NONE && ringTimes != elem->iRingCount) {
        elem->iRingCount = ringTimes;
        changed = true;
    }
    if (changed) {
        // Adds to the set, so several calls can be saved together. Every change makes all sync
        // kinds pending, even one that touches only a code.
        m_iChangedType |= type;
        m_iSyncSendTypes |= FWD_SYNC_ALL;
    }
    return changed;
}

// ---------------------------------------------------------------- CDNDData

int CDNDData::SetDNDData(int on, const char* onCode, const char* offCode)
{
    int changed = 0;
    if (on != m_iOn) {
        m_iOn = on;
        m_objCodeInfo.SetSendFlag(on);
        changed = 1;
        // Switching makes every sync kind pending, whereas new codes alone only add the feature
        // code kind further down.
        m_iSyncSendTypes |= FWD_SYNC_ALL;
    }
    const bool onChanged = m_objCodeInfo.SetOnCode(onCode);
    const bool offChanged = m_objCodeInfo.SetOffCode(offCode);
    if (onChanged || offChanged) {
        changed = 1;
    }
    if (changed != 0) {
        m_iSyncSendTypes |= FWD_SYNC_FEATURE_CODE;
    }
    // Tells of the latest call only: repeating the same values sets it back to 0, unlike the
    // forward record, which gathers its changes.
    m_iChanged = changed;
    return changed;
}

// ---------------------------------------------------------------- text readers

bool GetStringValue(const char* text, const char* key, char* out)
{
    if (text == nullptr || key == nullptr || out == nullptr || *key == '\0') {
        return false;
    }
    const char* at = FindKey(text, key);
    if (at == nullptr) {
        return false;
    }
    out[0] = '\0';
    const char* value = at + strlen(key);
    // A key without '=' counts as present with an empty value: "a&b=1" gives true and "" for a.
    if (*value != '=') {
        return true;
    }
    ++value;
    size_t n = 0;
    // out must have room for 128 characters, 127 and the terminator; a longer value is cut without
    // notice. When the key is not found, out stays as it was.
    while (value[n] != '\0' && value[n] != '&' && n < 127) {
        out[n] = value[n];
        ++n;
    }
    out[n] = '\0';
    return true;
}

bool GetIntValue(const char* text, const char* key, int& out)
{
    if (text == nullptr || key == nullptr || *key == '\0') {
        return false;
    }
    const char* at = FindKey(text, key);
    if (at == nullptr) {
        return false;
    }
    const char* value = at + strlen(key);
    // Unlike the string reader, a key without '=' is a failure here, and out keeps its value on
    // each failure.
    if (*value != '=') {
        return false;
    }
    ++value;
    const char* digits = value;
    if (*digits == '-' || *digits == '+') {
        ++digits;
    }
    // strtol would skip leading blanks and return 0 for plain text, so a digit is required first:
    // " 5", "-" and "abc" fail. Text after the digits is accepted, and "12&b=3" gives 12.
    if (!isdigit(static_cast<unsigned char>(*digits))) {
        return false;
    }
    char* end = nullptr;
    const long number = strtol(value, &end, 10);
    // Where long has 64 bits, 3000000000 is refused here and not cut down by the cast.
    if (number < INT_MIN || number > INT_MAX) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

const FwdGlobalKeys* FwdGlobalKeysOf(int type)
{
    // The tables are static, so the returned pointer stays valid and must not be freed. A set of
    // several kinds has no entry and gives null.
    static const FwdGlobalKeys always = {"AlwaysForwardSwitch", "AlwaysForwardTarget", "AlwaysForwardOnCode",
                                         "AlwaysForwardOffCode"};
    static const FwdGlobalKeys busy = {"BusyForwardSwitch", "BusyForwardTarget", "BusyForwardOnCode",
                                       "BusyForwardOffCode"};
    static const FwdGlobalKeys noAnswer = {"NoAnswerForwardSwitch", "NoAnswerForwardTarget",
                                           "NoAnswerForwardOnCode", "NoAnswerForwardOffCode"};
    switch (type) {
    case FWD_TYPE_ALWAYS:
        return &always;
    case FWD_TYPE_BUSY:
        return &busy;
    case FWD_TYPE_NO_ANSWER:
        return &noAnswer;
    default:
        return nullptr;
    }
}
