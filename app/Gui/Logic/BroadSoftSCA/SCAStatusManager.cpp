/*
 * Keeps what is known about one line's appearances and turns it into key lights. States sit in an
 * array that grows in blocks of 25, with appearance 1 at position 0; a separate list holds the
 * entries for the menu, and another holds incoming-call records. InitBSSCAManager sets the line
 * number that the session, account and light lookups depend on, so it comes before them.
 * UpDateLightInfo then reads the states: with calls on this phone it lights the key of each call,
 * otherwise one free line key shows the most urgent state.
 */
#include "BroadSoftSCA/SCAStatusManager.h"

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "BroadSoftSCA/sca_log.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Session/SingleSession.h"

namespace {

CAccount* LineById(int line)
{
    return CAccountManager::GetInstance()->GetAccountByAccountId(line);
}

}  // namespace

CSCAStatusManager::CSCAStatusManager()
    : m_iLineId(-1), m_iAppearanceNum(0), m_bHasArray(false), m_pListCallIn(nullptr),
      m_eCurrentStatus(SCA_STATUS_UNKNOWN)
{
}

CSCAStatusManager::~CSCAStatusManager()
{
    ClearStatusArray();
    ClearList();
    ClearCallInList();
}

void CSCAStatusManager::InitBSSCAManager(int line)
{
    m_iLineId = line;
    ClearStatusArray();
    AllocArray();
    ClearList();
    ClearCallInList();
}

void CSCAStatusManager::AllocArray()
{
    // The first block is unknown while later blocks are idle. GetFirstFreeIndex relies on this: an
    // unknown appearance 1 means that no state has been set for it yet.
    m_peAppearanceStatus.assign(kScaArrayStep, SCA_STATUS_UNKNOWN);
    m_iAppearanceNum = kScaArrayStep;
    m_bHasArray = true;
}

bool CSCAStatusManager::ReAllocArray()
{
    // Tests the size after growth: 225 may grow to 250, but 250 would become 275 and is refused.
    if (!m_bHasArray || m_iAppearanceNum + kScaArrayStep > kMaxAppearances) {
        return false;
    }
    m_iAppearanceNum += kScaArrayStep;
    // Existing states keep their places; the idle value fills just the new positions.
    m_peAppearanceStatus.resize(m_iAppearanceNum, SCA_STATUS_IDLE);
    return true;
}

void CSCAStatusManager::ClearStatusArray()
{
    m_peAppearanceStatus.clear();
    m_iAppearanceNum = 0;
    m_bHasArray = false;
}

void CSCAStatusManager::SetAllSameStatus(int* array, int state, int count)
{
    for (int i = 0; array != nullptr && i < count; ++i) {
        array[i] = state;
    }
}

void CSCAStatusManager::SetStatus2Array(int index, int state)
{
    SCA_INFO("CSCAStatusManager::SetStatus2Array index(%d) m_iAppearanceNum(%d)\n", index, m_iAppearanceNum);
    if (index < 1 || index > kMaxAppearances) {
        return;
    }
    if (!m_bHasArray) {
        AllocArray();
    }
    // Index 60 grows the array from 25 to 50 to 75, then writes position 59. The limit is a
    // multiple of the step, so each index accepted above can be reached.
    while (m_iAppearanceNum < index) {
        if (!ReAllocArray()) {
            return;
        }
    }
    m_peAppearanceStatus[index - 1] = state;
}

int CSCAStatusManager::GetStatusByIndex(int index)
{
    PrintAppearance();
    SCA_INFO("CSCAStatusManager::GetStatusByIndex(%d) m_iAppearanceNum(%d)\n", index, m_iAppearanceNum);
    if (!m_bHasArray || index < 1 || index > m_iAppearanceNum) {
        return SCA_STATUS_UNKNOWN;
    }
    return m_peAppearanceStatus[index - 1];
}

void CSCAStatusManager::SetFreeIndex(int index)
{
    // An index outside the array, such as the 0 of a call without an appearance, is ignored.
    if (m_bHasArray && index >= 1 && index <= m_iAppearanceNum) {
        m_peAppearanceStatus[index - 1] = SCA_STATUS_IDLE;
    }
}

