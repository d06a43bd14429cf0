// The common base of the keys that place calls or take part in them (line,
// speed-dial, BLF, BLF-list, intercom, pickup, group-pickup, voice-mail,
// paging, call-park and meet-me keys). The call logic binds such a key to a
// call session and records the session's talk status in it.
//
// Virtual slots 9 to 12 follow CDssKey's eight.
#pragma once

#include <string>

#include "DssKey/DssKey.h"
#include "KRList.h"
#include "Talk/talk_api.h"

class CDssKeyBindSession : public CDssKey {
public:
    CDssKeyBindSession();
    ~CDssKeyBindSession() override;
    void InitDssKeyImpl(const DssKeyLogicData& data) override;

    // 9: the account the key calls on (-1: none chosen).
    virtual int GetRealAccount();
    // 10: the number a press dials.
    virtual std::string GetCallOutNumber() = 0;
    // 11: the call logic removed the key's binding: the lamp goes out unless
    // it follows a remote state.
    virtual void ProcessUnbindDsskey();
    // 12: records the talk status (band 39 to 47).
    virtual void SetTalkStatus(Dsskey_Status status);

    // Replaces the first status of the band low..high (an entry equal to low
    // is removed instead); appends status when the band has none.
    void SetLineStatus(Dsskey_Status status, Dsskey_Status low, Dsskey_Status high);
    // Removes the first status of the band low..high.
    void RemoveLineStatus(Dsskey_Status low, Dsskey_Status high);
    const KRList<int>& GetLineStatusList() const { return m_listLineStatus; }

    // The generic press: a new call when no visible call is focused, else the
    // session the key is bound to (or the focused one) decides. True when
    // something was done.
    bool CallOutByDsskey();
    // The options the key's calls carry (BLF index, call mode, call-out type).
    const CallOut_Param& GetCallOutParam() const { return m_callOutParam; }

protected:
    CallOut_Param m_callOutParam;
    int m_iLineId;
    KRList<int> m_listLineStatus;
};
