// Reporting forward and DND changes outward: server feature synchronisation
// (kind 4), feature access codes (kind 2) and action-URL events (kind 1).
#include "FWD_DND/FWDSync.h"

#include <string>

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "ActionUR/actionur_api.h"
#include "CommonUnits/commonunits_featuresync.h"
#include "DssKey/dsskey_api.h"
#include "FWD_DND/FWDData.h"
#include "qel/trace.h"

namespace {

// Fixes the order of reports within each synchronisation kind. The values also serve as bits
// tested against the changed and reported type sets.
const int kForwardTypes[] = {FWD_TYPE_ALWAYS, FWD_TYPE_BUSY, FWD_TYPE_NO_ANSWER};

// These numbers are handed to the action-URL module unchanged, so renumbering would raise
// different events. Each close event is its open event plus 1.
enum {
    kEventOpenDnd = 18,
    kEventCloseDnd = 19,
    kEventOpenAlways = 20,
    kEventCloseAlways = 21,
    kEventOpenBusy = 22,
    kEventCloseBusy = 23,
    kEventOpenNoAnswer = 24,
    kEventCloseNoAnswer = 25,
};

int EventOf(int type, bool on)
{
    switch (type) {
    case FWD_TYPE_ALWAYS:
        return on ? kEventOpenAlways : kEventCloseAlways;
    case FWD_TYPE_BUSY:
        return on ? kEventOpenBusy : kEventCloseBusy;
    // Takes in every value other than 1 and 2; the caller passes only entries of kForwardTypes, so
    // here it means no answer.
    default:
        return on ? kEventOpenNoAnswer : kEventCloseNoAnswer;
    }
}

// The line's part of an action-URL record; empty without such a line.
ActionUrlData AccountUrlData(int account)
{
    ActionUrlData data;
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(account);
    if (line != nullptr) {
        const std::string user = line->GetUserName();
        const std::string server = line->GetServerName();
        // User 100 on server pbx gives "sip:100@pbx".
        data.m_strActiveUrl = "sip:" + user + "@" + server;
        data.m_strActiveUser = user;
        data.m_strActiveHost = server;
    }
    return data;
}

// With all kinds asked and only bit 1 pending, just the action URL is due; force makes all three
// due. Force does not add a kind that was not asked for.
bool Due(int kind, int kinds, int pending, int force)
{
    return (kinds & kind) != 0 && ((pending & kind) != 0 || force != 0);
}

// After the action-URL event went out and was cleared from what is pending.
void ActionURLCleared(CFWDData& data)
{
    data.MarkActionURLReported();
}

// DND keeps no last reported state. This empty overload lets SendDueKinds serve both record types.
void ActionURLCleared(CDNDData& /*data*/) {}

// The asked kinds that are pending (or all asked when forced), in the order
// feature sync, feature code, action URL; remove clears each one sent.
template <typename Data>
int SendDueKinds(Data& data, int kinds, int account, int force, int remove)
{
    // Returns 1 for any non-zero request, even if nothing was due.
    if (kinds == 0) {
        return 0;
    }
    if (Due(FWD_SYNC_FEATURE_SYNC, kinds, data.GetSyncSendTypes(), force)) {
        data.SendFeatureSync(account);
        // With remove 0 the bit stays pending, so the same record can be sent again for another
        // line.
        if (remove != 0) {
            data.RemoveSyncSendTypes(FWD_SYNC_FEATURE_SYNC);
        }
    }
    if (Due(FWD_SYNC_FEATURE_CODE, kinds, data.GetSyncSendTypes(), force)) {
        data.SendFeatureCode(account);
        if (remove != 0) {
            data.RemoveSyncSendTypes(FWD_SYNC_FEATURE_CODE);
        }
    }
    if (Due(FWD_SYNC_ACTION_URL, kinds, data.GetSyncSendTypes(), force)) {
        data.SendActionURL(account);
        if (remove != 0) {
            data.RemoveSyncSendTypes(FWD_SYNC_ACTION_URL);
            // Tied to remove as well: were the state marked as reported after the first line,
            // SendActionURL would find no difference for the next one and skip its events.
            ActionURLCleared(data);
        }
    }
    return 1;
}

}  // namespace

// ---------------------------------------------------------------- NS_FD_EI

