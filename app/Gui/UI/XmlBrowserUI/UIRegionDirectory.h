// Region of the browser's directory objects (minimal: the object's lock-in, quit
// time and soft keys; its content is not drawn yet).
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CUIRegionDirectory : public CUIRegionBase {
public:
    explicit CUIRegionDirectory(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags()) : CUIRegionBase(parent, flags)
    {
    }

    void Update(void* record) override
    {
        XBDirectoryData* data = static_cast<XBDirectoryData*>(record);
        if (data == nullptr) {
            return;
        }
        bLockIn = data->stAttr.bLockIn;
        nTimeout = data->stAttr.nTimeout;
        SetSoftkey(data->vecSoftkey);
    }
};
