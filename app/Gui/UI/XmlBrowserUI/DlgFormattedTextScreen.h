// Region of the browser's formatted-text screen objects (minimal: the object's lock-in, quit
// time and soft keys; its content is not drawn yet).
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CDlgFormattedTextScreen : public CUIRegionBase {
public:
    explicit CDlgFormattedTextScreen(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags()) : CUIRegionBase(parent, flags)
    {
    }

    void Update(void* record) override
    {
        XBFormattedTextData* data = static_cast<XBFormattedTextData*>(record);
        if (data == nullptr) {
            return;
        }
        bLockIn = data->stAttr.bLockIn;
        nTimeout = data->stAttr.nTimeout;
        SetSoftkey(data->vecSoftkey);
    }
};
