// Style helpers of the screens stand-in.
#include "ui/uistyle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

// Sets fonts, text colours and style sheets on Qt widgets. The setters do nothing for a null
// widget, and isChildOf answers false when either pointer is null. Font and palette are read from
// the widget, changed and written back, so attributes not named here stay as they were. The line
// edit and combo box helpers replace the widget's whole style sheet, so the look applied last
// holds.
void setFontStyle(int pointSize, int weight, QWidget* widget, bool applyToChildren)
{
    if (widget == nullptr) {
        return;
    }
    QFont font = widget->font();
    // A size of 0 or less keeps the widget's present size.
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    font.setWeight(weight);
    widget->setFont(font);
    if (applyToChildren) {
        // The search is recursive, so grandchildren take this font too, family and size included.
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            child->setFont(font);
        }
    }
}

void SetWgtFontColor(QWidget* widget, int color, int state)
{
    if (widget == nullptr) {
        return;
    }
    QColor value = THEME_COLOR;
    switch (color) {
    case 1:
        value = Qt::black;
        break;
    case 2:
        value = Qt::white;
        break;
    case 3:
        value = Qt::gray;
        break;
    case 4:
        value = Qt::red;
        break;
    default:
        break;
    }
    QPalette palette = widget->palette();
    // State 1 touches the disabled group alone. Otherwise the colour goes into all groups,
    // disabled included, so a separate disabled colour must be set afterwards.
    if (state == 1) {
        palette.setColor(QPalette::Disabled, QPalette::WindowText, value);
        palette.setColor(QPalette::Disabled, QPalette::Text, value);
    } else {
        palette.setColor(QPalette::WindowText, value);
        palette.setColor(QPalette::Text, value);
    }
    widget->setPalette(palette);
}

void SetLineEditStype(QLineEdit* edit)
{
    if (edit == nullptr) {
        return;
    }
    edit->setFrame(false);
    edit->setStyleSheet("QLineEdit { background: transparent; color: #555555; }");
}

void SetLineEditStyle(QLineEdit* edit)
{
    if (edit == nullptr) {
        return;
    }
    edit->setFrame(true);
    edit->setStyleSheet(
        "QLineEdit { background: white; color: black; border: 1px solid #8899aa; border-radius: 3px; }"
        "QLineEdit:focus { border: 2px solid #2b6ab0; }");
}

void SetComboBoxStyle(QComboBox* combo)
{
    if (combo == nullptr) {
        return;
    }
    combo->setStyleSheet(
        "QComboBox { background: white; color: black; border: 1px solid #8899aa; border-radius: 3px; }"
        "QComboBox:focus { border: 2px solid #2b6ab0; }");
}

bool isChildOf(const QObject* object, const QObject* parent)
{
    if (object == nullptr || parent == nullptr) {
        return false;
    }
    // Starting at the parent means that an object is not its own child.
    for (const QObject* p = object->parent(); p != nullptr; p = p->parent()) {
        if (p == parent) {
            return true;
        }
    }
    return false;
}
