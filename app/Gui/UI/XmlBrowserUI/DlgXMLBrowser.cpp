/*
 * Hosts the browser frame in a dialog and translates between the frame's soft keys and the entries
 * of the soft-key bar. UpdateUI passes a record to the frame and then rebuilds the bar; a press on
 * the bar comes back as an action string, is decoded to a SoftkeyParam and goes to the frame. Init
 * and Uninit pair the keypad hook with an application-wide event filter. The window type chosen in
 * SetData decides whether soft keys are shown.
 */
#include "XmlBrowserUI/DlgXMLBrowser.h"

#include <QApplication>
#include <QResizeEvent>

#include <cstdlib>

#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/XMLBrowserUIFrame.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"

namespace {
const char kDialogClass[] = "CDlgXMLBrowser";
const char kImeAction[] = "IME";
}  // namespace

CDlgXMLBrowser* CDlgXMLBrowser::CreateInstance()
{
    return new CDlgXMLBrowser();
}

CDlgXMLBrowser::CDlgXMLBrowser(QWidget*, Qt::WindowFlags)
{
    m_iOptionFlags |= 1;
    m_iWindowType = XB_WINDOW_TYPE_NORMAL;
    InitData();
}

void CDlgXMLBrowser::InitData()
{
    m_pFrame = new CXMLBrowserUIFrame(this);
    m_pFrame->setGeometry(0, 0, RECT_XMLBrowser.width(), RECT_XMLBrowser.height());
    connect(m_pFrame, &CXMLBrowserUIFrame::QuitFrame, this, &CDlgXMLBrowser::OnXBFrameQuit);
    // UpdateSoftkey is overloaded, so qOverload<> is needed to pick the slot without arguments.
    connect(m_pFrame, &CXMLBrowserUIFrame::ChangeSoftkey, this, qOverload<>(&CDlgXMLBrowser::UpdateSoftkey));
}

void CDlgXMLBrowser::Init()
{
    inputHook_RegisterKeyPadHookProc(XMLKeypadHookCallbackFun);
    // The events of the dialog's widgets pass the frame (quit timer) and the
    // region (keys) while the dialog is open.
    qApp->installEventFilter(this);
}

void CDlgXMLBrowser::Uninit()
{
    // Takes back both registrations of Init, in reverse order.
    qApp->removeEventFilter(this);
    inputHook_UnRegisterKeyPadHookProc(XMLKeypadHookCallbackFun);
}

void CDlgXMLBrowser::SetData(void* data)
{
    if (data == nullptr) {
        return;
    }
    const XMLLogicToUIData* record = static_cast<const XMLLogicToUIData*>(data);
    int type = XB_WINDOW_TYPE_NORMAL;
    // pData is untyped, so the record type has to be checked before the cast. Any other type, or
    // an image record without data, gives the normal window; a null argument above leaves the
    // previous type in place.
    if ((record->eType == XET_IMAGEMENU || record->eType == XET_IMAGESCREEN) && record->pData != nullptr &&
        static_cast<const XBImageScreenData*>(record->pData)->stAttr.eImageMode == IMAGE_MODE_FULLSCREEN) {
        type = XB_WINDOW_TYPE_FULLSCREEN;
    }
    m_iWindowType = type;
}

bool CDlgXMLBrowser::IsShowSoftkey()
{
    return m_iWindowType == XB_WINDOW_TYPE_NORMAL;
}

void CDlgXMLBrowser::UpdateUI(const XMLLogicToUIData& data)
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CDlgXMLBrowser::UpdateUI\n");
    if (m_pFrame == nullptr) {
        return;
    }
    m_pFrame->UpdateUI(data);
    UpdateSoftkey();
}

void CDlgXMLBrowser::UpdateSoftkey()
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CDlgXMLBrowser::UpdateSoftkey\n");
    if (m_pFrame == nullptr) {
        return;
    }
    SoftkeyList* keys = m_pFrame->GetCurrentUISoftkey();
    SoftkeyList none;
    // Without a region the bar is emptied rather than read from nothing.
    UpdateSoftkey(keys != nullptr ? *keys : none);
}

