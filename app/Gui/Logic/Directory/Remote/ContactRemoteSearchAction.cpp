// The remote phonebook's search job (request type 8).
#include "Directory/Remote/ContactRemoteSearch.h"
#include "TaskAction/TaskActionDefine.h"

namespace NS_DIRECTORY {

// Runs one remote phonebook search as a task. The creator fills the request through the setters
// before starting the job; Exec then leads to Read, which passes the record to the process-wide
// helper. The helper writes the hits and their total into that same record, and the getters hand
// out copies. The job owns the record from construction to destruction, and the accessors fall
// back to 0 or empty values without one.
CContactRemoteSearchAction::CContactRemoteSearchAction()
    : m_pResult(new RemoteSearchListData()), m_bSearchLocal(false)
{
    SetRequestType(NS_TA::TA_REQUEST_REMOTE_PHONEBOOK_SEARCH);
}

CContactRemoteSearchAction::~CContactRemoteSearchAction()
{
    delete m_pResult;
}

bool CContactRemoteSearchAction::Exec()
{
    return IsRead() ? Read() : Write();
}

bool CContactRemoteSearchAction::Read()
{
    if (m_pResult == nullptr) {
        SetTaskActionErrorType(NS_TA::TA_NO_RESOURCE);
        return false;
    }
    // The helper appends to the list, so without this a second run would return the old hits as
    // well.
    m_pResult->m_listData.clear();
    // This exit leaves the error type untouched, so the result false is the only sign of it.
    if (!m_bSearchLocal) {
        return false;
    }
    const bool found = CContactRemoteSearchHelper::Shared().SearchLocal(m_pResult, m_strUrl);
    SetTaskActionErrorType(found ? NS_TA::TA_NO_ERROR : NS_TA::TA_SEARCH_FAILED);
    return found;
}

bool CContactRemoteSearchAction::Write()
{
    SetTaskActionErrorType(NS_TA::TA_OPERATION_NOT_SUPPORTED);
    return false;
}

void CContactRemoteSearchAction::SetKey(const std::string& key)
{
    if (m_pResult != nullptr) {
        m_pResult->m_strSearchKey = key;
    }
}

std::string CContactRemoteSearchAction::GetKey() const
{
    return m_pResult != nullptr ? m_pResult->m_strSearchKey : std::string();
}

void CContactRemoteSearchAction::SetFromIndex(int from)
{
    if (m_pResult != nullptr) {
        m_pResult->m_nIndexFrom = from;
    }
}

int CContactRemoteSearchAction::GetFromIndex() const
{
    return m_pResult != nullptr ? m_pResult->m_nIndexFrom : 0;
}

void CContactRemoteSearchAction::SetCountToGet(int count)
{
    if (m_pResult != nullptr) {
        m_pResult->m_nCountToGet = count;
    }
}

int CContactRemoteSearchAction::GetCountToGet() const
{
    return m_pResult != nullptr ? m_pResult->m_nCountToGet : 0;
}

void CContactRemoteSearchAction::SetTotalCount(int total)
{
    if (m_pResult != nullptr) {
        m_pResult->m_nTotalCount = total;
    }
}

int CContactRemoteSearchAction::GetTotalCount() const
{
    return m_pResult != nullptr ? m_pResult->m_nTotalCount : 0;
}

void CContactRemoteSearchAction::SetResultList(const std::list<RemoteSearchItemData>& items)
{
    if (m_pResult != nullptr) {
        // The total is left alone, since the list may be just a window of the hits; SetTotalCount
        // sets it separately.
        m_pResult->m_listData = items;
    }
}

std::list<RemoteSearchItemData> CContactRemoteSearchAction::GetResultList() const
{
    return m_pResult != nullptr ? m_pResult->m_listData : std::list<RemoteSearchItemData>();
}

RemoteSearchListData CContactRemoteSearchAction::GetResultListData() const
{
    // A full copy, so it stays valid after the job is released.
    return m_pResult != nullptr ? *m_pResult : RemoteSearchListData();
}

}  // namespace NS_DIRECTORY

NS_DIRECTORY::CContactRemoteSearchAction* TaskAction_CreateRemoteContactSearchAction()
{
    return NS_TA::CreateObject<NS_DIRECTORY::CContactRemoteSearchAction>();
}

int TaskAction_DestroyRemoteContactSearchAction(NS_DIRECTORY::CContactRemoteSearchAction* action)
{
    // Drops one reference and does not delete directly, because others may still hold the job.
    return action != nullptr ? action->Release() : 0;
}
