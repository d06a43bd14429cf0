// The widget pool of the XML browser screens.
#include "XmlBrowserUI/XMLWidgetPool.h"

#include "ui/uistyle.h"

CXMLWidgetPool* CXMLWidgetPool::m_pOneSelf = nullptr;

CXMLWidgetPool* CXMLWidgetPool::GetInstance()
{
    if (m_pOneSelf == nullptr) {
        m_pOneSelf = new CXMLWidgetPool;
    }
    return m_pOneSelf;
}

void CXMLWidgetPool::ReleaseInstance()
{
    delete m_pOneSelf;
    // Back to null so that the next GetInstance makes a fresh pool.
    m_pOneSelf = nullptr;
}

CXMLWidgetPool::CXMLWidgetPool() = default;

CXMLWidgetPool::~CXMLWidgetPool()
{
    ClearWidgetPool();
}

void CXMLWidgetPool::PutWidget(QWidget* widget)
{
    if (widget == nullptr) {
        return;
    }
    bool pooled = false;
    for (WidgetInfo& info : m_listWidget) {
        if (info.pWidget == widget) {
            info.bInUse = false;
            pooled = true;
        }
    }
    // A widget the pool never made stays with its parent.
    if (pooled) {
        // Without a parent the widget no longer dies with its old region, and GetWidgetFromPool
        // hands out only idle widgets that have none.
        widget->setParent(nullptr);
    }
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CXMLWidgetPool::PutWidget Pool Size(%d)\n", GetPoolSize());
}

void CXMLWidgetPool::PutChildrenWidget(QWidget* widget)
{
    if (widget == nullptr) {
        return;
    }
    // Walks the pool's list and not the child tree, so detaching widgets does not disturb the
    // loop.
    for (WidgetInfo& info : m_listWidget) {
        if (!info.pWidget.isNull() && isChildOf(info.pWidget.data(), widget)) {
            info.bInUse = false;
            info.pWidget->setParent(nullptr);
        }
    }
}

void CXMLWidgetPool::ClearWidgetPool()
{
    for (WidgetInfo& info : m_listWidget) {
        // Widgets in use are skipped but their entries go too, so a later PutWidget finds no match
        // and leaves them with their parent.
        if (!info.pWidget.isNull() && !info.bInUse) {
            QWidget* widget = info.pWidget.data();
            widget->setParent(nullptr);
            delete widget;
        }
    }
    m_listWidget.clear();
}