void CDlgXMLBrowser::UpdateSoftkey(SoftkeyList& keys)
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CDlgXMLBrowser::UpdateSoftkey\n");
    m_SoftkeyData.clear();
    CSoftKeyBarData templ;
    templ.InitData();
    for (int i = 0; i < keys.size(); ++i) {
        const SoftkeyParam& key = keys[i];
        // A key of this type gets no entry, so m_SoftkeyData can be shorter than keys and its
        // positions need not match.
        if (key.eType == XB_SOFTKEY_MORE) {
            continue;
        }
        CSoftKeyBarData entry = templ;
        entry.m_strSoftkeyTitle = CLanguageHelper::TranslateText(key.strLabel);
        entry.m_strSoftkeyAction = ToUISoftkeyAction(key);
        // The leading 1 is the code that Qt's SLOT() macro puts before a slot signature. The
        // compiler does not check this string, so it has to be changed together with the
        // declaration of OnSoftKeyAction.
        entry.m_strSlotName = "1OnSoftKeyAction(qSoftButton*)";
        entry.m_pReceiver = this;
        m_SoftkeyData.push_back(entry);
    }
    // The entries are complete before the main window is asked to draw; without a main window they
    // are only stored.
    if (GetMainWndInstance() != nullptr) {
        GetMainWndInstance()->DrawSoftkey(this);
        GetMainWndInstance()->DisplayIMESoftkey(focusWidget());
    }
}

std::string CDlgXMLBrowser::ToUISoftkeyAction(const SoftkeyParam& key)
{
    // This key travels as a fixed word instead of type and URI, so a URI set on it is not there
    // after decoding.
    if (key.eType == XB_SOFTKEY_CHANGEMODE) {
        return kImeAction;
    }
    // ToLogicSoftkeyAction reverses this form, so the two must change together: type 3 with the
    // URI a_b becomes 3_a_b.
    return std::to_string(key.eType) + "_" + key.strURI;
}

SoftkeyParam CDlgXMLBrowser::ToLogicSoftkeyAction(const std::string& text)
{
    SoftkeyParam key;
    key.eType = XB_SOFTKEY_NONE;
    if (text == kImeAction) {
        key.eType = XB_SOFTKEY_CHANGEMODE;
        return key;
    }
    // The split is at the first underscore, because the decimal type has none while the URI may:
    // 3_a_b gives type 3 and URI a_b. Text without an underscore keeps XB_SOFTKEY_NONE.
    const std::string::size_type underscore = text.find('_');
    if (underscore != std::string::npos) {
        key.eType = static_cast<int>(std::strtol(text.substr(0, underscore).c_str(), nullptr, 10));
        key.strURI = text.substr(underscore + 1);
    }
    return key;
}

void CDlgXMLBrowser::OnSoftKeyAction(qSoftButton* pBtn)
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "CDlgXMLBrowser::OnSoftKeyAction\n");
    if (m_pFrame == nullptr || pBtn == nullptr) {
        return;
    }
    m_pFrame->OnSoftkeyBtnClick(ToLogicSoftkeyAction(pBtn->m_strAction));
}

void CDlgXMLBrowser::OnXBFrameQuit()
{
    xmlbrowser_Exit();
    UIManager_PutPrivateDlg(this);
}

bool CDlgXMLBrowser::eventFilter(QObject* object, QEvent* event)
{
    QWidget* widget = qobject_cast<QWidget*>(object);
    // The filter sits on the whole application, so objects that are not widgets, and widgets that
    // do not belong to this dialog, are turned away before the frame sees them.
    if (m_pFrame == nullptr || widget == nullptr || !isAncestorOf(widget)) {
        return false;
    }
    return m_pFrame->eventFilter(object, event);
}

void CDlgXMLBrowser::resizeEvent(QResizeEvent* event)
{
    CBaseDialog::resizeEvent(event);
    if (m_pFrame != nullptr && event != nullptr) {
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "size(%d, %d)\n", event->size().width(), event->size().height());
        m_pFrame->setGeometry(0, 0, event->size().width(), event->size().height());
    }
}

bool CDlgXMLBrowser::MyKeypadHook(int key, bool pressed)
{
    return m_pFrame == nullptr ? false : m_pFrame->MyKeypadHook(key, pressed);
}

bool XMLKeypadHookCallbackFun(int key, bool pressed)
{
    // The cast yields null both when the lookup finds nothing and when it finds a dialog of
    // another class, so one test below covers both.
    CDlgXMLBrowser* dialog = qobject_cast<CDlgXMLBrowser*>(UIManager_GetPrivateDlg(kDialogClass));
    // Under another window (the setup wizard, a call) the keys are that
    // window's: off-hook must not dial an entry of a screen nobody sees.
    if (dialog == nullptr || UIManager_GetTopWindow() != dialog) {
        return false;
    }
    return dialog->MyKeypadHook(key, pressed);
}
