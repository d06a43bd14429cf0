// List of the photos on disk.
#include "CommonUnits/PhotoFileManager.h"

#include <list>

#include "CommonUnits/MediaFolderKinds.h"
#include "common/commonapi.h"

namespace NS_CU {

// Keeps a sorted list of the photos found in the folders that photo_file_list.xml configures.
// Creating the manager loads the folder records first and then scans the readable folders, passing
// each file to AddPhoto. That order matters because AddPhoto takes the sort prefix from the folder
// record that contains the path. RemovePhoto uses the same records to decide whether a listed file
// may be deleted from disk.
CPhotoFileManager* CPhotoFileManager::m_pInst = nullptr;

CPhotoFileManager* CPhotoFileManager::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CPhotoFileManager;
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CPhotoFileManager::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

bool CPhotoFileManager::MyInit()
{
    return MyLoadConfigureFile() && MyLoadPhotoList();
}

bool CPhotoFileManager::MyFinal()
{
    m_listPhoto.Clear();
    m_folders.ClearFolders();
    return true;
}

bool CPhotoFileManager::MyLoadConfigureFile()
{
    return m_folders.Load("photo_file_list.xml", "RootPhoto", kPhotoFolders);
}

bool CPhotoFileManager::MyLoadPhotoList()
{
    bool ok = true;
    // A folder that fails makes the result false but does not stop the loop, so the photos of the
    // remaining folders are still listed.
    for (const ConfigureItem* item : m_folders.m_configure.m_listItem) {
        if (item->m_bCanRead && !MyLoadFolderPhoto(item->m_strPath, m_folders.m_configure.m_strFilter)) {
            ok = false;
        }
    }
    return ok;
}

bool CPhotoFileManager::MyLoadFolderPhoto(const std::string& folder, const std::string& filter)
{
    // With an empty folder the scan below would start at "/", the root itself.
    if (folder.empty()) {
        return false;
    }
    std::list<std::string> files;
    if (!CommonAPI_FindFilesInDirectory(&files, "/" + folder, filter, true, false)) {
        return false;
    }
    bool ok = true;
    for (const std::string& file : files) {
        if (!file.empty() && AddPhoto(file) < 0) {
            ok = false;
        }
    }
    return ok;
}

CPhotoFileManager::ConfigureItem* CPhotoFileManager::MyFindConfigure(const std::string& path)
{
    return m_folders.Find(path);
}

const std::string* CPhotoFileManager::MyFindSortIndex(const std::string& path) const
{
    const ConfigureItem* item = m_folders.Find(path);
    return item != nullptr ? &item->m_strSortIndex : nullptr;
}

bool CPhotoFileManager::GetPhotoList(PhotoListData* list)
{
    if (list == nullptr) {
        return false;
    }
    m_listPhoto.AppendPaths(list->m_listPath);
    return true;
}

std::string CPhotoFileManager::GetPhotoByIndex(int position)
{
    const PhotoData* data = m_listPhoto.AtIndex(position);
    return data != nullptr ? CMediaEntryList<PhotoData>::PathOf(data) : std::string();
}

int CPhotoFileManager::AddPhoto(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    const std::string* prefix = MyFindSortIndex(path);
    // The prefix goes in front of the whole path: a photo in a folder with index "A_" is stored as
    // "A_/..." and one outside the configured folders as "Z_/...".
    return m_listPhoto.Insert((prefix != nullptr ? *prefix : std::string("Z_")) + path);
}

int CPhotoFileManager::RemovePhoto(const std::string& path)
{
    if (path.empty()) {
        return CU_MEDIA_REMOVE_NO_FOLDER;
    }
    PhotoData* data = m_listPhoto.ByPath(path);
    if (data == nullptr) {
        return CU_MEDIA_REMOVE_REFUSED;
    }
    // A listed path may have been added from anywhere: only a file of a
    // photo folder is ever deleted.
    const ConfigureItem* item = MyFindConfigure(path);
    if (item == nullptr) {
        return CU_MEDIA_REMOVE_NO_FOLDER;
    }
    if (!MediaPath_RemoveFile(path, item->m_strPath)) {
        return CU_MEDIA_REMOVE_FAILED;
    }
    // Erased only after the file is gone, so a photo that could not be deleted stays listed.
    m_listPhoto.Erase(data);
    return CU_MEDIA_REMOVED;
}

}  // namespace NS_CU
