// Region of the browser's input screen objects (minimal: the object's lock-in, quit
// time and soft keys; its content is not drawn yet).
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CUIRegionInput : public CUIRegionBase {
public:
    explicit CUIRegionInput(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags()) : CUIRegionBase(parent, flags)
    {
    }

    void Update(void* record) override
    {
        XBInputData* data = static_cast<XBInputData*>(record);
        if (data == nullptr) {
            return;
        }
        bLockIn = data->stAttr.bLockIn;
        nTimeout = data->stAttr.nTimeout;
        SetSoftkey(data->vecSoftkey);
    }
};
