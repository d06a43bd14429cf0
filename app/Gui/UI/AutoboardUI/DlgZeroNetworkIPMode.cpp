// The address families the network runs, with their WAN port pages.
#include "DlgZeroNetworkIPMode.h"

#include "Setting/Network/NetworkController.h"
#include "ZeroNetworkTypes.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/uistyle.h"

namespace zeroui {
// Lets the user pick the address families and shows the WAN port rows of the chosen ones under the
// mode box. The mode box and both WAN port pages report changes through slots that rebuild one row
// list in DoReLayout and then emit ReLayout with the row to select. m_iSelectedMode follows the
// box while m_iLoadedMode keeps the stored mode, and their difference marks an edit. The enum
// types are registered with Qt before either kind of page fills its combo box.
void registerNetworkTypes()
{
    // A function-local static runs its initializer once, so the constructors of both page classes
    // can call this freely.
    static const bool registered = [] {
        qRegisterMetaType<WanType>("WanType");
        qRegisterMetaType<IPv6WanType>("IPv6WanType");
        qRegisterMetaType<IP_Addr_Mode>("IP_Addr_Mode");
        qRegisterMetaType<Network802DotxModeType>("Network802DotxModeType");
        return true;
    }();
    (void)registered;
}
}  // namespace zeroui

CDlgZeroNetworkIPMode::CDlgZeroNetworkIPMode(QWidget* parent) : CDlgBaseSubPage(parent)
{
    zeroui::registerNetworkTypes();
    InitData();
}

CDlgZeroNetworkIPMode::~CDlgZeroNetworkIPMode() = default;

bool CDlgZeroNetworkIPMode::InitData()
{
    m_pIPv4Page = new CDlgZeroNetworkWANPort(this);
    m_pIPv4Page->SetMode(CDlgZeroNetworkWANPort::kModeIPv4);
    m_pIPv6Page = new CDlgZeroNetworkWANPort(this);
    m_pIPv6Page->SetMode(CDlgZeroNetworkWANPort::kModeIPv6);
    // Connected after SetMode: adding the first type item selects it and makes the WAN page emit
    // ReLayout, and DoReLayout would then use m_pCmbMode while it is still null.
    connect(m_pIPv4Page, &CDlgBaseSubPage::ReLayout, this, &CDlgZeroNetworkIPMode::OnWANTypeChanged);
    connect(m_pIPv6Page, &CDlgBaseSubPage::ReLayout, this, &CDlgZeroNetworkIPMode::OnWANTypeChanged);
    m_pCmbMode = new QComboBox(this);
    m_pCmbMode->setObjectName("cmbIPMode");
    SetComboBoxStyle(m_pCmbMode);
    m_pCmbMode->addItem(CLanguageHelper::TranslateText("IPv4"), QVariant::fromValue(IP_ADDR_MODE_IPV4));
    m_pCmbMode->addItem(CLanguageHelper::TranslateText("IPv6"), QVariant::fromValue(IP_ADDR_MODE_IPV6));
    m_pCmbMode->addItem(CLanguageHelper::TranslateText("IPv4 & IPv6"), QVariant::fromValue(IP_ADDR_MODE_BOTH));
    m_pCmbMode->installEventFilter(this);
    m_pCmbMode->hide();
    // Adding the first item to an empty combo box selects it, so the selection is cleared again,
    // before the connect so that the slot does not run.
    m_pCmbMode->setCurrentIndex(-1);
    connect(m_pCmbMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDlgZeroNetworkIPMode::OnCmbBoxModeChanged);
    return true;
}

void CDlgZeroNetworkIPMode::Init()
{
    m_pIPv4Page->SetPageMode(PAGE_MODE_ZERO);
    m_pIPv6Page->SetPageMode(PAGE_MODE_ZERO);
}

// Gives 0 when nothing is selected or the item's value cannot be read.
int CDlgZeroNetworkIPMode::CurrentMode() const
{
    int mode = 0;
    return zeroui::itemValue<IP_Addr_Mode>(m_pCmbMode->currentData(), mode) ? mode : 0;
}

bool CDlgZeroNetworkIPMode::LoadPageData()
{
    const int mode = NS_SETTING::CNetworkController::GetInstance()->GetWanIPMode();
    m_iSelectedMode = mode;
    m_iLoadedMode = mode;
    for (int i = 0; i < m_pCmbMode->count(); ++i) {
        int value = -1;
        if (zeroui::itemValue<IP_Addr_Mode>(m_pCmbMode->itemData(i), value) && value == mode) {
            app_log(zeroui::kLogNetwork, APP_LOG_INFO, "CDlgZeroNetworkIPMode::LoadPageData : setCurrentIndex(%d)\n", i);
            // Blocked because the slot is called by hand below. That call is needed anyway, since
            // setting the index the box already has emits nothing.
            QSignalBlocker block(m_pCmbMode);
            m_pCmbMode->setCurrentIndex(i);
            break;
        }
    }
    // Builds the rows for the mode first; the WAN pages then emit ReLayout as they load, and
    // OnWANTypeChanged rebuilds the list with their final rows.
    OnCmbBoxModeChanged(m_pCmbMode->currentIndex());
    m_pIPv4Page->LoadPageData();
    m_pIPv6Page->LoadPageData();
    return true;
}