int CSCAStatusManager::GetFirstFreeIndex()
{
    PrintAppearance();
    // Reading position 0 is valid because the flag is set only together with a block of 25.
    if (!m_bHasArray || m_peAppearanceStatus[0] == SCA_STATUS_UNKNOWN) {
        return 0;
    }
    for (int i = 0; i < m_iAppearanceNum; ++i) {
        if (m_peAppearanceStatus[i] == SCA_STATUS_IDLE) {
            return i + 1;
        }
    }
    // Taken before the array grows: with 25 busy appearances the answer is 26, the first of the
    // new idle ones. The appearance isn't marked as used, so a second call returns the same one
    // until its state changes.
    const int first = m_iAppearanceNum + 1;
    return ReAllocArray() ? first : 0;
}

int CSCAStatusManager::GetStatusPriority(int state)
{
    // A smaller number is more urgent. Idle, unknown and unlisted states share 1000, so they lose
    // to all the others.
    switch (state) {
    case SCA_STATUS_SEIZED: return 1;
    case SCA_STATUS_ALERTING: return 2;
    case SCA_STATUS_BRIDGE_ACTIVE: return 3;
    case SCA_STATUS_BRIDGE_HELD: return 4;
    case SCA_STATUS_HELD_PRIVATE: return 5;
    case SCA_STATUS_HELD: return 6;
    case SCA_STATUS_ACTIVE: return 7;
    case SCA_STATUS_PROGRESSING: return 8;
    default: return 1000;
    }
}

int CSCAStatusManager::GetHighSCAStatus() const
{
    int best = SCA_STATUS_IDLE;
    for (int i = 0; i < m_iAppearanceNum; ++i) {
        // With active (7) and alerting (2) the result is alerting. The strict comparison keeps the
        // first of equals, and idle remains when no appearance is in use.
        if (GetStatusPriority(m_peAppearanceStatus[i]) < GetStatusPriority(best)) {
            best = m_peAppearanceStatus[i];
        }
    }
    return best;
}

int CSCAStatusManager::GetHighSCAStatusInPhone() const
{
    // Starts at unknown, not idle, so a phone without a matching call gets a state whose light is
    // 0.
    int best = SCA_STATUS_UNKNOWN;
    if (LineById(m_iLineId) == nullptr) {
        return best;
    }
    for (CBaseSession* session : CSessionManager::GetInstance().GetSessionList()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(session);
        CCallInfo* call = single != nullptr ? single->GetCallInfo() : nullptr;
        if (call == nullptr || call->m_pSipAccount == nullptr || call->m_pSipAccount->GetAccountId() != m_iLineId) {
            continue;
        }
        const int index = call->m_iBLAIndex;
        // Reads the shared state of the appearance that the call occupies; calls without an
        // appearance in the array don't count.
        if (index >= 1 && index <= m_iAppearanceNum &&
            GetStatusPriority(m_peAppearanceStatus[index - 1]) < GetStatusPriority(best)) {
            best = m_peAppearanceStatus[index - 1];
        }
    }
    return best;
}

int CSCAStatusManager::GetLightTypeByStatus(bool, int state) const
{
    switch (state) {
    case SCA_STATUS_SEIZED:
    case SCA_STATUS_PROGRESSING:
    case SCA_STATUS_ACTIVE:
    case SCA_STATUS_BRIDGE_ACTIVE: return 2;
    case SCA_STATUS_ALERTING: return 5;
    case SCA_STATUS_HELD: return 7;
    case SCA_STATUS_BRIDGE_HELD: return 15;
    case SCA_STATUS_HELD_PRIVATE: {
        // A private hold by one of this phone's calls gives 7. Otherwise the light follows this
        // phone's own most urgent state: active gives 2, no call gives 0. The inner call goes no
        // deeper, since own isn't a private hold there.
        if (GetSessionBySCAStatus(SCA_STATUS_HELD_PRIVATE) != nullptr) {
            return 7;
        }
        const int own = GetHighSCAStatusInPhone();
        return own == SCA_STATUS_HELD_PRIVATE ? 7 : GetLightTypeByStatus(false, own);
    }
    default: return 0;
    }
}

