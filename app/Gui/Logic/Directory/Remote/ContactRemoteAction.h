// The download job of one remote phonebook page (request type 12): it
// downloads the page and parses it into the model's tree on the worker.
#pragma once

#include <string>

#include "TaskAction/NetworkFileAction.h"

namespace NS_DIRECTORY {

class CContactRemoteAction : public NS_TA::CNetworkFileAction {
public:
    CContactRemoteAction(const std::string& localPath, const std::string& url);
    ~CContactRemoteAction() override;

    // Downloads, then (for a read that worked) parses the page under its node.
    // The download's error type stays when it failed; a parse failure gives
    // 80.
    bool Exec() override;

    // The key of the node the page belongs to (the remote URL when unset:
    // a search phonebook's URL differs from its key).
    void SetNodeUrl(const std::string& url) { m_strNodeUrl = url; }
    const std::string& GetNodeUrl() const { return m_strNodeUrl.empty() ? GetFilePathRemote() : m_strNodeUrl; }
    // The model that made the job: its page is parsed only while that model
    // still lives.
    void SetModelGeneration(unsigned long generation) { m_nModelGeneration = generation; }
    unsigned long GetModelGeneration() const { return m_nModelGeneration; }
    // The download of its node that the job is: a later download of the
    // same node overtakes it.
    void SetDownloadSerial(unsigned long serial) { m_nDownloadSerial = serial; }
    unsigned long GetDownloadSerial() const { return m_nDownloadSerial; }

private:
    std::string m_strNodeUrl;
    unsigned long m_nModelGeneration;
    unsigned long m_nDownloadSerial;
};

}  // namespace NS_DIRECTORY
