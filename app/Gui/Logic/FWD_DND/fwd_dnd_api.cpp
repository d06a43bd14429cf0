// The exported functions of forward and DND.
#include "FWD_DND/fwd_dnd_api.h"

#include <cstdio>

#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/FWDSync.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

CFWDMng* Fwd()
{
    return CFWDMng::GetInstance();
}

CDNDMng* Dnd()
{
    return CDNDMng::GetInstance();
}

// Replaces -1 by the default line and passes every other value through unchanged, 0x1111 included.
// Only the two "is it on" queries, dnd_IsDNDOn() and fwd_IsForwardOn(), use it; the other
// functions hand their line id to the manager as it came.
int ResolveAccount(int account)
{
    return account == -1 ? NS_FD_EI::DefaultAccountID() : account;
}

}  // namespace

int fwd_dnd_Init()
{
    Fwd()->Init();
    Dnd()->Init();
    return 1;
}

// ---------------------------------------------------------------- DND

int dnd_IsDNDActive()
{
    return Dnd()->IsDNDActive();
}

int dnd_IsCustomMode()
{
    return configParser_GetConfigInt("DndMode") == 1 ? 1 : 0;
}

int dnd_IsDNDOn(int account)
{
    return Dnd()->IsDNDOn(ResolveAccount(account));
}

int dnd_On(int account)
{
    return Dnd()->On(account);
}

int dnd_Off(int account)
{
    return Dnd()->Off(account, 1);
}

int dnd_OnAll()
{
    return dnd_On(FWD_ALL_ACCOUNTS);
}

int dnd_OffAll()
{
    return Dnd()->OffAll(1);
}

// The first argument tells the manager which sort of key was pressed: 0 here for the programmable
// key, 1 in dnd_OnDssKeyPress(). With 0 there is no key to name, so the second argument is just 0.
int dnd_OnProgrammableKeyPress()
{
    return Dnd()->ProcessDNDKeyPress(0, 0);
}

int dnd_OnDssKeyPress(int key)
{
    return Dnd()->ProcessDNDKeyPress(1, key);
}

void dnd_EnabledDND()
{
    Dnd()->EnabledDND();
}

void dnd_DisabledDND()
{
    Dnd()->DisabledDND();
}

int dnd_SyncDNDData(int account, int on)
{
    return Dnd()->SyncDNDData(account, on);
}

int dnd_IsDNDSync(int account)
{
    return Dnd()->IsDNDSync(account);
}

// The result is a constant 1 and says nothing about whether the id was accepted, so callers can't
// use it as a check.
int dnd_ResetSyncStatus(int account)
{
    Dnd()->SetSyncStatus(account, 0);
    return 1;
}

// ---------------------------------------------------------------- forward

int fwd_IsForwadActive()
{
    return Fwd()->IsForwardActive();
}

int fwd_IsCustomMode()
{
    return configParser_GetConfigInt("ForwardMode") == 1 ? 1 : 0;
}

int fwd_IsForwardOn(int account, int type)
{
    return Fwd()->IsForwardOn(ResolveAccount(account), type);
}

int fwd_GetCallForwardTarget(int account, int type, std::string& target)
{
    return Fwd()->GetCallForwardTarget(account, type, target);
}

int fwd_ForwardIncomingCall(int account, int callId, ForwardType type)
{
    return Fwd()->ForwardIncomingCall(account, callId, type);
}

int fwd_BeAllowForwardTo(const char* target)
{
    return Fwd()->BeAllowFwdTo(target);
}

FWDElem* fwd_GetFWDElemData(int account, ForwardType type)
{
    return Fwd()->GetFWDElemData(account, type);
}

// A programmable key has neither a DSS key nor a target of its own, so -1 and null fill those
// places; the leading 0 marks the source, as in the DND counterpart.
int fwd_OnProgrammableKeyPress()
{
    return Fwd()->ProcessFWDKeyPress(0, DSSKEYINFO(-1), nullptr);
}

int fwd_OnDssKeyPress(DSSKEYINFO key, const char* target)
{
    return Fwd()->ProcessFWDKeyPress(1, key, target);
}

int fwd_EnabledFWD()
{
    Fwd()->EnabledFWD();
    return 1;
}

int fwd_DisabledFWD()
{
    Fwd()->DisabledFWD(0);
    return 1;
}

int fwd_MultiFWDOn(DSSKEYINFO key, const char* target)
{
    return Fwd()->MultiFWDOn(key, target);
}

void fwd_MultiFWDOff()
{
    Fwd()->MultiFWDOff();
}

int fwd_UpdateMultiFWD(int keyIndex, const char* target)
{
    return Fwd()->UpdateMultiFWD(keyIndex, target);
}

int fwd_IsMultiFWDOn()
{
    return Fwd()->IsMultiFWDOn();
}

int fwd_SyncForwardData(int account, ForwardType type, int on, const std::string& target, int ringTimes)
{
    return Fwd()->SyncForwardData(account, type, on, target, ringTimes);
}

int fwd_IsForwardSync(int account, ForwardType type)
{
    return Fwd()->IsForwardSync(account, type);
}

