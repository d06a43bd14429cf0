// The wizard's network page.
#include "DlgZeroNetwork.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "DlgZeroNetworkIPMode.h"
#include "DlgZeroNetworkX_Mode.h"
#include "DlgZeroNetwork_VLAN.h"
#include "DlgZeroNetwork_VPN.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"
#include "ui/msgbox.h"

// Gathers the rows of four sub pages into one list and shows them in a single settings frame, so
// that they load, validate and save as one form. Init loads the pages, and FillRows rebuilds the
// shared list in a fixed page order that the row arithmetic in both DoReLayout overloads depends
// on. When a page's rows change, its ReLayout signal arrives here, the frame is refilled and a row
// is selected. Saving runs from SaveNetworkData through CheckInputData to the pages' own
// SavePageData, with the network-change flag recording the outcome.
CDlgZeroNetwork::CDlgZeroNetwork(QWidget* parent) : QDialog(parent)
{
    setObjectName("CDlgZeroNetwork");
    setGeometry(0, 0, 480, 198);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_pIPMode = new CDlgZeroNetworkIPMode(this);
    m_pVlan = new CDlgZeroNetwork_VLAN(this);
    m_pXMode = new CDlgZeroNetworkX_Mode(this);
    m_pVpn = new CDlgZeroNetwork_VPN(this);
    for (QWidget* page : {static_cast<QWidget*>(m_pIPMode), static_cast<QWidget*>(m_pVlan),
                          static_cast<QWidget*>(m_pXMode), static_cast<QWidget*>(m_pVpn)}) {
        page->hide();
    }
    m_pFrame = new CFrameSetting(this, false, true);
    m_pFrame->setGeometry(0, 0, 480, 198);
}

CDlgZeroNetwork::~CDlgZeroNetwork() = default;

void CDlgZeroNetwork::Init()
{
    if (m_pIPMode == nullptr || m_pVlan == nullptr || m_pXMode == nullptr || m_pVpn == nullptr ||
        m_pFrame == nullptr) {
        return;
    }
    // The page mode goes in before the loads, because loading rebuilds the rows and a page in
    // PAGE_MODE_SETTING would also lay them out on itself.
    m_pIPMode->SetPageMode(PAGE_MODE_ZERO);
    m_pIPMode->Init();
    m_pVlan->SetPageMode(PAGE_MODE_ZERO);
    m_pXMode->SetPageMode(PAGE_MODE_ZERO);
    m_pVpn->SetPageMode(PAGE_MODE_ZERO);
    m_pIPMode->LoadPageData();
    m_pVlan->LoadPageData();
    m_pXMode->LoadPageData();
    m_pVpn->LoadPageData();
    // On the first showing the signals are not connected yet, so this call is what fills the
    // frame; on later ones it puts the selection back on row 0.
    DoReLayout(nullptr);
    // Every showing calls Init: the pages' signals are connected once.
    if (!m_bConnected) {
        m_bConnected = true;
        connect(m_pIPMode, &CDlgZeroNetworkIPMode::ReLayout, this,
                QOverload<CBaseDialog*, int>::of(&CDlgZeroNetwork::DoReLayout));
        connect(m_pVlan, &CDlgBaseSubPage::ReLayout, this, QOverload<CBaseDialog*>::of(&CDlgZeroNetwork::DoReLayout));
        connect(m_pXMode, &CDlgBaseSubPage::ReLayout, this, QOverload<CBaseDialog*>::of(&CDlgZeroNetwork::DoReLayout));
        connect(m_pFrame, &CFrameSetting::CurrentIndexChanged, this, &CDlgZeroNetwork::DoFocusChanged);
    }
}

// The frame is given a pointer to m_vecWidgetPair, so the list is a member and is refilled in
// place.
void CDlgZeroNetwork::FillRows()
{
    m_vecWidgetPair.clear();
    m_pFrame->ResetContent(true);
    m_vecWidgetPair += m_pIPMode->GetWidgetPairs();
    m_vecWidgetPair += m_pVlan->GetWidgetPairs();
    m_vecWidgetPair += m_pXMode->GetWidgetPairs();
    m_vecWidgetPair += m_pVpn->GetWidgetPairs();
    m_pFrame->SetContent(&m_vecWidgetPair, false, true);
}

// Selects the first row of the page that changed, by adding up the rows of the pages before it.
// With IPv4 on DHCP the IP mode page has 2 rows, so the VLAN rows start at index 2; null selects
// row 0.
void CDlgZeroNetwork::DoReLayout(CBaseDialog* parent)
{
    FillRows();
    int row = 0;
    if (parent == m_pVlan) {
        row = m_pIPMode->GetWidgetPairs().size();
    } else if (parent == m_pXMode) {
        row = m_pIPMode->GetWidgetPairs().size() + m_pVlan->GetWidgetPairs().size();
    }
    m_pFrame->SelectIndex(row);
}

