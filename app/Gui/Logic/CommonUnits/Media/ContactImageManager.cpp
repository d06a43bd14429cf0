// List of the contact images on disk.
#include "CommonUnits/Media/ContactImageManager.h"

#include "CommonUnits/Media/MediaFolderKinds.h"
#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/trace.h"

namespace NS_CU {

// Keeps a sorted list of contact image paths headed by the default image, and answers window
// queries, lookups, additions and removals on it. Creation registers the change handler, reads the
// folder configuration and then scans the readable folders through AddImage, which gives each path
// its sort key. A matching broadcast rebuilds the list from the folders already read. Creation and
// release take no lock, so they must not run concurrently.
CContactImageManager* CContactImageManager::m_pInst = nullptr;

CContactImageManager::CContactImageManager()
    : m_strDefaultImage(CommonUnits_GetDefaultIcon(CU_DEFAULT_ICON_CONTACT_IMAGE))
{
}

CContactImageManager* CContactImageManager::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CContactImageManager;
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CContactImageManager::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

bool CContactImageManager::MyInit()
{
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &CContactImageManager::OnMessage);
    // The scan walks the folders that the first call reads, so the order matters. When the folder
    // file cannot be loaded the list starts empty, without even the default image, and GetInstance
    // still returns the instance.
    return MyLoadConfigureFile() && MyLoadContactImageList();
}

bool CContactImageManager::MyFinal()
{
    MyClearImageList();
    MyClearConfigure();
    QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED,
                                      &CContactImageManager::OnMessage);
    return true;
}

bool CContactImageManager::MyLoadConfigureFile()
{
    return m_folders.Load("contact_image_file_list.xml", "RootContactImage", kContactImageFolders);
}

bool CContactImageManager::MyLoadContactImageList()
{
    // "@" sorts just below "A", so keys inserted later, such as "A_/x.png" and "B_/a.png", line up
    // behind this one and the default keeps position 0.
    m_listImage.PushFront("@_" + m_strDefaultImage);
    return m_folders.ScanReadable(
        [this](const std::string& folder, const std::string& filter) { return MyLoadFolderImage(folder, filter); });
}

bool CContactImageManager::MyLoadFolderImage(const std::string& folder, const std::string& filter)
{
    return MediaFolder_AddFiles(folder, filter, [this](const std::string& path) { return AddImage(path); });
}

void CContactImageManager::MyClearImageList()
{
    m_listImage.Clear();
}

void CContactImageManager::MyClearConfigure()
{
    m_folders.ClearFolders();
}

int CContactImageManager::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // A broadcast that arrives while no instance exists is dropped rather than creating one.
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != 88 || m_pInst == nullptr) {
        return 0;
    }
    return m_pInst->MyHandleXLoad();
}

int CContactImageManager::MyHandleXLoad()
{
    MyClearImageList();
    return MyLoadContactImageList() ? 1 : 0;
}

CContactImageManager::ContactImageData* CContactImageManager::MyFindImageByPath(const std::string& path)
{
    return m_listImage.ByPath(path);
}

bool CContactImageManager::MyIsDefaultImage(const std::string& path) const
{
    return MediaPath_Same(path, m_strDefaultImage);
}

bool CContactImageManager::GetImageList(ContactImageListData* list)
{
    if (list == nullptr) {
        return false;
    }
    int from = -1;
    int to = -1;
    if (!CommonAPI_GetFromAndToIndex(&from, &to, list->m_nIndexFrom, list->m_nCount, m_listImage.Size())) {
        return false;
    }
    int position = 0;
    for (const ContactImageData* data : m_listImage.m_list) {
        // With from 2 and to 4, positions 0 and 1 are passed over, 2 to 4 are appended, and the
        // loop ends at 5.
        if (position > to) {
            break;
        }
        app_log(22, APP_LOG_INFO, "Contact image: path with mask is %s\n", data->m_strSortKey.c_str());
        if (position >= from) {
            list->m_listPath.push_back(CMediaEntryList<ContactImageData>::PathOf(data));
        }
        ++position;
    }
    return true;
}

std::string CContactImageManager::GetImagePathByIndex(int position)
{
    return position <= 0 ? std::string() : m_listImage.PathAt(position);
}

std::string CContactImageManager::GetDefaultImage() const
{
    return m_strDefaultImage;
}

bool CContactImageManager::IsImageExist(const std::string& path)
{
    return MyFindImageByPath(path) != nullptr && QEL_MiscHelper::pathFileExist(path);
}

bool CContactImageManager::IsCanRemove(const std::string& path)
{
    return !MyIsDefaultImage(path) && m_folders.AllowsRemove(path);
}

int CContactImageManager::AddImage(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    const int position = m_listImage.Insert(m_folders.SortKey(path));
    // Insert answers -1 for a key already listed. That becomes 0 because MediaFolder_AddFiles
    // counts a negative result as a failure, and a duplicate must not fail the scan.
    return position < 0 ? 0 : position;
}

int CContactImageManager::RemoveImage(const std::string& path)
{
    // The default is compared in normal form too, so a spelling with "//" or "." is also refused.
    if (path.empty() || MyIsDefaultImage(path)) {
        return CU_MEDIA_REMOVE_REFUSED;
    }
    return m_listImage.RemoveFile(MyFindImageByPath(path), m_folders, MediaRemoveFolder::Writable);
}

int CContactImageManager::GetContactImageType(const std::string&) const
{
    return 0;
}

}  // namespace NS_CU
