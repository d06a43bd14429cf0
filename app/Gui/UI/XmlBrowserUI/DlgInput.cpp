/*
 * Wraps an input form in a scroll page and passes the owner's calls for fields, display mode,
 * focus and values on to the form. Of the two form signals wired in the constructor, one is sent
 * on as the container's own and the other tells the scroll page about a focus change. Key presses
 * reach the form by a direct call from the event filter.
 */
#include "XmlBrowserUI/DlgInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPalette>

#include "XmlBrowserUI/XMLInputFrame.h"
#include "ui/scrollpage.h"

DlgInput::DlgInput(QWidget* parent) : QFrame(parent)
{
    m_pScrollPage = new CScrollPage(this);
    m_pScrollPage->setGeometry(0, 0, 480, 198);
    QPalette palette = m_pScrollPage->palette();
    palette.setBrush(QPalette::Window, QBrush(QColor(0, 0, 0, 0)));
    m_pScrollPage->setPalette(palette);
    installEventFilter(this);
    m_pInputFrame = new CXMLInputFrame();
    m_pScrollPage->SetChildPage(m_pInputFrame, 0, false);
    connect(m_pInputFrame, &CXMLInputFrame::FocusWgtChange, this, &DlgInput::FrameFocusChange);
    connect(m_pInputFrame, &CXMLInputFrame::currentFocusWgtChange, m_pScrollPage,
            &CScrollPage::OnChildPageFocusWgtChange);
}

void DlgInput::InitInputFrame(std::list<InputField*> fields)
{
    m_pInputFrame->AddItem(fields);
}

void DlgInput::SetFrameDisplayMode(INPUT_DISPLAY_MODE mode)
{
    m_pInputFrame->SetDisplayMode(mode);
}

void DlgInput::SetFocusItem(int index)
{
    m_pInputFrame->SetFrameFocusItem(index);
}

int DlgInput::GetFrameCurrentItem()
{
    return m_pInputFrame->GetItemIndex();
}

bool DlgInput::GetFrameLineEditValue(std::map<int, std::string>& values)
{
    return m_pInputFrame->GetLineEditValue(values);
}

bool DlgInput::eventFilter(QObject* object, QEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        // The accepted flag carries the form's answer: it is cleared before the call, so finding
        // it set afterwards means that the form took the key.
        key->ignore();
        m_pInputFrame->keyPressEvent(key);
        // A key the form acted on goes no further, so it acts once.
        const bool taken = key->isAccepted();
        key->setAccepted(true);
        return taken;
    }
    return object == this;
}
