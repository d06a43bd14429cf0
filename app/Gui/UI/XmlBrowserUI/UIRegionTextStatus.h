// Region of the browser's Status objects (minimal: the Exit soft key; its
// content is not drawn yet).
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class CUIRegionTextStatus : public CUIRegionBase {
public:
    explicit CUIRegionTextStatus(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : CUIRegionBase(parent, flags)
    {
    }

    void Update(void*) override
    {
        SoftkeyList none;
        SetSoftkey(none);
    }
};
