// List of the ring tones on disk.
#include "CommonUnits/Media/RingFileManager.h"

#include "CommonUnits/Media/MediaFolderKinds.h"
#include "qel/misc.h"

namespace NS_CU {

CRingFileManager* CRingFileManager::m_pInst = nullptr;

// The default ring is set before any loading, so it has a value even if the configuration or the
// scan fails. It is a fixed path and is not checked against the disk here.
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

// Pointers obtained from GetInstance are dangling after this. The next GetInstance loads
// everything again and starts with Ring1.wav as default, since a default chosen by
// SetDefaultRingFile lives only in the deleted object.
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
    // The scan needs the configured folders, so a failed configuration load skips it and leaves
    // the list empty.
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
    return m_folders.ScanReadable(
        [this](const std::string& folder, const std::string& filter) { return MyLoadFolderRing(folder, filter); });
}

bool CRingFileManager::MyLoadFolderRing(const std::string& folder, const std::string& filter)
{
    // Scanned files pass through AddRingFile, the same way in as rings added by a caller, so both
    // are ordered by the same key.
    return MediaFolder_AddFiles(folder, filter, [this](const std::string& path) { return AddRingFile(path); });
}

void CRingFileManager::MyClearRingFileList()
{
    m_listRing.Clear();
}

int CRingFileManager::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    // Other messages and other groups return 0, which is also the result of a failed reload, so 0
    // does not tell the two apart.
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != 53) {
        return 0;
    }
    return MyHandleConfigureMessage(msg);
}

int CRingFileManager::MyHandleConfigureMessage(QEL_MsgQueueHelper::msgObject&)
{
    // Cleared first because the scan only adds entries. The folder configuration is not read
    // again, and rings added from outside the scanned folders drop out of the list. Pointers to
    // entries must not be kept across this call.
    MyClearRingFileList();
    return MyLoadRingFileList() ? 1 : 0;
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
    return MediaPath_Same(path, m_strDefaultRing);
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
    return m_listRing.PathAt(position);
}

std::string CRingFileManager::GetDefaultRingFile() const
{
    return m_strDefaultRing;
}

void CRingFileManager::SetDefaultRingFile(int position)
{
    // An index without an entry leaves the default alone. Otherwise the path is copied out of the
    // entry, so the default survives a later reload that destroys the entry or changes its index.
    const RingFileData* data = MyFindRingDataByIndex(position);
    if (data != nullptr) {
        m_strDefaultRing = CMediaEntryList<RingFileData>::PathOf(data);
    }
}

bool CRingFileManager::IsRingExist(const std::string& path)
{
    // The list can be older than the disk, so a listed ring whose file has since been deleted
    // gives false.
    return MyFindRingDataByPath(path) != nullptr && QEL_MiscHelper::pathFileExist(path);
}

bool CRingFileManager::IsCanRemove(const std::string& path)
{
    // Two conditions have to hold: the ring is not the current default, and the folder
    // configuration allows removal for its path.
    return !MyIsDefaultRing(path) && m_folders.AllowsRemove(path);
}

int CRingFileManager::AddRingFile(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    return m_listRing.Insert(m_folders.SortKey(path));
}

int CRingFileManager::RemoveRingFile(const std::string& path)
{
    // An empty path shares the refusal code here. The default test comes before the lookup, so no
    // file is touched when the default ring is named.
    if (path.empty() || MyIsDefaultRing(path)) {
        return CU_MEDIA_REMOVE_REFUSED;
    }
    return m_listRing.RemoveFile(MyFindRingDataByPath(path), m_folders, MediaRemoveFolder::Writable);
}

int CRingFileManager::GetIndexByName(const char*)
{
    return -1;
}

std::string CRingFileManager::GetUserUploadRingFolder() const
{
    // The slash is added because the path in the import record is kept without a leading one.
    return "/" + m_folders.m_import.m_strPath;
}

std::string CRingFileManager::GetDefaultRingFolder()
{
    // Takes the first configured folder without write right, in configuration order. It does not
    // follow the default ring, so SetDefaultRingFile has no effect on it. If all folders are
    // writable, the result is empty.
    for (const ConfigureItem* item : m_folders.m_configure.m_listItem) {
        if (!item->m_bCanWrite) {
            return "/" + item->m_strPath;
        }
    }
    return std::string();
}

}  // namespace NS_CU
