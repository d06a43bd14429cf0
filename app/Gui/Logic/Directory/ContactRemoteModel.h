// The remote phonebook model and its download job.
#pragma once

#include <string>

#include "Directory/DirectoryDefine.h"
#include "TaskAction/NetworkFileAction.h"

namespace NS_DIRECTORY {

class CContactRemoteModel {
public:
    static CContactRemoteModel* GetInstance();
    static void ReleaseInstance();

    int GetTotalConfigurableItemCount() const;
    bool IsItemConfigured(int index) const;
    bool IsRemotePhoneBookConfigured() const;
    std::string GetConfiguredItemName(int index) const;
    std::string GetDisplayName() const;
    std::string GetContactNameByNumber(const std::string& number) const;
    bool SearchWithOneNumber(RemoteSearchListData* data);
    bool SearchWithMultNumber(RemoteSearchListData* data);
    // Re-reads the phonebook configuration; 1.
    int ReloadConfigure();
    // Restarts the periodic re-download from the refresh-time setting.
    void ProcessAutoUpdate();
};

// Downloads a remote phonebook page into a local file.
class CContactRemoteAction : public NS_TA::CNetworkFileAction {
public:
    CContactRemoteAction(const std::string& localPath, const std::string& url);
    ~CContactRemoteAction() override;
};

}  // namespace NS_DIRECTORY