void CSCAStatusManager::LightCtrlSCADsskey(CDssKeyLine* key, int state) const
{
    // Lets callers pass a failed key lookup straight in.
    if (key == nullptr) {
        return;
    }
    key->LightCtrl(GetLightTypeByStatus(false, state), state == SCA_STATUS_ALERTING);
    key->SetLightStatus(state, true);
}

bool CSCAStatusManager::IsSessionExistBySCAAccount() const
{
    for (int i = 1; i <= m_iAppearanceNum; ++i) {
        if (CSessionManager::GetInstance().GetSessionByBLAIndex(m_iLineId, i) != nullptr) {
            return true;
        }
    }
    return false;
}

void CSCAStatusManager::UpDateLightInfo()
{
    CAccount* line = LineById(m_iLineId);
    if (line == nullptr) {
        SCA_INFO("[SCA]: Can't get account object by lineID[%d]\n", m_iLineId);
        return;
    }
    CDssKeyManager* keys = GetDsskeyManagerInstance();
    if (IsSessionExistBySCAAccount()) {
        // While this phone has calls, their states belong on the keys bound to them, so the free
        // line key is set to unknown, which has light 0.
        LightCtrlSCADsskey(keys->GetUnboundLineDsskey(line), SCA_STATUS_UNKNOWN);
        for (int i = 1; i <= m_iAppearanceNum; ++i) {
            CSingleSession* session = CSessionManager::GetInstance().GetSessionByBLAIndex(m_iLineId, i);
            if (session == nullptr) {
                continue;
            }
            CDssKeyBindSession* bound = CDsskeyBindManager::GetInstance().GetDsskeyBySession(session, true);
            // A session without a key of its own uses the key of its host session. If that is
            // missing too, the cast below gives null and no light changes.
            if (bound == nullptr) {
                SCA_INFO("[SCA] Can't get dsskey by session. Try to get from host session ...\n");
                bound = CDsskeyBindManager::GetInstance().GetHostDsskeyBySession(session);
            }
            CDssKeyLine* key = dynamic_cast<CDssKeyLine*>(bound);
            SCA_INFO("[SCA] Update SCA dsskey status when session exist. DssKey[%p] Status[%d]\n",
                     static_cast<void*>(key), m_peAppearanceStatus[i - 1]);
            LightCtrlSCADsskey(key, m_peAppearanceStatus[i - 1]);
        }
        return;
    }
    CDssKeyLine* freeKey = keys->GetUnboundLineDsskey(line);
    if (freeKey == nullptr) {
        return;
    }
    const int high = GetHighSCAStatus();
    SCA_INFO("[SCA]: GetHighSCAStatus [%d]\n", high);
    // Stored on this path alone: while this phone has calls or no free key, GetCurrentSCAStatus
    // keeps the earlier value.
    m_eCurrentStatus = high;
    LightCtrlSCADsskey(freeKey, high);
}

CSingleSession* CSCAStatusManager::GetSessionBySCAStatus(int state) const
{
    for (int i = 1; i <= m_iAppearanceNum; ++i) {
        if (m_peAppearanceStatus[i - 1] != state) {
            continue;
        }
        CSingleSession* session = CSessionManager::GetInstance().GetSessionByBLAIndex(m_iLineId, i);
        // An appearance in the wanted state may have no session on this phone, so the search goes
        // on to the next one.
        if (session != nullptr) {
            return session;
        }
    }
    return nullptr;
}

void CSCAStatusManager::Add2List(const SCA_Info& info)
{
    // The list owns this copy until ClearList deletes it; the caller's object can go away.
    m_listInfo.push_back(new SCA_Info(info));
}

void CSCAStatusManager::ClearList()
{
    for (SCA_Info* info : m_listInfo) {
        delete info;
    }
    m_listInfo.clear();
}

bool CSCAStatusManager::BeAddStatus2List(int state)
{
    // Relies on the order of the enum: 7 to 12 covers alerting, active, both holds and both bridge
    // states, and leaves out idle, seized, progressing and unknown.
    return state >= SCA_STATUS_ALERTING && state <= SCA_STATUS_BRIDGE_HELD;
}

