// The agent model of the ACD line: the line, the agent state the server last
// reported and the requests of the agent. This base is the model of "no ACD
// line": every request is refused. The variants turn the requests into
// messages to the line's SIP client; none of them changes the state by
// itself, only SetStatus with a reported state does.
#pragma once

#include "CallCenter/callcenter_types.h"
#include "qel/thread.h"

class CACDModelBase : public chMsgProcesser {
public:
    CACDModelBase() = default;
    ~CACDModelBase() override = default;

    // Login request; the CSTA variant ignores the record.
    virtual bool ReqLogin(acd_accout* record);
    virtual bool ReqChangeACDStatus(ACD_ACTION action);
    // The server reported the agent logged on.
    virtual bool ProcessAfterLogin();
    virtual void SetAccountId(int line);
    // A state reported by the server.
    virtual void SetStatus(ACD_STATUS status);

    ACD_TYPE Get_ACDType() const { return m_eType; }
    void Set_ACDType(ACD_TYPE type) { m_eType = type; }
    int GetAccountId() const { return m_iAccountId; }
    ACD_STATUS GetAcdStatus() const { return m_eStatus; }

protected:
    ACD_TYPE m_eType = AT_NONE;
    int m_iAccountId = -1;
    ACD_STATUS m_eStatus = AS_IDLE;
};
