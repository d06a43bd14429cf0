#include "DssKey/Keys/DssKeyLine.h"

#include "Account/AccountManager.h"
#include "qel/trace.h"

namespace {
const int kLog = 27;
const int kLineStateMissing = 6;
const int kLineStateInCall = 10;
const int kSCAParked = 21;
}  // namespace

CDssKeyLine::CDssKeyLine() : m_eLockType(0), m_iRealLineId(-1), m_bSCALightOn(0), m_eSCAStatus(13), m_iLastLineStatus(-1)
{
    m_eDKType = DT_LINE;
}

bool CDssKeyLine::OnKeyPress()
{
    return false;
}

void CDssKeyLine::InitDssKeyImpl(DssKeyLogicData& data)
{
    CDssKeyBindSession::InitDssKeyImpl(data);
    m_eLockType = data.eLockType;
    m_iRealLineId = m_iLineId;
}

void CDssKeyLine::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = m_iLineId;
    data->eLockType = m_eLockType;
    data->eStatus = m_iLastLineStatus;
    data->listStatus = m_listLineStatus;
}

std::string CDssKeyLine::GetCallOutNumber()
{
    return "";
}

int CDssKeyLine::MapLineState(int lineState)
{
    int status = 0;
    switch (lineState) {
    case LS_DISABLE:
        status = 4;
        break;
    case 1:
    case 8:
        status = 1;
        break;
    case LS_REGISTERED:
    case LS_DEFAULT:
        status = 2;
        break;
    case kLineStateMissing:
    case -1:
        status = -1;
        break;
    case kLineStateInCall:
        status = 3;
        break;
    default:
        status = 0;
        break;
    }
    app_log(kLog, APP_LOG_INFO, "MapLineState = %d\n", status);
    return status;
}

void CDssKeyLine::UpdateLineStatus(int lineState)
{
    m_iLastLineStatus = MapLineState(lineState);
    UpdateStatus(m_iLastLineStatus);
}

void CDssKeyLine::UpdateLineDsskeyStatus()
{
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(m_iRealLineId);
    UpdateLineStatus(account != nullptr ? static_cast<int>(account->GetAccountState()) : kLineStateMissing);
}

void CDssKeyLine::UpdateLineInfo()
{
    m_iRealLineId = m_iLineId;
    UpdateLineDsskeyStatus();
}

void CDssKeyLine::SetLightStatus(int status, int on)
{
    app_log(kLog, APP_LOG_INFO, "CDssKeyLine::SetLightStatus eStatus:[%d] bOn:[%d]\n", status, on);
    m_eSCAStatus = status;
    m_bSCALightOn = on;
}

void CDssKeyLine::ProcessSCALight()
{
    app_log(kLog, APP_LOG_INFO, "CDssKeyLine::ProcessSCALight():%d %d\n", m_bSCALightOn, m_eSCAStatus);
    if (m_eSCAStatus == kSCAParked) {
        CDssKey::LightCtrl(m_bSCALightOn != 0 ? DSSKEY_LIGHT_RED_SLOW : DSSKEY_LIGHT_OFF, false);
    }
}
