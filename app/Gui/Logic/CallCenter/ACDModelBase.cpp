// The agent model without ACD line.
#include "CallCenter/ACDModelBase.h"

// Refuses every request with false; only the line and the state are kept, and derived models read
// that same line.
bool CACDModelBase::ReqLogin(acd_accout*)
{
    return false;
}

bool CACDModelBase::ReqChangeACDStatus(ACD_ACTION)
{
    return false;
}

bool CACDModelBase::ProcessAfterLogin()
{
    return false;
}

void CACDModelBase::SetAccountId(int line)
{
    m_iAccountId = line;
}

void CACDModelBase::SetStatus(ACD_STATUS status)
{
    m_eStatus = status;
}
