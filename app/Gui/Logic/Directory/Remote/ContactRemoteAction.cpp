#include "Directory/Remote/ContactRemoteAction.h"

#include <unistd.h>

#include "qel/paths.h"

#include "Directory/ContactRemoteModel.h"

namespace NS_DIRECTORY {

CContactRemoteAction::CContactRemoteAction(const std::string& localPath, const std::string& url)
    : NS_TA::CNetworkFileAction(localPath, url), m_nModelGeneration(0), m_nDownloadSerial(0)
{
    SetRequestType(NS_TA::TA_REQUEST_REMOTE_PHONEBOOK_PAGE);
}

// The page file goes with the job, also when no completion took it (the
// model was gone by then).
CContactRemoteAction::~CContactRemoteAction()
{
    if (!GetFilePath().empty()) {
        unlink(platform::devicePath(GetFilePath()).c_str());
    }
}

bool CContactRemoteAction::Exec()
{
    const bool downloaded = NS_TA::CNetworkFileAction::Exec();
    if (!IsRead() || !downloaded || !IsOperationSucceed()) {
        // The download's own error stays (a 404 is told apart from a page
        // that is not a phonebook).
        if (IsOperationSucceed() || !IsRead()) {
            SetTaskActionErrorType(NS_TA::TA_GENERAL_FAILURE);
        }
        return false;
    }
    const bool parsed = CContactRemoteModel::ParseForJob(m_nModelGeneration, m_nDownloadSerial, GetFilePath(),
                                                         GetNodeUrl(), GetFileContent());
    SetTaskActionErrorType(parsed ? NS_TA::TA_NO_ERROR : NS_TA::TA_GENERAL_FAILURE);
    return parsed;
}

}  // namespace NS_DIRECTORY
