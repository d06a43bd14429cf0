// The key manager's part for monitored extensions: the status array of the
// SIP user agent's reports, its delay and longest wait, handing the bytes to
// the keys, and the resets on network or line loss.
#include <cstring>

#include "Account/AccountManager.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyBLFStatus.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyBLFList.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "qel/trace.h"

namespace {
const int kLog = 27;
// An accepted report sets this delay again, while the longest wait is set only when its flag is 0.
// With reports coming every 200 ms, the 300 ms delay starts anew with each one, but the 1000 ms
// wait set by the first is left alone.
const unsigned int kDelayMs = 300;
const unsigned int kMaxWaitMs = 1000;
}  // namespace

// Ranks a state for Adjust: the lower the number, the more it matters. A code outside the list
// gets 10 and so loses to the listed states.
int GetStatusLevel(char code)
{
    switch (code) {
    case CN_BLF_STATUS_TALKING:
        return 0;
    case CN_BLF_STATUS_RINGING:
    case CN_BLF_STATUS_CALLOUT:
        return 1;
    case CN_BLF_STATUS_PARKED:
        return 2;
    case CN_BLF_STATUS_IDLE:
        return 3;
    case CN_BLF_STATUS_UNKOWN:
        return 4;
    default:
        return 10;
    }
}

// Keeps in best the more important of two states. The comparison is strict, so on equal rank the
// earlier one stays: with best ringing (1), a call-out (1) changes nothing, while talking (0)
// replaces it.
void Adjust(char code, char& best)
{
    if (GetStatusLevel(code) < GetStatusLevel(best)) {
        best = code;
    }
}

// Only stores the report and arms the timers; no key is touched here, so a burst of reports need
// not redraw the keys once per report.
void CDssKeyManager::ProcessRemoteStatus(QEL_MsgQueueHelper::msgObject& msg)
{
    const void* data = msg.GetExtraData();
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return;
    }
    // A short report is dropped whole, so the array does not end up as a mix of new and old
    // states. Of a longer one, only the first DSSKEY_ABSOLUTE_COUNT bytes are taken.
    if (size < DSSKEY_ABSOLUTE_COUNT) {
        app_log(kLog, APP_LOG_INFO, "ProcessRemoteStatus: data size[%d] < [%d]\n", size, DSSKEY_ABSOLUTE_COUNT);
        return;
    }
    memcpy(arrRemoteStatus, data, DSSKEY_ABSOLUTE_COUNT);
    bStatusDelayTimer = 1;
    // The address of the flag serves as the timer id, so it cannot clash with the id of another
    // member.
    timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&bStatusDelayTimer), kDelayMs);
    if (bStatusMaxWaitTimer == 0) {
        bStatusMaxWaitTimer = 1;
        timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&bStatusMaxWaitTimer), kMaxWaitMs);
    }
}

