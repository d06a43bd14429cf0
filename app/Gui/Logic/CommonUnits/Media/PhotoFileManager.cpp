// List of the photos on disk.
#include "CommonUnits/Media/PhotoFileManager.h"

#include "CommonUnits/Media/MediaFolderKinds.h"

namespace NS_CU {

CPhotoFileManager* CPhotoFileManager::m_pInst = nullptr;

CPhotoFileManager* CPhotoFileManager::GetInstance()
{
    // The result of MyInit is not passed on: after a failed load the manager stays in place, and
    // later calls do not try again until ReleaseInstance has run.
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
    // The folder configuration has to be loaded first because the scan walks those folders; if it
    // fails, no scan is started.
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
    return m_folders.ScanReadable(
        [this](const std::string& folder, const std::string& filter) { return MyLoadFolderPhoto(folder, filter); });
}

bool CPhotoFileManager::MyLoadFolderPhoto(const std::string& folder, const std::string& filter)
{
    // Each file found goes through AddPhoto, so scanned photos and photos added by a caller get
    // their sort key in the same way.
    return MediaFolder_AddFiles(folder, filter, [this](const std::string& path) { return AddPhoto(path); });
}

bool CPhotoFileManager::GetPhotoList(PhotoListData* list)
{
    if (list == nullptr) {
        return false;
    }
    // Appends to the caller's list and does not clear it first.
    m_listPhoto.AppendPaths(list->m_listPath);
    return true;
}

std::string CPhotoFileManager::GetPhotoByIndex(int position)
{
    return m_listPhoto.PathAt(position);
}

int CPhotoFileManager::AddPhoto(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    // The entry is stored under its sort key, not the bare path, so a new photo can land in the
    // middle and shift the indexes callers hold.
    return m_listPhoto.Insert(m_folders.SortKey(path));
}

int CPhotoFileManager::RemovePhoto(const std::string& path)
{
    if (path.empty()) {
        return CU_MEDIA_REMOVE_NO_FOLDER;
    }
    // A listed path may have been added from anywhere: only a file of a
    // photo folder is ever deleted, whatever its write right says.
    return m_listPhoto.RemoveFile(m_listPhoto.ByPath(path), m_folders, MediaRemoveFolder::Any);
}

}  // namespace NS_CU
