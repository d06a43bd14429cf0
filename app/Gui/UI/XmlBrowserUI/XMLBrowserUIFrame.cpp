/*
 * Hosts the region that displays the browser's current object and links it with the browser logic.
 * UpdateUI drops the old region, makes one for the object's type, fills it and starts the quit
 * timer from its timeout. From then on region actions and soft keys are turned into
 * xmlbrowser_OnAction calls that carry the region's element id, while key and mouse events restart
 * the timer and go on to the region. When the timer runs out the frame only emits QuitFrame.
 * m_pCurrentRegion is null while no object is shown, and the handlers test it first.
 */
#include "XmlBrowserUI/XMLBrowserUIFrame.h"

#include <QEvent>
#include <QLineEdit>

#include <map>
#include <string>

#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/DlgFormattedTextScreen.h"
#include "XmlBrowserUI/UIRegionDirectory.h"
#include "XmlBrowserUI/UIRegionImageScreen.h"
#include "XmlBrowserUI/UIRegionInput.h"
#include "XmlBrowserUI/UIRegionTextMenu.h"
#include "XmlBrowserUI/UIRegionTextScreen.h"
#include "XmlBrowserUI/UIRegionTextStatus.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "platform/period.h"
#include "qel/trace.h"
#include "ui/ime.h"
#include "ui/mainwnd.h"
#include "ui/uitimer.h"

CXMLBrowserUIFrame::CXMLBrowserUIFrame(QWidget* parent) : QFrame(parent)
{
    InitData();
}

CXMLBrowserUIFrame::~CXMLBrowserUIFrame()
{
    ClearData();
}

void CXMLBrowserUIFrame::InitData()
{
    // The timer is a child of the frame and goes with it, so the destructor has only the regions
    // to clear.
    m_pQuitTimer = new platform::ui::CUiTimer(this);
    connect(m_pQuitTimer, &platform::ui::CUiTimer::timeout, this, &CXMLBrowserUIFrame::OnQuitTimerTimeOut);
}

bool CXMLBrowserUIFrame::IsQuitTimerActive() const
{
    return m_pQuitTimer != nullptr && m_pQuitTimer->isActive();
}

int CXMLBrowserUIFrame::GetQuitTimerInterval() const
{
    return m_pQuitTimer != nullptr ? m_pQuitTimer->interval() : 0;
}

void CXMLBrowserUIFrame::UpdateUI(const XMLLogicToUIData& data)
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CXMLBrowserUIFrame::UpdateUI\n");
    ClearData();
    CUIRegionBase* region = CreateUIByType(data.eType);
    if (region != nullptr) {
        region->setParent(this);
        // The size is set before Update because regions lay out their contents by their own
        // height.
        region->setGeometry(0, 0, width(), height());
        // An action emitted during Update finds m_pCurrentRegion still null, so OnRegionAction
        // drops it and the logic hears nothing from a half-filled region.
        connect(region, &CUIRegionBase::RegionAction, this, &CXMLBrowserUIFrame::OnRegionAction);
        region->SetElementID(data.nElementID);
        // The status region shows the idle screen's lines, never a parsed
        // Status record: it is given none.
        region->Update(data.eType == XET_STATUS ? nullptr : data.pData);
        // Giving a widget a new parent hides it, so it has to be shown explicitly.
        region->show();
        m_vecRegion.push_back(region);
    }
    if (m_vecRegion.empty()) {
        // No region for the object: nothing may run on the last object's time.
        StopTimer();
        return;
    }
    m_pCurrentRegion = m_vecRegion.back();
    // The timeout is known only after Update has read the record. A negative one counts as 0.
    const int quitTime = m_pCurrentRegion->GetQuitTime() < 0 ? 0 : m_pCurrentRegion->GetQuitTime();
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "XMLBrowser Quit Time(%d)\n", quitTime);
    if (quitTime == 0) {
        // Timeout 0: the object stays until a key closes it.
        m_nQuitTime = 0;
        StopTimer();
        return;
    }
    ReSetTimer(quitTime);
}

CUIRegionBase* CXMLBrowserUIFrame::CreateUIByType(XML_ELEMENT_TYPE type)
{
    CUIRegionBase* region = nullptr;
    switch (type) {
    case XET_TEXTMENU:
        region = new CUIRegionTextMenu();
        break;
    case XET_TEXTSCREEN:
        region = new CUIRegionTextScreen();
        break;
    case XET_INPUTSCREEN:
        region = new CUIRegionInput();
        break;
    case XET_DIRECTORY:
        region = new CUIRegionDirectory();
        break;
    case XET_STATUS:
        region = new CUIRegionTextStatus();
        break;
    // Both image types share one region class; the element type set below tells them apart.
    case XET_IMAGEMENU:
    case XET_IMAGESCREEN:
        region = new CUIRegionImageScreen();
        break;
    case XET_FORMATTEDTEXTSCREEN:
        region = new CDlgFormattedTextScreen();
        break;
    default:
        QEL_TraceHelper::qelTrace(2, "CXMLBrowserUIFrame::CreateUIByType error\n");
        return nullptr;
    }
    // The type has to be stored here, since the soft-key handlers later choose the form of their
    // data by it.
    region->SetElementType(type);
    return region;
}

