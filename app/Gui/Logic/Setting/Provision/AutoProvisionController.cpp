// Provisioning settings and the start of a provisioning run.
#include "Setting/Provision/AutoProvisionController.h"

#include "Setting/Framework/SettingStore.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace NS_SETTING {

CAutoProvisionController* CAutoProvisionController::m_pController = nullptr;
CSetAesKeyController* CSetAesKeyController::m_pController = nullptr;

namespace {
// The message that BeginAutoProvision posts to the "provAgent" thread to start a run.
const unsigned int kProvisionNow = 0xb0001;
const int kLogModule = 8;
}  // namespace

std::string CAutoProvisionModel::GetUrl() const
{
    return StoredText("AutoProvisionServerURL");
}

void CAutoProvisionModel::SetUrl(const std::string& url)
{
    StoreText("AutoProvisionServerURL", url);
}

// Reads the same key that SetUserName writes, although the two method names differ.
std::string CAutoProvisionModel::GetPUserName() const
{
    return StoredText("AutoProvisionUser");
}

void CAutoProvisionModel::SetUserName(const std::string& user)
{
    StoreText("AutoProvisionUser", user);
}

// Read as a secret because SetPassword stores it as one; changing only one of the pair would break
// the round trip.
std::string CAutoProvisionModel::GetPassword() const
{
    return StoredSecret("AutoProvisionPassword");
}

void CAutoProvisionModel::SetPassword(const std::string& password)
{
    StoreSecret("AutoProvisionPassword", password);
}

std::string CSetAesKeyModel::GetAesKey() const
{
    return StoredSecret("AutoProvisionAESKey16");
}

void CSetAesKeyModel::SetAesKey(const std::string& key)
{
    StoreSecret("AutoProvisionAESKey16", key);
}

// This key name differs from the other AES key's only by its ending, and both values are plain
// strings, so a mix-up would compile unnoticed.
std::string CSetAesKeyModel::GetAesMacKey() const
{
    return StoredSecret("AutoProvisionAESKey16MAC");
}

void CSetAesKeyModel::SetAesMacKey(const std::string& key)
{
    StoreSecret("AutoProvisionAESKey16MAC", key);
}

// Both conditions are tested before the first assignment, so on false the caller's record is
// unchanged.
bool CAutoProvisionController::GetAutoProvisionData(AutoProvisionData* data)
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_strUrl = m_pModel->GetUrl();
    data->m_strUserName = m_pModel->GetPUserName();
    data->m_strPassword = m_pModel->GetPassword();
    return true;
}

// Saves without starting a run; new values must be stored before BeginAutoProvision is called if
// that run is to use them. Without a model nothing is stored, and the caller gets no sign of it.
void CAutoProvisionController::SetAutoProvisionData(const AutoProvisionData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->SetUrl(data.m_strUrl);
    m_pModel->SetUserName(data.m_strUserName);
    m_pModel->SetPassword(data.m_strPassword);
}

// Only posts the request and does not wait: true means the message was accepted, not that
// provisioning succeeded.
bool CAutoProvisionController::BeginAutoProvision()
{
    const bool posted = msgPostMsgToThread(msgGetThreadByName("provAgent"), kProvisionNow, 0, 0) != 0;
    if (!posted) {
        app_log(kLogModule, APP_LOG_WARNING, "BeginAutoProvision: the provisioning agent does not run\n");
    }
    return posted;
}

bool CSetAesKeyController::GetAesKeyData(AesKeyData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_strAesKey = m_pModel->GetAesKey();
    data->m_strAesMacKey = m_pModel->GetAesMacKey();
    return true;
}

// Writes both keys, so to change one, fill the record with GetAesKeyData first; an empty field
// would replace the stored key.
void CSetAesKeyController::SetAesKeyData(const AesKeyData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->SetAesKey(data.m_strAesKey);
    m_pModel->SetAesMacKey(data.m_strAesMacKey);
}

}  // namespace NS_SETTING
