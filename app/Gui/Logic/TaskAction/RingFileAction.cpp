#include "TaskAction/RingFileAction.h"

#include <new>

#include "TaskAction/NetworkFileAction.h"

namespace NS_TA {

CRingFileAction::CRingFileAction(const std::string& strURL)
    : m_strURL(strURL), m_nRingIndex(-1), m_pDownloadHelper(new (std::nothrow) CNetworkFileActionDownloadHelper)
{
    SetRequestType(TA_REQUEST_RING_FILE);
}

CRingFileAction::~CRingFileAction()
{
    delete m_pDownloadHelper;
}

bool CRingFileAction::Exec()
{
    return IsRead() ? Download() : Upload();
}

bool CRingFileAction::Upload()
{
    SetTaskActionErrorType(TA_OPERATION_NOT_SUPPORTED);
    return false;
}

bool CRingFileAction::Download()
{
    if (m_pDownloadHelper == nullptr) {
        SetTaskActionErrorType(TA_NO_RESOURCE);
        return false;
    }
    m_nRingIndex = -1;
    m_strLocalSavedPath.clear();
    m_pDownloadHelper->SetRemoteFilePath(m_strURL);
    m_pDownloadHelper->SetExtraInfo(m_strExtraInfo);
    const int e = m_pDownloadHelper->DownloadRingFile(&m_nRingIndex, &m_strLocalSavedPath);
    SetTaskActionErrorType(e);
    return e == TA_NO_ERROR;
}

}  // namespace NS_TA
