// Region of the browser's image menu and image screen objects (minimal: the object's lock-in, quit
// time and soft keys; its content is not drawn yet).
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CUIRegionImageScreen : public CUIRegionBase {
public:
    explicit CUIRegionImageScreen(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags()) : CUIRegionBase(parent, flags)
    {
    }

    void Update(void* record) override
    {
        XBImageScreenData* data = static_cast<XBImageScreenData*>(record);
        if (data == nullptr) {
            return;
        }
        bLockIn = data->stAttr.bLockIn;
        nTimeout = data->stAttr.nTimeout;
        SetSoftkey(data->vecSoftkey);
    }
};
