// An ImageScreen or ImageMenu object: one image fetched from a server, copied
// to a local path of the element's own ("/tmp/xb<id>_<name>"), scaled to the
// screen (states 0 downloading, 1 scaling, 2 download failed, 3 scaling
// failed, 4 ready), and digit-key links.
#pragma once

#include "XmlBrowser/Elements/ElementBase.h"

struct CompressImgParam;

class CElementImageScreen : public CElementHaveUIBase {
public:
    // Starts the image's download, then closes the message box and beeps.
    bool AfterCreate() override;
    bool IsNeedPlayBeep() override;
    // Deletes the image this element stored.
    void BeforeDestroy() override;
    bool OnAction(XB_ACTION_TYPE action, void* data, bool& update) override;

    // The first image item (the only one loaded); null without one.
    ImageItem* GetImageItem();
    bool DownloadImage();
    // localFile: the downloaded file, null when the download failed.
    bool OnDownloadDone(const char* localFile);
    bool CompressImage(CompressImgParam* param);
    bool OnCompressDone(CompressImgParam* param);

    XBImageScreenData* _GetXData() const { return XData<XBImageScreenData>(); }

private:
    // The element wrote the item's local file (only that file is deleted).
    bool m_bStoredImage = false;
};
