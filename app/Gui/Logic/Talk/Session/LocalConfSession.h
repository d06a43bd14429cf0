// Local conference: a conference mixed on the phone. Its parties are single
// sessions it hosts (hidden) without owning them.
#pragma once

#include <list>
#include <vector>

#include "Talk/Session/BaseSession.h"

class CCallInfo;
class CSingleSession;

// The conference screens' record ("CDlgConferenceUI", "CDlgConfManagerUI").
struct DataLocalConf {
    int iReserved = 0;
    // Call information of each party that has a call id, in party order (not
    // owned).
    std::list<CCallInfo*> listCallInfo;
    // Every listed party's media is SRTP-encrypted.
    bool bAllEncrypt = false;
};

// The video layout of a conference (action 19): one window per party, in
// party order, and the local window.
struct DataConfVideoLayout {
    int iReserved = 0;
    std::list<QEL_BaseHelper::chRect> listPartyRect;
    QEL_BaseHelper::chRect rectLocal;
};

class CLocalConfSession : public CBaseSession {
public:
    CLocalConfSession();
    ~CLocalConfSession() override;

    void OnFocusEvent(bool focused) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    void* GetDataToUI() override;
    void ExitSession(bool endCall, bool resetPhone) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    CBaseSession* GetSessionByCallID(int callId) override;
    void OnSubSessionExit(CBaseSession* sub) override;
    void OnSubSessionChanged(CBaseSession* sub) override;
    CCallInfo* GetCallInfoAsSub() override;
    void HoldSession(bool hold, HOLD_TYPE kind, bool conference) override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    bool IsTalkSession() override;
    bool IsInTalking() override;
    bool IsInHold() override;
    bool IsInHeld() override;
    void SetRecord(int action, DssKey_Type keyType) override;
    bool ProcessURLRecord(int callId, bool success, const char* text) override;
    bool SetMute(int mode, bool force) override;
    bool ControlSessionVideo(bool on) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    bool IsAllowPlayRingTone() override;
    bool IsAllowSubsessionEstablishTalk() override;
    bool IsAllowAddToConf() override;
    bool FarMute(int callId, bool farMute) override;
    // Added slot: moves every party's video window.
    virtual bool ReseizeVideo(std::list<QEL_BaseHelper::chRect> partyRects, QEL_BaseHelper::chRect local);
    using CBaseSession::ReseizeVideo;

    void AfterSessionCreate();
    CBaseSession* GetFirstSub() const;
    int GetCountOfConfParty() const;
    CBaseSession* GetAnother(CBaseSession* party) const;
    CCallInfo* GetCallInfo(int index) const;
    int GetConfType() const { return 0; }
    bool GetHeldStatus() const;
    bool IsOneSessionTalkingAtLeast() const;
    bool IsSessionInTalking(CBaseSession* session) const;
    bool IsNeedNegotiationParamCodec() const;
    bool RemoveConfParty(int callId);
    void SplitConf();
    void ExitSessionAndSub();
    // True when the transfer joining the two remote parties was asked for.
    bool TranAfterConfExit();
    bool IsAllowTranOthersAfterExit() const;
    bool EstablishNewDial();
    void ReStartConf(CBaseSession* except);
    void ChangeConfState(bool start);
    void ReBindDsskeyForSession(CBaseSession* session);
    void SetBindDsskeySession(int id);
    int GetBindDsskeySessionID() const;
    // The parties: the sessions the conference hosts, in list order.
    std::vector<CBaseSession*> GetParties() const;
    QEL_WPARAM ResumeGuardTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iResumeGuard); }

private:
    CBaseSession* MyPartyOfCallID(int callId) const;

    DataLocalConf m_dataLocalConf;
    int m_iBindDsskeySessionID;
    int m_iResumeGuard;
};