namespace NS_FD_EI {

int AccountNum()
{
    return FWD_ACCOUNT_NUM;
}

int DefaultAccountID()
{
    return acc_GetDefaultAccountID();
}

int SyncToServer(int type, int account, void* data)
{
    return CommonUnits_SyncToServer(type, account, data) ? 1 : 0;
}

void UpdateDNDLight()
{
    dsskey_UpdateDNDLight();
}

void UpdateStatusByDNDChanged(int /*kind*/, int account)
{
    dsskey_UpdateStatusByDNDOrFWDChanged(account);
}

void UpdateDSSKeyStatusByFWDChanged()
{
    dsskey_UpdateStatusByDNDOrFWDChanged(-1);
}

void UpDateDSSKeyCustomFWDLight()
{
    dsskey_UpDataCustomFWDLight();
}

}  // namespace NS_FD_EI

// ---------------------------------------------------------------- CFWDData

int CFWDData::SendSyncStatus(int kinds, int account, int force, int remove)
{
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "CFWDData::SendSyncStatus([%d],[%d],[%d],[%d])[%d]\n", kinds, account,
            force, remove, m_iSyncSendTypes);
    return SendDueKinds(*this, kinds, account, force, remove);
}

// Force does not reach in here: a kind outside the changed type is skipped even on a forced send.
// A changed type of 5 reports always and no answer.
void CFWDData::SendFeatureSync(int account)
{
    for (int type : kForwardTypes) {
        if ((m_iChangedType & type) != 0) {
            // The pointer handed over refers to this local, which lives for one pass of the loop
            // only.
            unsigned kind = static_cast<unsigned>(type);
            NS_FD_EI::SyncToServer(FEATURE_SYNC_FORWARD, account, &kind);
        }
    }
}

// Unlike feature sync, this covers all three kinds whether they changed or not, so one call sends
// the on or off code of each.
void CFWDData::SendFeatureCode(int account)
{
    for (int type : kForwardTypes) {
        // No null check is needed, as kForwardTypes holds only kinds that have an element.
        FWDElem* elem = GetForwardElemW(type);
        if (elem->iOn != 0) {
            CFeatureCode::GetInstance()->SendForwardOnCode(account, elem->objCodeInfo, elem->strTarget);
        } else {
            CFeatureCode::GetInstance()->SendOffCode(account, elem->objCodeInfo);
        }
    }
}

void CFWDData::SendActionURL(int account)
{
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: Send ActionURL for Type [%d] -> [%d])\n", m_iReportedType,
            GetForwardType());
    ActionUrlData data = AccountUrlData(account);
    for (int type : kForwardTypes) {
        const FWDElem* elem = GetForwardElemW(type);
        const bool on = elem->iOn != 0;
        // If always was last reported (1) and now only busy is on, always sends event 21, busy
        // sends 22 and no answer is skipped. A forced send with no difference therefore raises no
        // event.
        if (on == ((m_iReportedType & type) != 0)) {
            continue;
        }
        // The record is reused for each kind, so these fields are set anew on every pass; a delay
        // left over would otherwise show up in another kind's event. Three rings give "18", and a
        // count still at -1 gives an empty text.
        data.m_strTarget = elem->strTarget;
        data.m_strAccountId = std::to_string(account);
        // The no-answer delay in seconds (rings of 6 s), for that kind only.
        data.m_strNoAnswerDelay =
            type == FWD_TYPE_NO_ANSWER && elem->iRingCount >= 0 ? std::to_string(elem->iRingCount * 6) : std::string();
        ActionUR_SendUrlAndData(EventOf(type, on), data);
    }
}

// ---------------------------------------------------------------- CDNDData

int CDNDData::SendSyncStatus(int kinds, int account, int force, int remove)
{
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "CDNDData::SendSyncStatus([%d],[%d],[%d]) [%d]\n", kinds, account, force,
            m_iSyncSendTypes);
    return SendDueKinds(*this, kinds, account, force, remove);
}

void CDNDData::SendFeatureSync(int account)
{
    // DND has no kinds to tell apart, so no data goes along. It is sent whether or not the last
    // SetDNDData changed anything.
    NS_FD_EI::SyncToServer(FEATURE_SYNC_DND, account, nullptr);
}

void CDNDData::SendFeatureCode(int account)
{
    if (m_iOn != 0) {
        CFeatureCode::GetInstance()->SendOnCode(account, m_objCodeInfo);
    } else {
        CFeatureCode::GetInstance()->SendOffCode(account, m_objCodeInfo);
    }
}

// Sends the current state on every call without comparing it with an earlier report, so calling
// twice raises the same event twice.
void CDNDData::SendActionURL(int account)
{
    ActionUrlData data = AccountUrlData(account);
    ActionUR_SendUrlAndData(m_iOn != 0 ? kEventOpenDnd : kEventCloseDnd, data);
}