// The IP mode rows come first in the list, so the index that page sends needs no offset.
void CDlgZeroNetwork::DoReLayout(CBaseDialog* pDlg, int iSelectIndex)
{
    FillRows();
    m_pFrame->SelectIndex(pDlg == nullptr ? 0 : iSelectIndex);
}

void CDlgZeroNetwork::DoFocusChanged(int nIndex)
{
    if (CMainWnd* wnd = GetMainWndInstance()) {
        wnd->DisplayIMESoftkey(m_pFrame->GetRowWidget(nIndex));
    }
}

bool CDlgZeroNetwork::IsStatusChanged()
{
    return m_pIPMode->IsStatusChanged() || m_pVlan->IsStatusChanged() || m_pXMode->IsStatusChanged() ||
           m_pVpn->IsStatusChanged();
}

// Stops at the first page that refuses. That page fills info with an untranslated message and the
// edit at fault, and the message is translated here for the box.
bool CDlgZeroNetwork::CheckInputData()
{
    InputDataErrorInfo info;
    CDlgBaseSubPage* const pages[] = {m_pIPMode, m_pVlan, m_pXMode, m_pVpn};
    for (CDlgBaseSubPage* page : pages) {
        if (page->IsInputDataValid(info)) {
            continue;
        }
        MsgBox_PopupMessageBox(CLanguageHelper::TranslateText("Warning"),
                               CLanguageHelper::TranslateText(info.strErrorContent), MSGBOX_TYPE_NOTE, 1000, "", "",
                               "");
        if (info.lineEdit != nullptr) {
            SetErrorFocus(info.lineEdit);
        }
        // Called directly so that the main window's soft key fits the current row whether or not
        // the selection moved.
        DoFocusChanged(m_pFrame->GetCurrentIndex());
        return false;
    }
    // The WAN VLAN does not run over PPPoE: refused here, before any page
    // wrote, rather than by the VLAN page after the WAN type was saved.
    const bool pppoe = m_pIPMode->GetSelectedMode() != 1 && m_pIPMode->IPv4Page()->GetChosenType() == 1;
    // A VLAN switch that is on but unedited passes; the IPv4 page turns the stored WAN VLAN off
    // itself when it saves a change to PPPoE.
    if (pppoe && m_pVlan->SwitchBox()->currentData().toBool() && m_pVlan->IsStatusChanged()) {
        MsgBox_PopupMessageBox(CLanguageHelper::TranslateText("Note"),
                               CLanguageHelper::TranslateText("VLAN unsupported in PPPoE!"), MSGBOX_TYPE_QUESTION,
                               3000, "", "", "");
        return false;
    }
    return true;
}

// Finds the row by widget pointer, so an edit that is not among the current rows changes nothing.
void CDlgZeroNetwork::SetErrorFocus(QLineEdit* edit)
{
    if (edit == nullptr) {
        return;
    }
    for (int i = 0; i < m_vecWidgetPair.size(); ++i) {
        if (m_vecWidgetPair[i].second == edit) {
            m_pFrame->SelectIndex(i);
            edit->setFocus(Qt::OtherFocusReason);
            edit->end(false);
            return;
        }
    }
}

bool CDlgZeroNetwork::SaveNetworkData()
{
    CNetworkChangeObject* flag = GetNetworkChangeObjectInstance();
    if (!IsStatusChanged()) {
        flag->SetNetworkChangeFlag(false);
        return true;
    }
    if (!CheckInputData()) {
        return false;
    }
    // The pages raise the flag when they write; a page that refuses after
    // others wrote keeps it raised, since the settings did change.
    flag->SetNetworkChangeFlag(false);
    // Which pages the user changed is taken before any writes: saving PPPoE
    // switches the stored WAN VLAN off, which must not make the VLAN page
    // look changed (and refuse) afterwards.
    CDlgBaseSubPage* const pages[] = {m_pIPMode, m_pVlan, m_pXMode, m_pVpn};
    bool changed[4];
    for (int i = 0; i < 4; ++i) {
        changed[i] = pages[i]->IsStatusChanged();
    }
    for (int i = 0; i < 4; ++i) {
        // Pages save in row order and the first refusal ends the loop, leaving what earlier pages
        // wrote in place.
        if (changed[i] && !pages[i]->SavePageData()) {
            return false;
        }
    }
    flag->SetNetworkChangeFlag(true);
    return true;
}

bool CDlgZeroNetwork::eventFilter(QObject* object, QEvent* event)
{
    if (object == nullptr || event == nullptr || m_pFrame == nullptr) {
        return false;
    }
    return m_pFrame->eventFilter(object, event);
}

void CDlgZeroNetwork::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event travels on to the parent widget, and skipping QDialog's handler keeps
    // Escape from closing this page.
    event->ignore();
}
