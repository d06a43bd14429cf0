// Region of the browser's text screen objects (minimal: the object's lock-in, quit
// time and soft keys; its content is not drawn yet).
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CUIRegionTextScreen : public CUIRegionBase {
public:
    explicit CUIRegionTextScreen(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags()) : CUIRegionBase(parent, flags)
    {
    }

    void Update(void* record) override
    {
        XBTextScreenData* data = static_cast<XBTextScreenData*>(record);
        if (data == nullptr) {
            return;
        }
        bLockIn = data->stAttr.bLockIn;
        nTimeout = data->stAttr.nTimeout;
        SetSoftkey(data->vecSoftkey);
    }
};
