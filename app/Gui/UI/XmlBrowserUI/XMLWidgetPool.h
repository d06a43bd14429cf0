// The widget pool of the XML browser screens: scroll pages and labels that
// regions gave back, kept without a parent for the next region to take.
#pragma once

#include <QPointer>
#include <QWidget>

#include <list>
#include <new>

#include "XmlBrowserUI/XBUIHelper.h"
#include "qel/trace.h"

class CXMLWidgetPool {
public:
    struct WidgetInfo {
        QPointer<QWidget> pWidget;  // null once the widget is gone
        bool bInUse;
    };

    static CXMLWidgetPool* GetInstance();
    static void ReleaseInstance();

    // A widget of type T (CP5XScrollPage, AutoResizeLab), now a child of
    // parent and in use: an idle one of that type when the pool has one
    // (unless forceNew), else a new one. It keeps whatever its last user set.
    // Null when no widget can be made.
    template <class T>
    T* GetWidgetFromPool(QWidget* parent, bool forceNew = false);
    // Gives a pooled widget back: idle, without parent (neither deleted nor
    // hidden by the pool).
    void PutWidget(QWidget* widget);
    // Gives back every pooled widget below the widget.
    void PutChildrenWidget(QWidget* widget);
    // Deletes the idle widgets and forgets every entry (widgets in use stay
    // with their regions).
    void ClearWidgetPool();
    int GetPoolSize() const { return static_cast<int>(m_listWidget.size()); }

private:
    CXMLWidgetPool();
    ~CXMLWidgetPool();

    std::list<WidgetInfo> m_listWidget;
    static CXMLWidgetPool* m_pOneSelf;
};

template <class T>
T* CXMLWidgetPool::GetWidgetFromPool(QWidget* parent, bool forceNew)
{
    if (!forceNew) {
        for (WidgetInfo& info : m_listWidget) {
            if (info.bInUse || info.pWidget.isNull()) {
                continue;
            }
            QWidget* widget = info.pWidget.data();
            if (widget->parent() != nullptr) {
                QEL_TraceHelper::qelTrace(2, "this unUse widget have parent!");
                app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "widgetName(%s), widgetParentName(%s)\n",
                        widget->objectName().toUtf8().constData(),
                        widget->parent()->objectName().toUtf8().constData());
                continue;
            }
            T* typed = dynamic_cast<T*>(widget);
            if (typed != nullptr) {
                info.bInUse = true;
                typed->setParent(parent);
                app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "WidgetPoolSize(%d)\n", GetPoolSize());
                return typed;
            }
        }
    }
    T* widget = new (std::nothrow) T(parent);
    if (widget == nullptr) {
        QEL_TraceHelper::qelTrace(2, "CXMLWidgetPool::GetWidgetFromPool Create widget error!");
        return nullptr;
    }
    m_listWidget.push_back(WidgetInfo{widget, true});
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "WidgetPoolSize(%d)\n", GetPoolSize());
    return widget;
}