bool CSCAStatusManager::BeShowSharedCalls() const
{
    for (const SCA_Info* info : m_listInfo) {
        // One entry that isn't privately held is enough; an empty list gives false.
        if (info->eStatus != SCA_STATUS_HELD_PRIVATE) {
            return true;
        }
    }
    return false;
}

const SCA_Info* CSCAStatusManager::GetFirstInfoByStatus(int state) const
{
    for (const SCA_Info* info : m_listInfo) {
        if (info->eStatus == state) {
            return info;
        }
    }
    return nullptr;
}

const SCA_Info* CSCAStatusManager::GetScaInfoByIndex(int index) const
{
    if (index < 1) {
        return nullptr;
    }
    for (const SCA_Info* info : m_listInfo) {
        if (info->iIndex == index) {
            return info;
        }
    }
    return nullptr;
}

void CSCAStatusManager::PrintAppearance() const
{
    for (int i = 0; i < m_iAppearanceNum; ++i) {
        SCA_INFO("m_peAppearanceStatus[%d] = [%d]\n", i, m_peAppearanceStatus[i]);
    }
}

void CSCAStatusManager::AddCallInInfo(int index, const std::string& displayName, const std::string& uri)
{
    if (index <= 0 || uri.empty()) {
        return;
    }
    if (m_pListCallIn == nullptr) {
        m_pListCallIn = new ScaCallInList();
    }
    SCA_CallIn_Info* record = nullptr;
    // Keeps one record per appearance: a second call for the same index replaces the name and URI,
    // even with an empty name.
    for (SCA_CallIn_Info* info : *m_pListCallIn) {
        if (info->iIndex == index) {
            record = info;
            break;
        }
    }
    if (record == nullptr) {
        record = new SCA_CallIn_Info();
        record->iIndex = index;
        m_pListCallIn->push_back(record);
    }
    record->strDisplayName = displayName;
    record->strURI = uri;
}

SCA_CallIn_Info* CSCAStatusManager::GetCallInInfoByIndex(int index, bool take)
{
    if (index <= 0 || m_pListCallIn == nullptr || m_pListCallIn->empty()) {
        return nullptr;
    }
    for (ScaCallInList::iterator it = m_pListCallIn->begin(); it != m_pListCallIn->end(); ++it) {
        SCA_CallIn_Info* info = *it;
        if (info->iIndex == index) {
            // The pointer was read before the erase, which makes the iterator unusable; returning
            // right away ends the loop as well.
            if (take) {
                m_pListCallIn->erase(it);
            }
            return info;
        }
    }
    return nullptr;
}

void CSCAStatusManager::UpDateCallInList()
{
    if (m_pListCallIn == nullptr) {
        return;
    }
    // With nothing listed no record can match, so all of them go.
    if (m_listInfo.empty()) {
        ClearCallInList();
        return;
    }
    ScaCallInList* kept = new ScaCallInList();
    for (SCA_CallIn_Info* info : *m_pListCallIn) {
        // Surviving records move by pointer to the new list, so the old list is deleted without
        // deleting them. Records whose appearance left the list are freed here.
        if (GetScaInfoByIndex(info->iIndex) != nullptr) {
            kept->push_back(info);
        } else {
            delete info;
        }
    }
    m_pListCallIn->clear();
    delete m_pListCallIn;
    m_pListCallIn = kept;
}

void CSCAStatusManager::ClearCallInList()
{
    if (m_pListCallIn == nullptr) {
        return;
    }
    for (SCA_CallIn_Info* info : *m_pListCallIn) {
        delete info;
    }
    delete m_pListCallIn;
    // Null marks "no list": the next AddCallInInfo makes a new one, and a second clear does
    // nothing.
    m_pListCallIn = nullptr;
}

void CSCAStatusManager::ProcessCallParkNotif(bool on)
{
    app_log(SCA_PARK_LOG_MODULE, APP_LOG_INFO, "ProcessCallParkNotif[%d]\n", on ? 1 : 0);
    // A line whose account is gone has its notice logged but not passed to the keys.
    if (LineById(m_iLineId) != nullptr) {
        dsskey_ProcessCallParkNotif(m_iLineId, on);
    }
}
