/*
 * Connects the browser's logic to its window. An update closes the browser's message box, pulls
 * the top object into a record and hands it to a dialog that is looked up by class name and
 * created when absent. Leaving gives that dialog back and closes the message box too. The dialog
 * pointer is looked up again on each call and not kept, and XmlBrowserUI_Init registers the class
 * name that the creation uses.
 */
#include "XmlBrowserUI/XMLBrowserUIManager.h"

#include <string>

#include "XmlBrowser/Elements/ElementDefine.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowserUI/DlgXMLBrowser.h"
#include "XmlBrowserUI/UIRegionTextStatus.h"
#include "XmlBrowserUI/XBMessageManager.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "platform/journal.h"
#include "qel/trace.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/msgbox.h"

namespace {
const char kDialogClass[] = "CDlgXMLBrowser";
const int kKeyGuardModuleXmlBrowser = 3;

// Null when no dialog is found or it has another type, since qobject_cast passes null through;
// callers test for it.
CDlgXMLBrowser* BrowserDialog()
{
    return qobject_cast<CDlgXMLBrowser*>(UIManager_GetPrivateDlg(kDialogClass));
}
}  // namespace

CXMLBrowserUIManager* GetXBUIManagerInstance()
{
    static CXMLBrowserUIManager manager;
    return &manager;
}

void CXMLBrowserUIManager::UpdateXMLBrowserWnd()
{
    XMLLogicToUIData record;
    record.eType = XET_NONE;
    record.nElementID = -1;
    record.pData = nullptr;
    // With no data the window stays as it is: this path neither creates nor closes one.
    if (!xmlbrowser_GetData(record)) {
        return;
    }
    // Tested before the popups are removed, so a refused update leaves them alone.
    if (!keyGuard_IsEnableModuld(kKeyGuardModuleXmlBrowser, nullptr)) {
        return;
    }
    MsgBox_RemoveAllPopupBox(0);
    CDlgXMLBrowser* dialog = BrowserDialog();
    if (dialog == nullptr) {
        dialog = qobject_cast<CDlgXMLBrowser*>(UIManager_CreatePrivateDlg(kDialogClass, kDialogClass));
    }
    if (dialog == nullptr) {
        QEL_TraceHelper::qelTrace(2, "Create XML Browser Dialog error!\n");
        return;
    }
    // The record lives on this stack, so the address is good only until this function returns.
    dialog->SetData(&record);
    UIManager_UpdateWnd(dialog);
    dialog->UpdateUI(record);
}

void CXMLBrowserUIManager::ExitXMLBrowserDlg()
{
    CDlgXMLBrowser* dialog = BrowserDialog();
    if (dialog != nullptr) {
        UIManager_PutPrivateDlg(dialog);
    }
}

void XmlBrowserUI_Init()
{
    CDialogFactory::RegisterDialog(kDialogClass, CDlgXMLBrowser::CreateInstance);
    // The idle screen shows the lines of Status objects with the status region.
    IdleScreenUI_SetXMLBrowserView(&CUIRegionTextStatus::ShowOnIdleScreen);
}

// The entry points the logic calls are journaled with their arguments, so
// that what the browser asked of its window can be followed.
void XmlBrowserUI_UpdateWnd()
{
    platform::journal::record("XmlBrowserUI_UpdateWnd()");
    GetXBMessageManager().DestroyMessage();
    GetXBUIManagerInstance()->UpdateXMLBrowserWnd();
}

// The arguments only reach the journal; the window closes whatever element is named.
void XmlBrowserUI_ExitXBDlg(int elementId, bool flag)
{
    platform::journal::record("XmlBrowserUI_ExitXBDlg(" + std::to_string(elementId) + ", " +
                              (flag ? "true" : "false") + ")");
    GetXBUIManagerInstance()->ExitXMLBrowserDlg();
    GetXBMessageManager().DestroyMessage();
}

void XmlBrowserUI_ShowMessage(XB_TIP_TYPE tip, unsigned int ms)
{
    platform::journal::record("XmlBrowserUI_ShowMessage(" + std::to_string(static_cast<int>(tip)) + ", " +
                              std::to_string(ms) + ")");
    GetXBMessageManager().ShowMessage(tip, ms);
}

void XmlBrowserUI_DestroyMessage()
{
    platform::journal::record("XmlBrowserUI_DestroyMessage()");
    GetXBMessageManager().DestroyMessage();
}

bool XmlBrowserUI_IsPopuping()
{
    CBaseDialog* top = UIManager_GetTopWindow();
    // Goes by the window type alone, and gives false when there is no top window.
    return top != nullptr && top->GetWindowType() == XB_WINDOW_TYPE_NORMAL;
}