// The kinds are joined into one mask, so a single call clears the status of all three for the
// line.
void fwd_ResetSyncStatus(int account)
{
    Fwd()->SetSyncStatus(account, FWD_TYPE_ALWAYS | FWD_TYPE_BUSY | FWD_TYPE_NO_ANSWER, 0);
}

// ---------------------------------------------------------------- action URI

int fwd_SetPhoneCfg(const char* text)
{
    if (text == nullptr) {
        FWD_LOG_NULL();
        return 0;
    }
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: PHONE_MSG_SETPHONE_CFG [%s]\n", text);
    // Preset to -1 so that a text without "account" fails the range check below in per-line mode.
    int account = -1;
    GetIntValue(text, "account", account);
    // The id matters only in per-line mode. In phone-wide mode it isn't checked, and even -1 goes
    // on to the manager.
    if (fwd_IsCustomMode() != 0 && (account < 0 || account >= FWD_ACCOUNT_NUM)) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "SetPhoneCfg Account info error!\n");
        return 0;
    }
    const struct {
        ForwardType type;
        const char* enableKey;
        const char* targetKey;
    } kinds[] = {
        {FWD_TYPE_ALWAYS, "Forward_always_enable", "Forward_always_target"},
        {FWD_TYPE_BUSY, "Forward_busy_enable", "Forward_busy_target"},
        {FWD_TYPE_NO_ANSWER, "Forward_noanswer_enable", "Forward_noanswer_target"},
    };
    for (const auto& kind : kinds) {
        const FWDElem* elem = fwd_GetFWDElemData(account, kind.type);
        if (elem == nullptr) {
            continue;
        }
        // The stored state and target are loaded first because a key missing from the text must
        // leave its setting as it is.
        int enable = elem->iOn;
        char target[128];
        snprintf(target, sizeof(target), "%s", elem->strTarget.c_str());
        const bool enableFound = GetIntValue(text, kind.enableKey, enable);
        const bool targetFound = GetStringValue(text, kind.targetKey, target);
        bool ringFound = false;
        int ringTimes = 0;
        if (kind.type == FWD_TYPE_NO_ANSWER) {
            ringFound = GetIntValue(text, "Forward_noanswer_ringtimes", ringTimes);
            app_log(FWD_LOG_MODULE, APP_LOG_DEBUG, "Forward_noanswer_ringtimes [%d] found [%d]\n", ringTimes,
                    ringFound ? 1 : 0);
            // Without the key the stored count is passed back, so a change of state or target
            // alone doesn't alter the ringing time.
            if (!ringFound) {
                ringTimes = elem->iRingCount;
            } else if (ringTimes > 0 && ringTimes <= 120) {
                // The element counts rings, at 6 seconds each, while the text gives seconds. The
                // division rounds up, so a short time never becomes 0 rings: 1 to 6 give 1, 7
                // gives 2 and 120 gives 20.
                ringTimes = (ringTimes + 5) / 6;
                app_log(FWD_LOG_MODULE, APP_LOG_INFO, "iRingTimes:%d\n", ringTimes);
            } else {
                app_log(FWD_LOG_MODULE, APP_LOG_INFO,
                        "FWD: ring time %d s outside 1 to 120, ring times %d kept\n", ringTimes, elem->iRingCount);
                // A value such as 0 or 121 doesn't reject the request. The stored count stands in
                // for it, and the state and target of this kind are still applied.
                ringTimes = elem->iRingCount;
            }
        }
        // A kind that the text doesn't mention is left alone. For always and busy the ring count
        // passed on is 0, since only the no-answer kind reads one.
        if (enableFound || targetFound || ringFound) {
            fwd_SyncForwardData(account, kind.type, enable, target, ringTimes);
        }
    }
    return 1;
}

// Text is only appended, so the caller's earlier content stays in front. The three sections follow
// in a fixed order, and only the no-answer section carries a "Ringtimes" line, placed before its
// state and target.
int fwd_GetFwdInfo(QEL_StringHelper::chReferenceStringT<char>& text, int account)
{
    if (!FWD_CHECK_ACCOUNT(account, false)) {
        return 0;
    }
    const struct {
        ForwardType type;
        const char* header;
    } kinds[] = {
        {FWD_TYPE_ALWAYS, "[Forward_always]\n"},
        {FWD_TYPE_BUSY, "[Forward_busy]\n"},
        {FWD_TYPE_NO_ANSWER, "[Forward_noanswer]\n"},
    };
    for (const auto& kind : kinds) {
        const FWDElem* elem = Fwd()->GetFWDElemData(account, kind.type);
        if (elem == nullptr) {
            FWD_LOG_NULL();
            return 0;
        }
        text += kind.header;
        if (kind.type == FWD_TYPE_NO_ANSWER) {
            char ring[32];
            // Turns rings back into seconds. Because fwd_SetPhoneCfg() rounds up to whole rings, a
            // time set as 7 seconds is stored as 2 rings and reads back as 12.
            snprintf(ring, sizeof(ring), "Ringtimes=%d\n", elem->iRingCount * 6);
            text += ring;
        }
        text += "State=";
        text += elem->iOn != 0 ? "On" : "Off";
        text += "\n";
        text += "Target=";
        text += elem->strTarget.c_str();
        text += "\n";
    }
    return 1;
}
