// List of the contact images on disk.
#include "CommonUnits/ContactImageManager.h"

#include <list>

#include "CommonUnits/MediaFolderKinds.h"
#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/trace.h"

namespace NS_CU {

// Keeps the process's list of contact images, made of the default image and the files found in the
// configured folders that may be read. The folder rules come from an XML file at start and give a
// folder its path, its read and write rights and a sort prefix. An entry is stored as prefix plus
// path, and adding and removing look up the rule of the path's folder again. A configuration
// broadcast for group 88 empties and refills the list but leaves the folder rules as they are.
CContactImageManager* CContactImageManager::m_pInst = nullptr;

CContactImageManager::CContactImageManager()
    : m_strDefaultImage(CommonUnits_GetDefaultIcon(CU_DEFAULT_ICON_CONTACT_IMAGE))
{
}

CContactImageManager* CContactImageManager::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CContactImageManager;
        // Runs after m_pInst is set, because the handler registered inside reaches the object
        // through that pointer and ignores messages while it is null. A failed load does not keep
        // the instance from being returned.
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CContactImageManager::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        // Must precede the delete: it clears the lists and unregisters the handler while the
        // object still exists.
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

bool CContactImageManager::MyInit()
{
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &CContactImageManager::OnMessage);
    // The image list is filled only when the folder rules were loaded; if that fails, not even the
    // default entry is added.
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
    // The key has the same form as the others, prefix plus path. In ASCII '@' sorts before the
    // letters, so also before the "Z_" that AddImage falls back to.
    m_listImage.PushFront("@_" + m_strDefaultImage);
    bool ok = true;
    for (const ConfigureItem* item : m_folders.m_configure.m_listItem) {
        // Folders without read right are skipped and do not count as failures. A folder that fails
        // turns the result false, but the ones after it are still read.
        if (item->m_bCanRead && !MyLoadFolderImage(item->m_strPath, m_folders.m_configure.m_strFilter)) {
            ok = false;
        }
    }
    return ok;
}

bool CContactImageManager::MyLoadFolderImage(const std::string& folder, const std::string& filter)
{
    if (folder.empty()) {
        return false;
    }
    std::list<std::string> files;
    // The search starts from the root: a configured path "data/img" is looked up as "/data/img".
    if (!CommonAPI_FindFilesInDirectory(&files, "/" + folder, filter, true, false)) {
        return false;
    }
    bool ok = true;
    for (const std::string& file : files) {
        if (!file.empty() && AddImage(file) < 0) {
            ok = false;
        }
    }
    return ok;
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
    // Group 88 is not served by ProcessConfigChangeMSG; this handler is registered for the same
    // message id and picks out the group itself.
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != 88 || m_pInst == nullptr) {
        return 0;
    }
    return m_pInst->MyHandleXLoad();
}

int CContactImageManager::MyHandleXLoad()
{
    // Without this the reload would add the default image and the files a second time.
    MyClearImageList();
    return MyLoadContactImageList() ? 1 : 0;
}

CContactImageManager::ConfigureItem* CContactImageManager::MyFindConfigure(const std::string& path)
{
    return m_folders.Find(path);
}

const std::string* CContactImageManager::MyFindSortIndex(const std::string& path) const
{
    const ConfigureItem* item = m_folders.Find(path);
    // Points into the folder rule and is no copy, so it must not be kept beyond MyClearConfigure.
    // Null means that no folder matches the path.
    return item != nullptr ? &item->m_strSortIndex : nullptr;
}

CContactImageManager::ContactImageData* CContactImageManager::MyFindImageByIndex(int position)
{
    return m_listImage.AtIndex(position);
}

CContactImageManager::ContactImageData* CContactImageManager::MyFindImageByPath(const std::string& path)
{
    return m_listImage.ByPath(path);
}

bool CContactImageManager::MyIsDefaultImage(const std::string& path) const
{
    // Two different texts also count as the default image when MediaPath_NormalOrSelf maps them to
    // the same path, so RemoveImage refuses either form.
    return path == m_strDefaultImage || MediaPath_NormalOrSelf(path) == MediaPath_NormalOrSelf(m_strDefaultImage);
}

bool CContactImageManager::GetImageList(ContactImageListData* list)
{
    if (list == nullptr) {
        return false;
    }
    int from = -1;
    int to = -1;
    // The resulting range includes both ends: with from 2 and to 4 the loop below adds positions
    // 2, 3 and 4 and stops at 5.
    if (!CommonAPI_GetFromAndToIndex(&from, &to, list->m_nIndexFrom, list->m_nCount, m_listImage.Size())) {
        return false;
    }
    int position = 0;
    for (const ContactImageData* data : m_listImage.m_list) {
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
    // Position 0 gives an empty text just as a negative one does; the default image is read
    // through GetDefaultImage.
    if (position <= 0) {
        return std::string();
    }
    const ContactImageData* data = MyFindImageByIndex(position);
    return data != nullptr ? CMediaEntryList<ContactImageData>::PathOf(data) : std::string();
}

std::string CContactImageManager::GetDefaultImage() const
{
    return m_strDefaultImage;
}

bool CContactImageManager::IsImageExist(const std::string& path)
{
    // The disk is asked as well, because an entry stays in the list when its file is deleted by
    // other means.
    return MyFindImageByPath(path) != nullptr && QEL_MiscHelper::pathFileExist(path);
}

bool CContactImageManager::IsCanRemove(const std::string& path)
{
    if (MyIsDefaultImage(path)) {
        return false;
    }
    const ConfigureItem* item = MyFindConfigure(path);
    return item == nullptr || item->m_bCanWrite;
}

int CContactImageManager::AddImage(const std::string& path)
{
    if (path.empty()) {
        return -1;
    }
    const std::string* prefix = MyFindSortIndex(path);
    // A path outside the configured folders gets the prefix "Z_": "/tmp/a.png" is stored as
    // "Z_/tmp/a.png".
    const int position = m_listImage.Insert((prefix != nullptr ? *prefix : std::string("Z_")) + path);
    // A negative result of Insert is turned into 0, so -1 from this method stands for an empty
    // path alone.
    return position < 0 ? 0 : position;
}

int CContactImageManager::RemoveImage(const std::string& path)
{
    if (path.empty() || MyIsDefaultImage(path)) {
        return CU_MEDIA_REMOVE_REFUSED;
    }
    ContactImageData* data = MyFindImageByPath(path);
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
    // The file is deleted before the entry is erased; if the deletion fails, the entry stays and
    // the list still matches the disk.
    if (!MediaPath_RemoveFile(path, item->m_strPath)) {
        return CU_MEDIA_REMOVE_FAILED;
    }
    m_listImage.Erase(data);
    return CU_MEDIA_REMOVED;
}

int CContactImageManager::GetContactImageType(const std::string&) const
{
    return 0;
}

}  // namespace NS_CU
