// Distinctive ring of an incoming call (request type 4): a ring file
// downloaded from the alert-info URL, or a ring number the download library
// picks by matching the alert-info text against its ring table.
#pragma once

#include <string>

#include "TaskAction/TaskAction.h"

namespace NS_TA {

class CNetworkFileActionDownloadHelper;

class CRingFileAction : public CTaskAction {
public:
    explicit CRingFileAction(const std::string& strURL);
    ~CRingFileAction() override;

    // The alert-info text; set before TaskAction_ExecAction.
    void SetExtraInfo(const std::string& text) { m_strExtraInfo = text; }

    // Download() when the read flag is set, else Upload().
    bool Exec() override;
    bool Download();
    // Rings are never uploaded: error 46.
    bool Upload();

    // A successful job holds either a ring file (ring index -1) or a ring
    // number (empty path).
    int GetRingIndex() const { return m_nRingIndex; }
    std::string GetLocalSavedPath() const { return m_strLocalSavedPath; }

private:
    std::string m_strExtraInfo;
    std::string m_strURL;
    std::string m_strLocalSavedPath;
    int m_nRingIndex;
    CNetworkFileActionDownloadHelper* m_pDownloadHelper;
};

}  // namespace NS_TA