void CXMLBrowserUIFrame::ClearData()
{
    for (CUIRegionBase* region : m_vecRegion) {
        disconnect(region, &CUIRegionBase::RegionAction, this, &CXMLBrowserUIFrame::OnRegionAction);
        region->hide();
        // Without a parent the region is no longer among the frame's children, so it cannot turn
        // up as the focus widget or be deleted by the frame.
        region->setParent(nullptr);
        // Deletion waits for the event loop: if a region's own signal leads to a new object, the
        // region is still on the call stack here.
        region->deleteLater();
    }
    m_vecRegion.clear();
    m_pCurrentRegion = nullptr;
}

SoftkeyList* CXMLBrowserUIFrame::GetCurrentUISoftkey()
{
    // The address belongs to the current region's keys, so fetch it again after each UpdateUI
    // rather than keeping it.
    return m_pCurrentRegion == nullptr ? nullptr : &m_pCurrentRegion->GetSoftkey();
}

void CXMLBrowserUIFrame::OnRegionAction(REGION_ACTION_TYPE action)
{
    if (m_pCurrentRegion == nullptr) {
        return;
    }
    // The logic gets the address of this local, so it can be read only during the call.
    int item = m_pCurrentRegion->GetCurrentItem();
    if (action == REGION_ACTION_CURRENT_ITEM_CHANGE) {
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "iCurrentItem(%d)\n", item);
        xmlbrowser_OnAction(m_pCurrentRegion->GetElementID(), XB_ACTION_FOCUS_CHANGE, &item);
        emit ChangeSoftkey();
    } else if (action == REGION_ACTION_CLICK_ITEM) {
        xmlbrowser_OnAction(m_pCurrentRegion->GetElementID(), XB_ACTION_CONFIRM, &item);
    }
}

void CXMLBrowserUIFrame::OnSoftkeyBtnClick(const SoftkeyParam& key)
{
    if (m_pCurrentRegion == nullptr) {
        return;
    }
    const int id = m_pCurrentRegion->GetElementID();
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CXMLBrowserUIFrame::OnSoftkeyBtnClick eSoftkeyType(%d)\n", key.eType);
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CXMLBrowserUIFrame::OnSoftkeyBtnClick GetElementID(%d)\n", id);
    int item = m_pCurrentRegion->GetCurrentItem();
    // The data pointer differs by action: null for exit, previous and next, the item index for
    // select and dial, and a URI with or without the index for the rest. A new case must pass the
    // form that its action reads.
    switch (key.eType) {
    case XB_SOFTKEY_EXIT:
        xmlbrowser_OnAction(id, XB_ACTION_EXIT, nullptr);
        break;
    case XB_SOFTKEY_SELECT:
        xmlbrowser_OnAction(id, XB_ACTION_SELECT, &item);
        break;
    case XB_SOFTKEY_DIAL:
        xmlbrowser_OnAction(id, XB_ACTION_DIAL, &item);
        break;
    case XB_SOFTKEY_SUBMIT:
        OnClickSoftKeySubmit();
        break;
    case XB_SOFTKEY_PREVIOUS:
        xmlbrowser_OnAction(id, XB_ACTION_PREVIOUS, nullptr);
        break;
    case XB_SOFTKEY_NEXT:
        xmlbrowser_OnAction(id, XB_ACTION_NEXT, nullptr);
        break;
    case XB_SOFTKEY_DOT:
        OnClickSoftKeyDot();
        break;
    case XB_SOFTKEY_BACKSPACE:
        OnClickSoftKeyBackSpace();
        break;
    case XB_SOFTKEY_NEXTSPACE:
        OnClickSoftKeyNextSpace();
        break;
    case XB_SOFTKEY_CHANGEMODE:
        OnClickSoftKeyChangeIME();
        break;
    case XB_SOFTKEY_URI: {
        const XML_ELEMENT_TYPE type = m_pCurrentRegion->GetElementType();
        // Text menus and input screens send the URI together with the current item; the other
        // types send a bare C string under the same action.
        if (type == XET_TEXTMENU || type == XET_INPUTSCREEN) {
            XBUriActionData data;
            data.strURI = key.strURI;
            data.nCurrentItem = item;
            xmlbrowser_OnAction(id, XB_ACTION_URI, &data);
        } else {
            // The local copy keeps the characters alive through the call. The cast only meets the
            // non-const parameter.
            std::string uri = key.strURI;
            xmlbrowser_OnAction(id, XB_ACTION_URI, const_cast<char*>(uri.c_str()));
        }
        break;
    }
    default: {
        // Kinds without a case of their own go to the logic as a general soft-key action, with URI
        // and item.
        XBUriActionData data;
        data.strURI = key.strURI;
        data.nCurrentItem = item;
        xmlbrowser_OnAction(id, XB_ACTION_SOFTKEY, &data);
        break;
    }
    }
}

