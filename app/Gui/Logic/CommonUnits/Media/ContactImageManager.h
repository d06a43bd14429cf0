// List of the contact images on disk; the default image is always first.
#pragma once

#include <string>

#include "CommonUnits/Media/MediaEntryList.h"
#include "CommonUnits/Media/MediaFolderList.h"
#include "CommonUnits/commonunits_media.h"
#include "qel/msgqueue.h"

namespace NS_CU {

class CContactImageManager {
public:
    struct ContactImageData {
        ContactImageData() { Reset(); }
        void Reset() { m_strSortKey.clear(); }
        std::string m_strSortKey;  // sort prefix + real path
    };
    typedef CMediaFolderList::ConfigureItem ConfigureItem;
    typedef CMediaFolderList::ImportConfigureItem ImportConfigureItem;
    typedef CMediaFolderList::ConfigureListData ConfigureListData;

    // Created by the library's start (or the first caller after a release);
    // the default image is the default icon 0 at that moment.
    static CContactImageManager* GetInstance();
    static void ReleaseInstance();

    // The window of the record (positions from its begin index, its count).
    bool GetImageList(ContactImageListData* list);
    // "" for a position of 0 or below (0 is the default image).
    std::string GetImagePathByIndex(int position);
    std::string GetDefaultImage() const;
    bool IsImageExist(const std::string& path);
    bool IsCanRemove(const std::string& path);
    // The new entry's position; 0 also when the path is listed already.
    int AddImage(const std::string& path);
    int RemoveImage(const std::string& path);
    int GetContactImageType(const std::string& path) const;

    // Handler of 0x10007: group 88 reloads the list.
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

private:
    CContactImageManager();
    ~CContactImageManager() = default;
    CContactImageManager(const CContactImageManager&) = delete;
    CContactImageManager& operator=(const CContactImageManager&) = delete;

    bool MyInit();
    bool MyFinal();
    bool MyLoadConfigureFile();
    bool MyLoadContactImageList();
    bool MyLoadFolderImage(const std::string& folder, const std::string& filter);
    void MyClearImageList();
    void MyClearConfigure();
    int MyHandleXLoad();
    ContactImageData* MyFindImageByPath(const std::string& path);
    bool MyIsDefaultImage(const std::string& path) const;

    CMediaFolderList m_folders;
    CMediaEntryList<ContactImageData> m_listImage;
    std::string m_strDefaultImage;

    static CContactImageManager* m_pInst;
};

}  // namespace NS_CU
