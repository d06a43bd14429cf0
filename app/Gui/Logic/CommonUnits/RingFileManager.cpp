// List of the ring tones on disk.
#include "CommonUnits/RingFileManager.h"

#include <list>

#include "CommonUnits/MediaFolderKinds.h"
#include "common/commonapi.h"
#include "qel/misc.h"

namespace NS_CU {

// Keeps the list of ring tones found in the folders that ring_file_list.xml configures, and
// remembers one default ring that may not be removed. The first GetInstance loads the folder
// records and then scans the readable folders, adding their files through AddRingFile. Sort
// prefixes, write permission and deletion all depend on those records, so they have to be loaded
// before rings are added. A matching configuration message rescans the folders but keeps the
// records.
CRingFileManager* CRingFileManager::m_pInst = nullptr;

CRingFileManager::CRingFileManager()
    : m_strDefaultRing(MediaPath_Join("/phone/resource/sysdata/sound/", "Ring1.wav"))
{
}

CRingFileManager* CRingFileManager::GetInstance()
{
    if (m_pInst == nullptr) {
        // Stored before loading: a caller reached while the list loads gets
        // this same manager.
        m_pInst = new CRingFileManager;
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CRingFileManager::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

bool CRingFileManager::MyInit()
{
    // If the folder file cannot be loaded, the scan is skipped and the list stays empty.
    return MyLoadConfigreFile() && MyLoadRingFileList();
}

bool CRingFileManager::MyFinal()
{
    MyClearRingFileList();
    m_folders.ClearFolders();
    return true;
}

bool CRingFileManager::MyLoadConfigreFile()
{
    return m_folders.Load("ring_file_list.xml", "RootRing", kRingFolders);
}

bool CRingFileManager::MyLoadRingFileList()
{
    bool ok = true;
    for (const ConfigureItem* item : m_folders.m_configure.m_listItem) {
        // Folders that may not be read are passed over without counting as a failure. One that
        // fails gives false in the end, yet the others are still scanned.
        if (item->m_bCanRead && !MyLoadFolderRing(item->m_strPath, m_folders.m_configure.m_strFilter)) {
            ok = false;
        }
    }
    return ok;
}

bool CRingFileManager::MyLoadFolderRing(const std::string& folder, const std::string& filter)
{
    if (folder.empty()) {
        return false;
    }
    std::list<std::string> files;
    if (!CommonAPI_FindFilesInDirectory(&files, "/" + folder, filter, true, false)) {
        return false;
    }
    bool ok = true;
    for (const std::string& file : files) {
        if (!file.empty() && AddRingFile(file) < 0) {
            ok = false;
        }
    }
    return ok;
}

void CRingFileManager::MyClearRingFileList()
{
    m_listRing.Clear();
}

int CRingFileManager::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    // Only a change of configuration group 53 causes a rescan.
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != 53) {
        return 0;
    }
    return MyHandleConfigureMessage(msg);
}

int CRingFileManager::MyHandleConfigureMessage(QEL_MsgQueueHelper::msgObject&)
{
    // Cleared first so that files no longer on disk drop out. Rings added by AddRingFile from
    // outside the scanned folders are lost here too, since only the folders are read again.
    MyClearRingFileList();
    return MyLoadRingFileList() ? 1 : 0;
}

CRingFileManager::ConfigureItem* CRingFileManager::MyFindConfigure(const std::string& path)
{
    return m_folders.Find(path);
}

const CRingFileManager::ConfigureItem* CRingFileManager::MyFindConfigure(const std::string& path) const
{
    return m_folders.Find(path);
}

const std::string* CRingFileManager::MyFindSortIndex(const std::string& path) const
{
    const ConfigureItem* item = MyFindConfigure(path);
    // Points into the folder record, so it must not be kept beyond ClearFolders.
    return item != nullptr ? &item->m_strSortIndex : nullptr;
}

CRingFileManager::RingFileData* CRingFileManager::MyFindRingDataByIndex(int position)
{
    return m_listRing.AtIndex(position);
}

const CRingFileManager::RingFileData* CRingFileManager::MyFindRingDataByIndex(int position) const
{
    return m_listRing.AtIndex(position);
}

CRingFileManager::RingFileData* CRingFileManager::MyFindRingDataByPath(const std::string& path)
{
    return m_listRing.ByPath(path);
}

const CRingFileManager::RingFileData* CRingFileManager::MyFindRingDataByPath(const std::string& path) const
{
    return m_listRing.ByPath(path);
}

bool CRingFileManager::MyIsDefaultRing(const std::string& path) const
{
    // Another spelling of the default ring's path names the same file.
    return path == m_strDefaultRing || MediaPath_NormalOrSelf(path) == MediaPath_NormalOrSelf(m_strDefaultRing);
}

bool CRingFileManager::GetRingList(RingFileListData* list)
{
    if (list == nullptr) {
        return false;
    }
    m_listRing.AppendPaths(list->m_listPath);
    return true;
}

std::string CRingFileManager::GetRingByIndex(int position)
{
    const RingFileData* data = MyFindRingDataByIndex(position);
    return data != nullptr ? CMediaEntryList<RingFileData>::PathOf(data) : std::string();
}

std::string CRingFileManager::GetDefaultRingFile() const
{
    return m_strDefaultRing;
}

void CRingFileManager::SetDefaultRingFile(int position)
{
    const RingFileData* data = MyFindRingDataByIndex(position);
    // A position without an entry leaves the default unchanged. The choice lives only in this
    // manager: a newly created one starts with Ring1.wav again.
    if (data != nullptr) {
        m_strDefaultRing = CMediaEntryList<RingFileData>::PathOf(data);
    }
}

bool CRingFileManager::IsRingExist(const std::string& path)
{
    // Both tests are needed, as a listed file may have disappeared from disk since the last scan.
    return MyFindRingDataByPath(path) != nullptr && QEL_MiscHelper::pathFileExist(path);
}

bool CRingFileManager::IsCanRemove(const std::string& path)
{
    if (MyIsDefaultRing(path)) {
        return false;
    }
    const ConfigureItem* item = MyFindConfigure(path);
    // A path in no configured folder also gives true, but RemoveRingFile answers it with
    // CU_MEDIA_REMOVE_NO_FOLDER, so true does not promise a deletion.
    return item == nullptr || item->m_bCanWrite;
}

int CRingFileManager::AddRingFile(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    const std::string* prefix = MyFindSortIndex(path);
    return m_listRing.Insert((prefix != nullptr ? *prefix : std::string("Z_")) + path);
}

int CRingFileManager::RemoveRingFile(const std::string& path)
{
    // The refusals come before anything touches the disk: empty path or default ring, then a ring
    // that is not listed, then its folder.
    if (path.empty() || MyIsDefaultRing(path)) {
        return CU_MEDIA_REMOVE_REFUSED;
    }
    RingFileData* data = MyFindRingDataByPath(path);
    if (data == nullptr) {
        return CU_MEDIA_REMOVE_REFUSED;
    }
    const ConfigureItem* item = MyFindConfigure(path);
    if (item == nullptr) {
        return CU_MEDIA_REMOVE_NO_FOLDER;
    }
    if (!item->m_bCanWrite) {
        return CU_MEDIA_REMOVE_REFUSED;
    }
    if (!MediaPath_RemoveFile(path, item->m_strPath)) {
        return CU_MEDIA_REMOVE_FAILED;
    }
    // The file goes first and the entry second, so after a failed deletion the ring is still
    // listed.
    m_listRing.Erase(data);
    return CU_MEDIA_REMOVED;
}

int CRingFileManager::GetIndexByName(const char*)
{
    return -1;
}

std::string CRingFileManager::GetUserUploadRingFolder() const
{
    return "/" + m_folders.m_import.m_strPath;
}

std::string CRingFileManager::GetDefaultRingFolder()
{
    // Picks the first folder in document order that may not be written; if every folder is
    // writable the result is empty.
    for (const ConfigureItem* item : m_folders.m_configure.m_listItem) {
        if (!item->m_bCanWrite) {
            return "/" + item->m_strPath;
        }
    }
    return std::string();
}

}  // namespace NS_CU
