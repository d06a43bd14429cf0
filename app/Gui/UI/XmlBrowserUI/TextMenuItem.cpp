/*
 * Gives a menu row a highlight that follows the keyboard focus, by filtering the row's own focus
 * events and changing its palette.
 */
#include "XmlBrowserUI/TextMenuItem.h"

#include <QEvent>
#include <QPalette>

CTextMenuItem::CTextMenuItem(QWidget* parent) : CBaseLabel(parent)
{
    setAlignment(Qt::AlignVCenter);
    installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(XB_MENU_ROW_WIDTH);
}

bool CTextMenuItem::eventFilter(QObject*, QEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setBrush(QPalette::All, QPalette::Window,
                         event->type() == QEvent::FocusIn ? QBrush(QColor(74, 112, 139)) : QBrush());
        setPalette(palette);
        // Returning true stops the event here, so the label's own focus handlers do not run.
        return true;
    }
    return false;
}
