// The CSTA agent model (BroadSoft servers): agent states are requested with
// CSTA SetAgentState documents carried over SIP (0x4001c), the queue status
// is subscribed (0x40030), and escalation, trace and disposition codes go out
// as INFO requests (0x40021) or, without a call, as calls to the service.
// Unavailable reasons, supervisors and disposition codes are lists of the
// line's ini file. A request not answered by a reported state within 3000 ms
// raises 2540.
#pragma once

#include <list>
#include <map>
#include <string>

#include "CallCenter/ACDModelBase.h"

class ACDModel : public CACDModelBase {
public:
    ACDModel();
    ~ACDModel() override;

    // Requests loggedOn (the record is not used).
    bool ReqLogin(acd_accout* record) override;
    bool ReqChangeACDStatus(ACD_ACTION action) override;
    // Requests the configured initial state.
    bool ProcessAfterLogin() override;
    void SetAccountId(int line) override;
    // Stores the state and stops the request timer.
    void SetStatus(ACD_STATUS status) override;

    CallCenterQueueStatus& GetQueueStatus() { return m_queueStatus; }
    // Subscribes to (true) or ends (false, the record reset) the queue status.
    bool ReqQueueStatus(bool subscribe);
    // Fills the record from a queue-status document; false for a document
    // whose fragment holds no element.
    bool ProcessQueueStatusXml(std::string& text);
    bool IsQueueStatusOn() const { return m_bQueueStatusOn; }
    bool IsQueueStatusAfterLogin() const { return m_bQueueStatusAfterLogin; }
    void SetQueueStatusAfterLogin(bool on) { m_bQueueStatusAfterLogin = on; }

    void SetCurReason(const std::string& code) { m_strCurReason = code; }
    // The name of the current reason code.
    void GetCurReason(std::string& name) const;
    // The name from the reason map as last loaded; "" for a code not in it.
    std::string GetReasonCodeNameByCode(const std::string& code) const;
    // Reloads the reason map from the line's ini file.
    const std::map<std::string, std::string>& GetReasonMap();
    // Append to the caller's list.
    void GetSupervisorList(std::list<Supervisor>& list) const;
    void GetDispCodeList(std::list<DispCode>& list) const;

    // "AccountACDInitialState": 2 or 3 as stored, any other value 1.
    ACD_STATUS GetInitStatus() const;
    bool SetInitStatus(ACD_STATUS status);
    bool IsUnavailReasonCodeOn() const;

    bool EmergencyEscalation(const std::string& supervisor, int callId);
    bool OriginatedTrace(int callId);
    bool SendDispCode(const std::string& code, int callId);
    // The call id of the call information (-1: none).
    int GetCallInfoCallerId() const { return m_iCallInfoCallId; }

    bool OnTimeoutMessage(QEL_MsgQueueHelper::msgObject& msg);

private:
    // The requests that build a SIP URI of the line's server.
    bool SendInfo(const std::string& uri, int callId);

    std::map<std::string, std::string> m_mapReason;
    std::string m_strCurReason;
    CallCenterQueueStatus m_queueStatus;
    int m_iCallInfoCallId = -1;
    bool m_bQueueStatusOn = false;
    bool m_bQueueStatusAfterLogin = false;
    chThreadTimer m_timerRequest;
};