void CXMLBrowserUIFrame::OnClickSoftKeySubmit()
{
    if (m_pCurrentRegion == nullptr) {
        return;
    }
    const int id = m_pCurrentRegion->GetElementID();
    std::map<int, std::string> page;
    if (m_pCurrentRegion->GetElementType() != XET_INPUTSCREEN) {
        // Only input screens read a field map with 111: every other object
        // reads its focus index.
        int item = m_pCurrentRegion->GetCurrentItem();
        xmlbrowser_OnAction(id, XB_ACTION_CONFIRM, &item);
        return;
    }
    // The region fills the map with its fields. If it returns false, no action is sent.
    if (m_pCurrentRegion->GetPageData(page)) {
        xmlbrowser_OnAction(id, XB_ACTION_CONFIRM, &page);
    }
}

void CXMLBrowserUIFrame::InsertIntoLineEdit(const QString& text)
{
    // focusWidget gives the child of this frame that last took focus, so the edit is still found
    // when the key press itself comes from outside the frame. The cast gives null for anything but
    // a line edit.
    QLineEdit* edit = qobject_cast<QLineEdit*>(focusWidget());
    if (edit != nullptr && !edit->isReadOnly()) {
        // insert replaces selected text and keeps to the edit's validator and length limit.
        edit->insert(text);
    }
}

void CXMLBrowserUIFrame::OnClickSoftKeyDot()
{
    InsertIntoLineEdit(".");
}

void CXMLBrowserUIFrame::OnClickSoftKeyNextSpace()
{
    InsertIntoLineEdit(" ");
}

void CXMLBrowserUIFrame::OnClickSoftKeyBackSpace()
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(focusWidget());
    // A read-only edit is left alone, as in InsertIntoLineEdit.
    if (edit != nullptr && !edit->isReadOnly()) {
        qOnBackspaceClicked(edit);
    }
}

void CXMLBrowserUIFrame::OnClickSoftKeyChangeIME()
{
    if (GetMainWndInstance() != nullptr) {
        GetMainWndInstance()->SwitchNextIMEName(focusWidget());
    }
}

bool CXMLBrowserUIFrame::MyKeypadHook(int key, bool pressed)
{
    return m_pCurrentRegion == nullptr ? false : m_pCurrentRegion->RegionBaseKeypadHook(key, pressed);
}

bool CXMLBrowserUIFrame::eventFilter(QObject* object, QEvent* event)
{
    if (event != nullptr && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        // Each key or mouse press gives the object its full time again: with 30 seconds and a
        // press after 20, it quits at 50. This comes before the region sees the event, so it holds
        // even when the region consumes it. A time of 0 is ignored by RestartTimer.
        RestartTimer(m_nQuitTime);
    }
    return m_pCurrentRegion == nullptr ? false : m_pCurrentRegion->eventFilter(object, event);
}

void CXMLBrowserUIFrame::ReSetTimer(int seconds)
{
    // Only a positive time is remembered; anything else leaves both the stored time and a running
    // timer as they are.
    if (seconds > 0) {
        m_nQuitTime = seconds;
        RestartTimer(seconds);
    }
}

// Starts the countdown without storing the time, so restarts on user input leave m_nQuitTime
// unchanged.
void CXMLBrowserUIFrame::RestartTimer(int seconds)
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CXMLBrowserUIFrame::RestartTimer(%d)\n", seconds);
    if (m_pQuitTimer != nullptr && seconds > 0) {
        StopTimer();
        // One shot per start: QuitFrame is emitted once, not again after every interval.
        m_pQuitTimer->setSingleShot(true);
        // The object's Timeout is the server's number: beyond the int range
        // of a timer it waits as long as one can.
        m_pQuitTimer->start(platform::secondsToMs(seconds));
    }
}

void CXMLBrowserUIFrame::StopTimer()
{
    if (m_pQuitTimer != nullptr && m_pQuitTimer->isActive()) {
        m_pQuitTimer->stop();
    }
}

void CXMLBrowserUIFrame::OnQuitTimerTimeOut()
{
    StopTimer();
    // The region stays in place; taking the object off the screen is left to whoever receives the
    // signal.
    emit QuitFrame();
}
