// The plain agent model: login and state requests are plain messages to the
// line's SIP client (0x4001d); the server's answers come back through the
// controller (0xa0026, 0xa002d), which also guards the login with its timer.
#pragma once

#include "CallCenter/ACDModelBase.h"

class CACDModelCosmocom : public CACDModelBase {
public:
    CACDModelCosmocom() { m_eType = AT_PLAIN; }

    // Posts the 200-byte login record; false without a record or line.
    bool ReqLogin(acd_accout* record) override;
    bool ReqChangeACDStatus(ACD_ACTION action) override;
};