// The array holds the line keys first, then one block of DSSKEY_EXP_KEY_COUNT bytes per expansion
// module, in the order of their indexes.
void CDssKeyManager::UpdateRemoteStatus()
{
    const unsigned char* s = arrRemoteStatus;
    app_log(kLog, APP_LOG_INFO, "DSSKEY: RemoteStatus:{%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d}\n", s[0], s[1],
            s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15]);
    CDssKeyModule* lineKeys = GetDssKeyModule(DMT_LINEKEY_MODULE, -1);
    int count = lineKeys != nullptr ? lineKeys->GetAllDsskeyNum() : 0;
    if (count > DSSKEY_ABSOLUTE_COUNT) {
        app_log(kLog, APP_LOG_ERR, "UpdateRemoteStatus: LinekeyModle Num error!\n");
        count = DSSKEY_ABSOLUTE_COUNT;
    }
    UpdateRemoteStatusByModule(lineKeys, arrRemoteStatus, count);
    const int modules = GetEXPHelperInstance()->GetEXPModuleNum();
    for (int m = 0; m < modules; ++m) {
        CDssKeyModule* module = GetDssKeyModule(CEXPHelper::GetCurrentEXPType(), m);
        if (module == nullptr) {
            // The first missing module ends the loop, so modules with higher indexes get no states
            // in this pass.
            break;
        }
        // Module 0 starts right after the line keys and module 1 one block later. The room left
        // caps the count: with 10 bytes left, a module of 40 keys gets 10, and with none left it
        // is skipped.
        const int offset = DSSKEY_LINEKEY_COUNT + DSSKEY_EXP_KEY_COUNT * m;
        const int room = offset < DSSKEY_ABSOLUTE_COUNT ? DSSKEY_ABSOLUTE_COUNT - offset : 0;
        count = module->GetAllDsskeyNum();
        if (count > room) {
            count = room;
            app_log(kLog, APP_LOG_ERR, "UpdateRemoteStatus: ExpModle Num error[%d][%d]!\n", count, offset);
        }
        if (count > 0) {
            UpdateRemoteStatusByModule(module, arrRemoteStatus + offset, count);
        }
    }
}

void CDssKeyManager::UpdateRemoteStatusByModule(CDssKeyModule* module, const unsigned char* data, int count)
{
    if (module == nullptr || data == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Creates the key object if it does not exist yet. The cast gives null for a missing key
        // and for one not bound to a session, and both are passed over.
        CDssKeyBindSession* key = dynamic_cast<CDssKeyBindSession*>(module->GetDSSKey(i, true));
        if (key == nullptr || key->GetDsskeyType() == DT_BLFLIST) {
            continue;
        }
        key->UpdateRemoteStatus(static_cast<char>(data[i]));
    }
}

void CDssKeyManager::ReSetRemoteStatus(bool)
{
    // The stored array is reset together with the keys; otherwise the next UpdateRemoteStatus
    // would bring the old states back.
    memset(arrRemoteStatus, CN_BLF_STATUS_UNKOWN, sizeof arrRemoteStatus);
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        CDssKeyModule* module = entry.second;
        if (module == nullptr) {
            continue;
        }
        const int count = module->GetAllDsskeyNum();
        for (int i = 0; i < count; ++i) {
            // Takes only key objects that already exist; unlike the hand-over above, a reset
            // creates none.
            CDssKey* key = module->GetDSSKey(i, false);
            if (key == nullptr || !key->IsStatusCtrlByRemote()) {
                continue;
            }
            if (key->GetDsskeyType() == DT_BLFLIST) {
                CDssKeyBLFList* entryKey = dynamic_cast<CDssKeyBLFList*>(key);
                if (entryKey != nullptr) {
                    entryKey->ResetDsskeyInfo();
                }
                continue;
            }
            key->UpdateRemoteStatus(static_cast<char>(CN_BLF_STATUS_UNKOWN));
        }
    }
}

void CDssKeyManager::ResetRemoteStatusByAccount(int accountId)
{
    if (accountId < 0 || accountId >= CAccountManager::GetInstance()->GetAccountNum(true)) {
        return;
    }
    for (std::map<int, CDssKeyModule*>::value_type& entry : mapModule) {
        CDssKeyModule* module = entry.second;
        if (module == nullptr) {
            continue;
        }
        const int count = module->GetAllDsskeyNum();
        for (int i = 0; i < count; ++i) {
            CDssKeyBindSession* key = dynamic_cast<CDssKeyBindSession*>(module->GetDSSKey(i, true));
            // Only shared-line keys of this account are reset, with their own unknown code. The
            // status array stays as it is.
            if (key != nullptr && key->IsStatusCtrlByRemote() && key->GetDsskeyType() == DT_SHARELINE &&
                key->GetRealAccount() == accountId) {
                key->UpdateRemoteStatus(static_cast<char>(BLF_STATUS_SCA_UNKNOWN));
            }
        }
    }
}
