// Error texts of the directories.
#include "CommonUnits/ErrorText.h"

#include "CommonUnits/commonunits_api.h"

namespace NS_CU {

// Keeps one last error id for the process and a fixed table of English texts by id.
// CommonUnits_SetErrorId stores an id and CommonUnits_GetErrorInfo later turns it into text;
// reading does not clear it, so it stays until another id is stored. Looking up a text by id
// leaves the stored one alone. The exported functions go through GetInstance, which fills the
// table on first use.
CRError* CRError::s_pInstance = nullptr;

CRError* CRError::GetInstance()
{
    if (s_pInstance == nullptr) {
        s_pInstance = new CRError;
        s_pInstance->MyInit();
    }
    return s_pInstance;
}

void CRError::ReleaseInstance()
{
    delete s_pInstance;
    // Lets the next GetInstance build a fresh object, whose last error id is 0 again.
    s_pInstance = nullptr;
}

CRError::CRError() : m_iLastError(0)
{
}

int CRError::MyInit()
{
    m_mapText = {
        {CU_ERR_GROUP_NAME_EXISTED, "Group name already existed!"},
        {CU_ERR_CONTACT_NAME_EXISTED, "Contact name already existed!"},
        {CU_ERR_INVALID_GROUP_ID, "Invalid group id!"},
        {CU_ERR_GROUP_NOT_EXISTED, "Group not existed!"},
        {CU_ERR_CONTACT_NOT_EXISTED, "Contact not existed!"},
        {CU_ERR_CONTACT_LIST_FULL, "Contact list is full!"},
        {CU_ERR_BLACKLIST_FULL, "Sorry,Only 30 Blacklists are allowed!"},
        {CU_ERR_GROUP_LIST_FULL, "Group list is full!"},
        {CU_ERR_CONTACT_NOT_LOCAL, "Contact is not local!"},
        {CU_ERR_CONTACT_NOT_BLACK, "Contact is not black!"},
        {CU_ERR_CONTACT_SYNCING, "Contact is syncing!"},
        {CU_ERR_ALLOC_MEMORY, "Fail to alloc memory!"},
        {CU_ERR_ARGS, "Args Error!"},
    };
    return 1;
}

int CRError::SetErrorId(int id)
{
    // Kept so that the caller can put the earlier id back afterwards.
    const int previous = m_iLastError;
    m_iLastError = id;
    return previous;
}

std::string CRError::RGetErrorInfo() const
{
    // find adds nothing for an unknown id; operator[] would insert an empty text and cannot be
    // used in a const method.
    auto it = m_mapText.find(m_iLastError);
    return it == m_mapText.end() ? std::string() : it->second;
}

std::string CRError::RGetStringByErrorId(int id) const
{
    auto it = m_mapText.find(id);
    return it == m_mapText.end() ? std::string("Undefined Error!") : it->second;
}

}  // namespace NS_CU

int CommonUnits_SetErrorId(int id)
{
    return NS_CU::CRError::GetInstance()->SetErrorId(id);
}

std::string CommonUnits_GetErrorInfo()
{
    return NS_CU::CRError::GetInstance()->RGetErrorInfo();
}

std::string CommonUnits_RGetStringByErrorId(int id)
{
    return NS_CU::CRError::GetInstance()->RGetStringByErrorId(id);
}
