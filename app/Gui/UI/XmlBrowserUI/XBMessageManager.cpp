// The XML browser's message boxes.
#include "XmlBrowserUI/XBMessageManager.h"

#include <QTimer>

#include <memory>

#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/msgbox.h"

namespace {

// The static is made on first use, so the accessor and the test reset share one slot whatever the
// start-up order.
std::unique_ptr<XBMessageManager>& managerSlot()
{
    static std::unique_ptr<XBMessageManager> manager;
    return manager;
}

}  // namespace

XBMessageManager& GetXBMessageManager()
{
    std::unique_ptr<XBMessageManager>& slot = managerSlot();
    // An empty slot means first use or a call after Reset; both get a fresh manager.
    if (!slot) {
        slot.reset(new XBMessageManager);
    }
    return *slot;
}

namespace xmlbrowserui_testing {
void Reset()
{
    // References taken from GetXBMessageManager earlier dangle after this. A single-shot still
    // waiting is dropped along with its receiver.
    managerSlot().reset();
}
}  // namespace xmlbrowserui_testing

XBMessageManager::XBMessageManager() : m_eTipType(XB_TIP_NONE), m_uTime(0), m_bPopuping(false), m_bPending(false)
{
}

XBMessageManager::~XBMessageManager() = default;

void XBMessageManager::ShowMessage(XB_TIP_TYPE kind, unsigned int ms)
{
    // This has to come first: it clears m_bPending, which is set again below for the new box.
    DestroyMessage();
    m_eTipType = kind;
    m_uTime = ms;
    m_bPending = true;
    // Two quick calls start two timers but give one box: the first to fire shows the latest kind
    // and clears m_bPending, and the second then finds nothing pending and returns.
    QTimer::singleShot(1, this, &XBMessageManager::OnShowMessageTimeOut);
}

void XBMessageManager::DestroyMessage()
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "XMLBrowserMessageBox::DestroyMessage\n");
    // A box asked for and not shown yet is not shown any more: the page it
    // announced may have arrived already.
    m_bPending = false;
    // Without this test, a call made while no box of the manager is up would close whatever box is
    // on top.
    if (m_bPopuping) {
        // The flag is cleared by the box as it returns.
        MsgBox_RemoveTopPopupBox(MSGBOX_RESULT_REMOVED);
    }
}

std::string XBMessageManager::GetNoteByType(XB_TIP_TYPE kind) const
{
    // The cases are the plain numbers of the kinds. A number without a case, such as 14, gets the
    // default text.
    switch (static_cast<int>(kind)) {
    case 1:
        return "Loading, please wait...";
    case 2:
        return "Loading image...";
    case 3:
        return "Loading error !";
    case 4:
        return "Image load error !";
    case 5:
        return "File do not exist !";
    case 6:
        return "File layout error !";
    case 7:
        return "Compress error !";
    case 8:
        return "Invalid URI !";
    case 9:
        return "File is too large !";
    case 10:
        return "Image is too large !";
    case 11:
        return "Net unavailable !";
    case 12:
        return "Items out of limit !";
    case 13:
        return "No submit url !";
    case 15:
        return "Reseting,Please wait...";
    case 16:
        return "Reboot";
    case 17:
        return "Invalid IP Address!";
    case 18:
        return "Invalid Date Format!";
    case 19:
        return "Invalid US Date Format!";
    case 20:
        return "Invalid US Time Format!";
    case 21:
        return "Invalid Time Format!";
    default:
        return "Unknown Error !";
    }
}

void XBMessageManager::ClickCancelActionByType(XB_TIP_TYPE kind)
{
    // Cancelling any other kind has no effect beyond closing the box.
    if (kind == XB_TIP_LOADING || kind == XB_TIP_LOADING_IMAGE) {
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "XBMessageManager  xmlbrowser_CancelDownload\n");
        xmlbrowser_CancelDownload();
    }
}

void XBMessageManager::OnShowMessageTimeOut()
{
    app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "XBMessageManager::OnShowMessageTimeOut()\n");
    if (!m_bPending) {
        return;
    }
    m_bPending = false;
    // Set before the modal call, which returns only when the box is gone: DestroyMessage can run
    // in the meantime and needs the flag to know that there is a box to remove.
    m_bPopuping = true;
    MsgBox_RemoveTopPopupBox(MSGBOX_RESULT_REMOVED);
    // Members are read before the modal call: a box shown meanwhile may
    // change them.
    const XB_TIP_TYPE kind = m_eTipType;
    // Both the title and the note are translated here, so GetNoteByType must keep returning the
    // untranslated text that serves as the lookup key.
    const int result =
        MsgBox_PopupMessageBox(CLanguageHelper::TranslateText("Note"), CLanguageHelper::TranslateText(GetNoteByType(kind)),
                               MSGBOX_TYPE_NOTE, static_cast<int>(m_uTime), "", "", "");
    if (result == MSGBOX_RESULT_CANCEL) {
        // The local kind is used, so the cancel acts for the box that was on screen even if
        // ShowMessage has changed m_eTipType since.
        ClickCancelActionByType(kind);
        m_bPopuping = false;
    } else if (result == MSGBOX_RESULT_REMOVED) {
        app_log(XB_UI_LOG_MODULE, APP_LOG_INFO, "user Destroy message!\n");
        m_bPopuping = false;
    }
}
