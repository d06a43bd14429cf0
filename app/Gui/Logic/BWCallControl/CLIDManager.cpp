#include "BWCallControl/CLIDManager.h"

#include <cstring>

#include "BWCallControl/callservices_log.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"

const char* const kszBroadsoftACServiceName = "CallingLineIDDeliveryBlocking";
const char* const kszBroadsoftACRServiceName = "AnonymousCallRejection";

// ---------------------------------------------------------------- command

CAnonymousCall::CAnonymousCall() : m_bState(false), m_nLineID(-1)
{
    SetCharset("ISO-8859-1");
}

bool CAnonymousCall::SaveRequestCmdToFile(const char* lpszPath)
{
    if (m_eActionMethod != EAM_PUT) {
        return true;
    }
    pugi::xml_document doc;
    pugi::xml_node root = BeginRequest(doc, GetServiceName());
    root.append_child("active").text() = BoolText(m_bState);
    return SaveRequest(doc, lpszPath);
}

bool CAnonymousCall::ParseReponseCmdFromFile(const char* lpszPath)
{
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath, "CAnonymousCall::ParseReponseCmdFromFile parse xml error[%d]\n")) {
        return false;
    }
    pugi::xml_node root = doc.first_child();
    if (!root || m_strServiceName != root.name()) {
        CS_INFO("CLID:ParseReponseCmdFromFile ReponseCmd %s do not match %s\n", root.name(), GetServiceName());
        return false;
    }
    pugi::xml_node active = root.child("active");
    if (!active) {
        return false;
    }
    const char* text = active.text().get();
    if (strcmp(text, "true") == 0) {
        m_bState = true;
    } else if (strcmp(text, "false") == 0) {
        m_bState = false;
    } else {
        return false;
    }
    return true;
}

void CAnonymousCall::OnXSIActionResponse(const char* lpszPath)
{
    if (!ParseReponseCmdFromFile(lpszPath)) {
        return;
    }
    int baseId = 0;
    if (m_strServiceName == kszBroadsoftACRServiceName) {
        CCLIDManager::GetInstance()->SaveAnonymousCallRejectionState(m_bState, m_nLineID);
        CS_INFO("AnonymousCallRejection: %d\n", m_bState ? 1 : 0);
        baseId = CLID_MSG_REJECTION_SET;
    } else if (m_strServiceName == kszBroadsoftACServiceName) {
        CCLIDManager::GetInstance()->SaveAnonymousCallState(m_bState, m_nLineID);
        CS_INFO("CallingLineIDDeliveryBlocking: %d\n", m_bState ? 1 : 0);
        baseId = CLID_MSG_BLOCKING_SET;
    } else {
        return;
    }
    if (m_eActionMethod == EAM_GET) {
        QelMsgHandler_NotifyApp(false, baseId + 1, m_bState ? 1 : 0, m_nLineID);
    } else if (m_eActionMethod == EAM_PUT) {
        QelMsgHandler_NotifyApp(false, baseId, 0, m_nLineID);
    }
}

void CAnonymousCall::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    CS_INFO("CAnonymousCall::OnRequestError\n");
    QelMsgHandler_NotifyApp(false, CLID_MSG_FAILED, static_cast<int>(eError), m_nLineID);
}

// ---------------------------------------------------------------- manager

CCLIDManager::CCLIDManager() : m_strGroupName("clid") {}

bool CCLIDManager::QueryAnonymousCallState(int nLineId)
{
    if (ExecCmd(kszBroadsoftACServiceName, EAM_GET, nLineId, false)) {
        return true;
    }
    CS_INFO("QueryAnonymousCallState failed.\n");
    return false;
}

bool CCLIDManager::QueryAnonymousCallRejectionState(int nLineId)
{
    if (ExecCmd(kszBroadsoftACRServiceName, EAM_GET, nLineId, false)) {
        return true;
    }
    CS_INFO("QueryAnonymousCallRejectionState failed.\n");
    return false;
}

bool CCLIDManager::SetAnonymousCallState(bool bOn, int nLineId)
{
    if (ExecCmd(kszBroadsoftACServiceName, EAM_PUT, nLineId, bOn)) {
        return true;
    }
    CS_INFO("SetAnonymousCallState failed.\n");
    return false;
}

bool CCLIDManager::SetAnonymousCallRejectionState(bool bOn, int nLineId)
{
    if (ExecCmd(kszBroadsoftACRServiceName, EAM_PUT, nLineId, bOn)) {
        return true;
    }
    CS_INFO("SetAnonymousCallRejectionState failed.\n");
    return false;
}

bool CCLIDManager::GetAnonymousCallState(int nLineId)
{
    return m_mapAnonymousCall[nLineId];
}

bool CCLIDManager::GetAnonymousCallRejectionState(int nLineId)
{
    return m_mapAnonymousCallRejection[nLineId];
}

void CCLIDManager::SaveAnonymousCallState(bool bOn, int nLineId)
{
    m_mapAnonymousCall[nLineId] = bOn;
}

void CCLIDManager::SaveAnonymousCallRejectionState(bool bOn, int nLineId)
{
    m_mapAnonymousCallRejection[nLineId] = bOn;
}

void CCLIDManager::CancelRequest()
{
    XSIActionHelper_CancelGroupRequest(m_strGroupName);
}

bool CCLIDManager::ExecCmd(String strServiceName, EActionMethod eMethod, int nLineId, bool bOn)
{
    CS_INFO("ExecCmd(strServiceName = %s, eMethod = %d, nLineID = %d)\n", static_cast<const char*>(strServiceName),
            static_cast<int>(eMethod), nLineId);
    if (strServiceName.IsEmpty() || eMethod == EAM_NONE) {
        return false;
    }
    CAnonymousCall* pCmd = new CAnonymousCall();
    pCmd->SetServiceName(strServiceName);
    pCmd->SetActionMethod(eMethod);
    pCmd->SetAnonymousCallState(bOn);
    pCmd->SetLineID(nLineId);
    int requestId = 0;
    return XSIActionHelper_DoAction(pCmd, m_strGroupName, requestId, nLineId) == 1;
}
