/*
 * Takes one picture through download, copy and scaling, and follows links tied to digit keys.
 * AfterCreate starts the download; results come back through OnAction as XB_ACTION_DOWNLOAD_DONE
 * and XB_ACTION_COMPRESS_DONE, and their handlers move the item's nLoadState on. Scaling has to
 * wait for the copy, because it reads the file at strLocalPath. m_bStoredImage records that the
 * copy was made, so that BeforeDestroy knows whether there is a file to delete.
 */
#include "XmlBrowser/Elements/ElementImageScreen.h"

#include <cstdio>

#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/Uri/URIProcesser.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {
// The image is scaled in place to the screen, at most 5 MiB decoded.
const int kScreenWidth = 480;
const int kScreenHeight = 272;
const int kImageSizeLimit = 5242880;
}  // namespace

bool CElementImageScreen::AfterCreate()
{
    // The result is ignored on purpose of flow: a download that cannot start is recorded in
    // nLoadState, and the screen opens either way.
    DownloadImage();
    return CElementHaveUIBase::AfterCreate();
}

bool CElementImageScreen::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementImageScreen::BeforeDestroy()
{
    // Without a successful copy this element has put nothing on disk, so a file that an item
    // merely names is left alone.
    if (!m_bStoredImage) {
        return;
    }
    KRList<ImageItem*>& items = _GetXData()->listImageItem;
    for (KRList<ImageItem*>::_inner_node* n = items.begin(); n != items.end(); n = n->next) {
        if (n->value != nullptr && QEL_MiscHelper::pathFileExist(n->value->strLocalPath)) {
            ::remove(platform::devicePath(n->value->strLocalPath).c_str());
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "delete image (%s)\n", n->value->strLocalPath.c_str());
        }
    }
}

ImageItem* CElementImageScreen::GetImageItem()
{
    return ItemAt(_GetXData()->listImageItem, 0);
}

bool CElementImageScreen::DownloadImage()
{
    ImageItem* item = GetImageItem();
    if (item == nullptr || !item->bFromURL) {
        return false;
    }
    // The picture is this element's alone: another screen showing a picture
    // of the same name keeps its own file when this one closes.
    const size_t slash = item->strLocalPath.rfind('/');
    // With id 7, "/tmp/logo.png" becomes "/tmp/xb7_logo.png"; a path without a slash gets the
    // prefix at its front. Each call adds another prefix, so this must run only once per item.
    item->strLocalPath.insert(slash == std::string::npos ? 0 : slash + 1, "xb" + std::to_string(GetID()) + "_");
    const bool started = CElementManager::GetInstance()->LoadImage(GetID(), item->strURL.c_str(), LOAD_OPT_DOWNLOAD,
                                                                   nullptr);
    item->nLoadState = started ? IMAGE_LOAD_DOWNLOADING : IMAGE_LOAD_DOWNLOAD_FAILED;
    return started;
}

bool CElementImageScreen::OnDownloadDone(const char* localFile)
{
    ImageItem* item = GetImageItem();
    if (item == nullptr) {
        return false;
    }
    // A failed download still returns true: the new state is the result.
    if (localFile == nullptr) {
        item->nLoadState = IMAGE_LOAD_DOWNLOAD_FAILED;
        return true;
    }
    // The destination comes first, the downloaded file second.
    if (!QEL_SubClass::qelCopyFile(item->strLocalPath, localFile)) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "cannot copy the image to (%s)\n", item->strLocalPath.c_str());
        item->nLoadState = IMAGE_LOAD_SCALE_FAILED;
        return true;
    }
    // Set before scaling is tried, so the copy is deleted on close even if scaling fails.
    m_bStoredImage = true;
    CompressImgParam request;
    request.strOutPath = item->strLocalPath;
    request.nWidth = kScreenWidth;
    request.nHeight = kScreenHeight;
    request.nSizeLimit = kImageSizeLimit;
    if (!CompressImage(&request)) {
        item->nLoadState = IMAGE_LOAD_SCALE_FAILED;
    }
    return true;
}

bool CElementImageScreen::CompressImage(CompressImgParam* param)
{
    ImageItem* item = GetImageItem();
    if (item == nullptr || param == nullptr) {
        return false;
    }
    // The id passed here is the way back: CElementManager::OnLoadFile uses it to find this element
    // and sends it XB_ACTION_COMPRESS_DONE.
    const bool started =
        CElementManager::GetInstance()->LoadImage(GetID(), item->strLocalPath.c_str(), LOAD_OPT_SCALE, param);
    item->nLoadState = started ? IMAGE_LOAD_SCALING : IMAGE_LOAD_SCALE_FAILED;
    return started;
}

bool CElementImageScreen::OnCompressDone(CompressImgParam* param)
{
    ImageItem* item = GetImageItem();
    if (item == nullptr || param == nullptr) {
        return false;
    }
    item->nLoadState = param->bResult ? IMAGE_LOAD_READY : IMAGE_LOAD_SCALE_FAILED;
    return true;
}

bool CElementImageScreen::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    const XBImageScreenData* record = _GetXData();
    switch (action) {
    case XB_ACTION_DOWNLOAD_DONE:
        // The redraw is requested whatever OnDownloadDone returns, so failure states reach the
        // screen too.
        update = true;
        OnDownloadDone(static_cast<const char*>(data));
        return true;
    case XB_ACTION_COMPRESS_DONE:
        update = OnCompressDone(static_cast<CompressImgParam*>(data));
        return true;
    case XB_ACTION_LINEKEY:
        return PressLineKey(data, record->stAttr.bLockIn, "ElementImageScreen", true);
    case XB_ACTION_DIGIT_KEY: {
        if (data == nullptr) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "error! no digit key data.\n");
            return false;
        }
        // The data is an int holding the key's character code, compared with the first character
        // of strKey. The first link that matches and has a URI wins; links with an empty key or
        // URI are passed over.
        const char key = static_cast<char>(*static_cast<int*>(data));
        const XURIList& links = record->stURIList;
        for (const KRList<XURIItem*>::_inner_node* n = links.listURIItem.begin(); n != links.listURIItem.end();
             n = n->next) {
            const XURIItem* link = n->value;
            if (link != nullptr && !link->strKey.empty() && link->strKey[0] == key && !link->strURI.empty()) {
                // A link containing "://" is used whole. Any other is joined to strBase with no
                // separator added: "menu/" and "a.xml" give "menu/a.xml".
                std::string uri = link->strURI.find("://") != std::string::npos ? link->strURI
                                                                                : links.strBase + link->strURI;
                update = false;
                // The link is a local copy and the method returns at once, so nothing of this
                // element is read afterwards, should following the link close it.
                GetURIProcesserInstance()->ProcessURI(uri);
                return true;
            }
        }
        // A digit without a matching link still counts as handled and causes no redraw.
        update = false;
        return true;
    }
    case XB_ACTION_CONFIRM:
        return FollowLink(record->stAttr.strDoneAction, update);
    case XB_ACTION_CANCEL:
        // Its cancelAction is followed like that of every other screen.
        return FollowCancelAction(record->stAttr.strCancelAction, data, update);
    default:
        return CElementHaveUIBase::OnAction(action, data, update);
    }
}
