// The VPN switch on the wizard's network page.
#include "DlgZeroNetwork_VPN.h"

#include "Setting/Network/NetworkController.h"
#include "ui/framework.h"
#include "ui/uistyle.h"

// Offers a single on/off choice for the VPN and stores it through the network controller. The
// constructor builds the one row and lays it out at once, since no choice changes the layout.
// LoadPageData selects the stored state, and SavePageData writes only when IsStatusChanged finds a
// difference. IsInputDataValid is the place that ties "Enabled" to an existing OpenVPN
// configuration, so it has to run before saving.
CDlgZeroNetwork_VPN::CDlgZeroNetwork_VPN(QWidget* parent) : CDlgBaseSubPage(parent)
{
    InitData();
}

CDlgZeroNetwork_VPN::~CDlgZeroNetwork_VPN() = default;

bool CDlgZeroNetwork_VPN::InitData()
{
    m_pCmbSwitch = new QComboBox(this);
    m_pCmbSwitch->setObjectName("cmbVpnSwitch");
    SetComboBoxStyle(m_pCmbSwitch);
    // As the first item added to an empty box, "Disabled" is selected right away and stays so
    // until a record is loaded.
    m_pCmbSwitch->addItem(CLanguageHelper::TranslateText("Disabled"), false);
    m_pCmbSwitch->addItem(CLanguageHelper::TranslateText("Enabled"), true);
    m_pCmbSwitch->installEventFilter(this);
    m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("VPN Active"), m_pCmbSwitch));
    AddWidget(m_vecWidgetPair, true, true);
    return true;
}

bool CDlgZeroNetwork_VPN::LoadPageData()
{
    setFocus(Qt::OtherFocusReason);
    NetworkVpnData data;
    if (!NS_SETTING::CNetworkController::GetInstance()->GetVpnData(&data)) {
        return false;
    }
    SetCurrentPageData(data);
    return true;
}

void CDlgZeroNetwork_VPN::SetCurrentPageData(NetworkVpnData& data)
{
    const int index = m_pCmbSwitch->findData(data.m_bEnable);
    if (index >= 0) {
        m_pCmbSwitch->setCurrentIndex(index);
    }
}

void CDlgZeroNetwork_VPN::GetCurrentPageData(NetworkVpnData& data) const
{
    const QVariant item = m_pCmbSwitch->currentData();
    // An empty choice yields an invalid variant, not a Bool, and is read as off.
    data.m_bEnable = item.userType() == QMetaType::Bool && item.toBool();
}

bool CDlgZeroNetwork_VPN::ComparePageData(const NetworkVpnData& a, const NetworkVpnData& b) const
{
    return a.m_bEnable == b.m_bEnable;
}

bool CDlgZeroNetwork_VPN::IsStatusChanged()
{
    NetworkVpnData stored;
    // If the stored state can't be read, the page counts as unchanged and SavePageData writes
    // nothing.
    if (!NS_SETTING::CNetworkController::GetInstance()->GetVpnData(&stored)) {
        return false;
    }
    NetworkVpnData current;
    GetCurrentPageData(current);
    return !ComparePageData(current, stored);
}

bool CDlgZeroNetwork_VPN::IsInputDataValid(InputDataErrorInfo& info)
{
    if (m_pCmbSwitch == nullptr) {
        return true;
    }
    const QVariant item = m_pCmbSwitch->currentData();
    // Switching off needs no configuration file, so only "Enabled" goes on to the check below.
    if (item.userType() != QMetaType::Bool || !item.toBool()) {
        return true;
    }
    if (NS_SETTING::CNetworkController::GetInstance()->IsOpenVPNConfigExist()) {
        return true;
    }
    info.strErrorContent = "Please upload VPN config file firstly!";
    // No line edit is at fault here, so whoever reads the error must cope with a null pointer.
    info.lineEdit = nullptr;
    return false;
}

bool CDlgZeroNetwork_VPN::SavePageData()
{
    if (IsStatusChanged()) {
        NetworkVpnData data;
        GetCurrentPageData(data);
        NS_SETTING::CNetworkController::GetInstance()->SetVpnData(data);
        GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(true);
    }
    return true;
}
