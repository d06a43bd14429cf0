/*
 * Shows a form under a one-line title and submits its values when OK is pressed in a field. Update
 * builds the fields, focuses the default one and only then sets the soft keys, because the default
 * keys depend on the focused field's type. Later focus changes come from the input page through
 * LineEditFocusChange, which rebuilds those defaults if the object brought no keys of its own. Key
 * presses are taken only from line edits inside this region, and typed text gets past lock-in.
 */
#include "XmlBrowserUI/UIRegionInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include <list>
#include <vector>

#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/AutoResizeLab.h"
#include "XmlBrowserUI/DlgInput.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/XMLInputFrame.h"
#include "ui/uistyle.h"

CUIRegionInput::CUIRegionInput(QWidget* parent, Qt::WindowFlags flags) : CUIRegionBase(parent, flags)
{
    m_pTitle = new AutoResizeLab(480, 0, this);
    m_pTitle->setGeometry(0, 0, 480, kTitleHeight);
    QPalette palette = m_pTitle->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setBrush(QPalette::Window, QBrush(QColor(0, 0, 0, 0)));
    m_pTitle->setPalette(palette);
    m_pTitle->setAlignment(Qt::AlignHCenter);

    m_pInputPage = new DlgInput(this);
    m_pInputPage->setGeometry(0, kTitleHeight, 480, 232);
    connect(m_pInputPage, &DlgInput::FrameFocusChange, this, &CUIRegionInput::LineEditFocusChange);
}

CUIRegionInput::~CUIRegionInput() = default;

void CUIRegionInput::Update(void* record)
{
    XBInputData* data = static_cast<XBInputData*>(record);
    if (data == nullptr) {
        return;
    }
    const InputAttr& attr = data->stAttr;
    m_pTitle->setWordWrap(attr.bTitleWrap);
    m_pTitle->SetLabText(QString::fromUtf8(attr.strTitle.data(), static_cast<int>(attr.strTitle.size())));
    if (m_pTitle->height() > kTitleHeight) {
        // A wrapped title keeps to its line above the form.
        m_pTitle->ResetSetTextByHeight(kTitleHeight);
        m_pTitle->resize(m_pTitle->width(), kTitleHeight);
    }
    bLockIn = attr.bLockIn;
    if (m_pInputPage != nullptr) {
        m_pInputPage->SetFrameDisplayMode(attr.eDisplayMode);
        std::list<InputField*> fields;
        int position = 0;
        // A null entry still takes up a position and is passed on, so indexes keep matching the
        // object's list. With nDefaultIndex 2, the third entry supplies the fallback type; an
        // index outside the list leaves the earlier type in place.
        for (KRList<InputField*>::_inner_node* n = data->listInputField.begin(); n != data->listInputField.end();
             n = n->next, ++position) {
            if (position == attr.nDefaultIndex && n->value != nullptr) {
                m_eDefaultType = n->value->eInputType;
            }
            fields.push_back(n->value);
        }
        // The fields must exist before one of them can be given the focus.
        m_pInputPage->InitInputFrame(fields);
        m_pInputPage->SetFocusItem(attr.nDefaultIndex);
    }
    m_bUseDefaultSoftkey = data->vecSoftkey.size() == 0;
    nTimeout = attr.nTimeout;
    // Comes last because an empty list leads to SetDefaultSoftkey, which reads the focused field's
    // type, or m_eDefaultType if no field reports one.
    SetSoftkey(data->vecSoftkey);
}

int CUIRegionInput::GetCurrentItem()
{
    return m_pInputPage == nullptr ? -1 : m_pInputPage->GetFrameCurrentItem();
}

bool CUIRegionInput::GetPageData(std::map<int, std::string>& values)
{
    // Without a page this reports success and leaves the map untouched.
    return m_pInputPage == nullptr ? true : m_pInputPage->GetFrameLineEditValue(values);
}

bool CUIRegionInput::IsTypingKey(QObject* object, QEvent* event) const
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(object);
    if (edit == nullptr || edit->isReadOnly()) {
        return false;
    }
    // Keys without text, such as arrows, and those whose text starts with a control character,
    // such as a carriage return, do not count as typing. The cast relies on the caller having
    // checked for a key press.
    const QString text = static_cast<QKeyEvent*>(event)->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool CUIRegionInput::eventFilter(QObject* object, QEvent* event)
{
    if (event == nullptr || event->type() != QEvent::KeyPress) {
        return false;
    }
    // A key goes first to the focused field; one it ignores travels on to the
    // field's parents. Only the field's own delivery is handled, so every key
    // acts once.
    QLineEdit* edit = qobject_cast<QLineEdit*>(object);
    if (edit == nullptr || !isChildOf(edit, this)) {
        return false;
    }
    // Lock-in keeps the user on the form, but typing into it stays possible.
    const bool typing = bLockIn && IsTypingKey(object, event);
    // Typed characters skip the common handling, which would swallow them under lock-in. Without
    // lock-in it hands digits and letters back, so typing works there too.
    if (!typing && OnKeyPress(object, event)) {
        return true;
    }
    if (static_cast<QKeyEvent*>(event)->key() == XB_KEY_OK) {
        std::map<int, std::string> values;
        // Only valid entries are submitted. Otherwise the soft keys and the current item are
        // refreshed, and OK counts as handled in both cases.
        if (GetPageData(values)) {
            xmlbrowser_OnAction(GetElementID(), XB_ACTION_CONFIRM, &values);
        } else {
            LineEditFocusChange();
        }
        return true;
    }
    return m_pInputPage == nullptr ? false : m_pInputPage->eventFilter(object, event);
}

void CUIRegionInput::LineEditFocusChange()
{
    if (m_bUseDefaultSoftkey) {
        // GetSoftkey returns a reference, so the region's list is refilled in place before the
        // signal tells listeners to look again.
        SetDefaultSoftkey(GetSoftkey());
    }
    emit RegionAction(REGION_ACTION_CURRENT_ITEM_CHANGE);
}

void CUIRegionInput::SetDefaultSoftkey(SoftkeyList& keys)
{
    keys.clear();
    int type = INPUT_STRING;
    if (m_pInputPage != nullptr) {
        const int focused = m_pInputPage->GetInputFrame()->GetFoucsItemInputType();
        // A negative type means that no field has the focus. If the default field was a number,
        // the keys are then Submit, Backspace, Empty and Exit.
        type = focused >= 0 ? focused : m_eDefaultType;
    }
    std::vector<XB_SOFTKEY_TYPE> kinds;
    switch (type) {
    case INPUT_IP:
        kinds = {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_DOT, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EXIT};
        break;
    case INPUT_STRING:
        kinds = {XB_SOFTKEY_SUBMIT,    XB_SOFTKEY_CHANGEMODE, XB_SOFTKEY_BACKSPACE,
                 XB_SOFTKEY_DOT,       XB_SOFTKEY_NEXTSPACE,  XB_SOFTKEY_EXIT};
        break;
    case INPUT_NUMBER:
        // The empty key fills the third place, so Exit stays fourth as in the IP set.
        kinds = {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EMPTY, XB_SOFTKEY_EXIT};
        break;
    default:
        kinds = {XB_SOFTKEY_SUBMIT, XB_SOFTKEY_CHANGEMODE, XB_SOFTKEY_BACKSPACE, XB_SOFTKEY_EXIT};
        break;
    }
    for (XB_SOFTKEY_TYPE kind : kinds) {
        keys.push_back(TypeToSoftInfo(kind));
    }
}
