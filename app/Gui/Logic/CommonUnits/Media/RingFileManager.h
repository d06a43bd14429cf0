// List of the ring tones on disk.
#pragma once

#include <string>

#include "CommonUnits/Media/MediaEntryList.h"
#include "CommonUnits/Media/MediaFolderList.h"
#include "CommonUnits/commonunits_media.h"
#include "qel/msgqueue.h"

namespace NS_CU {

// Single instance that holds the ring list, the folders it is scanned from and the default ring.
// Loading and adding by callers both end in AddRingFile, and a configuration message rebuilds the
// list but keeps folders and default.
class CRingFileManager {
public:
    struct RingFileData {
        RingFileData() { Reset(); }
        void Reset() { m_strSortKey.clear(); }
        std::string m_strSortKey;  // sort prefix + real path
    };
    typedef CMediaFolderList::ConfigureItem ConfigureItem;
    typedef CMediaFolderList::ImportConfigureItem ImportConfigureItem;
    typedef CMediaFolderList::ConfigureListData ConfigureListData;

    static CRingFileManager* GetInstance();
    static void ReleaseInstance();

    // Returns false only for a null list; an empty ring list still gives true.
    bool GetRingList(RingFileListData* list);
    // Positions follow the sorted list, so they are valid only until the next add, remove or
    // reload.
    std::string GetRingByIndex(int position);
    std::string GetDefaultRingFile() const;
    // Leaves the default unchanged when there is no ring at the position.
    void SetDefaultRingFile(int position);
    bool IsRingExist(const std::string& path);
    bool IsCanRemove(const std::string& path);
    int AddRingFile(const std::string& path);
    // Refuses the default ring and an empty path.
    int RemoveRingFile(const std::string& path);
    int GetIndexByName(const char* name);
    std::string GetUserUploadRingFolder() const;
    std::string GetDefaultRingFolder();
    // 0x10007 of group 53 reloads the list (its result); anything else 0.
    int OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);

private:
    // Private, like the destructor, so that GetInstance and ReleaseInstance are the only way to
    // create and destroy the manager.
    CRingFileManager();
    ~CRingFileManager() = default;
    CRingFileManager(const CRingFileManager&) = delete;
    CRingFileManager& operator=(const CRingFileManager&) = delete;

    bool MyInit();
    bool MyFinal();
    bool MyLoadConfigreFile();
    bool MyLoadRingFileList();
    bool MyLoadFolderRing(const std::string& folder, const std::string& filter);
    void MyClearRingFileList();
    int MyHandleConfigureMessage(QEL_MsgQueueHelper::msgObject& msg);
    RingFileData* MyFindRingDataByIndex(int position);
    const RingFileData* MyFindRingDataByIndex(int position) const;
    RingFileData* MyFindRingDataByPath(const std::string& path);
    const RingFileData* MyFindRingDataByPath(const std::string& path) const;
    bool MyIsDefaultRing(const std::string& path) const;

    CMediaEntryList<RingFileData> m_listRing;
    CMediaFolderList m_folders;  // folder configuration and import record
    // Kept as a path rather than an index or an entry pointer, because both of those lose their
    // meaning when the list is reloaded.
    std::string m_strDefaultRing;

    static CRingFileManager* m_pInst;
};

}  // namespace NS_CU