// Hides the widgets of both families first, so that a family dropped from the mode disappears,
// then shows what is in the new list. With both families, IPv4 static and IPv6 DHCP, that is 1 + 6
// + 1 = 8 rows.
void CDlgZeroNetworkIPMode::DoReLayout()
{
    m_vecWidgetPair.clear();
    m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("IP Mode"), m_pCmbMode));
    m_pCmbMode->show();
    m_pIPv4Page->hideWidget();
    m_pIPv6Page->hideWidget();
    m_iSelectedMode = CurrentMode();
    if (m_iSelectedMode == IP_ADDR_MODE_IPV4 || m_iSelectedMode == IP_ADDR_MODE_BOTH) {
        m_vecWidgetPair += m_pIPv4Page->GetWidgetPairs();
    }
    if (m_iSelectedMode == IP_ADDR_MODE_IPV6 || m_iSelectedMode == IP_ADDR_MODE_BOTH) {
        m_vecWidgetPair += m_pIPv6Page->GetWidgetPairs();
    }
    for (const QWidgetPair& row : m_vecWidgetPair) {
        row.second->show();
    }
    app_log(zeroui::kLogNetwork, APP_LOG_INFO, "CDlgZeroNetworkIPMode::DoReLayout : m_vecWidgetPair.size = %d\n",
            static_cast<int>(m_vecWidgetPair.size()));
    if (m_ePageMode == PAGE_MODE_SETTING) {
        AddWidget(m_vecWidgetPair, true, true);
    }
}

void CDlgZeroNetworkIPMode::OnCmbBoxModeChanged(int /*nIndex*/)
{
    DoReLayout();
    // Row 0 is the mode box itself, so the selection stays on the box just changed.
    emit ReLayout(this, 0);
}

void CDlgZeroNetworkIPMode::OnWANTypeChanged(CBaseDialog* pDlg)
{
    if (pDlg == nullptr) {
        return;
    }
    DoReLayout();
    // Row 0 is the mode box, so the first WAN page shown starts at row 1. With both families and
    // IPv4 on PPPoE, the IPv4 page has 3 rows and the IPv6 type box is row 4.
    int row = 1;
    if (pDlg == m_pIPv6Page && m_iSelectedMode != IP_ADDR_MODE_IPV6) {
        row = m_pIPv4Page->GetWidgetPairs().size() + 1;
    }
    emit ReLayout(this, row);
}

bool CDlgZeroNetworkIPMode::IsStatusChanged()
{
    return CurrentMode() != m_iLoadedMode || m_pIPv4Page->IsStatusChanged() || m_pIPv6Page->IsStatusChanged();
}

// Checks the families of the selected mode, IPv4 before IPv6, so info describes the topmost error.
bool CDlgZeroNetworkIPMode::IsInputDataValid(InputDataErrorInfo& info)
{
    switch (m_iSelectedMode) {
    case IP_ADDR_MODE_IPV4:
        return m_pIPv4Page->IsInputDataValid(info);
    case IP_ADDR_MODE_IPV6:
        return m_pIPv6Page->IsInputDataValid(info);
    case IP_ADDR_MODE_BOTH:
        return m_pIPv4Page->IsInputDataValid(info) && m_pIPv6Page->IsInputDataValid(info);
    default:
        return true;
    }
}

bool CDlgZeroNetworkIPMode::SavePageData()
{
    NS_SETTING::CNetworkController::GetInstance()->SetWanIPMode(m_iSelectedMode);
    if (m_iSelectedMode != m_iLoadedMode) {
        GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(true);
    }
    // The saved mode becomes the new baseline, otherwise IsStatusChanged would go on reporting the
    // change.
    m_iLoadedMode = m_iSelectedMode;
    switch (m_iSelectedMode) {
    case IP_ADDR_MODE_IPV4:
        // The WAN page's save has no failing path, so its result is not passed on.
        m_pIPv4Page->SavePageData();
        return true;
    case IP_ADDR_MODE_IPV6:
        m_pIPv6Page->SavePageData();
        return true;
    case IP_ADDR_MODE_BOTH:
        return m_pIPv4Page->SavePageData() && m_pIPv6Page->SavePageData();
    default:
        return true;
    }
}

void CDlgZeroNetworkIPMode::ReturnAllEdit()
{
    m_pIPv4Page->ReturnAllEdit();
    m_pIPv6Page->ReturnAllEdit();
}

// Covers both families whatever the mode, since each WAN page installs its input methods at
// construction, shown or not.
void CDlgZeroNetworkIPMode::UninstallAllIME()
{
    m_pIPv4Page->UninstallAllIME();
    m_pIPv6Page->UninstallAllIME();
}
