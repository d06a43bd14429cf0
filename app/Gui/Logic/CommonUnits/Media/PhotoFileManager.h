// List of the photos on disk.
#pragma once

#include <string>

#include "CommonUnits/Media/MediaEntryList.h"
#include "CommonUnits/Media/MediaFolderList.h"
#include "CommonUnits/commonunits_media.h"

namespace NS_CU {

class CPhotoFileManager {
public:
    struct PhotoData {
        PhotoData() { Reset(); }
        void Reset() { m_strSortKey.clear(); }
        std::string m_strSortKey;  // sort prefix + real path
    };
    typedef CMediaFolderList::ConfigureItem ConfigureItem;
    typedef CMediaFolderList::ImportConfigureItem ImportConfigureItem;
    typedef CMediaFolderList::ConfigureListData ConfigureListData;

    static CPhotoFileManager* GetInstance();
    static void ReleaseInstance();

    bool GetPhotoList(PhotoListData* list);
    std::string GetPhotoByIndex(int position);
    int AddPhoto(const std::string& path);
    // Photos are deleted whatever the folder's write right says, but only
    // from a photo folder.
    int RemovePhoto(const std::string& path);

private:
    CPhotoFileManager() = default;
    ~CPhotoFileManager() = default;
    CPhotoFileManager(const CPhotoFileManager&) = delete;
    CPhotoFileManager& operator=(const CPhotoFileManager&) = delete;

    bool MyInit();
    bool MyFinal();
    bool MyLoadConfigureFile();
    bool MyLoadPhotoList();
    bool MyLoadFolderPhoto(const std::string& folder, const std::string& filter);

    CMediaFolderList m_folders;
    CMediaEntryList<PhotoData> m_listPhoto;

    static CPhotoFileManager* m_pInst;
};

}  // namespace NS_CU
