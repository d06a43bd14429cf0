/*
 * Decides which key presses a browser region handles itself and which travel on; a true result
 * stops delivery. Key events enter through OnKeyPress, which leaves soft keys alone and applies
 * lock-in before ProcessKey runs a programmed key or reports a line, hook, cancel, star or pound
 * key to the browser logic under the region's element id. The keypad hook calls ProcessKey
 * directly, so ProcessKey makes lock-in checks of its own.
 */
#include "XmlBrowserUI/UIRegionBase.h"

#include <QKeyEvent>

#include "DssKey/DssKey.h"
#include "DssKey/dsskey_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "XmlBrowser/Elements/ElementDefine.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/XMLWidgetPool.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/scrollpage.h"

namespace {
const int kDssFunctionLine = 15;
const int kDssFunctionXmlBrowser = 27;
}  // namespace

CUIRegionBase::CUIRegionBase(QWidget*, Qt::WindowFlags) : QFrame(nullptr, Qt::WindowFlags()) {}

CUIRegionBase::~CUIRegionBase()
{
    // This body is the last point at which the children still exist: QWidget's destructor, which
    // runs next, deletes those still attached.
    CXMLWidgetPool::GetInstance()->PutChildrenWidget(this);
}

void CUIRegionBase::SetSoftkey(SoftkeyList& keys)
{
    // The virtual call lets the derived region choose the defaults, written straight into
    // m_vecSoftkey.
    if (keys.size() == 0) {
        SetDefaultSoftkey(m_vecSoftkey);
        return;
    }
    m_vecSoftkey.clear();
    for (int i = 0; i < keys.size(); ++i) {
        m_vecSoftkey.push_back(keys[i]);
    }
}

void CUIRegionBase::SetDefaultSoftkey(SoftkeyList& keys)
{
    keys.clear();
    keys.push_back(TypeToSoftInfo(XB_SOFTKEY_EXIT));
}

bool CUIRegionBase::IsSoftkey(int key)
{
    return key >= XB_KEY_SOFTKEY_FIRST && key <= XB_KEY_SOFTKEY_LAST;
}

// True means that lock-in lets the key through to ProcessKey, not that the key is dropped.
// Hands-free and off-hook pass here but can still be swallowed there.
bool CUIRegionBase::IsIgnoredLockKey(int key)
{
    switch (key) {
    case XB_KEY_OK:
    case XB_KEY_LEFT:
    case XB_KEY_UP:
    case XB_KEY_RIGHT:
    case XB_KEY_DOWN:
    case XB_KEY_CANCEL:
    case XB_KEY_HANDFREE:
    case XB_KEY_OFFHOOK:
        return true;
    default:
        return key >= XB_KEY_LINE_FIRST && key <= XB_KEY_LINE_LAST;
    }
}

bool CUIRegionBase::OnKeyPress(QObject* object, QEvent* event)
{
    if (object == nullptr || event == nullptr) {
        return false;
    }
    // The cast is unchecked, so callers must have made sure that the event is a key press.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (IsSoftkey(key)) {
        return false;
    }
    if (bLockIn && !IsIgnoredLockKey(key)) {
        return true;
    }
    return ProcessKey(key);
}

bool CUIRegionBase::ProcessKey(int key)
{
    const int index = dsskey_GetLinekeyIndex(key);
    CDssKey* dss = dsskey_GetDsskeyAction(index);
    if (dss != nullptr && dss->GetDsskeyType() != kDssFunctionLine) {
        if (bLockIn) {
            return true;
        }
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "Dsskey Press\n");
        // Any programmed key except the browser's own type leaves the browser before it acts.
        if (dss->GetDsskeyType() != kDssFunctionXmlBrowser) {
            CXMLBrowserManager::GetInstance()->Exit();
        }
        dss->OnKeyPress();
        return true;
    }
    // Reached when the line key has no programmed action or one of the line type. Lock-in is not
    // checked here, so line keys are reported from a locked page too.
    if (index != -1) {
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "Linekey Press\n");
        XBLinekeyActionData data;
        data.nKeyIndex = index;
        data.nCurrentItem = GetCurrentItem();
        xmlbrowser_OnAction(m_nElementID, XB_ACTION_LINEKEY, &data);
        return true;
    }
    int item = 0;
    switch (key) {
    case XB_KEY_HANDFREE:
        item = GetCurrentItem();
        if (bLockIn) {
            return true;
        }
        voice_OnChannelKeyPress(key);
        return xmlbrowser_OnAction(m_nElementID, XB_ACTION_HANDFREE, &item);
    case XB_KEY_OFFHOOK:
        item = GetCurrentItem();
        // Text menus and directories answer off-hook even when locked; other objects swallow it.
        if (bLockIn && m_eElementType != XET_TEXTMENU && m_eElementType != XET_DIRECTORY) {
            return true;
        }
        voice_OnChannelKeyPress(XB_KEY_OFFHOOK);
        return xmlbrowser_OnAction(m_nElementID, XB_ACTION_OFFHOOK, &item);
    case XB_KEY_ONHOOK:
        xmlbrowser_OnAction(m_nElementID, XB_ACTION_ONHOOK, nullptr);
        return true;
    case XB_KEY_CANCEL:
        xmlbrowser_OnAction(m_nElementID, XB_ACTION_CANCEL, nullptr);
        return true;
    case XB_KEY_STAR:
    case XB_KEY_POUND:
        // Elsewhere the key goes back unhandled, so an image region can use it as a key link.
        if (m_eElementType != XET_DIRECTORY) {
            return false;
        }
        item = GetCurrentItem();
        xmlbrowser_OnAction(m_nElementID, XB_ACTION_STAR_POUND, &item);
        return true;
    default:
        return false;
    }
}

bool CUIRegionBase::RegionBaseKeypadHook(int key, bool pressed)
{
    if (!pressed) {
        return false;
    }
    if (key == XB_KEY_LOCKED_FUNCTION) {
        return bLockIn ? true : ProcessKey(key);
    }
    if (key == XB_KEY_OFFHOOK || key == XB_KEY_HANDFREE) {
        return ProcessKey(key);
    }
    return false;
}

bool CUIRegionBase::FilterScrollPageKey(QObject* object, QEvent* event, CP5XScrollPage* page)
{
    if (event == nullptr || event->type() != QEvent::KeyPress) {
        return false;
    }
    // The common keys come first, but OnKeyPress lets Return and the arrows through even under
    // lock-in, so a locked page still scrolls.
    if (OnKeyPress(object, event)) {
        return true;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    case Qt::Key_Return:
        emit RegionAction(REGION_ACTION_CLICK_ITEM);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (page == nullptr) {
            return false;
        }
        page->ProcessPhonekey(key);
        return true;
    default:
        return false;
    }
}
