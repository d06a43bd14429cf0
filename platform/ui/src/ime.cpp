// Input methods of the screens stand-in: a list of method names per edit,
// kept by a filter object that is a child of the edit.
#include "ui/ime.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace {

// Holds the method names of one edit and applies the current one to typed keys. As a child of the
// edit it is deleted along with it, so m_edit does not outlive its target.
class CImeFilter : public QObject {
public:
    explicit CImeFilter(QLineEdit* edit) : QObject(edit), m_edit(edit)
    {
        // filterOf finds the filter by this name. The class has no Q_OBJECT, so the type alone
        // would not tell it from other QObject children.
        setObjectName("ImeFilter");
        edit->installEventFilter(this);
    }

    QStringList names;
    // Index into names, to be kept below its size; whoever rebuilds the list has to reset it.
    int current = 0;

    QString currentName() const { return names.isEmpty() ? QString() : names.at(current); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Returning false hands the event on to the edit, true swallows it.
        if (object != m_edit || event->type() != QEvent::KeyPress || m_edit->isReadOnly()) {
            return false;
        }
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys such as the arrows or Backspace carry no printable text and go to the edit in any
        // method.
        if (text.isEmpty() || !text.at(0).isPrint()) {
            return false;
        }
        const QString name = currentName();
        // A prefix test, so longer names that begin with "123" are digits-only as well. "5" is
        // passed on to the edit, "a" is dropped.
        if (name.startsWith("123")) {
            // Digits only; the other characters are swallowed.
            for (QChar c : text) {
                if (!c.isDigit()) {
                    return true;
                }
            }
            return false;
        }
        if (name == "abc" || name == "ABC") {
            // Inserts the converted text itself; returning true then keeps the edit from adding
            // the original character a second time.
            m_edit->insert(name == "abc" ? text.toLower() : text.toUpper());
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_edit;
};

// Returns null for null, for widgets that are no line edit and for edits without a filter, so
// callers need a single check.
CImeFilter* filterOf(QWidget* widget)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == nullptr) {
        return nullptr;
    }
    return edit->findChild<CImeFilter*>("ImeFilter", Qt::FindDirectChildrenOnly);
}

}  // namespace

void qInstallIME(QLineEdit* edit, const QString& names)
{
    if (edit == nullptr) {
        return;
    }
    // An existing filter is reused, so a second install replaces the names and does not stack two
    // filters on the edit.
    CImeFilter* filter = filterOf(edit);
    if (filter == nullptr) {
        filter = new CImeFilter(edit);
    }
    filter->names.clear();
    // "123, abc,,ABC" gives the three names 123, abc and ABC: empty parts are skipped and blanks
    // trimmed.
    for (const QString& name : names.split(',', Qt::SkipEmptyParts)) {
        filter->names.append(name.trimmed());
    }
    filter->current = 0;
}

void qUninstallIME(QLineEdit* edit)
{
    // Destroying the filter also takes it off the edit, and deleting null does nothing.
    delete filterOf(edit);
}

void qReturnEdit(QLineEdit*) {}

void InputPreeditContent(QWidget*) {}

// Only picks a name; if the edit does not offer it, the overload below leaves the current method
// as it is.
void SetCurrentInputMethod(QLineEdit* edit, int editType)
{
    switch (editType) {
    case 0:
    case 5:
    case 6:
    case 8:
    case 9:
    case 13:
    case 20:
        SetCurrentInputMethod(edit, QString("123"));
        break;
    default:
        SetCurrentInputMethod(edit, QString("abc"));
        break;
    }
}

bool SetCurrentInputMethod(QLineEdit* edit, const QString& name)
{
    CImeFilter* filter = filterOf(edit);
    if (filter == nullptr) {
        return false;
    }
    // The name has to match exactly, including case: "abc" does not select "ABC".
    const int index = filter->names.indexOf(name);
    if (index < 0) {
        return false;
    }
    filter->current = index;
    return true;
}

void qOnBackspaceClicked(QWidget* widget)
{
    if (widget == nullptr) {
        return;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == nullptr) {
        // For a container such as a dialog, the edit that has the focus inside it is used.
        edit = qobject_cast<QLineEdit*>(widget->focusWidget());
    }
    if (edit != nullptr && !edit->isReadOnly()) {
        edit->backspace();
    }
}

QString qGetCurrentIMEName(QWidget* widget)
{
    CImeFilter* filter = filterOf(widget);
    return filter == nullptr ? QString() : filter->currentName();
}

QString qSwitchNextIMEName(QWidget* widget)
{
    CImeFilter* filter = filterOf(widget);
    // The empty check also protects the remainder below from a division by zero.
    if (filter == nullptr || filter->names.isEmpty()) {
        return QString();
    }
    // Wraps around: with three names, index 2 is followed by 0.
    filter->current = (filter->current + 1) % filter->names.size();
    return filter->currentName();
}
